"""A raw HTTP server of the test's own that hands out one file slowly. It prints "listening PORT" once
ready and ends when its standard input closes, or after 120 seconds.
  GET /trickle/GAP_MS/PIECE[/NAME]  200 with the file's length, then PIECE bytes every GAP_MS
                                    milliseconds (NAME, when given, is ignored)
  GET /stall/GAP_MS/PIECE[/NAME]    the same, but after the first half it sends nothing more and
                                    holds the connection open
"""
import socketserver
import sys
import threading
import time

from raw_http import read_path_parts, serve_until_stdin_closes

BODY = open(sys.argv[1], "rb").read()


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        parts = read_path_parts(self)
        if parts is None:
            return
        if len(parts) < 3 or parts[0] not in ("trickle", "stall"):
            self.wfile.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            return
        gap, piece = int(parts[1]) / 1000.0, int(parts[2])
        end = len(BODY) if parts[0] == "trickle" else len(BODY) // 2
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(BODY))
            self.wfile.flush()
            sent = 0
            while sent < end:
                time.sleep(gap)
                self.wfile.write(BODY[sent : min(end, sent + piece)])
                self.wfile.flush()
                sent = min(end, sent + piece)
            if parts[0] == "stall":
                stopped.wait(120)
        except (BrokenPipeError, ConnectionResetError):
            pass


stopped = threading.Event()
serve_until_stdin_closes(Handler, 120)
stopped.set()
