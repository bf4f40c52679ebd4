"""The default menu bar: its keyboard shortcuts in the real window.

Keys are typed with XTEST (`xdotool key` without a target window), so they go
where a user's keys go: to the focused window, whose web view has the focus.
"""

import ctypes
import ctypes.util
import os
import threading
import time

from harness import TOOLKIT, VorlixTestCase, press, wait_until


class MenuShortcutTest(VorlixTestCase):
    def launch_page(self, page):
        self.server.panel_page = page
        v = self.launch()
        w = v.wait_window()
        return v, w

    def test_ctrl_q_exits_with_status_0(self):
        v, w = self.launch_page("basic.html")
        self.server.wait_result("loaded")
        press(self.display, "ctrl+q")
        self.assertEqual(v.wait_exit(15), 0)
        self.assertCleanStderr(v)

    def test_ctrl_q_exits_while_the_page_listens_for_close_requests(self):
        v, w = self.launch_page("menu_close_listener.html")
        listening = self.server.wait_result("listening")
        self.assertTrue(listening["ok"], listening)
        # Quit asks nobody: no close request reaches the page.
        press(self.display, "ctrl+q")
        self.assertEqual(v.wait_exit(15), 0)
        self.assertFalse(self.server.results.get("close-requested"))
        self.assertCleanStderr(v)

    def test_ctrl_w_closes_the_window_and_exits_with_status_0(self):
        v, w = self.launch_page("basic.html")
        self.server.wait_result("loaded")
        press(self.display, "ctrl+w")
        self.assertEqual(v.wait_exit(15), 0)
        self.assertFalse(w.exists())
        self.assertCleanStderr(v)

    def test_ctrl_w_is_a_close_request_that_a_listening_page_keeps_open(self):
        v, w = self.launch_page("menu_close_listener.html")
        listening = self.server.wait_result("listening")
        self.assertTrue(listening["ok"], listening)
        # The close button's request reaches the listening page first.
        w.request_close()
        self.server.wait_result("close-requested", 10)
        press(self.display, "ctrl+w")
        self.assertEqual(self.server.wait_result("close-requested")["event"], "vorlix://close-requested")
        time.sleep(0.3)
        self.assertTrue(v.alive())
        self.assertTrue(w.is_viewable())

    def test_select_all_copy_and_paste_act_on_the_page(self):
        v, w = self.launch_page("menu_edit.html")
        ready = self.server.wait_result("ready")
        self.assertTrue(ready["focused"], ready)
        press(self.display, "ctrl+a", "ctrl+c")
        self.server.wait_result("focus-to")
        press(self.display, "ctrl+v")
        self.assertEqual(self.server.wait_result("pasted")["value"], "copied by the Edit menu 42")

    def test_the_menu_bar_keeps_the_window_at_1280_by_800(self):
        v, w = self.launch_page("menu_fullscreen.html")
        size = self.server.wait_result("size")
        self.assertEqual(w.geometry(), (320, 140, 1280, 800))
        # The bar takes its height from the web view, never from the window.
        self.assertEqual(size["width"], 1280)
        self.assertLess(size["height"], 800)
        self.assertGreater(size["height"], 740)


