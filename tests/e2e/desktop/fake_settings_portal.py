"""A stand-in settings portal for the end-to-end tests: owns
org.freedesktop.portal.Desktop on the given bus with the Settings interface,
holding org.freedesktop.appearance color-scheme (a uint32). `set N` on
standard input changes it and emits SettingChanged. With `--no-read-one` it
has only the older Read method.

    /usr/bin/python3 fake_settings_portal.py BUS_ADDRESS SCHEME [--no-read-one]
"""

import sys

from gi.repository import Gio, GLib

import stand_in

METHODS = """
    <method name='Read'>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='v' direction='out'/>
    </method>
    <method name='ReadAll'>
      <arg type='as' direction='in'/><arg type='a{sa{sv}}' direction='out'/>
    </method>
"""
READ_ONE = """
    <method name='ReadOne'>
      <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='v' direction='out'/>
    </method>
"""

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
NAMESPACE = "org.freedesktop.appearance"


def main():
    address, scheme = sys.argv[1], int(sys.argv[2])
    read_one = "--no-read-one" not in sys.argv
    xml = (f"<node><interface name='{INTERFACE}'>{METHODS}{READ_ONE if read_one else ''}"
           "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
           "<property name='version' type='u' access='read'/></interface></node>")
    node = Gio.DBusNodeInfo.new_for_xml(xml)
    connection = stand_in.connect(address)
    value = [scheme]

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method in ("Read", "ReadOne"):
            namespace, key = parameters.unpack()
            if namespace != NAMESPACE or key != "color-scheme":
                invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                             "Requested setting not found")
                return
            inner = GLib.Variant("u", value[0])
            # Read wraps the value in one more variant than ReadOne.
            out = GLib.Variant("v", inner) if method == "Read" else inner
            invocation.return_value(GLib.Variant("(v)", (out,)))
        else:
            invocation.return_value(GLib.Variant(
                "(a{sa{sv}})", ({NAMESPACE: {"color-scheme": GLib.Variant("u", value[0])}},)))

    def on_property(*_args):
        return GLib.Variant("u", 2 if read_one else 1)

    def on_command(words):
        if words[0] == "set":
            value[0] = int(words[1])
            connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                   GLib.Variant("(ssv)", (NAMESPACE, "color-scheme",
                                                          GLib.Variant("u", value[0]))))
            connection.flush_sync(None)

    connection.register_object(PATH, node.interfaces[0], on_call, on_property, None)
    stand_in.own(connection, NAME)
    stand_in.run(connection, on_command)
    return 0


if __name__ == "__main__":
    sys.exit(main())
