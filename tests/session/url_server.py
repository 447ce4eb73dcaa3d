# A loopback HTTP server for the URL tests: serves the files of a folder,
# answers 404 for others, a redirection for moved.do, a body short of its
# Content-Length for short.do and short.dta and nothing for 3 seconds for
# hang.do, and writes each request's first line and Host header to a file.
# Its port, free and at most 32000 (the highest proxy port the settings
# take), goes into a do-file as the global P.  Given a fourth argument, the
# file that holds the client's process id, it also serves an endless body
# (endless.dta) and one of a byte a second (slow.dta), sends the client a
# Break (SIGINT) in the middle of each, and writes to the request file how
# many bytes it still sent after the Break and whether the client then
# closed the connection.  Under bad/ it gives hostile answers: no status
# line (a blank line, binary bytes), headers without end, bodies without end
# (a site table and a package description), a body longer than its length
# and a negative length.  It stops by itself after a minute without a
# request.
import os
import random
import select
import signal
import socket
import sys
import time

root, requests, portfile = sys.argv[1], sys.argv[2], sys.argv[3]
pidfile = sys.argv[4] if len(sys.argv) > 4 else None
IDLE_SECONDS = 60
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
srv.settimeout(IDLE_SECONDS)
port = srv.getsockname()[1]
with open(portfile, "w") as f:
    f.write("global P %d\n" % port)


def answer(conn, head, body=b""):
    conn.sendall(head.encode("latin-1") + b"\r\n" + body)


def send_break():
    """Sends the client SIGINT; False when its process id is not known
    within 10 seconds."""
    for attempt in range(200):
        try:
            with open(pidfile) as f:
                os.kill(int(f.read()), signal.SIGINT)
            return True
        except (OSError, ValueError):
            time.sleep(0.05)
    return False


def report(name, text):
    with open(requests, "a") as log:
        log.write("%s: %s\n" % (name, text))


def report_after(name, after, closed, note=""):
    report(name, "%d bytes sent after the Break, %s%s" % (
        after, "closed" if closed else "not closed", note))


def endless(conn):
    """A body without a length that never ends: 1 MB, the Break, then as
    much as the client takes until it closes, at most 64 MB or 20 s."""
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
    sndbuf = conn.getsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF)
    conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
    block = bytes(65536)
    sent = 0
    while sent < 1 << 20:
        sent += conn.send(block)
    if not send_break():
        return report("endless.dta", "no process id")
    after, closed = 0, False
    end = time.monotonic() + 20
    try:
        while after < 64 << 20 and time.monotonic() < end:
            after += conn.send(block)
    except TimeoutError:
        pass
    except OSError:
        closed = True
    report_after("endless.dta", after, closed, ", send buffer %d" % sndbuf)


def stream(conn, head, block):
    """The head, then the block again and again while the client takes
    it, at most 64 MB or 20 s."""
    conn.sendall(head)
    sent, end = 0, time.monotonic() + 20
    try:
        while sent < 64 << 20 and time.monotonic() < end:
            sent += conn.send(block)
    except OSError:
        pass


HOSTILE = {
    "bad/blank/nuvra.toc": lambda c: c.sendall(b"\r\n"),
    "bad/garbage.bin": lambda c: c.sendall(b"\x89\x01\r\n\r\n" + bytes(i * 37 % 251 for i in range(3150))),
    "bad/headers.txt": lambda c: stream(c, b"HTTP/1.0 200 OK\r\n", b"X-More: yes\r\n" * 64),
    "bad/endless/nuvra.toc": lambda c: stream(c, b"HTTP/1.0 200 OK\r\n\r\n", bytes(65536)),
    "bad/bigpkg/p.pkg": lambda c: stream(c, b"HTTP/1.0 200 OK\r\n\r\n", b"d x\n" * 16384),
    "bad/longer.txt": lambda c: c.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"),
    "bad/neglen.txt": lambda c: c.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nabc"),
}


def slow(conn):
    """A body of 100 bytes at one a second: two bytes, the Break, then a
    byte a second while the client keeps the connection, at most 5."""
    conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n")
    for k in range(2):
        time.sleep(1)
        conn.sendall(b"x")
    if not send_break():
        return report("slow.dta", "no process id")
    after, closed = 0, False
    try:
        while after < 5:
            if select.select([conn], [], [], 1.0)[0] and not conn.recv(1):
                closed = True
                break
            conn.sendall(b"x")
            after += 1
    except OSError:
        closed = True
    report_after("slow.dta", after, closed)


while True:
    try:
        conn, _ = srv.accept()
    except TimeoutError:
        break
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
        elif name in ("short.do", "short.dta"):
            answer(conn, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n", b"display 1\n")
        elif name in HOSTILE:
            HOSTILE[name](conn)
        elif name == "endless.dta" and pidfile:
            endless(conn)
        elif name == "slow.dta" and pidfile:
            slow(conn)
        elif name and os.path.isfile(os.path.join(root, name)):
            body = open(os.path.join(root, name), "rb").read()
            answer(conn, "HTTP/1.0 200 OK\r\nContent-Length: %d\r\n" % len(body), body)
        else:
            answer(conn, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n")
    except OSError:
        pass
    conn.close()
