"""The access check comes before the payload: a page of another origin
loaded in the window (it has the bridge and its key, as every top-level page
does) calls `greet` with payloads the native side could not take: 1,100
levels deep, 60 MiB that the JSON reader refuses, 65 MiB (over the size
limit). Over the ipc scheme and over the message transport, each gets the
access refusal, never a parse or size fault: nothing of it was read."""

import os

from harness import HTTP_PORT, VorlixTestCase

FOREIGN = f"http://localhost:{HTTP_PORT}"  # the panel's server under another host name
PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages", "foreign_payloads.html")
CSP = {"Content-Security-Policy": "connect-src 'self'"}  # blocks ipc:, forcing the message transport
DENIED = {"ok": False, "type": "string", "error": "Command greet not allowed by ACL"}


class AccessBeforeBodyTest(VorlixTestCase):
    def test_a_foreign_page_is_refused_before_its_payload_is_read(self):
        with open(PAGE, encoding="utf-8") as f:
            page = f.read()
        self.server.routes["/panel"] = lambda h: h.send_body(
            200, f'<script>location.href = "{FOREIGN}/foreign/scheme";</script>')
        self.server.routes["/foreign/scheme"] = lambda h: h.send_body(200, page)
        self.server.routes["/foreign/message"] = lambda h: h.send_body(200, page, headers=CSP)
        v = self.launch()
        for transport in ("scheme", "message"):
            report = self.server.wait_result("foreign", 120)
            with self.subTest(transport=transport):
                self.assertEqual(report["href"], f"{FOREIGN}/foreign/{transport}")
                if transport == "scheme":
                    self.assertEqual(report["schemeAttempts"], 0)
                else:
                    self.assertGreater(report["schemeAttempts"], 0)
                for payload in ("deep1100", "unreadable60MiB", "over64MiB"):
                    self.assertEqual(report[payload], DENIED, payload)
        self.assertTrue(v.alive())
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
