#!/usr/bin/python3
"""Watches one text of the programs on the accessibility bus as a screen reader reads it
(AT-SPI) and prints "AFTER<TAB>BY<TAB>TEXT" on its first reading and each time it changes:
the text became TEXT after AFTER and before BY, seconds of the monotonic clock (the sending of
the last reading that still saw the text before, the answer of the first that saw TEXT; on the
first line, one reading's sending and answer). Ends once the text matches one of the endings
given, regular expressions ("<vacío>": once it is empty after some text), or after watching
for SECONDS (0: prints the text once). The text is the status bar of an image window ("status
WINDOW") or the control described so ("described DESCRIPTION", the panel's position text).
Exits with 1 when the control is not there within half a minute (the program may still be
starting), or when endings were given and none came in time. Usage:
    watch_accessible_text.py status|described NAME SECONDS [ENDING...]
Needs what scripts/read_status_bars.py needs."""

import re
import sys
import time

import dbus

import read_status_bars as bars

PROPERTIES = "org.freedesktop.DBus.Properties"
SEARCH_SECONDS = 30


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
    try:
        children = node.GetChildren(dbus_interface=bars.ACCESSIBLE)
    except dbus.exceptions.DBusException:
        return None
    for child_name, child_path in children:
        found = find(bus, str(child_name), str(child_path), wanted, window, depth + 1)
        if found:
            return found
    return None


def search(bus, wanted):
    """The node wanted, once the program shows it, or None after SEARCH_SECONDS."""
    give_up = time.monotonic() + SEARCH_SECONDS
    while time.monotonic() < give_up:
        found = find(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", wanted)
        if found:
            return bus.get_object(*found, introspect=False)
        time.sleep(0.05)
    return None


def ending(text, shown, endings):
    """Whether the text, read after shown, is one of the endings."""
    if not text and shown and "<vacío>" in endings:
        return True
    return any(re.search(e, text) for e in endings if e != "<vacío>")


def main():
    kind, name, seconds, endings = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
    node = search(bars.a11y_bus(), (kind, name))
    if not node:
        print(f"no se encuentra {kind} «{name}» en {SEARCH_SECONDS} s", file=sys.stderr)
        return 1
    shown, unchanged_since = None, None
    give_up = time.monotonic() + seconds
    while True:
        sent = time.monotonic()
        text = str(node.Get(bars.ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
        answered = time.monotonic()
        if text != shown:
            print(f"{unchanged_since or sent:.3f}\t{answered:.3f}\t{text}", flush=True)
            if ending(text, shown, endings):
                return 0
            shown = text
        unchanged_since = sent
        if answered >= give_up:
            return 1 if endings else 0
        time.sleep(0.005)


if __name__ == "__main__":
    sys.exit(main())
