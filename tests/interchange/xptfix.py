# Transport-file fixtures built from the published record layout (with a
# fixed date), an IBM number encoder of its own, and the checks of the
# files the tests write, read back by an independent reader.
import struct
import sys
from fractions import Fraction

DATE = b"01JAN20:10:20:30"
LIB = b"HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000"
MEM = b"HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140"
DSC = b"HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000"
NST = b"HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000"
OBS = b"HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000"


def rec(b):
    assert len(b) <= 80
    return b.ljust(80, b" ")


def pad(b):
    return b + b" " * (-len(b) % 80)


def ibm(x):
    """8-byte IBM hexadecimal float of x, exact for these test values."""
    if x == 0:
        return bytes(8)
    sign = 0x80 if x < 0 else 0
    f = abs(Fraction(x))
    e = 0
    while f >= 1:
        f /= 16
        e += 1
    while f < Fraction(1, 16):
        f *= 16
        e -= 1
    mant = int(f * (1 << 56))
    return bytes([sign | (e + 64)]) + mant.to_bytes(7, "big")


def namestr(typ, length, number, name, label=b"", fmt=b"", fmtw=0, pos=0):
    return (struct.pack(">hhhh", typ, 0, length, number) + name.ljust(8) + label.ljust(40)
            + fmt.ljust(8) + struct.pack(">hhh", fmtw, 0, 0) + b"  " + b" " * 8
            + struct.pack(">hhi", 0, 0, pos) + bytes(52))


def library():
    return (rec(LIB) + rec(b"SAS     SAS     SASLIB  6.06    bsd4.2" + b" " * 26 + DATE)
            + rec(DATE))


def member(name, variables, rows, count=None, last=None):
    """variables: (type, length, name, label, format, fmtwidth); rows: byte strings."""
    out = rec(MEM) + rec(DSC)
    out += rec(b"SAS     " + name.ljust(8) + b"SASDATA 6.06    bsd4.2" + b" " * 26 + DATE)
    out += rec(DATE)
    n = len(variables) if count is None else count
    out += rec(NST + (b"%04d" % n if isinstance(n, int) else n) + b"0" * 20)
    ns, pos = b"", 0
    for i, (typ, length, vname, label, fmt, fmtw) in enumerate(variables):
        ns += namestr(typ, length, i + 1, vname, label, fmt, fmtw, pos)
        pos += length
    out += pad(ns)
    if last is not None:
        return out + last
    return out + rec(OBS) + pad(b"".join(rows))


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def num(name, label=b"", fmt=b"", fmtw=0, length=8):
    return (1, length, name, label, fmt, fmtw)


def char(name, length, label=b"", fmt=b""):
    return (2, length, name, label, fmt, 0)


def s(text, width):
    return text.ljust(width)


def formats(rows, extra=()):
    """A value-label file: rows of (fmtname, start, label[, more fields])."""
    variables = [char(b"FMTNAME", 8), char(b"START", 12), char(b"LABEL", 40)] + list(extra)
    widths = [v[1] for v in variables]
    body = [b"".join(f.ljust(w) for f, w in zip(r, widths)) for r in rows]
    return library() + member(b"FORMATS", variables, body)
