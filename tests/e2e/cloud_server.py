"""A stand-in for the cloud workspace on a loopback port, for the desktop
end-to-end tests and the start-up benchmarks."""
import errno
import http.server
import threading
import time

PAGE = b"<!DOCTYPE html><html><body style='background:#ff00ff'><h1>cloud</h1></body></html>"


def bind_when_free(bind, timeout=60):
    """The port is fixed at build time; another run of these tests may hold it
    for a while."""
    end = time.monotonic() + timeout
    while True:
        try:
            return bind()
        except OSError as error:
            if error.errno != errno.EADDRINUSE or time.monotonic() > end:
                raise
            time.sleep(0.5)


class ScriptedServer:
    """A loopback origin where `answer(index, path)` decides each GET (index
    from 0): (headers, body, held). A held one waits for release() or stop(), then is
    answered, or dropped when its body is None. `requests` lists
    (CLOCK_MONOTONIC seconds, path) as they arrive."""

    def __init__(self, port, answer):
        self.requests = []
        self.arrived = threading.Event()
        self._release = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                index = len(server.requests)
                server.requests.append((time.monotonic(), self.path))
                server.arrived.set()
                headers, body, held = answer(index, self.path)
                if held:
                    server._release.wait()
                if body is None:
                    return
                try:
                    self.send_response(200)
                    for name, value in {"Content-Type": "text/html", **headers}.items():
                        self.send_header(name, value)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the client left while its request was held

            def log_message(self, *args):
                pass

        self.httpd = bind_when_free(lambda: http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler))
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def release(self):
        self._release.set()

    def stop(self):
        self.release()
        self.httpd.shutdown()
        self.httpd.server_close()


class CloudServer(ScriptedServer):
    """Holds the first `held` requests until release() (then answers them with
    the page, or drops them, as `answer_held` says), answers the rest at once."""

    def __init__(self, port, held, answer_held=False, page=PAGE):
        super().__init__(port, lambda index, path: ({}, page if index >= held or answer_held else None,
                                                    index < held))
