"""End-to-end harness: the real Vorlix executable under Xvfb, against a local
panel server, with every process it starts cleaned up and every wait bounded.

See README.md in this folder for the API and how to write a scenario.
"""

import ctypes
import ctypes.util
import fcntl
import http.server
import json
import os
import re
import shutil
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
BUILD_DIR = os.environ.get("VORLIX_BUILD_DIR", os.path.join(HERE, "..", "..", "build", "asan"))


def _toolkit_of(build):
    """VORLIX_TOOLKIT of the build folder's configuration: "gtk3" or "gtk4"."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("VORLIX_TOOLKIT:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "gtk3"


# The backend the executables under test were built with. Tests that observe
# something the two toolkits do differently say so with it.
TOOLKIT = _toolkit_of(BUILD_DIR)
HTTP_PORT = int(os.environ.get("VORLIX_E2E_HTTP_PORT", "18431"))
HTTPS_PORT = int(os.environ.get("VORLIX_E2E_HTTPS_PORT", "18432"))
# Generous: a cold ASan start on a loaded machine can take well over 20 s.
DEFAULT_TIMEOUT = 45.0


# --------------------------------------------------------------- isolation

def _bring_loopback_up():
    SIOCSIFFLAGS = 0x8914
    IFF_UP, IFF_LOOPBACK, IFF_RUNNING = 0x1, 0x8, 0x40
    s = socket.socket()
    try:
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14s", b"lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, b""))
    finally:
        s.close()


def enter_private_network():
    """Re-runs this test process in a network namespace of its own, so that
    the fixed panel ports never collide with another run on the machine, and
    a mount namespace with X sockets of its own. Call
    at import time of a test module (harness does it for you). Set
    VORLIX_E2E_SHARED_NETWORK=1 to stay in the host's network."""
    if os.environ.get("VORLIX_E2E_SHARED_NETWORK") == "1":
        return
    if os.environ.get("VORLIX_E2E_IN_NETNS") == "1":
        _bring_loopback_up()
        _private_x11_sockets()
        return
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return
    env = dict(os.environ, VORLIX_E2E_IN_NETNS="1")
    as_module = sys.argv[0].endswith("__main__.py") or sys.argv[0].endswith("-m unittest")
    argv = [sys.executable] + (["-m", "unittest"] + sys.argv[1:] if as_module else sys.argv)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execvpe("unshare", ["unshare", "-n", "-m", "--"] + argv, env)


def _private_x11_sockets():
    """X servers of tests in other network namespaces all take display :0,
    each reachable through its own abstract socket; the socket file
    /tmp/.X11-unix/X0, the only way into the display from the engine's
    sandbox (a network namespace of its own), would be theirs too. A folder
    of this test's own (its mount namespace) keeps it ours."""
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp/.X11-unix"],
                   check=True)


enter_private_network()


# --------------------------------------------------------------- utilities

# A second GTK program whose window the window manager focuses (the drag
# source tool with a text offer), for tests about focus moving away.
GI_PYTHON = "/usr/bin/python3"
OTHER_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools", "drag_source.py")


