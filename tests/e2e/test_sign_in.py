"""HTTP authentication: a panel behind a Basic challenge gets the engine's
sign-in form, driven with real key presses; the right name and password load
the panel, cancelling shows the server's own 401 page."""

import base64
import unittest

from harness import VorlixTestCase, run_tool

GOOD = "Basic " + base64.b64encode(b"operator:s3cret pass").decode()
SIGNED_IN = "<!doctype html><script src='/harness.js'></script><script>vx.post('page', 'panel')</script>"
REFUSED = ("<!doctype html><title>401</title><script src='/harness.js'></script>"
           "<script>vx.post('page', 'refused')</script><p>Sign-in required</p>")


class SignInTest(VorlixTestCase):
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()

        def protected(handler):
            if handler.headers.get("Authorization") == GOOD:
                handler.send_body(200, SIGNED_IN)
            else:
                handler.send_body(401, REFUSED,
                                  headers={"WWW-Authenticate": 'Basic realm="Panel"'})

        self.server.routes["/panel"] = protected
        self.vorlix = self.launch()
        self.window = self.vorlix.wait_window()
        # The form asks only when the challenge came: the server saw it.
        self.server.wait_request(lambda r: r[1] == "/panel", what="the first request")

    # Where the engine's form is, inside the window: it is centred in the
    # view at a size of its own.
    USERNAME = (676, 397)
    PASSWORD = (676, 438)
    CANCEL = (564, 525)
    AUTHENTICATE = (715, 525)

    def click(self, at):
        run_tool(["xdotool", "mousemove", "--window", str(self.window.wid), str(at[0]), str(at[1]),
                  "click", "1"], self.display)

    def fill(self, at, text):
        self.click(at)
        run_tool(["xdotool", "key", "ctrl+a", "type", "--delay", "20", text], self.display)

    def until_page(self, act):
        """Repeats `act` until the page reports itself: the form comes up a
        moment after the challenge, and a click before it lands on nothing."""
        for _ in range(6):
            act()
            pages = list(self.server.results_within("page", 5))
            if pages:
                return pages
        self.fail("no page after the sign-in form")

    def test_right_credentials_load_the_panel(self):
        def sign_in():
            self.fill(self.USERNAME, "operator")
            self.fill(self.PASSWORD, "s3cret pass")
            self.click(self.AUTHENTICATE)

        self.assertEqual(self.until_page(sign_in), ["panel"])
        authorised = [r for r in self.server.requests
                      if r[1] == "/panel" and r[2].get("Authorization") == GOOD]
        self.assertEqual(len(authorised), 1)

    def test_cancel_shows_the_servers_401_page(self):
        self.assertEqual(self.until_page(lambda: self.click(self.CANCEL)), ["refused"])
        self.assertTrue(self.vorlix.alive())


if __name__ == "__main__":
    unittest.main()