class FakeStateWM:
    """Just enough of a window manager for full screen: it answers
    _NET_WM_STATE_FULLSCREEN requests by setting the window's _NET_WM_STATE and
    giving it the whole screen (and its earlier geometry back)."""

    def __init__(self, display, width, height):
        self.display, self.size = display, (width, height)
        self.requests = []
        self._stop = False
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._ready = threading.Event()

    def start(self):
        self._thread.start()
        if not self._ready.wait(10):
            raise AssertionError("the full-screen helper did not start")
        return self

    def stop(self):
        self._stop = True
        self._thread.join(5)

    def _run(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        vp, ul, c_int = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
        x.XOpenDisplay.restype = vp
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ul
        x.XDefaultRootWindow.argtypes = [vp]
        x.XInternAtom.restype = ul
        x.XInternAtom.argtypes = [vp, ctypes.c_char_p, c_int]
        x.XSelectInput.argtypes = [vp, ul, ctypes.c_long]
        x.XPending.argtypes = [vp]
        x.XNextEvent.argtypes = [vp, vp]
        x.XChangeProperty.argtypes = [vp, ul, ul, ul, c_int, c_int, vp, c_int]
        x.XMoveResizeWindow.argtypes = [vp, ul, c_int, c_int, ctypes.c_uint, ctypes.c_uint]
        x.XGetGeometry.argtypes = [vp, ul] + [vp] * 7
        x.XFlush.argtypes = [vp]
        x.XCloseDisplay.argtypes = [vp]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", c_int), ("serial", ul), ("send_event", c_int), ("display", vp),
                        ("window", ul), ("message_type", ul), ("format", c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("type", c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = x.XOpenDisplay(self.display.encode())
        root = x.XDefaultRootWindow(dpy)
        state = x.XInternAtom(dpy, b"_NET_WM_STATE", 0)
        fullscreen = x.XInternAtom(dpy, b"_NET_WM_STATE_FULLSCREEN", 0)
        xa_atom = 4
        x.XSelectInput(dpy, root, 1 << 19)  # SubstructureNotifyMask
        x.XFlush(dpy)
        self._ready.set()
        saved = {}
        try:
            while not self._stop:
                if not x.XPending(dpy):
                    time.sleep(0.02)
                    continue
                event = Event()
                x.XNextEvent(dpy, ctypes.byref(event))
                m = event.xclient
                if event.type != 33 or m.message_type != state or fullscreen not in (m.data[1], m.data[2]):
                    continue
                wid = m.window
                on = {0: False, 1: True}.get(m.data[0], wid not in saved)
                self.requests.append(on)
                if on and wid not in saved:
                    r, gx, gy = ul(), c_int(), c_int()
                    gw, gh, border, depth = (ctypes.c_uint() for _ in range(4))
                    x.XGetGeometry(dpy, wid, *(ctypes.byref(v) for v in (r, gx, gy, gw, gh, border, depth)))
                    saved[wid] = (gx.value, gy.value, gw.value, gh.value)
                    atoms = (ul * 1)(fullscreen)
                    x.XChangeProperty(dpy, wid, state, xa_atom, 32, 0, ctypes.byref(atoms), 1)
                    x.XMoveResizeWindow(dpy, wid, 0, 0, *self.size)
                elif not on and wid in saved:
                    gx, gy, gw, gh = saved.pop(wid)
                    atoms = (ul * 1)()
                    x.XChangeProperty(dpy, wid, state, xa_atom, 32, 0, ctypes.byref(atoms), 0)
                    x.XMoveResizeWindow(dpy, wid, gx, gy, gw, gh)
                x.XFlush(dpy)
        finally:
            x.XCloseDisplay(dpy)


class FullScreenTest(VorlixTestCase):
    def test_f11_toggles_full_screen(self):
        # Without a window manager nobody would carry out the request.
        wm = FakeStateWM(self.display, *self.SCREEN).start()
        self.addCleanup(wm.stop)
        self.server.panel_page = "menu_fullscreen.html"
        v = self.launch()
        w = v.wait_window()
        first = self.server.wait_result("size")
        self.assertEqual(first["width"], 1280)
        # GTK 4 asks the window manager to take the window out of full
        # screen when it presents the mapped window (a request with no effect
        # on a window that is not in full screen); GTK 3 asks nothing until
        # F11.
        before = list(wm.requests)
        if TOOLKIT == "gtk4":
            self.assertTrue(before and not any(before), before)
        else:
            self.assertEqual(before, [])
        requests = lambda: wm.requests[len(before):]
        press(self.display, "F11")
        wait_until(lambda: requests() == [True], 10, what="a full-screen request")
        full = wait_until(lambda: self._last_size(), 10, what="the page to grow")
        wait_until(lambda: w.geometry() == (0, 0, 1920, 1080), 10, what="a full-screen window")
        self.assertEqual(self._latest(full)["width"], 1920)
        self.assertIn("_NET_WM_STATE_FULLSCREEN", w.prop("_NET_WM_STATE"))
        # F11 again: the window knows it is in full screen and leaves it.
        press(self.display, "F11")
        wait_until(lambda: requests() == [True, False], 10, what="a request to leave full screen")
        wait_until(lambda: w.geometry() == (320, 140, 1280, 800), 10, what="the window's old place")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def _last_size(self):
        sizes = self.server.results.get("size") or []
        return [s for s in sizes if s["width"] == 1920]

    def _latest(self, sizes):
        return sizes[-1]


if __name__ == "__main__":
    import unittest

    unittest.main()
