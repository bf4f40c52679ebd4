"""Stand-in desktop services (desktop/) for the end-to-end tests, each on a
private session bus of the test's own; started before Vorlix so that it
finds them at start."""

import json
import os
import subprocess
import tempfile

from harness import SessionBus, stop_process, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_DIR = os.path.join(HERE, "desktop")
# The stand-ins need GObject introspection, which comes with Debian's own
# interpreter (python3-gi), whatever python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"


def private_bus(test):
    """A session bus for `test`, stopped at its end."""
    bus = SessionBus(tempfile.mkdtemp(prefix="bus-", dir=test.tmp)).start()
    test.addCleanup(bus.stop)
    return bus


class StandIn:
    """desktop/<script> on `bus`; `command` sends one line and waits until the
    stand-in has acted on it."""

    def __init__(self, test, script, bus, *args):
        self.process = subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(DESKTOP_DIR, script), bus.address, *map(str, args)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        test.addCleanup(stop_process, self.process)
        line = self.process.stdout.readline().strip()
        if line != "ready":
            raise AssertionError(f"{script} did not start: {line!r}")

    def command(self, *words):
        line = " ".join(map(str, words))
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "done " + line:
            raise AssertionError(f"stand-in answered {answer!r} to {line!r}")


class Notifications(StandIn):
    def __init__(self, test, bus):
        self.record = os.path.join(test.tmp, "notifications.jsonl")
        super().__init__(test, "fake_notifications.py", bus, self.record)

    def calls(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]

    def wait_calls(self, count, what="notification calls"):
        return wait_until(lambda: len(self.calls()) >= count and self.calls(), what=what)


class SettingsPortal(StandIn):
    def __init__(self, test, bus, scheme, *flags):
        super().__init__(test, "fake_settings_portal.py", bus, scheme, *flags)
