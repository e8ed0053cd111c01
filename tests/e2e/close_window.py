#!/usr/bin/env python3
"""Closes a top-level window the way a window manager does: WM_DELETE_WINDOW."""
import sys

from Xlib import X, display, protocol


def find(d, title):
    root = d.screen().root
    stack = [root]
    while stack:
        w = stack.pop()
        try:
            name = w.get_wm_name()
            attrs = w.get_attributes()
        except Exception:
            continue
        if name == title and attrs.map_state == X.IsViewable:
            return w
        try:
            stack.extend(w.query_tree().children)
        except Exception:
            pass
    return None


def main():
    title = sys.argv[1]
    d = display.Display()
    window = find(d, title)
    if window is None:
        print(f"no window titled {title!r}", file=sys.stderr)
        return 1
    wm_protocols = d.intern_atom("WM_PROTOCOLS")
    wm_delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                         data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
