"""The opener in the real web view: open_url through the real xdg-open to a
recording handler (made the default through this launch's own XDG config and
data directories), reveal_item_in_dir through a stand-in FileManager1 on a
private session bus, and the page script that sends new-window link clicks
out of the web view."""

import json
import os
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

from harness import HERE, HTTP_PORT, SessionBus, VorlixTestCase, run_tool, stop_process, wait_until

OPENER_DIR = os.path.join(HERE, "opener")
RECORDER = os.path.join(OPENER_DIR, "record_args.py")
FAKE_FILE_MANAGER = os.path.join(OPENER_DIR, "fake_file_manager.py")
# The stand-in file manager needs GObject introspection, which comes with
# Debian's own interpreter (python3-gi), whatever python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"
XDG_OPEN = "/usr/bin/xdg-open"

# opener_urls.html sends a URL that would create this file if any shell on
# the way ran what it holds.
INJECTION_MARKER = "/tmp/vorlix-opener-e2e-injected"
HOSTILE_URL = ("https://example.com/a%20b/\"q\"?x=$(touch${IFS}" + INJECTION_MARKER
               + ")&y=`touch${IFS}" + INJECTION_MARKER + "`;z='1'|w>v")

# Long enough for a detached xdg-open that was wrongly started to have run
# its handler; nothing may be recorded after it.
SETTLE = 2.0


def install_recording_handler(home, record_file, mime_types):
    """Makes a recording program the default handler for `mime_types` in
    `home`'s XDG directories; each run appends its arguments to
    `record_file`."""
    apps = os.path.join(home, ".local", "share", "applications")
    config = os.path.join(home, ".config")
    os.makedirs(apps, exist_ok=True)
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(apps, "vorlix-test-recorder.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                f"Exec={sys.executable} {RECORDER} {record_file} %u\n"
                f"MimeType={';'.join(mime_types)};\n")
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n")
        for t in mime_types:
            f.write(f"{t}=vorlix-test-recorder.desktop\n")


def read_records(record_file):
    if not os.path.exists(record_file):
        return []
    with open(record_file, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


URL_TYPES = ["x-scheme-handler/https", "x-scheme-handler/http", "x-scheme-handler/mailto",
             "x-scheme-handler/tel", "x-scheme-handler/ftp", "x-scheme-handler/file",
             "x-scheme-handler/javascript"]


class OpenerTestCase(VorlixTestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(XDG_OPEN, os.X_OK):
            raise unittest.SkipTest("xdg-open not installed")
        super().setUpClass()

    def launch_with_handler(self, mime_types=URL_TYPES, **kwargs):
        """A launch whose default handler for `mime_types` records its
        arguments; returns (launch, record file)."""
        home = self.new_home()
        record = os.path.join(self.tmp, "opened.jsonl")
        install_recording_handler(home, record, mime_types)
        return self.launch(home=home, **kwargs), record

    def assertRecordsSettle(self, record, expected):
        """The handler ran exactly once for each of `expected` (argument
        lists, in any order) and for nothing else."""
        wait_until(lambda: len(read_records(record)) >= len(expected), what=f"{len(expected)} handler runs")
        time.sleep(SETTLE)
        self.assertCountEqual(read_records(record), expected,
                              f"requests: {[(m, p) for m, p, _ in self.server.requests]}")


class OpenUrlTest(OpenerTestCase):
    def test_open_url_reaches_the_default_handler_exactly_or_is_refused(self):
        self.server.panel_page = "opener_urls.html"
        if os.path.exists(INJECTION_MARKER):
            os.unlink(INJECTION_MARKER)
        v, record = self.launch_with_handler()
        results = self.server.wait_result("open-url", timeout=60)

        def refused(url, app=None):
            return "Not allowed to open url " + url + (" with " + app if app else "")

        expected = [
            (True, None),
            (True, None),
            (True, None),
            (True, None),
            (False, refused("ftp://example.com/file.txt")),
            (False, refused("file:///etc/passwd")),
            (False, refused("javascript:alert(1)")),
            (False, refused("HTTPS://EXAMPLE.COM/upper")),
            (False, refused("https://example.com/with-app", "firefox")),
            (False, refused("https://example.com/in-app", "inAppBrowser")),
            (True, None),
            (True, None),
        ]
        self.assertEqual(len(results), len(expected) + 3, results)
        for (ok, text), result in zip(expected, results):
            with self.subTest(args=result["args"]):
                self.assertEqual(result["ok"], ok, result)
                if ok:
                    self.assertIsNone(result["value"])
                else:
                    self.assertEqual(result["error"], text)
        missing, mistyped, open_path = results[len(expected):]
        # Argument errors name the argument; the service is never reached
        # for open_path.
        self.assertFalse(missing["ok"])
        self.assertIn("url", missing["error"])
        self.assertFalse(mistyped["ok"])
        self.assertIn("url", mistyped["error"])
        self.assertEqual(open_path, {"command": "plugin:opener|open_path", "args": {"path": "/etc/hostname"},
                                     "ok": False,
                                     "error": "Command plugin:opener|open_path not allowed by ACL"})

        # Each allowed URL reached the handler as one argument, byte for byte.
        self.assertRecordsSettle(record, [
            ["https://example.com/docs/a%20b/page?q=1&lang=en#top"],
            ["mailto:someone@example.com?subject=Hello%20there"],
            ["tel:+15551234567"],
            ["http://example.org/plain"],
            ["https://example.com/null-with"],
            [HOSTILE_URL],
        ])
        self.assertFalse(os.path.exists(INJECTION_MARKER), "a command in the URL was run")
        self.assertTrue(v.alive())
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)


UNSAFE_REFUSAL = "Not allowed to open url: it holds a control character, a space or a backslash"
TOO_MANY = ("too many launches: the opener starts at most 10 programs at once and 1 more per "
            "second")


class OpenUrlInputTest(OpenerTestCase):
    def test_unsafe_texts_are_refused_and_a_burst_of_launches_is_cut(self):
        self.server.panel_page = "opener_unsafe.html"
        v, record = self.launch_with_handler()
        out = self.server.wait_result("unsafe", timeout=90)
        self.assertEqual(len(out["refused"]), 10)
        for row in out["refused"]:
            # A NUL ends the text for the scope's pattern matching, so the
            # scope refuses that one first, with its own text.
            refusal = ("Not allowed to open url " + row["url"]) if "\x00" in row["url"] else UNSAFE_REFUSAL
            with self.subTest(url=row["url"]):
                self.assertEqual(row, {"url": row["url"], "ok": False, "error": refusal})
        opened = [r["i"] for r in out["burst"] if r["ok"]]
        cut = [r for r in out["burst"] if not r["ok"]]
        # A burst of ten; the calls take a while on a loaded machine, so a few
        # more may have been let through one a second, never the whole loop.
        self.assertGreaterEqual(len(opened), 10)
        self.assertLess(len(opened), 25, opened)
        for r in cut:
            self.assertEqual(r["error"], TOO_MANY)
        # Exactly the launches that were answered reached the handler, and no
        # part of a refused text did.
        self.assertRecordsSettle(record, [[f"https://example.com/burst/{i}"] for i in opened])
        self.assertTrue(v.alive())
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)


