#!/usr/bin/env python3
"""Writes the serset files that tests/graphics/serset/sersetfile.do reads.

One serset of three variables -- f float, l long, s str5 -- over three
observations, laid out byte by byte from the file format's description:
as the program writes it (least significant byte first, version 2), as a
most-significant-first writer lays it out, as version 1 (no magic, 12-byte
formats), and damaged copies: versions 3 and 0, a file cut inside the
records, and headers with 101 variables, -1 observations and type code 0.

Usage: tools/serset_fixtures.py [folder]   (default tests/graphics/serset)
"""
import os
import struct
import sys

MAGIC = b"sersetreadwrite\0"
SYSMISS = 2.0 ** 1023
FLOAT_MISSING = struct.pack("<I", 0x7F000000)
LONG_MISSING = 2147483621

NAMES = ["f", "l", "s"]
TYPES = [254, 253, 5]
FORMATS = ["%9.0g", "%12.0g", "%9s"]
F = [1.5, -2.25, None]
L = [7, -100000, None]
S = [b"ab", b"hello", b""]
MINS = [-2.25, -100000.0, SYSMISS]
MAXS = [1.5, 7.0, SYSMISS]


def field(text, size):
    return text.encode().ljust(size, b"\0")


def records(order):
    out = b""
    for f, l, s in zip(F, L, S):
        if f is None:
            fb = FLOAT_MISSING if order == "<" else FLOAT_MISSING[::-1]
        else:
            fb = struct.pack(order + "f", f)
        out += fb + struct.pack(order + "i", LONG_MISSING if l is None else l)
        out += s.ljust(5, b"\0")
    return out


def serset(order="<", version=2, nvars=3, nobs=3, types=None, fmtsize=49):
    types = TYPES if types is None else types
    head = b"" if version == 1 else MAGIC + bytes([version])
    head += bytes([2 if order == "<" else 1])
    head += struct.pack(order + "ii", nvars, nobs)
    head += bytes(types)
    head += b"".join(field(n, 54) for n in NAMES)
    head += b"".join(field(f, fmtsize) for f in FORMATS)
    head += b"".join(struct.pack(order + "d", v) for v in MINS)
    head += b"".join(struct.pack(order + "d", v) for v in MAXS)
    return head + records(order)


def fixtures():
    lsb = serset()
    return {
        "sersetfile.lsb.ser": lsb,
        "sersetfile.msb.ser": serset(order=">"),
        "sersetfile.v1.ser": serset(version=1, fmtsize=12),
        "sersetfile.v3.ser": MAGIC + bytes([3]) + lsb[17:],
        "sersetfile.v0.ser": MAGIC + bytes([0]) + lsb[17:],
        "sersetfile.cut.ser": lsb[:-7],
        "sersetfile.nvars.ser": serset(nvars=101),
        "sersetfile.nobs.ser": serset(nobs=-1),
        "sersetfile.type0.ser": serset(types=[254, 0, 5]),
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "graphics", "serset")
    for name, data in fixtures().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
