"""A page restored from the back/forward cache keeps its document but is a new
page load for the native side: the listener it registered before leaving is
gone (an event reaches only a listener registered after the restore), and
calls made after the restore are answered."""

from harness import VorlixTestCase


class BackForwardCacheTest(VorlixTestCase):
    def test_a_restored_page_is_a_new_load(self):
        self.server.panel_page = "bfcache.html"
        v = self.launch()
        w = v.wait_window()
        before = self.server.wait_result("leaving", 60)
        self.assertEqual(before, {"listen": True, "emit": True, "delivered": ["before leaving"]})
        nxt = self.server.wait_result("next", 30)
        self.assertEqual(nxt["href"], self.server.origin + "/pages/bfcache_next.html")

        restored = self.server.wait_result("restored", 30)
        self.assertNotIn("error", restored)
        self.assertTrue(restored["persisted"],
                        f"the panel was loaded again instead of restored from the cache: {restored}")
        self.assertEqual(restored["restores"], 1)
        self.assertEqual(restored["href"], self.server.origin + "/panel")
        self.assertEqual(self.server.count("GET", "/panel"), 1)

        # Calls made after the restore get their own replies.
        for key, name in (("greet", "restored page"), ("again", "restored page again")):
            self.assertTrue(restored[key].get("ok"), restored[key])
            self.assertTrue(restored[key]["value"].startswith(f"Hello, {name}!"), restored[key])
        # A listener registered after the restore gets the event; the one of
        # the load before the navigation gets nothing.
        self.assertTrue(restored["listen"])
        self.assertTrue(restored["emit"])
        self.assertEqual(restored["late"], ["after restore"])
        self.assertEqual(restored["early"], [])
        # Calls still running when the page left: answered with their own
        # reply, or never, or refused as already received (the engine sent
        # the cut-off request on after the restore, the command ran, and the
        # transport's resend over messages was not run a second time);
        # nothing else reaches them.
        print("\n  calls in flight when the page left: "
              + ", ".join("pending" if o.get("pending") else ("answered" if o.get("ok") else "failed")
                          for o in restored["inFlight"]))
        for i, outcome in enumerate(restored["inFlight"]):
            if outcome.get("pending"):
                continue
            if not outcome.get("ok"):
                self.assertEqual(outcome.get("error"),
                                 "this call was already received and is not run a second time")
            else:
                self.assertTrue(outcome["value"].startswith(f"Hello, in flight {i}!"), outcome)

        self.assertEqual(self.server.results.get("page-error", []), [])
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)


if __name__ == "__main__":
    import unittest
    unittest.main()
