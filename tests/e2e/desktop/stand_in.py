"""What the stand-in desktop services share: a connection to the test's
private bus, a well-known name owned on it, and commands read line by line
from standard input while the GLib loop runs."""

import sys

from gi.repository import Gio, GLib

REQUEST_NAME_DO_NOT_QUEUE = 4
REQUEST_NAME_PRIMARY_OWNER = 1


def connect(address):
    return Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def own(connection, name):
    owned = connection.call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        GLib.Variant("(su)", (name, REQUEST_NAME_DO_NOT_QUEUE)), GLib.VariantType("(u)"),
        Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    if owned != REQUEST_NAME_PRIMARY_OWNER:
        print(f"could not own {name}: {owned}", flush=True)
        sys.exit(1)


def run(connection, on_command):
    """Prints "ready" and runs until the bus or standard input closes; each
    input line is split into words and handed to `on_command`."""
    loop = GLib.MainLoop()
    connection.connect("closed", lambda *_: loop.quit())

    def on_input(channel, condition):
        if condition & (GLib.IO_HUP | GLib.IO_ERR):
            loop.quit()
            return False
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words:
            on_command(words)
        print("done " + " ".join(words), flush=True)
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_input)
    print("ready", flush=True)
    loop.run()
