"""Round-trip figures of the bridge in the real web view, against the bare
engine. Not a test: prints figures. Run as root with a release build:

    python3 bench/roundtrip/run.py --build build/release

It compiles bare_echo.c (a WebKitGTK window whose "ipc" scheme handler echoes
the body), then loads roundtrip.html in
  - vorlix-e2e-http over the scheme transport,
  - vorlix-e2e-http over the message transport (the page is served with a
    policy that blocks the ipc scheme, so the bridge falls back),
  - bare_echo,
each doing 1,000 sequential small greet calls and ten 4 MiB ones."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402  (re-runs this script in a network namespace of its own)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=harness.BUILD_DIR, help="build dir with vorlix-e2e-http")
    parser.add_argument("--runs", type=int, default=3, help="page loads per configuration")
    args = parser.parse_args()
    vorlix = os.path.join(args.build, "vorlix-e2e-http")
    work = tempfile.mkdtemp(prefix="vorlix-roundtrip-")
    bare = os.path.join(work, "bare_echo")
    cflags = subprocess.run(["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"], check=True,
                            capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", bare, os.path.join(HERE, "bare_echo.c"), *cflags], check=True)

    mode = {"csp": False}

    def panel(handler):
        with open(os.path.join(HERE, "roundtrip.html"), "rb") as f:
            body = f.read()
        csp = {"Content-Security-Policy": "connect-src 'self'"} if mode["csp"] else {}
        handler.send_body(200, body, headers=csp)

    xvfb = harness.Xvfb().start()
    server = harness.PanelServer(harness.HTTP_PORT).start()
    server.routes["/panel"] = panel
    figures = {}
    try:
        for name, program, csp in (("bridge, scheme transport", vorlix, False),
                                   ("bridge, message transport", vorlix, True),
                                   ("bare engine, scheme echo", bare, False)):
            mode["csp"] = csp
            for run in range(args.runs):
                home = os.path.join(work, f"home-{len(figures)}-{run}")
                os.makedirs(home)
                extra = () if program == vorlix else (f"http://127.0.0.1:{harness.HTTP_PORT}/panel",)
                v = harness.Vorlix(program, xvfb.display, home, args=extra)
                try:
                    out = server.wait_result("bench", 600)
                finally:
                    v.stop()
                if "error" in out:
                    raise SystemExit(f"{name}: {out['error']}")
                figures.setdefault(name, []).append(out)
    finally:
        server.stop()
        xvfb.stop()
        shutil.rmtree(work, True)

    print(f"{'configuration':28} {'small call, ms':>15} {'4 MiB median, ms':>17} {'4 MiB min, ms':>14}")
    for name, runs in figures.items():
        small = sorted(r["smallMs"] for r in runs)[len(runs) // 2]
        big = sorted(r["bigMedianMs"] for r in runs)[len(runs) // 2]
        low = min(r["bigMinMs"] for r in runs)
        print(f"{name:28} {small:15.3f} {big:17.1f} {low:14.1f}")


if __name__ == "__main__":
    main()
