/*
 * Checks the rule that decides which listeners a target reaches, first as the plain function
 * selects and then through EventRegistry, which applies it to stored listeners and groups the hits
 * by webview. The later tests cover the JSON form of a target in both directions,
 * parse_event_target with its error texts and to_json. No service or webview is involved.
 */
#include "bridge/event_target.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "bridge/event_registry.hpp"

namespace vorlix::bridge {
namespace {

using T = EventTarget;

// One row: the target of an emit, the target a listener registered with, and whether the emit must
// reach it.
struct SelectCase {
  T sent_to;
  T listener;
  bool reached;
};

// The rule is not symmetric and not plain equality. An emit to AnyLabel main reaches a Window
// listener of that label, yet an emit to Window main does not reach an AnyLabel listener, and
// AnyLabel does not even reach an equal AnyLabel.
TEST(EventTargetSelection, Table) {
  const SelectCase cases[] = {
      // Any reaches everyone.
      {T::any(), T::window("main"), true},
      {T::any(), T::webview("other"), true},
      {T::any(), T::app(), true},
      {T::any(), T::any_label("main"), true},
      // AnyLabel: window, web view and web-view window listeners with that label.
      {T::any_label("main"), T::window("main"), true},
      {T::any_label("main"), T::webview("main"), true},
      {T::any_label("main"), T::webview_window("main"), true},
      {T::any_label("main"), T::window("other"), false},
      {T::any_label("main"), T::webview_window("other"), false},
      {T::any_label("main"), T::app(), false},
      {T::any_label("main"), T::any_label("main"), false},
      // Every other target: the same kind and label only.
      {T::window("main"), T::window("main"), true},
      {T::window("main"), T::window("other"), false},
      {T::window("main"), T::webview("main"), false},
      {T::window("main"), T::webview_window("main"), false},
      {T::window("main"), T::any_label("main"), false},
      {T::webview("main"), T::webview("main"), true},
      {T::webview("main"), T::window("main"), false},
      {T::webview_window("main"), T::webview_window("main"), true},
      {T::webview_window("main"), T::webview("main"), false},
      {T::app(), T::app(), true},
      {T::app(), T::window("main"), false},
      {T::any_label("main"), T::any_label("main"), false},
      // Listeners as Any hear every target.
      {T::window("main"), T::any(), true},
      {T::any_label("x"), T::any(), true},
      {T::app(), T::any(), true},
      {T::webview("main"), T::any(), true},
  };
  for (const SelectCase& c : cases) {
    EXPECT_EQ(selects(c.sent_to, c.listener), c.reached)
        << to_json(c.sent_to) << " -> listener " << to_json(c.listener);
  }
}

TEST(EventRegistry, SelectsPerWebviewInIdentifierOrder) {
  // Identifiers are added out of order, 10, 4, 12, so that the sorted result 4, 10, 12 cannot come
  // from insertion order.
  EventRegistry registry;
  registry.add({"main", 0}, "e", 10, T::window("main"));
  registry.add({"main", 0}, "e", 4, T::any());
  registry.add({"main", 0}, "e", 12, T::webview("main"));
  registry.add({"side", 0}, "e", 11, T::window("side"));
  registry.add({"side", 0}, "other", 13, T::any());

  using D = std::vector<EventDelivery>;
  // No target means no filtering beyond the event name; identifier 13 belongs to another event and
  // stays out.
  EXPECT_EQ(registry.select("e", std::nullopt), (D{{"main", {4, 10, 12}}, {"side", {11}}}));
  EXPECT_EQ(registry.select("e", T::any_label("main")), (D{{"main", {4, 10, 12}}}));
  // 10 is a Window listener and drops out, 12 matches exactly, and 4 listens as Any.
  EXPECT_EQ(registry.select("e", T::webview("main")), (D{{"main", {4, 12}}}));
  // The target names side, yet main is still listed because its listener 4 hears every target.
  EXPECT_EQ(registry.select("e", T::window("side")), (D{{"main", {4}}, {"side", {11}}}));
  EXPECT_EQ(registry.select("nobody", std::nullopt), D{});

  // Removal takes the event name and identifier but no webview, so it finds 11 in side as well as
  // 4 in main. Side then vanishes from the result for "e" but keeps 13 for "other".
  registry.remove("e", 4);
  registry.remove("e", 11);
  registry.remove("e", 999);  // unknown: no effect
  EXPECT_EQ(registry.select("e", std::nullopt), (D{{"main", {10, 12}}}));
  EXPECT_EQ(registry.select("other", std::nullopt), (D{{"side", {13}}}));
}

// The answer must agree with select: true exactly when an emit to that target would reach someone.
// Kind, label and event name are varied one at a time.
TEST(EventRegistry, HasListenerFollowsTheSelectionRule) {
  EventRegistry registry;
  EXPECT_FALSE(registry.has_listener("vorlix://close-requested", T::window("main")));
  registry.add({"main", 0}, "vorlix://close-requested", 1, T::window("main"));
  EXPECT_TRUE(registry.has_listener("vorlix://close-requested", T::window("main")));
  EXPECT_FALSE(registry.has_listener("vorlix://close-requested", T::window("other")));
  EXPECT_FALSE(registry.has_listener("vorlix://close-requested", T::webview("main")));
  EXPECT_FALSE(registry.has_listener("vorlix://resize", T::window("main")));
  // An Any listener counts for every window, so even a label that nobody registered gets a yes.
  registry.add({"main", 0}, "vorlix://resize", 2, T::any());
  EXPECT_TRUE(registry.has_listener("vorlix://resize", T::window("other")));
  registry.remove("vorlix://close-requested", 1);
  EXPECT_FALSE(registry.has_listener("vorlix://close-requested", T::window("main")));
}

struct ParseCase {
  std::string json;
  std::optional<T> target;  // nothing: refused with `detail`
  // Left empty in accepted rows, where it is not compared.
  std::string detail;
};

// Extra members are ignored, as is a label on Any, and member order is free. An empty label is
// accepted, but a missing one is refused where the kind needs it. Kinds are matched with their
// case, and a repeated member is an error rather than the last one winning.
TEST(EventTargetParse, Table) {
  const ParseCase cases[] = {
      {R"({"kind":"Any"})", T::any(), ""},
      {R"({"kind":"Any","label":"ignored"})", T::any(), ""},
      {R"({"kind":"App"})", T::app(), ""},
      {R"({"kind":"AnyLabel","label":"main"})", T::any_label("main"), ""},
      {R"({"kind":"Window","label":"main","extra":1})", T::window("main"), ""},
      {R"({"label":"main","kind":"Webview"})", T::webview("main"), ""},
      {R"({"kind":"WebviewWindow","label":""})", T::webview_window(""), ""},
      {R"({"kind":"Window"})", std::nullopt, "missing field `label`"},
      {R"({"kind":"Window","label":5})", std::nullopt,
       "invalid type: integer `5`, expected a string"},
      {R"({"kind":"window","label":"main"})", std::nullopt,
       "unknown variant `window`, expected one of `Any`, `AnyLabel`, `App`, `Window`, "
       "`Webview`, `WebviewWindow`"},
      {R"({"label":"main"})", std::nullopt, "missing field `kind`"},
      {R"({"kind":null})", std::nullopt, "invalid type: null, expected a target kind"},
      {R"({"kind":"Any","kind":"App"})", std::nullopt, "duplicate field `kind`"},
      {R"({"kind":"Window","label":"a","label":"b"})", std::nullopt, "duplicate field `label`"},
      {R"("Any")", std::nullopt, "invalid type: string \"Any\", expected an event target object"},
      {R"(["Any"])", std::nullopt, "invalid type: sequence, expected an event target object"},
      {R"(null)", std::nullopt, "invalid type: null, expected an event target object"},
  };
  for (const ParseCase& c : cases) {
    auto document = json::Document::parse(c.json);
    // The text must parse as JSON first, so that a refusal below can come only from
    // parse_event_target.
    ASSERT_TRUE(document) << c.json;
    auto target = parse_event_target(document->root());
    if (c.target) {
      ASSERT_TRUE(target) << c.json << ": " << target.error().message;
      EXPECT_EQ(*target, *c.target) << c.json;
    } else {
      ASSERT_FALSE(target) << c.json;
      EXPECT_EQ(target.error().message, c.detail) << c.json;
    }
  }
}

TEST(EventTargetJson, LabelsAreWrittenAsJsonStrings) {
  EXPECT_EQ(to_json(T::any()), R"({"kind":"Any"})");
  EXPECT_EQ(to_json(T::app()), R"({"kind":"App"})");
  // The quote becomes \" and the newline becomes \n, so everything after the a stays inside the
  // string; the apostrophe needs no escape in JSON.
  EXPECT_EQ(to_json(T::webview_window("main")), R"({"kind":"WebviewWindow","label":"main"})");
  // A label is page input: it must not be able to end the literal.
  EXPECT_EQ(to_json(T::window("a\"}); x('\n")),
            "{\"kind\":\"Window\",\"label\":\"a\\\"}); x('\\n\"}");
}

}  // namespace
}  // namespace vorlix::bridge
