#!/usr/bin/env python3
"""A local HTTPS server for tests of the network clients.

It listens on 127.0.0.1 at a free port, prints that port on its first line of output and serves
until it is killed. Every request is recorded byte for byte (request line, headers and body) as
<record-dir>/<n>.bin, n counting from 1. Answers come from a JSON file of routes, path to
{"status": 201, "reason": "Created", "headers": {...}, "body": "..."} (with "body_size": n, n more
bytes of body; with "header_size": n, one header line of n bytes) or {"drop": true} to close
the connection without an answer; a path without a route answers 404.

A route with "file": path serves that file's bytes as a download: "etag" and "last_modified" are
sent as validators, a "Range: bytes=n-" request is answered 206 with the rest (200 with the whole
file when its "If-Range" matches neither validator, 416 when n is at or past the end),
"cut_after": n sends only the first n bytes of the body on the first "cut_times" answers (default
1) and then closes, "rate": n sends n bytes a tenth of a second, and "lie_total": n announces
n as the file's size in "Content-Range".
"""
import argparse
import json
import os
import socket
import ssl
import threading
import time


def read_request(conn):
    data = bytearray()
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return bytes(data)
        data += chunk
    head, _, rest = bytes(data).partition(b"\r\n\r\n")
    rest = bytearray(rest)
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(rest) < length:
        chunk = conn.recv(min(1 << 20, length - len(rest)))
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + bytes(rest)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--record-dir", required=True)
    args = parser.parse_args()
    with open(args.routes) as f:
        routes = json.load(f)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    counter = [0]
    lock = threading.Lock()
    cuts = {}

    def header_of(request, name):
        for line in request.split(b"\r\n\r\n", 1)[0].split(b"\r\n")[1:]:
            key, _, value = line.partition(b":")
            if key.strip().lower() == name:
                return value.strip().decode("latin-1")
        return None

    def serve_file(conn, request, path, route):
        with open(route["file"], "rb") as f:
            data = f.read()
        validators = [v for v in (route.get("etag"), route.get("last_modified")) if v]
        status, reason, start = 200, "OK", 0
        wanted = header_of(request, b"range")
        if_range = header_of(request, b"if-range")
        if wanted and wanted.startswith("bytes=") and (if_range is None or if_range in validators):
            start = int(wanted[6:].split("-")[0] or 0)
            if start >= len(data):
                conn.sendall(b"HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%d\r\n"
                             b"Content-Length: 0\r\nConnection: close\r\n\r\n" % len(data))
                return
            status, reason = 206, "Partial Content"
        body = data[start:]
        lines = ["HTTP/1.1 %d %s" % (status, reason)]
        if route.get("etag"):
            lines.append("ETag: %s" % route["etag"])
        if route.get("last_modified"):
            lines.append("Last-Modified: %s" % route["last_modified"])
        for name, value in route.get("headers", {}).items():
            lines.append("%s: %s" % (name, value))
        if status == 206:
            total = route.get("lie_total", len(data))
            lines.append("Content-Range: bytes %d-%d/%d" % (start, len(data) - 1, total))
        lines.append("Content-Length: %d" % len(body))
        lines.append("Connection: close")
        conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        with lock:
            done = cuts.get(path, 0)
            cut = "cut_after" in route and done < route.get("cut_times", 1)
            if cut:
                cuts[path] = done + 1
        if cut:
            body = body[: route["cut_after"]]
        rate = route.get("rate")
        if rate:
            for at in range(0, len(body), rate):
                conn.sendall(body[at:at + rate])
                time.sleep(0.1)
        else:
            conn.sendall(body)

    def serve(raw):
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError):
            raw.close()
            return
        try:
            request = read_request(conn)
            if not request:
                return
            with lock:
                counter[0] += 1
                number = counter[0]
            path = os.path.join(args.record_dir, "%d.bin" % number)
            with open(path + ".part", "wb") as f:
                f.write(request)
            os.rename(path + ".part", path)
            target = request.split(b" ", 2)[1].decode("latin-1") if b" " in request else ""
            route = routes.get(target.split("?")[0], {"status": 404, "reason": "Not Found"})
            if route.get("drop"):
                return
            if route.get("file"):
                serve_file(conn, request, target.split("?")[0], route)
                return
            body = route.get("body", "").encode("utf-8") + b"x" * route.get("body_size", 0)
            lines = ["HTTP/1.1 %d %s" % (route["status"], route.get("reason", "Status"))]
            for name, value in route.get("headers", {}).items():
                lines.append("%s: %s" % (name, value))
            if route.get("header_size"):
                lines.append("X-Long: " + "y" * route["header_size"])
            lines.append("Content-Length: %d" % len(body))
            lines.append("Connection: close")
            conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
        except (ssl.SSLError, OSError):
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass

    while True:
        raw, _ = listener.accept()
        threading.Thread(target=serve, args=(raw,), daemon=True).start()


if __name__ == "__main__":
    main()
