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


class CloudServer:
    """Holds the first `held` requests until release() or stop() (then answers
    them with the page, or drops them, as `answer_held` says), answers the
    rest at once.
    `requests` lists (CLOCK_MONOTONIC seconds, path) as they arrive."""

    def __init__(self, port, held, answer_held=False, page=PAGE):
        self.requests = []
        self.arrived = threading.Event()
        self._release = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append((time.monotonic(), self.path))
                server.arrived.set()
                if len(server.requests) <= held:
                    server._release.wait()
                    if not answer_held:
                        return
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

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
