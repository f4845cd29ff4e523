#!/usr/bin/env python3
"""An update site for the installer tests: serves a folder on 127.0.0.1 over plain HTTP.

Prints "port <number>" once it listens, appends "<status> <path>" per request to the log
file, and for each --cut name sends half of that file under the full Content-Length and
drops the connection, as a line that breaks mid-transfer does; each --trickle name is sent
a byte every 200 ms, as a site that holds its client does; each --flood name is sent
followed by up to 3 GiB of zeros, under a Content-Length of that (--flood) or none
(--stream), as a site that fills its client's memory does."""
import argparse
import functools
import http.server
import os
import socketserver
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--directory", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cut", action="append", default=[])
    parser.add_argument("--trickle", action="append", default=[])
    parser.add_argument("--flood", action="append", default=[])
    parser.add_argument("--stream", action="append", default=[])
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_request(self, code="-", size="-"):
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(f"{int(code)} {self.path}\n")

        def log_message(self, format, *values):
            pass

        def do_GET(self):
            name = os.path.basename(self.path)
            if name not in args.cut + args.trickle + args.flood + args.stream:
                return super().do_GET()
            with open(self.translate_path(self.path), "rb") as served:
                body = served.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            flood = 3 << 30
            if name in args.flood:
                self.send_header("Content-Length", str(flood))
            elif name not in args.stream:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if name in args.flood + args.stream:
                try:
                    self.wfile.write(body)
                    zeros = bytes(1 << 16)
                    for _ in range((flood - len(body)) // len(zeros)):
                        self.wfile.write(zeros)
                except OSError:
                    pass  # the client gave up
            elif name in args.cut:
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
            else:
                try:
                    for i in range(len(body)):
                        self.wfile.write(body[i : i + 1])
                        self.wfile.flush()
                        time.sleep(0.2)
                except OSError:
                    pass  # the client gave up
            self.close_connection = True

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    handler = functools.partial(Handler, directory=args.directory)
    with Server(("127.0.0.1", 0), handler) as server:
        print(f"port {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
