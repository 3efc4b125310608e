#!/usr/bin/python3
"""Watches one text of the programs on the accessibility bus as a screen reader reads it
(AT-SPI) and prints "SECONDS<TAB>TEXT" each time it changes, the seconds of the monotonic
clock; ends once the text starts with one of the endings given ("<vacío>": once it is empty
after some text), or after watching for SECONDS (0: prints the text once). The text is
the status bar of an image window ("status WINDOW") or the control described so ("described
DESCRIPTION", the panel's position text). Usage:
    watch_accessible_text.py status|described NAME SECONDS [ENDING...]
Needs what scripts/read_status_bars.py needs."""

import sys
import time

import dbus

import read_status_bars as bars

PROPERTIES = "org.freedesktop.DBus.Properties"


def find(bus, name, path, wanted, window="", depth=0):
    """The (bus name, path) of the node wanted, a (kind, name) pair, or None."""
    node = bus.get_object(name, path, introspect=False)
    try:
        role = str(node.GetRoleName(dbus_interface=bars.ACCESSIBLE))
        text = str(node.Get(bars.ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
        described = str(node.Get(bars.ACCESSIBLE, "Description", dbus_interface=PROPERTIES))
    except dbus.exceptions.DBusException:
        return None
    kind, wanted_name = wanted
    if role in ("frame", "filler") and text:
        window = text
    if kind == "status" and role == "status bar" and window == wanted_name:
        return name, path
    if kind == "described" and described == wanted_name:
        return name, path
    if depth > 12:
        return None
    for child_name, child_path in node.GetChildren(dbus_interface=bars.ACCESSIBLE):
        found = find(bus, str(child_name), str(child_path), wanted, window, depth + 1)
        if found:
            return found
    return None


def main():
    kind, name, seconds, endings = sys.argv[1], sys.argv[2], float(sys.argv[3]), tuple(sys.argv[4:])
    bus = bars.a11y_bus()
    # The program may still be starting, or its window not yet shown.
    searching = time.monotonic() + 20
    found = None
    while not found and time.monotonic() < searching:
        found = find(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                     (kind, name))
        if not found:
            time.sleep(0.05)
    if not found:
        print(f"no se encuentra {kind} «{name}»", file=sys.stderr)
        return 1
    node = bus.get_object(*found, introspect=False)
    shown = None
    give_up = time.monotonic() + seconds
    while True:
        text = str(node.Get(bars.ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
        if text != shown:
            emptied = not text and bool(shown)
            shown = text
            print(f"{time.monotonic():.3f}\t{text}", flush=True)
            if (text and endings and text.startswith(endings)) or (emptied and "<vacío>" in endings):
                return 0
        if time.monotonic() >= give_up:
            return 0
        time.sleep(0.005)


if __name__ == "__main__":
    sys.exit(main())
