"""Reads and uses a running program's menu bar through the accessibility bus
(AT-SPI), which works the same under any display server. Run with
/usr/bin/python3 (needs python3-gi and gir1.2-atspi-2.0) and the program's
session bus in DBUS_SESSION_BUS_ADDRESS.

    atspi_menu.py describe <app name>           prints the menu bar as JSON
    atspi_menu.py activate <app name> <item>    activates the item named <item>
    atspi_menu.py window-action <app name> <action>
                                                runs the action named <action>
                                                of the app's window (GTK 4
                                                lists a window's actions there,
                                                "menu.quit")
    atspi_menu.py place <app name> <menu>       prints where the menu bar's
                                                <menu> is in its window, as
                                                JSON {x, y, width, height}
    atspi_menu.py dialog <app name> <title>     prints the dialog window named
                                                <title> as JSON: every shown
                                                named or text-bearing node,
                                                and the size of every image
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def named_child(get_parent, name, missing, timeout=30.0):
    """The child called `name` of the node `get_parent()` returns (asked
    again on each try), waiting for it to appear; `missing` is the text to
    exit with when it does not."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        parent = get_parent()
        for i in range(parent.get_child_count()):
            child = parent.get_child_at_index(i)
            if child is not None and child.get_name() == name:
                return child
        time.sleep(0.2)
    sys.exit(f"atspi_menu: {missing}")


def find_app(name, timeout=30.0):
    return named_child(lambda: Atspi.get_desktop(0), name,
                       f"no application {name!r} on the accessibility bus", timeout)


def find(node, predicate, depth=0):
    if node is None or depth > 30:
        return None
    if predicate(node):
        return node
    for i in range(node.get_child_count()):
        hit = find(node.get_child_at_index(i), predicate, depth + 1)
        if hit is not None:
            return hit
    return None


def menu_bar(app, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        bar = find(app, lambda n: n.get_role() == Atspi.Role.MENU_BAR)
        if bar is not None:
            return bar
        time.sleep(0.2)
    sys.exit("atspi_menu: the application has no menu bar")


ITEM_ROLES = (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM)


def menu_items(node, out, depth=0):
    """The items of a menu, in order. GTK 3 makes them the menu's children;
    GTK 4 puts them in a popover, inside layers of panels (and only while
    the popover is open)."""
    for i in range(node.get_child_count() if depth < 30 else 0):
        child = node.get_child_at_index(i)
        if child is None or child.get_role() == Atspi.Role.SEPARATOR:
            continue
        if child.get_role() in ITEM_ROLES:
            out.append(child)
        else:
            menu_items(child, out, depth + 1)
    return out


def items(menu):
    out = []
    for child in menu_items(menu, []):
        entry = {"name": child.get_name(), "role": child.get_role_name()}
        action = child.get_action_iface()
        if action is not None and action.get_n_actions() > 0:
            entry["keys"] = action.get_key_binding(0)
        out.append(entry)
    return out


def find_window(app, title, timeout=30.0):
    return named_child(lambda: app, title, f"no window {title!r}", timeout)


def shown_state(app):
    """The state a shown node carries: SHOWING, except in GTK 4.8, which
    sets it on windows alone and marks shown widgets VISIBLE."""
    major = (app.get_toolkit_version() or "").split(".")[0]
    return Atspi.StateType.VISIBLE if major == "4" else Atspi.StateType.SHOWING


def describe_nodes(node, out, shown, depth=0):
    if node is None or depth > 30:
        return
    if depth > 0 and not node.get_state_set().contains(shown):
        return  # GTK keeps unused widgets (placeholders) in the tree, hidden
    entry = {"role": node.get_role_name(), "name": node.get_name()}
    text = node.get_text_iface()
    if text is not None:
        entry["text"] = text.get_text(0, text.get_character_count())
    image = node.get_image_iface()
    if image is not None:
        size = image.get_image_size()
        entry["image"] = [size.x, size.y]
    if entry["name"] or entry.get("text") or "image" in entry:
        out.append(entry)
    for i in range(node.get_child_count()):
        describe_nodes(node.get_child_at_index(i), out, shown, depth + 1)


def main():
    command, app_name = sys.argv[1], sys.argv[2]
    if command == "dialog":
        nodes = []
        app = find_app(app_name)
        describe_nodes(find_window(app, sys.argv[3]), nodes, shown_state(app))
        print(json.dumps(nodes))
        return
    if command == "window-action":
        app = find_app(app_name)
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            action = window.get_action_iface() if window is not None else None
            for k in range(action.get_n_actions() if action is not None else 0):
                if action.get_action_name(k) == sys.argv[3]:
                    action.do_action(k)
                    print("activated")
                    return
        sys.exit(f"atspi_menu: no window action {sys.argv[3]!r}")
    bar = menu_bar(find_app(app_name))
    if command == "describe":
        menus = []
        for i in range(bar.get_child_count()):
            menu = bar.get_child_at_index(i)
            menus.append({"name": menu.get_name(), "items": items(menu)})
        print(json.dumps(menus))
    elif command == "place":
        menu = find(bar, lambda n: n.get_name() == sys.argv[3] and n.get_role() in ITEM_ROLES)
        if menu is None:
            sys.exit(f"atspi_menu: no menu {sys.argv[3]!r}")
        # In the window's coordinates: GTK 4 knows no place on the screen.
        e = menu.get_extents(Atspi.CoordType.WINDOW)
        print(json.dumps({"x": e.x, "y": e.y, "width": e.width, "height": e.height}))
    elif command == "activate":
        item = find(bar, lambda n: n.get_name() == sys.argv[3] and n.get_role() in ITEM_ROLES)
        if item is None:
            sys.exit(f"atspi_menu: no menu item {sys.argv[3]!r}")
        item.get_action_iface().do_action(0)
        print("activated")
    else:
        sys.exit(f"atspi_menu: unknown command {command!r}")


if __name__ == "__main__":
    main()