def open_other_window(case):
    """Starts another program's window on `case`'s display; it is killed when
    the test ends."""
    env = dict(os.environ, DISPLAY=case.display)
    other = subprocess.Popen([GI_PYTHON, OTHER_PROGRAM, "text", "x"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    case.addCleanup(lambda: (other.kill(), other.wait()))
    case.assertEqual(other.stdout.readline().strip(), "ready")
    return other


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    """Polls `predicate` until it returns a truthy value; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


def run_tool(args, display, timeout=10.0, check=True):
    """Runs an X tool (xprop, xwininfo, xdotool) against `display`."""
    env = dict(os.environ, DISPLAY=display)
    p = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if check and p.returncode != 0:
        raise AssertionError(f"{args[0]} failed ({p.returncode}): {p.stderr.strip()}")
    return p.stdout


def press(display, *keys, delay_ms=80):
    """Types `keys` (xdotool key names) on `display`, `delay_ms` apart."""
    run_tool(["xdotool", "key", "--delay", str(delay_ms), *keys], display)


def binary(name="vorlix-e2e-http"):
    path = os.path.join(BUILD_DIR, name)
    if not os.access(path, os.X_OK):
        raise unittest.SkipTest(f"{path} is not built")
    return path


# --------------------------------------------------------------------- Xvfb

def stop_process(process):
    """Ends a helper process we started: politely, then for certain."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)


class Xvfb:
    """An X server of our own on a free display number."""

    def __init__(self, width=1920, height=1080):
        self.width, self.height = width, height
        self.process = None
        self.display = None

    def start(self, timeout=10.0):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_fd)
        deadline = time.monotonic() + timeout
        data = b""
        while not data.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                os.close(read_fd)
                self.stop()
                raise AssertionError("Xvfb did not start")
            chunk = os.read(read_fd, 64)
            if not chunk:
                break
            data += chunk
        os.close(read_fd)
        self.display = ":" + data.decode().strip()
        return self

    def stop(self):
        stop_process(self.process)
        self.process = None


class WindowManager:
    """openbox on the test's display, for the tests that need what only a
    window manager gives: X input focus that GTK hears about as focus-in."""

    def __init__(self, display):
        self.display = display
        self.process = None

    def start(self, timeout=10.0):
        self.process = subprocess.Popen(
            ["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=self.display),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

        def managing():
            # A running window manager names itself on the root window.
            out = run_tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.display, check=False)
            return "window id" in out

        try:
            wait_until(managing, timeout, what="openbox to manage the display")
        except AssertionError:
            self.stop()
            raise
        return self

    def stop(self):
        stop_process(self.process)
        self.process = None


# ------------------------------------------------------------- panel server

class PanelServer:
    """The panel server: serves scenario pages and collects what pages report.

    - GET /panel serves pages/<panel_page> (set `panel_page` per test).
    - GET /pages/<file> and /harness.js serve files from pages/.
    - POST /result/<name> with a JSON body records a result; wait_result(name)
      returns it (the oldest unread one).
    - `routes[path] = fn(handler)` overrides any path (fn writes the response).
    - Every request is recorded in `requests` as (method, path, headers dict).
    """

    def __init__(self, port, tls_context=None):
        self.port = port
        self.tls_context = tls_context
        self.panel_page = "basic.html"
        self.panel_headers = {}
        self.routes = {}
        self.requests = []
        self.results = {}
        self._cond = threading.Condition()
        self._server = None
        self._thread = None

    @property
    def origin(self):
        scheme = "https" if self.tls_context else "http"
        host = "localhost" if self.tls_context else "127.0.0.1"
        return f"{scheme}://{host}:{self.port}"

    def start(self):
        server_ref = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _record(self):
                with server_ref._cond:
                    server_ref.requests.append((self.command, self.path, dict(self.headers.items())))
                    server_ref._cond.notify_all()

            def send_body(self, status, body, content_type="text/html; charset=utf-8", headers=None):
                if isinstance(body, str):
                    body = body.encode()
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for k, v in (headers or {}).items():
                    self.send_header(k, v)
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                self._record()
                path = urllib.parse.urlsplit(self.path).path
                if path in server_ref.routes:
                    return server_ref.routes[path](self)
                if path == "/panel":
                    return self._serve_file(server_ref.panel_page, server_ref.panel_headers)
                if path == "/harness.js":
                    return self._serve_file("harness.js")
                if path.startswith("/pages/"):
                    return self._serve_file(path[len("/pages/"):])
                self.send_body(404, "not found", "text/plain")

            def do_POST(self):
                self._record()
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                path = urllib.parse.urlsplit(self.path).path
                if path in server_ref.routes:
                    self.body = body
                    return server_ref.routes[path](self)
                if path.startswith("/result/"):
                    name = urllib.parse.unquote(path[len("/result/"):])
                    try:
                        value = json.loads(body or b"null")
                    except ValueError:
                        value = {"unparsable": body.decode(errors="replace")}
                    with server_ref._cond:
                        server_ref.results.setdefault(name, []).append(value)
                        server_ref._cond.notify_all()
                    return self.send_body(204, b"", "text/plain")
                self.send_body(404, "not found", "text/plain")

            def _serve_file(self, name, headers=None):
                full = os.path.normpath(os.path.join(PAGES, name))
                if not full.startswith(PAGES + os.sep) or not os.path.isfile(full):
                    return self.send_body(404, "not found", "text/plain")
                with open(full, "rb") as f:
                    data = f.read()
                ctype = "application/javascript" if name.endswith(".js") else "text/html; charset=utf-8"
                self.send_body(200, data, ctype, headers)

        class Server(http.server.ThreadingHTTPServer):
            allow_reuse_address = True
            daemon_threads = True

            def handle_error(self, request, client_address):
                # The engine drops connections when a page goes away; only
                # real faults are worth printing.
                if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
                    super().handle_error(request, client_address)

        self._server = Server(("127.0.0.1", self.port), Handler)
        if self.tls_context:
            self._server.socket = self.tls_context.wrap_socket(self._server.socket, server_side=True)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def reset(self):
        with self._cond:
            self.panel_page = "basic.html"
            self.panel_headers = {}
            self.routes = {}
            self.requests = []
            self.results = {}

    def wait_result(self, name, timeout=DEFAULT_TIMEOUT):
        """The oldest unread result posted under `name`."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while not self.results.get(name):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out after {timeout}s waiting for result {name!r}; "
                                         f"have {sorted(self.results)}")
                self._cond.wait(left)
            return self.results[name].pop(0)

    def results_within(self, name, timeout):
        """Yields each result posted under `name` as it comes, until `timeout`
        seconds have passed."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                result = self.wait_result(name, max(0.1, deadline - time.monotonic()))
            except AssertionError:
                return
            yield result

    def wait_request(self, predicate, timeout=DEFAULT_TIMEOUT, what="request"):
        """The first recorded request (method, path, headers) matching `predicate`."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for r in self.requests:
                    if predicate(r):
                        return r
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out after {timeout}s waiting for {what}; "
                                         f"saw {[(m, p) for m, p, _ in self.requests]}")
                self._cond.wait(left)

    def count(self, method, path):
        with self._cond:
            return sum(1 for m, p, _ in self.requests if m == method and p == path)


# ----------------------------------------------------------- private D-Bus

class SessionBus:
    """A private session bus for tests that need one (dbus-daemon --session)."""

    def __init__(self, directory):
        self.directory = directory
        self.process = None
        self.address = None

    def start(self, timeout=10.0):
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1",
             f"--address=unix:dir={self.directory}"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        line = [None]
        reader = threading.Thread(target=lambda: line.__setitem__(0, self.process.stdout.readline()), daemon=True)
        reader.start()
        reader.join(timeout)
        if not line[0]:
            self.stop()
            raise AssertionError("dbus-daemon did not start")
        self.address = line[0].strip()
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.process = None


# ------------------------------------------------------------ X operations

class XWindow:
    """Facts about, and actions on, one X toplevel window."""

    def __init__(self, display, wid):
        self.display, self.wid = display, int(wid)

    def prop(self, name):
        out = run_tool(["xprop", "-id", str(self.wid), name], self.display)
        return out.split("=", 1)[1].strip() if "=" in out else out.strip()

    def title(self):
        value = self.prop("_NET_WM_NAME")
        return json.loads(value) if value.startswith('"') else value

    def normal_hints(self):
        return run_tool(["xprop", "-id", str(self.wid), "WM_NORMAL_HINTS"], self.display)

    def geometry(self):
        """(x, y, width, height) of the window on the screen (xwininfo)."""
        out = run_tool(["xwininfo", "-id", str(self.wid)], self.display)
        facts = {}
        for line in out.splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                facts[k.strip()] = v.strip()
        return (int(facts["Absolute upper-left X"]), int(facts["Absolute upper-left Y"]),
                int(facts["Width"]), int(facts["Height"]))

    def is_viewable(self):
        out = run_tool(["xwininfo", "-id", str(self.wid)], self.display, check=False)
        return "IsViewable" in out

    def exists(self):
        return subprocess.run(["xwininfo", "-id", str(self.wid)], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, timeout=10).returncode == 0

    def key(self, *keys):
        run_tool(["xdotool", "key", "--window", str(self.wid), *keys], self.display)

    def resize(self, width, height):
        run_tool(["xdotool", "windowsize", str(self.wid), str(width), str(height)], self.display)

    def request_close(self):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        send_wm_delete(self.display, self.wid)


def send_wm_delete(display, wid):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class XClientMessageEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    try:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = wid
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, wid, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


# ---------------------------------------------------------------- Vorlix

def _proc_stats():
    """(pid, comm, ppid, pgrp) of every process."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        out.append((int(entry), comm, int(fields[1]), int(fields[2])))
    return out


def _children(pid):
    return [(p, comm) for p, comm, ppid, _ in _proc_stats() if ppid == pid]


class Vorlix:
    """One launch of a Vorlix executable. Use VorlixTestCase.launch()."""

    def __init__(self, path, display, home, args=(), env=None, bus_address=None, wrapper=()):
        self.home = home
        # One pair of files per launch, also for launches that share a home.
        stem, n = os.path.basename(home), 1
        while os.path.exists(os.path.join(home, "..", f"stderr-{stem}.txt")):
            n += 1
            stem = f"{os.path.basename(home)}-{n}"
        self.stdout_path = os.path.join(home, "..", f"stdout-{stem}.txt")
        self.stderr_path = os.path.join(home, "..", f"stderr-{stem}.txt")
        self.display = display
        base_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": display,
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            # No autolaunched session bus (seconds of start-up, processes left
            # behind): a bus address that goes nowhere, unless a test asks
            # for a private bus.
            "DBUS_SESSION_BUS_ADDRESS": bus_address or f"unix:path={os.path.join(home, 'no-bus')}",
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
        }
        if TOOLKIT == "gtk4":
            # GTK 4 has its own accessibility (NO_AT_BRIDGE does nothing there):
            # off as GTK 3's bridge is, unless the launch turns the bridge on
            # (NO_AT_BRIDGE=0), which then means GTK 4's as well.
            if (env or {}).get("NO_AT_BRIDGE") != "0":
                base_env["GTK_A11Y"] = "none"
            # Its default GL renderer through Mesa's llvmpipe took over 90 s to
            # realize the first window in the sanitizer build; cairo draws the
            # same window at once.
            base_env["GSK_RENDERER"] = "cairo"
        for k in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LANG", "LC_ALL"):
            if k in os.environ:
                base_env[k] = os.environ[k]
        for d in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            os.makedirs(base_env[d], mode=0o700, exist_ok=True)
        if "LSAN_OPTIONS" in base_env and "print_suppressions" not in base_env["LSAN_OPTIONS"]:
            # The table of suppressed (engine) leaks is not output of ours.
            base_env["LSAN_OPTIONS"] += ":print_suppressions=0"
        base_env.update(env or {})
        self.started_at = time.monotonic()
        self._out = open(self.stdout_path, "wb")
        self._err = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(list(wrapper) + [path, *args], env=base_env, stdout=self._out,
                                        stderr=self._err, stdin=subprocess.DEVNULL, start_new_session=True)
        self.pid = self.process.pid
        self._window = None

    # -- waiting
    def wait_window(self, timeout=DEFAULT_TIMEOUT):
        """The X toplevel of the main window, once it is mapped."""
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"vorlix exited with {self.process.returncode} before its window "
                                     f"appeared; stderr: {self.stderr()!r}")
            out = run_tool(["xdotool", "search", "--onlyvisible", "--name", "^Vorlix$"], self.display,
                           check=False)
            ids = [int(x) for x in out.split()]
            return ids[0] if ids else None
        wid = wait_until(find, timeout, what="the Vorlix window")
        self._window = XWindow(self.display, wid)
        self.window_after = time.monotonic() - self.started_at
        return self._window

    @property
    def window(self):
        return self._window or self.wait_window()

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"vorlix still running after {timeout}s")

    def alive(self):
        return self.process.poll() is None

    def stderr(self):
        self._err.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def group_members(self):
        """Processes still in the launch's process group (the engine's helper
        processes stay in it), zombies excluded."""
        members = []
        for p, comm, _, pgrp in _proc_stats():
            if pgrp != self.pid:
                continue
            try:
                with open(f"/proc/{p}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        continue
            except OSError:
                continue
            members.append((p, comm))
        return members

    def web_processes(self):
        """Pids of the engine's web content processes: descendants of vorlix,
        since in the sandbox they run under bwrap."""
        stats = _proc_stats()
        found, parents = [], {self.pid}
        while parents:
            children = [(p, comm) for p, comm, ppid, _ in stats if ppid in parents]
            found += [p for p, comm in children if comm.startswith("WebKitWebProces")]
            parents = {p for p, _ in children}
        return found

    # -- clean-up
    def stop(self):
        """Ends the process and its process group (the engine's helpers)."""
        if self.process.poll() is None:
            try:
                os.killpg(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            pass
        self._out.close()
        self._err.close()


# ------------------------------------------------------------- test case

# In a session without a bus (the tests'), the engine's sandbox says so
# twice: its D-Bus proxy cannot reach the session bus, and the content process
# cannot reach the accessibility bus through it.
ENGINE_NOISE = re.compile(r"^\*\* \((WebKitWebProcess|process):\d+\): WARNING \*\*: [\d:.]+: "
                          r"(Can't connect to a11y bus|Failed to connect to bus): ")
if TOOLKIT == "gtk4":
    # GTK 4 asks the session bus for the desktop's settings portal at start;
    # the tests give it no bus.
    ENGINE_NOISE = re.compile(ENGINE_NOISE.pattern + r"|^\(vorlix:\d+\): Gtk-WARNING \*\*: [\d:.]+: "
                              r"Unable to acquire session bus: ")

# What the program writes for each request refused for its invocation key.
BAD_KEY_LINE = re.compile(r'^vorlix: dropped a bridge request with a bad invocation key: "(.*)"$')


def bad_key_lines(text):
    """The presented values of the bad-key lines in `text` (a stderr), as quoted."""
    return [m.group(1) for m in map(BAD_KEY_LINE.match, text.splitlines()) if m]


def clean_stderr(text):
    """stderr without lines that are not ours to judge: blank lines and the
    engine's ENGINE_NOISE."""
    return "\n".join(line for line in text.splitlines()
                     if line.strip() and not ENGINE_NOISE.match(line))


class VorlixTestCase(unittest.TestCase):
    """Base class: one Xvfb and one panel server per test class, a fresh
    temporary directory (and HOME) per test, every launch stopped at the end.

    Class attributes to override: SCREEN = (width, height), HTTPS = False,
    WINDOW_MANAGER = False (True runs openbox on the display; without one, X
    honours the program's own position and size hints).
    """

    SCREEN = (1920, 1080)
    HTTPS = False
    WINDOW_MANAGER = False

    @classmethod
    def setUpClass(cls):
        for tool in ("Xvfb", "xdotool", "xprop", "xwininfo"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} not installed")
        if cls.WINDOW_MANAGER and not shutil.which("openbox"):
            raise unittest.SkipTest("openbox not installed")
        cls.xvfb = Xvfb(*cls.SCREEN).start()
        cls.display = cls.xvfb.display
        cls.window_manager = None
        try:
            if cls.WINDOW_MANAGER:
                cls.window_manager = WindowManager(cls.display).start()
            cls.server = PanelServer(HTTP_PORT).start()
        except Exception:
            if cls.window_manager:
                cls.window_manager.stop()
            cls.xvfb.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        if cls.window_manager:
            cls.window_manager.stop()
        cls.xvfb.stop()

    def setUp(self):
        self.server.reset()
        self.tmp = tempfile.mkdtemp(prefix="vorlix-e2e-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self._launches = []
        self._homes = 0

    def tearDown(self):
        for v in self._launches:
            v.stop()

    def new_home(self):
        self._homes += 1
        home = os.path.join(self.tmp, f"home{self._homes}")
        os.makedirs(home, mode=0o700)
        return home

    def launch(self, name="vorlix-e2e-http", home=None, args=(), env=None, bus=False, wrapper=()):
        """Starts Vorlix with an isolated HOME (a new one unless given). With
        bus=True it gets a private session bus of its own."""
        home = home or self.new_home()
        bus_address = None
        if bus:
            bus_dir = tempfile.mkdtemp(prefix="bus-", dir=self.tmp)
            session_bus = SessionBus(bus_dir).start()
            self.addCleanup(session_bus.stop)
            bus_address = session_bus.address
        v = Vorlix(binary(name), self.display, home, args, env, bus_address, wrapper)
        self._launches.append(v)
        return v

    def assertCleanStderr(self, vorlix):
        self.assertEqual(clean_stderr(vorlix.stderr()), "", "unexpected output on stderr")


OTHER_PORT = HTTP_PORT + 2  # a second local server (18433 with the default ports)


class SecondOriginTestCase(VorlixTestCase):
    """A test case with a second panel server (`self.other`) on OTHER_PORT:
    another origin for pages the panel navigates to or embeds."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.other = PanelServer(OTHER_PORT).start()

    @classmethod
    def tearDownClass(cls):
        cls.other.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.other.reset()


# ------------------------------------------------------------------- HTTPS

SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def make_certificates(directory):
    """A throwaway CA and a certificate for localhost signed by it."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=directory, check=True, capture_output=True, timeout=60)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt",
            "-days", "2", "-subj", "/CN=Vorlix e2e test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "leaf.key", "-out", "leaf.csr",
            "-subj", "/CN=localhost")
    with open(os.path.join(directory, "leaf.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", "leaf.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "leaf.crt", "-days", "2", "-extfile", "leaf.ext")
    bundle = os.path.join(directory, "bundle.crt")
    with open(bundle, "wb") as out:
        with open(SYSTEM_BUNDLE, "rb") as system:
            out.write(system.read())
        with open(os.path.join(directory, "ca.crt"), "rb") as ca:
            out.write(b"\n" + ca.read())
    return bundle


class HttpsTestCase(VorlixTestCase):
    """A test case with a panel server over HTTPS (`self.https`) on HTTPS_PORT,
    its certificate signed by a throwaway CA that a launch trusts only inside
    its own mount namespace (`self.trusted()` as the launch's wrapper)."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0 or not shutil.which("unshare") or not shutil.which("openssl"):
            raise unittest.SkipTest("needs root, unshare and openssl to trust a test CA")
        if not os.path.exists(SYSTEM_BUNDLE):
            raise unittest.SkipTest(f"{SYSTEM_BUNDLE} missing")
        super().setUpClass()
        cls.cert_dir = tempfile.mkdtemp(prefix="vorlix-e2e-tls-")
        cls.bundle = make_certificates(cls.cert_dir)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(cls.cert_dir, "leaf.crt"), os.path.join(cls.cert_dir, "leaf.key"))
        cls.https = PanelServer(HTTPS_PORT, context).start()

    @classmethod
    def tearDownClass(cls):
        cls.https.stop()
        shutil.rmtree(cls.cert_dir, True)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.https.reset()

    def trusted(self):
        # The CA is trusted in this mount namespace only: the system's bundle
        # file is replaced by ours for the one process tree.
        return ["unshare", "-m", "--", "sh", "-c",
                'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"', self.bundle]


# ----------------------------------------------------------------- AT-SPI

SYSTEM_PYTHON = "/usr/bin/python3"  # with python3-gi and the AT-SPI typelib


def atspi_menu(bus_address, *args):
    """Runs atspi_menu.py (describe, activate, dialog) against the program on
    the session bus `bus_address`; its stdout. Fails the test on an error."""
    p = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "atspi_menu.py"), *args],
                       env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                            "DBUS_SESSION_BUS_ADDRESS": bus_address},
                       capture_output=True, text=True, timeout=60)
    if p.returncode != 0:
        raise AssertionError(f"atspi_menu.py {' '.join(args)} failed ({p.returncode}): {p.stderr}")
    return p.stdout
