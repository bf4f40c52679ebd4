"""Channels in the real web view: a page-made menu bar whose activations
arrive on the menu's channel, small ones by script, large ones through the
channel data queue and the fetch command, over the scheme transport or,
when the page's policy blocks the scheme, over the message transport."""

import os
import time

from harness import VorlixTestCase, press


class MenuChannelTest(VorlixTestCase):
    def start_panel_menu(self):
        self.server.panel_page = "channel_menu.html"
        v = self.launch()
        w = v.wait_window()
        ready = self.server.wait_result("menu-ready", 60)
        self.assertTrue(ready["ok"], ready)
        return v, w

    def test_an_activated_item_sends_its_id_on_the_menus_channel(self):
        v, w = self.start_panel_menu()
        # Alt+P opens the page's "&Panel" menu, F activates "&Fire".
        press(self.display, "alt+p", "f", delay_ms=120)
        message = self.server.wait_result("activated")
        self.assertEqual((message["index"], message["value"]), (0, "fire-item"))
        press(self.display, "alt+p", "f", delay_ms=120)
        self.assertEqual(self.server.wait_result("activated")["index"], 1)
        # The page's bar replaced the default one: its shortcuts are gone.
        press(self.display, "ctrl+q", delay_ms=120)
        time.sleep(1)
        self.assertTrue(v.alive())
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)


class LargeChannelMessageTest(VorlixTestCase):
    """An item id of 1 MiB or 4 MiB: its activation is a JSON message far
    over the script limit, so it waits in the channel data queue and the page
    fetches it over the scheme transport."""

    def test_large_activation_messages_arrive_whole(self):
        for size in (1 << 20, 4 << 20):
            with self.subTest(size=size):
                self.server.reset()
                self.server.panel_page = "channel_menu.html"
                self.server.routes["/size"] = lambda h, s=size: h.send_body(200, str(s), "text/plain")
                v = self.launch()
                w = v.wait_window()
                ready = self.server.wait_result("menu-ready", 60)
                self.assertTrue(ready["ok"], ready)
                # Baseline: the small item, then the large one ("&Big").
                started = time.monotonic()
                press(self.display, "alt+p", "f", delay_ms=120)
                small = self.server.wait_result("activated", 60)
                small_s = time.monotonic() - started
                started = time.monotonic()
                press(self.display, "alt+p", "b", delay_ms=120)
                big = self.server.wait_result("activated", 60)
                big_s = time.monotonic() - started
                self.assertEqual(small["value"], "fire-item")
                self.assertEqual((big["index"], big["type"], big["length"], big["intact"]),
                                 (1, "string", size, True))
                print(f"\n  channel message of {size >> 20} MiB: {big_s * 1000:.0f} ms from key to page "
                      f"(small message: {small_s * 1000:.0f} ms)", flush=True)
                w.request_close()
                self.assertEqual(v.wait_exit(), 0)
                self.assertCleanStderr(v)


class LargeChannelMessageOverMessageTransportTest(VorlixTestCase):
    """The panel's content security policy leaves the ipc scheme out of
    connect-src, so every call (the fetch of the queued message included)
    goes over the message transport."""

    def test_a_large_activation_message_arrives_whole_after_the_fallback(self):
        size = 4 << 20
        pages = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")

        def panel(handler):
            with open(os.path.join(pages, "channel_menu.html"), "rb") as f:
                handler.send_body(200, f.read(), headers={"Content-Security-Policy": "connect-src 'self'"})

        self.server.routes["/panel"] = panel
        self.server.routes["/size"] = lambda h: h.send_body(200, str(size), "text/plain")
        v = self.launch()
        w = v.wait_window()
        ready = self.server.wait_result("menu-ready", 60)
        self.assertTrue(ready["ok"], ready)
        press(self.display, "alt+p", "b", delay_ms=120)
        big = self.server.wait_result("activated", 60)
        self.assertEqual((big["index"], big["type"], big["length"], big["intact"]),
                         (0, "string", size, True))
        # The scheme was tried and blocked by the policy: the message came
        # over the fallback, not over the scheme.
        self.assertGreaterEqual(big["schemeAttempts"], 1)
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)
