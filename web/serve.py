#!/usr/bin/env python3
"""Serves build/web on 127.0.0.1: the page, its script, its WebAssembly and the packed content.

A file kept beside itself in brotli (.br) or gzipped (.gz) is sent so to a browser that takes
that encoding (Content-Encoding, with the original's type, and Vary: Accept-Encoding).
--count-bytes adds /__bytes_sent, the body bytes sent so far (the browser test reads it).
"""
import argparse
import email.utils
import functools
import http.server
import json
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".json": "application/json", ".webmanifest": "application/manifest+json"}
    encodings = (("br", ".br"), ("gzip", ".gz"))

    def end_headers(self):
        # A rebuilt game is picked up by a reload (the service worker keeps the offline copy).
        self.send_header("Cache-Control", "no-cache")
        # The same address answers in brotli, gzip or plain, by what the browser takes.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if self.server.count and self.path == "/__bytes_sent":
            return self.send_count()
        accepted = {e.split(";", 1)[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in self.encodings:
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self.send_encoded(path, path + suffix, encoding)
        return super().send_head()

    def send_encoded(self, path, encoded, encoding):
        f = open(encoded, "rb")
        st = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(os.stat(path).st_mtime, usegmt=True))
        self.end_headers()
        return f

    def send_count(self):
        body = json.dumps({"bytes": self.server.sent}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return None

    def copyfile(self, source, outputfile):
        sent = 0
        while chunk := source.read(64 * 1024):
            outputfile.write(chunk)
            sent += len(chunk)
        with self.server.lock:
            self.server.sent += sent

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--count-bytes", action="store_true")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.quiet = args.quiet
        server.count = args.count_bytes
        server.sent = 0
        server.lock = threading.Lock()
        host, port = server.server_address[:2]
        print(f"Pathfall is served at http://{host}:{port}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
