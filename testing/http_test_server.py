#!/usr/bin/python3
"""A web server on 127.0.0.1 for the stream tests, on a port of the system's choosing.

It writes the port on its first line of standard output, then one line for each request
("GET /path") and for each stream it has sent ("sent N"); it ends when its standard input
closes or says "stop", taking its connections down with it.

Usage:
  http_test_server.py file PATH CONTENT_TYPE   every path serves the file, its length declared
  http_test_server.py mjpeg COUNT END JPEG...  a multipart MJPEG stream of COUNT frames, the
                                               JPEGs in turn, no length declared; then END:
                                               "close" the connection, or "stall" (send nothing)
  http_test_server.py redirect URL             every path answers 302 to URL
  http_test_server.py silent                   accepts connections and never answers
  http_test_server.py tls CERT KEY MODE ...    MODE over TLS with the certificate and its key
"""
import http.server
import os
import socket
import ssl
import sys
import threading

BOUNDARY = b"marco"


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        say("GET " + self.path)
        mode = sys.argv[1]
        if mode == "file":
            self.send_file(sys.argv[2], sys.argv[3])
        elif mode == "mjpeg":
            self.send_mjpeg(int(sys.argv[2]), sys.argv[3], sys.argv[4:])
        elif mode == "redirect":
            self.send_response(302)
            self.send_header("Location", sys.argv[2])
            self.end_headers()

    def send_file(self, path, content_type):
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_mjpeg(self, count, end, paths):
        frames = []
        for path in paths:
            with open(path, "rb") as f:
                frames.append(f.read())
        self.send_response(200)
        self.send_header("Content-Type", "multipart/x-mixed-replace;boundary=" + BOUNDARY.decode())
        self.end_headers()
        for i in range(count):
            frame = frames[i % len(frames)]
            self.wfile.write(b"--" + BOUNDARY + b"\r\nContent-Type: image/jpeg\r\n" +
                             b"Content-Length: " + str(len(frame)).encode() + b"\r\n\r\n" +
                             frame + b"\r\n")
        self.wfile.flush()
        say("sent %d" % count)
        if end == "stall":
            threading.Event().wait()


def serve_silently():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    say(str(listener.getsockname()[1]))
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    threading.Thread(target=wait_for_stop, daemon=True).start()
    if sys.argv[1] == "silent":
        serve_silently()
    tls = None
    if sys.argv[1] == "tls":
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(sys.argv[2], sys.argv[3])
        del sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if tls:
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    say(str(server.server_address[1]))
    server.serve_forever()


def wait_for_stop():
    told = b""
    while b"stop\n" not in told:
        got = os.read(0, 64)
        if not got:
            break
        told += got
    os._exit(0)


if __name__ == "__main__":
    main()
