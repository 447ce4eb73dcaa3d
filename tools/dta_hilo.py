#!/usr/bin/env python3
"""Writes a dataset file of release 110 to 114 in the other byte order:
the file as a machine of high-byte-first order writes it, every count,
length, sort entry, numeric cell and value-label table swapped.  Used for
the byte-swapped seeds of the use fuzz target:

    tools/dta_hilo.py IN.dta OUT.dta
"""
import struct
import sys


def convert(src):
    b = bytearray(src)
    release = b[0]
    if not 110 <= release <= 114 or b[1] != 2:
        raise SystemExit("not a low-byte-first file of release 110 to 114")
    b[1] = 1
    nvar, = struct.unpack_from("<h", b, 4)
    nobs, = struct.unpack_from("<i", b, 6)
    struct.pack_into(">h", b, 4, nvar)
    struct.pack_into(">i", b, 6, nobs)
    at = 109
    types = b[at:at + nvar]
    at += nvar + 33 * nvar
    for i in range(nvar + 1):
        v, = struct.unpack_from("<h", b, at + 2 * i)
        struct.pack_into(">h", b, at + 2 * i, v)
    at += 2 * (nvar + 1)
    # Formats, value-label names and variable labels.
    at += (49 if release == 114 else 12) * nvar + 33 * nvar + 81 * nvar
    while True:
        kind = b[at]
        n, = struct.unpack_from("<i", b, at + 1)
        struct.pack_into(">i", b, at + 1, n)
        at += 5
        if kind == 0:
            break
        at += n
    widths = {251: (1, "b"), 252: (2, "h"), 253: (4, "i"), 254: (4, "f"), 255: (8, "d")}
    for _ in range(nobs):
        for t in types:
            w, code = widths.get(t, (t, None))
            if code and w > 1:
                v, = struct.unpack_from("<" + code, b, at)
                struct.pack_into(">" + code, b, at, v)
            at += w
    while at + 40 <= len(b):
        size, = struct.unpack_from("<i", b, at)
        struct.pack_into(">i", b, at, size)
        table = at + 40
        n, txtlen = struct.unpack_from("<ii", b, table)
        struct.pack_into(">ii", b, table, n, txtlen)
        for i in range(2 * n):
            v, = struct.unpack_from("<i", b, table + 8 + 4 * i)
            struct.pack_into(">i", b, table + 8 + 4 * i, v)
        at = table + size
    return bytes(b)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    with open(sys.argv[2], "wb") as f:
        f.write(convert(data))
