"""Events in the real web view: the panel's listen / emit / emit_to / unlisten,
and the shell's window events (resize, move, focus, close requests)."""

import json
import os
import time
import unittest

from harness import VorlixTestCase, run_tool, wait_until, open_other_window

# The GTK bindings (python3-gi) belong to the system interpreter.

NAME_ERROR = ("invalid args `event` for command `{}`: Event name must include only alphanumeric "
              "characters, `-`, `/`, `:` and `_`.")

class PanelEventsTest(VorlixTestCase):
    def setUp(self):
        super().setUp()
        self.server.panel_page = "events_bridge.html"
        self.launch().wait_window()
        self.out = self.server.wait_result("events", 60)

    def deliveries(self, key):
        return sorted((d["tag"], d["payload"]) for d in self.out[key])

    def test_listen_replies_increasing_identifiers(self):
        ids = [self.out["ids"][tag] for tag in ("any", "window", "webview", "app")]
        self.assertTrue(all(isinstance(i, int) for i in ids), ids)
        self.assertEqual(ids, list(range(ids[0], ids[0] + 4)))

    def test_emit_reaches_every_listener_with_its_own_id_and_the_payload(self):
        self.assertEqual(self.out["emitReply"], {"ok": True, "value": None})
        payload = {"n": 1, "text": "it's \"q\" \u00e9"}
        self.assertEqual(self.deliveries("emit"),
                         [("any", payload), ("app", payload), ("webview", payload), ("window", payload)])
        ids = self.out["ids"]
        for d in self.out["emit"]:
            self.assertEqual(d["event"], "ping")
            self.assertEqual(d["id"], ids[d["tag"]])
        # The objects the listeners kept, read after all four ran.
        self.assertEqual(self.out["keptIds"], ids)

    def test_emit_without_payload_delivers_null(self):
        self.assertEqual(self.out["emitNoPayloadReply"], {"ok": True, "value": None})
        self.assertEqual(self.deliveries("emitNoPayload"),
                         [("any", None), ("app", None), ("webview", None), ("window", None)])

    def test_emit_to_selects_by_target(self):
        self.assertEqual(self.deliveries("toAnyLabel"), [("any", "al"), ("webview", "al"), ("window", "al")])
        self.assertEqual(self.deliveries("toWebview"), [("any", [1, 2]), ("webview", [1, 2])])
        self.assertEqual(self.deliveries("toOtherWindow"), [("any", None)])
        self.assertEqual(self.deliveries("toApp"), [("any", 7), ("app", 7)])

    def test_unlisten_stops_deliveries_and_is_not_an_error_twice(self):
        self.assertEqual(self.out["unlistenReply"], {"ok": True, "value": None})
        self.assertEqual(self.out["unlistenAgain"], {"ok": True, "value": None})
        self.assertEqual(self.deliveries("afterUnlisten"), [("any", "x"), ("app", "x"), ("webview", "x")])

    def test_hostile_event_names_are_refused_with_the_argument_error(self):
        self.assertEqual(len(self.out["hostile"]), 7)
        for name, replies in self.out["hostile"].items():
            for key, command in (("listen", "listen"), ("emit", "emit"), ("emitTo", "emit_to"),
                                 ("unlisten", "unlisten")):
                self.assertEqual(replies[key], {"ok": False, "type": "string",
                                                "error": NAME_ERROR.format(command)}, (name, key))
        self.assertEqual(self.out["hostileDeliveries"], [])
        self.assertEqual(self.server.count("POST", "/result/pwned"), 0)

    def test_bad_targets_are_argument_errors_for_target(self):
        for key, command in (("badTarget", "listen"), ("badKind", "emit_to")):
            reply = self.out[key]
            self.assertFalse(reply["ok"], reply)
            self.assertTrue(reply["error"].startswith(f"invalid args `target` for command `{command}`: "),
                            reply)

    def test_unicode_and_empty_names_are_accepted(self):
        name = "caf\u00e9-\u540d\u524d/\u0663\u0664:x_1"
        for n in (name, ""):
            entry = self.out["unusual"][n]
            self.assertTrue(entry["listen"], n)
            self.assertEqual([(d["tag"], d["payload"]) for d in entry["got"]], [(n, n)])
        self.assertIsNone(self.out["registry"])


