"""Downloads as a user meets them: every kind of download asks where to save
with the real save dialog (driven through the accessibility bus), under a
cleaned name; saving writes the exact bytes and nothing else; cancelling
leaves nothing; failures say why and leave no partial file; a large download
shows its progress in the strip below the page; "Show in Folder" reaches the
file manager; quitting while one runs asks first."""

import base64
import hashlib
import json
import os
import queue
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse

from harness import OTHER_PORT, TOOLKIT, SecondOriginTestCase, SessionBus, run_tool, stop_process, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"
FAKE_FILE_MANAGER = os.path.join(HERE, "opener", "fake_file_manager.py")
MiB = 1024 * 1024


class Served:
    """One file the panel server hands out at /dl/file?t=<token>. `gates`
    are (offset, Event): the body stops at each offset until the test sets
    the event. `drop_at` closes the connection after that many bytes."""

    def __init__(self, body, disposition=None, status=200, gates=(), drop_at=None):
        self.body = body
        self.disposition = disposition
        self.status = status
        self.gates = list(gates)
        self.drop_at = drop_at


class DownloadsTest(SecondOriginTestCase):
    def setUp(self):
        super().setUp()
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                               capture_output=True, timeout=30) if os.access(SYSTEM_PYTHON, os.X_OK) else None
        if probe is None or probe.returncode != 0:
            self.skipTest("python3-gi with AT-SPI is not installed")
        # The accessibility bus the session bus starts keeps its socket under
        # XDG_RUNTIME_DIR (else ~/.cache/at-spi, shared with every other run
        # on the machine, which removes it when its own bus ends).
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=self.tmp)
        saved = os.environ.get("XDG_RUNTIME_DIR")
        os.environ["XDG_RUNTIME_DIR"] = runtime
        try:
            self.bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=self.tmp)).start()
        finally:
            if saved is None:
                del os.environ["XDG_RUNTIME_DIR"]
            else:
                os.environ["XDG_RUNTIME_DIR"] = saved
        self.addCleanup(self.bus.stop)
        self.commands = queue.Queue()
        self.served = {}
        self.server.panel_page = "downloads.html"
        self.server.routes["/dl/next"] = self.next_command
        self.server.routes["/dl/file"] = self.serve_file
        self.other.routes["/dl/file"] = self.serve_file
        # Every gate opens at the end, so no server thread outlives the test.
        self.addCleanup(self.open_all_gates)

    # ---- the panel server's side

    def next_command(self, handler):
        try:
            command = self.commands.get_nowait()
        except queue.Empty:
            return handler.send_body(204, b"", "text/plain")
        handler.send_body(200, json.dumps(command), "application/json")

    def serve_file(self, handler):
        token = urllib.parse.parse_qs(urllib.parse.urlsplit(handler.path).query)["t"][0]
        served = self.served[token]
        handler.send_response(served.status)
        handler.send_header("Content-Type", "application/octet-stream")
        handler.send_header("Content-Length", str(len(served.body)))
        handler.send_header("Cache-Control", "no-store")
        # Sniffing would hold the response back until body bytes arrive.
        handler.send_header("X-Content-Type-Options", "nosniff")
        if served.disposition:
            handler.send_header("Content-Disposition", served.disposition)
        handler.end_headers()
        sent = 0
        stops = [(offset, gate) for offset, gate in served.gates]
        if served.drop_at is not None:
            stops.append((served.drop_at, None))
        for offset, gate in sorted(stops, key=lambda s: s[0]):
            handler.wfile.write(served.body[sent:offset])
            handler.wfile.flush()
            sent = offset
            if gate is None:
                # Half way: the connection goes, as a crashed server's would.
                handler.close_connection = True
                handler.connection.shutdown(socket.SHUT_RDWR)
                return
            gate.wait(120)
        handler.wfile.write(served.body[sent:])
        handler.wfile.flush()

    def serve(self, token, served):
        self.served[token] = served
        return f"/dl/file?t={token}"

    def open_all_gates(self):
        for served in self.served.values():
            for _, gate in served.gates:
                gate.set()

    # ---- the program's side

    def launch_downloads(self):
        home = self.new_home()
        downloads = os.path.join(home, "Downloads")
        os.makedirs(downloads)
        os.makedirs(os.path.join(home, ".config"), exist_ok=True)
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        env = {
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            # The accessibility bridge is how this test reads the window
            # (GTK 3's ATK bridge; GTK 4's own AT-SPI, which the harness
            # turns off for other tests).
            "NO_AT_BRIDGE": "0",
            # The bridge's libraries keep allocations to the end with stacks
            # too short to suppress by library; other tests check for leaks.
            "ASAN_OPTIONS": "detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", "")}
        if TOOLKIT == "gtk4":
            env["GTK_A11Y"] = "atspi"
        v = self.launch(home=home, env=env)
        v.wait_window()
        self.server.wait_result("ready")
        return v, downloads

    def atspi(self, *args):
        p = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "atspi_downloads.py"), *args],
                           env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                                "VORLIX_TOOLKIT": TOOLKIT},
                           capture_output=True, text=True, timeout=90)
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout

    def start(self, **command):
        self.commands.put(command)
        self.assertEqual(self.server.wait_result("started"), command["kind"])

    def save(self, action="accept", typed=None):
        """Answers the save dialog; returns the name it offered."""
        out = self.atspi("save", "vorlix", action, *([typed] if typed is not None else []))
        return json.loads(out.splitlines()[0])["name"]

    def strip(self):
        return json.loads(self.atspi("strip", "vorlix"))

    def row(self, name, predicate, what):
        def find():
            for row in self.strip():
                if row["name"] == name and predicate(row):
                    return row
            return None
        return wait_until(find, 60, interval=0.3, what=what)

    def wait_file(self, path, body):
        def complete():
            try:
                with open(path, "rb") as f:
                    return f.read() == body
            except OSError:
                return False
        wait_until(complete, 60, interval=0.1, what=f"{path} with the served bytes")

    # ---- the tests

    def test_every_kind_of_download_asks_with_a_cleaned_name_and_saves_exact_bytes(self):
        v, downloads = self.launch_downloads()
        elsewhere = os.path.join(self.tmp, "chosen folder")
        os.makedirs(elsewhere)
        with open(os.path.join(downloads, "existing.txt"), "wb") as f:
            f.write(b"the old file\n")
        other = f"http://127.0.0.1:{OTHER_PORT}"
        # (what, command, offered name, dialog action, typed path, where it lands)
        cases = [
            ("a newline in the download attribute", dict(kind="download-attr", url=self.serve(
                "g", Served(b"a,b\n1,2\n")), name="line\nbreak.csv"),
             "linebreak.csv", "accept", None),
            ("attachment", dict(kind="link", url=self.serve("a", Served(
                os.urandom(200_000), 'attachment; filename="report.csv"'))),
             "report.csv", "accept", None),
            ("download attribute", dict(kind="download-attr", url=self.serve("b", Served(
                b'{"rows": [1, 2, 3]}\n')), name="export 2024.json"),
             "export 2024.json", "accept", None),
            ("blob made by script", dict(kind="blob", name="made by script.bin",
                                         base64=base64.b64encode(bytes(range(256)) * 64).decode()),
             "made by script.bin", "accept", None),
            ("cross-origin frame", dict(kind="frame", url=other + self.serve("d", Served(
                os.urandom(50_000), 'attachment; filename="from the frame.txt"'))),
             "from the frame.txt", "accept", None),
            ("cancelled in the dialog", dict(kind="link", url=self.serve("e", Served(
                os.urandom(10_000), 'attachment; filename="never saved.txt"'))),
             "never saved.txt", "cancel", None),
            ("a path in the server's name", dict(kind="link", url=self.serve("f", Served(
                b"export PATH=/evil\n", 'attachment; filename="../../.bashrc"'))),
             "bashrc", "accept", None),
            ("saved in another folder", dict(kind="link", url=self.serve("h", Served(
                os.urandom(30_000), 'attachment; filename="moved.bin"'))),
             "moved.bin", "accept", os.path.join(elsewhere, "picked name.bin")),
            ("replacing a file, confirmed", dict(kind="link", url=self.serve("i", Served(
                b"the new file\n", 'attachment; filename="existing.txt"'))),
             "existing.txt", "replace", None),
        ]
        saved = {"existing.txt"}
        for what, command, offered, action, typed in cases:
            with self.subTest(what):
                self.start(**command)
                self.assertEqual(self.save(action, typed), offered)
                token = urllib.parse.parse_qs(urllib.parse.urlsplit(command.get("url", "?t=")).query)
                body = (self.served[token["t"][0]].body if "url" in command
                        else base64.b64decode(command["base64"]))
                if action == "cancel":
                    continue
                target = typed or os.path.join(downloads, offered)
                self.wait_file(target, body)
                if not typed:
                    saved.add(offered)
        # Exactly the saved files, in the folder the user chose; the
        # cancelled one and the names the server suggested nowhere.
        self.assertEqual(set(os.listdir(downloads)), saved)
        self.assertEqual(os.listdir(elsewhere), ["picked name.bin"])
        for stray in (os.path.join(v.home, ".bashrc"), os.path.join(self.tmp, ".bashrc")):
            self.assertFalse(os.path.exists(stray), stray)
        row = self.row("report.csv", lambda r: "Show in Folder" in r["buttons"],
                       "the finished row of report.csv")
        self.assertEqual(row["buttons"], ["Show in Folder", "Open", "Dismiss"])
        names = [r["name"] for r in self.strip()]
        self.assertNotIn("never saved.txt", names)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_failures_say_why_and_leave_no_partial_file(self):
        v, downloads = self.launch_downloads()
        saved = threading.Event()
        body = os.urandom(4 * MiB)
        self.start(kind="link", url=self.serve("drop", Served(
            body, 'attachment; filename="dropped.bin"', gates=[(64 * 1024, saved)], drop_at=2 * MiB)))
        self.assertEqual(self.save(), "dropped.bin")
        saved.set()
        row = self.row("dropped.bin", lambda r: r["buttons"] == ["Dismiss"],
                       "the failed row of dropped.bin")
        self.assertTrue(row["texts"][-1].startswith("Failed: "), row)
        self.assertEqual(os.listdir(downloads), [])

        # An error page is not the file: no dialog, the row says why.
        self.start(kind="link", url=self.serve("500", Served(
            b"internal error", 'attachment; filename="broken.csv"', status=500)))
        row = self.row("broken.csv", lambda r: True, "the failed row of broken.csv")
        self.assertIn("The server answered 500 Internal Server Error", row["texts"])
        self.assertEqual(os.listdir(downloads), [])

        # Dismissed rows go, and the strip with the last of them.
        self.atspi("press", "vorlix", "dropped.bin", "Dismiss")
        self.atspi("press", "vorlix", "broken.csv", "Dismiss")
        wait_until(lambda: self.strip() == [], 30, interval=0.3, what="the strip to go")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_a_large_download_shows_progress_and_shows_in_folder(self):
        record = self.start_file_manager()
        v, downloads = self.launch_downloads()
        saved, half = threading.Event(), threading.Event()
        body = os.urandom(50 * MiB)
        self.start(kind="link", url=self.serve("big", Served(
            body, 'attachment; filename="firmware.img"', gates=[(64 * 1024, saved), (25 * MiB, half)])))
        self.assertEqual(self.save(), "firmware.img")
        saved.set()
        row = self.row("firmware.img", lambda r: "(50 %)" in " ".join(r["texts"]),
                       "the strip at half way")
        self.assertIn("26.2 MB of 52.4 MB (50 %)", row["texts"])
        self.assertAlmostEqual(row["progress"], 0.5, places=2)
        self.assertEqual(row["buttons"], ["Cancel"])
        # The strip sits below the page, inside the window.
        # Closing now asks; keeping the download keeps the window.
        v.window.request_close()
        texts = json.loads(self.atspi("question", "vorlix", "Keep Downloading"))
        self.assertIn("A download is still running: quit anyway?", texts)
        half.set()
        path = os.path.join(downloads, "firmware.img")
        self.row("firmware.img", lambda r: "Show in Folder" in r["buttons"], "the finished row")
        with open(path, "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).digest(), hashlib.sha256(body).digest())
        self.assertTrue(v.alive())
        self.atspi("press", "vorlix", "firmware.img", "Show in Folder")

        def shown():
            if not os.path.exists(record):
                return None
            with open(record) as f:
                return [json.loads(line) for line in f if line.strip()] or None
        calls = wait_until(shown, 30, interval=0.1, what="the file manager's ShowItems call")
        self.assertEqual([(c["method"], c["uris"]) for c in calls],
                         [("ShowItems", ["file://" + urllib.parse.quote(os.path.realpath(path))])])
        # Nothing runs any more: closing quits without a question.
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_cancel_in_the_strip_and_quitting_while_one_runs(self):
        v, downloads = self.launch_downloads()
        gates = [threading.Event() for _ in range(4)]
        body = os.urandom(8 * MiB)
        self.start(kind="link", url=self.serve("c1", Served(
            body, 'attachment; filename="cancelled.bin"', gates=[(64 * 1024, gates[0]), (MiB, gates[1])])))
        self.save()
        gates[0].set()
        self.row("cancelled.bin", lambda r: "1.0 MB of" in " ".join(r["texts"]), "progress at 1 MiB")
        self.atspi("press", "vorlix", "cancelled.bin", "Cancel")
        wait_until(lambda: self.strip() == [], 30, interval=0.3, what="the cancelled row to go")
        wait_until(lambda: os.listdir(downloads) == [], 30, what="the partial file to go")

        self.start(kind="link", url=self.serve("c2", Served(
            body, 'attachment; filename="unfinished.bin"', gates=[(64 * 1024, gates[2]), (MiB, gates[3])])))
        self.save()
        gates[2].set()
        self.row("unfinished.bin", lambda r: "1.0 MB of" in " ".join(r["texts"]), "progress at 1 MiB")
        # The menu's Quit asks too; a yes quits and removes the partial file.
        if TOOLKIT == "gtk4":
            # With no window manager nobody gives the window the keyboard
            # focus back when the save dialog closes, and GTK 4 takes no
            # keys in a window without it (GTK 3 takes them): the focus goes
            # back here as a window manager would give it.
            run_tool(["xdotool", "windowfocus", str(v.window.wid)], self.display)
            time.sleep(0.5)
        v.window.key("ctrl+q")
        texts = json.loads(self.atspi("question", "vorlix", "Quit"))
        self.assertIn("A download is still running: quit anyway?", texts)
        self.assertEqual(v.wait_exit(), 0)
        self.assertEqual(os.listdir(downloads), [])

    # ---- helpers

    def start_file_manager(self):
        record = os.path.join(self.tmp, "file-manager.jsonl")
        fm = subprocess.Popen([SYSTEM_PYTHON, FAKE_FILE_MANAGER, self.bus.address, record],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              start_new_session=True)

        def stop():
            stop_process(fm)
            fm.stdout.close()
        self.addCleanup(stop)
        line = [None]
        reader = threading.Thread(target=lambda: line.__setitem__(0, fm.stdout.readline()), daemon=True)
        reader.start()
        reader.join(30)
        self.assertEqual((line[0] or "").strip(), "ready", "the stand-in file manager did not start")
        return record


if __name__ == "__main__":
    unittest.main()
