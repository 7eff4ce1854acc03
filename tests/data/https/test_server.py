"""A local HTTPS server for the HTTPS client's tests: python3.11 test_server.py <folder>.

Makes a certificate authority and two server certificates in the folder with openssl (ca.pem; one for
content.quorvel.test and other.quorvel.test, one for wrong.quorvel.test only), serves each on a port of its own on
127.0.0.1 and prints {"good": port, "wrong": port} as the first line. Every request's path then follows as a line
"request <path>". The server ends when its standard input closes, so it never outlives the test that started it.
"""
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    openssl("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj", "/CN=Quorvel test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    made = {}
    for name, names in (("good", "DNS:content.quorvel.test,DNS:other.quorvel.test"), ("wrong", "DNS:wrong.quorvel.test")):
        key, request, cert = (os.path.join(folder, name + suffix) for suffix in (".key", ".csr", ".pem"))
        extensions = os.path.join(folder, name + ".ext")
        with open(extensions, "w") as out:
            out.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % names)
        openssl("req", "-new", *ec, "-keyout", key, "-out", request, "-subj", "/CN=" + names.split(",")[0][4:])
        openssl("x509", "-req", "-in", request, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
                "-days", "2", "-extfile", extensions)
        made[name] = (cert, key)
    return made


def pattern(size):
    return bytes(i % 251 for i in range(size))


lines = threading.Lock()


def report(text):
    with lines:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        for name, value in extra:
            self.send_header(name, value)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def body(self, status, data, extra=()):
        self.head(status, len(data), extra)
        self.wfile.write(data)

    def chunked(self, pieces, finish=True):
        self.head(200, None, [("Transfer-Encoding", "chunked")])
        for piece in pieces:
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        if finish:
            self.wfile.write(b"0\r\n\r\n")

    def do_GET(self):
        report("request " + self.path)
        parts = urlsplit(self.path)
        query = {name: values[0] for name, values in parse_qs(parts.query).items()}
        route = parts.path
        if route == "/json":
            self.body(200, json.dumps({"product": "quorvel", "version": "2026.12.17", "licensed": True}).encode(),
                      [("Content-Type", "application/json")])
        elif route == "/bytes":
            data = pattern(int(query["n"]))
            if query.get("form") == "chunked":
                self.chunked([data[i:i + 7000] for i in range(0, len(data), 7000)])
            else:
                self.body(200, data)
        elif route == "/status":
            self.body(int(query["code"]), b"status body")
        elif route == "/redirect":
            self.body(302, b"", [("Location", query["to"])])
        elif route == "/early-hints":
            self.send_response_only(103)
            self.send_header("Link", "</style.css>; rel=preload")
            self.end_headers()
            self.body(200, b"hinted")
        elif route == "/truncated":
            self.head(200, 1000)
            self.wfile.write(pattern(500))
        elif route == "/chunked-cut":
            self.chunked([pattern(100)], finish=False)
        elif route == "/stall":
            self.head(200, 100)
            self.wfile.write(pattern(10))
            self.wfile.flush()
            time.sleep(30)
        elif route == "/silent":
            time.sleep(30)
        else:
            self.body(200, b"landed")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, certificate):
        super().__init__(("127.0.0.1", 0), Handler)
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(*certificate)

    # The handshake runs on the request's own thread, so a client that gives up on the certificate holds up no one.
    def finish_request(self, request, client_address):
        try:
            connection = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(connection, client_address)
            connection.unwrap()
        except (ssl.SSLError, OSError):
            pass
        connection.close()


def main():
    certificates = make_certificates(sys.argv[1])
    servers = {name: Server(certificate) for name, certificate in certificates.items()}
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()
    report(json.dumps({name: server.server_address[1] for name, server in servers.items()}))
    sys.stdin.read()
    os._exit(0)


main()
