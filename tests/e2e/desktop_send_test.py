#!/usr/bin/env python3
"""desktop.send: an event sent while the X server is busy with another client
(here: holding a server grab) still reaches the window's owner when the
sender disconnects right after sending."""
import sys
import threading
import time

from Xlib import X, display, protocol

import desktop


def main():
    with desktop.xvfb() as name:
        owner = display.Display(name)
        window = owner.screen().root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
        owner.sync()
        sender = display.Display(name)
        target = sender.create_resource_object("window", window.id)
        message = sender.intern_atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(window=target, client_type=message, data=(32, [0, 0, 0, 0, 0]))
        busy = display.Display(name)
        busy.grab_server()  # the server reads no other client's requests until the grab ends
        busy.sync()

        def send_and_hang_up():
            desktop.send(sender, target, event)
            sender.close()
        thread = threading.Thread(target=send_and_hang_up)
        thread.start()
        time.sleep(0.5)  # the sender has written its request (and, unsynced, hung up)
        busy.ungrab_server()
        busy.sync()
        thread.join(10)

        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            while owner.pending_events():
                if owner.next_event().type == X.ClientMessage:
                    print("ok   the event sent while the server was busy arrived")
                    return 0
            time.sleep(0.05)
    print("FAIL the event sent while the server was busy never arrived")
    return 1


if __name__ == "__main__":
    sys.exit(main())
