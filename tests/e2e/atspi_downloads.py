"""Reads and uses the download parts of a running program through the
accessibility bus: the save dialog, the downloads strip and the question
asked before quitting. Run with /usr/bin/python3 (python3-gi and
gir1.2-atspi-2.0) and the program's session bus in DBUS_SESSION_BUS_ADDRESS.

    atspi_downloads.py save <app> accept|cancel|replace [NAME]
        waits for the "Save File" dialog, prints {"name": <file name field>},
        types NAME into the field when given, then presses Save (and Replace
        when the dialog asks to replace a file) or Cancel
    atspi_downloads.py strip <app>
        prints the downloads strip as JSON: one entry per row, with its name,
        texts, buttons and progress value ([] when the strip is hidden)
    atspi_downloads.py press <app> <row name> <button>
        presses a button of a row of the strip
    atspi_downloads.py question <app> <button>
        waits for the quit question, prints its texts, presses <button>

VORLIX_TOOLKIT=gtk4 in the environment reads a GTK 4 program, whose own
accessibility differs from GTK 3's (ATK) in what this script relies on:
    - no node but the window says SHOWING; a hidden widget says no VISIBLE,
      so a node is shown when it and every node above it are VISIBLE;
    - a box is a panel, not a filler;
    - a button is named after its label twice, with the mnemonic and
      without ("_Save Save"), unless the program names it: a button is
      found by its name or by the text of its label.
"""

import json
import os
import sys
import time

from atspi_menu import find_app, find_window

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


GTK4 = os.environ.get("VORLIX_TOOLKIT") == "gtk4"


def showing(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.VISIBLE if GTK4 else Atspi.StateType.SHOWING)


def children(node):
    """The node's children as it lists them now. GTK 4 may still list a
    widget it has just removed (a dismissed row), which then answers
    nothing: such a child is left out."""
    out = []
    try:
        count = node.get_child_count()
    except GLib.GError:
        return out  # the node itself went away while the tree was read
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
            if child is not None:
                child.get_role()
                out.append(child)
        except GLib.GError:
            continue
    return out


def find(node, predicate, depth=0):
    """The first shown node under `node` (itself included) for which
    `predicate` holds; hidden nodes' children are not searched."""
    if node is None or depth > 40:
        return None
    try:
        if depth > 0 and not showing(node):
            return None
        if predicate(node):
            return node
    except GLib.GError:
        return None  # gone while the tree was read (a closing dialog, a dismissed row)
    for child in children(node):
        hit = find(child, predicate, depth + 1)
        if hit is not None:
            return hit
    return None


def describe_nodes(node, out, depth=0):
    """Every shown node under `node` that has a name or a text; a button
    by what it reads, without its inside (GTK 4's label in it)."""
    if node is None or depth > 40 or not showing(node):
        return
    if node.get_role() == Atspi.Role.PUSH_BUTTON:
        out.append({"role": node.get_role_name(), "name": button_name(node)})
        return
    entry = {"role": node.get_role_name(), "name": node.get_name()}
    text = node.get_text_iface()
    if text is not None:
        entry["text"] = text.get_text(0, text.get_character_count())
    if entry["name"] or entry.get("text"):
        out.append(entry)
    for child in children(node):
        describe_nodes(child, out, depth + 1)


def label_text(node):
    text = node.get_text_iface() if node.get_role() == Atspi.Role.LABEL else None
    return text.get_text(0, text.get_character_count()) if text is not None else None


def is_button(node, name):
    if node.get_role() != Atspi.Role.PUSH_BUTTON:
        return False
    if node.get_name() == name:
        return True
    return GTK4 and any(label_text(child) == name for child in children(node))


def button_name(node):
    """What a user reads on the button."""
    if GTK4:
        for child in children(node):
            text = label_text(child)
            if text:
                return text
    return node.get_name()


