"""window.print in the real web view: the engine's own function, which opens
the toolkit's print dialog; cancelling it returns to the page without an
error."""

from harness import VorlixTestCase, XWindow, run_tool, wait_until


class PrintTest(VorlixTestCase):
    def print_dialogs(self):
        out = run_tool(["xdotool", "search", "--onlyvisible", "--name", "^Print$"], self.display,
                       check=False)
        return out.split()

    def test_window_print_opens_the_print_dialog_and_returns_without_error(self):
        self.server.panel_page = "print.html"
        v = self.launch()
        w = v.wait_window()
        self.assertEqual(self.server.wait_result("printing"), {"native": True})
        wait_until(self.print_dialogs, what="the print dialog")
        # Close it as a user would with its close button: a cancel.
        XWindow(self.display, int(self.print_dialogs()[0])).request_close()
        self.assertEqual(self.server.wait_result("printed"),
                         {"threw": False, "rejected": False, "returned": "undefined"})
        self.assertTrue(v.alive())
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
