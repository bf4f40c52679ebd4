"""The page bridge in the real web view: both transports, the switch from the
ipc scheme to the script-message handler and back on reload, the scheme's
answers to hand-made requests, and the invocation key kept from page script."""

import os
import shutil
import subprocess
import tempfile

from harness import (HTTPS_PORT, PAGES, HttpsTestCase, SessionBus, VorlixTestCase, bad_key_lines,
                     binary)

GREETING_TAIL = "! This greeting was written by the native side of Vorlix."
BYTES_ERROR = ("invalid args `name` for command `greet`: command greet expected a value for key name "
               "but the IPC call used a bytes payload")
MISSING_NAME = "invalid args `name` for command `greet`: command greet missing required key name"

# A file manager on a private bus that answers ShowItems six seconds late.
SLOW_FILE_MANAGER = """
import sys
from gi.repository import Gio, GLib
XML = ("<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
       "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>")
c = Gio.DBusConnection.new_for_address_sync(sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
    | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
def call(conn, sender, path, iface, method, params, invocation):
    GLib.timeout_add(6000, lambda: invocation.return_value(None) and False)
c.register_object("/org/freedesktop/FileManager1", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0],
                  call, None, None)
c.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            GLib.Variant("(su)", ("org.freedesktop.FileManager1", 4)), None, 0, -1, None)
print("ready", flush=True)
GLib.MainLoop().run()
"""


def rejected(text):
    return {"ok": False, "type": "string", "error": text}


# Calls greet over the message transport: the page's CSP leaves out `ipc:`.
ALONE_PAGE = """<!doctype html><script src="/harness.js"></script>
<script src="/pages/bridge_lib.js"></script><script>
(async () => {
  vx.post('alone', {hasPost: typeof window.__VORLIX_IPC__,
                    greet: await bx.call('greet', {name: 'alone'})});
})();
</script>"""


# Texts that are not plain ASCII over the message transport: a name with
# characters beyond the BMP, one with a lone surrogate, and a text posted by
# hand that holds a lone surrogate (the native side answers its missing key
# with a console error, which shows that the text arrived).
ODD_TEXT_PAGE = r"""<!doctype html><script src="/harness.js"></script>
<script src="/pages/bridge_lib.js"></script><script>
(async () => {
  const out = {wide: await bx.call('greet', {name: 'caf\u00e9 \ud83d\ude00'}),
               lone: await bx.call('greet', {name: 'a\ud800b'})};
  out.console = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve('nothing'), 8000);
    console.error = (text) => { clearTimeout(timer); resolve(String(text)); };
    window.ipc.postMessage('{"x":"\ud800"}');
  });
  out.after = await bx.call('greet', {name: 'after'});
  vx.post('odd', out);
})();
</script>"""


