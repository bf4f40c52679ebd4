"""Theme and scale changes reach the page as a desktop would cause them: an
XSETTINGS manager (xsettingsd) on the test's display changes GTK's theme
name and window scale while the program runs."""

import os
import shutil
import signal
import subprocess
import unittest

import test_events
from harness import VorlixTestCase


class XSettings:
    """xsettingsd serving `settings` (name -> value) on `display`; `set`
    rewrites the file and asks the daemon to read it again."""

    def __init__(self, display, folder, settings):
        self.display = display
        self.path = os.path.join(folder, "xsettingsd.conf")
        self.settings = dict(settings)
        self.process = None

    def write(self):
        with open(self.path, "w") as f:
            for name, value in self.settings.items():
                f.write(f'{name} "{value}"\n' if isinstance(value, str) else f"{name} {value}\n")

    def start(self):
        self.write()
        self.process = subprocess.Popen(["xsettingsd", "-c", self.path],
                                        env=dict(os.environ, DISPLAY=self.display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The daemon serves once it owns the _XSETTINGS_S0 selection, and says so.
        said = []
        for line in self.process.stderr:
            said.append(line)
            if "Took ownership of selection" in line:
                return self
        raise AssertionError("xsettingsd did not start: " + "".join(said))

    def set(self, **settings):
        self.settings.update({k.replace("__", "/"): v for k, v in settings.items()})
        self.write()
        self.process.send_signal(signal.SIGHUP)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


class AppearanceTest(VorlixTestCase):
    start = test_events.WindowEventsTest.start
    wait_event = test_events.WindowEventsTest.wait_event
    no_event = test_events.WindowEventsTest.no_event

    def setUp(self):
        if not shutil.which("xsettingsd"):
            self.fail("xsettingsd is not installed (scripts/install-deps.sh installs it)")
        super().setUp()
        self.xsettings = XSettings(self.display, self.tmp,
                                   {"Net/ThemeName": "Adwaita", "Gdk/WindowScalingFactor": 1}).start()
        self.addCleanup(self.xsettings.stop)

    def test_theme_changes_reach_the_listener(self):
        v, w = self.start("events_window.html")
        self.xsettings.set(Net__ThemeName="Adwaita-dark")
        self.wait_event("vorlix://theme-changed", lambda p: p == "dark")
        # Another dark theme is no change of appearance.
        self.xsettings.set(Net__ThemeName="HighContrast-dark")
        self.no_event("vorlix://theme-changed", 1.5)
        self.xsettings.set(Net__ThemeName="Adwaita")
        self.wait_event("vorlix://theme-changed", lambda p: p == "light")
        self.assertCleanStderr(v)

    def test_scale_changes_reach_the_listener_with_the_physical_size(self):
        v, w = self.start("events_window.html")
        self.xsettings.set(Gdk__WindowScalingFactor=2)
        e = self.wait_event("vorlix://scale-change")
        self.assertEqual(e["payload"]["scaleFactor"], 2)
        # The window keeps its size in logical pixels: twice as many physical
        # ones, which is what X now shows.
        self.assertEqual(e["payload"]["size"], {"width": 2560, "height": 1600})
        self.assertEqual(w.geometry()[2:], (2560, 1600))
        self.xsettings.set(Gdk__WindowScalingFactor=1)
        e = self.wait_event("vorlix://scale-change")
        self.assertEqual(e["payload"], {"scaleFactor": 1, "size": {"width": 1280, "height": 800}})
        self.assertTrue(v.alive())
        self.assertCleanStderr(v)


if __name__ == "__main__":
    unittest.main()
