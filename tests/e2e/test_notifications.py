"""Page notifications on the desktop: the question naming the asking origin,
answers kept for the run, notices sent to a stand-in
org.freedesktop.Notifications on a private bus, a click on one bringing the
window forward and reaching the page, and no service costing nothing."""

import unittest

from desktop_services import Notifications, private_bus
from harness import VorlixTestCase, run_tool, wait_until


class NotificationsTest(VorlixTestCase):
    # A window manager, so that the window can be iconified and brought back.
    WINDOW_MANAGER = True

    def start(self, bus):
        self.server.panel_page = "notifications.html"
        env = {"DBUS_SESSION_BUS_ADDRESS": bus.address} if bus else None
        v = self.launch(env=env)
        w = v.wait_window()
        self.assertEqual(self.server.wait_result("initial"), "default")
        return v, w

    def dialogs(self, w):
        """Shown windows of the program other than the main one."""
        out = run_tool(["xdotool", "search", "--onlyvisible", "--name", "^Notifications$"],
                       self.display, check=False)
        return [int(x) for x in out.split() if int(x) != w.wid]

    def reload(self, w):
        """"r" in the page reloads it: a later document of the same origin."""
        run_tool(["xdotool", "windowactivate", "--sync", str(w.wid), "key", "r"], self.display)

    def ask(self, w, answer):
        """Clicks the page (a real gesture) and answers the question with the
        dialog's own keys: Return is the default, deny; Alt+A allows."""
        run_tool(["xdotool", "mousemove", "--window", str(w.wid), "300", "300", "click", "1"],
                 self.display)
        dialog = wait_until(lambda: self.dialogs(w), what="the question")[0]
        # Real key presses (XTEST) into the question, made the active window.
        run_tool(["xdotool", "windowactivate", "--sync", str(dialog)], self.display)
        run_tool(["xdotool", "key", "alt+a" if answer == "allow" else "Return"], self.display)
        wait_until(lambda: not self.dialogs(w), what="the question to close")

    def test_denied_sends_nothing_and_is_not_asked_again(self):
        bus = private_bus(self)
        service = Notifications(self, bus)
        v, w = self.start(bus)
        self.ask(w, "deny")
        self.assertEqual(self.server.wait_result("permission"),
                         {"answer": "denied", "permission": "denied"})
        # The answer stands for the origin: a reload reads it and a second
        # request gets it with no question.
        self.reload(w)
        self.assertEqual(self.server.wait_result("initial"), "denied")
        run_tool(["xdotool", "mousemove", "--window", str(w.wid), "300", "300", "click", "1"],
                 self.display)
        self.assertEqual(self.server.wait_result("permission"),
                         {"answer": "denied", "permission": "denied"})
        self.assertEqual(self.dialogs(w), [])
        self.assertEqual(service.calls(), [])
        self.assertCleanStderr(v)

    def test_granted_notice_reaches_the_service_and_a_click_raises_the_window(self):
        bus = private_bus(self)
        service = Notifications(self, bus)
        v, w = self.start(bus)
        self.ask(w, "allow")
        self.assertEqual(self.server.wait_result("permission"),
                         {"answer": "granted", "permission": "granted"})
        self.assertEqual(self.server.wait_result("notification-event"), "show")
        calls = service.wait_calls(1)
        self.assertEqual(len(calls), 1, calls)
        notify = calls[0]
        self.assertEqual((notify["method"], notify["title"], notify["body"]),
                         ("Notify", "Backup finished", "All 12 volumes are saved."))
        self.assertEqual(notify["icon"], "com.vorlix.webapp")
        self.assertIn("default", notify["actions"])

        # The user is elsewhere: the window is iconified. A click on the
        # notice brings it back and fires the page's handler.
        run_tool(["xdotool", "windowminimize", str(w.wid)], self.display)
        wait_until(lambda: not w.is_viewable(), what="the window to iconify")
        service.command("click", notify["id"])
        self.assertEqual(self.server.wait_result("notification-event"), "click")
        wait_until(w.is_viewable, what="the window to come back")
        wait_until(lambda: run_tool(["xdotool", "getactivewindow"], self.display,
                                    check=False).strip() == str(w.wid),
                   what="the window to be the active one")
        # Dismissed on the desktop: the page hears `close`.
        service.command("close", notify["id"])
        self.assertEqual(self.server.wait_result("notification-event"), "close")

        # A later document of the origin reads the answer without asking.
        self.reload(w)
        self.assertEqual(self.server.wait_result("initial"), "granted")
        self.assertTrue(v.alive())
        self.assertCleanStderr(v)

    def test_without_a_notification_service_nothing_hangs(self):
        # A bus with nobody on it, then no bus at all.
        for bus in (private_bus(self), None):
            with self.subTest(bus=bool(bus)):
                v, w = self.start(bus)
                self.ask(w, "allow")
                self.assertEqual(self.server.wait_result("permission")["answer"], "granted")
                self.assertEqual(self.server.wait_result("notification-event"), "show")
                # The program goes on answering (the harness's waits are bounded).
                self.reload(w)
                self.assertEqual(self.server.wait_result("initial"), "granted")
                w.request_close()
                self.assertEqual(v.wait_exit(), 0)
                self.assertCleanStderr(v)


if __name__ == "__main__":
    unittest.main()
