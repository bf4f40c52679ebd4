// The JSON text form of a window record.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "config/strict_json.hpp"
#include "config/window_record.hpp"

namespace vorlix {

namespace {

using json = nlohmann::json;
using R = WindowRecord;
using Check = Result<void>;

// ---- messages ---------------------------------------------------------------

std::string kind_of(const json& v) {
  // Numbers and booleans appear with their value and a list with its length, but a text is not
  // echoed; readers that show it build their own message.
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
      return "a text";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "the number " + v.dump();
    case json::value_t::array:
      return "a list of " + std::to_string(v.size());
    case json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// `where` is "\"minWidth\"" or "\"backgroundColor\".red"; `expected` says what
// the field takes.
std::unexpected<Error> wrong(std::string_view where, std::string_view expected, const json& v) {
  // An example result: window record: invalid value for "width": expected a number >= 0, got the
  // number -5.
  return fail("window record: invalid value for " + std::string(where) + ": expected " +
              std::string(expected) + ", got " + kind_of(v));
}

std::string quote(std::string_view key) { return "\"" + std::string(key) + "\""; }

// ---- value forms --------------------------------------------------------------

std::optional<std::uint8_t> byte_of(const json& v) {
  // Judged by value, not by JSON number type: 255 and 255.0 both pass, while -1, 256 and 12.5
  // yield nothing. The range is tested before the cast because converting an out-of-range double
  // to an integer is undefined.
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!(d >= 0 && d <= 255) || d != std::floor(d)) return std::nullopt;
  return static_cast<std::uint8_t>(d);
}

std::optional<std::uint32_t> u32_of(const json& v) {
  if (!v.is_number()) return std::nullopt;
  if (v.is_number_unsigned() || v.is_number_integer()) {
    if (v.is_number_integer() && v.get<std::int64_t>() < 0) return std::nullopt;
    const auto u = v.get<std::uint64_t>();
    if (u > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(u);
  }
  const double d = v.get<double>();
  // Whole values in decimal form are accepted, so 12.0 and 1e3 give 12 and 1000; 12.5 and
  // 4294967296.0 are refused.
  if (!(d >= 0 && d <= std::numeric_limits<std::uint32_t>::max()) || d != std::floor(d)) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(d);
}

// Refuses members of a nested object other than `allowed`, so a misspelt
// member is reported instead of silently dropped.
Check only_members(const json& obj, std::initializer_list<std::string_view> allowed,
                   std::string_view where) {
  // Names are compared exactly, so "Red" is unknown where "red" is allowed. Missing members are
  // not noticed here, and an empty object passes; each caller tests for the members it requires.
  for (const auto& [k, _] : obj.items()) {
    if (std::ranges::find(allowed, std::string_view(k)) == allowed.end()) {
      std::string names;
      for (auto a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
      return fail("window record: unknown member \"" + k + "\" in " + std::string(where) +
                  "; accepted members: " + names);
    }
  }
  return {};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; alpha defaults to opaque.
std::optional<Color> color_from_text(std::string_view s) {
  if (s.empty() || s[0] != '#') return std::nullopt;
  s.remove_prefix(1);
  std::vector<int> d;
  for (char c : s) {
    const int h = hex_digit(c);
    if (h < 0) return std::nullopt;
    d.push_back(h);
  }
  std::vector<std::uint8_t> ch;
  if (d.size() == 3 || d.size() == 4) {
    // One digit stands for the same digit twice: h * 17 equals h * 16 + h. "#f80" has the digits
    // 15, 8, 0 and becomes 255, 136, 0.
    for (int h : d) ch.push_back(static_cast<std::uint8_t>(h * 17));
  } else if (d.size() == 6 || d.size() == 8) {
    for (std::size_t i = 0; i < d.size(); i += 2) {
      // Two digits make one channel, high digit first: "80" is 8 * 16 + 0 = 128. d.size() is even
      // in this branch, so d[i + 1] exists.
      ch.push_back(static_cast<std::uint8_t>(d[i] * 16 + d[i + 1]));
    }
  } else {
    return std::nullopt;
  }
  return Color{ch[0], ch[1], ch[2], ch.size() == 4 ? ch[3] : std::uint8_t{255}};
}

constexpr std::string_view kColorForms =
    "a colour: \"#rgb\", \"#rgba\", \"#rrggbb\" or \"#rrggbbaa\", a list of 3 or 4 whole numbers "
    "from 0 to 255, or an object with \"red\", \"green\", \"blue\" and optional \"alpha\"";

// Chooses the form by JSON type. `where` arrives already quoted and grows with the path, so a bad
// green is reported as "backgroundColor"[1] in a list and as "backgroundColor".green in an object.
Result<Color> read_color(const json& v, std::string_view where) {
  if (v.is_string()) {
    if (auto c = color_from_text(v.get_ref<const std::string&>())) return *c;
    return wrong(where, kColorForms, v);
  }
  if (v.is_array()) {
    if (v.size() != 3 && v.size() != 4) return wrong(where, kColorForms, v);
    // A list of three leaves the fourth slot at 255, opaque.
    std::uint8_t ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < v.size(); ++i) {
      auto b = byte_of(v[i]);
      if (!b)
        return wrong(std::string(where) + "[" + std::to_string(i) + "]",
                     "a whole number from 0 to 255", v[i]);
      ch[i] = *b;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
  }
  if (v.is_object()) {
    VORLIX_TRY(only_members(v, {"red", "green", "blue", "alpha"}, where));
    Color c;
    // These pointers into c pair up by index with names, so both arrays must keep the same order,
    // with alpha last.
    std::uint8_t* out[4] = {&c.red, &c.green, &c.blue, &c.alpha};
    const char* names[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
      const auto it = v.find(names[i]);
      // Nothing follows alpha in the arrays, so the break skips no channel. A member that is
      // present but null does not count as left out and is refused by byte_of().
      if (it == v.end()) {
        if (i == 3) break;  // alpha may be left out: opaque
        return fail("window record: invalid value for " + std::string(where) + ": missing \"" +
                    names[i] + "\"");
      }
      auto b = byte_of(*it);
      if (!b) {
        return wrong(std::string(where) + "." + names[i], "a whole number from 0 to 255", *it);
      }
      *out[i] = *b;
    }
    return c;
  }
  return wrong(where, kColorForms, v);
}

// ---- field readers ------------------------------------------------------------
// Each reads one field from `v` (the value given under `key`) into `r`.
using Reader = Check (*)(const json& v, R& r, std::string_view key);

// The member pointer is a template argument, so each instantiation is an ordinary function with
// its field built in and fits the plain Reader pointer in the table.
template <bool R::*M>
Check flag(const json& v, R& r, std::string_view key) {
  if (!v.is_boolean()) return wrong(quote(key), "true or false", v);
  r.*M = v.get<bool>();
  return {};
}

template <std::optional<bool> R::*M>
Check opt_flag(const json& v, R& r, std::string_view key) {
  // The comma expression clears the field, then returns a successful Check; the other optional
  // readers use the same form.
  if (v.is_null()) return (r.*M).reset(), Check{};
  if (!v.is_boolean()) return wrong(quote(key), "true, false or null", v);
  r.*M = v.get<bool>();
  return {};
}

template <std::string R::*M>
Check text(const json& v, R& r, std::string_view key) {
  if (!v.is_string()) return wrong(quote(key), "a text", v);
  r.*M = v.get<std::string>();
  return {};
}

template <std::optional<std::string> R::*M>
Check opt_text(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return (r.*M).reset(), Check{};
  if (!v.is_string()) return wrong(quote(key), "a text or null", v);
  r.*M = v.get<std::string>();
  return {};
}

// Inner sizes: a negative size describes no window.
template <double R::*M>
Check size(const json& v, R& r, std::string_view key) {
  if (!v.is_number() || v.get<double>() < 0) return wrong(quote(key), "a number >= 0", v);
  r.*M = v.get<double>();
  return {};
}

template <std::optional<double> R::*M>
Check opt_size(const json& v, R& r, std::string_view key) {
  // null lifts a limit that the defaults set: minWidth given as null leaves no minimum, while
  // leaving the key out keeps 900.
  if (v.is_null()) return (r.*M).reset(), Check{};
  if (!v.is_number() || v.get<double>() < 0) return wrong(quote(key), "a number >= 0 or null", v);
  r.*M = v.get<double>();
  return {};
}

template <std::optional<double> R::*M>
Check coordinate(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return (r.*M).reset(), Check{};
  // Negative values are allowed, unlike for sizes. Whether x and y come as a pair is settled by
  // drop_half_position() once both have been read.
  if (!v.is_number()) return wrong(quote(key), "a number or null", v);
  r.*M = v.get<double>();
  return {};
}

Check url(const json& v, R& r, std::string_view key) {
  if (!v.is_string()) return wrong(quote(key), "a text (an app page path or an absolute URL)", v);
  const auto& s = v.get_ref<const std::string&>();
  // The parse result decides the form: an http or https URL is external, a URL of another scheme
  // is custom, and text that Url::parse refuses is kept unchanged as an app page path. A text is
  // therefore never an error here.
  if (auto parsed = Url::parse(s)) {
    if (parsed->scheme() == "http" || parsed->scheme() == "https") {
      r.url = ExternalUrl{std::move(*parsed)};
    } else {
      r.url = CustomUrl{std::move(*parsed)};
    }
  } else {
    r.url = AppPath{s};
  }
  return {};
}

Check proxy_url(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return r.proxy_url.reset(), Check{};
  if (!v.is_string()) return wrong(quote(key), "an absolute URL or null", v);
  auto parsed = Url::parse(v.get_ref<const std::string&>());
  // Unlike url(), there is no fallback to a path, so text that does not parse is an error. The
  // message repeats the text, which kind_of() would reduce to "a text".
  if (!parsed) {
    return fail("window record: invalid value for " + quote(key) +
                ": expected an absolute URL, \"" + v.get<std::string>() + "\" is not one");
  }
  r.proxy_url = std::move(*parsed);
  return {};
}

Check prevent_overflow(const json& v, R& r, std::string_view key) {
  constexpr std::string_view kForms =
      "true, false, null or an object with \"width\" and \"height\" (whole physical pixels)";
  // null and false differ in the record: null leaves the optional empty, false stores an explicit
  // choice.
  if (v.is_null()) return r.prevent_overflow.reset(), Check{};
  if (v.is_boolean()) {
    r.prevent_overflow = PreventOverflow{v.get<bool>()};
    return {};
  }
  if (!v.is_object()) return wrong(quote(key), kForms, v);
  if (auto ok = only_members(v, {"width", "height"}, quote(key)); !ok) return ok;
  PhysicalMargin m;
  for (auto [name, out] : {std::pair{"width", &m.width}, std::pair{"height", &m.height}}) {
    // Both members are required, so {"width": 10} fails and names height. The record is set only
    // after both numbers are good.
    const auto it = v.find(name);
    if (it == v.end()) {
      return fail("window record: invalid value for " + quote(key) + ": missing \"" + name + "\"");
    }
    auto n = u32_of(*it);
    if (!n) return wrong(quote(key) + "." + name, "a whole number >= 0", *it);
    *out = *n;
  }
  r.prevent_overflow = PreventOverflow{m};
  return {};
}

Check theme(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return r.theme.reset(), Check{};
  if (!v.is_string()) return wrong(quote(key), "a text (\"light\" or \"dark\") or null", v);
  // ASCII case is ignored, so "Dark" selects dark. Any other text, not just "light", selects light
  // without a report; only a value that is neither a text nor null fails.
  r.theme = ascii_iequals(v.get_ref<const std::string&>(), "dark") ? Theme::dark : Theme::light;
  return {};
}

Check title_bar_style(const json& v, R& r, std::string_view key) {
  if (!v.is_string()) {
    return wrong(quote(key), "a text (\"visible\", \"transparent\" or \"overlay\")", v);
  }
  const auto& s = v.get_ref<const std::string&>();
  // Matched without regard to ASCII case, with visible as the result for every other text. null
  // was refused above, because this field is not optional.
  r.title_bar_style = ascii_iequals(s, "transparent") ? TitleBarStyle::transparent
                      : ascii_iequals(s, "overlay")   ? TitleBarStyle::overlay
                                                      : TitleBarStyle::visible;
  return {};
}

Check traffic_light_position(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return r.traffic_light_position.reset(), Check{};
  if (!v.is_object()) return wrong(quote(key), "an object with \"x\" and \"y\", or null", v);
  if (auto ok = only_members(v, {"x", "y"}, quote(key)); !ok) return ok;
  LogicalPosition p;
  for (auto [name, out] : {std::pair{"x", &p.x}, std::pair{"y", &p.y}}) {
    const auto it = v.find(name);
    if (it == v.end()) {
      return fail("window record: invalid value for " + quote(key) + ": missing \"" + name + "\"");
    }
    if (!it->is_number()) return wrong(quote(key) + "." + name, "a number", *it);
    *out = it->get<double>();
  }
  r.traffic_light_position = p;
  return {};
}

Check window_effects(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return r.window_effects.reset(), Check{};
  const std::string where = quote(key);
  if (!v.is_object()) {
    return wrong(where,
                 "an object with \"effects\" (a list of texts) and optional \"state\", "
                 "\"radius\" and \"color\", or null",
                 v);
  }
  if (auto ok = only_members(v, {"effects", "state", "radius", "color"}, where); !ok) return ok;
  WindowEffects e;
  const auto effects = v.find("effects");
  // effects is the one required member, though its list may be empty. The other three may be
  // absent or null, and both leave the optional in e empty.
  if (effects == v.end()) {
    return fail("window record: invalid value for " + where + ": missing \"effects\"");
  }
  if (!effects->is_array()) return wrong(where + ".effects", "a list of texts", *effects);
  for (const auto& item : *effects) {
    // A bad item is reported as the whole list, without its index. The names themselves are not
    // checked, so an unknown effect passes.
    if (!item.is_string()) return wrong(where + ".effects", "a list of texts", *effects);
    e.effects.push_back(item.get<std::string>());
  }
  if (const auto it = v.find("state"); it != v.end() && !it->is_null()) {
    if (!it->is_string()) return wrong(where + ".state", "a text or null", *it);
    e.state = it->get<std::string>();
  }
  if (const auto it = v.find("radius"); it != v.end() && !it->is_null()) {
    if (!it->is_number() || it->get<double>() < 0) {
      return wrong(where + ".radius", "a number >= 0 or null", *it);
    }
    e.radius = it->get<double>();
  }
  if (const auto it = v.find("color"); it != v.end() && !it->is_null()) {
    // Passing the extended path makes read_color() name the nested spot, such as
    // "windowEffects".color.red.
    auto c = VORLIX_TRY(read_color(*it, where + ".color"));
    e.color = c;
  }
  // Everything was gathered in e, so a failure above leaves the record's field as it was.
  r.window_effects = std::move(e);
  return {};
}

Check background_color(const json& v, R& r, std::string_view key) {
  if (v.is_null()) return r.background_color.reset(), Check{};
  auto c = VORLIX_TRY(read_color(v, quote(key)));
  r.background_color = c;
  return {};
}

Check background_throttling(const json& v, R& r, std::string_view key) {
  constexpr std::string_view kForms = "\"disabled\", \"suspend\", \"throttle\" or null";
  if (v.is_null()) return r.background_throttling.reset(), Check{};
  if (!v.is_string()) return wrong(quote(key), kForms, v);
  const auto& s = v.get_ref<const std::string&>();
  // Compared exactly: "Suspend" is refused, unlike the case-blind, lenient match in theme().
  if (s == "disabled") {
    r.background_throttling = BackgroundThrottling::disabled;
  } else if (s == "suspend") {
    r.background_throttling = BackgroundThrottling::suspend;
  } else if (s == "throttle") {
    r.background_throttling = BackgroundThrottling::throttle;
  } else {
    // Built by hand rather than with wrong(), so the message shows the rejected text itself.
    return fail("window record: invalid value for " + quote(key) + ": expected " +
                std::string(kForms) + ", got \"" + s + "\"");
  }
  return {};
}

Check scroll_bar_style(const json& v, R& r, std::string_view key) {
  constexpr std::string_view kForms = "\"default\" or \"fluentOverlay\"";
  // null ends here too, since the field holds a plain enum with no absent state.
  if (!v.is_string()) return wrong(quote(key), kForms, v);
  const auto& s = v.get_ref<const std::string&>();
  if (s == "default") {
    r.scroll_bar_style = ScrollBarStyle::standard;
  } else if (s == "fluentOverlay") {
    r.scroll_bar_style = ScrollBarStyle::fluent_overlay;
  } else {
    return fail("window record: invalid value for " + quote(key) + ": expected " +
                std::string(kForms) + ", got \"" + s + "\"");
  }
  return {};
}

Check data_store_identifier(const json& v, R& r, std::string_view key) {
  constexpr std::string_view kForms = "a list of 16 whole numbers from 0 to 255, or null";
  if (v.is_null()) return r.data_store_identifier.reset(), Check{};
  // The length must be exact, which also keeps the indexing below in range. A list of 15 is
  // reported with its length, a bad entry with its index.
  if (!v.is_array() || v.size() != 16) return wrong(quote(key), kForms, v);
  DataStoreIdentifier id{};
  for (std::size_t i = 0; i < 16; ++i) {
    auto b = byte_of(v[i]);
    if (!b) {
      return wrong(quote(key) + "[" + std::to_string(i) + "]", "a whole number from 0 to 255",
                   v[i]);
    }
    id[i] = *b;
  }
  r.data_store_identifier = id;
  return {};
}

// ---- the field table ----------------------------------------------------------

struct Field {
  // keys[0] names the field in duplicate reports and in errors from the list form; each further
  // entry is another accepted spelling.
  std::vector<std::string_view> keys;  // the field's key first
  Reader read;
};

// Row order is a contract: from_array() reads the value at index f with row f, so a new field must
// sit at the same place here as in WindowRecord. The number of rows must equal
// kWindowRecordFieldCount, because from_array() checks the list against that constant but loops
// over this table; an extra row would index past the list's end. A spelling belongs in one row, as
// field_of() stops at the first match.
const std::vector<Field>& fields() {
  static const std::vector<Field> table = {
      {{"label"}, text<&R::label>},
      {{"create"}, flag<&R::create>},
      {{"url"}, url},
      {{"userAgent", "user-agent"}, opt_text<&R::user_agent>},
      {{"dragDropEnabled", "drag-drop-enabled"}, flag<&R::drag_drop_enabled>},
      {{"center"}, flag<&R::center>},
      {{"x"}, coordinate<&R::x>},
      {{"y"}, coordinate<&R::y>},
      {{"width"}, size<&R::width>},
      {{"height"}, size<&R::height>},
      {{"minWidth", "min-width"}, opt_size<&R::min_width>},
      {{"minHeight", "min-height"}, opt_size<&R::min_height>},
      {{"maxWidth", "max-width"}, opt_size<&R::max_width>},
      {{"maxHeight", "max-height"}, opt_size<&R::max_height>},
      {{"preventOverflow", "prevent-overflow"}, prevent_overflow},
      {{"resizable"}, flag<&R::resizable>},
      {{"maximizable"}, flag<&R::maximizable>},
      {{"minimizable"}, flag<&R::minimizable>},
      {{"closable"}, flag<&R::closable>},
      {{"title"}, text<&R::title>},
      {{"fullscreen"}, flag<&R::fullscreen>},
      {{"focus"}, flag<&R::focus>},
      {{"focusable"}, flag<&R::focusable>},
      {{"transparent"}, flag<&R::transparent>},
      {{"maximized"}, flag<&R::maximized>},
      {{"visible"}, flag<&R::visible>},
      {{"decorations"}, flag<&R::decorations>},
      {{"alwaysOnBottom", "always-on-bottom"}, flag<&R::always_on_bottom>},
      {{"alwaysOnTop", "always-on-top"}, flag<&R::always_on_top>},
      {{"visibleOnAllWorkspaces", "visible-on-all-workspaces"},
       flag<&R::visible_on_all_workspaces>},
      {{"contentProtected", "content-protected"}, flag<&R::content_protected>},
      {{"skipTaskbar", "skip-taskbar"}, flag<&R::skip_taskbar>},
      {{"windowClassname"}, opt_text<&R::window_classname>},
      {{"theme"}, theme},
      {{"titleBarStyle", "title-bar-style"}, title_bar_style},
      {{"trafficLightPosition", "traffic-light-position"}, traffic_light_position},
      {{"hiddenTitle", "hidden-title"}, flag<&R::hidden_title>},
      {{"acceptFirstMouse", "accept-first-mouse"}, flag<&R::accept_first_mouse>},
      {{"tabbingIdentifier", "tabbing-identifier"}, opt_text<&R::tabbing_identifier>},
      {{"additionalBrowserArgs", "additional-browser-args"}, opt_text<&R::additional_browser_args>},
      {{"shadow"}, flag<&R::shadow>},
      {{"windowEffects", "window-effects"}, window_effects},
      {{"incognito"}, flag<&R::incognito>},
      {{"parent"}, opt_text<&R::parent>},
      {{"proxyUrl", "proxy-url"}, proxy_url},
      {{"zoomHotkeysEnabled", "zoom-hotkeys-enabled"}, flag<&R::zoom_hotkeys_enabled>},
      {{"browserExtensionsEnabled", "browser-extensions-enabled"},
       flag<&R::browser_extensions_enabled>},
      {{"useHttpsScheme", "use-https-scheme"}, flag<&R::use_https_scheme>},
      {{"devtools"}, opt_flag<&R::devtools>},
      {{"backgroundColor", "background-color"}, background_color},
      {{"backgroundThrottling", "background-throttling"}, background_throttling},
      {{"javascriptDisabled", "javascript-disabled"}, flag<&R::javascript_disabled>},
      {{"allowLinkPreview", "allow-link-preview"}, flag<&R::allow_link_preview>},
      {{"disableInputAccessoryView", "disable-input-accessory-view",
        "disable_input_accessory_view"},
       flag<&R::disable_input_accessory_view>},
      {{"dataDirectory", "data-directory"}, opt_text<&R::data_directory>},
      {{"dataStoreIdentifier", "data-store-identifier"}, data_store_identifier},
      {{"scrollBarStyle", "scroll-bar-style"}, scroll_bar_style},
      {{"activityName", "activity-name"}, opt_text<&R::activity_name>},
      {{"createdByActivityName", "created-by-activity-name"},
       opt_text<&R::created_by_activity_name>},
      {{"requestedBySceneIdentifier", "requested-by-scene-identifier"},
       opt_text<&R::requested_by_scene_identifier>},
      {{"generalAutofillEnabled", "general-autofill-enabled"}, flag<&R::general_autofill_enabled>},
  };
  return table;
}

// Field index of an accepted key, or -1.
int field_of(std::string_view key) {
  // A linear, case-sensitive search over every spelling: "minWidth" and "min-width" both give
  // index 10, while "minwidth" finds nothing.
  const auto& table = fields();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (std::ranges::find(table[i].keys, key) != table[i].keys.end()) return static_cast<int>(i);
  }
  return -1;
}

std::string accepted_names() {
  std::string names;
  for (auto k : window_record_keys()) names += (names.empty() ? "" : ", ") + std::string(k);
  return names;
}

// A position is one thing: half of it describes nothing.
void drop_half_position(R& r) {
  // Must run after all fields are read, since x comes before y. With x at 100 and y left out or
  // null, both are cleared and no error is reported.
  if (r.x.has_value() != r.y.has_value()) {
    r.x.reset();
    r.y.reset();
  }
}

Result<R> from_object(const json& obj) {
  R r;
  // given_as[f] holds the key under which field f was given; empty means not given. That is
  // unambiguous, because an empty key matches no row and is refused as unknown.
  std::vector<std::string_view> given_as(fields().size());
  // Keys first, values after: an unknown or doubled key is the clearer fault
  // to report, whatever order nlohmann keeps the members in.
  for (const auto& [key, _] : obj.items()) {
    const int f = field_of(key);
    if (f < 0) {
      return fail("window record: unknown key \"" + key + "\"; accepted keys: " + accepted_names());
    }
    // The JSON reader has already refused one key used twice, so this catches two spellings of one
    // field, such as minWidth with min-width.
    if (!given_as[f].empty()) {
      return fail("window record: duplicate field \"" + std::string(fields()[f].keys[0]) +
                  "\": given as \"" + std::string(given_as[f]) + "\" and as \"" + key + "\"");
    }
    // This view points at the key text inside obj, so it stays valid after the loop as long as obj
    // is unchanged.
    given_as[f] = key;
  }
  for (std::size_t f = 0; f < fields().size(); ++f) {
    if (given_as[f].empty()) continue;
    // The key is passed on as given, so an error about "min-width" uses that spelling and not
    // "minWidth".
    VORLIX_TRY(fields()[f].read(obj.at(std::string(given_as[f])), r, given_as[f]));
  }
  drop_half_position(r);
  return r;
}

Result<R> from_array(const json& arr) {
  // Position alone tells which field a value belongs to, so not even trailing fields can be left
  // out. The check also keeps arr[f] in range below.
  if (arr.size() != kWindowRecordFieldCount) {
    return fail("window record: a list form must hold " + std::to_string(kWindowRecordFieldCount) +
                " values in field order, got " + std::to_string(arr.size()));
  }
  R r;
  for (std::size_t f = 0; f < fields().size(); ++f) {
    // null clears an optional field rather than keeping its default, and is refused for one that
    // is not optional, such as label. Errors name the field by its first key, as a list has none.
    VORLIX_TRY(fields()[f].read(arr[f], r, fields()[f].keys[0]));
  }
  drop_half_position(r);
  return r;
}

}  // namespace

const std::vector<std::string_view>& window_record_keys() {
  // Flattened from the field table on first use, so a spelling added there is accepted and listed
  // without a second edit.
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all;
    for (const auto& f : fields()) all.insert(all.end(), f.keys.begin(), f.keys.end());
    return all;
  }();
  return keys;
}

Result<WindowRecord> parse_window_record(std::string_view json_text) {
  auto value = parse_strict_json(json_text);
  if (!value) return fail("window record: " + value.error().message);
  try {
    if (value->is_object()) return from_object(*value);
    if (value->is_array()) return from_array(*value);
  } catch (const std::exception& e) {
    // The readers check every type before reading it; this guards the module
    // boundary should one of them miss a case.
    return fail(std::string("window record: ") + e.what());
  }
  return fail("window record: expected an object or a list of " +
              std::to_string(kWindowRecordFieldCount) + " values, got " + kind_of(*value));
}

}  // namespace vorlix
