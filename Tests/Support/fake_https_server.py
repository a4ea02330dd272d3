#!/usr/bin/env python3
"""A local HTTPS server for tests of the network clients.

It listens on 127.0.0.1 at a free port, prints that port on its first line of output and serves
until it is killed. Every request is recorded byte for byte (request line, headers and body) as
<record-dir>/<n>.bin, n counting from 1. Answers come from a JSON file of routes, path to
{"status": 201, "reason": "Created", "headers": {...}, "body": "..."} (with "body_size": n, n more
bytes of body; with "header_size": n, one header line of n bytes) or {"drop": true} to close
the connection without an answer, or {"drop_at": n} to take n bytes of the body and then close
the connection; "{self}" in a header value becomes the fake's own https address and "{port}" its
port (its certificate also names "localhost", a second host for the same fake); a path without a route answers 404. A route may also be
{"sequence": [route, ...]}: the n-th request to the path gets the n-th route, the last one repeats.
A route with "read_rate": n takes the request's body slowly, n bytes a tenth of a second, and
with "hold": s holds its answer up to s seconds after the body came: the events log gets
"reading <path> <length>" when the head has come and, when the client closes the connection before
the answer, "closed <path> after <k> of <length>" (and no answer goes out); otherwise the route
answers as it says.

For sign-in tests it plays a provider (events of these go to <record-dir>/events.log, one line
each, tokens included: the fake's log is the test's evidence, never the client's):
- {"signin": "oauth2", "code": "C"} (or "deny": true) answers a GET of the sign-in page with a
  302 to its redirect_uri, carrying code and state (or error=access_denied and state), and keeps
  the page's code_challenge for that code;
- {"token": "oauth2", ...answer...} checks a code exchange's code_verifier against the kept
  challenge (S256) and logs the pair; a mismatch answers 400 {"error":"invalid_grant"}, a match
  the route's answer;
- {"signin": "oauth1", "verifier": "V"} (or "deny": true) answers a GET of the authorize page
  with a 302 to the oauth_callback of the last request that named one (in its Authorization
  header), carrying oauth_token and oauth_verifier (or denied).

A route with "file": path serves that file's bytes as a download: "etag" and "last_modified" are
sent as validators, a "Range: bytes=n-" request is answered 206 with the rest (200 with the whole
file when its "If-Range" matches neither validator, 416 when n is at or past the end),
"cut_after": n sends only the first n bytes of the body on the first "cut_times" answers (default
1) and then closes, "rate": n sends n bytes a tenth of a second, "hold_after": n stops after n
bytes of the body for "hold_seconds" (default 30) before it sends the rest (with "hold_until":
path, only until that file exists, so that a test releases the rest when it has seen the download
under way), "lie_total": n
announces n as the file's size in "Content-Range", "announce_length": n sends n as
"Content-Length" whatever the body is, and "no_length": true sends no "Content-Length" (the body
ends with the connection).
"""
import argparse
import base64
import hashlib
import json
import os
import socket
import ssl
import threading
import time
import urllib.parse


def read_request(conn, choose=None, note=None):
    """The request's bytes and the route `choose` picked from its head (None without one); a
    route with "drop_at" limits the body read, one with "read_rate" reads it slowly and tells
    `note` of its start and of a client that left early (the route then becomes a drop)."""
    data = bytearray()
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return bytes(data), None
        data += chunk
    head, _, rest = bytes(data).partition(b"\r\n\r\n")
    rest = bytearray(rest)
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    route = choose(head) if choose else None
    if route is not None and "drop_at" in route:
        length = min(length, route["drop_at"])
    rate = route.get("read_rate") if route is not None else None
    path = request_parts(head)[0].split("?")[0]
    if rate and note:
        note("reading %s %d" % (path, length))
    while len(rest) < length:
        try:
            chunk = conn.recv(min(rate or (1 << 20), length - len(rest)))
        except (ssl.SSLError, OSError):
            chunk = b""
        if not chunk:
            break
        rest += chunk
        if rate:
            time.sleep(0.1)
    # The client's end comes after the bytes it had sent: a client that left while its whole body
    # lay in the buffers shows only now, in the connection's state, while the answer is held.
    waited = 0.0
    while rate and len(rest) >= length and waited < route.get("hold", 0) and not peer_left(conn):
        time.sleep(0.1)
        waited += 0.1
    if rate and (len(rest) < length or peer_left(conn)):
        if note:
            note("closed %s after %d of %d" % (path, len(rest), length))
        route = {"drop": True}
    return head + b"\r\n\r\n" + bytes(rest[:length]), route


def peer_left(conn):
    """Whether the peer has closed its end (or reset the connection), from the kernel's state of
    it: CLOSE_WAIT or CLOSE."""
    try:
        state = conn.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)[0]
    except OSError:
        return True
    return state in (7, 8)


def request_parts(request):
    head, _, body = request.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    target = lines[0].split(b" ")[1].decode("latin-1") if lines[0].count(b" ") >= 2 else ""
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        headers[name.strip().lower().decode("latin-1")] = value.strip().decode("latin-1")
    return target, headers, body


def oauth_header_params(value):
    params = {}
    if not value.startswith("OAuth "):
        return params
    for pair in value[6:].split(","):
        name, _, quoted = pair.strip().partition("=")
        params[urllib.parse.unquote(name)] = urllib.parse.unquote(quoted.strip('"'))
    return params


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).decode("ascii").rstrip("=")


