#!/usr/bin/python3
"""Drops files on an X window as a Linux file manager does, through the X
drag-and-drop protocol (XDND): enter, position, drop, with the files offered
as text/uri-list on the XdndSelection. Exits 0 once the target has finished
the drop, 1 when it refuses it or does not answer.

Usage: xdnd-drop.py WINDOW X Y FILE...   (X, Y inside the window)
"""
import os
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event


def uri_list(paths):
    return "".join(
        "file://" + urllib.parse.quote(os.path.abspath(p)) + "\r\n" for p in paths
    ).encode()


class Source:
    def __init__(self, window_id):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.target = self.display.create_resource_object("window", window_id)
        self.window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.uri_list = self.atom("text/uri-list")
        self.data = b""

    def atom(self, name):
        return self.display.intern_atom(name)

    def send(self, kind, *values):
        values = list(values) + [0] * (5 - len(values))
        message = event.ClientMessage(
            window=self.target, client_type=self.atom(kind), data=(32, values)
        )
        self.target.send_event(message)
        self.display.flush()

    def answer(self, request):
        """Hands the files to the target that asks for them."""
        prop = request.property or request.target
        if request.target == self.uri_list:
            request.requestor.change_property(prop, self.uri_list, 8, self.data)
        elif request.target == self.atom("TARGETS"):
            request.requestor.change_property(prop, Xatom.ATOM, 32, [self.uri_list])
        else:
            prop = X.NONE
        notify = event.SelectionNotify(
            time=request.time,
            requestor=request.requestor,
            selection=request.selection,
            target=request.target,
            property=prop,
        )
        request.requestor.send_event(notify)
        self.display.flush()

    def wait_for(self, kind, seconds=10):
        """The target's message of this kind; requests for the data are
        answered meanwhile."""
        wanted = self.atom(kind)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.display.pending_events():
                time.sleep(0.01)
                continue
            e = self.display.next_event()
            if e.type == X.SelectionRequest:
                self.answer(e)
            elif e.type == X.ClientMessage and e.client_type == wanted:
                return e
        return None

    def drop(self, x, y, paths):
        self.data = uri_list(paths)
        self.window.set_selection_owner(self.atom("XdndSelection"), X.CurrentTime)
        aware = self.target.get_full_property(self.atom("XdndAware"), Xatom.ATOM)
        if not aware:
            print("the window takes no drops (no XdndAware)", file=sys.stderr)
            return False
        version = min(5, aware.value[0])
        at = self.root.translate_coords(self.target, x, y)
        root_x, root_y = at.x, at.y
        wid = self.window.id
        self.send("XdndEnter", wid, version << 24, self.uri_list)
        self.send("XdndPosition", wid, 0, (root_x << 16) | root_y, X.CurrentTime,
                  self.atom("XdndActionCopy"))
        status = self.wait_for("XdndStatus")
        if status is None or not status.data[1][1] & 1:
            self.send("XdndLeave", wid)
            print("the window refused the drop" if status else "no XdndStatus",
                  file=sys.stderr)
            return False
        self.send("XdndDrop", wid, 0, X.CurrentTime)
        if self.wait_for("XdndFinished") is None:
            print("no XdndFinished", file=sys.stderr)
            return False
        return True


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    window, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    return 0 if Source(window).drop(x, y, sys.argv[4:]) else 1


if __name__ == "__main__":
    sys.exit(main())
