/*
 * Runs WindowService and WebviewService against fake handles and checks both the JSON replies and
 * the changes that reach a window or web view. A command goes through call() to the service, which
 * finds its target by label through WindowAccess; the fake then answers queries with fixed figures
 * or appends a Change to its applied list. Tests read that list through the shared access pointer,
 * so its order and length show what the service asked for. One window and one web view exist, both
 * labelled "main", and another label leads to an error.
 */
#include "shell/services/window/window_service.hpp"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "service_call.hpp"
#include "shell/services/image_service.hpp"
#include "shell/services/window/physical_json.hpp"
#include "shell/services/window/webview_service.hpp"

namespace vorlix::shell {
namespace {

using testing::call;
using testing::Called;

// Position, width and scale vary; the height is fixed at 1080. The work area starts 32 pixels
// lower and is 1080 - 32 = 1048 high, so a reply that mixes up the two rectangles is noticed.
platform::Monitor monitor(std::string name, int x, int w, double scale) {
  platform::Monitor m;
  m.name = std::move(name);
  m.bounds = {{x, 0}, {w, 1080}};
  m.work_area = {{x, 32}, {w, 1048}};
  m.scale_factor = scale;
  return m;
}

// A change the fakes were asked to make, with its argument.
struct Change {
  // The name of the handle method that was called, or "trait" and a number for set_trait.
  std::string what;
  // A variant; std::get with a type other than the stored one throws, so reading it also checks
  // the type the service passed.
  ChangeValue value;
};

struct FakeWindow final : WindowHandle {
  // A trait not listed here reads as false. These two start as true because
  // internal_toggle_maximize needs them, and a test can switch them off through this map.
  std::map<WindowTrait, bool> flags{{WindowTrait::resizable, true},
                                    {WindowTrait::maximizable, true}};
  std::vector<Change> applied;
  // The four figures fit together: the content starts 60 pixels below the outer top edge, and the
  // outer height is 1600 + 60 = 1660.
  platform::PhysicalSize inner_size() const override { return {2560, 1600}; }
  platform::PhysicalSize outer_size() const override { return {2560, 1660}; }
  platform::PhysicalPosition inner_position() const override { return {10, 60}; }
  platform::PhysicalPosition outer_position() const override { return {10, 0}; }
  double scale_factor() const override { return 2; }
  bool trait(WindowTrait f) const override {
    // Uses find because operator[] would insert a missing trait and is not available in a const
    // method.
    auto it = flags.find(f);
    return it != flags.end() && it->second;
  }
  std::string title() const override { return "Vorlix"; }
  platform::Theme theme() const override { return platform::Theme::dark; }
  std::optional<platform::Monitor> current_monitor() const override {
    return monitor("HDMI-1", 0, 1920, 1);
  }

