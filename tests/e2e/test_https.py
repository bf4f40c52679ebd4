"""The panel over HTTPS, with a CA trusted only inside the test's process tree."""

import os
import shutil
import ssl
import subprocess
import tempfile
import time
import unittest

from harness import HTTPS_PORT, PanelServer, VorlixTestCase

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


class HttpsPanelTest(VorlixTestCase):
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

    def test_panel_loads_over_https(self):
        v = self.launch("vorlix-e2e-https", wrapper=self.trusted())
        method, path, _ = self.https.wait_request(lambda r: True, what="the first request")
        self.assertEqual((method, path), ("GET", "/panel"))
        loaded = self.https.wait_result("loaded")
        self.assertEqual(loaded["href"], f"https://localhost:{HTTPS_PORT}/panel")
        w = v.wait_window()
        self.assertEqual(w.title(), "Vorlix")
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)

    def test_untrusted_certificate_is_not_accepted(self):
        # Without the test CA the engine refuses the page: nothing is served
        # past the handshake, and the window still opens and quits cleanly.
        v = self.launch("vorlix-e2e-https")
        w = v.wait_window()
        time.sleep(2)
        self.assertEqual(self.https.count("GET", "/panel"), 0)
        self.assertEqual(self.https.results.get("loaded", []), [])
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
