#!/usr/bin/env python3
"""Fails when a source file includes a header of a module above its own, a
toolkit header outside the backends and src/startup, or a GTK or WebKitGTK header
in the shared GLib folder.

The order is the module graph the build declares: the vorlix_module() calls
in CMakeLists.txt, which configure writes to <build>/module_graph.json
(cmake/layering.cmake). Each module may include its own headers and those of
the modules it builds on, directly or through others.

    python3 cmake/check_layering.py <src folder> <module_graph.json>

Prints one line per fault ("file:line: ...") and exits 1 when there is any.
"""

import json
import os
import re
import sys

# Only these may include the toolkit: they are where the toolkit is chosen.
TOOLKIT_USERS = {"platform_gtk", "platform_gtk4", "platform_toolkit", "startup"}
# What both backends share (src/platform/glib) may include GLib, GIO and
# libsoup, never GTK or the engine, whose headers differ between the two.
GLIB_USERS = {"platform_glib"}
GLIB = {"glib", "gio", "glib-object", "gobject", "gmodule", "gthread", "libsoup"}

# First component of a toolkit header's path (without ".h").
TOOLKIT = {
    "gtk", "gdk", "gdkx", "gdk-pixbuf", "gio", "glib", "glib-object", "gobject", "gmodule",
    "gthread", "webkit2", "webkit", "webkitdom", "jsc", "JavaScriptCore", "libsoup", "soup",
    "pango", "cairo", "atk", "atspi",
}

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Generated page-script headers: js/<module>_scripts.hpp.
SCRIPTS = re.compile(r"^js/([a-z]+)_scripts\.hpp$")


def load_graph(path):
    """Module -> the modules it builds on directly, as the build declares it."""
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def closure(builds_on):
    below = {}

    def visit(module, seen):
        for dep in builds_on.get(module, []):
            if dep not in seen:
                seen.add(dep)
                visit(dep, seen)
        return seen

    for module in builds_on:
        below[module] = visit(module, {module})
    return below


def module_of_file(relative):
    parts = relative.split("/")
    if len(parts) == 1:
        return "main" if parts[0] == "main.cpp" else None
    if parts[0] == "platform" and len(parts) > 2:
        return "platform_" + parts[1]
    return parts[0]


def module_of_include(path):
    scripts = SCRIPTS.match(path)
    if scripts:
        return scripts.group(1)
    parts = path.split("/")
    if len(parts) == 1:
        return None  # beside the including file: its own module
    if parts[0] == "platform" and len(parts) > 2:
        return "platform_" + parts[1]
    return parts[0]


def strip_comments(text):
    # Keeps line numbers: comments become spaces, newlines stay.
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r"/\*.*?\*/|//[^\n]*", blank, text, flags=re.S)


def check(src, builds_on):
    below = closure(builds_on)
    faults = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(root, name)
            relative = os.path.relpath(full, src).replace(os.sep, "/")
            module = module_of_file(relative)
            if module not in builds_on:
                faults.append(f"{relative}: the folder is no module of the layering order; "
                              "declare it with vorlix_module() in CMakeLists.txt")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                lines = strip_comments(f.read()).split("\n")
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, path = match.groups()
                where = f"{relative}:{number}"
                first = re.split(r"[/.]", path, maxsplit=1)[0]
                if first in TOOLKIT:
                    if module in GLIB_USERS and first not in GLIB:
                        faults.append(f"{where}: {module} includes the toolkit header <{path}>; "
                                      "the shared folder may include GLib, GIO and libsoup only")
                    elif module not in TOOLKIT_USERS | GLIB_USERS:
                        shown = f"<{path}>" if bracket == "<" else f'"{path}"'
                        faults.append(f"{where}: {module} includes the toolkit header {shown}; "
                                      "only the backends (src/platform/gtk, src/platform/gtk4) and src/startup may")
                    continue
                if bracket == "<":
                    continue
                target = module_of_include(path)
                if target is None or target == module or target not in builds_on:
                    continue
                if target not in below[module]:
                    faults.append(f"{where}: {module} includes \"{path}\" of {target}, "
                                  f"which is not below it")
    return faults


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(argv[1], load_graph(argv[2]))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s); the order is the vorlix_module() "
              "dependencies in CMakeLists.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
