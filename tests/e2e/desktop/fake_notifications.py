"""A stand-in notification service for the end-to-end tests: owns
org.freedesktop.Notifications on the given bus and appends every call to a
JSON-lines file. Commands on standard input: `click ID` emits ActionInvoked
(ID, "default"), as a click on the notice does; `close ID` emits
NotificationClosed (ID, 2), as dismissing it does.

    /usr/bin/python3 fake_notifications.py BUS_ADDRESS RECORD_FILE
"""

import json
import sys

from gi.repository import Gio, GLib

import stand_in

INTERFACE = """
<node>
  <interface name='org.freedesktop.Notifications'>
    <method name='Notify'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
      <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='CloseNotification'><arg type='u' direction='in'/></method>
    <method name='GetCapabilities'><arg type='as' direction='out'/></method>
    <method name='GetServerInformation'>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
      <arg type='s' direction='out'/><arg type='s' direction='out'/>
    </method>
    <signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
    <signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
  </interface>
</node>
"""

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


def main():
    address, record = sys.argv[1], sys.argv[2]
    connection = stand_in.connect(address)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    next_id = [0]

    def write(entry):
        with open(record, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "Notify":
            app, replaces, icon, summary, body, actions, hints, timeout = parameters.unpack()
            next_id[0] += 1
            write({"method": method, "id": next_id[0], "app": app, "icon": icon, "title": summary,
                   "body": body, "actions": list(actions), "hints": hints})
            invocation.return_value(GLib.Variant("(u)", (next_id[0],)))
        elif method == "CloseNotification":
            write({"method": method, "id": parameters.unpack()[0]})
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "tests", "1", "1.2")))

    def on_command(words):
        if words[0] == "click":
            connection.emit_signal(None, PATH, NAME, "ActionInvoked",
                                   GLib.Variant("(us)", (int(words[1]), "default")))
        elif words[0] == "close":
            connection.emit_signal(None, PATH, NAME, "NotificationClosed",
                                   GLib.Variant("(uu)", (int(words[1]), 2)))
        connection.flush_sync(None)

    connection.register_object(PATH, node.interfaces[0], on_call, None, None)
    stand_in.own(connection, NAME)
    stand_in.run(connection, on_command)
    return 0


if __name__ == "__main__":
    sys.exit(main())
