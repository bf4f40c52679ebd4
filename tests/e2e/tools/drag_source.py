"""A small GTK window that is a drag source, as another program on the
desktop would be: `drag_source.py files PATH...` offers the paths as a
text/uri-list of file URIs, `drag_source.py uris URI...` a text/uri-list of
the URIs as given, `drag_source.py text WORDS` offers plain text.
It prints "ready" once mapped and exits when the drag ends."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

kind, values = sys.argv[1], sys.argv[2:]
window = Gtk.Window(title="drag source")
window.move(0, 0)
window.set_default_size(120, 120)
box = Gtk.EventBox()
window.add(box)
if kind in ("files", "uris"):
    targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0)]
else:
    targets = [Gtk.TargetEntry.new("text/plain", 0, 1), Gtk.TargetEntry.new("UTF8_STRING", 0, 2)]
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY)


def on_get(widget, context, data, info, time):
    if kind == "files":
        data.set_uris([GLib.filename_to_uri(p, None) for p in values])
    elif kind == "uris":
        data.set_uris(values)
    else:
        data.set_text(" ".join(values), -1)


box.connect("drag-data-get", on_get)
box.connect("drag-end", lambda *a: GLib.timeout_add(300, Gtk.main_quit))
window.connect("map-event", lambda *a: print("ready", flush=True))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
