"""The main window: first request, title, size and position, closing."""

import re
import time

from harness import VorlixTestCase, wait_until


class MainWindowTest(VorlixTestCase):
    def test_first_request_is_exactly_get_panel(self):
        v = self.launch()
        method, path, headers = self.server.wait_request(lambda r: True, what="the first request")
        self.assertEqual((method, path), ("GET", "/panel"))
        loaded = self.server.wait_result("loaded")
        self.assertEqual(loaded["href"], self.server.origin + "/panel")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_title_stays_vorlix_when_the_page_changes_its_title(self):
        self.server.panel_page = "title.html"
        v = self.launch()
        w = v.wait_window()
        self.assertEqual(w.title(), "Vorlix")
        self.assertEqual(self.server.wait_result("title")["title"], "Changed by the page")
        time.sleep(0.3)
        self.assertEqual(w.title(), "Vorlix")
        self.assertIn('"Vorlix"', w.prop("WM_NAME"))

    def test_size_minimum_and_centred_position(self):
        v = self.launch()
        w = v.wait_window()
        self.server.wait_result("loaded")
        x, y, width, height = w.geometry()
        self.assertEqual((width, height), (1280, 800))
        # Centred in the 1920x1080 screen: (1920-1280)/2, (1080-800)/2.
        self.assertEqual((x, y), (320, 140))
        hints = w.normal_hints()
        self.assertRegex(hints, r"minimum size: 900 by 600")
        self.assertNotRegex(hints, r"maximum size")
        # Smaller than the minimum is refused; larger is allowed.
        w.resize(500, 400)
        time.sleep(0.5)
        self.assertEqual(w.geometry()[2:], (900, 600))
        w.resize(1600, 1000)
        time.sleep(0.5)
        self.assertEqual(w.geometry()[2:], (1600, 1000))

    def test_window_is_shown_before_the_page_loads(self):
        # The panel answers only after the window is checked.
        gate = []

        def slow_panel(handler):
            deadline = time.monotonic() + 10
            while not gate and time.monotonic() < deadline:
                time.sleep(0.05)
            handler.send_body(200, "<!doctype html><script src='/harness.js'></script>"
                                   "<script>vx.post('loaded', {})</script>")

        self.server.routes["/panel"] = slow_panel
        v = self.launch()
        w = v.wait_window()
        self.assertTrue(w.is_viewable())
        gate.append(True)
        self.server.wait_result("loaded")

    def test_extra_arguments_and_environment_change_nothing(self):
        v = self.launch(args=["--url", "http://127.0.0.1:1/other", "https://example.invalid/", "-v"],
                        env={"VORLIX_PANEL_URL": "http://127.0.0.1:1/other", "VORLIX_DEBUG": "1",
                             "WEBKIT_INSPECTOR_SERVER": "127.0.0.1:9222"})
        method, path, _ = self.server.wait_request(lambda r: True, what="the first request")
        self.assertEqual((method, path), ("GET", "/panel"))
        w = v.wait_window()
        self.assertEqual(w.title(), "Vorlix")
        self.assertEqual(w.geometry(), (320, 140, 1280, 800))
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_closing_the_window_exits_with_status_0(self):
        v = self.launch()
        w = v.wait_window()
        self.server.wait_result("loaded")
        w.request_close()
        self.assertEqual(v.wait_exit(10), 0)
        self.assertFalse(w.exists())
        self.assertCleanStderr(v)
        # Nothing of the engine stays behind.
        wait_until(lambda: v.group_members() == [], 10, what="the engine's processes to end")


class SmallScreenTest(VorlixTestCase):
    SCREEN = (1024, 768)

    def test_window_larger_than_the_screen_keeps_its_size_with_a_negative_offset(self):
        v = self.launch()
        w = v.wait_window()
        self.server.wait_result("loaded")
        # (1024-1280)/2 = -128, (768-800)/2 = -16
        self.assertEqual(w.geometry(), (-128, -16, 1280, 800))
