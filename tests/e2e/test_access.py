"""The access check in the real web view: the panel's own origin reaches
`greet` and the granted commands; a page of another origin, reached by
navigating in place, reaches only the channel-fetch command; a cross-origin
frame inside the panel reaches nothing."""

import json

from harness import HTTP_PORT, OTHER_PORT, SecondOriginTestCase, bad_key_lines

GREETING = "Hello, access! This greeting was written by the native side of Vorlix."


def denied(key):
    return {"ok": False, "type": "string", "error": f"Command {key} not allowed by ACL"}


class AccessTest(SecondOriginTestCase):
    def plan(self, by_host):
        """Answers /plan with the next page for the host the page came from."""
        def route(handler):
            handler.send_body(200, json.dumps({"next": by_host.get(handler.headers["Host"])}),
                              "application/json")
        return route

    def assertChannelFetchPassed(self, probe):
        """The channel-fetch calls passed the check: the channel service's own
        answers, never the denial."""
        for name, expected in (("fetchNoId", "missing channel id header"), ("fetchUnknown", "data not found")):
            self.assertFalse(probe[name]["ok"])
            self.assertEqual(probe[name]["error"], expected, name)

    def test_local_panel_and_other_origins(self):
        self.server.panel_page = "access_probe.html"
        other_host = f"http://localhost:{HTTP_PORT}/pages/access_probe.html"
        other_port = f"http://127.0.0.1:{OTHER_PORT}/pages/access_probe.html"
        self.server.routes["/plan"] = self.plan({f"127.0.0.1:{HTTP_PORT}": other_port})
        self.other.routes["/plan"] = self.plan({f"127.0.0.1:{OTHER_PORT}": other_host})
        v = self.launch()

        local = self.server.wait_result("probe", 30)
        self.assertEqual(local["href"], f"http://127.0.0.1:{HTTP_PORT}/panel")
        self.assertEqual(local["greet"], {"ok": True, "value": GREETING})
        # The window query passes the check and answers.
        self.assertEqual(local["title"], {"ok": True, "value": "Vorlix"})
        self.assertChannelFetchPassed(local)
        # Not granted even locally, refused with the key as sent.
        self.assertEqual(local["setTitle"], denied("plugin:window|set_title"))
        self.assertEqual(local["bare"], denied("plugin:"))

        # Navigated in place: another port, then the panel's server under
        # another host name. Both are remote.
        for server, href in ((self.other, other_port), (self.server, other_host)):
            remote = server.wait_result("probe", 30)
            self.assertEqual(remote["href"], href)
            self.assertEqual(remote["greet"], denied("greet"))
            self.assertEqual(remote["title"], denied("plugin:window|title"))
            self.assertEqual(remote["setTitle"], denied("plugin:window|set_title"))
            # The channel-fetch command passes from anywhere.
            self.assertChannelFetchPassed(remote)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_cross_origin_frame_reaches_no_command(self):
        self.server.panel_page = "access_iframe.html"
        v = self.launch()
        frame = self.server.wait_result("frame", 30)
        self.assertEqual(frame["origin"], f"http://localhost:{HTTP_PORT}")
        # No bridge scripts in the frame, and the panel's bridge is out of its reach.
        self.assertEqual(frame["bridge"], "undefined")
        self.assertEqual(frame["parentBridge"], "SecurityError")
        # Every frame has a posting function; the engine's own handler, which
        # cannot say which frame posted, is not there.
        self.assertEqual(frame["handler"], "object")
        self.assertEqual(frame["engineHandler"], "undefined")
        # Its scheme requests: without a key refused, with a guessed one
        # dropped unanswered.
        self.assertEqual(frame["fetchNoKey"]["status"], 500)
        self.assertEqual(frame["fetchNoKey"]["body"], "missing Vorlix-Key header")
        self.assertEqual(frame["fetchGuess"], {"pending": True})

        panel = self.server.wait_result("panel", 30)
        self.assertEqual(panel["own"]["ok"], True)
        seen = panel["consoleSeen"]
        # The frame's messages are not the top frame's, so none is even read:
        # no bad-message report in the panel's console (where the bridge
        # reports), no reply script for any of the frame's callbacks, and no
        # bad-key line for the keys they carried; only the scheme request's
        # guessed key reached the key check.
        self.assertFalse([s for s in seen if s.startswith("error: JSON error:")], seen)
        for callback in ("1111", "2222", "3333", "4444", "5555", "6666", "7777", "8888"):
            self.assertFalse([s for s in seen if callback in s], seen)
        lines = bad_key_lines(v.stderr())
        self.assertEqual(lines, ["frameGuessedKey11111"])
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
