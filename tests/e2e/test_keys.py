"""Key hygiene and the cost of requests without the key, in the real web
view: a panel-origin page that replaces built-ins never gets the key printed
on standard error; a cross-origin frame that floods both transports without
the key neither stalls the panel's calls nor leaves memory behind; the
engine's remote-inspector variables open nothing."""

import os
import re
import socket
import threading
import time

from harness import HTTP_PORT, VorlixTestCase, wait_until

FIXED_KEY = "e2e-fixed-key-0123456789abcdef"
BAD_KEY = "vorlix: dropped a bridge request with a bad invocation key: "
GREETING = re.compile(r"^Hello, patched")
MB = 1024 * 1024


def rss_bytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


def listening_ports():
    """TCP ports listening in this test's own network namespace."""
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if fields[3] == "0A":  # LISTEN
                        ports.add(int(fields[1].rsplit(":", 1)[1], 16))
        except OSError:
            pass
    return ports


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class KeyHygieneTest(VorlixTestCase):
    def test_patched_builtins_never_bring_the_key_to_stderr(self):
        self.server.panel_page = "key_patched_builtins.html"
        v = self.launch("vorlix-e2e-fixed-key")
        out = self.server.wait_result("patched", 30)
        # The page's own key-like option headers are left out, so the call
        # goes through with the real key alone.
        self.assertTrue(out["greet"]["ok"], out)
        self.assertRegex(out["greet"]["value"], GREETING)

        def bad_key_lines():
            return [l for l in v.stderr().splitlines() if l.startswith(BAD_KEY)]

        wait_until(lambda: len(bad_key_lines()) >= out["presented"], 30,
                   what="a bad-key line for each presented key")
        lines = bad_key_lines()
        err = v.stderr()
        self.assertNotIn(FIXED_KEY, err)
        self.assertEqual(len(lines), out["presented"], err)
        withheld = [l for l in lines if "(not shown: it contains the invocation key;" in l]
        # Every presented value but "no key here" held the key.
        self.assertEqual(len(withheld), out["presented"] - 1, err)
        self.assertIn(BAD_KEY + '"no key here"', lines)
        for line in lines:
            self.assertLessEqual(len(line), 400)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)


class InspectorEnvironmentTest(VorlixTestCase):
    def test_inspector_variables_open_nothing(self):
        before = listening_ports()
        inspector, http_inspector = free_port(), free_port()
        v = self.launch(env={"WEBKIT_INSPECTOR_SERVER": f"127.0.0.1:{inspector}",
                             "WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{http_inspector}"})
        self.server.wait_result("loaded", 30)
        # The page has loaded, so the engine has started everything it starts.
        self.assertTrue(v.alive())
        self.assertEqual(listening_ports() - before, set())
        for port in (inspector, http_inspector):
            with socket.socket() as s:
                self.assertNotEqual(s.connect_ex(("127.0.0.1", port)), 0, port)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)


class KeylessFloodTest(VorlixTestCase):
    def test_a_keyless_flood_neither_stalls_the_panel_nor_keeps_memory(self):
        self.server.panel_page = "flood_panel.html"
        go = threading.Event()

        def wait_for_go(handler):
            go.wait(60)
            handler.send_body(200, "go", "text/plain")

        self.server.routes["/go"] = wait_for_go
        # ASan holds freed memory in a quarantine (256 MB by default) to catch
        # use after free; a small one lets RSS show what the program keeps.
        asan = os.environ.get("ASAN_OPTIONS", "")
        v = self.launch(env={"ASAN_OPTIONS": (asan + ":" if asan else "") + "quarantine_size_mb=16"})
        self.server.wait_result("ready", 30)
        time.sleep(1.0)  # let start-up allocations settle before the baseline
        before = rss_bytes(v.pid)
        peak = [before]
        sampling = threading.Event()

        def sample():
            while not sampling.is_set():
                try:
                    peak[0] = max(peak[0], rss_bytes(v.pid))
                except OSError:
                    return
                time.sleep(0.1)

        sampler = threading.Thread(target=sample, daemon=True)
        sampler.start()
        started = time.monotonic()
        go.set()
        stats = self.server.wait_result("flood-done", 180)
        flood_seconds = time.monotonic() - started
        # Memory comes back once the frame is gone: bounded wait.
        limit = before + 150 * MB
        try:
            wait_until(lambda: rss_bytes(v.pid) <= limit, 30, what="RSS back near its level")
        finally:
            sampling.set()
            sampler.join(5)
            after = rss_bytes(v.pid)
            print(f"\nflood: RSS before {before / MB:.0f} MB, peak {peak[0] / MB:.0f} MB, "
                  f"after {after / MB:.0f} MB; panel calls {stats['calls']} "
                  f"({stats['duringFlood']} during the flood), longest gap between replies "
                  f"{stats['maxGapMs']:.0f} ms; flood took {flood_seconds:.1f} s")
        self.assertEqual(stats["failures"], [])
        self.assertGreater(stats["duringFlood"], 0)
        self.assertEqual(stats["frame"]["noKey"]["status"], 500, stats["frame"])
        self.assertEqual(stats["frame"]["noKey"]["body"], "missing Vorlix-Key header")
        self.assertLessEqual(after, limit)
        err = v.stderr()
        self.assertIn(BAD_KEY + '"guess0"', err)
        # The frame's messages are refused for their sender before any key
        # check, so none of them gets as far as a bad-key line.
        self.assertNotIn(BAD_KEY + '"guess"\n', err)
        self.assertTrue(v.alive())
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)
