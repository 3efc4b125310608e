#!/usr/bin/python3
"""Prints the text of every status bar and drop-down list in the windows of the programs on the
accessibility bus, one line each: "window<TAB>role<TAB>text". What a screen reader reads of the panel's image windows, read the same
way (AT-SPI over D-Bus), so that scripts/panel_rates.sh sees the status the user sees. Needs the
session bus of the programs and Debian's python3-dbus; the programs must have their
accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 for Qt)."""

import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"


def a11y_bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    address = launcher.GetAddress(dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(str(address))


def walk(bus, name, path, window, found, depth=0):
    node = bus.get_object(name, path, introspect=False)
    try:
        role = str(node.GetRoleName(dbus_interface=ACCESSIBLE))
        text = str(node.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
    except dbus.exceptions.DBusException as error:
        # A program that has just ended.
        print(f"{name}{path}: {error.get_dbus_name()}", file=sys.stderr)
        return
    # The panel is a frame; highgui's image windows are fillers named by their titles.
    if role in ("frame", "filler") and text:
        window = text
    if role in ("status bar", "combo box"):
        found.append((window, role, text))
    if depth > 12:
        return
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, str(child_name), str(child_path), window, found, depth + 1)


def main():
    bus = a11y_bus()
    found = []
    walk(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "", found)
    for line in found:
        print("\t".join(line))


if __name__ == "__main__":
    main()
