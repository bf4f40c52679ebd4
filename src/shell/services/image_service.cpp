/*
 * Handles the page's commands for pixel images. Each command runs as a reader that turns the JSON
 * payload into typed arguments, then a handler that works on them, and the two are paired in one
 * command table. A new image is read, checked and built before the handler files it in the
 * resource table under the calling web view. Later commands look it up again by resource id and
 * answer with its raw pixels or its size. The shared resource tables are the only state.
 */
#include "shell/services/image_service.hpp"

#include <array>
#include <cstdint>
#include <limits>

#include "shell/services/command_names.hpp"
#include "shell/services/image_resource.hpp"

namespace vorlix::shell {

namespace {

using Json = nlohmann::json;
using S = ResourceTables;

// The pixels as the page sends them: a JSON array of byte values (what a
// Uint8Array inside the payload object becomes on the wire).
Result<std::string> read_rgba(const bridge::Args& args) {
  // Elements are checked one at a time and the first bad one ends the read, so a partly converted
  // buffer is never returned.
  const auto value = VORLIX_TRY(args.value("rgba"));
  if (!value.is_array())
    return std::unexpected(args.error("rgba", bridge::invalid_type(value, "a sequence of bytes")));
  std::string bytes;
  bytes.reserve(value.size());
  for (const json::Value& element : value.elements()) {
    // The kind is tested first, so get_int() runs only on integers. It also picks the message: 300
    // is reported as an invalid value, a string as an invalid type.
    const bool whole = element.kind() == json::Kind::integer;
    if (!whole || element.get_int() < 0 || element.get_int() > 255) {
      return std::unexpected(args.error(
          "rgba", whole ? "invalid value: integer `" + std::to_string(element.get_int()) +
                              "`, expected a byte (0 to 255)"
                        : bridge::invalid_type(element, "a byte (0 to 255)")));
    }
    // Going through uint8_t keeps the bit pattern where char is signed: 200 may show as -56 but is
    // still the byte 0xC8.
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(element.get_int())));
  }
  return bytes;
}

// The image is made by the reader: its size is checked against the pixels
// before anything is registered.
struct NewImageArgs {
  std::shared_ptr<ImageResource> image;
};
// Pixels are read before width and height, so a payload wrong in several places reports the pixels
// first.
Result<NewImageArgs> read_new_image(S&, const CommandCall& call) {
  auto rgba = VORLIX_TRY(read_rgba(call.args));
  const std::uint32_t width = VORLIX_TRY(call.args.u32("width"));
  const std::uint32_t height = VORLIX_TRY(call.args.u32("height"));
  auto image = VORLIX_TRY(ImageResource::create(std::move(rgba), width, height));
  return NewImageArgs{std::move(image)};
}
Result<Json> new_image(S& tables, const CommandCall& call, NewImageArgs args) {
  return VORLIX_TRY(tables.add_to_webview(call.request.webview_label, std::move(args.image)));
}

// Shares ownership of the image, so the pixels stay valid while a handler runs even if the table
// drops its entry.
struct ImageArgs {
  std::shared_ptr<ImageResource> image;
};
// Used by every command on an existing image. The caller's window and web-view labels go into the
// lookup with the id, so an id is resolved on behalf of that caller.
Result<ImageArgs> read_image(S& tables, const CommandCall& call) {
  const std::uint32_t rid = VORLIX_TRY(call.args.u32("rid"));
  auto image = VORLIX_TRY(tables.find_as<ImageResource>(
      rid, {call.request.window_label, call.request.webview_label}, "an image"));
  return ImageArgs{std::move(image)};
}

// The pixels go back as raw bytes, not as JSON.
Result<bridge::Reply> rgba(S&, const CommandCall&, ImageArgs args) {
  return bridge::Reply::ok_raw(args.image->rgba());
}
Result<Json> size(S&, const CommandCall&, ImageArgs args) {
  return Json{{"width", args.image->width()}, {"height", args.image->height()}};
}

// Takes no arguments, so the fixed message is the answer whatever the page sent along.
Result<Json> from_bytes(S&, const CommandCall&, NoArgs) {
  return fail(std::string(kImageFromBytesUnsupported));
}
Result<Json> from_path(S&, const CommandCall&, NoArgs) {
  return fail(std::string(kImageFromPathUnsupported));
}

// Both commands() and handle() read this table, so a name cannot be listed without being
// dispatched, or the reverse.
constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_new_image, new_image>("new"),
    command<S, read_image, rgba>("rgba"),
    command<S, read_image, size>("size"),
    command<S, read_no_args<S>, from_bytes>("from_bytes"),
    command<S, read_no_args<S>, from_path>("from_path"),
});

}  // namespace

// The constructor stores what it is given unchecked, so the size rules hold only for images made
// through this function.
Result<std::shared_ptr<ImageResource>> ImageResource::create(std::string rgba, std::uint32_t width,
                                                             std::uint32_t height) {
  // Must come before the overflow test, which divides by width.
  if (width == 0 || height == 0) {
    return fail("an image needs a width and a height of at least 1 pixel, got " +
                std::to_string(width) + " x " + std::to_string(height));
  }
  // Checked before multiplying: a product past 64 bits would wrap, and a
  // huge size could then match a small buffer.
  constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint64_t>::max();
  if (std::uint64_t{height} > kMaxBytes / 4 / width) {
    return fail("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is too large");
  }
  // Widened before the first multiplication, so the product is not cut to 32 bits. A 2 x 2 image
  // needs 16 bytes; 15 or 17 are refused.
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return fail("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels needs " + std::to_string(expected) + " RGBA bytes, got " +
                std::to_string(rgba.size()));
  }
  return std::make_shared<ImageResource>(std::move(rgba), width, height);
}

// handle() dereferences the pointer without a test, so it must not be null.
ImageService::ImageService(std::shared_ptr<ResourceTables> tables) : tables_(std::move(tables)) {}

std::vector<std::string_view> ImageService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

bool ImageService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), *tables_, request, reply);
}

}  // namespace vorlix::shell
