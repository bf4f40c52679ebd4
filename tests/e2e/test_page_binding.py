"""What the native side sends into a page reaches only the document it is
meant for, and page content cannot take the application's globals.

A panel that navigates in place to a foreign page while event deliveries,
large replies and channel messages are on their way must not hand any of
them to the foreign document, however that document hooks the built-ins a
delivery could run through. Elements named like the application's globals
must not stand in for them."""

import time

from harness import OTHER_PORT, SecondOriginTestCase

ROUNDS = 8


class InFlightAcrossNavigationTest(SecondOriginTestCase):
    def test_a_foreign_page_captures_nothing_sent_to_the_panel(self):
        self.server.panel_page = "binding_panel.html"
        # The engine refuses the ipc scheme: replies come back as scripts.
        self.server.panel_headers = {"Content-Security-Policy": "connect-src 'self'"}
        foreign = f"http://127.0.0.1:{OTHER_PORT}/pages/binding_foreign.html"
        self.server.routes["/next"] = lambda h: h.send_body(200, foreign, "text/plain")
        rounds = {"left": ROUNDS}

        def back(handler):
            rounds["left"] -= 1
            handler.send_body(200, self.server.origin + "/panel" if rounds["left"] > 0 else "",
                              "text/plain")
        self.other.routes["/back"] = back
        v = self.launch()
        v.wait_window()
        for n in range(ROUNDS):
            panel = self.server.wait_result("panel", 60)
            self.assertNotIn("error", panel, panel)
            self.assertGreater(panel["events"], 0, "no delivery was in flight")
            seen = self.other.wait_result("foreign", 60)
            self.assertEqual(seen["count"], 0, f"round {n}: {seen['captured']}")
            # The registry is the application's own: the page could not plant one.
            self.assertFalse(seen["planted"])
        self.assertEqual(self.server.count("POST", "/result/page-error"), 0)


class NamedElementsTest(SecondOriginTestCase):
    def test_elements_named_like_the_globals_replace_none_of_them(self):
        self.server.panel_page = "binding_named.html"
        v = self.launch()
        v.wait_window()
        out = self.server.wait_result("named", 60)
        for name, d in out["own"].items():
            self.assertTrue(d["own"], name)
            self.assertFalse(d["element"], name)
        for name in ("__VORLIX_BRIDGE__", "__VORLIX_IPC__", "__internal_unstable_listeners_object_id__",
                     "__internal_unstable_listeners_function_id__"):
            self.assertEqual((out["own"][name]["writable"], out["own"][name]["configurable"]),
                             (False, False), name)
        self.assertFalse(out["bridgeIsElement"])
        self.assertEqual(out["invoke"], "function")
        self.assertTrue(str(out["greet"]).startswith("Hello, named"), out["greet"])
        self.assertEqual(out["event"], [7])


if __name__ == "__main__":
    import unittest
    unittest.main()