  // The window changes below end here. It reports success, so an error seen by a test comes from
  // the service and not from the window.
  Result<void> record(std::string what, ChangeValue value = {}) {
    applied.push_back({std::move(what), std::move(value)});
    return {};
  }
  Result<void> set_trait(platform::WindowTrait trait, bool on) override {
    // Records the enum's number, in the same form the trait() helper builds for the expected rows.
    // The flags map is left alone, so a later query does not reflect the change.
    return record("trait " + std::to_string(static_cast<int>(trait)), on);
  }
  Result<void> show() override { return record("show"); }
  Result<void> focus() override { return record("focus"); }
  Result<void> minimize() override { return record("minimize"); }
  Result<void> set_maximized(bool on) override { return record("set_maximized", on); }
  Result<void> toggle_maximize() override { return record("toggle_maximize"); }
  Result<void> set_fullscreen(bool on) override { return record("set_fullscreen", on); }
  Result<void> close() override { return record("close"); }
  Result<void> destroy() override { return record("destroy"); }
  Result<void> start_dragging() override { return record("start_dragging"); }
  Result<void> center() override { return record("center"); }
  Result<void> set_title(const std::string& title) override { return record("set_title", title); }
  Result<void> set_size(const SizeValue& size) override {
    // Wrapped in an optional so that set_size is stored as the same type as the minimum and
    // maximum size, where an empty value is possible.
    return record("set_size", std::optional<SizeValue>(size));
  }
  Result<void> set_min_size(const std::optional<SizeValue>& size) override {
    return record("set_min_size", size);
  }
  Result<void> set_max_size(const std::optional<SizeValue>& size) override {
    return record("set_max_size", size);
  }
  Result<void> set_position(const PositionValue& position) override {
    return record("set_position", position);
  }
  Result<void> set_icon(const ImageResource& icon) override {
    // The width is enough to show which image arrived, and as a double it fits a type the variant
    // holds.
    return record("set_icon", static_cast<double>(icon.width()));
  }
  Result<void> set_theme(std::optional<platform::Theme> theme) override {
    // The theme is kept by name. No theme becomes an empty optional string, which differs from the
    // default value recorded for a change without an argument.
    return record("set_theme", theme ? std::optional<std::string>(theme_name(*theme))
                                     : std::optional<std::string>());
  }
};

struct FakeWebview final : WebviewHandle {
  std::vector<Change> applied;
  // Ties the web view to its window; get_all_webviews reports it as windowLabel.
  std::string window_label() const override { return "main"; }
  platform::PhysicalPosition position() const override { return {0, 0}; }
  platform::PhysicalSize size() const override { return {2560, 1600}; }
  Result<void> set_zoom(double factor) override {
    applied.push_back({"set_zoom", factor});
    return {};
  }
  Result<void> set_visible(bool visible) override {
    applied.push_back({"set_visible", visible});
    return {};
  }
  Result<void> focus() override {
    applied.push_back({"focus", {}});
    return {};
  }
};

struct FakeWindows final : WindowAccess {
  // Held by value and handed out as plain pointers, so a handle is valid as long as this object
  // lives.
  FakeWindow main_window;
  FakeWebview main_view;
  std::vector<std::string> window_labels() const override { return {"main"}; }
  // A null pointer is how an unknown label is reported; the service turns it into "window not
  // found".
  WindowHandle* window(std::string_view label) override {
    return label == "main" ? &main_window : nullptr;
  }
  std::vector<std::string> webview_labels() const override { return {"main"}; }
  WebviewHandle* webview(std::string_view label) override {
    return label == "main" ? &main_view : nullptr;
  }
  std::vector<platform::Monitor> monitors() const override {
    // Two monitors side by side: the first covers x from 0 to 1919, the second starts at 1920.
    // Their scales differ, so scaleFactor tells a test which one was picked.
    return {monitor("HDMI-1", 0, 1920, 1), monitor("", 1920, 2560, 2)};
  }
  std::optional<platform::Monitor> primary_monitor() const override { return monitors()[0]; }
  platform::PhysicalPosition cursor_position() const override { return {100, 200}; }
  // Fails so that a service reaching this by mistake shows up as an error reply.
  Result<void> create_window(const JsonText&) override { return fail("not in this test"); }
};

// Returns the text "failed" rather than null after a failure, because many commands here reply
// null and the comparison would otherwise match.
nlohmann::json ok(const Called& c) {
  EXPECT_TRUE(c.handled);
  EXPECT_EQ(c.replies, 1);
  if (!c.ok()) {
    ADD_FAILURE() << (c.reply ? c.body() : "no reply");
    return "failed";
  }
  return nlohmann::json::parse(c.body());
}

// Parsing removes the JSON escapes, so a message containing quotes can be compared as plain text.
// The empty string returned on failure matches no expected message.
std::string error(const Called& c) {
  EXPECT_TRUE(c.handled);
  if (c.ok() || !c.reply) {
    ADD_FAILURE() << "expected an error";
    return {};
  }
  return nlohmann::json::parse(c.body()).get<std::string>();
}

class WindowServiceTest : public ::testing::Test {
 protected:
  // Kept as the concrete fake so that tests can reach main_window and main_view, while both
  // services work on the same object.
  std::shared_ptr<FakeWindows> access = std::make_shared<FakeWindows>();
  std::shared_ptr<ResourceTables> tables = std::make_shared<ResourceTables>();
  WindowService window{access, tables};
  WebviewService webview{access, tables};
};

TEST_F(WindowServiceTest, QueriesReplyInPhysicalPixelsWithCamelCaseMembers) {
  EXPECT_EQ(ok(call(window, "get_all_windows", "{}")), nlohmann::json::array({"main"}));
  EXPECT_EQ(ok(call(window, "scale_factor", "{}")), 2.0);
  // The size comes back undivided: at scale 2 a reply in logical pixels would be 1280 x 800.
  EXPECT_EQ(ok(call(window, "inner_size", "{}")),
            (nlohmann::json{{"width", 2560}, {"height", 1600}}));
  // Naming the label gives the same target as leaving it out, since call() sends "main" as the
  // calling window.
  EXPECT_EQ(ok(call(window, "outer_position", R"({"label":"main"})")),
            (nlohmann::json{{"x", 10}, {"y", 0}}));
  EXPECT_EQ(ok(call(window, "title", "{}")), "Vorlix");
  EXPECT_EQ(ok(call(window, "theme", "{}")), "dark");
  EXPECT_EQ(ok(call(window, "is_resizable", "{}")), true);
  // Fullscreen is not in the fake's flags and so reads as false.
  EXPECT_EQ(ok(call(window, "is_fullscreen", "{}")), false);
  EXPECT_EQ(ok(call(window, "cursor_position", "{}")), (nlohmann::json{{"x", 100}, {"y", 200}}));
  EXPECT_EQ(ok(call(window, "activity_name", "{}")), nullptr);
  EXPECT_EQ(ok(call(window, "current_monitor", "{}")),
            nlohmann::json::parse(R"({"name":"HDMI-1","size":{"width":1920,"height":1080},
              "position":{"x":0,"y":0},"scaleFactor":1.0,
              "workArea":{"position":{"x":0,"y":32},"size":{"width":1920,"height":1048}}})"));
  const nlohmann::json all = ok(call(window, "available_monitors", "{}"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]["name"], nullptr);  // a monitor without a name
  // x = 2000 lies past 1920, so the second monitor, with scale 2, is chosen.
  EXPECT_EQ(ok(call(window, "monitor_from_point", R"({"x":2000,"y":10})"))["scaleFactor"], 2.0);
  // 1919.5 is still left of 1920 and y = 1079 is the last row. Rounding x up would wrongly pick
  // the second monitor.
  EXPECT_EQ(ok(call(window, "monitor_from_point", R"({"x":1919.5,"y":1079})"))["scaleFactor"], 1.0);
  // A point outside both monitors gives null, not an error and not the nearest monitor.
  EXPECT_EQ(ok(call(window, "monitor_from_point", R"({"x":-1,"y":0})")), nullptr);
}

TEST_F(WindowServiceTest, WrongLabelsAndArgumentsAreErrors) {
  EXPECT_EQ(error(call(window, "title", R"({"label":"main2"})")), "window not found: main2");
  // Without a label the calling window is the target, so here the unknown name comes from the
  // request itself.
  EXPECT_EQ(error(call(window, "title", "{}", "other", "other")), "window not found: other");
  EXPECT_EQ(
      error(call(window, "title", R"({"label":1})")),
      "invalid args `label` for command `title`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(error(call(window, "monitor_from_point", R"({"x":"1","y":2})")),
            "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", "
            "expected a number");
  // A longer name or a different case is a different command and is left unhandled.
  EXPECT_FALSE(call(window, "set_title_now", "{}").handled);
  EXPECT_FALSE(call(window, "Title", "{}").handled);
}

// The reply is null whether or not the window was toggled, so the applied list is what tells the
// two apart. With maximizable off the second call adds nothing, and the count stays at 1.
TEST_F(WindowServiceTest, ToggleMaximizeOnlyForResizableMaximizableWindows) {
  EXPECT_EQ(ok(call(window, "internal_toggle_maximize", "{}")), nullptr);
  ASSERT_EQ(access->main_window.applied.size(), 1u);
  EXPECT_EQ(access->main_window.applied[0].what, "toggle_maximize");
  access->main_window.flags[WindowTrait::maximizable] = false;
  EXPECT_EQ(ok(call(window, "internal_toggle_maximize", "{}")), nullptr);
  EXPECT_EQ(access->main_window.applied.size(), 1u);
}

TEST_F(WindowServiceTest, ChangingCommandsCheckTheirArgumentsBeforeTheWindowSeesThem) {
  EXPECT_EQ(ok(call(window, "set_title", R"({"value":"Hi"})")), nullptr);
  EXPECT_EQ(ok(call(window, "set_size", R"({"value":{"width":900,"height":600.5}})")), nullptr);
  EXPECT_EQ(ok(call(window, "set_min_size", R"({"value":null})")), nullptr);
  EXPECT_EQ(ok(call(window, "start_dragging", "{}")), nullptr);
  // An ASSERT, because the lines below index into the list and must not run if a change is
  // missing.
  ASSERT_EQ(access->main_window.applied.size(), 4u);
  EXPECT_EQ(access->main_window.applied[0].what, "set_title");
  EXPECT_EQ(std::get<std::string>(access->main_window.applied[0].value), "Hi");
  // The fraction in 600.5 survives, and the physical flag is false when the payload leaves it out.
  EXPECT_EQ(std::get<std::optional<SizeValue>>(access->main_window.applied[1].value),
            (SizeValue{900, 600.5, false}));
  EXPECT_EQ(access->main_window.applied[2].what, "set_min_size");
  // Null is passed on as an empty size, so the window is told that there is no minimum.
  EXPECT_EQ(std::get<std::optional<SizeValue>>(access->main_window.applied[2].value), std::nullopt);
  EXPECT_EQ(access->main_window.applied[3].what, "start_dragging");

  EXPECT_EQ(error(call(window, "set_title", "{}")),
            "invalid args `value` for command `set_title`: command set_title missing required key "
            "value");
  EXPECT_EQ(error(call(window, "set_resizable", R"({"value":"yes"})")),
            "invalid args `value` for command `set_resizable`: invalid type: string \"yes\", "
            "expected a boolean");
  // An object without height is refused as a whole; the service does not fill in a default for it.
  EXPECT_EQ(error(call(window, "set_size", R"({"value":{"width":1}})")),
            "invalid args `value` for command `set_size`: invalid type: map, expected a size "
            "{width, height}");
  // A number is a valid form for an icon, but no image was stored in this test, so the lookup is
  // what fails.
  EXPECT_EQ(error(call(window, "set_icon", R"({"value":5})")), "resource id 5 not found");
  // Still the four changes from above: none of the refused commands reached the window.
  EXPECT_EQ(access->main_window.applied.size(), 4u);
}

// Has to build the same text as FakeWindow::set_trait, or the rows that use it cannot match.
std::string trait(platform::WindowTrait t) {
  return "trait " + std::to_string(static_cast<int>(t));
}

// Each changing row reaches the window's change it names, with its argument.
TEST_F(WindowServiceTest, EachChangeRowMakesItsOwnChange) {
  using platform::WindowTrait;
  // One command with its payload, then the name and value the fake window should record for it.
  struct Row {
    const char* command;
    const char* payload;
    std::string what;
    ChangeValue value;
  };
  // Several commands share one method and differ in the value: maximize and unmaximize both become
  // set_maximized, while hide and unminimize switch a trait off. The size and position rows cover
  // the physical flag both given and left out, and set_theme appears twice to cover a name and
  // null.
  const Row rows[] = {
      {"center", "{}", "center", {}},
      {"close", "{}", "close", {}},
      {"destroy", "{}", "destroy", {}},
      {"show", "{}", "show", {}},
      {"hide", "{}", trait(WindowTrait::visible), false},
      {"minimize", "{}", "minimize", {}},
      {"unminimize", "{}", trait(WindowTrait::minimized), false},
      {"maximize", "{}", "set_maximized", true},
      {"unmaximize", "{}", "set_maximized", false},
      {"toggle_maximize", "{}", "toggle_maximize", {}},
      {"set_focus", "{}", "focus", {}},
      {"set_fullscreen", R"({"value":true})", "set_fullscreen", true},
      {"set_resizable", R"({"value":false})", trait(WindowTrait::resizable), false},
      {"set_maximizable", R"({"value":true})", trait(WindowTrait::maximizable), true},
      {"set_minimizable", R"({"value":true})", trait(WindowTrait::minimizable), true},
      {"set_closable", R"({"value":true})", trait(WindowTrait::closable), true},
      {"set_decorations", R"({"value":false})", trait(WindowTrait::decorated), false},
      {"set_always_on_top", R"({"value":true})", trait(WindowTrait::always_on_top), true},
      {"set_skip_taskbar", R"({"value":true})", trait(WindowTrait::skip_taskbar), true},
      {"set_focusable", R"({"value":false})", trait(WindowTrait::focusable), false},
      {"set_enabled", R"({"value":false})", trait(WindowTrait::enabled), false},
      {"set_max_size", R"({"value":{"width":5,"height":6,"physical":true}})", "set_max_size",
       std::optional<SizeValue>(SizeValue{5, 6, true})},
      {"set_position", R"({"value":{"x":-3,"y":4}})", "set_position", PositionValue{-3, 4, false}},
      {"set_theme", R"({"value":"dark"})", "set_theme", std::optional<std::string>("dark")},
      {"set_theme", R"({"value":null})", "set_theme", std::optional<std::string>()},
  };
  for (const Row& row : rows) {
    // Starts from an empty list so that entry 0 belongs to this row.
    access->main_window.applied.clear();
    EXPECT_EQ(ok(call(window, row.command, row.payload)), nullptr) << row.command;
    // Catches a command that made no change as well as one that made two. A failure ends the loop,
    // and the command name in the message tells which row it was.
    ASSERT_EQ(access->main_window.applied.size(), 1u) << row.command;
    EXPECT_EQ(access->main_window.applied[0].what, row.what) << row.command;
    // Variants are equal just when they hold the same type, so false does not match the empty
    // default value.
    EXPECT_EQ(access->main_window.applied[0].value, row.value) << row.command;
  }
}

// A change this platform does not make is refused by name, after its
// argument is checked; the window sees neither.
TEST_F(WindowServiceTest, ChangesThisPlatformLacksAreRefusedByName) {
  EXPECT_EQ(error(call(window, "set_effects", R"({"value":{}})")),
            "set_effects is not available on this platform");
  EXPECT_EQ(error(call(window, "set_badge_count", R"({"value":null})")),
            "set_badge_count is not available on this platform");
  // The wrong type is reported and not the platform's limits, which shows that the argument check
  // comes first.
  EXPECT_EQ(error(call(window, "set_shadow", R"({"value":"x"})")),
            "invalid args `value` for command `set_shadow`: invalid type: string \"x\", expected a "
            "boolean");
  // A string is an accepted type here, so "blue" passes that check and is refused afterwards as an
  // unknown name.
  EXPECT_EQ(error(call(window, "set_theme", R"({"value":"blue"})")),
            "unknown theme \"blue\": expected \"light\", \"dark\" or null");
  EXPECT_EQ(error(call(webview, "reparent", R"({"window":"other"})")),
            "reparent is not available on this platform");
  // Both fakes are untouched, which shows the refusals come from the services and not from a
  // handle.
  EXPECT_TRUE(access->main_window.applied.empty());
  EXPECT_TRUE(access->main_view.applied.empty());
}

// The image service stores the image in the tables the window service also uses. Its reply body is
// the id as JSON text, so it can be placed straight into the next payload.
TEST_F(WindowServiceTest, SetIconTakesAnImageResource) {
  ImageService image(tables);
  const Called made = call(image, "new", R"({"rgba":[1,2,3,4],"width":1,"height":1})");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(ok(call(window, "set_icon", R"({"value":)" + made.body() + "}")), nullptr);
  ASSERT_EQ(access->main_window.applied.size(), 1u);
  EXPECT_EQ(access->main_window.applied[0].what, "set_icon");
  EXPECT_EQ(std::get<double>(access->main_window.applied[0].value), 1.0);  // its width
}

// Looks for quoted literals in the script text without running it. The prefix 'plugin:window|' has
// the same form as the key call() builds, to which a command name is added.
TEST_F(WindowServiceTest, DragRegionScriptUsesTheAttributeAndBothCommands) {
  const auto script = window.page_script();
  ASSERT_TRUE(script.has_value());
  EXPECT_NE(script->find("'data-vorlix-drag-region'"), std::string::npos);
  EXPECT_NE(script->find("'start_dragging'"), std::string::npos);
  EXPECT_NE(script->find("'internal_toggle_maximize'"), std::string::npos);
  EXPECT_NE(script->find("'plugin:window|'"), std::string::npos);
}

TEST_F(WindowServiceTest, WebviewQueriesAndChanges) {
  EXPECT_EQ(ok(call(webview, "get_all_webviews", "{}")),
            nlohmann::json::parse(R"([{"label":"main","windowLabel":"main"}])"));
  EXPECT_EQ(ok(call(webview, "webview_position", "{}")), (nlohmann::json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(ok(call(webview, "webview_size", R"({"label":"main"})")),
            (nlohmann::json{{"width", 2560}, {"height", 1600}}));
  // The web view service looks labels up among web views, so its message differs from the window
  // one.
  EXPECT_EQ(error(call(webview, "webview_size", R"({"label":"x"})")), "webview not found: x");
  EXPECT_EQ(ok(call(webview, "set_webview_zoom", R"({"value":1.2})")), nullptr);
  // Uses at(), which throws if the list is empty, because no count has been checked yet.
  EXPECT_EQ(access->main_view.applied.at(0).what, "set_zoom");
  EXPECT_EQ(std::get<double>(access->main_view.applied.at(0).value), 1.2);
  // Hiding has no handle method of its own; it arrives as set_visible with false.
  EXPECT_EQ(ok(call(webview, "webview_hide", "{}")), nullptr);
  EXPECT_EQ(ok(call(webview, "set_webview_focus", "{}")), nullptr);
  ASSERT_EQ(access->main_view.applied.size(), 3u);
  EXPECT_EQ(access->main_view.applied[1].what, "set_visible");
  // Compared as a whole variant, so both the type and the value have to match.
  EXPECT_EQ(access->main_view.applied[1].value, ChangeValue(false));
  EXPECT_EQ(access->main_view.applied[2].what, "focus");
  EXPECT_EQ(error(call(webview, "set_webview_zoom", R"({"value":"big"})")),
            "invalid args `value` for command `set_webview_zoom`: invalid type: string \"big\", "
            "expected a number");
  // Printing is a known command and gets an error reply, unlike the unhandled command below.
  EXPECT_EQ(error(call(webview, "print", "{}")), "printing is not available on this platform");
  // No web inspector: the dispatcher answers "Command internal_toggle_devtools not found".
  EXPECT_FALSE(call(webview, "internal_toggle_devtools", "{}").handled);
  // The engine's own window.print stays: nothing replaces it on this platform.
  EXPECT_FALSE(webview.page_script().has_value());
}

}  // namespace
}  // namespace vorlix::shell
