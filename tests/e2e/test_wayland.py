"""A smoke test in a Wayland session: the real executable under Weston's
headless compositor, with no X server at all.

Weston's headless backend has no input device and no protocol through which
a client could type into another (no virtual keyboard), so the Quit item is
reached through the accessibility bus, which is also how the test sees the
menu bar: it checks that the item carries the Ctrl+Q binding and activates
it, the path the accelerator takes.
"""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import TOOLKIT, PanelServer, SessionBus, VorlixTestCase, HTTP_PORT, atspi_menu, wait_until

GREETING_TAIL = "! This greeting was written by the native side of Vorlix."
BYTES_ERROR = ("invalid args `name` for command `greet`: command greet expected a value for key name "
               "but the IPC call used a bytes payload")


# What GTK prints in this setting that is not about the program: the headless
# compositor offers no seat (no keyboard), the accessibility bridge
# complains while the window goes away at quit, and the engine's sandboxed
# content process finds no settings portal on the test's private bus.
NOISE = ("gdk_seat_get_keyboard: assertion 'GDK_IS_SEAT (seat)' failed",
         "Failed to read portal settings: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown",
         "gdk_window_get_window_type: assertion 'GDK_IS_WINDOW (window)' failed",
         "invalid cast from 'GtkToplevelAccessible' to 'GtkAccessible'",
         "gtk_accessible_get_widget: assertion 'GTK_IS_ACCESSIBLE (accessible)' failed")


def toolkit_noise_removed(stderr):
    return "\n".join(line for line in stderr.splitlines()
                     if line.strip() and not any(n in line for n in NOISE))


class Weston:
    """A headless Weston with its socket in a runtime folder of its own."""

    def __init__(self, runtime):
        self.runtime = runtime
        self.socket = os.path.join(runtime, "wayland-vorlix-e2e")
        self.process = None

    def client_env(self):
        """A Wayland client's environment, as in a desktop session: the
        compositor's socket by name, in the session's runtime folder. The
        engine's web content sandbox passes that socket (and only that) to
        its content processes."""
        return {"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": os.path.basename(self.socket),
                "XDG_RUNTIME_DIR": self.runtime}

    def start(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.runtime, "..", "weston.log"), "wb")
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-vorlix-e2e", "--idle-time=0",
             "--no-config", "--width=1920", "--height=1080"],
            env=env, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL, start_new_session=True)
        wait_until(lambda: os.path.exists(self.socket) or self.process.poll() is not None, 20,
                   what="the Weston socket")
        if self.process.poll() is not None:
            raise AssertionError("weston did not start")
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait(5)
        self.process = None
        self.log.close()


class WaylandTest(VorlixTestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("weston"):
            raise unittest.SkipTest("weston not installed")
        cls.root = tempfile.mkdtemp(prefix="vorlix-wayland-")
        runtime = os.path.join(cls.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        cls.weston = Weston(runtime).start()
        cls.display = ""  # no X server: the launch unsets DISPLAY
        try:
            cls.server = PanelServer(HTTP_PORT).start()
        except Exception:
            cls.weston.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.weston.stop()
        shutil.rmtree(cls.root, True)

    def test_panel_greet_menu_bar_and_quit(self):
        bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        self.addCleanup(bus.stop)
        self.server.panel_page = "wayland.html"
        v = self.launch(
            env={**self.weston.client_env(),
                 "DBUS_SESSION_BUS_ADDRESS": bus.address,
                 # The accessibility bridge is how this test reads the menu bar.
                 "NO_AT_BRIDGE": "0",
                 # The bridge's libraries (atk-bridge, libdbus) keep allocations
                 # to the end, often reported with stacks too short to
                 # suppress by library; the X tests check for leaks of ours.
                 "ASAN_OPTIONS": "detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", "")},
            wrapper=["env", "-u", "DISPLAY"])

        out = self.server.wait_result("wayland")
        self.assertEqual(out["greet"], {"ok": True, "value": "Hello, wayland" + GREETING_TAIL})
        # Only the scheme transport keeps raw bytes as bytes.
        self.assertEqual(out["bytes"], {"ok": False, "type": "string", "error": BYTES_ERROR})
        # The menu bar sits above the view in the 1280x800 window.
        self.assertEqual(out["width"], 1280)
        self.assertLess(out["height"], 800)
        self.assertGreater(out["height"], 740)

        # The size is the program's; the place is the compositor's, and a
        # Wayland client is never told where it is: the window service says
        # (0, 0) (docs/wayland.md).
        self.assertEqual(out["innerSize"], {"ok": True, "value": {"width": 1280, "height": 800}})
        self.assertEqual(out["outerPosition"], {"ok": True, "value": {"x": 0, "y": 0}})
        menus = json.loads(atspi_menu(bus.address, "describe", "vorlix"))
        names = [m["name"] for m in menus]
        for name in ("File", "Edit", "View", "Window", "Help"):
            self.assertIn(name, names)
        if TOOLKIT == "gtk4":
            # GTK 4 shows a menu's items to the accessibility bus only while
            # the menu is open, and nothing can open one here (no pointer, no
            # keyboard); nor does it expose accelerators. The window's actions
            # are listed instead: the Quit item's (and Ctrl+Q's) is menu.quit.
            self.assertEqual([i for m in menus for i in m["items"]], [], menus)
            atspi_menu(bus.address, "window-action", "vorlix", "menu.quit")
        else:
            quit_items = [i for m in menus for i in m["items"] if i["name"] == "Quit Vorlix"]
            self.assertEqual(len(quit_items), 1, menus)
            # GTK writes the Control accelerator as <Primary> (Control on Linux).
            self.assertRegex(quit_items[0]["keys"], r"<(Primary|Control)>q$")
            atspi_menu(bus.address, "activate", "vorlix", "Quit Vorlix")
        self.assertEqual(v.wait_exit(15), 0, v.stderr())
        self.assertEqual(toolkit_noise_removed(v.stderr()), "")
