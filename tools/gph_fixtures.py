#!/usr/bin/env python3
"""Writes the small as-is graph files that the decoder's tests read
(tests/graphics/asis): header variants, files cut inside a record or ending
right after the end record, a file of byte order 1, damaged lengths.

Run from the top of the tree: python3 tools/gph_fixtures.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "graphics", "asis")


def header(version=33, order=2, mark=132):
    return bytes([129, mark, version, order])


def e(order):
    return "<" if order == 2 else ">"


def page(order=2, w=32000, h=21333, xs=6.0, ys=4.0, rgb=(255, 255, 255)):
    return bytes([0]) + struct.pack(e(order) + "hhdd", w, h, xs, ys) + bytes(rgb)


def line(order=2, x0=10, y0=20, x1=30, y1=40):
    return bytes([48]) + struct.pack(e(order) + "hhhh", x0, y0, x1, y1)


def text(order=2, x=100, y=200, s=b"Hi", length=None):
    n = len(s) + 1 if length is None else length
    return bytes([150]) + struct.pack(e(order) + "hhh", x, y, n) + s + b"\0"


END = bytes([15])


def graph(version=33, order=2, body=b""):
    return header(version, order) + page(order) + body + END


def files():
    f = {}
    f["v0.gph"] = graph(0, body=line())
    f["v8.gph"] = graph(8, body=line())
    f["v5.gph"] = graph(5)
    f["v40.gph"] = graph(40)
    f["v70.gph"] = graph(70)
    f["mark131.gph"] = header(mark=131) + page() + END
    f["op62.gph"] = header() + page() + bytes([62]) + END
    # Cut after the first two of a line's four coordinates.
    f["cut.gph"] = header() + page() + line()[:5]
    f["noend.gph"] = header() + page() + line()
    # Byte order 1: every int16, int32 and double reversed; bytes and text
    # as they are.
    big = (bytes([148, 12]) + struct.pack(">h", 450)            # textangle
           + bytes([148, 4, 1, 2, 3])                           # linergb
           + bytes([148, 11]) + struct.pack(">d", 9.5)          # textsize
           + bytes([146]) + struct.pack(">hhhiiii", 3, 1, 2, 70000, -5, 12, 100000)
           + bytes([53]) + struct.pack(">i", 1234)
           + line(1, -300, 400, 500, 32000)
           + text(1, 7, 8, b"abc"))
    f["order1.gph"] = graph(33, 1, big)
    # Damaged lengths: a text of length 0, -1 and 505 (beyond its 504
    # bytes), a font of 132 (beyond 131); 504 and 131 are the largest taken.
    f["text0.gph"] = graph(body=bytes([150]) + struct.pack("<hhh", 1, 1, 0))
    f["textneg.gph"] = graph(body=bytes([150]) + struct.pack("<hhh", 1, 1, -1) + b"x\0")
    f["text505.gph"] = graph(body=text(s=b"t" * 504))
    f["text504.gph"] = graph(body=text(s=b"t" * 503))
    font = lambda n: bytes([148, 31]) + struct.pack("<h", n) + b"f" * (n - 1) + b"\0"
    f["font132.gph"] = graph(body=font(132))
    f["font131.gph"] = graph(body=font(131))
    f["fmt52.gph"] = graph(body=bytes([152]) + struct.pack("<hhhhh", 1, 1, 2, 3, 52) + b"%" * 52)
    f["dash20.gph"] = graph(body=bytes([148, 20]) + struct.pack("<h", 20) + b"\0" * 84)
    f["sleepneg.gph"] = graph(body=bytes([53]) + struct.pack("<i", -5))
    return f


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in files().items():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