def with_query(address, pairs):
    return address + ("&" if "?" in address else "?") + urllib.parse.urlencode(pairs)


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
    if any(isinstance(r, dict) and "read_rate" in r
           for route in routes.values() for r in [route] + list(route.get("sequence", []))):
        # A small window, so that a slowly read body stays with the client instead of filling the
        # kernel's buffers at once: the client's leaving is then seen before its body is all here.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    print(port, flush=True)
    counter = [0]
    lock = threading.Lock()
    hits = {}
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
        if not route.get("no_length"):
            lines.append("Content-Length: %d" % route.get("announce_length", len(body)))
        lines.append("Connection: close")
        conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        with lock:
            done = cuts.get(path, 0)
            cut = "cut_after" in route and done < route.get("cut_times", 1)
            if cut:
                cuts[path] = done + 1
        if cut:
            body = body[: route["cut_after"]]
        hold = route.get("hold_after")
        if hold is not None and hold < len(body):
            conn.sendall(body[:hold])
            release = route.get("hold_until")
            deadline = time.monotonic() + route.get("hold_seconds", 30)
            while time.monotonic() < deadline and not (release and os.path.exists(release)):
                time.sleep(0.1)
            body = body[hold:]
        rate = route.get("rate")
        if rate:
            for at in range(0, len(body), rate):
                conn.sendall(body[at:at + rate])
                time.sleep(0.1)
        else:
            conn.sendall(body)

    challenges = {}
    callback = [None]
    events_path = os.path.join(args.record_dir, "events.log")

    def event(text):
        with lock:
            with open(events_path, "a") as f:
                f.write(text + "\n")

    def provider(route, target, headers, body):
        """The sign-in answers: (status, reason, headers, body) or None for a plain route."""
        _, _, query_text = target.partition("?")
        query = dict(urllib.parse.parse_qsl(query_text, keep_blank_values=True))
        if route.get("signin") == "oauth2":
            state = query.get("state", "")
            if route.get("deny"):
                event("signin oauth2 denied")
                return 302, "Found", {"Location": with_query(query.get("redirect_uri", ""),
                                                             [("error", "access_denied"), ("state", state)])}, b""
            code = route.get("code", "code")
            with lock:
                challenges[code] = (query.get("code_challenge", ""), query.get("code_challenge_method", ""))
            event("signin oauth2 challenge=%s method=%s" % challenges[code])
            return 302, "Found", {"Location": with_query(query.get("redirect_uri", ""),
                                                         [("code", code), ("state", state)])}, b""
        if route.get("token") == "oauth2":
            form = dict(urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True))
            code, verifier = form.get("code", ""), form.get("code_verifier", "")
            with lock:
                challenge, method = challenges.get(code, ("", ""))
            match = method == "S256" and challenge != "" and s256(verifier) == challenge
            event("token oauth2 code=%s verifier=%s challenge=%s match=%s" % (code, verifier, challenge, match))
            if not match:
                return 400, "Bad Request", {"Content-Type": "application/json"}, b'{"error":"invalid_grant"}'
            return None
        if route.get("signin") == "oauth1":
            token = query.get("oauth_token", "")
            if route.get("deny"):
                pairs = [("denied", token)]
            else:
                pairs = [("oauth_token", token), ("oauth_verifier", route.get("verifier", "verifier"))]
            event("signin oauth1 token=%s callback=%s" % (token, callback[0]))
            return 302, "Found", {"Location": with_query(callback[0] or "", pairs)}, b""
        return None

    def serve(raw):
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError):
            raw.close()
            return
        try:
            def choose(head):
                target = request_parts(head)[0]
                route_path = target.split("?")[0]
                route = routes.get(route_path, {"status": 404, "reason": "Not Found"})
                if "sequence" in route:
                    with lock:
                        hits[route_path] = hits.get(route_path, 0) + 1
                        sequence = route["sequence"]
                        route = sequence[min(hits[route_path], len(sequence)) - 1]
                return route

            request, route = read_request(conn, choose, event)
            if not request or route is None:
                return
            with lock:
                counter[0] += 1
                number = counter[0]
            path = os.path.join(args.record_dir, "%d.bin" % number)
            with open(path + ".part", "wb") as f:
                f.write(request)
            os.rename(path + ".part", path)
            target, headers, request_body = request_parts(request)
            named = oauth_header_params(headers.get("authorization", "")).get("oauth_callback")
            if named:
                with lock:
                    callback[0] = named
            if route.get("drop") or "drop_at" in route:
                return
            if route.get("file"):
                serve_file(conn, request, target.split("?")[0], route)
                return
            answer = provider(route, target, headers, request_body)
            if answer:
                status, reason, extra, body = answer
            else:
                status, reason, extra = route["status"], route.get("reason", "Status"), route.get("headers", {})
                body = route.get("body", "").encode("utf-8") + b"x" * route.get("body_size", 0)
            lines = ["HTTP/1.1 %d %s" % (status, reason)]
            for name, value in extra.items():
                lines.append("%s: %s" % (name, value.replace("{self}", "https://127.0.0.1:%d" % port).replace("{port}", str(port))))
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
