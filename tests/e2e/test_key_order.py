"""The page gets its keys before the menu: a Ctrl key that the page cancels
never reaches the menu's accelerator; one that it leaves alone still does
(the default shortcuts themselves are tested in test_menu.py).

Keys are typed with XTEST (`xdotool key` without a target window), so they go
where a user's keys go: to the focused window, whose web view has the focus.
"""

import json
import os

from harness import VorlixTestCase, press

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages", "keys_first.html")
TEXT = "text that a select-all would select"


class PageKeysFirstTest(VorlixTestCase):
    def launch_cancelling(self, keys):
        with open(PAGE, encoding="utf-8") as f:
            body = f.read().replace("PREVENT_KEYS", json.dumps(list(keys)))
        self.server.routes["/panel"] = lambda handler: handler.send_body(200, body)
        v = self.launch()
        v.wait_window()
        ready = self.server.wait_result("ready")
        self.assertTrue(ready["focused"], ready)
        return v

    def test_a_cancelled_key_is_the_pages_and_an_uncancelled_one_the_menus(self):
        # F2 is the page's marker: keys are handled in order, so when the
        # page sees it, whatever the key under test led to has happened.
        cases = (
            # (keys the page cancels, key pressed, selection afterwards)
            ((), "ctrl+a", TEXT),
            (("a",), "ctrl+a", ""),
            (("q",), "ctrl+q", ""),
            (("w",), "ctrl+w", ""),
        )
        for cancelled, key, selection in cases:
            with self.subTest(cancelled=cancelled, key=key):
                self.server.reset()
                v = self.launch_cancelling(cancelled)
                press(self.display, key, "F2")
                marker = self.server.wait_result("marker")
                self.assertEqual(marker["seen"], [key[-1]])
                self.assertEqual(marker["selection"].strip(), selection)
                self.assertTrue(v.alive())
                self.assertTrue(v.window.is_viewable())
                v.window.request_close()
                self.assertEqual(v.wait_exit(), 0)
                self.assertCleanStderr(v)
