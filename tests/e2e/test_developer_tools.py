"""The developers' build (vorlix-e2e-devtools, built with DEVELOPER_TOOLS):
it says so on start, copies the page's console to standard error, and
Ctrl+Shift+I opens the web inspector. The normal build has none of it and
prints nothing."""

import time
import unittest

from harness import VorlixTestCase, run_tool, wait_until

CONSOLE_LINE = "panel console line 7f3a"


class DeveloperToolsTest(VorlixTestCase):
    def start(self, name):
        self.server.panel_page = "devtools.html"
        v = self.launch(name)
        w = v.wait_window()
        height = self.server.wait_result("ready")
        return v, w, height

    def inspector_shown(self, v, w, processes):
        """The inspector's own content process runs, and its view is in the
        window (the page got shorter) or in a window of its own."""
        windows = run_tool(["xdotool", "search", "--onlyvisible", "--name", "Web Inspector"],
                           self.display, check=False).split()
        return len(v.web_processes()) > processes and (windows or self.page_shrank)

    def test_developers_build_has_the_inspector_and_the_console(self):
        v, w, height = self.start("vorlix-e2e-devtools")
        self.assertEqual(v.stderr().splitlines()[0],
                         "vorlix: developers' build: web inspector on (Ctrl+Shift+I), "
                         "page console messages on standard error")
        wait_until(lambda: CONSOLE_LINE in v.stderr(), what="the console line on stderr")
        processes = len(v.web_processes())
        w.key("ctrl+shift+i")
        self.page_shrank = False

        def shown():
            for h in self.server.results_within("height", 0.2):
                self.page_shrank = self.page_shrank or h < height
            return self.inspector_shown(v, w, processes)

        wait_until(shown, timeout=30, what="the web inspector")
        self.assertTrue(v.alive())

    def test_normal_build_has_no_inspector_and_prints_nothing(self):
        v, w, height = self.start("vorlix-e2e-http")
        processes = len(v.web_processes())
        w.key("ctrl+shift+i")
        time.sleep(2)  # the inspector, were there one, comes up well within this
        self.assertEqual(len(v.web_processes()), processes)
        self.assertEqual(list(self.server.results_within("height", 0.1)), [])
        windows = run_tool(["xdotool", "search", "--onlyvisible", "--name", "Web Inspector"],
                           self.display, check=False).split()
        self.assertEqual(windows, [])
        self.assertCleanStderr(v)


if __name__ == "__main__":
    unittest.main()
