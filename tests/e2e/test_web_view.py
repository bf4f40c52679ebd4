"""The web view: new windows, content-process crashes, an unreachable panel."""

import os
import signal
import time

from harness import VorlixTestCase, wait_until


class WebViewTest(VorlixTestCase):
    def test_window_open_returns_null_and_no_window_appears(self):
        self.server.panel_page = "window_open.html"
        v = self.launch()
        result = self.server.wait_result("window-open")
        self.assertTrue(result["isNull"], result)
        self.assertIsNone(result["error"])
        self.assertEqual(result["href"], self.server.origin + "/panel")
        time.sleep(0.5)
        # Neither window.open nor the target=_blank link loaded anything.
        self.assertEqual(self.server.count("GET", "/pages/basic.html"), 0)
        self.assertEqual(self.server.results.get("loaded", []), [])
        out = v.window.prop("WM_NAME")
        self.assertIn("Vorlix", out)

    def test_killed_content_process_reloads_the_page_in_the_same_process(self):
        self.server.panel_page = "crash.html"
        v = self.launch()
        w = v.wait_window()
        self.server.wait_result("load")
        web = wait_until(v.web_processes, what="the web content process")
        os.kill(web[0], signal.SIGKILL)
        again = self.server.wait_result("load")
        self.assertEqual(again["href"], self.server.origin + "/panel")
        self.assertTrue(v.alive())
        self.assertEqual(self.server.count("GET", "/panel"), 2)
        new_web = wait_until(v.web_processes, what="a new web content process")
        self.assertNotIn(web[0], new_web)
        self.assertTrue(w.exists())
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_a_content_process_that_keeps_ending_is_reloaded_later_each_time(self):
        arrivals = []  # when each request for the panel reached the server

        def panel(handler):
            arrivals.append(time.monotonic())
            handler._serve_file("crash.html")
        self.server.routes["/panel"] = panel
        v = self.launch()
        w = v.wait_window()
        self.server.wait_result("load")

        def kill_content_process():
            web = wait_until(v.web_processes, what="the web content process")
            seen = len(arrivals)
            killed = time.monotonic()
            for pid in web:
                os.kill(pid, signal.SIGKILL)
            return seen, killed

        # Kill after kill, each once the page is back: at once, then 1, 2
        # and 4 s later. Nothing arrives before its wait is over (the timer
        # starts only once the program hears of the end, after the kill),
        # and the reload does come.
        gaps = []
        for wait in (0, 1, 2, 4):
            seen, killed = kill_content_process()
            wait_until(lambda: len(arrivals) > seen, 30, what=f"the reload after {wait} s")
            gaps.append(arrivals[seen] - killed)
            self.server.wait_result("load")
            self.assertGreaterEqual(gaps[-1], wait, gaps)
        print(f"\n  reload after kill: {', '.join(f'{g:.2f} s' for g in gaps)}")
        # The first reload had no wait: a new process and a page load take
        # the same time each round, so the fourth, which waited 4 s, came
        # well over 3 s later than the first (a loaded machine can take over
        # a second for the immediate one).
        self.assertGreater(gaps[3] - gaps[0], 3.0, gaps)
        self.assertEqual(len(arrivals), 5)

        # A close while the next reload (8 s) waits closes the window; the
        # waiting reload goes with it.
        seen, _ = kill_content_process()
        time.sleep(0.3)
        self.assertEqual(len(arrivals), seen)
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertEqual(len(arrivals), seen)

    def test_unreachable_panel_leaves_the_window_open_and_quits_cleanly(self):
        self.server.stop()
        try:
            v = self.launch()
            w = v.wait_window()
            self.assertEqual(w.title(), "Vorlix")
            self.assertEqual(w.geometry()[2:], (1280, 800))
            time.sleep(2)
            self.assertTrue(v.alive())
            self.assertTrue(w.is_viewable())
            w.request_close()
            self.assertEqual(v.wait_exit(), 0)
            self.assertCleanStderr(v)
        finally:
            self.server.start()


class StorageTest(VorlixTestCase):
    def test_local_storage_and_persistent_cookies_survive_a_restart(self):
        self.server.panel_page = "storage.html"
        home = self.new_home()
        first = self.launch(home=home)
        self.assertEqual(self.server.wait_result("storage"), {"local": None, "cookie": ""})
        first.window.request_close()
        self.assertEqual(first.wait_exit(), 0)

        second = self.launch(home=home)
        again = self.server.wait_result("storage")
        self.assertEqual(again["local"], "kept")
        self.assertEqual(again["cookie"], "persistent=yes")
        # The cookie also went with the first request of the new run.
        second_panel = [h for m, p, h in self.server.requests if p == "/panel"][-1]
        self.assertEqual(second_panel.get("Cookie"), "persistent=yes")
        w = second.wait_window()
        self.assertEqual(w.geometry(), (320, 140, 1280, 800))
        w.request_close()
        self.assertEqual(second.wait_exit(), 0)
