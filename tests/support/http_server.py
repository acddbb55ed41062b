#!/usr/bin/python3
"""HTTP server for tests: loopback only, port 0, scripted answers.

Run with /usr/bin/python3 (standard library only). The chosen port is written to
--port-file (through a rename, so a reader never sees half a number). The server
exits after --lifetime seconds, or as soon as the process that started it is gone.

--site FILE   JSON object: "path" or "path?query" -> answer, where an answer has
              "status" (int, default 200), "headers" (object, or list of [name, value]
              pairs so a name may repeat; values are sent byte for byte, as UTF-8),
              "body" (text, sent as UTF-8) or "body_base64", "delay_ms" (wait before
              answering), "partial_bytes" (send only that many bytes of the body, with
              the full Content-Length, then close), "stall" (send status, headers and
              the partial body if any, then hold the connection), "drip_ms" (send the
              body 10 bytes at a time, that many ms apart). A Location is only
              ever sent when listed in "headers";
              "no_location" is accepted for readability and changes nothing.
--root DIR    static files for paths neither the site file nor a built-in route names.
--log FILE    one line per request: METHOD<space>TARGET<tab>User-Agent, the bytes as
              received.

Built-in routes (when the site file does not name the path):
  /status/<code>            that status with a small body (3xx without Location)
  /redirect/<code>?to=URL   that status, Location = URL (percent-decoded once)
  /slow?ms=N                waits N ms, then 200
  /stall                    accepts the request and never answers
  /echo                     200, body = the request line and headers as received
"""

import argparse
import base64
import json
import mimetypes
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STOP = threading.Event()
SITE = {}
ROOT = None
LOG_LOCK = threading.Lock()
DRIP_BYTES = 10
LOG_FILE = None

REASONS = {
    200: "OK", 201: "Created", 204: "No Content", 206: "Partial Content",
    301: "Moved Permanently", 302: "Found", 303: "See Other", 304: "Not Modified",
    307: "Temporary Redirect", 308: "Permanent Redirect",
    400: "Bad Request", 401: "Unauthorized", 403: "Forbidden", 404: "Not Found",
    405: "Method Not Allowed", 410: "Gone", 500: "Internal Server Error",
    501: "Not Implemented", 502: "Bad Gateway", 503: "Service Unavailable",
}


def header_pairs(headers):
    if headers is None:
        return []
    if isinstance(headers, dict):
        return [(str(k), str(v)) for k, v in headers.items()]
    return [(str(pair[0]), str(pair[1])) for pair in headers]


