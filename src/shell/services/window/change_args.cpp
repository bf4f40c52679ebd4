/*
 * Turns one argument of a change command into a typed value. read_change_arg() fetches the value
 * by key, tells a missing optional from a present one, then checks the JSON type in a switch on
 * the expected kind. read_pair() covers sizes and positions, and read_image() looks an id up in
 * the resource tables with the caller's labels.
 */
#include "shell/services/window/change_args.hpp"

#include <cmath>

namespace vorlix::shell {
namespace {

bool is_number(json::Value v) {
  switch (v.kind()) {
    case json::Kind::integer:
    case json::Kind::unsigned_integer:
    case json::Kind::floating:
      return true;
    default:
      return false;
  }
}

// Needs a value that passed is_number(). Integers beyond 2^53 may be rounded: 9007199254740993
// becomes 9007199254740992.
double number_of(json::Value v) {
  switch (v.kind()) {
    case json::Kind::integer:
      return static_cast<double>(v.get_int());
    case json::Kind::unsigned_integer:
      return static_cast<double>(v.get_uint());
    default:
      return v.get_double();
  }
}

// {a: number, b: number, physical?: boolean}
Result<std::pair<std::pair<double, double>, bool>> read_pair(const bridge::Args& args,
                                                             std::string_view key, json::Value v,
                                                             const char* a, const char* b,
                                                             const char* expected) {
  auto refuse = [&] { return std::unexpected(args.error(key, bridge::invalid_type(v, expected))); };
  if (!v.is_object()) return refuse();
  auto first = v.find(a);
  auto second = v.find(b);
  // Presence is tested first because || stops there, before an absent member is dereferenced.
  if (!first || !second || !is_number(*first) || !is_number(*second)) return refuse();
  bool physical = false;
  // A missing or null `physical` counts as false; another non-boolean is refused.
  if (auto p = v.find("physical"); p && !p->is_null()) {
    if (!p->is_bool()) return refuse();
    physical = p->get_bool();
  }
  return std::pair{std::pair{number_of(*first), number_of(*second)}, physical};
}

Result<std::shared_ptr<const ImageResource>> read_image(const bridge::Args& args,
                                                        std::string_view key, json::Value v,
                                                        const ResourceTables& tables) {
  // The range is that of the 32-bit ResourceId; without it the cast below would turn 4294967297
  // into 1, a different id.
  if (v.kind() != json::Kind::integer || v.get_int() < 0 || v.get_int() > 0xffffffffLL) {
    return std::unexpected(args.error(key, bridge::invalid_type(v, "an image resource id")));
  }
  const auto& request = args.request();
  auto image = VORLIX_TRY(
      tables.find_as<ImageResource>(static_cast<ResourceId>(v.get_int()),
                                    {request.window_label, request.webview_label}, "an image"));
  return std::shared_ptr<const ImageResource>(std::move(image));
}

}  // namespace

Result<ChangeValue> read_change_arg(const bridge::Args& args, ChangeArg kind, std::string_view key,
                                    const ResourceTables& tables) {
  // Returns before the key is looked up, so a command without an argument needs no such key.
  if (kind == ChangeArg::none) return std::monostate{};
  const bool optional = kind == ChangeArg::optional_text || kind == ChangeArg::optional_size ||
                        kind == ChangeArg::optional_integer || kind == ChangeArg::optional_image;
  std::optional<json::Value> value;
  if (optional) {
    auto v = VORLIX_TRY(args.optional_value(key));
    // null and a missing key both leave value empty.
    if (v && !v->is_null()) value = *v;
  } else {
    auto v = VORLIX_TRY(args.value(key));
    value = v;
  }
  // When value is empty, v is only a placeholder: the optional cases below test value before they
  // read v.
  const json::Value v = value.value_or(json::Value{});
  switch (kind) {
    case ChangeArg::none:
      return std::monostate{};
    case ChangeArg::flag:
      if (!v.is_bool())
        return std::unexpected(args.error(key, bridge::invalid_type(v, "a boolean")));
      return v.get_bool();
    case ChangeArg::number:
      // is_number() comes first because number_of() relies on it.
      if (!is_number(v) || !std::isfinite(number_of(v))) {
        return std::unexpected(args.error(key, bridge::invalid_type(v, "a number")));
      }
      return number_of(v);
    case ChangeArg::text:
      if (!v.is_string())
        return std::unexpected(args.error(key, bridge::invalid_type(v, "a string")));
      return std::string(v.get_string());
    case ChangeArg::optional_text:
      if (!value) return std::optional<std::string>();
      if (!v.is_string())
        return std::unexpected(args.error(key, bridge::invalid_type(v, "a string")));
      return std::optional<std::string>(std::string(v.get_string()));
    case ChangeArg::size:
    case ChangeArg::optional_size: {
      // Only optional_size can be empty here, since a required value is set above. {width: 800,
      // height: 600} gives SizeValue{800, 600, false}.
      if (!value) return std::optional<SizeValue>();
      const auto pair =
          VORLIX_TRY(read_pair(args, key, v, "width", "height", "a size {width, height}"));
      return std::optional<SizeValue>(SizeValue{pair.first.first, pair.first.second, pair.second});
    }
    case ChangeArg::position: {
      const auto pair = VORLIX_TRY(read_pair(args, key, v, "x", "y", "a position {x, y}"));
      return PositionValue{pair.first.first, pair.first.second, pair.second};
    }
    case ChangeArg::optional_integer:
      if (!value) return std::optional<std::int64_t>();
      // Only the signed kind passes, so floating and unsigned_integer values are refused.
      if (v.kind() != json::Kind::integer) {
        return std::unexpected(args.error(key, bridge::invalid_type(v, "an integer")));
      }
      return std::optional<std::int64_t>(v.get_int());
    case ChangeArg::image:
    case ChangeArg::optional_image: {
      // An empty pointer means that no image was given, which only optional_image allows.
      if (!value) return std::shared_ptr<const ImageResource>();
      auto image = VORLIX_TRY(read_image(args, key, v, tables));
      return image;
    }
    case ChangeArg::json:
      // No type check: the value is kept as JSON text whatever its kind.
      return JsonText{v.to_json()};
  }
  return std::monostate{};
}

}  // namespace vorlix::shell
