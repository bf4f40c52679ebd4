"""The application against the bare engine, in the real web view: the whole
table of `make bench`. Not a test: figures, written to build/bench/. Run as
root (for a network namespace of its own) with a release build:

    python3 bench/roundtrip/run.py --build build/bench [--runs 5]

It compiles bare_echo.c (a WebKitGTK window that answers the same page over
the "ipc" scheme and a script-message handler, with nothing else on the way)
and loads roundtrip.html N times in each of four configurations, interleaved
(the order rotates every run so that drift in the machine's load falls on
both programs alike):
  - vorlix-e2e-http and bare_echo over the scheme;
  - both over the message path: the page is served with a policy whose
    connect-src leaves out ipc:, so the engine refuses the scheme and the
    application's bridge falls back to its message transport (the page
    checks that it did).
Each figure of a run is divided by the bare program's figure of the same run
and transport; the table shows the median of those paired ratios.

Over the scheme a fifth configuration, bare_echo with the bridge's own page
scripts (invoke, the callbacks, the transport) loaded into the page, splits
the application's extra cost of a small call into the page's share and the
native side's: it is not a goal row, only where the time goes."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402  (re-runs this script in a network namespace of its own)

MIB = 1024 * 1024

# (key, label, goal as text, test of the median paired ratio or None)
ROWS = [
    ("startup", "start-up, exec → first page script", "≤ 1.05", lambda r: r <= 1.05),
    ("idleRss", "idle memory, RSS", "≤ bare + 5 MiB", None),
    ("idleAnon", "idle memory, anonymous", "≤ bare + 5 MiB", None),
    ("afterAnon", "anonymous memory after all calls", "≤ 1.1", lambda r: r <= 1.1),
    ("smallMedian", "small greet round trip, median", "≤ 1.15", lambda r: r <= 1.15),
    ("smallP99", "small greet round trip, p99", "≤ 1.5", lambda r: r <= 1.5),
    ("echo1KiB", "1 KiB echo", "≤ 1.2", lambda r: r <= 1.2),
    ("echo64KiB", "64 KiB echo", "≤ 1.2", lambda r: r <= 1.2),
    ("echo1MiB", "1 MiB echo", "≤ 1.2", lambda r: r <= 1.2),
    ("echo4MiB", "4 MiB echo", "≤ 1.2", lambda r: r <= 1.2),
    ("concurrent", "100 concurrent calls", "≤ 1.2", lambda r: r <= 1.2),
]
# Rows whose goal is a difference in MiB rather than a ratio.
MEMORY_DIFF_ROWS = {"idleRss", "idleAnon"}

# The programs of each transport. "bare-scripts" is the bare program with the
# bridge's page scripts in the page; it needs the scheme, as the bridge's
# message transport needs the application's web-process extension.
PROGRAMS = {"scheme": ("vorlix", "bare", "bare-scripts"), "message": ("vorlix", "bare")}
# The call path of the bridge's page scripts, in the application's order.
PAGE_SCRIPTS = ("flag.js", "transport.js", "dispatcher.js", "core.js")


def launch_processes(pgrp):
    """(pid, role) of every process in the launch's process group: the
    program ("ui", the group leader) and the engine's helper processes (by
    their names)."""
    return [(pid, "ui" if pid == pgrp else comm)
            for pid, comm, _ppid, group in harness._proc_stats() if group == pgrp]


def query_of(handler, name):
    """A setting (`phase`, `calls`) of a request the page makes to the bench server."""
    return urllib.parse.parse_qs(urllib.parse.urlsplit(handler.path).query)[name][0]


def process_memory(pgrp):
    """(RSS, anonymous RSS) in bytes of every process of the launch."""
    rss = anon = 0
    for pid, _role in launch_processes(pgrp):
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        rss += int(line.split()[1]) * 1024
                    elif line.startswith("RssAnon:"):
                        anon += int(line.split()[1]) * 1024
        except OSError:
            continue
    return rss, anon


def figures_of(page, memory, started_ms):
    f = {
        "startup": page["firstScriptAt"] - started_ms,
        "idleRss": memory["idle"][0],
        "idleAnon": memory["idle"][1],
        "afterAnon": memory["after"][1],
        "smallMedian": page["smallMedianMs"],
        "smallP99": page["smallP99Ms"],
        "concurrent": page["concurrentMs"],
    }
    for size, ms in page["echo"].items():
        f["echo" + size] = ms
    if "scriptsInPage" in page:
        f["scriptsInPage"] = page["scriptsInPage"]
    return f


def run_core(build, processes=3):
    """The Google Benchmark rows of the native core: the median over
    `processes` runs of the binary, each the median of 5 repetitions. One
    process can run all its repetitions some 50 % slower than the next (the
    same binary, the same machine, no other load), so a single process's
    figure says too little. The machine, not the code, is what changes: the
    plain parse of a fixed 1 KiB document (ParseOnly/1024, none of the
    bridge's own work) slows down with the rows in the same process, so it
    is run beside them as the reference of the machine's speed."""
    exe = os.path.join(build, "bench", "bench_bridge")
    if not os.path.exists(exe):
        return None
    # The rows of the table and the speed reference only; the other parts
    # (QuoteOnly, ...) are for a closer look with the binary itself.
    times = {}
    for _ in range(processes):
        out = subprocess.run([exe, "--benchmark_format=json", "--benchmark_repetitions=5",
                              "--benchmark_filter=^((Scheme|Message)Greet/(16|4194304)|ParseOnly/1024)$",
                              "--benchmark_report_aggregates_only=true"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                times.setdefault(b["run_name"], []).append((b["real_time"], b["time_unit"]))
    return {name: {"time": statistics.median(t for t, _ in runs), "unit": runs[0][1],
                   "processes": [round(t, 3) for t, _ in runs]}
            for name, runs in times.items()}


def toolkit_of(build):
    """VORLIX_TOOLKIT of the build folder's configuration (gtk3 when unset)."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("VORLIX_TOOLKIT:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "gtk3"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build", "bench"),
                        help="release build dir with vorlix-e2e-http (and bench/bench_bridge)")
    parser.add_argument("--runs", type=int, default=5, help="page loads per configuration")
    parser.add_argument("--out", default=None, help="folder for bench.md and bench.json "
                        "(default: the build dir)")
    parser.add_argument("--query", default="", help="extra query for the page, e.g. small=100")
    parser.add_argument("--only", default="", help="scheme or message: one transport only")
    parser.add_argument("--no-core", action="store_true", help="skip the core benchmarks")
    parser.add_argument("--profile-loop", default="small", choices=("small", "concurrent", "event"),
                        help="the page's loop that --profile records")
    parser.add_argument("--profile", default="", help="folder: record `perf record -a -g` of "
                        "every launch's small-call loop there (see profile.py)")
    args = parser.parse_args()
    began = time.monotonic()
    build = os.path.abspath(args.build)
    out_dir = os.path.abspath(args.out or build)
    os.makedirs(out_dir, exist_ok=True)
    vorlix = os.path.join(build, "vorlix-e2e-http")
    if not os.path.exists(vorlix):
        raise SystemExit(f"{vorlix} is missing: build the vorlix-e2e-http target first")
    work = tempfile.mkdtemp(prefix="vorlix-bench-")
    bare = os.path.join(work, "bare_echo")
    # The bare program on the engine API of the build's toolkit.
    source, engine = (("bare_echo_gtk4.c", "webkitgtk-6.0") if toolkit_of(build) == "gtk4"
                      else ("bare_echo.c", "webkit2gtk-4.1"))
    cflags = subprocess.run(["pkg-config", "--cflags", "--libs", engine], check=True,
                            capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", bare, os.path.join(HERE, source), *cflags], check=True)

    state = {"csp": False, "pgrp": None, "memory": {}, "query": "", "program": None}
    lock = threading.Lock()

    def panel(handler):
        with open(os.path.join(HERE, "roundtrip.html"), "rb") as f:
            body = f.read().replace(b"@@SETTINGS@@", state["query"].encode())
        if state["program"] == "bare-scripts":
            body = body.replace(b"<!--@@PAGE-SCRIPTS@@-->",
                                b'<script src="/bridge-scripts.js"></script>')
        # Cross-origin isolation gives the page a clock of 20 µs instead of
        # 1 ms, which a small round trip needs. Both programs get it alike.
        headers = {"Cross-Origin-Opener-Policy": "same-origin",
                   "Cross-Origin-Embedder-Policy": "require-corp"}
        if state["csp"]:
            headers["Content-Security-Policy"] = "connect-src 'self'"
        handler.send_body(200, body, headers=headers)

    def mem(handler):
        phase = query_of(handler, "phase")
        with lock:
            state["memory"][phase] = process_memory(state["pgrp"])
        handler.send_body(200, b"", "text/plain")

    def bridge_scripts(handler):
        handler.send_body(200, page_scripts().encode(), "text/javascript")

    def mark(handler):
        # "<loop>-start" and "<loop>-end&calls=N" around a loop of the page
        # ("small", "concurrent", "event"): the CPU each thread used between
        # them, per call. Unlike the page's clock it does not depend on which
        # core each process happened to run on, so it shows the programs' costs
        # more steadily. A profile, when asked for, covers the loop named by
        # --profile-loop (the small-call loop unless told).
        loop, _, edge = query_of(handler, "phase").rpartition("-")
        if edge == "start":
            if loop == args.profile_loop and args.profile:
                state["perf"] = start_profile(args.profile, state)
            state["cpuAt", loop] = thread_cpu(state["pgrp"])
        elif edge == "end" and ("cpuAt", loop) in state:
            calls = int(query_of(handler, "calls"))
            state["cpuPer", loop] = cpu_per_call(state.pop(("cpuAt", loop)),
                                                 thread_cpu(state["pgrp"]), calls)
            if loop == args.profile_loop and state.get("perf"):
                stop_profile(state.pop("perf"))
        handler.send_body(200, b"", "text/plain")

    transports = [t for t in ("scheme", "message") if not args.only or t == args.only]
    configs = [(program, t) for t in transports for program in PROGRAMS[t]]
    results = {c: [] for c in configs}
    xvfb = harness.Xvfb().start()
    server = harness.PanelServer(harness.HTTP_PORT).start()
    server.routes["/panel"] = panel
    server.routes["/mem"] = mem
    server.routes["/mark"] = mark
    server.routes["/bridge-scripts.js"] = bridge_scripts
    try:
        for run in range(args.runs):
            # Rotate, so neither program always runs first after the other.
            order = configs[run % len(configs):] + configs[:run % len(configs)]
            for program, transport in order:
                state["csp"] = transport == "message"
                state["memory"] = {}
                state["program"] = program
                state["query"] = (f"transport={transport}" + (f"&{args.query}" if args.query else "")
                                  + ("&scripts=bridge" if program == "bare-scripts" else ""))
                url = f"http://127.0.0.1:{harness.HTTP_PORT}/panel"
                home = os.path.join(work, f"home-{program}-{transport}-{run}")
                os.makedirs(home)
                argv, exe = ((), vorlix) if program == "vorlix" else ((url,), bare)
                started_ms = time.time() * 1000
                v = harness.Vorlix(exe, xvfb.display, home, args=argv)
                state["pgrp"] = v.pid
                state["launch"] = f"{program}-{transport}-{run + 1}"
                try:
                    page = server.wait_result("bench", 600)
                finally:
                    v.stop()
                if "error" in page:
                    raise SystemExit(f"{program} over the {transport}: {page['error']}\n{v.stderr()}")
                check_transport(program, transport, page)
                figures = figures_of(page, state["memory"], started_ms)
                figures["cpu"] = state.pop(("cpuPer", "small"), {})
                concurrent_cpu = state.pop(("cpuPer", "concurrent"), {})
                if "eventMedianMs" in page:
                    figures["event"] = {"medianMs": page["eventMedianMs"],
                                        "cpu": state.pop(("cpuPer", "event"), {})}
                results[(program, transport)].append(figures)
                print(f"run {run + 1}/{args.runs}: {program:12} {transport:7} "
                      f"small {page['smallMedianMs']:.3f} ms, 4 MiB {page['echo']['4MiB']:.1f} ms; "
                      "µs of CPU per small call: " + ", ".join(
                          f"{role} {v['main']:.0f} + {v['other']:.0f}"
                          for role, v in sorted(figures["cpu"].items()))
                      + "; in the 100 concurrent calls: " + ", ".join(
                          f"{role} {v['main']:.0f} + {v['other']:.0f}"
                          for role, v in sorted(concurrent_cpu.items())),
                      file=sys.stderr, flush=True)
    finally:
        server.stop()
        xvfb.stop()
        shutil.rmtree(work, True)

    core = None if args.no_core else run_core(build)
    report = summarise(results, transports, args.runs, core)
    report["seconds"] = round(time.monotonic() - began, 1)
    report["uptime"] = open("/proc/loadavg").read().split()[:3]
    with open(os.path.join(out_dir, "bench.json"), "w") as f:
        json.dump(report, f, indent=2)
    table = markdown(report)
    with open(os.path.join(out_dir, "bench.md"), "w") as f:
        f.write(table)
    print(table)
    print(f"written to {out_dir}/bench.md and bench.json", file=sys.stderr)


def thread_cpu(pgrp):
    """{(process, thread name): nanoseconds on a CPU} for every thread of the
    launch's processes, from /proc/PID/task/TID/schedstat."""
    out = {}
    for pid, role in launch_processes(pgrp):
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    ns = int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = f.read().strip()
            except OSError:
                continue
            key = (role, "main" if tid == str(pid) else name)
            out[key] = out.get(key, 0) + ns
    return out


def cpu_per_call(before, after, calls):
    """µs on a CPU per small call, by process ("ui" or the engine process's
    name): its main thread and its other threads."""
    per = {}
    for key, ns in after.items():
        role, thread = key
        part = "main" if thread == "main" else "other"
        per.setdefault(role, {"main": 0.0, "other": 0.0})
        per[role][part] += (ns - before.get(key, 0)) / 1000 / calls
    return per


def start_profile(folder, state):
    """perf record of the whole machine, with the launch's processes named
    beside it (the UI process is the group leader)."""
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, state["launch"])
    pids = dict(launch_processes(state["pgrp"]))
    with open(base + ".pids.json", "w") as f:
        json.dump(pids, f)
    perf = subprocess.Popen(["perf", "record", "-a", "-g", "-F", "1999", "-o", base + ".data"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)  # perf has opened its events
    return perf


def stop_profile(perf):
    perf.send_signal(2)
    perf.wait(60)


def check_transport(program, transport, page):
    """The run measured what it claims to: over the scheme nothing refused
    ipc:, over the message path the engine refused it (and the bridge's calls
    still succeeded, so they went by its message transport)."""
    if not page["isolated"]:
        raise SystemExit(f"{program}: the page is not cross-origin isolated, so its clock is too coarse")
    if transport == "scheme" and page["ipcRefused"]:
        raise SystemExit(f"{program}: the engine refused ipc: on a scheme run")
    if transport == "message":
        if page["schemeReachable"]:
            raise SystemExit(f"{program}: ipc: was not refused on a message run")
        if program == "vorlix" and not page["ipcRefused"]:
            raise SystemExit("vorlix: the bridge never tried the scheme, so no fallback was seen")


def summarise(results, transports, runs, core):
    report = {"runs": runs, "transports": {}, "core": core}
    for transport in transports:
        app = results[("vorlix", transport)]
        bare = results[("bare", transport)]
        rows = {}
        for key, _label, _goal, _test in ROWS:
            ratios = [a[key] / b[key] for a, b in zip(app, bare) if b.get(key)]
            rows[key] = {
                "ratio": statistics.median(ratios) if ratios else None,
                "vorlix": statistics.median(a[key] for a in app),
                "bare": statistics.median(b[key] for b in bare),
                "diffMiB": statistics.median((a[key] - b[key]) / MIB for a, b in zip(app, bare))
                if key in MEMORY_DIFF_ROWS else None,
            }
        report["transports"][transport] = rows
        report.setdefault("cpu", {})[transport] = {
            program: cpu_medians([r["cpu"] for r in results[(program, transport)]])
            for program in PROGRAMS[transport]}
        if "bare-scripts" in PROGRAMS[transport]:
            scripts = results[("bare-scripts", transport)]
            report.setdefault("split", {})[transport] = {
                "bare": rows["smallMedian"]["bare"],
                "bareScripts": statistics.median(s["smallMedian"] for s in scripts),
                "vorlix": rows["smallMedian"]["vorlix"],
                "scriptsRatio": statistics.median(
                    s["smallMedian"] / b["smallMedian"] for s, b in zip(scripts, bare)),
                "inPage": statistics.median(s["scriptsInPage"] for s in scripts),
            }
        events = [a["event"] for a in app if "event" in a]
        if events:
            report.setdefault("events", {})[transport] = {
                "medianMs": statistics.median(e["medianMs"] for e in events),
                "cpu": cpu_medians([e["cpu"] for e in events]),
            }
    return report


def page_scripts():
    """The bridge's page scripts on a call's path, as the application injects
    them, with a made-up invocation key (the bare program checks none)."""
    folder = os.path.join(HERE, "..", "..", "src", "bridge", "js")
    text = ""
    for name in PAGE_SCRIPTS:
        with open(os.path.join(folder, name)) as f:
            text += f.read() + "\n"
    return (text.replace('"@@INVOKE_KEY@@"', json.dumps("bench-" + "0" * 58))
            .replace('"@@CHANNEL_FETCH_KEY@@"', json.dumps("channel-fetch")))


def cpu_medians(runs):
    """{process: {main, other}} medians over the runs that measured it."""
    out = {}
    for role in sorted({role for run in runs for role in run}):
        parts = [run[role] for run in runs if role in run]
        out[role] = {part: statistics.median(p[part] for p in parts) for part in ("main", "other")}
    return out


def markdown(report):
    lines = [f"Median of {report['runs']} paired ratios, Vorlix ÷ bare engine, interleaved "
             f"(load average {' '.join(report['uptime'])}; {report['seconds']} s).", "",
             "| figure | transport | Vorlix ÷ bare | Vorlix | bare | goal | met |",
             "|---|---|---|---|---|---|---|"]
    for key, label, goal, test in ROWS:
        for transport, rows in report["transports"].items():
            r = rows[key]
            unit = "MiB" if key in MEMORY_DIFF_ROWS or key == "afterAnon" else "ms"
            scale = MIB if unit == "MiB" else 1
            ratio = f"{r['ratio']:.2f}" if r["ratio"] is not None else "–"
            if key in MEMORY_DIFF_ROWS:
                ratio += f" ({r['diffMiB']:+.1f} MiB)"
                met = r["diffMiB"] <= 5
            else:
                met = r["ratio"] is not None and test(r["ratio"])
            lines.append(f"| {label} | {transport} | {ratio} | {r['vorlix'] / scale:.3f} {unit} | "
                         f"{r['bare'] / scale:.3f} {unit} | {goal} | {'yes' if met else '**no**'} |")
    if report.get("cpu"):
        lines += ["", "CPU time per small call, µs (median of the runs; main thread + other threads). "
                  "Not a goal: where the round trip's work is done. \"bare + page scripts\" is the "
                  "bare program with the bridge's page scripts making the calls.", "",
                  "| transport | process | Vorlix | bare + page scripts | bare |",
                  "|---|---|---|---|---|"]
        for transport, programs in report["cpu"].items():
            for role in sorted(set().union(*programs.values())):
                cells = [f"{p[role]['main']:.0f} + {p[role]['other']:.0f}"
                         if p is not None and role in p else "–"
                         for p in (programs["vorlix"], programs.get("bare-scripts"), programs["bare"])]
                lines.append(f"| {transport} | {role} | {' | '.join(cells)} |")
    for transport, split in report.get("split", {}).items():
        lines += ["", f"Small greet median over the {transport}: bare {split['bare']:.3f} ms, "
                  f"bare + page scripts {split['bareScripts']:.3f} ms "
                  f"({split['scriptsRatio']:.2f} × bare, median of paired ratios), "
                  f"Vorlix {split['vorlix']:.3f} ms. Within one page of the bare program, "
                  f"a call through the page scripts takes {split['inPage']:.2f} × the same "
                  "request made by a bare fetch (alternating rounds)."]
    if report.get("events"):
        lines += ["", "Events (Vorlix only, not a goal): the page emits an event to its own "
                  "listener; the time from the emit call to the listener (median of the runs' "
                  "medians) and the CPU per event, main thread + other threads, µs.", "",
                  "| transport | emit → listener | CPU per event |", "|---|---|---|"]
        for transport, e in report["events"].items():
            cpu = ", ".join(f"{role} {v['main']:.0f} + {v['other']:.0f}"
                            for role, v in sorted(e["cpu"].items()))
            lines.append(f"| {transport} | {e['medianMs']:.3f} ms | {cpu} |")
    if report.get("core"):
        lines += ["", "Core (Google Benchmark: median of 3 processes, each the median of 5 "
                  "repetitions):", "",
                  "| benchmark | time | each process | goal |", "|---|---|---|---|"]
        goals = {"SchemeGreet/16": "≤ 2 µs", "SchemeGreet/4194304": "≤ 5 ms (5000 µs)",
                 "ParseOnly/1024": "none: the machine's speed in each process"}
        for name, b in report["core"].items():
            each = ", ".join(f"{t:.2f}" for t in b["processes"])
            lines.append(f"| {name} | {b['time']:.2f} {b['unit']} | {each} | {goals.get(name, '')} |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
