#!/usr/bin/python3
"""Holds the X clipboard as an image editor does: one picture offered in
several types at once (GIMP offers image/png beside image/bmp and more),
each type answered with the bytes of its file, until it loses the
clipboard or is ended. xclip offers one type only.

Usage: x-offer.py TYPE=FILE [TYPE=FILE ...]
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    offers = dict(arg.split("=", 1) for arg in sys.argv[1:])
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = d.intern_atom("CLIPBOARD")
    targets = d.intern_atom("TARGETS")
    data = {d.intern_atom(t): open(f, "rb").read() for t, f in offers.items()}
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(clipboard) != window:
        sys.exit("could not take the clipboard")
    while True:
        e = d.next_event()
        if e.type == X.SelectionClear:
            return
        if e.type != X.SelectionRequest:
            continue
        prop = e.property or e.target
        if e.target == targets:
            e.requestor.change_property(prop, Xatom.ATOM, 32, [targets] + list(data))
        elif e.target in data and len(data[e.target]) < 200000:
            e.requestor.change_property(prop, e.target, 8, data[e.target])
        else:
            prop = X.NONE
        e.requestor.send_event(
            event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                  target=e.target, property=prop),
            onerror=None)
        d.flush()


if __name__ == "__main__":
    main()
