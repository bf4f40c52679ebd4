"""One Vorlix per user: a later launch hands over to the running one, which
brings its window forward, and ends; where no session bus can be reached the
lock on the web data folder stops it with its own status and line."""

import os
import re
import signal
import sys
import tempfile
import time
import unittest

import test_wayland
from harness import SessionBus, VorlixTestCase, run_tool, wait_until, open_other_window

# The GTK bindings (python3-gi) belong to the system interpreter.

ALREADY_RUNNING_STATUS = 75
ALREADY_RUNNING_LINE = ("vorlix: Vorlix is already running for this user (its web data in {} is in use); "
                        "quit it before starting it again")
# What a second launch may show the page: the window coming forward.
FOCUS = "vorlix://focus"


def data_folders(home):
    return [os.path.join(home, ".local", "share", "vorlix"), os.path.join(home, ".cache", "vorlix")]


class SingleInstanceTest(VorlixTestCase):
    WINDOW_MANAGER = True

    def shared_bus(self):
        """A session bus for launches that are to find each other."""
        bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        self.addCleanup(bus.stop)
        return {"DBUS_SESSION_BUS_ADDRESS": bus.address}

    def active_window(self):
        out = run_tool(["xprop", "-root", "_NET_ACTIVE_WINDOW"], self.display)
        found = re.search(r"0x[0-9a-f]+", out)
        return int(found.group(0), 16) if found else 0

    def iconic(self, w):
        return "Iconic" in run_tool(["xprop", "-id", str(w.wid), "WM_STATE"], self.display)

    def other_window(self):
        """Another program's window, which the window manager focuses."""
        return open_other_window(self)

    def visible_vorlix_windows(self):
        out = run_tool(["xdotool", "search", "--onlyvisible", "--name", "^Vorlix$"], self.display, check=False)
        return [int(x) for x in out.split()]

    def events_until_quiet(self, wait=1.0):
        return [e["event"] for e in self.server.results_within("event", wait)]

    def hand_over(self, env, home=None):
        """A later launch; returns it once it has ended, with the seconds it
        took."""
        second = self.launch(home=home, env=env)
        status = second.wait_exit(15)
        took = time.monotonic() - second.started_at
        print(f"\n  second launch ended with {status} after {took:.3f} s", file=sys.stderr)
        return second, status, took

    def test_second_launch_hands_over_and_brings_main_forward(self):
        bus = self.shared_bus()
        self.server.panel_page = "events_window.html"
        first = self.launch(env=bus)
        w = first.wait_window()
        self.assertTrue(all(self.server.wait_result("ready", 60).values()))
        web = sorted(first.web_processes())
        self.assertTrue(web)
        panel_loads = self.server.count("GET", "/panel")
        self.events_until_quiet(0.5)

        def behind_another_window():
            self.other_window()
            wait_until(lambda: self.active_window() not in (0, w.wid), 15, what="the other window in front")

        def iconified():
            run_tool(["xdotool", "windowminimize", "--sync", str(w.wid)], self.display)
            wait_until(lambda: self.iconic(w), 15, what="the window iconified")

        # (what the window is like first, the startup id the launcher gives)
        cases = [
            ("in front", lambda: None, None),
            ("behind another window", behind_another_window, "e2e-launcher-1234-host-vorlix-1_TIME0"),
            ("iconified", iconified, None),
            ("iconified again", iconified, "e2e-launcher-1234-host-vorlix-2_TIME0"),
        ]
        for name, arrange, startup_id in cases:
            with self.subTest(name):
                arrange()
                self.events_until_quiet(0.3)
                was_active = self.active_window() == w.wid
                env = dict(bus, DESKTOP_STARTUP_ID=startup_id) if startup_id else bus
                # A home of its own: what it touches there shows.
                second, status, _ = self.hand_over(env)
                self.assertEqual(status, 0, second.stderr())
                self.assertEqual(second.stderr(), "")
                self.assertEqual(second.group_members(), [])
                for folder in data_folders(second.home):
                    self.assertFalse(os.path.exists(folder), folder)

                wait_until(lambda: self.active_window() == w.wid, 15, what="main as the active window")
                self.assertFalse(self.iconic(w))
                self.assertTrue(w.is_viewable())
                if startup_id:
                    self.assertEqual(w.prop("_NET_STARTUP_ID"), f'"{startup_id}"')
                events = self.events_until_quiet(1.0)
                self.assertTrue(set(events) <= {FOCUS}, events)
                if not was_active:
                    self.assertIn(FOCUS, events)

                self.assertTrue(first.alive())
                self.assertEqual(sorted(first.web_processes()), web)
                self.assertEqual(self.server.count("GET", "/panel"), panel_loads)
                self.assertFalse(self.server.results.get("ready"), "the page loaded again")
                self.assertEqual(self.visible_vorlix_windows(), [w.wid])

        w.request_close()
        self.assertEqual(first.wait_exit(), 0)
        self.assertCleanStderr(first)

    def test_ten_launches_at_once_leave_one_instance_with_one_window(self):
        bus = self.shared_bus()
        home = self.new_home()
        launches = [self.launch(home=home, env=bus) for _ in range(10)]
        wait_until(lambda: sum(not v.alive() for v in launches) >= 9, 120, interval=0.2,
                   what="nine launches to end")
        survivors = [v for v in launches if v.alive()]
        self.assertEqual(len(survivors), 1)
        for v in launches:
            if v is not survivors[0]:
                self.assertEqual(v.wait_exit(), 0, v.stderr())
                self.assertEqual(v.stderr(), "")
        survivor = survivors[0]
        w = survivor.wait_window(60)
        self.server.wait_result("loaded", 60)
        self.assertEqual(self.visible_vorlix_windows(), [w.wid])
        self.assertEqual(self.server.count("GET", "/panel"), 1)
        wait_until(lambda: self.active_window() == w.wid, 15, what="the one window active")
        w.request_close()
        self.assertEqual(survivor.wait_exit(), 0)
        self.assertCleanStderr(survivor)

    def test_without_a_session_bus_the_second_launch_stops_and_the_data_stays(self):
        # The harness's address leads nowhere; an empty one is no address at all.
        for name, env in (("an address with nothing behind it", None),
                          ("an empty address", {"DBUS_SESSION_BUS_ADDRESS": ""})):
            with self.subTest(name):
                self.server.reset()
                self.server.panel_page = "storage.html"
                home = self.new_home()
                first = self.launch(home=home, env=env)
                self.assertEqual(self.server.wait_result("storage", 60), {"local": None, "cookie": ""})
                w = first.wait_window()

                second, status, _ = self.hand_over(env, home=home)
                self.assertEqual(status, ALREADY_RUNNING_STATUS)
                folder = os.path.join(home, ".local", "share", "vorlix")
                self.assertEqual(second.stderr(), ALREADY_RUNNING_LINE.format(folder) + "\n")
                self.assertEqual(second.group_members(), [])
                self.assertTrue(first.alive())
                self.assertEqual(self.server.count("GET", "/panel"), 1)

                w.request_close()
                self.assertEqual(first.wait_exit(), 0)
                self.assertCleanStderr(first)
                # The cookie set before both is read by the next launch.
                third = self.launch(home=home, env=env)
                self.assertEqual(self.server.wait_result("storage", 60), {"local": "kept", "cookie": "persistent=yes"})
                third.window.request_close()
                self.assertEqual(third.wait_exit(), 0)

    def test_a_killed_instance_does_not_stop_the_next_launch(self):
        for name, with_bus in (("with a session bus", True), ("without one", False)):
            with self.subTest(name):
                self.server.reset()
                env = self.shared_bus() if with_bus else None
                home = self.new_home()
                first = self.launch(home=home, env=env)
                first.wait_window()
                self.server.wait_result("loaded", 60)
                os.kill(first.pid, signal.SIGKILL)
                self.assertEqual(first.wait_exit(), -signal.SIGKILL)

                # Started at once, while the engine's processes of the killed
                # one may still be on their way out.
                next_launch = self.launch(home=home, env=env)
                w = next_launch.wait_window(60)
                self.server.wait_result("loaded", 60)
                self.assertTrue(next_launch.alive())
                w.request_close()
                self.assertEqual(next_launch.wait_exit(), 0)
                self.assertCleanStderr(next_launch)


