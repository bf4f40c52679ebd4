"""Each call runs at most once: the same call (the same pair of callback ids)
sent over the ipc scheme and over the message transport, in either order, as
the page's transport does when it cannot read a scheme response. The command
(an emit the page listens to) runs once; the second send gets the
already-received error. Calls with other ids still run."""

from harness import VorlixTestCase

ALREADY = "this call was already received and is not run a second time"


class RunOnceTest(VorlixTestCase):
    def test_a_call_sent_over_both_transports_runs_once(self):
        self.server.panel_page = "run_once.html"
        v = self.launch("vorlix-e2e-fixed-key")
        out = self.server.wait_result("runOnce", 60)
        self.assertEqual(out["listen"]["ok"], True, out["listen"])
        ran = {"status": 200, "replyStatus": "ok", "body": "null"}
        self.assertEqual(out["schemeThenMessage"], {"scheme": ran,
                                                    "message": {"ok": False, "error": ALREADY}})
        self.assertEqual(out["messageThenScheme"], {
            "message": {"ok": True, "value": None},
            "scheme": {"status": 200, "replyStatus": "error", "body": f'"{ALREADY}"'}})
        self.assertEqual(out["fresh"], {"message": {"ok": True, "value": None}, "scheme": ran})
        self.assertEqual(out["delivered"], ["a", "b", "c", "d"])
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
