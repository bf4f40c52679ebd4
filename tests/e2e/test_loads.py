"""Page loads in the real web view: a document that replaces the panel (a
reload, an in-place navigation to another origin, the reload after the
content process was killed) inherits none of the panel's event listeners, so
it receives none of the window's later events and holds no close veto."""

import json
import os
import signal
import time

from harness import OTHER_PORT, SecondOriginTestCase, wait_until


class ReplacedPageTest(SecondOriginTestCase):
    def setUp(self):
        super().setUp()
        self.server.panel_page = "loads_replaced.html"

    @staticmethod
    def plan(*answers):
        """Answers /plan with `answers` in turn, the last one from then on."""
        remaining = list(answers)

        def route(handler):
            answer = remaining.pop(0) if len(remaining) > 1 else remaining[0]
            handler.send_body(200, json.dumps(answer), "application/json")
        return route

    def no_leak(self, wait=1.0):
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                leak = self.server.wait_result("leak", max(0.1, deadline - time.monotonic()))
            except AssertionError:
                return
            self.fail(f"the replacing page received the panel's event: {leak}")

    def wait_listening(self):
        self.assertEqual(self.server.wait_result("listening", 60),
                         {"resize": True, "close-requested": True})

    def replaced_page_gets_nothing_and_closing_closes(self, v, w, trap_server, href):
        trapped = trap_server.wait_result("trapped", 60)
        self.assertEqual(trapped["href"], href)
        # A resize now has no listener of the current document.
        w.resize(1000, 700)
        wait_until(lambda: w.geometry()[2:] == (1000, 700), 15, what="the resize")
        self.no_leak()
        # No close-request listener of the current document: the close goes ahead.
        w.request_close()
        self.assertEqual(v.wait_exit(15), 0)
        for server in (self.server, trap_server):
            self.assertEqual(server.count("POST", "/result/leak"), 0)
        self.assertEqual(self.server.count("POST", "/result/panel-event"), 0)

    def test_in_place_navigation_to_another_origin(self):
        foreign = f"http://127.0.0.1:{OTHER_PORT}/pages/loads_replaced.html"
        self.server.routes["/plan"] = self.plan({"role": "listen", "then": foreign})
        self.other.routes["/plan"] = self.plan({"role": "trap"})
        v = self.launch()
        w = v.wait_window()
        self.wait_listening()
        self.replaced_page_gets_nothing_and_closing_closes(v, w, self.other, foreign)

    def test_panel_reload(self):
        self.server.routes["/plan"] = self.plan({"role": "listen", "then": "reload"}, {"role": "trap"})
        v = self.launch()
        w = v.wait_window()
        self.wait_listening()
        self.replaced_page_gets_nothing_and_closing_closes(v, w, self.server, self.server.origin + "/panel")

    def test_reload_after_the_content_process_is_killed(self):
        self.server.routes["/plan"] = self.plan({"role": "listen"}, {"role": "trap"})
        v = self.launch()
        w = v.wait_window()
        self.wait_listening()
        web = wait_until(v.web_processes, what="the web content process")
        os.kill(web[0], signal.SIGKILL)
        self.replaced_page_gets_nothing_and_closing_closes(v, w, self.server, self.server.origin + "/panel")


if __name__ == "__main__":
    import unittest
    unittest.main()