def has_body(status, method):
    return method != "HEAD" and not (100 <= status < 200 or status in (204, 304))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestHTTP/1.0"
    # The head and the body go out in two writes; without this the body of every answer on a
    # kept-alive connection waits for the client's delayed acknowledgement (some 40 ms).
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):
        pass

    def log_request_line(self):
        if LOG_FILE is None:
            return
        # http.server decodes the request as Latin-1: encoding back gives the bytes received.
        agent = self.headers.get("User-Agent", "")
        line = "%s %s\t%s\n" % (self.command, self.path, agent)
        with LOG_LOCK:
            LOG_FILE.write(line.encode("latin-1", "replace"))
            LOG_FILE.flush()

    def send_raw(self, status, headers, body, stall=False, partial=None, drip_ms=0):
        """Writes the answer exactly as given; adds Content-Length unless the headers frame
        the body themselves (Content-Length, or Transfer-Encoding with a body to match)."""
        pairs = header_pairs(headers)
        names = {name.lower() for name, _ in pairs}
        lines = ["HTTP/1.1 %d %s" % (status, REASONS.get(status, "Status"))]
        lines += ["%s: %s" % pair for pair in pairs]
        framed = "content-length" in names or "transfer-encoding" in names
        if not framed and not (100 <= status < 200 or status in (204, 304)):
            lines.append("Content-Length: %d" % len(body))
        if "connection" in names:
            value = [v for n, v in pairs if n.lower() == "connection"][-1]
            if value.lower() == "close":
                self.close_connection = True
        head = ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8")
        self.wfile.write(head)
        if partial is not None or stall:
            if has_body(status, self.command):
                self.wfile.write(body[:partial or 0])
            self.wfile.flush()
            if stall:
                self.hold()
            self.close_connection = True
            return
        if has_body(status, self.command) and drip_ms > 0:
            for at in range(0, len(body), DRIP_BYTES):
                self.wfile.write(body[at:at + DRIP_BYTES])
                self.wfile.flush()
                if STOP.wait(drip_ms / 1000.0):
                    break
        elif has_body(status, self.command):
            self.wfile.write(body)
        self.wfile.flush()

    def hold(self):
        self.close_connection = True
        STOP.wait()

    def read_request_body(self):
        length = self.headers.get("Content-Length")
        if length and length.isdigit():
            self.rfile.read(int(length))

    def handle_any(self):
        self.log_request_line()
        self.read_request_body()
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = do_HEAD = do_POST = do_PUT = do_DELETE = do_OPTIONS = handle_any

    def answer(self):
        target = self.path.encode("latin-1", "replace").decode("utf-8", "replace")
        path, _, query = target.partition("?")
        entry = SITE.get(target)
        if entry is None and query:
            entry = SITE.get(path)
        if entry is not None:
            return self.answer_site(entry)
        if path.startswith("/status/") and path[8:].isdigit():
            code = int(path[8:])
            return self.send_raw(code, [("Content-Type", "text/plain")],
                                 ("status %d\n" % code).encode())
        if path.startswith("/redirect/") and path[10:].isdigit():
            code = int(path[10:])
            location = ""
            if query.startswith("to="):
                location = urllib.parse.unquote(query[3:])
            else:
                location = urllib.parse.parse_qs(query).get("to", [""])[0]
            return self.send_raw(code, [("Location", location), ("Content-Type", "text/plain")],
                                 b"moved\n")
        if path == "/slow":
            ms = urllib.parse.parse_qs(query).get("ms", ["1000"])[0]
            STOP.wait(int(ms) / 1000.0 if ms.isdigit() else 1.0)
            return self.send_raw(200, [("Content-Type", "text/plain")], b"slow\n")
        if path == "/stall":
            return self.hold()
        if path == "/echo":
            text = self.requestline + "\r\n" + "".join(
                "%s: %s\r\n" % pair for pair in self.headers.items())
            return self.send_raw(200, [("Content-Type", "text/plain")], text.encode("latin-1", "replace"))
        if ROOT is not None:
            return self.answer_static(path)
        return self.send_raw(404, [("Content-Type", "text/plain")], b"not found\n")

    def answer_site(self, entry):
        delay = int(entry.get("delay_ms", 0))
        if delay > 0:
            STOP.wait(delay / 1000.0)
        if "body_base64" in entry:
            body = base64.b64decode(entry["body_base64"])
        else:
            body = str(entry.get("body", "")).encode("utf-8")
        self.send_raw(int(entry.get("status", 200)), entry.get("headers"), body,
                      stall=bool(entry.get("stall", False)), partial=entry.get("partial_bytes"),
                      drip_ms=int(entry.get("drip_ms", 0)))

    def answer_static(self, path):
        relative = urllib.parse.unquote(path).lstrip("/")
        full = os.path.realpath(os.path.join(ROOT, relative))
        if full != ROOT and not full.startswith(ROOT + os.sep):
            return self.send_raw(403, [("Content-Type", "text/plain")], b"forbidden\n")
        if os.path.isdir(full):
            full = os.path.join(full, "index.html")
        if not os.path.isfile(full):
            return self.send_raw(404, [("Content-Type", "text/plain")], b"not found\n")
        with open(full, "rb") as f:
            body = f.read()
        kind = mimetypes.guess_type(full)[0] or "application/octet-stream"
        self.send_raw(200, [("Content-Type", kind)], body)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128

    def handle_error(self, request, client_address):
        # A client that hangs up mid-answer is normal in tests (time-outs, cancels).
        error = sys.exc_info()[1]
        if isinstance(error, (BrokenPipeError, ConnectionResetError, socket.timeout)):
            return
        super().handle_error(request, client_address)


SITE_FIELDS = {"status", "headers", "body", "body_base64", "delay_ms", "partial_bytes",
               "stall", "drip_ms", "no_location"}


def load_site(path):
    """Reads the site file; a misspelt field stops the server instead of being ignored."""
    with open(path, encoding="utf-8") as f:
        site = json.load(f)
    if not isinstance(site, dict):
        sys.exit("site file: expected an object of paths")
    for key, entry in site.items():
        if not key.startswith("/") or not isinstance(entry, dict):
            sys.exit("site file: %r must be a path starting with / mapped to an object" % key)
        unknown = set(entry) - SITE_FIELDS
        if unknown:
            sys.exit("site file: unknown field(s) %s in %r" % (", ".join(sorted(unknown)), key))
    return site


def write_port_file(path, port):
    temp = path + ".tmp"
    with open(temp, "w") as f:
        f.write("%d\n" % port)
    os.replace(temp, path)


def watch_lifetime(server, lifetime):
    parent = os.getppid()
    deadline = time.monotonic() + lifetime
    while time.monotonic() < deadline and os.getppid() == parent:
        time.sleep(0.2)
    STOP.set()
    os._exit(0)


def main():
    global SITE, ROOT, LOG_FILE
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--site")
    parser.add_argument("--root")
    parser.add_argument("--log")
    args = parser.parse_args()
    if args.site:
        SITE = load_site(args.site)
    if args.root:
        ROOT = os.path.realpath(args.root)
    if args.log:
        LOG_FILE = open(args.log, "ab")
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=watch_lifetime, args=(server, args.lifetime), daemon=True).start()
    write_port_file(args.port_file, server.server_address[1])
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()
