"""The bridge in the real web view: page scripts at document start, a command
over the ipc scheme, and its reply."""

from harness import VorlixTestCase


class BridgeTest(VorlixTestCase):
    def test_greet_round_trip(self):
        self.server.panel_page = "greet.html"
        v = self.launch()
        facts = self.server.wait_result("bridge")
        self.assertEqual(facts["bridge"], "object")
        self.assertEqual(facts["invoke"], "function")
        greet = self.server.wait_result("greet")
        self.assertEqual(greet, {"ok": True, "value": "Hello, e2e tester! This greeting was written by "
                                                      "the native side of Vorlix."})
        unknown = self.server.wait_result("unknown")
        self.assertFalse(unknown["ok"])
        self.assertIn("no_such_command", unknown["error"])
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)
