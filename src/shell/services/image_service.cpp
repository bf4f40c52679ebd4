#include "shell/services/image_service.hpp"

#include <cstdint>

#include "shell/services/image_resource.hpp"
#include "shell/services/service_reply.hpp"

namespace vorlix::shell {
namespace {

// The pixels as the page sends them: a JSON array of byte values (what a
// Uint8Array inside the payload object becomes on the wire).
Result<std::string> read_rgba(const bridge::Args& args) {
  auto value = args.value("rgba");
  if (!value) return std::unexpected(value.error());
  if (!value->is_array())
    return std::unexpected(args.error("rgba", bridge::invalid_type(*value, "a sequence of bytes")));
  std::string bytes;
  bytes.reserve(value->size());
  for (const json::Value& element : value->elements()) {
    const bool whole = element.kind() == json::Kind::integer;
    if (!whole || element.get_int() < 0 || element.get_int() > 255) {
      return std::unexpected(args.error(
          "rgba", whole ? "invalid value: integer `" + std::to_string(element.get_int()) +
                              "`, expected a byte (0 to 255)"
                        : bridge::invalid_type(element, "a byte (0 to 255)")));
    }
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(element.get_int())));
  }
  return bytes;
}

Result<nlohmann::json> new_image(const bridge::CommandRequest& request, ResourceTables& tables) {
  const bridge::Args args(request);
  auto rgba = read_rgba(args);
  if (!rgba) return std::unexpected(rgba.error());
  auto width = args.u32("width");
  if (!width) return std::unexpected(width.error());
  auto height = args.u32("height");
  if (!height) return std::unexpected(height.error());
  auto image = ImageResource::create(std::move(*rgba), *width, *height);
  if (!image) return std::unexpected(image.error());
  auto rid = tables.add_to_webview(request.webview_label, std::move(*image));
  if (!rid) return std::unexpected(rid.error());
  return *rid;
}

Result<std::shared_ptr<ImageResource>> find_image(const bridge::CommandRequest& request,
                                                  const ResourceTables& tables) {
  const bridge::Args args(request);
  auto rid = args.u32("rid");
  if (!rid) return std::unexpected(rid.error());
  return tables.find_as<ImageResource>(*rid, {request.window_label, request.webview_label},
                                       "an image");
}

}  // namespace

Result<std::shared_ptr<ImageResource>> ImageResource::create(std::string rgba, std::uint32_t width,
                                                             std::uint32_t height) {
  if (width == 0 || height == 0) {
    return fail("an image needs a width and a height of at least 1 pixel, got " +
                std::to_string(width) + " x " + std::to_string(height));
  }
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return fail("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels needs " + std::to_string(expected) + " RGBA bytes, got " +
                std::to_string(rgba.size()));
  }
  return std::make_shared<ImageResource>(std::move(rgba), width, height);
}

ImageService::ImageService(std::shared_ptr<ResourceTables> tables) : tables_(std::move(tables)) {}

bool ImageService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  const std::string& command = request.command;
  if (command == "new") {
    send_result(reply, new_image(request, *tables_));
  } else if (command == "rgba") {
    auto image = find_image(request, *tables_);
    if (image) {
      reply.send(bridge::Reply::ok_raw((*image)->rgba()));
    } else {
      send_result(reply, std::unexpected(image.error()));
    }
  } else if (command == "size") {
    auto image = find_image(request, *tables_);
    if (image) {
      send_result(reply,
                  nlohmann::json{{"width", (*image)->width()}, {"height", (*image)->height()}});
    } else {
      send_result(reply, std::unexpected(image.error()));
    }
  } else if (command == "from_bytes") {
    send_result(reply, fail(std::string(kImageFromBytesUnsupported)));
  } else if (command == "from_path") {
    send_result(reply, fail(std::string(kImageFromPathUnsupported)));
  } else {
    return false;
  }
  return true;
}

}  // namespace vorlix::shell
