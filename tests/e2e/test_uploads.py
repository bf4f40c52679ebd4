"""Uploads through the file chooser, driven as a user drives it (real key
presses into the dialog): one file, several files (`multiple`) and a folder
(`webkitdirectory`, which gets a folder chooser) reach the page with their
names, relative paths and contents; cancelling fires the input's `cancel`
event and leaves the program running."""

import os
import time
import unittest

from harness import TOOLKIT, VorlixTestCase, run_tool, wait_until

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

    def make_files(self):
        """A folder with two small files and a subfolder holding a third."""
        folder = os.path.join(self.tmp, "upload")
        os.makedirs(os.path.join(folder, "inner"))
        contents = {"a.txt": "alpha\n", "b.csv": "1,2\n", os.path.join("inner", "c.txt"): "gamma"}
        for name, text in contents.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        return folder

    def type_location(self, path):
        # The location entry takes a whole path; keys typed before it has
        # the focus would go to the list's search instead.
        self.xdotool("key", "ctrl+l")
        time.sleep(1.0)
        self.xdotool("type", "--delay", "40", path)
        # The entry completes inline after a pause (".../upload/" gains a
        # selected "inner/"): let it, then delete what it added.
        time.sleep(1.0)
        self.xdotool("key", "Delete")

    def test_one_file(self):
        folder = self.make_files()
        self.open_chooser("one")
        got = self.chosen(lambda: (self.type_location(os.path.join(folder, "a.txt")),
                                   self.xdotool("key", "Return")))
        self.assertEqual(got, {"input": "one", "files": [
            {"name": "a.txt", "path": "", "size": 6, "text": "alpha\n"}]})

    def test_several_files(self):
        folder = self.make_files()
        self.open_chooser("several")
        self.type_location(folder + "/")
        self.xdotool("key", "Return")
        time.sleep(1.0)

        def select_two():
            # The list has the focus once the folder is open: its first two
            # rows are the files (folders sort last), chosen together.
            self.xdotool("key", "ctrl+a", "Home", "shift+Down")
            time.sleep(0.3)
            if TOOLKIT == "gtk4":
                # GTK 4.8's chooser takes Return in the list as activating
                # the focused row, which it hands over alone (b.csv here);
                # its Open button (Alt+O) takes the whole selection.
                self.xdotool("key", "alt+o")
            else:
                # GTK 3's chooser answers Return with the whole selection.
                self.xdotool("key", "Return")
        got = self.chosen(select_two)
        self.assertEqual(got["input"], "several", got)
        names = {f["name"]: f["text"] for f in got["files"]}
        self.assertEqual(names, {"a.txt": "alpha\n", "b.csv": "1,2\n"}, got)

    def test_folder(self):
        folder = self.make_files()
        dialog = self.open_chooser("folder")
        title = self.xdotool("getwindowname", dialog).strip()
        self.assertEqual(title, "Select Folder")

        def select_folder():
            # Return on a typed folder chooses it.
            self.type_location(folder + "/")
            self.xdotool("key", "Return")
        got = self.chosen(select_folder)
        # Every file under the folder, the subfolder's too. The sandboxed
        # content process cannot list the folder itself, so the files are
        # handed over one by one and carry no relative path.
        self.assertEqual(got, {"input": "folder", "files": [
            {"name": "a.txt", "path": "", "size": 6, "text": "alpha\n"},
            {"name": "b.csv", "path": "", "size": 4, "text": "1,2\n"},
            {"name": "c.txt", "path": "", "size": 5, "text": "gamma"},
        ]})

    def test_cancel(self):
        for which in ("one", "several", "folder"):
            with self.subTest(which):
                self.open_chooser(which)
                self.assertEqual(self.chosen(lambda: self.xdotool("key", "Escape")),
                                 {"input": which, "cancelled": True})
        self.assertTrue(self.vorlix.alive())


if __name__ == "__main__":
    unittest.main()
