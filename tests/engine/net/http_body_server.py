"""A raw HTTP server of the test's own whose replies have bodies of a chosen size or no end. It
prints "listening PORT" once ready and ends when its standard input closes, or after 60 seconds.
  GET /announced/N   200 with "Content-Length: N" and N bytes
  GET /chunked/N     200, chunked, N bytes in 64 KiB chunks; N = "endless" never ends
  GET /unannounced/N 200 without a length, N bytes, then the connection closes; "endless" never ends
"""
import socketserver

from raw_http import read_path_parts, serve_until_stdin_closes

CHUNK = b"x" * 65536


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        parts = read_path_parts(self)
        if parts is None:
            return
        kind, size = parts[0], parts[1] if len(parts) > 1 else "0"
        endless = size == "endless"
        left = 0 if endless else int(size)
        try:
            if kind == "announced":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % left)
                self.send(left, endless, chunked=False)
            elif kind == "chunked":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                self.send(left, endless, chunked=True)
                self.wfile.write(b"0\r\n\r\n")
            elif kind == "unannounced":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
                self.send(left, endless, chunked=False)
            else:
                self.wfile.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send(self, left, endless, chunked):
        while endless or left > 0:
            piece = CHUNK if endless else CHUNK[: min(left, len(CHUNK))]
            left -= len(piece)
            if chunked:
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                self.wfile.write(piece)


serve_until_stdin_closes(Handler, 60)