class BridgeProtocolTest(VorlixTestCase):
    def test_texts_beyond_ascii_over_the_message_transport(self):
        self.server.routes["/panel"] = lambda h: h.send_body(
            200, ODD_TEXT_PAGE, headers={"Content-Security-Policy": "connect-src 'self'"})
        v = self.launch()
        out = self.server.wait_result("odd", 40)
        self.assertEqual(out["wide"], {"ok": True, "value": "Hello, caf\u00e9 \U0001f600" + GREETING_TAIL})
        # JSON.stringify writes the lone surrogate as an escape the reader
        # refuses: the call fails with the reader's words instead of waiting
        # for ever.
        self.assertEqual(out["lone"]["ok"], False, out["lone"])
        self.assertTrue(out["lone"]["error"].startswith("JSON error: "), out["lone"])
        self.assertTrue(out["console"].startswith("JSON error: missing field `__VORLIX_KEY__`"),
                        out["console"])
        self.assertEqual(out["after"], {"ok": True, "value": "Hello, after" + GREETING_TAIL})
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_without_the_web_extension_the_message_transport_refuses(self):
        # A copy of the executable with no web-process extension beside it:
        # no frame gets the tagged posting function, and no untagged way in
        # takes its place, so every call over the message transport fails
        # with a clear text, and standard error says why, once.
        alone = os.path.join(self.tmp, "alone")
        os.mkdir(alone)
        exe = os.path.join(alone, "vorlix-e2e-http")
        shutil.copy(binary(), exe)
        self.server.routes["/panel"] = lambda h: h.send_body(
            200, ALONE_PAGE, headers={"Content-Security-Policy": "connect-src 'self'"})
        v = self.launch(exe)
        out = self.server.wait_result("alone", 40)
        self.assertEqual(out["hasPost"], "undefined")
        self.assertEqual(out["greet"], rejected(
            "the message transport is not available in this application build"))
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        notes = [line for line in v.stderr().splitlines() if "web extension" in line]
        self.assertEqual(len(notes), 1, v.stderr())
        self.assertIn("was not found next to the executable", notes[0])

    def test_calls_over_the_scheme_transport(self):
        self.server.panel_page = "bridge_calls.html"
        v = self.launch()
        out = self.server.wait_result("calls", 30)
        self.assertEqual(out["greet"], {"ok": True, "value": "Hello, e2e tester" + GREETING_TAIL})
        self.assertEqual(out["unusual"]["value"],
                         "Hello, say \"hi\"\nnew line \u00e9\u4e16\u754c ' \\" + GREETING_TAIL)
        # invoke without a payload sends an empty object.
        self.assertEqual(out["noPayload"], rejected(MISSING_NAME))
        # A Uint8Array payload travels as raw bytes; inside an object, as an
        # array of numbers.
        self.assertEqual(out["bytes"], rejected(BYTES_ERROR))
        self.assertEqual(out["nestedBytes"], rejected(
            "invalid args `name` for command `greet`: invalid type: sequence, expected a borrowed string"))
        self.assertEqual(out["number"], rejected(
            "invalid args `name` for command `greet`: invalid type: integer `42`, expected a borrowed string"))
        self.assertEqual(out["unknown"], rejected("Command no_such_command not found"))
        with self.subTest("a raw success reply arrives as an array buffer"):
            self.assertEqual(out["rgba"], {"ok": True, "value": {"arrayBuffer": out["pixels"]}})
        # Both callbacks of every call are gone after its reply.
        self.assertEqual(out["callbacksLeft"], 0)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_hand_made_scheme_requests(self):
        self.server.panel_page = "bridge_raw.html"
        v = self.launch()
        out = self.server.wait_result("raw", 40)

        def fault(text, status=500):
            return {"status": status, "body": text, "contentType": "text/plain", "replyStatus": None}

        only_post = fault("only POST and OPTIONS are allowed", 405)
        self.assertEqual(out["get"], only_post)
        self.assertEqual(out["put"], only_post)
        # The engine sends no preflight for the scheme (the handler is never
        # asked for OPTIONS then), but an explicit OPTIONS request reaches it.
        self.assertEqual(out["options"], {"status": 200, "body": "", "contentType": None,
                                          "replyStatus": None})
        self.assertEqual(out["noKey"], fault("missing Vorlix-Key header"))
        self.assertEqual(out["noSuccess"], fault("missing Vorlix-Success-Id header"))
        self.assertEqual(out["badSuccess"], fault("Vorlix-Success-Id header value must be a numeric string"))
        self.assertEqual(out["bigError"], fault("Vorlix-Error-Id header value must be a numeric string"))
        self.assertEqual(out["emptyError"], fault("Vorlix-Error-Id header value must be a numeric string"))
        self.assertEqual(out["textPlain"], fault("content type text/plain is not implemented"))
        self.assertEqual(out["badType"], fault("unknown content type"))
        self.assertEqual(out["badJson"], {"pending": True})
        # A wrong key: no answer at all, and one line on standard error that
        # shows the key received (its tab escaped).
        self.assertEqual(out["wrongKey"], {"pending": True})
        self.assertEqual(out["keyOverride"], {"ok": True, "value": "Hello, override" + GREETING_TAIL})
        lines = bad_key_lines(v.stderr())
        self.assertEqual(lines, ["not-the-key", "e2e-wrong\\x09key"])
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_fallback_to_the_message_transport_until_reload(self):
        # The first load carries a content security policy that does not let
        # the page connect to the ipc scheme: a real reason for a scheme
        # request to fail, which the page's own script cannot bring about
        # (the transport holds its own fetch). The reload comes without it.
        loads = []

        def panel(handler):
            loads.append(handler.path)
            with open(os.path.join(PAGES, "bridge_fallback.html"), "rb") as f:
                body = f.read()
            csp = {"Content-Security-Policy": "connect-src 'self'"} if len(loads) == 1 else {}
            handler.send_body(200, body, headers=csp)

        self.server.routes["/panel"] = panel
        v = self.launch()
        first = self.server.wait_result("load", 40)
        self.assertEqual(first["load"], 1)
        # The first call tried the scheme once, then went on over the message
        # transport, where its bytes are a JSON array.
        self.assertEqual(first["first"], rejected(MISSING_NAME))
        self.assertEqual(first["attemptsAfterFirst"], 1)
        self.assertEqual(first["greet"], {"ok": True, "value": "Hello, fallback" + GREETING_TAIL})
        self.assertEqual(first["second"], rejected(MISSING_NAME))
        self.assertEqual(first["blockedFlags"], [True])
        # No later call tried the scheme again.
        self.assertEqual(first["attempts"], 1)

        second = self.server.wait_result("load", 30)
        self.assertEqual(second["load"], 2)
        self.assertEqual(second["first"], rejected(BYTES_ERROR))
        self.assertEqual(second["greet"], {"ok": True, "value": "Hello, fallback" + GREETING_TAIL})
        self.assertEqual(second["second"], rejected(BYTES_ERROR))
        self.assertEqual(second["blockedFlags"], [])
        self.assertEqual(second["attempts"], 0)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_hostile_page_never_sees_the_key(self):
        # The test cannot know the key either; it checks instead that nothing
        # the page's hooks caught works as a key, and that they did catch what
        # passed through them (a control key sent by the page itself).
        loads = []

        def panel(handler):
            # The first load over the message transport, the second over the scheme.
            loads.append(handler.path)
            with open(os.path.join(PAGES, "bridge_hostile.html"), "rb") as f:
                csp = {"Content-Security-Policy": "connect-src 'self'"} if len(loads) == 1 else {}
                handler.send_body(200, f.read(), headers=csp)

        self.server.routes["/panel"] = panel
        v = self.launch()
        first = self.server.wait_result("hostile-first", 60)
        self.assertEqual(first["bytes"], rejected(MISSING_NAME))  # message transport
        self.assertEqual(first["greet"], {"ok": True, "value": "Hello, hostile" + GREETING_TAIL})
        self.assertGreater(first["hits"]["stringify"], 0)
        out = self.server.wait_result("hostile", 60)
        self.assertEqual(out["load"], 2)
        self.assertLessEqual(set(first["candidates"]), set(out["candidates"]))
        self.assertEqual(out["greet"], {"ok": True, "value": "Hello, hostile" + GREETING_TAIL})
        self.assertEqual(out["bytes"], rejected(BYTES_ERROR))
        self.assertEqual(out["map"], {"ok": True, "value": "Hello, map" + GREETING_TAIL})
        self.assertEqual(out["pending"], {"ok": True, "value": "Hello, pending" + GREETING_TAIL})
        self.assertEqual(out["hooked"], {"ok": True, "value": "Hello, hooked" + GREETING_TAIL})
        self.assertEqual(out["array"], rejected(BYTES_ERROR))
        self.assertEqual(out["headerObject"], {"ok": True, "value": "Hello, header" + GREETING_TAIL})
        self.assertGreater(out["hits"]["callers"], 0)
        self.assertEqual(out["after"], {"ok": True, "value": "Hello, still works" + GREETING_TAIL})
        self.assertIn("controlKey0123456789", out["candidates"])
        self.assertGreater(out["hits"]["fetch"], 0)
        self.assertGreater(out["hits"]["protoGet"], 0)
        self.assertGreater(out["sourceCount"], 5)
        self.assertEqual(out["answered"], [])
        # Every try was dropped by the key check: one line each, plus the control.
        lines = bad_key_lines(v.stderr())
        self.assertEqual(sorted(lines), sorted(out["candidates"] + ["controlKey0123456789"]))
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_reply_for_a_reloaded_page_never_reaches_the_new_page(self):
        # The late reply: revealing a file asks the file manager over D-Bus,
        # and this one answers only after six seconds; by then the page
        # has been reloaded, and the reply belongs to the load that asked.
        bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        self.addCleanup(bus.stop)
        manager = subprocess.Popen(["/usr/bin/python3", "-c", SLOW_FILE_MANAGER, bus.address],
                                   stdout=subprocess.PIPE, text=True, start_new_session=True)

        def stop_manager():
            manager.kill()
            manager.wait(5)
            manager.stdout.close()
        self.addCleanup(stop_manager)
        self.assertEqual(manager.stdout.readline().strip(), "ready")
        self.serve_blocking_scheme("bridge_late_reply.html")
        v = self.launch(env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
        first = self.server.wait_result("first", 30)
        self.assertEqual(len(first["ids"]), 2)
        second = self.server.wait_result("second", 40)
        self.assertEqual(second["greet"], {"ok": True, "value": "Hello, second load" + GREETING_TAIL})
        self.assertEqual(second["after"], {"ok": True, "value": "Hello, after the late reply" + GREETING_TAIL})
        late = [w for w in second["warnings"] if str(first["ids"][0]) in w or str(first["ids"][1]) in w]
        self.assertEqual(late, [], second["warnings"])
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def serve_blocking_scheme(self, page):
        """Serves `page` as the panel with a policy that blocks the ipc scheme."""
        def panel(handler):
            with open(os.path.join(PAGES, page), "rb") as f:
                handler.send_body(200, f.read(), headers={"Content-Security-Policy": "connect-src 'self'"})
        self.server.routes["/panel"] = panel

    def test_large_replies_over_the_message_transport(self):
        self.serve_blocking_scheme("bridge_large.html")
        v = self.launch()
        out = self.server.wait_result("large", 40)
        self.assertTrue(out["longGreetIntact"])
        self.assertEqual(out["longGreetParses"], 0)
        self.assertEqual(out["image"], "ok")
        # 16384 raw bytes arrive as an array of numbers, every byte intact,
        # parsed by the application's own code once the reply's document
        # matched: the page's JSON.parse never runs for it.
        self.assertTrue(out["bigArrayIntact"])
        self.assertEqual(out["bigParses"], 0)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)


class BridgeOverHttpsTest(HttpsTestCase):
    """greet from an HTTPS panel goes over the scheme transport (not blocked
    as mixed content). The test CA is trusted in the launch's mount namespace
    only, as in test_https."""

    def test_greet_from_an_https_panel(self):
        self.https.panel_page = "bridge_https.html"
        v = self.launch("vorlix-e2e-https", wrapper=self.trusted())
        out = self.https.wait_result("https", 40)
        self.assertEqual(out["href"], f"https://localhost:{HTTPS_PORT}/panel")
        self.assertEqual(out["greet"], {"ok": True, "value": "Hello, https" + GREETING_TAIL})
        self.assertEqual(out["bytes"], rejected(BYTES_ERROR))
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)
