"""The default menu bar as a person meets it, read and used through the
accessibility bus (AT-SPI): its labels and shortcuts, the About dialog's
name, version and icon, and Zoom, which needs a window manager to act on it."""

import json
import os
import tempfile
import unittest

from harness import TOOLKIT, SessionBus, VorlixTestCase, atspi_menu, press, run_tool, wait_until
from test_wayland import toolkit_noise_removed


class MenuBarTest(VorlixTestCase):
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()
        self.bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        self.addCleanup(self.bus.stop)
        self.vorlix = self.launch(env={
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            # The accessibility bridge is how this test reads the window.
            "NO_AT_BRIDGE": "0",
            # The bridge's libraries keep allocations to the end with stacks
            # too short to suppress by library; other tests check for leaks.
            "ASAN_OPTIONS": "detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", "")})
        self.window = self.vorlix.wait_window()

    def atspi(self, *args):
        return atspi_menu(self.bus.address, *args)

    def open_menu(self, name):
        """GTK 4 shows a menu's items to the accessibility bus only while the
        menu is open, and its menu bar's items offer no action that opens
        one: a click on the bar item does. GTK 3 shows every item all along,
        so nothing is opened there."""
        if TOOLKIT != "gtk4":
            return
        place = json.loads(self.atspi("place", "vorlix", name))
        x, y = self.window.geometry()[:2]
        run_tool(["xdotool", "mousemove", str(x + place["x"] + place["width"] // 2),
                  str(y + place["y"] + place["height"] // 2), "click", "1"], self.display)

    def close_menu(self):
        if TOOLKIT == "gtk4":
            press(self.display, "Escape")

    def describe(self):
        """The menu bar as the accessibility bus shows it, each menu with its
        items (on GTK 4, each read while that menu is open)."""
        menus = json.loads(self.atspi("describe", "vorlix"))
        if TOOLKIT == "gtk4":
            for m in menus:
                self.open_menu(m["name"])
                opened = json.loads(self.atspi("describe", "vorlix"))
                m["items"] = next(o["items"] for o in opened if o["name"] == m["name"])
                self.close_menu()
        return menus

    def stderr_without_bridge_noise(self):
        return toolkit_noise_removed(self.vorlix.stderr())

    def test_menu_bar_labels_order_and_keys(self):
        # The default bar in order, separators left out; a key is the
        # accelerator GTK shows (the Command key is Control here, and full
        # screen is F11, the key Linux programs use).
        expected = [
            ("Vorlix", [("About Vorlix", None), ("Services", None), ("Hide Vorlix", "<Primary>h"),
                        ("Hide Others", None), ("Quit Vorlix", "<Primary>q")]),
            ("File", [("Close Window", "<Primary>w")]),
            ("Edit", [("Undo", "<Primary>z"), ("Redo", "<Primary><Shift>z"), ("Cut", "<Primary>x"),
                      ("Copy", "<Primary>c"), ("Paste", "<Primary>v"), ("Select All", "<Primary>a")]),
            ("View", [("Toggle Full Screen", "F11")]),
            ("Window", [("Minimize", "<Primary>m"), ("Zoom", None), ("Close Window", "<Primary>w")]),
            ("Help", []),
        ]
        if TOOLKIT == "gtk4":
            # GTK 4 does not expose accelerators: an item's one action is
            # its click, whose key is Space.
            expected = [(menu, [(name, "<Space>") for name, _ in entries]) for menu, entries in expected]
        menus = self.describe()
        got = [(m["name"], [(i["name"], i.get("keys", "").split(";")[-1] or None) for i in m["items"]])
               for m in menus]
        self.assertEqual(got, expected)
        for m in menus:
            for item in m["items"]:
                self.assertEqual(item["role"], "menu item", item)

    def test_about_shows_the_name_version_and_icon(self):
        self.open_menu("Vorlix")
        self.atspi("activate", "vorlix", "About Vorlix")
        nodes = json.loads(self.atspi("dialog", "vorlix", "About Vorlix"))
        labels = [n["text"] for n in nodes if n["role"] == "label"]
        self.assertEqual(labels[:2], ["Vorlix", "1.0.0"], nodes)
        # Nothing made up: no placeholder text of the toolkit's is shown.
        for text in ("comments", "copyright", "license", "http://website.com"):
            self.assertNotIn(text, labels, nodes)
        # The logo is the program's own 32x32 icon, not a stand-in.
        if TOOLKIT == "gtk4":
            # GTK 4.8 shows the logo as a node of role image without the
            # image interface, so its size cannot be read there.
            self.assertEqual([n for n in nodes if n["role"] in ("icon", "image")],
                             [{"role": "image", "name": "GtkImage"}], nodes)
        else:
            icons = [n for n in nodes if n["role"] == "icon"]
            self.assertEqual([n["image"] for n in icons], [[32, 32]], nodes)
        self.assertTrue(self.vorlix.alive())
        self.assertEqual(self.stderr_without_bridge_noise(), "")

    def test_zoom_toggles_the_maximized_state(self):
        def maximized():
            state = self.window.prop("_NET_WM_STATE")
            return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

        self.assertFalse(maximized())
        self.open_menu("Window")
        self.atspi("activate", "vorlix", "Zoom")
        wait_until(maximized, 15, what="the window maximized by Zoom")
        self.open_menu("Window")
        self.atspi("activate", "vorlix", "Zoom")
        wait_until(lambda: not maximized(), 15, what="the window back to its size after a second Zoom")
        self.assertEqual(self.window.geometry()[2:], (1280, 800))
        self.assertTrue(self.vorlix.alive())
        self.assertEqual(self.stderr_without_bridge_noise(), "")


if __name__ == "__main__":
    unittest.main()
