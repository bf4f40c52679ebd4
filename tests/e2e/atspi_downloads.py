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
"""

import json
import sys
import time

from atspi_menu import describe_nodes, find, find_app, find_window

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def wait_for(get, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        hit = get()
        if hit is not None:
            return hit
        time.sleep(0.1)
    sys.exit(f"atspi_downloads: {what}")


def button(node, name):
    return find(node, lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name
                and showing(n))


def press(node, name, what):
    b = wait_for(lambda: button(node, name), f"no button {name!r} in {what}")
    b.get_action_iface().do_action(0)


def name_field(dialog):
    return find(dialog, lambda n: n.get_role() == Atspi.Role.TEXT and showing(n)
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
            for i in range(app.get_child_count()):
                w = app.get_child_at_index(i)
                if w is not None and button(w, "Replace") is not None:
                    return w
            return None
        press(wait_for(confirmation, "no confirmation to replace the file"), "Replace",
              "the confirmation")


def strip_node(app):
    # The window and the page may be called "Downloads" too (the test page's
    # title): only the strip is a plain container.
    return find(app, lambda n: n.get_name() == "Downloads" and n.get_role() == Atspi.Role.FILLER)


def describe_strip(app_name):
    app = find_app(app_name)
    strip = strip_node(app)
    rows = []
    # A strip that is hidden may be left out of the tree: no rows either way.
    if strip is not None and showing(strip):
        for row in rows_of(strip):
            nodes = []
            describe_nodes(row, nodes)
            bar = find(row, lambda n: n.get_role() == Atspi.Role.PROGRESS_BAR and showing(n))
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
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is None or not showing(child):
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
        describe_strip(app_name)
    elif command == "press":
        press_in_row(app_name, sys.argv[3], sys.argv[4])
    elif command == "question":
        question(app_name, sys.argv[3])
    else:
        sys.exit(f"atspi_downloads: unknown command {command!r}")


if __name__ == "__main__":
    main()
