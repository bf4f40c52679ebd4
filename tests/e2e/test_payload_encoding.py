"""What the page's transports send for payloads JSON cannot carry as they
are (maps, byte arrays, serialisation hooks), wherever they sit in the value,
over both transports."""

import os
import unittest

from harness import PAGES, VorlixTestCase

EXPECTED = {
    "plain": {"a": 1, "b": [1, "x", None, True, 1.5], "c": {"d": "\u00e9"}},
    "sparse": {"s": [1, None, 3]},
    "nestedMap": {"outer": {"m": {"k": 1}}},
    "bytesInArray": {"list": [1, [1, 2]]},
    "bufferInObject": {"buf": [3]},
    "hook": {"x": "hooked"},
    "inheritedHook": {"x": "from proto"},
    "toJsonMap": {"t": {"z": 2}},
    "getter": {"g": {"a": 1}},
    "nullProto": {"m": {"n": 3}},
    "manyValues": {"items": [{"i": i} for i in range(300)] + [{"m": {"last": True}}]},
}



def chain(depth, inner):
    for _ in range(depth):
        inner = {"n": inner}
    return inner


EXPECTED["deepChain"] = chain(300, {"m": {"deep": 1}})


class PayloadEncodingTest(VorlixTestCase):
    def run_page(self, policy):
        def panel(handler):
            with open(os.path.join(PAGES, "payload_encoding.html"), "rb") as f:
                body = f.read()
            handler.send_body(200, body, headers=policy)

        self.server.routes["/panel"] = panel
        v = self.launch()
        out = self.server.wait_result("encoding", 60)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)
        return out

    def check(self, out):
        for name, expected in EXPECTED.items():
            with self.subTest(case=name):
                self.assertEqual(out["replies"][name], {"ok": True, "value": None})
                self.assertEqual(out["payloads"][name], expected)
        self.assertEqual(out["getterCalls"], 1)

    def test_over_the_scheme(self):
        out = self.run_page({})
        self.assertEqual(out["schemeAttempts"], 0)
        self.check(out)

    def test_over_the_message_transport(self):
        # A policy that refuses ipc: to fetch: the bridge falls back after
        # the first call's attempt.
        out = self.run_page({"Content-Security-Policy": "connect-src 'self'"})
        self.assertEqual(out["schemeAttempts"], 1)
        self.check(out)


if __name__ == "__main__":
    unittest.main()