def wait_for(get, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        hit = get()
        if hit is not None:
            return hit
        time.sleep(0.1)
    sys.exit(f"atspi_downloads: {what}")


def button(node, name):
    return find(node, lambda n: is_button(n, name))


def press(node, name, what):
    b = wait_for(lambda: button(node, name), f"no button {name!r} in {what}")
    b.get_action_iface().do_action(0)


def name_field(dialog):
    return find(dialog, lambda n: n.get_role() == Atspi.Role.TEXT
                and n.get_state_set().contains(Atspi.StateType.EDITABLE))


def save(app_name, action, typed):
    app = find_app(app_name)
    dialog = find_window(app, "Save File")
    field = wait_for(lambda: name_field(dialog), "the save dialog has no name field")
    text = field.get_text_iface()
    print(json.dumps({"name": text.get_text(0, text.get_character_count())}), flush=True)
    if action == "cancel":
        press(dialog, "Cancel", "the save dialog")
        return
    if typed is not None:
        field.get_editable_text_iface().set_text_contents(typed)
    press(dialog, "Save", "the save dialog")
    if action == "replace":
        # The confirmation is a dialog of its own, over the save dialog.
        def confirmation():
            for w in children(app):
                if button(w, "Replace") is not None:
                    return w
            return None
        press(wait_for(confirmation, "no confirmation to replace the file"), "Replace",
              "the confirmation")


def strip_node(app):
    # The window and the page may be called "Downloads" too (the test page's
    # title): only the strip is a plain container.
    roles = (Atspi.Role.FILLER, Atspi.Role.PANEL) if GTK4 else (Atspi.Role.FILLER,)
    return find(app, lambda n: n.get_name() == "Downloads" and n.get_role() in roles)


def describe_strip(app_name):
    app = find_app(app_name)
    strip = strip_node(app)
    rows = []
    # A strip that is hidden may be left out of the tree: no rows either way.
    if strip is not None and showing(strip):
        for row in rows_of(strip):
            nodes = []
            describe_nodes(row, nodes)
            bar = find(row, lambda n: n.get_role() == Atspi.Role.PROGRESS_BAR)
            rows.append({
                "name": row.get_name(),
                "texts": [n["text"] for n in nodes if n.get("text")],
                "buttons": [n["name"] for n in nodes if n["role"] == "push button"],
                "progress": bar.get_value_iface().get_current_value() if bar else None,
            })
    print(json.dumps(rows))


def rows_of(strip):
    out = []

    def walk(node, depth=0):
        if node is None or depth > 6:
            return
        for child in children(node):
            if not showing(child):
                continue
            if child.get_name() and child.get_role() != Atspi.Role.LABEL:
                out.append(child)
            else:
                walk(child, depth + 1)
    walk(strip)
    return out


def press_in_row(app_name, row_name, button_name):
    app = find_app(app_name)
    strip = wait_for(lambda: strip_node(app), "no downloads strip")
    row = wait_for(lambda: next((r for r in rows_of(strip) if r.get_name() == row_name), None),
                   f"no row {row_name!r} in the strip")
    press(row, button_name, f"the row {row_name!r}")


def question(app_name, button_name):
    app = find_app(app_name)
    dialog = find_window(app, "Quit")
    nodes = []
    describe_nodes(dialog, nodes)
    print(json.dumps([n["text"] for n in nodes if n.get("text")]), flush=True)
    press(dialog, button_name, "the quit question")


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    if command == "save":
        save(app_name, sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif command == "strip":
        # The tree may change while it is read (a dialog closing, a row going):
        # read it again, three times at most. Rows are printed only whole.
        for attempt in range(3):
            try:
                describe_strip(app_name)
                break
            except GLib.GError:
                if attempt == 2:
                    raise
                time.sleep(0.2)
    elif command == "press":
        press_in_row(app_name, sys.argv[3], sys.argv[4])
    elif command == "question":
        question(app_name, sys.argv[3])
    else:
        sys.exit(f"atspi_downloads: unknown command {command!r}")


if __name__ == "__main__":
    main()
