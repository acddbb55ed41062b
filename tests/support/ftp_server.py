#!/usr/bin/python3
"""FTP server for tests on pyftpdlib: loopback only, port 0.

Run with /usr/bin/python3. The chosen port is written to --port-file through a rename.
The server exits after --lifetime seconds, or as soon as the process that started it is
gone. --log gets one line per command received (the password masked), flushed at once.
"""

import argparse
import logging
import os
import threading
import time
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

WRITE_PERMISSIONS = "elradfmwMT"
READ_PERMISSIONS = "elr"


class LoggingHandler(FTPHandler):
    log_file = None
    log_lock = threading.Lock()
    rename_only_to_free_names = False

    def pre_process_command(self, line, cmd, arg):
        if self.log_file is not None:
            shown = "PASS ****" if cmd == "PASS" else line
            with self.log_lock:
                self.log_file.write(shown + "\n")
                self.log_file.flush()
        super().pre_process_command(line, cmd, arg)

    def ftp_RNTO(self, path):
        # As Windows servers do: a rename never replaces a file.
        if self.rename_only_to_free_names and self._rnfr and os.path.lexists(path):
            self._rnfr = None
            self.respond("550 Cannot create a file when that file already exists.")
            return None
        return super().ftp_RNTO(path)


def write_port_file(path, port):
    temp = path + ".tmp"
    with open(temp, "w") as f:
        f.write("%d\n" % port)
    os.replace(temp, path)


def watch_lifetime(lifetime):
    parent = os.getppid()
    deadline = time.monotonic() + lifetime
    while time.monotonic() < deadline and os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--anonymous", action="store_true")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--passive-ports", help="FIRST-LAST")
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--log")
    parser.add_argument("--max-rate", type=int, default=0, help="bytes per second each way")
    parser.add_argument("--rename-only-to-free-names", action="store_true")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    warnings.simplefilter("ignore")  # write access for anonymous is what the tests want
    permissions = READ_PERMISSIONS if args.read_only else WRITE_PERMISSIONS
    authorizer = DummyAuthorizer()
    if args.user:
        authorizer.add_user(args.user, args.password, args.root, perm=permissions)
    if args.anonymous:
        authorizer.add_anonymous(args.root, perm=permissions)

    handler = LoggingHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    handler.permit_privileged_ports = False
    handler.auth_failed_timeout = 0.1  # a wrong password answers at once
    # Names go both ways byte for byte, as vsftpd keeps them: one that is not UTF-8 is listed
    # and found as it lies on disk instead of being replaced by "?".
    handler.unicode_errors = "surrogateescape"
    if args.passive_ports:
        first, last = (int(n) for n in args.passive_ports.split("-"))
        handler.passive_ports = range(first, last + 1)
    if args.max_rate > 0:
        ThrottledDTPHandler.read_limit = args.max_rate
        ThrottledDTPHandler.write_limit = args.max_rate
        handler.dtp_handler = ThrottledDTPHandler
    handler.rename_only_to_free_names = args.rename_only_to_free_names
    if args.log:
        handler.log_file = open(args.log, "a", encoding="utf-8", errors="replace")

    server = FTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=watch_lifetime, args=(args.lifetime,), daemon=True).start()
    write_port_file(args.port_file, server.address[1])
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
