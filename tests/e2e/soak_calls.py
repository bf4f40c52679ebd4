"""The soak: many mixed calls from the panel in the real web view (greetings
of every size up to 1 MiB, event emit/listen/unlisten, channel messages large
and small, window queries) over both transports, with page reloads and
content-process kills along the way, while the UI process's memory, file
descriptors and threads are sampled.

Not an e2e.* entry (the file name keeps it out of that glob): ctest runs it as
soak.calls (label soak, configuration soak), `make soak` runs that.

Environment: VORLIX_SOAK_CALLS (default 100000), VORLIX_SOAK_RELOAD_EVERY
(5000), VORLIX_SOAK_KILL_EVERY (20000): every RELOAD_EVERY calls the page
reloads, except at multiples of KILL_EVERY, where the test kills the content
process instead. Loads alternate between the ipc scheme and, under a content
security policy whose connect-src leaves ipc: out, the message transport.
"""

import json
import os
import signal
import threading
import time

from harness import VorlixTestCase, run_tool, wait_until

LEAVING_BURST = 48  # calls left in flight when a load ends
IN_FLIGHT = 8  # calls the page keeps in flight
BIG_CHANNEL_MESSAGE = 256 << 10  # the menu item id whose activation is fetched
RSS_GROWTH_LIMIT_MIB = 5.0
ENVELOPE_CALLS = 1000  # calls per stretch of the RSS fit
CSP = {"Content-Security-Policy": "connect-src 'self'"}
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error", "UndefinedBehaviorSanitizer")


def make_plans(calls, reload_every, kill_every):
    """One entry per page load: its calls (the leaving burst included), how
    it ends, and whether its scheme requests are blocked."""
    plans = []
    done = 0
    while done < calls:
        n = min(reload_every, calls - done)
        done += n
        last = done >= calls
        end = "finish" if last else ("kill" if done % kill_every == 0 else "reload")
        index = len(plans)
        plans.append({
            "load": index,
            "calls": n if last else max(n - LEAVING_BURST, 1),
            "end": end,
            "csp": index % 2 == 1,
            "seed": 0x5eed0000 + index,
            "inFlight": IN_FLIGHT,
            "leavingBurst": LEAVING_BURST,
            "bigChannel": BIG_CHANNEL_MESSAGE,
        })
    return plans


def proc_figures(pid):
    """(RSS in KiB, open file descriptors, threads) of a live process."""
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
    return rss, len(os.listdir(f"/proc/{pid}/fd")), len(os.listdir(f"/proc/{pid}/task"))


def lower_envelope(points, width):
    """The lowest sample of each stretch of `width` calls, at its call count."""
    lowest = {}
    for x, y in points:
        key = x // width
        if key not in lowest or y < lowest[key][1]:
            lowest[key] = (x, y)
    return [lowest[k] for k in sorted(lowest)]


