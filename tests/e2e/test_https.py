"""The panel over HTTPS, with a CA trusted only inside the test's process tree."""

import time

from harness import HTTPS_PORT, HttpsTestCase


class HttpsPanelTest(HttpsTestCase):
    def test_panel_loads_over_https(self):
        v = self.launch("vorlix-e2e-https", wrapper=self.trusted())
        method, path, _ = self.https.wait_request(lambda r: True, what="the first request")
        self.assertEqual((method, path), ("GET", "/panel"))
        loaded = self.https.wait_result("loaded")
        self.assertEqual(loaded["href"], f"https://localhost:{HTTPS_PORT}/panel")
        w = v.wait_window()
        self.assertEqual(w.title(), "Vorlix")
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_untrusted_certificate_is_not_accepted(self):
        # Without the test CA the engine refuses the page: nothing is served
        # past the handshake, and the window still opens and quits cleanly.
        v = self.launch("vorlix-e2e-https")
        w = v.wait_window()
        time.sleep(2)
        self.assertEqual(self.https.count("GET", "/panel"), 0)
        self.assertEqual(self.https.results.get("loaded", []), [])
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
