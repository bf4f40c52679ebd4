"""A stand-in file manager for the end-to-end tests: owns
org.freedesktop.FileManager1 on the given bus and appends every call it
receives to a JSON-lines file. Prints "ready" once the name is owned.

Run with the system interpreter (needs python3-gi):
    /usr/bin/python3 fake_file_manager.py BUS_ADDRESS RECORD_FILE [ANSWER_AFTER]

With ANSWER_AFTER (seconds), each call is recorded at once and answered that
much later, as a file manager that is slow to start would; calls still wait
in parallel.
"""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name='org.freedesktop.FileManager1'>
    <method name='ShowItems'>
      <arg type='as' name='uris' direction='in'/>
      <arg type='s' name='startupId' direction='in'/>
    </method>
    <method name='ShowFolders'>
      <arg type='as' name='uris' direction='in'/>
      <arg type='s' name='startupId' direction='in'/>
    </method>
    <method name='ShowItemProperties'>
      <arg type='as' name='uris' direction='in'/>
      <arg type='s' name='startupId' direction='in'/>
    </method>
  </interface>
</node>
"""

NAME = "org.freedesktop.FileManager1"
PATH = "/org/freedesktop/FileManager1"
REQUEST_NAME_DO_NOT_QUEUE = 4
REQUEST_NAME_PRIMARY_OWNER = 1


def main():
    address, record = sys.argv[1], sys.argv[2]
    answer_after = float(sys.argv[3]) if len(sys.argv) > 3 else 0
    connection = Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def on_call(_connection, sender, _path, _interface, method, parameters, invocation):
        uris, startup_id = parameters.unpack()
        with open(record, "a", encoding="utf-8") as f:
            f.write(json.dumps({"method": method, "uris": list(uris), "startup_id": startup_id,
                                "sender": sender}) + "\n")
        if answer_after > 0:
            GLib.timeout_add(int(answer_after * 1000), lambda: invocation.return_value(None))
        else:
            invocation.return_value(None)

    connection.register_object(PATH, node.interfaces[0], on_call, None, None)
    owned = connection.call_sync(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        GLib.Variant("(su)", (NAME, REQUEST_NAME_DO_NOT_QUEUE)), GLib.VariantType("(u)"),
        Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    if owned != REQUEST_NAME_PRIMARY_OWNER:
        print(f"could not own {NAME}: {owned}", flush=True)
        return 1
    # The bus going away (the test stopped it) ends this process too.
    loop = GLib.MainLoop()
    connection.connect("closed", lambda *_: loop.quit())
    print("ready", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
