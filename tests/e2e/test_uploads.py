"""Uploads through the engine's file chooser, driven as a user drives it
(real key presses into the dialog): each kind of input (one file,
`multiple`, `webkitdirectory`) opens the chooser, and cancelling it fires
the input's `cancel` event and leaves the program running."""

import unittest

from harness import VorlixTestCase, run_tool, wait_until

# Where each input of pages/uploads.html is, inside the window.
INPUT_AT = {"one": 75, "several": 275, "folder": 475}


class UploadsTest(VorlixTestCase):
    # The dialog is made the active window so that it gets the keys.
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()
        self.server.panel_page = "uploads.html"
        self.vorlix = self.launch()
        self.window = self.vorlix.wait_window()
        self.server.wait_result("ready")

    def xdotool(self, *args):
        return run_tool(["xdotool", *args], self.display, check=False)

    def open_chooser(self, which):
        self.xdotool("mousemove", "--window", str(self.window.wid), "300", str(INPUT_AT[which]),
                     "click", "1")
        dialog = wait_until(lambda: self.xdotool("search", "--onlyvisible", "--name",
                                                 "^Select").split(), what="the file chooser")[0]
        self.xdotool("windowactivate", "--sync", dialog)
        return dialog

    def chosen(self, act):
        """Runs `act` (keys into the chooser) and returns what the page got."""
        act()
        result = self.server.wait_result("chosen")
        wait_until(lambda: not self.xdotool("search", "--onlyvisible", "--name", "^Select").split(),
                   what="the file chooser to close")
        return result

    def test_cancel(self):
        for which in ("one", "several", "folder"):
            with self.subTest(which):
                self.open_chooser(which)
                self.assertEqual(self.chosen(lambda: self.xdotool("key", "Escape")),
                                 {"input": which, "cancelled": True})
        self.assertTrue(self.vorlix.alive())


if __name__ == "__main__":
    unittest.main()
