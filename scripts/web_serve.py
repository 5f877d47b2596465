#!/usr/bin/env python3
"""Serves the browser build and the local promotion server on one origin.

    web_serve.py --root build-web --promo build/tools/promo_server [--port 8080]
                 [--promo-mode MODE] [--promo-campaign FILE]

Files come from --root (the page, its script, the .wasm and the packed
assets); the promotion server's endpoints (/get_ads, /img/, /imp, /click,
/landing, /redirect, /events, /control) are passed on to an arena-promo-server
started on a free port of 127.0.0.1, with its own address in the answers
replaced by this server's, so the page reaches everything on its own origin.
--promo-mode and /control?mode= take the promotion server's modes (its
--mode) and one of this server's own: down, where the promotion endpoints
close the connection without an answer (as a front server does when the
server behind it is gone: the page's fetch fails with no response), until
/control sets another mode.
Listens on 127.0.0.1 only. With --port 0 a free port is chosen; the first
line on stdout is the address served. Stops (with the promotion server) on
Ctrl-C, SIGTERM, or when stdin closes under --watch-stdin.
"""
import argparse
import http.server
import os
import signal
import socketserver
import subprocess
import sys
import threading
import urllib.error
import urllib.parse
import urllib.request

PROMO_PATHS = ("/get_ads", "/img/", "/imp", "/click", "/landing", "/redirect", "/events", "/control")
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".png": "image/png"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--promo", required=True, help="the arena-promo-server program")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--promo-mode", default="ok")
    ap.add_argument("--promo-campaign", help="a campaign file the promotion server serves (its --campaign)")
    ap.add_argument("--watch-stdin", action="store_true")
    a = ap.parse_args()

    down = [a.promo_mode == "down"]
    promo = subprocess.Popen([a.promo, "--port", "0", "--mode", "ok" if down[0] else a.promo_mode, "--watch-stdin"] +
                             (["--campaign", a.promo_campaign] if a.promo_campaign else []),
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    promo_port = int(promo.stdout.readline().strip())
    promo_base = "http://127.0.0.1:%d" % promo_port
    # The promotion server's request lines are not ours to print.
    threading.Thread(target=lambda: [None for _ in promo.stdout], daemon=True).start()
    root = os.path.abspath(a.root)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kw):
            super().__init__(*args, directory=root, **kw)

        def log_message(self, fmt, *args):
            pass

        def guess_type(self, path):
            return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

        def end_headers(self):
            # The page and its files are always read fresh (a rebuilt game
            # never mixes with a cached half of the old one).
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def is_promo(self):
            return any(self.path == p or self.path.startswith(p if p.endswith("/") else p + "?")
                       or self.path.startswith(p + "/") for p in PROMO_PATHS)

        def proxy(self, method):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else None
            req = urllib.request.Request(promo_base + self.path, data=body, method=method)
            if self.headers.get("Content-Type"):
                req.add_header("Content-Type", self.headers["Content-Type"])

            class NoRedirect(urllib.request.HTTPRedirectHandler):
                def redirect_request(self, *args, **kw):
                    return None
            opener = urllib.request.build_opener(NoRedirect)
            try:
                resp = opener.open(req, timeout=30)
                status, headers, data = resp.status, resp.headers, resp.read()
            except urllib.error.HTTPError as e:
                status, headers, data = e.code, e.headers, e.read()
            except OSError as e:
                self.send_error(502, "promotion server: %s" % e)
                return
            here = "http://" + (self.headers.get("Host") or "127.0.0.1:%d" % self.server.server_address[1])
            kind = headers.get("Content-Type", "application/octet-stream")
            if not kind.startswith("image/"):
                data = data.replace(promo_base.encode(), here.encode())
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            if headers.get("Location"):
                self.send_header("Location", headers["Location"].replace(promo_base, here))
            self.end_headers()
            self.wfile.write(data)

        def promo_down(self):
            """True when this request was swallowed because the promotion server is down."""
            if self.path.startswith("/control?"):
                mode = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("mode", [None])[0]
                if mode == "down":
                    down[0] = True
                    data = b"mode down"
                    self.send_response(200)
                    self.send_header("Content-Type", "text/plain")
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                    return True
                if mode is not None:
                    down[0] = False
                return False
            if down[0]:
                self.close_connection = True
                return True
            return False

        def do_GET(self):
            if self.is_promo():
                return None if self.promo_down() else self.proxy("GET")
            if self.path == "/" or self.path.startswith("/?"):
                self.path = "/index.html" + self.path[1:]
            return super().do_GET()

        def do_POST(self):
            if self.is_promo():
                return None if self.promo_down() else self.proxy("POST")
            self.send_error(405)

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

        def handle_error(self, request, client_address):
            # A page that goes away mid-answer (a closed tab, a reload) is no error.
            if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
                return
            super().handle_error(request, client_address)

    httpd = Server(("127.0.0.1", a.port), Handler)
    print("http://127.0.0.1:%d/" % httpd.server_address[1], flush=True)

    def stop(*_):
        threading.Thread(target=httpd.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    if a.watch_stdin:
        threading.Thread(target=lambda: (sys.stdin.read(), stop()), daemon=True).start()
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        promo.stdin.close()
        promo.terminate()
        promo.wait(timeout=5)


if __name__ == "__main__":
    main()