class WaylandSingleInstanceTest(VorlixTestCase):
    """Under Weston's headless compositor, with no X server."""

    setUpClass = classmethod(test_wayland.WaylandTest.setUpClass.__func__)
    tearDownClass = classmethod(test_wayland.WaylandTest.tearDownClass.__func__)

    def test_second_launch_hands_over_and_the_first_keeps_running(self):
        bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        self.addCleanup(bus.stop)
        home = self.new_home()
        env = {**self.weston.client_env(), "DBUS_SESSION_BUS_ADDRESS": bus.address}
        first = self.launch(home=home, env=env, wrapper=["env", "-u", "DISPLAY"])
        self.server.wait_result("loaded", 60)
        web = sorted(first.web_processes())

        second = self.launch(home=home, env=dict(env, XDG_ACTIVATION_TOKEN="e2e-activation-token"),
                             wrapper=["env", "-u", "DISPLAY"])
        self.assertEqual(second.wait_exit(15), 0, second.stderr())
        self.assertEqual(second.stderr(), "")
        time.sleep(0.5)
        self.assertTrue(first.alive())
        self.assertEqual(sorted(first.web_processes()), web)
        self.assertEqual(self.server.count("GET", "/panel"), 1)
        self.assertEqual(test_wayland.toolkit_noise_removed(first.stderr()), "")


if __name__ == "__main__":
    unittest.main()