class RevealTest(OpenerTestCase):
    def make_files(self):
        files = os.path.join(self.tmp, "files")
        os.makedirs(os.path.join(files, "sub"))
        report = os.path.join(files, "a report.txt")
        with open(report, "w") as f:
            f.write("report\n")
        os.symlink("a report.txt", os.path.join(files, "link"))
        return files, report

    def start_file_manager(self, bus, answer_after=None):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; from gi.repository import Gio"],
                               capture_output=True, timeout=30) if os.access(SYSTEM_PYTHON, os.X_OK) else None
        if probe is None or probe.returncode != 0:
            self.skipTest("python3-gi is not installed")
        record = os.path.join(self.tmp, "file-manager.jsonl")
        extra = [str(answer_after)] if answer_after else []
        fm = subprocess.Popen([SYSTEM_PYTHON, FAKE_FILE_MANAGER, bus.address, record] + extra,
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

    def private_bus(self):
        directory = os.path.join(self.tmp, "bus")
        os.makedirs(directory)
        bus = SessionBus(directory).start()
        self.addCleanup(bus.stop)
        return bus

    def test_reveal_asks_the_file_manager_for_canonical_file_uris(self):
        files, report = self.make_files()
        missing = os.path.join(files, "no such file")
        plan = [
            [os.path.join(files, "sub", "..", "link")],
            [report, files],
            [report, missing],
            [],
        ]
        self.server.routes["/opener/reveal-plan"] = lambda h: h.send_body(
            200, json.dumps(plan), "application/json")
        self.server.panel_page = "opener_reveal.html"
        bus = self.private_bus()
        shown = self.start_file_manager(bus)
        v, opened = self.launch_with_handler(["inode/directory"] + URL_TYPES,
                                             env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
        results = self.server.wait_result("reveal", timeout=60)
        self.assertEqual(results[0], {"ok": True, "value": None})
        self.assertEqual(results[1], {"ok": True, "value": None})
        self.assertFalse(results[2]["ok"])
        self.assertIn(missing, results[2]["error"])
        self.assertIn("No such file or directory", results[2]["error"])
        self.assertEqual(results[3], {"ok": True, "value": None})

        uri = "file://" + urllib.parse.quote(report)
        calls = [(c["method"], c["uris"]) for c in read_records(shown)]
        # The failed list showed nothing at all, not even its existing path.
        self.assertEqual(calls, [("ShowItems", [uri]),
                                 ("ShowItems", [uri, "file://" + urllib.parse.quote(files)])])
        time.sleep(0.5)
        self.assertEqual(read_records(opened), [], "nothing is opened when the file manager answers")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_without_a_file_manager_the_folder_is_opened_instead(self):
        files, report = self.make_files()
        plan = [[report]]
        self.server.routes["/opener/reveal-plan"] = lambda h: h.send_body(
            200, json.dumps(plan), "application/json")
        self.server.panel_page = "opener_reveal.html"
        v, opened = self.launch_with_handler(["inode/directory"], bus=True)
        self.assertEqual(self.server.wait_result("reveal", timeout=60), [{"ok": True, "value": None}])
        self.assertRecordsSettle(opened, [[files]])


    def test_a_slow_file_manager_holds_no_worker(self):
        # More reveals than the worker pool has threads (two on a small
        # machine), each answered 5 s late: opener and event commands sent
        # while all of them wait still answer before any of them.
        files, report = self.make_files()
        reveals = max(4, 2 * (os.cpu_count() or 1))
        self.server.routes["/opener/reveal-plan"] = lambda h: h.send_body(
            200, json.dumps({"paths": [report], "reveals": reveals}), "application/json")
        bus = self.private_bus()
        shown = self.start_file_manager(bus, answer_after=5)
        self.server.routes["/opener/file-manager-calls"] = lambda h: h.send_body(
            200, json.dumps(len(read_records(shown))), "application/json")
        self.server.panel_page = "opener_reveal_slow.html"
        v, opened = self.launch_with_handler(["inode/directory"] + URL_TYPES,
                                             env={"DBUS_SESSION_BUS_ADDRESS": bus.address})
        result = self.server.wait_result("reveal-slow", timeout=90)
        print(f"quick commands answered in {result['quickMs']:.0f} ms beside {reveals} pending reveals",
              file=sys.stderr)
        self.assertEqual(result["settledBefore"], 0, "the file manager held every reveal at once")
        self.assertEqual(result["settledAfterQuick"], 0, result)
        self.assertEqual(result["quick"], [
            {"ok": False, "error": "Not allowed to open url ftp://example.com/file.txt"},
            {"ok": True, "value": None},
        ])
        self.assertEqual(result["reveals"], [{"ok": True, "value": None}] * reveals)
        uri = "file://" + urllib.parse.quote(report)
        self.assertEqual([c["uris"] for c in read_records(shown)], [[uri]] * reveals)
        time.sleep(0.5)
        self.assertEqual(read_records(opened), [], "nothing is opened when the file manager answers")
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)


class LinkClickTest(OpenerTestCase):
    def test_new_window_clicks_go_out_and_others_stay_with_the_web_view(self):
        self.server.panel_page = "opener_links.html"
        self.server.routes["/opener/navigate-now"] = lambda h: h.send_body(200, "not yet", "text/plain")
        v, record = self.launch_with_handler()
        clicks = self.server.wait_result("clicks", timeout=60)
        prevented = {c["case"]: c["prevented"] for c in clicks["seen"]}
        self.assertEqual(prevented, {
            "blank": True, "plain": False, "shift": True, "ctrl": True, "meta": False,
            "alt": False, "middle": False, "ftp": False, "mail": True,
        })
        # Every click so far left the page where it was.
        self.assertEqual(clicks["href"], self.server.origin + "/panel")
        self.assertRecordsSettle(record, [
            ["https://example.com/blank?from=panel&n=1"],
            ["https://example.com/shift?k=1"],
            ["https://example.com/ctrl?k=2"],
            ["mailto:someone@example.com"],
        ])
        # A plain link to the panel's own server navigates in place.
        self.server.routes["/opener/navigate-now"] = lambda h: h.send_body(200, "yes", "text/plain")
        target = self.server.wait_result("target-loaded")
        self.assertEqual(target["href"], self.server.origin + "/pages/opener_target.html?from=links")
        self.assertEqual(self.server.count("GET", "/pages/opener_target.html?from=links"), 1)
        self.assertEqual(len(read_records(record)), 4)
        v.window.request_close()
        self.assertEqual(v.wait_exit(), 0)

    def test_a_real_pointer_click_on_a_blank_link_goes_out(self):
        self.server.panel_page = "opener_real_click.html"
        v, record = self.launch_with_handler()
        w = v.wait_window()
        self.server.wait_result("ready", timeout=60)
        run_tool(["xdotool", "mousemove", "--window", str(w.wid), "400", "300", "click", "1"], v.display)
        click = self.server.wait_result("click")
        self.assertEqual(click, {"prevented": True, "trusted": True, "button": 0,
                                 "href": self.server.origin + "/panel"})
        self.assertRecordsSettle(record, [["https://example.com/real-click?x=1"]])
        self.assertEqual(self.server.count("GET", "/panel"), 1)

    def test_on_a_remote_origin_a_qualifying_click_is_prevented_and_nothing_opens(self):
        self.server.panel_page = "opener_remote_panel.html"
        v, record = self.launch_with_handler()
        remote = self.server.wait_result("remote", timeout=60)
        self.assertEqual(remote["href"], f"http://localhost:{HTTP_PORT}/pages/opener_remote.html")
        self.assertEqual(remote["bridge"], "object")
        self.assertEqual(remote["seen"], [{"prevented": True}])
        self.assertEqual(remote["direct"], {"ok": False,
                                            "error": "Command plugin:opener|open_url not allowed by ACL"})
        time.sleep(SETTLE)
        self.assertEqual(read_records(record), [])
        self.assertTrue(v.alive())
