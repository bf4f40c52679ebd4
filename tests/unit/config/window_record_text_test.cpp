/*
 * Checks how a window record is read from JSON text, either an object with named keys or a list of
 * values in field order. Both forms start at parse_window_record, which yields a record or an
 * error message; parse_ok and parse_error wrap it for the two outcomes. The table kFields ties
 * keys to fields and is compared with the parser's own key list, so a field added on one side
 * alone fails a test. The remaining tests take up value forms, defaults and refusals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/window_record.hpp"

namespace vorlix {
namespace {

// An unexpected refusal is recorded as a failure, and the test goes on with a default record, so
// the checks that follow may fail too; the first message shows the cause.
WindowRecord parse_ok(const std::string& text) {
  auto r = parse_window_record(text);
  EXPECT_TRUE(r.has_value()) << text << " -> " << (r ? "" : r.error().message);
  return r.value_or(WindowRecord{});
}

// If the text is accepted after all, the result is an empty string, so a later search for a piece
// of the message fails as well.
std::string parse_error(const std::string& text) {
  auto r = parse_window_record(text);
  EXPECT_FALSE(r.has_value()) << text;
  return r ? std::string() : r.error().message;
}

// Looks for a part of the message, so the wording around it may change. The haystack expression is
// evaluated again when the check fails, so it must give the same text twice.
#define EXPECT_CONTAINS(haystack, needle) \
  EXPECT_NE(std::string(haystack).find(needle), std::string::npos) << (haystack)

// The set has as many entries as the list, so no key occurs twice. The number follows from
// kFields: 26 fields with one key, 34 with two and one with three give 26 + 68 + 3 = 97.
TEST(WindowRecordKeys, NinetySevenDistinctKeysFieldKeysFirst) {
  const auto& keys = window_record_keys();
  EXPECT_EQ(keys.size(), 97u);
  EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 97u);
  EXPECT_EQ(keys.front(), "label");
  EXPECT_EQ(keys.back(), "general-autofill-enabled");
}

// Keys left out take the main window's values, so an empty object is a complete record. Changing a
// default of the main window changes what every shorter record means.
TEST(WindowRecordText, EmptyObjectIsTheMainWindow) {
  const WindowRecord r = parse_ok("{}");
  EXPECT_EQ(r, main_window_record());
  EXPECT_EQ(r.label, "main");
  EXPECT_EQ(r.title, "Vorlix");
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 800);
  EXPECT_EQ(r.min_width, 900);
  EXPECT_EQ(r.min_height, 600);
  // No maximum is set by default, unlike the minimum above.
  EXPECT_FALSE(r.max_width.has_value());
  EXPECT_EQ(r.url, StartLocation{AppPath{"index.html"}});
  EXPECT_TRUE(r.center && r.visible && r.focus && r.resizable && r.create);
  EXPECT_FALSE(r.theme.has_value());
}

TEST(WindowRecordText, BothKeysOfAFieldFillTheSameField) {
  EXPECT_EQ(parse_ok(R"({"minWidth": 100})").min_width, 100);
  EXPECT_EQ(parse_ok(R"({"min-width": 100})").min_width, 100);
  // This field alone has a third key, written with underscores; see the refusal of min_width
  // further down.
  EXPECT_TRUE(parse_ok(R"({"disable_input_accessory_view": true})").disable_input_accessory_view);
  EXPECT_TRUE(parse_ok(R"({"disable-input-accessory-view": true})").disable_input_accessory_view);
  EXPECT_TRUE(parse_ok(R"({"disableInputAccessoryView": true})").disable_input_accessory_view);
  EXPECT_TRUE(parse_ok(R"({"always-on-top": true})").always_on_top);
  EXPECT_EQ(parse_ok(R"({"user-agent": "UA/1"})").user_agent, "UA/1");
  EXPECT_FALSE(parse_ok(R"({"general-autofill-enabled": false})").general_autofill_enabled);
}

// Every field of the table with all of its keys and a value unlike the main
// window's: each key must be accepted, change the record, and change it the
// same way as the field's other keys.
struct FieldKeys {
  // The first key also serves as the field's name in failure messages.
  std::vector<std::string> keys;
  // JSON text, pasted unchanged after the key, so texts carry their own quotes.
  std::string value;
};
// The order counts: TheKeyTableIsTheFieldTable compares the flattened keys with
// window_record_keys() position by position. A new field needs its row at the same place as in the
// parser.
const std::vector<FieldKeys> kFields = {
    {{"label"}, R"("other")"},
    {{"create"}, "false"},
    {{"url"}, R"("https://example.com/")"},
    {{"userAgent", "user-agent"}, R"("UA/1")"},
    {{"dragDropEnabled", "drag-drop-enabled"}, "false"},
    {{"center"}, "false"},
    {{"x"}, "1"},  // alone it sets nothing; checked with "y" below
    {{"y"}, "1"},
    {{"width"}, "123"},
    {{"height"}, "123"},
    {{"minWidth", "min-width"}, "123"},
    {{"minHeight", "min-height"}, "123"},
    {{"maxWidth", "max-width"}, "123"},
    {{"maxHeight", "max-height"}, "123"},
    {{"preventOverflow", "prevent-overflow"}, "true"},
    {{"resizable"}, "false"},
    {{"maximizable"}, "false"},
    {{"minimizable"}, "false"},
    {{"closable"}, "false"},
    {{"title"}, R"("other")"},
    {{"fullscreen"}, "true"},
    {{"focus"}, "false"},
    {{"focusable"}, "false"},
    {{"transparent"}, "true"},
    {{"maximized"}, "true"},
    {{"visible"}, "false"},
    {{"decorations"}, "false"},
    {{"alwaysOnBottom", "always-on-bottom"}, "true"},
    {{"alwaysOnTop", "always-on-top"}, "true"},
    {{"visibleOnAllWorkspaces", "visible-on-all-workspaces"}, "true"},
    {{"contentProtected", "content-protected"}, "true"},
    {{"skipTaskbar", "skip-taskbar"}, "true"},
    {{"windowClassname"}, R"("cls")"},
    {{"theme"}, R"("dark")"},
    {{"titleBarStyle", "title-bar-style"}, R"("overlay")"},
    {{"trafficLightPosition", "traffic-light-position"}, R"({"x": 1, "y": 2})"},
    {{"hiddenTitle", "hidden-title"}, "true"},
    {{"acceptFirstMouse", "accept-first-mouse"}, "true"},
    {{"tabbingIdentifier", "tabbing-identifier"}, R"("tabs")"},
    {{"additionalBrowserArgs", "additional-browser-args"}, R"("--x")"},
    {{"shadow"}, "false"},
    {{"windowEffects", "window-effects"}, R"({"effects": ["blur"]})"},
    {{"incognito"}, "true"},
    {{"parent"}, R"("main")"},
    {{"proxyUrl", "proxy-url"}, R"("http://proxy:8080")"},
    {{"zoomHotkeysEnabled", "zoom-hotkeys-enabled"}, "true"},
    {{"browserExtensionsEnabled", "browser-extensions-enabled"}, "true"},
    {{"useHttpsScheme", "use-https-scheme"}, "true"},
    {{"devtools"}, "true"},
    {{"backgroundColor", "background-color"}, "[1, 2, 3]"},
    {{"backgroundThrottling", "background-throttling"}, R"("suspend")"},
    {{"javascriptDisabled", "javascript-disabled"}, "true"},
    {{"allowLinkPreview", "allow-link-preview"}, "false"},
    {{"disableInputAccessoryView", "disable-input-accessory-view", "disable_input_accessory_view"},
     "true"},
    {{"dataDirectory", "data-directory"}, R"("/tmp/d")"},
    {{"dataStoreIdentifier", "data-store-identifier"}, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"},
    {{"scrollBarStyle", "scroll-bar-style"}, R"("fluentOverlay")"},
    {{"activityName", "activity-name"}, R"("a")"},
    {{"createdByActivityName", "created-by-activity-name"}, R"("b")"},
    {{"requestedBySceneIdentifier", "requested-by-scene-identifier"}, R"("c")"},
    {{"generalAutofillEnabled", "general-autofill-enabled"}, "false"},
};

// The count catches a missing row, and the flattened list catches a key that is missing, misspelt
// or out of place.
TEST(WindowRecordText, TheKeyTableIsTheFieldTable) {
  ASSERT_EQ(kFields.size(), kWindowRecordFieldCount);
  std::vector<std::string_view> expected;
  for (const auto& f : kFields) expected.insert(expected.end(), f.keys.begin(), f.keys.end());
  EXPECT_EQ(window_record_keys(), expected);
}

TEST(WindowRecordText, EveryKeyFillsItsField) {
  const WindowRecord plain = main_window_record();
  std::vector<WindowRecord> seen;  // one per field, to see that fields differ
  for (const auto& f : kFields) {
    // A lone coordinate leaves the record equal to the main window's, so the check for a change
    // below would fail.
    if (f.keys[0] == "x" || f.keys[0] == "y") continue;
    // Holds the record made by the field's previous key, and is empty for the first one.
    std::optional<WindowRecord> first;
    for (const auto& k : f.keys) {
      const WindowRecord r = parse_ok("{\"" + k + "\": " + f.value + "}");
      // The value differs from the main window's, so an equal record means the key was accepted
      // but ignored.
      EXPECT_NE(r, plain) << k << " changed nothing";
      if (first) {
        EXPECT_EQ(r, *first) << k << " fills another field than " << f.keys[0];
      }
      first = r;
    }
    // Catches two fields that write to the same place. If "height" filled the width, its 123 would
    // give the same record as "width": 123, and the two would compare equal.
    for (const auto& other : seen) EXPECT_NE(*first, other) << f.keys[0] << " shares a field";
    seen.push_back(*first);
  }
}

// Two kinds of repeat have their own messages: different keys of one field give "duplicate field"
// with the field's first key, and the same key twice gives "duplicate key". Equal values do not
// excuse a repeat.
TEST(WindowRecordText, DuplicatesAreRefused) {
  auto e = parse_error(R"({"minWidth": 1, "min-width": 2})");
  EXPECT_CONTAINS(e, "duplicate field \"minWidth\"");
  EXPECT_CONTAINS(e, "\"min-width\"");
  e = parse_error(R"({"minWidth": 1, "minWidth": 1})");
  EXPECT_CONTAINS(e, "duplicate key \"minWidth\"");
  e = parse_error(R"({"disableInputAccessoryView": true, "disable_input_accessory_view": true})");
  EXPECT_CONTAINS(e, "duplicate field \"disableInputAccessoryView\"");
  // Also inside a nested object.
  e = parse_error(R"({"preventOverflow": {"width": 1, "width": 2, "height": 3}})");
  // The message gives the path of the object in which the key is repeated.
  EXPECT_CONTAINS(e, "duplicate key \"width\" in \"/preventOverflow\"");
}

TEST(WindowRecordText, UnknownKeysAreRefusedWithTheAcceptedNames) {
  // Keys are matched to the letter: other case, an underscore, a trailing space and the empty key
  // are all refused. The value 1 would be wrong for some of these names too, but the message must
  // be about the key.
  for (const char* key : {"MinWidth", "min_width", "minwidth", "Label", "", "color", "x "}) {
    const auto e = parse_error(std::string("{\"") + key + "\": 1}");
    EXPECT_CONTAINS(e, std::string("unknown key \"") + key + "\"");
    EXPECT_CONTAINS(e, "accepted keys: label, create, url, userAgent, user-agent,");
    EXPECT_CONTAINS(e, "disable_input_accessory_view");
  }
}

TEST(WindowRecordText, ThemeAndTitleBarStyleIgnoreCase) {
  struct Case {
    const char* text;
    Theme theme;
  };
  // Only the whole word dark, in any case, gives the dark theme. Other texts mean light, even the
  // empty one and "darker", so an unknown theme is no error.
  for (auto c : {Case{"DARK", Theme::dark}, Case{"dark", Theme::dark}, Case{"Dark", Theme::dark},
                 Case{"", Theme::light}, Case{"light", Theme::light}, Case{"darker", Theme::light},
                 Case{"blue", Theme::light}}) {
    EXPECT_EQ(parse_ok(std::string(R"({"theme": ")") + c.text + "\"}").theme, c.theme) << c.text;
  }
  // Null is the way to leave the theme unset; an empty text would choose light.
  EXPECT_FALSE(parse_ok(R"({"theme": null})").theme.has_value());

  struct StyleCase {
    const char* text;
    TitleBarStyle style;
  };
  // An unknown style falls back to visible, again without an error.
  for (auto c :
       {StyleCase{"Overlay", TitleBarStyle::overlay}, StyleCase{"OVERLAY", TitleBarStyle::overlay},
        StyleCase{"transparent", TitleBarStyle::transparent},
        StyleCase{"TransParent", TitleBarStyle::transparent},
        StyleCase{"visible", TitleBarStyle::visible},
        StyleCase{"anything", TitleBarStyle::visible}}) {
    EXPECT_EQ(parse_ok(std::string(R"({"titleBarStyle": ")") + c.text + "\"}").title_bar_style,
              c.style)
        << c.text;
  }
}

// A coordinate without its partner is dropped silently, and both stay unset. Null counts as
// missing, so an x of 10 is lost when y is null.
TEST(WindowRecordText, PositionNeedsBothCoordinates) {
  auto r = parse_ok(R"({"x": 10})");
  EXPECT_FALSE(r.x.has_value());
  EXPECT_FALSE(r.y.has_value());
  r = parse_ok(R"({"y": 10})");
  EXPECT_FALSE(r.x.has_value() || r.y.has_value());
  r = parse_ok(R"({"x": 10, "y": null})");
  EXPECT_FALSE(r.x.has_value() || r.y.has_value());
  // Negative and fractional positions are kept as given.
  r = parse_ok(R"({"x": -10.5, "y": 20})");
  EXPECT_EQ(r.x, -10.5);
  EXPECT_EQ(r.y, 20);
}

TEST(WindowRecordText, UrlIsClassifiedByAbsoluteUrlParse) {
  struct Case {
    const char* text;
    int kind;  // 0 app path, 1 external, 2 custom scheme
  };
  // A text that does not parse as an absolute URL becomes an app path instead of an error. That
  // includes the address with a space in its host, which lands in kind 0 although it starts with
  // https.
  for (auto c :
       {Case{"index.html", 0}, Case{"settings/page.html", 0}, Case{"/abs/path", 0}, Case{"", 0},
        Case{"https://example.com/x", 1}, Case{"HTTP://EXAMPLE.COM", 1},
        Case{"http://127.0.0.1:8080/", 1}, Case{"vorlix://localhost/", 2},
        Case{"data:text/html,hi", 2}, Case{"mailto:a@b.c", 2}, Case{"https://exa mple.com", 0}}) {
    const auto r = parse_ok(std::string(R"({"url": ")") + c.text + "\"}");
    // The numbers are positions in the variant, so reordering its alternatives breaks this check.
    EXPECT_EQ(static_cast<int>(r.url.index()), c.kind) << c.text;
    if (c.kind == 0) {
      // An app path is kept as written, with its leading slash if it has one.
      EXPECT_EQ(std::get<AppPath>(r.url).path, c.text);
    }
  }
  const auto r = parse_ok(R"({"url": "https://Example.com"})");
  // An external address is stored in parsed form: the host turns to lower case and an empty path
  // becomes a slash.
  EXPECT_EQ(std::get<ExternalUrl>(r.url).url.href(), "https://example.com/");
}

TEST(WindowRecordText, BackgroundColorForms) {
  struct Case {
    const char* json;
    Color color;
  };
  // Short forms double each digit: f becomes ff = 255, 8 becomes 88 = 136, and the 4 of #f804
  // becomes 44 = 68. In the long form 40 stays 64. Without an alpha the colour is opaque, 255. A
  // number such as 255.0 counts as whole.
  for (auto c : {Case{R"("#ff8000")", {255, 128, 0, 255}},
                 Case{R"("#FF800040")", {255, 128, 0, 64}}, Case{R"("#f80")", {255, 136, 0, 255}},
                 Case{R"("#f804")", {255, 136, 0, 68}}, Case{"[1, 2, 3]", {1, 2, 3, 255}},
                 Case{"[1, 2, 3, 4]", {1, 2, 3, 4}}, Case{"[0, 255, 0.0, 255.0]", {0, 255, 0, 255}},
                 Case{R"({"red": 1, "green": 2, "blue": 3, "alpha": 4})", {1, 2, 3, 4}},
                 Case{R"({"red": 1, "green": 2, "blue": 3})", {1, 2, 3, 255}}}) {
    EXPECT_EQ(parse_ok(std::string(R"({"backgroundColor": )") + c.json + "}").background_color,
              c.color)
        << c.json;
  }
}

TEST(WindowRecordText, PreventOverflowAndOtherCompoundForms) {
  // The field holds either a flag or a margin, and the two forms fill the same member.
  EXPECT_EQ(parse_ok(R"({"preventOverflow": false})").prevent_overflow, PreventOverflow{false});
  // The inner parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma between the braces.
  EXPECT_EQ(parse_ok(R"({"prevent-overflow": {"width": 10, "height": 20}})").prevent_overflow,
            PreventOverflow{(PhysicalMargin{10, 20})});
  EXPECT_EQ(parse_ok(R"({"trafficLightPosition": {"x": 5, "y": 6.5}})").traffic_light_position,
            (LogicalPosition{5, 6.5}));
  const auto fx = parse_ok(
      R"({"windowEffects": {"effects": ["a", "b"], "state": "active", "radius": 4, "color": "#010203"}})");
  ASSERT_TRUE(fx.window_effects.has_value());
  EXPECT_EQ(fx.window_effects->effects, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(fx.window_effects->state, "active");
  EXPECT_EQ(fx.window_effects->radius, 4);
  EXPECT_EQ(fx.window_effects->color, (Color{1, 2, 3, 255}));
  const auto id = parse_ok(R"({"dataStoreIdentifier": [255,1,2,3,4,5,6,7,8,9,10,11,12,13,14,0]})");
  ASSERT_TRUE(id.data_store_identifier.has_value());
  // The first and the last of the 16 bytes show that the order is kept and that both ends of the
  // range, 0 and 255, are accepted.
  EXPECT_EQ((*id.data_store_identifier)[0], 255);
  EXPECT_EQ((*id.data_store_identifier)[15], 0);
  EXPECT_EQ(parse_ok(R"({"backgroundThrottling": "throttle"})").background_throttling,
            BackgroundThrottling::throttle);
  // No slash is added here, in contrast to the https address above, because URL parsing adds one
  // for an empty path only with special schemes such as http and https.
  EXPECT_EQ(parse_ok(R"({"proxyUrl": "socks5://127.0.0.1:1080"})").proxy_url->href(),
            "socks5://127.0.0.1:1080");
}

TEST(WindowRecordText, WrongValueFormsNameTheKeyAndTheExpectedForm) {
  struct Case {
    const char* json;
    // Both pieces must occur in the same message: mostly the key and then the expected form.
    const char* needles[2];
  };
  // The key is quoted as the text spelled it, so "min-width" is not reported as minWidth. Deeper
  // faults add a position counted from 0 or a member: [1, 2, 256] is reported at
  // "backgroundColor"[2], a bad blue at "backgroundColor".blue. In contrast to theme and
  // titleBarStyle, unknown words for backgroundThrottling and scrollBarStyle are refused, and
  // their case matters.
  const Case cases[] = {
      {R"({"width": "wide"})", {"\"width\"", "expected a number >= 0, got a text"}},
      {R"({"width": -1})", {"\"width\"", "a number >= 0"}},
      {R"({"min-width": true})", {"\"min-width\"", "a number >= 0 or null"}},
      {R"({"label": 5})", {"\"label\"", "expected a text"}},
      {R"({"label": null})", {"\"label\"", "expected a text, got null"}},
      {R"({"resizable": "yes"})", {"\"resizable\"", "true or false"}},
      {R"({"resizable": 1})", {"\"resizable\"", "true or false"}},
      {R"({"url": 3})", {"\"url\"", "a text"}},
      {R"({"theme": 1})", {"\"theme\"", "a text"}},
      {R"({"titleBarStyle": null})", {"\"titleBarStyle\"", "a text"}},
      {R"({"backgroundThrottling": "Suspend"})", {"\"backgroundThrottling\"", "\"suspend\""}},
      {R"({"scrollBarStyle": "fluent"})", {"\"scrollBarStyle\"", "\"fluentOverlay\""}},
      {R"({"preventOverflow": 3})", {"\"preventOverflow\"", "\"width\" and \"height\""}},
      {R"({"preventOverflow": {"width": 1}})", {"\"preventOverflow\"", "missing \"height\""}},
      {R"({"preventOverflow": {"width": -1, "height": 1}})",
       {"\"preventOverflow\".width", "whole number"}},
      {R"({"preventOverflow": {"width": 1, "height": 1, "depth": 1}})",
       {"unknown member \"depth\"", "\"preventOverflow\""}},
      {R"({"trafficLightPosition": {"x": 1}})", {"\"trafficLightPosition\"", "missing \"y\""}},
      {R"({"backgroundColor": "red"})", {"\"backgroundColor\"", "#rrggbb"}},
      {R"({"backgroundColor": "#12345"})", {"\"backgroundColor\"", "#rrggbb"}},
      {R"({"backgroundColor": "#gg0000"})", {"\"backgroundColor\"", "#rrggbb"}},
      {R"({"backgroundColor": [1, 2]})", {"\"backgroundColor\"", "got a list of 2"}},
      {R"({"backgroundColor": [1, 2, 3, 4, 5]})", {"\"backgroundColor\"", "got a list of 5"}},
      {R"({"backgroundColor": [1, 2, 256]})", {"\"backgroundColor\"[2]", "from 0 to 255"}},
      {R"({"backgroundColor": [1, 2, 1.5]})", {"\"backgroundColor\"[2]", "whole number"}},
      {R"({"backgroundColor": [1, -2, 3]})", {"\"backgroundColor\"[1]", "from 0 to 255"}},
      {R"({"background-color": {"red": 1, "green": 2}})",
       {"\"background-color\"", "missing \"blue\""}},
      {R"({"backgroundColor": {"red": 1, "green": 2, "blue": 300}})",
       {"\"backgroundColor\".blue", "from 0 to 255"}},
      {R"({"dataStoreIdentifier": [1, 2, 3]})", {"\"dataStoreIdentifier\"", "16 whole numbers"}},
      {R"({"dataStoreIdentifier": "0123456789abcdef"})",
       {"\"dataStoreIdentifier\"", "16 whole numbers"}},
      {R"({"data-store-identifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})",
       {"\"data-store-identifier\"[15]", "from 0 to 255"}},
      {R"({"proxyUrl": "not a url"})", {"\"proxyUrl\"", "an absolute URL"}},
      {R"({"windowEffects": {"state": "x"}})", {"\"windowEffects\"", "missing \"effects\""}},
      {R"({"windowEffects": {"effects": [1]}})", {"\"windowEffects\".effects", "list of texts"}},
      {R"({"windowEffects": {"effects": [], "color": [1]}})",
       {"\"windowEffects\".color", "got a list of 1"}},
      {R"({"devtools": "on"})", {"\"devtools\"", "true, false or null"}},
  };
  for (const auto& c : cases) {
    const auto e = parse_error(c.json);
    // The prefix is expected on each refusal, whatever the fault.
    EXPECT_CONTAINS(e, "window record: ");
    for (const char* n : c.needles) EXPECT_CONTAINS(e, n);
  }
}

TEST(WindowRecordText, ArrayFormInFieldOrder) {
  // The 61 values of the main window, with a few changed.
  std::string arr = R"(["side", false, "https://example.com/", null, true, true, 5, 6, 640, 480,
    null, 200, null, null, {"width": 1, "height": 2}, true, true, true, true, "Side", false, true,
    true, false, false, true, true, false, false, false, false, false, null, "DARK", "overlay",
    null, false, false, null, null, true, null, false, null, null, false, false, false, null,
    [1, 2, 3], null, false, true, true, null, null, "default", null, null, null, false])";
  // Values are assigned by position alone, in the order of kFields: 640 is the ninth value and so
  // the width, 480 the tenth and so the height. Inserting a field in the middle shifts the meaning
  // of every later value in existing lists.
  const WindowRecord r = parse_ok(arr);
  EXPECT_EQ(r.label, "side");
  EXPECT_FALSE(r.create);
  EXPECT_EQ(r.url.index(), 1u);
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.y, 6);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 480);
  // Null in the list clears the field; it does not bring back the main window's 900.
  EXPECT_FALSE(r.min_width.has_value());
  EXPECT_EQ(r.min_height, 200);
  EXPECT_EQ(r.prevent_overflow, PreventOverflow{(PhysicalMargin{1, 2})});
  EXPECT_EQ(r.title, "Side");
  // The values follow the same rules as in the object form, so "DARK" is matched without regard to
  // case.
  EXPECT_EQ(r.theme, Theme::dark);
  EXPECT_EQ(r.title_bar_style, TitleBarStyle::overlay);
  EXPECT_EQ(r.background_color, (Color{1, 2, 3, 255}));
  // Together with the last field, this late position shows that nothing slipped by one along the
  // way.
  EXPECT_TRUE(r.disable_input_accessory_view);  // field 54
  EXPECT_FALSE(r.general_autofill_enabled);     // field 61

  // The list must be complete: a shorter one is refused rather than filled up with defaults.
  EXPECT_CONTAINS(parse_error("[]"), "61 values in field order, got 0");
  EXPECT_CONTAINS(parse_error("[\"main\"]"), "got 1");
  // Field 9 holds a text instead of a number: named by its key.
  std::string bad = arr;
  // Replaces the first 640 in the text, which is the width, and leaves the count at 61, so the
  // refusal must come from the value and not from the length.
  bad.replace(bad.find("640"), 3, "\"w\"");
  EXPECT_CONTAINS(parse_error(bad), "\"width\"");
}

TEST(WindowRecordText, MalformedTextAndOtherTopLevelValuesAreRefused) {
  // Mixes broken JSON, including a byte that is not UTF-8 and text after the closing brace, with
  // valid JSON of the wrong kind. Both groups must be refused under the same prefix.
  for (const char* t : {"", "{", "{\"label\": }", "[1,]", "{\"label\": \"a\"} x", "\"main\"", "42",
                        "null", "true", "{\"label\": \"\xff\"}"}) {
    const auto e = parse_error(t);
    EXPECT_CONTAINS(e, "window record: ");
  }
  EXPECT_CONTAINS(parse_error("{"), "invalid JSON");
  // 42 is valid JSON, so the message speaks of the expected form and not of a syntax error.
  EXPECT_CONTAINS(parse_error("42"), "expected an object or a list of 61 values");
  // Deep nesting is refused instead of being walked.
  const std::string deep =
      "{\"windowEffects\": " + std::string(10000, '[') + std::string(10000, ']') + "}";
  // The brackets are balanced, so the refusal is about depth and not about syntax or the form of
  // windowEffects.
  EXPECT_CONTAINS(parse_error(deep), "nested deeper");
}

}  // namespace
}  // namespace vorlix
