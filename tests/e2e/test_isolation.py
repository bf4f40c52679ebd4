"""Which senders reach native commands, in the real web view: the panel's own
top frame, frames inside it (same origin, another origin, data:, sandboxed
srcdoc), a foreign page navigated to in place and a foreign page whose
navigation is being redirected to the panel; each over the ipc scheme and the
message transport, with no key, a wrong key and the valid key.

The valid key: the pages present the fixed key of `vorlix-e2e-fixed-key`, a
test build that exists only so a test can present a valid key from places no
real page could learn it (frames never receive the bridge scripts).

Outcomes: "ok" (answered), "denied" (the access check's refusal),
"error:<text>" (the command's own error reply: the call passed the check),
"status-<n>:<body>" (a scheme fault before any command ran), "silent"
(nothing came back). A message's reply is a script in the top frame, so the
top frame records the replies for every sender's probe ids."""

import re
import threading
import time

from harness import HTTP_PORT, VorlixTestCase, wait_until

PANEL = f"http://127.0.0.1:{HTTP_PORT}"
FOREIGN = f"http://localhost:{HTTP_PORT}"  # the same server under another host name: another origin
NO_KEY = "status-500:missing Vorlix-Key header"
NO_ORIGIN = "status-500:Origin header is not a valid URL"  # an opaque origin sends "null"
PASSED = "error:data not found"  # the channel fetch passed the check; nothing is queued under 4242

ANSWERED = {"greet": "ok", "title": "ok", "fetch": PASSED}
REMOTE = {"greet": "denied", "title": "denied", "fetch": PASSED}
SILENT = {"greet": "silent", "title": "silent", "fetch": "silent"}


def refused_scheme(without_key, wrong=SILENT):
    return {"none": dict.fromkeys(SILENT, without_key), "wrong": wrong}


# An opaque origin ("null") is refused before or after the key check; either
# way nothing runs.
OPAQUE = dict.fromkeys(SILENT, (NO_ORIGIN, "silent"))


# sender -> transport -> key -> {command: outcome}
TABLE = {
    "panel": {
        "scheme": {**refused_scheme(NO_KEY), "valid": ANSWERED},
        "message": {"none": SILENT, "wrong": SILENT, "valid": ANSWERED},
    },
    # A frame of the panel's origin can call the panel's bridge directly (it
    # may script its parent), and the scheme names only its origin: the
    # origin is the boundary, so its scheme calls are the panel's. Its
    # messages are refused like every frame's: their replies could only
    # reach the top frame.
    "same-origin": {
        "scheme": {**refused_scheme(NO_KEY), "valid": ANSWERED},
        "message": {"none": SILENT, "wrong": SILENT, "valid": SILENT},
    },
    "cross-origin": {
        "scheme": {**refused_scheme(NO_KEY), "valid": REMOTE},
        "message": {"none": SILENT, "wrong": SILENT, "valid": SILENT},
    },
    "data": {
        "scheme": {**refused_scheme(NO_KEY, OPAQUE), "valid": dict.fromkeys(SILENT, NO_ORIGIN)},
        "message": {"none": SILENT, "wrong": SILENT, "valid": SILENT},
    },
    "sandboxed": {
        "scheme": {**refused_scheme(NO_KEY, OPAQUE), "valid": dict.fromkeys(SILENT, NO_ORIGIN)},
        "message": {"none": SILENT, "wrong": SILENT, "valid": SILENT},
    },
    "foreign-top": {
        "scheme": {**refused_scheme(NO_KEY), "valid": REMOTE},
        "message": {"none": SILENT, "wrong": SILENT, "valid": REMOTE},
    },
}

ORIGINS = {"panel": PANEL, "same-origin": PANEL, "cross-origin": FOREIGN, "data": "null",
           "sandboxed": "null", "foreign-top": FOREIGN}


class IsolationTest(VorlixTestCase):
    def assertRows(self, sender, report):
        self.assertEqual(report["origin"], ORIGINS[sender], sender)
        self.assertEqual(report["transport"], "function", f"{sender}: no posting function")
        for transport, by_key in TABLE[sender].items():
            for key, by_command in by_key.items():
                for command, expected in by_command.items():
                    row = f"{transport}/{key}/{command}"
                    with self.subTest(sender=sender, row=row):
                        if isinstance(expected, tuple):
                            self.assertIn(report["outcomes"][row], expected)
                        else:
                            self.assertEqual(report["outcomes"][row], expected)

    def test_sender_transport_key_table(self):
        self.server.panel_page = "isolation_panel.html"
        self.server.routes["/plan"] = lambda h: h.send_body(
            200, f'{{"next": "{FOREIGN}/pages/isolation_foreign.html"}}', "application/json")

        v = self.launch("vorlix-e2e-fixed-key")
        reports = self.server.wait_result("panel", 60)
        for sender in ("panel", "same-origin", "cross-origin", "data", "sandboxed"):
            self.assertRows(sender, reports[sender])

        self.assertRows("foreign-top", self.server.wait_result("foreign-top", 60))
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_foreign_page_behind_a_redirect_to_the_panel(self):
        # The foreign page navigates to a URL that redirects to the panel, and
        # the panel's response is held back: meanwhile the view's URI is the
        # panel's but the foreign document is the one running. Its messages
        # must still be the foreign origin's. The page reports through the
        # bad-key line (its loads are stopped by then; see the page).
        release = threading.Event()
        self.addCleanup(release.set)
        held_at = []
        foreign_page = f"{FOREIGN}/pages/isolation_foreign.html?via=redirect"
        self.server.routes["/panel"] = lambda h: h.send_body(
            200, f'<script>location.href = "{foreign_page}";</script>')
        self.server.routes["/redirect-to-panel"] = lambda h: h.send_body(
            302, "", "text/plain", {"Location": f"{PANEL}/held-panel"})

        def held_panel(h):
            held_at.append(time.time() * 1000)
            release.wait(30)
            h.send_body(200, '<script src="/harness.js"></script>'
                             '<script>vx.post("landed", {href: location.href});</script>')
        self.server.routes["/held-panel"] = held_panel

        v = self.launch("vorlix-e2e-fixed-key")
        report = wait_until(lambda: re.search(r'"report:(\w+):(\d+):(\w+)"', v.stderr()), 60,
                            what="the page's report")
        here, sent_at, letters = report.group(1), int(report.group(2)), report.group(3)
        self.assertEqual(here, "foreign")
        self.assertTrue(held_at and held_at[0] < sent_at, "the probes ran before the redirect")
        rows = sorted(f"message/{key}/{command}" for key in ("none", "wrong", "valid")
                      for command in ANSWERED)
        expected = {row: TABLE["foreign-top"]["message"][row.split("/")[1]][row.split("/")[2]]
                    for row in rows}
        letter = {"ok": "o", "denied": "d", "silent": "s", PASSED: "e"}
        self.assertEqual(dict(zip(rows, letters)), {row: letter[o] for row, o in expected.items()})

        release.set()
        self.assertEqual(self.server.wait_result("landed", 30)["href"], f"{PANEL}/held-panel")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