class WindowEventsTest(VorlixTestCase):
    def start(self, page):
        self.server.panel_page = page
        v = self.launch()
        w = v.wait_window()
        listened = self.server.wait_result("ready", 60)
        self.assertTrue(all(listened.values()), listened)
        return v, w

    def wait_event(self, name, predicate=lambda payload: True, timeout=15):
        """The first reported event called `name` whose payload matches."""
        seen = []
        for e in self.server.results_within("event", timeout):
            seen.append(e)
            if e["event"] == name and predicate(e["payload"]):
                return e
        self.fail(f"no {name} event; saw {json.dumps(seen)}")

    def no_event(self, name, wait=1.0):
        for e in self.server.results_within("event", wait):
            self.assertNotEqual(e["event"], name, e)

    def test_resize_by_the_x_server_reaches_the_listener_with_the_new_size(self):
        v, w = self.start("events_window.html")
        w.resize(1000, 700)
        e = self.wait_event("vorlix://resize", lambda p: p == {"width": 1000, "height": 700})
        self.assertEqual(w.geometry()[2:], (1000, 700))
        self.assertEqual(e["payload"], {"width": 1000, "height": 700})
        w.resize(1100, 750)
        self.wait_event("vorlix://resize", lambda p: p == {"width": 1100, "height": 750})

    def test_move_reaches_the_listener_with_the_new_position(self):
        v, w = self.start("events_window.html")
        run_tool(["xdotool", "windowmove", str(w.wid), "40", "30"], self.display)
        self.wait_event("vorlix://move", lambda p: p == {"x": 40, "y": 30})

    def test_with_a_close_listener_the_close_button_keeps_the_window_open(self):
        v, w = self.start("events_window_close.html")
        w.request_close()
        e = self.wait_event("vorlix://close-requested")
        self.assertIsNone(e["payload"])
        time.sleep(0.5)
        self.assertTrue(v.alive())
        self.assertTrue(w.is_viewable())
        # Asking again is asked again, not remembered.
        w.request_close()
        self.wait_event("vorlix://close-requested")
        self.assertTrue(v.alive())
        v.stop()

    def test_without_a_close_listener_the_window_closes_and_exits_0(self):
        # The page listens for resize, destroyed and the rest, not for close requests.
        v, w = self.start("events_window.html")
        w.request_close()
        self.assertEqual(v.wait_exit(15), 0)
        self.assertFalse(w.exists())
        self.no_event("vorlix://close-requested", 0.3)
        self.assertCleanStderr(v)

    def test_with_a_close_listener_ctrl_w_keeps_the_window_open(self):
        v, w = self.start("events_window_close.html")
        w.key("ctrl+w")
        self.wait_event("vorlix://close-requested")
        time.sleep(0.5)
        self.assertTrue(v.alive())
        self.assertTrue(w.is_viewable())

    def test_with_a_close_listener_ctrl_q_still_quits_with_0(self):
        v, w = self.start("events_window_close.html")
        w.key("ctrl+q")
        self.assertEqual(v.wait_exit(15), 0)
        self.no_event("vorlix://close-requested", 0.3)


class WindowManagerTest(VorlixTestCase):
    """Focus and iconifying need a window manager: without one GTK never hears
    of focus-in, and nobody turns an iconify request into a hidden window."""

    WINDOW_MANAGER = True
    start = WindowEventsTest.start
    wait_event = WindowEventsTest.wait_event

    def other_window(self):
        """Another program's window, which the window manager focuses."""
        return open_other_window(self)

    def test_focus_and_blur(self):
        v, w = self.start("events_window.html")
        # The window manager focused the window when it was mapped, before
        # the page listened. Another program's window comes up and takes the
        # focus.
        self.other_window()
        self.wait_event("vorlix://blur", lambda p: p is None)
        run_tool(["xdotool", "windowactivate", "--sync", str(w.wid)], self.display)
        self.wait_event("vorlix://focus", lambda p: p is None)
        self.assertCleanStderr(v)

    def test_minimize_and_hide_from_their_keys(self):
        v, w = self.start("events_window.html")

        def iconic():
            return "Iconic" in run_tool(["xprop", "-id", str(w.wid), "WM_STATE"], self.display)

        for key in ("ctrl+m", "ctrl+h"):
            with self.subTest(key=key):
                run_tool(["xdotool", "windowactivate", "--sync", str(w.wid)], self.display)
                wait_until(lambda: not iconic(), 15, what="the window shown")
                run_tool(["xdotool", "key", key], self.display)
                wait_until(iconic, 15, what=f"the window iconified by {key}")
                self.assertTrue(v.alive())
        self.assertCleanStderr(v)


if __name__ == "__main__":
    unittest.main()
