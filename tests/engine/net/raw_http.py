"""What the raw HTTP servers of the tests share: reading a request's path, and serving on a free
loopback port until standard input closes (the test ended) or a time limit passes."""
import socketserver
import sys
import threading


def read_path_parts(handler):
    """Reads the request line and headers; the path's parts between slashes, or None without one."""
    line = handler.rfile.readline().decode("latin-1").split()
    while handler.rfile.readline() not in (b"\r\n", b"\n", b""):
        pass
    if len(line) < 2:
        return None
    return line[1].strip("/").split("/")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve_until_stdin_closes(handler_class, limit_seconds):
    """Prints "listening PORT" once ready, then serves until stdin closes or the limit passes."""
    server = Server(("127.0.0.1", 0), handler_class)
    print("listening %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    closed = threading.Thread(target=sys.stdin.read, daemon=True)
    closed.start()
    closed.join(timeout=limit_seconds)
