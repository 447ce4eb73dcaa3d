#!/usr/bin/env python3
"""The most-significant-byte-first twin of the raw-byte strings of a stored
anova or manova design's vector form, made from the machine's own
(least-significant-byte-first) form: every element of an int16 array
reversed, and in the term list every multi-byte field of every record,
walked by its int32 distances (+0 distance, +4 int32, +8 int16, +10 the byte
n, +11 int16 m, +14 n int16 values, n bytes left as they are, then m blocks
of 2 + 6n bytes: an int16 and, per variable, an int16 and an int32) up to
the record of distance 0, whose distance is reversed too.

Input lines: "NAME i16 B1 B2 ..." or "NAME terms B1 B2 ...", the bytes in
decimal as the Tovi code of tests/tovi/tovi_usbdesigns.do dumps them.
Output: a do-file of lines "tovi NAME = char((...))" defining the twins.
Not run by CI.

Usage: tools/design_msb_twin.py tests/tovi/tovi_usbdesigns.lsb > tests/tovi/tovi_usbdesigns.inc
"""
import struct
import sys


def rev(b, at, width):
    b[at:at + width] = b[at:at + width][::-1]


def twin_i16(b):
    for at in range(0, len(b), 2):
        rev(b, at, 2)


def twin_terms(b):
    at = 0
    while True:
        dist = struct.unpack_from("<i", b, at)[0]
        rev(b, at, 4)
        if dist == 0:
            return
        rev(b, at + 4, 4)
        rev(b, at + 8, 2)
        n = b[at + 10]
        m = struct.unpack_from("<h", b, at + 11)[0]
        rev(b, at + 11, 2)
        for k in range(n):
            rev(b, at + 14 + 2 * k, 2)
        block = at + 14 + 3 * n
        for _ in range(m):
            rev(b, block, 2)
            for k in range(n):
                rev(b, block + 2 + 6 * k, 2)
                rev(b, block + 4 + 6 * k, 4)
            block += 2 + 6 * n
        at += dist


def main(path):
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) < 2:
                continue
            name, kind = words[0], words[1]
            b = bytearray(int(w) for w in words[2:])
            (twin_i16 if kind == "i16" else twin_terms)(b)
            print("tovi %s = char((%s))" % (name, ", ".join(str(x) for x in b)))


if __name__ == "__main__":
    main(sys.argv[1])