def slope(points):
    """Least-squares slope of y over x."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


class SoakTest(VorlixTestCase):
    CALLS = int(os.environ.get("VORLIX_SOAK_CALLS", "100000"))
    RELOAD_EVERY = int(os.environ.get("VORLIX_SOAK_RELOAD_EVERY", "5000"))
    KILL_EVERY = int(os.environ.get("VORLIX_SOAK_KILL_EVERY", "20000"))
    # Whether to judge memory, descriptors, threads and the keyboard-driven
    # channel messages (a short run is too short for any of them).
    CHECK_RESOURCES = True
    # Under the sanitizers the resident set is the sanitizer allocator's: it
    # keeps freed blocks of each size in caches of its own and grows by about
    # 100 KiB per 1000 calls where the plain build stays flat. There the
    # slope is printed, not judged; make soak judges it on the release build.
    SANITIZED = os.environ.get("VORLIX_SOAK_SANITIZED") == "1"

    def setUp(self):
        super().setUp()
        self.plans = make_plans(self.CALLS, self.RELOAD_EVERY, self.KILL_EVERY)
        self.lock = threading.Condition()
        self.panel_gets = 0
        self.traps = []
        self.leaving = {}
        self.calls_before = 0  # calls of the loads already reported
        self.progress = 0  # calls of the current load so far
        self.samples = []  # (calls, rss KiB, fds, threads)
        self.server.routes["/panel"] = self.serve_panel
        self.server.routes["/soak/plan"] = self.serve_plan
        self.server.routes["/soak/leaving"] = self.record_leaving
        self.server.routes["/result/progress"] = self.record_progress

    # -- panel server routes
    def current_plan(self):
        return self.plans[min(self.panel_gets - 1, len(self.plans) - 1)]

    def serve_panel(self, handler):
        with self.lock:
            self.panel_gets += 1
            plan = self.current_plan()
            self.progress = 0
        with open(os.path.join(os.path.dirname(__file__), "pages", "soak.html"), "rb") as f:
            handler.send_body(200, f.read(), headers=CSP if plan["csp"] else None)

    def serve_plan(self, handler):
        with self.lock:
            plan = dict(self.current_plan(), traps=self.traps)
        handler.send_body(200, json.dumps(plan), "application/json")

    def record_leaving(self, handler):
        leaving = json.loads(handler.body)
        with self.lock:
            self.traps = leaving["ids"]
            self.leaving[leaving["load"]] = leaving
            self.lock.notify_all()
        handler.send_body(204, b"", "text/plain")

    def record_progress(self, handler):
        with self.lock:
            self.progress = json.loads(handler.body)["issued"]
        handler.send_body(204, b"", "text/plain")

    # -- sampling
    def sample_forever(self, pid, stop):
        while not stop.wait(0.5):
            try:
                figures = proc_figures(pid)
            except (OSError, StopIteration):
                return
            with self.lock:
                self.samples.append((self.calls_before + self.progress, *figures))

    def press_big_item_now_and_then(self, stop):
        # Alt+S opens the page's "&Soak" menu, B activates "&Big"; Escape
        # closes whatever a reload left open.
        while not stop.wait(3.0):
            try:
                run_tool(["xdotool", "key", "--delay", "100", "alt+s", "b"], self.display, check=False)
                run_tool(["xdotool", "key", "--delay", "100", "Escape", "Escape"], self.display, check=False)
            except Exception:  # a slow tool on a loaded machine is no failure of the program
                pass

    def test_mixed_calls_reloads_and_kills(self):
        launch_env = {
            # A small quarantine, so freed memory comes back and the RSS
            # slope shows real growth rather than the sanitizer's cache.
            "ASAN_OPTIONS": "quarantine_size_mb=16:malloc_context_size=8:allocator_release_to_os_interval_ms=500",
        }
        started = time.monotonic()
        v = self.launch(env=launch_env)
        w = v.wait_window()
        stop = threading.Event()
        threads = [threading.Thread(target=self.sample_forever, args=(v.pid, stop), daemon=True),
                   threading.Thread(target=self.press_big_item_now_and_then, args=(stop,), daemon=True)]
        for t in threads:
            t.start()
        self.addCleanup(stop.set)

        totals = {"issued": 0, "answered": 0, "leftInFlight": 0, "answeredBeforeLeaving": 0,
                  "greetBytes": 0, "largestGreet": 0, "bigMessages": 0, "channelEnds": 0,
                  "emitted": 0, "eventsGot": 0, "kills": 0, "reloads": 0, "messageLoads": 0}
        quiet = []  # (calls, rss, fds, threads) at the end of each load, all calls answered
        for plan in self.plans:
            report = self.server.wait_result("load-report", 900)
            self.assertEqual(report["load"], plan["load"], "a load that was not planned (an unplanned reload?)")
            with self.lock:
                self.calls_before += report["issued"]
                self.progress = 0
            quiet.append((self.calls_before, *proc_figures(v.pid)))
            where = f"load {plan['load']} ({'message' if plan['csp'] else 'scheme'} transport)"
            self.assertGreaterEqual(report["issued"], plan["calls"], where)
            self.assertEqual(report["answered"], report["issued"], f"{where}: calls never answered")
            for field in ("failures", "warnings", "trapHits", "eventDupes", "eventStray", "eventMissing",
                          "eventCorrupt", "lateEvents", "channelEndsMissing", "bigBad"):
                self.assertEqual(report[field], 0, f"{where}: {field}; {report['failed']} {report.get('trapSeen')}")
            if plan["csp"]:
                # The first call tried the scheme, was blocked, and the bridge
                # fell back for good: every later call was answered without it.
                self.assertGreaterEqual(report["schemeAttempts"], 1, f"{where}: the scheme was never tried")
                totals["messageLoads"] += 1
            else:
                self.assertEqual(report["schemeAttempts"], 0, where)
            for k in ("issued", "answered", "greetBytes", "bigMessages", "channelEnds", "emitted", "eventsGot"):
                totals[k] += report[k]
            totals["largestGreet"] = max(totals["largestGreet"], report["largestGreet"])

            if plan["end"] == "finish":
                break
            with self.lock:
                self.lock.wait_for(lambda: plan["load"] in self.leaving, 120)
                leaving = self.leaving.get(plan["load"])
            self.assertIsNotNone(leaving, f"{where}: the page never reported leaving")
            totals["issued"] += leaving["issued"]
            totals["answeredBeforeLeaving"] += leaving["answered"]
            totals["leftInFlight"] += leaving["issued"] - leaving["answered"]
            with self.lock:
                self.calls_before += leaving["issued"]
            if plan["end"] == "kill":
                web = wait_until(v.web_processes, what="the web content process")
                for pid in web:
                    os.kill(pid, signal.SIGKILL)
                totals["kills"] += 1
            else:
                totals["reloads"] += 1

        time.sleep(2)
        end_figures = proc_figures(v.pid)
        stop.set()
        for t in threads:
            t.join(15)
        wall = time.monotonic() - started
        self.assertTrue(v.alive())
        w.request_close()
        self.assertEqual(v.wait_exit(60), 0)
        stderr = v.stderr()
        for mark in SANITIZER_MARKS:
            self.assertNotIn(mark, stderr)

        # Memory: after warm-up (the first load, or a tenth of the run) the
        # UI process's RSS, fitted over the calls made, may grow by less than
        # RSS_GROWTH_LIMIT_MIB over the rest of the run.
        calls, reload_every = self.CALLS, self.RELOAD_EVERY
        warm = max(calls // 10, min(reload_every, calls // 4))
        points = [(c, rss) for c, rss, _, _ in self.samples if c >= warm]
        # What the process keeps shows in the lowest RSS of each stretch of
        # calls; the peaks are messages of up to 1 MiB in flight (several
        # copies each under the sanitizer) and their timing is luck. The fit
        # over every sample is printed too.
        envelope = lower_envelope(points, ENVELOPE_CALLS)
        all_kib_per_call = slope(points) if len(points) > 1 else 0.0
        kib_per_call = slope(envelope) if len(envelope) > 1 else 0.0
        growth_mib = kib_per_call * (calls - warm) / 1024
        warm_quiet = next((q for q in quiet if q[0] >= warm), quiet[0])
        print(f"\n  soak: {totals['issued']} calls ({totals['answered']} answered in their load, "
              f"{totals['answeredBeforeLeaving']} of the leaving bursts answered before the page went, "
              f"{totals['leftInFlight']} left in flight), {len(self.plans)} loads "
              f"({totals['messageLoads']} over the message transport), {totals['reloads']} reloads, "
              f"{totals['kills']} content-process kills, {wall:.0f} s wall\n"
              f"  greet: {totals['greetBytes'] / (1 << 20):.1f} MiB of names, largest {totals['largestGreet']} B; "
              f"events {totals['eventsGot']}/{totals['emitted']}; channel: {totals['bigMessages']} messages of "
              f"{BIG_CHANNEL_MESSAGE >> 10} KiB fetched, {totals['channelEnds']} end messages\n"
              f"  UI RSS: {warm_quiet[1] / 1024:.1f} MiB after warm-up ({warm} calls), "
              f"{end_figures[0] / 1024:.1f} MiB at the end, max {max(s[1] for s in self.samples) / 1024:.1f} MiB; "
              f"slope of the lowest RSS per {ENVELOPE_CALLS} calls {kib_per_call * 1000:.3f} KiB per 1000 calls "
              f"= {growth_mib:+.2f} MiB over the run ({len(envelope)} stretches); over all {len(points)} "
              f"samples {all_kib_per_call * 1000:.3f} KiB per 1000 calls\n"
              f"  fds: {warm_quiet[2]} after warm-up, {end_figures[1]} at the end "
              f"(per load: {[q[2] for q in quiet]}); threads: {warm_quiet[3]} after warm-up, "
              f"{end_figures[2]} at the end (per load: {[q[3] for q in quiet]})", flush=True)
        if not self.CHECK_RESOURCES:
            return
        self.assertGreater(totals["bigMessages"], 0, "no large channel message arrived")
        self.assertGreater(len(envelope), 10, "too few RSS samples after warm-up")
        if not self.SANITIZED:
            self.assertLess(growth_mib, RSS_GROWTH_LIMIT_MIB, "UI process memory grows with the calls")
        self.assertLessEqual(end_figures[1], warm_quiet[2], "file descriptors grow")
        self.assertLessEqual(end_figures[2], warm_quiet[3], "threads grow")
