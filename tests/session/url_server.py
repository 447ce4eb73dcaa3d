# A loopback HTTP server for the URL tests: serves the files of a folder,
# answers 404 for others, a redirection for moved.do, a body short of its
# Content-Length for short.do and nothing for 3 seconds for hang.do, and
# writes each request's first line and Host header to a file.  Its port, free and at most 32000 (the highest proxy
# port the settings take), goes into a do-file as the global P.
import os
import random
import socket
import sys
import time

root, requests, portfile = sys.argv[1], sys.argv[2], sys.argv[3]
srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
for attempt in range(200):
    try:
        srv.bind(("127.0.0.1", random.randint(20000, 32000)))
        break
    except OSError:
        pass
else:
    sys.exit(1)
srv.listen(8)
port = srv.getsockname()[1]
with open(portfile, "w") as f:
    f.write("global P %d\n" % port)

def answer(conn, head, body=b""):
    conn.sendall(head.encode("latin-1") + b"\r\n" + body)

while True:
    conn, _ = srv.accept()
    conn.settimeout(10)
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
        lines = data.decode("latin-1").split("\r\n")
        with open(requests, "a") as log:
            log.write(lines[0] + "\n")
            for line in lines[1:]:
                if line.lower().startswith("host:"):
                    log.write(line + "\n")
        parts = lines[0].split(" ")
        path = parts[1] if len(parts) > 1 else "/"
        if path.startswith("http://"):
            path = "/" + path.split("/", 3)[3]
        name = path.lstrip("/")
        if name == "moved.do":
            answer(conn, "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:%d/New/Place.do\r\n" % port)
        elif name == "hang.do":
            time.sleep(3)
        elif name == "short.do":
            answer(conn, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n", b"display 1\n")
        elif name and os.path.isfile(os.path.join(root, name)):
            body = open(os.path.join(root, name), "rb").read()
            answer(conn, "HTTP/1.0 200 OK\r\nContent-Length: %d\r\n" % len(body), body)
        else:
            answer(conn, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n")
    except OSError:
        pass
    conn.close()
