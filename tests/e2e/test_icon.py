"""The window's icon as the X server holds it (_NET_WM_ICON): the compiled-in
32x32 image, plus the larger sizes when the icon theme has them installed."""

import os
import shutil
import subprocess

from harness import VorlixTestCase, run_tool, wait_until

SOURCE = os.environ.get("VORLIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
ICONS = os.path.join(SOURCE, "icons")
APP_ID = "com.vorlix.webapp"


def png_argb(path):
    """The PNG's pixels as _NET_WM_ICON cardinals (straight ARGB)."""
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
            for i in range(0, len(rgba), 4)]


def net_wm_icons(window):
    """[((width, height), [argb, ...]), ...] for every image in _NET_WM_ICON."""
    out = run_tool(["xprop", "-id", str(window.wid), "-notype", "-f", "_NET_WM_ICON", "32c",
                    "=$0+", "_NET_WM_ICON"], window.display)
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].split(",") if v.strip()]
    icons, i = [], 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        icons.append(((w, h), values[i + 2:i + 2 + w * h]))
        i += 2 + w * h
    return icons


def install_theme_icons(share):
    """The packaging icons where the package puts them, under `share`."""
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        folder = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(ICONS, name), os.path.join(folder, APP_ID + ".png"))


class WindowIconTest(VorlixTestCase):
    def setUp(self):
        super().setUp()
        if not shutil.which("convert"):
            self.skipTest("ImageMagick's convert is not installed")

    def icons_of_launch(self, env=None):
        v = self.launch(env=env)
        w = v.wait_window()
        self.server.wait_result("loaded")
        return v, wait_until(lambda: net_wm_icons(w), 10, what="_NET_WM_ICON")

    def test_icon_sizes_with_and_without_the_installed_theme(self):
        themed = os.path.join(self.tmp, "share")
        install_theme_icons(themed)
        cases = [
            # (what, extra environment, sizes expected)
            ("not installed", None, [(32, 32)]),
            ("installed in the icon theme", {"XDG_DATA_DIRS": f"{themed}:/usr/share"},
             [(32, 32), (128, 128), (256, 256)]),
        ]
        for what, env, sizes in cases:
            with self.subTest(what):
                v, icons = self.icons_of_launch(env)
                self.assertEqual(sorted(size for size, _ in icons), sizes)
                pixels = dict(icons)
                # The small one is always the compiled-in image, pixel for pixel.
                self.assertEqual(pixels[(32, 32)], png_argb(os.path.join(ICONS, "32x32.png")))
                if (128, 128) in pixels:
                    self.assertEqual(pixels[(128, 128)], png_argb(os.path.join(ICONS, "128x128.png")))
                v.window.request_close()
                self.assertEqual(v.wait_exit(), 0)
                self.assertCleanStderr(v)
