#!/usr/bin/env python3
"""desktop.send: an event sent while the X server is busy with another client
(here: holding a server grab) still reaches the window's owner when the
sender disconnects right after sending."""
import fcntl
import struct
import sys
import termios
import threading
import time

from Xlib import X, display, protocol

import desktop


def written(sender, thread):
    """Whether the sending thread has written its requests, which the server,
    grabbed by another client, leaves unread; or is done (it hung up)."""
    if not thread.is_alive():
        return True
    try:
        return struct.unpack("i", fcntl.ioctl(sender.fileno(), termios.TIOCOUTQ, b"\0" * 4))[0] > 0
    except OSError:
        return True  # hung up meanwhile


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
        desktop.wait_until(lambda: written(sender, thread), 30, "the sender wrote nothing within 30 s")
        busy.ungrab_server()
        busy.sync()
        thread.join(10)

        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            while owner.pending_events():
                if owner.next_event().type == X.ClientMessage:
                    print("ok   the event sent while the server was busy arrived")
                    return 0
            time.sleep(0.05)
    print("FAIL the event sent while the server was busy never arrived")
    return 1


if __name__ == "__main__":
    try:
        sys.exit(main())
    except desktop.Failure as failure:
        print(f"FAIL {failure}")
        sys.exit(1)
