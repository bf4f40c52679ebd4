"""The web content runs in the engine's sandbox: its own mount namespace, the
user's home out of sight, the web-process extension (and so the message
transport) working inside it, a content process of its own for a foreign
site; and where the sandbox cannot start, Vorlix stops and says what is
missing instead of showing web content without it."""

import os
import subprocess
import tempfile
import threading
import unittest

from harness import OTHER_PORT, SecondOriginTestCase, wait_until

CSP = {"Content-Security-Policy": "connect-src 'self'"}
STOPPED = "error while running the Vorlix application: the web content sandbox cannot start: "


def namespace(pid, kind):
    return os.readlink(f"/proc/{pid}/ns/{kind}")


class SandboxTest(SecondOriginTestCase):
    def test_web_content_runs_sandboxed_and_the_extension_works_there(self):
        # The engine's own variable that would switch the sandbox off is
        # cleared before the engine starts.
        for env in ({}, {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"}):
            with self.subTest(env=env):
                self.server.reset()
                # The script-message transport exists only through the
                # extension: ipc: is refused to the page, so its call goes
                # over messages.
                self.server.panel_page = "greet.html"
                self.server.panel_headers = CSP
                home = self.new_home()
                # One in the home, one among another program's data.
                secrets = [os.path.join(home, "sandbox-secret.txt"),
                           os.path.join(home, ".local", "share", "other-app", "secret.txt")]
                for secret in secrets:
                    os.makedirs(os.path.dirname(secret), exist_ok=True)
                    with open(secret, "w") as f:
                        f.write("not for web content")
                v = self.launch(home=home, env=env)
                greet = self.server.wait_result("greet", 60)
                self.assertTrue(greet["ok"], greet)
                self.assertTrue(greet["value"].startswith("Hello, e2e tester"), greet)
                web = wait_until(v.web_processes, what="the web content process")
                for pid in web:
                    self.assertNotEqual(namespace(pid, "mnt"), namespace(v.pid, "mnt"))
                    self.assertNotEqual(namespace(pid, "pid"), namespace(v.pid, "pid"))
                    root = f"/proc/{pid}/root"
                    # Its view of the file system is readable from here...
                    self.assertTrue(os.path.isdir(root + "/usr/lib"), root)
                    # ...and the files in the home are not in it.
                    for secret in secrets:
                        self.assertTrue(os.path.exists(secret))
                        self.assertFalse(os.path.exists(root + secret), secret)
                self.assertTrue(v.alive())
                self.assertCleanStderr(v)
                v.stop()

    def test_a_foreign_site_gets_a_content_process_of_its_own(self):
        self.server.panel_page = "sandbox_swap.html"
        # Another host is another site (a port alone is not).
        foreign = f"http://localhost:{OTHER_PORT}/foreign"
        self.other.routes["/foreign"] = lambda h: h.send_body(
            200, "<script src='/harness.js'></script><script>vx.post('foreign', {})</script>")
        go = threading.Event()
        self.server.routes["/go"] = lambda h: (go.wait(60), h.send_body(200, foreign, "text/plain"))
        v = self.launch()
        self.server.wait_result("ready", 60)
        panel = set(wait_until(v.web_processes, what="the panel's content process"))
        go.set()
        self.other.wait_result("foreign", 60)
        fresh = wait_until(lambda: set(v.web_processes()) - panel,
                           what="a content process for the foreign site")
        for pid in fresh:
            self.assertNotEqual(namespace(pid, "mnt"), namespace(v.pid, "mnt"))
        self.assertTrue(v.alive())


# Stands in for a bwrap that the kernel refuses namespaces, with its words.
REFUSING_BWRAP = """#!/bin/sh
echo 'bwrap: No permissions to creating new namespace, likely because the kernel does not allow non-privileged user namespaces. On e.g. debian this can be enabled with '"'"'sysctl kernel.unprivileged_userns_clone=1'"'"'.' >&2
exit 1
"""


class NoSandboxTest(SecondOriginTestCase):
    def test_without_a_usable_sandbox_vorlix_stops_and_says_what_is_missing(self):
        folder = tempfile.mkdtemp(prefix="bwrap-", dir=self.tmp)
        refusing = os.path.join(folder, "bwrap")
        with open(refusing, "w") as f:
            f.write(REFUSING_BWRAP)
        os.chmod(refusing, 0o755)
        cases = [
            ("/usr/bin/bwrap", "/dev/null",
             "/usr/bin/bwrap is missing (install the bubblewrap package)"),
            ("/usr/bin/xdg-dbus-proxy", "/dev/null",
             "/usr/bin/xdg-dbus-proxy is missing (install the xdg-dbus-proxy package)"),
            ("/usr/bin/bwrap", refusing,
             "/usr/bin/bwrap could not make its namespaces (bwrap: No permissions to creating "
             "new namespace, likely because the kernel does not allow non-privileged user "
             "namespaces. On e.g. debian this can be enabled with 'sysctl kernel.unprivileged_u"),
        ]
        for target, replacement, said in cases:
            with self.subTest(target=target, replacement=replacement):
                self.server.reset()
                self.server.panel_page = "greet.html"
                # A mount namespace of the launch's own, where the program is
                # replaced; nothing outside it changes.
                wrapper = ["unshare", "-m", "--", "sh", "-c",
                           'mount --bind "$0" "$1" && shift && exec "$@"',
                           replacement, target]
                v = self.launch(wrapper=wrapper)
                self.assertEqual(v.wait_exit(60), 101, v.stderr())
                err = v.stderr()
                self.assertTrue(err.startswith(STOPPED + said), err)
                self.assertEqual(err.count("\n"), 1, err)
                # It stopped before any web content: the panel was never asked for.
                self.assertEqual(self.server.count("GET", "/panel"), 0)
                self.assertEqual(v.web_processes(), [])


if __name__ == "__main__":
    unittest.main()
