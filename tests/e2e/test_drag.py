"""Real XDND drags from another program's window into the main window: a
drag of files is the shell's (its drag events, with the real paths, and no
drop in the page); any other drag is the page's own, as in a browser. A drag
that starts inside the window is never the shell's, whatever its data says,
and a file drag names only files that exist."""

import json
import os
import subprocess
import tempfile
import time
import unittest

from harness import TOOLKIT, SecondOriginTestCase, VorlixTestCase, run_tool

# The GTK bindings (python3-gi) belong to the system interpreter.
GI_PYTHON = "/usr/bin/python3"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools", "drag_source.py")

# The source window sits at (0, 0), 120x120; the main window at (320, 140)
# on the default 1920x1080 screen.
SOURCE_POINT = (60, 60)
WINDOW_ORIGIN = (320, 140)


def drag(test, path, release=True, start=SOURCE_POINT):
    """Presses at `start`, moves the pointer along `path` in steps (a source
    sends a position and waits for the answer at each) and releases at the
    end."""
    def xdotool(*args):
        run_tool(["xdotool", *map(str, args)], test.display)

    xdotool("mousemove", *start)
    time.sleep(0.2)
    xdotool("mousedown", 1)
    x, y = start
    for tx, ty in path:
        for i in range(1, 9):
            xdotool("mousemove", x + (tx - x) * i // 8, y + (ty - y) * i // 8)
            time.sleep(0.04)
        x, y = tx, ty
        time.sleep(0.3)
    if release:
        xdotool("mouseup", 1)


class DragTest(VorlixTestCase):
    def setUp(self):
        super().setUp()
        self.server.panel_page = "drag.html"
        self.vorlix = self.launch()
        self.window = self.vorlix.wait_window()
        listened = self.server.wait_result("ready", 60)
        self.assertTrue(all(listened.values()), listened)
        self.assertEqual(self.window.geometry()[:2], WINDOW_ORIGIN)

    def source(self, kind, *values):
        env = dict(os.environ, DISPLAY=self.display)
        source = subprocess.Popen([GI_PYTHON, SOURCE, kind, *values], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(lambda: (source.kill(), source.wait()))
        self.assertEqual(source.stdout.readline().strip(), "ready")
        return source

    def drag(self, path, release=True, start=SOURCE_POINT):
        drag(self, path, release, start)

    def assertPageSawNoFileDrag(self, wait):
        """What the page's own drag events saw of a file drag (the shell's),
        within `wait` seconds. GTK 3 keeps such a drag from the engine
        altogether. GTK 4 gives each drag's enter to every drop controller of
        the view, the engine's among them, and the shell knows a drag holds
        files only once its list is read: the page sees the drag come and go
        (a dragenter, then a dragleave when it leaves or is dropped), never
        its drop."""
        dom = [d["type"] for d in sorted(self.results("dom", wait), key=lambda d: d["seq"])]
        if TOOLKIT == "gtk4":
            self.assertEqual(dom, ["dragenter", "dragleave"])
        else:
            self.assertEqual(dom, [])

    def results(self, name, wait):
        """Everything posted as `name` within `wait` seconds."""
        return list(self.server.results_within(name, wait))

    def events_until(self, last, timeout=20):
        seen = []
        for e in self.server.results_within("event", timeout):
            seen.append(e)
            if e["event"] == last:
                return seen
        self.fail(f"no {last} event; saw {json.dumps(seen)}")

    def files(self):
        folder = tempfile.mkdtemp(prefix="vorlix-drag-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        name = os.path.join(folder, "r\u00e9sum\u00e9 #1.txt")
        with open(name, "w") as f:
            f.write("x")
        sub = os.path.join(folder, "sub folder")
        os.mkdir(sub)
        return [name, sub]

    def test_a_file_drag_is_the_shells_with_the_real_paths_and_no_page_drop(self):
        paths = self.files()
        self.source("files", *paths)
        self.drag([(700, 400), (900, 500)])
        seen = self.events_until("vorlix://drag-drop")
        kinds = [e["event"] for e in seen]
        self.assertEqual(kinds[0], "vorlix://drag-enter", kinds)
        self.assertIn("vorlix://drag-over", kinds)
        self.assertNotIn("vorlix://drag-leave", kinds)
        enter, drop = seen[0]["payload"], seen[-1]["payload"]
        self.assertEqual(enter["paths"], paths)
        self.assertEqual(drop["paths"], paths)
        # Positions are in the window (pointer minus the window's origin).
        self.assertEqual(drop["position"], {"x": 900 - WINDOW_ORIGIN[0], "y": 500 - WINDOW_ORIGIN[1]})
        for e in seen[1:-1]:
            self.assertEqual(e["event"], "vorlix://drag-over", e)
            self.assertEqual(set(e["payload"]), {"position"}, e)
        self.assertPageSawNoFileDrag(1.5)
        self.assertEqual(self.results("event", 0.5), [])
        self.assertTrue(self.vorlix.alive())
        self.assertCleanStderr(self.vorlix)

    def test_a_file_drag_names_only_the_files_that_exist(self):
        paths = self.files()
        missing = os.path.join(os.path.dirname(paths[0]), "gone.txt")
        self.source("files", paths[0], missing, "/etc/vorlix-no-such-file", paths[1])
        self.drag([(700, 400), (900, 500)])
        seen = self.events_until("vorlix://drag-drop")
        self.assertEqual(seen[0]["event"], "vorlix://drag-enter", seen)
        self.assertEqual(seen[0]["payload"]["paths"], paths)
        self.assertEqual(seen[-1]["payload"]["paths"], paths)
        self.assertPageSawNoFileDrag(1.0)

    def test_a_file_drag_that_leaves_again_ends_with_leave(self):
        paths = self.files()
        self.source("files", *paths)
        self.drag([(700, 400), (900, 500), (60, 100)])
        seen = self.events_until("vorlix://drag-leave")
        self.assertEqual(seen[0]["event"], "vorlix://drag-enter")
        self.assertEqual(seen[0]["payload"]["paths"], paths)
        self.assertIsNone(seen[-1]["payload"])
        self.assertNotIn("vorlix://drag-drop", [e["event"] for e in seen])
        self.assertEqual(self.results("event", 1.0), [])
        self.assertPageSawNoFileDrag(0.2)

    def test_other_drags_reach_the_pages_drop_handler_and_give_no_shell_event(self):
        cases = [
            ("text", ["hello", "drop"], lambda d: d["text"] == "hello drop" and d["files"] == []),
            # A URI list of web addresses is not a file drag.
            ("uris", ["https://example.com/a"],
             lambda d: "https://example.com/a" in d["uris"] and d["files"] == []),
            # Nor is one whose files do not exist: the engine has it.
            ("uris", ["file:///etc/vorlix-no-such-file"],
             lambda d: "text/uri-list" in d["types"] and d["files"] == []),
        ]
        for kind, values, check in cases:
            with self.subTest(kind=kind, values=values):
                self.source(kind, *values)
                self.drag([(700, 400), (900, 500)])
                dom = self.results("dom", 6)
                drops = [d for d in dom if d["type"] == "drop"]
                self.assertEqual(len(drops), 1, dom)
                self.assertTrue(check(drops[0]), drops[0])
                # The engine got the real position (the menu bar sits above
                # the page, so only x is the window's).
                self.assertEqual(drops[0]["x"], 900 - WINDOW_ORIGIN[0], drops[0])
                self.assertEqual(self.results("event", 0.5), [])
                self.assertTrue(self.vorlix.alive(), self.vorlix.stderr())


class DragFromAFrameTest(SecondOriginTestCase):
    """A drag that starts on an element of a cross-origin frame, whose own
    dragstart says it carries file:///etc/passwd."""

    def test_a_drag_that_starts_in_the_window_is_the_engines_never_the_shells(self):
        self.server.panel_page = "drag_frame_panel.html"
        v = self.launch()
        window = v.wait_window()
        self.assertTrue(all(self.server.wait_result("ready", 60).values()))
        self.other.wait_result("frame-ready", 30)
        self.assertEqual(window.geometry()[:2], WINDOW_ORIGIN)
        # The frame fills the page's top-left 400x300; the menu bar above the
        # page is far shorter than the 150 pixels down the press is.
        start = (WINDOW_ORIGIN[0] + 200, WINDOW_ORIGIN[1] + 150)
        drag(self, [(700, 500), (900, 600)], start=start)
        # The drag did start, in the frame...
        self.other.wait_result("frame-dragstart", 20)
        # ...and the shell reported no file drag, with that path or any (the
        # shell's drag-over events alone come several times a second).
        events = list(self.server.results_within("event", 6))
        self.assertEqual(events, [])
        self.assertTrue(v.alive(), v.stderr())


if __name__ == "__main__":
    unittest.main()
