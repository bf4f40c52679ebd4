"""The package as a user gets it: unpacked into a scratch root with dpkg -x,
its files where the desktop looks for them, and the installed executable
(from the test package, which points at the e2e panel server) answering a
greet under Xvfb."""

import configparser
import glob
import os
import subprocess

import test_icon
from harness import BUILD_DIR, TOOLKIT, Vorlix, VorlixTestCase

APP_ID = "com.vorlix.webapp"
# Each backend's package depends on the toolkit and engine it links, and on
# neither of the other backend's: no executable links both. The web-process
# extension is built against its backend's engine, whose library it loads
# into the content process.
LINKED = {
    "gtk3": {"packages": ("libgtk-3-0", "libwebkit2gtk-4.1-0"),
             "extension_library": "libwebkit2gtk-4.1.so.0"},
    "gtk4": {"packages": ("libgtk-4-1", "libwebkitgtk-6.0-4"),
             "extension_library": "libwebkitgtk-6.0.so.4"},
}
GREETING = "Hello, e2e tester! This greeting was written by the native side of Vorlix."


def test_deb():
    return os.environ.get("VORLIX_TEST_DEB") or next(
        iter(sorted(glob.glob(os.path.join(BUILD_DIR, "test-package", "vorlix_*.deb")))), "")


class InstallTest(VorlixTestCase):
    def setUp(self):
        super().setUp()
        self.deb = test_deb()
        if not os.path.isfile(self.deb):
            self.skipTest("no test package: build it with `ctest -R package.build`")
        self.root = os.path.join(self.tmp, "root")
        subprocess.run(["dpkg", "-x", self.deb, self.root], check=True)
        self.share = os.path.join(self.root, "usr", "share")

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(os.path.join(self.share, "applications", APP_ID + ".desktop"))
        return parser["Desktop Entry"]

    def test_files_where_the_desktop_finds_them(self):
        binary = os.path.join(self.root, "usr", "bin", "vorlix")
        self.assertTrue(os.access(binary, os.X_OK))
        entry = self.desktop_entry()
        self.assertEqual(entry["Name"], "Vorlix")
        self.assertEqual(entry["Exec"].split()[0], "vorlix")
        for size in (32, 128, 256):
            icon = os.path.join(self.share, "icons", "hicolor", f"{size}x{size}", "apps", entry["Icon"] + ".png")
            out = subprocess.run(["file", icon], capture_output=True, text=True).stdout
            self.assertIn(f"PNG image data, {size} x {size}", out)
        metainfo = os.path.join(self.share, "metainfo", APP_ID + ".metainfo.xml")
        with open(metainfo) as f:
            text = f.read()
        self.assertIn('<release version="1.0.0"', text)
        self.assertIn(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>", text)
        # Depends comes from the libraries the executable really links: this
        # backend's toolkit and engine, not the other backend's.
        depends = subprocess.run(["dpkg-deb", "--field", self.deb, "Depends"], capture_output=True,
                                 text=True, check=True).stdout
        names = {d.strip().split()[0] for d in depends.replace("|", ",").split(",") if d.strip()}
        for package in LINKED[TOOLKIT]["packages"] + ("libc6", "bubblewrap", "xdg-dbus-proxy"):
            self.assertIn(package, names, depends)
        for other, linked in LINKED.items():
            if other != TOOLKIT:
                for package in linked["packages"]:
                    self.assertNotIn(package, names, depends)

    def test_web_extension_is_this_backends(self):
        extensions = glob.glob(os.path.join(self.root, "usr", "lib", "**", "web-extensions", "*.so"),
                               recursive=True)
        self.assertEqual([os.path.relpath(e, self.root) for e in extensions],
                         ["usr/lib/vorlix/web-extensions/libvorlix-frame-messages.so"])
        dynamic = subprocess.run(["readelf", "--dynamic", extensions[0]], capture_output=True, text=True,
                                 check=True).stdout
        needed = {line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line}
        self.assertIn(LINKED[TOOLKIT]["extension_library"], needed)
        for other, linked in LINKED.items():
            if other != TOOLKIT:
                self.assertNotIn(linked["extension_library"], needed)

    def test_installed_executable_greets_and_is_the_desktop_entrys_window(self):
        self.server.panel_page = "greet.html"
        home = self.new_home()
        v = Vorlix(os.path.join(self.root, "usr", "bin", "vorlix"), self.display, home,
                   env={"XDG_DATA_DIRS": f"{self.share}:/usr/share"})
        self._launches.append(v)
        self.assertEqual(self.server.wait_result("greet"), {"ok": True, "value": GREETING})
        w = v.wait_window()
        # The dock groups the window under the entry by WM_CLASS.
        wm_class = [s.strip().strip('"') for s in w.prop("WM_CLASS").split(",")]
        self.assertIn(self.desktop_entry()["StartupWMClass"], wm_class)
        # The installed theme gives the window its larger icons too.
        sizes = sorted(size for size, _ in test_icon.net_wm_icons(w))
        self.assertEqual(sizes, [(32, 32), (128, 128), (256, 256)])
        w.request_close()
        self.assertEqual(v.wait_exit(), 0)
        self.assertCleanStderr(v)
        # The web data goes where the README says.
        self.assertTrue(os.path.isdir(os.path.join(home, ".local", "share", "vorlix")))

