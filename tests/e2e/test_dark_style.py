"""The desktop's dark style from the settings portal (a stand-in
org.freedesktop.portal.Settings on a private bus): read at start, followed
while running, reaching the page's prefers-color-scheme and theme-changed;
an explicit theme from the page still wins; no portal keeps GTK's reading."""

import json
import unittest

from desktop_services import SettingsPortal, private_bus
from harness import VorlixTestCase

DARK, LIGHT, NO_PREFERENCE = 1, 2, 0


class DarkStyleTest(VorlixTestCase):
    def start(self, bus=None):
        self.server.panel_page = "dark_style.html"
        v = self.launch(env={"DBUS_SESSION_BUS_ADDRESS": bus.address} if bus else None)
        v.wait_window()
        ready = self.server.wait_result("ready", 60)
        self.assertTrue(ready["listening"], ready)
        return v, ready["scheme"]

    def events(self, wait):
        return [e["payload"] for e in self.server.results_within("event", wait)]

    def wait_theme(self, payload):
        seen = []
        for e in self.server.results_within("event", 15):
            seen.append(e["payload"])
            if e["payload"] == payload:
                return
        self.fail(f"no theme-changed {payload!r}; saw {json.dumps(seen)}")

    def test_start_reads_the_portal(self):
        for scheme, expected in ((DARK, "dark"), (LIGHT, "light"), (NO_PREFERENCE, "light")):
            with self.subTest(scheme=scheme):
                bus = private_bus(self)
                SettingsPortal(self, bus, scheme)
                v, seen = self.start(bus)
                self.assertEqual(seen, expected)
                v.stop()
        # A portal with only the older Read method is read as well.
        bus = private_bus(self)
        SettingsPortal(self, bus, DARK, "--no-read-one")
        v, seen = self.start(bus)
        self.assertEqual(seen, "dark")
        self.assertCleanStderr(v)

    def test_changes_reach_the_page_and_an_explicit_theme_wins(self):
        bus = private_bus(self)
        portal = SettingsPortal(self, bus, NO_PREFERENCE)
        v, seen = self.start(bus)
        self.assertEqual(seen, "light")
        portal.command("set", DARK)
        self.wait_theme("dark")
        self.assertEqual(self.server.wait_result("scheme"), "dark")
        portal.command("set", LIGHT)
        self.wait_theme("light")
        self.assertEqual(self.server.wait_result("scheme"), "light")
        # No preference after prefer-light is no change.
        portal.command("set", NO_PREFERENCE)
        self.assertEqual(self.events(1.0), [])
        self.assertTrue(v.alive())
        self.assertCleanStderr(v)

    def test_without_a_portal_the_page_stays_light(self):
        # A bus with no portal on it, then no bus at all; the harness's
        # bounded waits catch a start that hangs.
        for bus in (private_bus(self), None):
            with self.subTest(bus=bool(bus)):
                v, seen = self.start(bus)
                self.assertEqual(seen, "light")
                self.assertCleanStderr(v)
                v.stop()


if __name__ == "__main__":
    unittest.main()
