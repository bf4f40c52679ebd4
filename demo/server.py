#!/usr/bin/env python3
"""The demo panel server that `make run` starts: serves demo/panel at /panel
on 127.0.0.1 and notes when the page has loaded (POST /ready) and when its
first frame is on screen (POST /painted)."""

import argparse
import http.server
import os
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PANEL = os.path.join(HERE, "panel")
TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "application/javascript",
         ".svg": "image/svg+xml", ".png": "image/png"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=18430)
    parser.add_argument("--ready-file", default=None)
    parser.add_argument("--painted-file", default=None)
    options = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send(self, status, body, content_type="text/plain"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            name = "index.html" if path == "/panel" else path.lstrip("/")
            full = os.path.normpath(os.path.join(PANEL, name))
            if not full.startswith(PANEL + os.sep) or not os.path.isfile(full):
                return self.send(404, b"not found")
            with open(full, "rb") as f:
                self.send(200, f.read(), TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            self.rfile.read(length)
            path = urllib.parse.urlsplit(self.path).path
            marks = {"/ready": options.ready_file, "/painted": options.painted_file}
            if marks.get(path):
                with open(marks[path], "w") as f:
                    f.write(path[1:] + "\n")
            self.send(204, b"")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
