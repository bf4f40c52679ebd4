"""The layering check on small trees: each kind of fault is found and named
with its file and line, and a tree that keeps the order passes."""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import check_layering  # noqa: E402

# A graph of the tree's shape, as configure writes it from the vorlix_module()
# calls (the tree's own graph is checked by the ctest entry layering.src).
GRAPH = {
    "base": [],
    "config": ["base"],
    "acl": ["config"],
    "bridge": ["acl"],
    "platform": ["base"],
    "opener": ["bridge", "platform"],
    "menu": ["config"],
    "shell": ["bridge", "menu", "platform"],
    "platform_glib": ["platform"],
    "platform_gtk": ["platform_glib", "platform"],
    "platform_gtk4": ["platform_glib", "platform"],
    "startup": ["shell", "opener", "platform_glib", "platform_gtk", "platform_gtk4"],
    "main": ["startup"],
}


class LayeringCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="vorlix-layering-")
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return root

    def faults(self, files):
        return check_layering.check(self.tree(files), GRAPH)

    def graph_file(self):
        path = os.path.join(self.tree({}), "module_graph.json")
        with open(path, "w") as f:
            json.dump(GRAPH, f)
        return path

    def test_includes_that_keep_the_order_pass(self):
        self.assertEqual(self.faults({
            "base/error.hpp": "#pragma once\n#include <string>\n",
            "acl/grant.cpp": '#include "acl/grant.hpp"\n#include "base/error.hpp"\n',
            "opener/reveal.cpp": '#include "platform/platform.hpp"\n#include "bridge/args.hpp"\n',
            "opener/service.cpp": '#include "js/opener_scripts.hpp"\n',
            "shell/shell.cpp": '#include "bridge/x.hpp"\n#include "menu/y.hpp"\n#include "base/z.hpp"\n',
            "platform/gtk/window.cpp": '#include <gtk/gtk.h>\n#include "platform/platform.hpp"\n'
                                       '#include "frame_message.h"\n',
            "platform/glib/spawn.cpp": '#include <gio/gio.h>\n#include <libsoup/soup.h>\n'
                                       '#include "platform/platform.hpp"\n',
            "platform/gtk4/window.cpp": '#include <gtk/gtk.h>\n#include <webkit/webkit.h>\n'
                                        '#include "platform/glib/gobject_ptr.hpp"\n',
            "platform/gtk4/web_extension/x.c": '#include "platform/glib/frame_message.h"\n',
            "startup/run.cpp": '#include <glib.h>\n#include "platform/gtk/gtk_platform.hpp"\n'
                           '#include "platform/gtk4/gtk4_platform.hpp"\n'
                           '#include "shell/shell.hpp"\n#include "opener/opener_service.hpp"\n',
            "main.cpp": '#include "startup/run.hpp"\n',
        }), [])

    def test_each_kind_of_fault_is_named_with_its_line(self):
        cases = [
            # A module reaching above itself, directly or past a sibling.
            ("config/record.hpp", '#pragma once\n#include "acl/grant.hpp"\n',
             'config/record.hpp:2: config includes "acl/grant.hpp" of acl'),
            ("opener/x.cpp", '#include "shell/shell.hpp"\n', 'opener/x.cpp:1: opener includes "shell/shell.hpp"'),
            ("menu/x.cpp", '#include "opener/reveal.hpp"\n', 'menu/x.cpp:1: menu includes "opener/reveal.hpp"'),
            ("bridge/x.cpp", '#include "js/shell_scripts.hpp"\n',
             'bridge/x.cpp:1: bridge includes "js/shell_scripts.hpp" of shell'),
            # The interface never sees its backend; only startup picks it.
            ("platform/platform.hpp", '#include "platform/gtk/gtk_platform.hpp"\n',
             'platform/platform.hpp:1: platform includes "platform/gtk/gtk_platform.hpp" of platform_gtk'),
            ("shell/x.cpp", '#include "platform/gtk/desktop_launcher.hpp"\n',
             'shell/x.cpp:1: shell includes "platform/gtk/desktop_launcher.hpp" of platform_gtk'),
            ("platform/gtk/x.cpp", '#include "shell/shell.hpp"\n',
             'platform/gtk/x.cpp:1: platform_gtk includes "shell/shell.hpp" of shell'),
            # The backends share only the GLib folder, which stays free of GTK
            # and the engine, and neither backend sees the other.
            ("platform/glib/x.cpp", "#include <gtk/gtk.h>\n",
             "platform/glib/x.cpp:1: platform_glib includes the toolkit header <gtk/gtk.h>"),
            ("platform/glib/x.cpp", "#include <webkit/webkit.h>\n",
             "platform/glib/x.cpp:1: platform_glib includes the toolkit header <webkit/webkit.h>"),
            ("platform/glib/x.cpp", '#include "platform/gtk/quirks.hpp"\n',
             'platform/glib/x.cpp:1: platform_glib includes "platform/gtk/quirks.hpp" of platform_gtk'),
            ("platform/gtk4/x.cpp", '#include "platform/gtk/quirks.hpp"\n',
             'platform/gtk4/x.cpp:1: platform_gtk4 includes "platform/gtk/quirks.hpp" of platform_gtk'),
            ("platform/gtk/x.cpp", '#include "platform/gtk4/quirks.hpp"\n',
             'platform/gtk/x.cpp:1: platform_gtk includes "platform/gtk4/quirks.hpp" of platform_gtk4'),
            ("shell/x.cpp", '#include "platform/glib/gobject_ptr.hpp"\n',
             'shell/x.cpp:1: shell includes "platform/glib/gobject_ptr.hpp" of platform_glib'),
            # Toolkit headers outside the backend and startup, whatever the spelling.
            ("opener/y.cpp", "\n\n#include <gio/gio.h>\n", "opener/y.cpp:3: opener includes the toolkit header <gio/gio.h>"),
            ("shell/y.cpp", "#  include <glib.h>\n", "shell/y.cpp:1: shell includes the toolkit header <glib.h>"),
            ("bridge/y.cpp", "#include <webkit2/webkit2.h>\n", "bridge/y.cpp:1: bridge includes the toolkit header"),
            ("platform/y.hpp", "#include <gtk/gtk.h>\n", "platform/y.hpp:1: platform includes the toolkit header"),
            ("base/y.cpp", '#include "glib-object.h"\n', 'base/y.cpp:1: base includes the toolkit header "glib-object.h"'),
            ("acl/y.cpp", "#include <libsoup/soup.h>\n", "acl/y.cpp:1: acl includes the toolkit header"),
            # A folder outside the order cannot slip past it.
            ("newmodule/z.cpp", "#include <string>\n", "newmodule/z.cpp: the folder is no module"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                faults = self.faults({path: text})
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(expected), faults[0])

    def test_commented_out_includes_are_not_read(self):
        self.assertEqual(self.faults({
            "opener/x.cpp": '// #include <gio/gio.h>\n/* old:\n#include "shell/shell.hpp"\n*/\n',
        }), [])

    def test_the_command_fails_and_prints_every_fault(self):
        root = self.tree({"opener/x.cpp": '#include <gio/gio.h>\n#include "shell/shell.hpp"\n'})
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_layering.main(["check_layering.py", root, self.graph_file()])
        self.assertEqual(code, 1)
        self.assertEqual(len(out.getvalue().splitlines()), 2)
        self.assertEqual(check_layering.main(["check_layering.py", self.tree({"base/a.hpp": ""}),
                                              self.graph_file()]), 0)


if __name__ == "__main__":
    unittest.main()
