/*
 * Checks the events a native window sends to its page: their names, their JSON payloads and the
 * listeners they reach. The payload tests call the window_event functions directly. The fixture
 * tests pass their results on to the event service, as a shell does when it reports a drag or asks
 * whether someone listens for a close request.
 */
#include "bridge/event_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_writer.hpp"
#include "bridge/event_scripts.hpp"
#include "event_fixture.hpp"

namespace vorlix::bridge::testing {
namespace {

using window_event::Drag;
using window_event::DragPhase;

// The name and payload are the expected results of drag_event_name and drag_payload for the drag.
struct DragCase {
  Drag drag;
  std::string_view name;
  std::string payload;
};

// Enter and drop carry paths and position, over carries the position, and leave is plain null
// whatever the drag holds. A drop without paths still writes an empty list, so a page can read the
// member without testing for it.
TEST(WindowEventPayloads, DragsCarryPathsOnlyOnEnterAndDrop) {
  const std::vector<DragCase> cases = {
      {{DragPhase::enter, {"/tmp/a.txt", "/tmp/b c"}, 10, 20},
       "vorlix://drag-enter",
       R"({"paths":["/tmp/a.txt","/tmp/b c"],"position":{"x":10,"y":20}})"},
      // Paths a backend reports for over are not part of its payload.
      {{DragPhase::over, {"/ignored"}, -3, 4},
       "vorlix://drag-over",
       R"({"position":{"x":-3,"y":4}})"},
      {{DragPhase::drop, {"/tmp/q\"uote\\d"}, 0, 0},
       "vorlix://drag-drop",
       R"({"paths":["/tmp/q\"uote\\d"],"position":{"x":0,"y":0}})"},
      {{DragPhase::drop, {}, 5, 6},
       "vorlix://drag-drop",
       R"({"paths":[],"position":{"x":5,"y":6}})"},
      {{DragPhase::leave, {"/ignored"}, 9, 9}, "vorlix://drag-leave", "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_event::drag_event_name(c.drag.phase), c.name);
    EXPECT_EQ(window_event::drag_payload(c.drag), c.payload) << c.name;
  }
}

TEST(WindowEventPayloads, EveryPayloadIsValidJsonEvenForOddInput) {
  // A file name that is not UTF-8 and a label with quotes must not break the
  // delivery script the payload is pasted into.
  const std::vector<std::string> payloads = {
      window_event::drag_payload({DragPhase::enter, {std::string("/tmp/\xff\xfe.bin")}, 1, 2}),
      window_event::label_payload("we\"ird'\n"),
      window_event::scale_payload(1.5, 1920, 1080),
      window_event::size_payload(0, 0),
      window_event::position_payload(-100, -50),
  };
  // Validity is all that is asked of the odd inputs, such as the bytes ff fe that are not UTF-8;
  // how they are replaced is left open.
  for (const auto& p : payloads) EXPECT_TRUE(json::is_valid(p)) << p;
  // A whole factor is written as 2, not 2.0, while 1.25 below keeps its fraction.
  EXPECT_EQ(window_event::scale_payload(2, 200, 100),
            R"({"scaleFactor":2,"size":{"width":200,"height":100}})");
  EXPECT_EQ(window_event::scale_payload(1.25, 5, 6),
            R"({"scaleFactor":1.25,"size":{"width":5,"height":6}})");
  // The quotes belong to the payload: a bare dark would not be JSON, and emit refuses a payload
  // that is not.
  EXPECT_EQ(window_event::theme_payload(true), "\"dark\"");
  EXPECT_EQ(window_event::theme_payload(false), "\"light\"");
  EXPECT_EQ(window_event::label_payload("main"), R"({"label":"main"})");
}

TEST(WindowEventPayloads, EveryShellEventNameIsAValidEventName) {
  // Emitting refuses an invalid name; a typo here would silently drop an event.
  for (std::string_view name :
       {window_event::kResize, window_event::kMove, window_event::kCloseRequested,
        window_event::kDestroyed, window_event::kFocus, window_event::kBlur,
        window_event::kScaleChange, window_event::kThemeChanged, window_event::kDragEnter,
        window_event::kDragOver, window_event::kDragDrop, window_event::kDragLeave,
        window_event::kWindowCreated, window_event::kWebviewCreated}) {
    // A new service has no listeners and the payload is valid, so the result depends on the name
    // alone.
    EventService service;
    EXPECT_TRUE(service.emit(name, "null")) << name;
  }
}

TEST_F(EventServiceTest, DragsOfAWebviewWindowReachItsWindowAndWebviewListenersOnly) {
  const std::uint32_t as_window =
      listen("main", "vorlix://drag-drop", R"({"kind":"Window","label":"main"})");
  const std::uint32_t as_webview =
      listen("main", "vorlix://drag-drop", R"({"kind":"Webview","label":"main"})");
  // These two must stay out of both deliveries: one has another label, the other is an App
  // listener.
  listen("main", "vorlix://drag-drop", R"({"kind":"Window","label":"other"})");
  listen("main", "vorlix://drag-drop", R"({"kind":"App"})");
  take_evaluations();

  const Drag drop{DragPhase::drop, {"/tmp/x"}, 3, 4};
  const std::string payload = window_event::drag_payload(drop);
  // The flag says whether the window has a webview of the same label. With true, the target has to
  // cover both kinds of listener, so one emit lists both identifiers in one script.
  ASSERT_TRUE(service.emit_to(window_event::drag_target("main", true),
                              window_event::drag_event_name(drop.phase), payload));
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{
                {"main", delivery_script(document_of("main"), "vorlix://drag-drop", payload,
                                         std::vector<std::uint32_t>{as_window, as_webview})}}));

  // A window without a web view of its own label: only its Window listeners.
  ASSERT_TRUE(
      service.emit_to(window_event::drag_target("main", false), "vorlix://drag-drop", payload));
  // With false the Webview listener drops out although its label is main too.
  EXPECT_EQ(take_evaluations(),
            (std::vector<Evaluation>{
                {"main", delivery_script(document_of("main"), "vorlix://drag-drop", payload,
                                         std::vector<std::uint32_t>{as_window})}}));
}

// Asks the question under the constant kCloseRequested while listening under the spelled-out name,
// so the two must be the same text.
TEST_F(EventServiceTest, CloseListenerQueryFollowsListenAndUnlisten) {
  const EventTarget main = EventTarget::window("main");
  EXPECT_FALSE(service.has_listener(main, window_event::kCloseRequested));
  // A listener for another window or another event does not keep main open.
  listen("main", "vorlix://close-requested", R"({"kind":"Window","label":"other"})");
  listen("main", "vorlix://destroyed", R"({"kind":"Window","label":"main"})");
  EXPECT_FALSE(service.has_listener(main, window_event::kCloseRequested));
  const std::uint32_t id =
      listen("main", "vorlix://close-requested", R"({"kind":"Window","label":"main"})");
  EXPECT_TRUE(service.has_listener(main, window_event::kCloseRequested));
  // Takes away just the matching listener. The two unrelated ones stay registered, and the answer
  // must still be false.
  call("main", "unlisten",
       R"({"event":"vorlix://close-requested","eventId":)" + std::to_string(id) + "}");
  EXPECT_FALSE(service.has_listener(main, window_event::kCloseRequested));
}

}  // namespace
}  // namespace vorlix::bridge::testing
