# Damaged archives for unzip_damaged.do, written byte by byte so that every
# run and every zlib build sees the same archives.  good.zip holds two
# deflated entries and one stored; each variant vI.zip is good.zip with one
# byte of one entry's compressed data flipped, its entries stored under the
# folder vI/ so that each variant unpacks into a folder of its own.  The
# named archives are the cases the log shows one by one.
import base64
import binascii
import struct
import zlib

ONE = b"".join(b"%3d the first entry holds lines of text\n" % i for i in range(1, 81))
WORDS = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()
x, rows = 7, []
for i in range(40):
    row = []
    for j in range(8):
        x = (x * 1103515245 + 12345) % 2**31
        row.append(WORDS[x % len(WORDS)])
    rows.append(b" ".join(row))
TWO = b"\n".join(rows) + b"\n"
THREE = b"the third entry is stored as it is\n" * 4

# The raw deflate streams of ONE and TWO at level 6, kept as bytes.
ONE_Z = base64.b64decode(
    "jdHBbQIxEADAf6rYEmJ71yb95BBICCTOD9J9Wpj//Caixb4dcb2/zx3Hc7//4vZ6/J7xuD+PM17X2Mdnf0V0dANdoit0E91C"
    "d0H3Y659o8OPhh8NPxp+NPxo+NHwo+FHw4+OHx0/On50/Oj40fGj40fHj44fHT8Gfgz8GPgx8GPgx8CPgR8DPwZ+DPxI/Ej8"
    "SPxI/Ej8SPxI/Ej8SPxI/Cj8KPwo/Cj8KPwo/Cj8KPwo/Cj8mPgx8WPix8SPiR8TPyZ+TPyY+DHxY+HHwo+FHws/Fn4s/Fj4"
    "sfBj4cfCj4t9/AM=")
TWO_Z = base64.b64decode(
    "jVTLDoMwDLvzFfm1INCYRjekwWVfP6CsjfNgHJAguE7iOOVxGpgePE1MI6e2Y+r6cWbi/Ufbr6/bswcbFugtmhbqp/d9fD3p"
    "s33fOCWmeegV9mBe4ffXfLBmbFqaPaSPF95MUMAYPmqoDCWRKTV3VZHbkwu1lALbClaEY76MtjoWOCqp2qtlB3Fy1ER+qZOc"
    "oImHKaIO9MiEOoDO8qDCWnVLjMOQtgNaEf954bwEaxDlpEAeFwtD9PJL41s/ydacej1H5SPOtkRl5/gHsMZ7sCt2Wc2QLy2h"
    "d0BkvFLxiaOPsi0YtTtr0XObXvHT3kr+kiUe3F9iGBEFZmmst1EEfSebjcFR2AsmPmBvDC0o3OOxlWF00hH1cN0Os7SN6jZY"
    "Y2c1BaG66r8=")
assert zlib.decompress(ONE_Z, -15) == ONE and zlib.decompress(TWO_Z, -15) == TWO

TIME, DATE = (5 << 11) | (6 << 5) | 4, ((2021 - 1980) << 9) | (3 << 5) | 4


def entry(name, method, data, plain, crc=None, usize=None, csize=None):
    """One entry: its name, method, the bytes stored, and the sizes and CRC
    its headers declare (by default those of the plain text)."""
    return dict(name=name.encode(), method=method, data=data,
                crc=binascii.crc32(plain) if crc is None else crc,
                usize=len(plain) if usize is None else usize,
                csize=len(data) if csize is None else csize)


def archive(entries):
    """The archive's bytes and, for each entry, where its data starts."""
    out, central, starts = b"", b"", []
    for e in entries:
        head = struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, e["method"], TIME, DATE,
                           e["crc"], e["csize"], e["usize"], len(e["name"]), 0)
        central += struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 20, 20, 0, e["method"],
                               TIME, DATE, e["crc"], e["csize"], e["usize"], len(e["name"]),
                               0, 0, 0, 0, 0, len(out)) + e["name"]
        starts.append(len(out) + len(head) + len(e["name"]))
        out += head + e["name"] + e["data"]
    end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(entries), len(entries),
                      len(central), len(out), 0)
    return out + central + end, starts


def base(folder=""):
    return [entry(folder + "one.txt", 8, ONE_Z, ONE), entry(folder + "two.txt", 8, TWO_Z, TWO),
            entry(folder + "three.txt", 0, THREE, THREE)]


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


for name, text in (("one.txt", ONE), ("two.txt", TWO), ("three.txt", THREE)):
    write("orig/" + name, text)
good, starts = archive(base())
write("good.zip", good)

# Every byte of each deflated entry's data, and the first, middle and last
# byte of the stored one, flipped in its lowest bit.
n = 0
for k, e in enumerate(base()):
    size = len(e["data"])
    for at in (range(size) if e["method"] else (0, size // 2, size - 1)):
        n += 1
        data, where = archive(base("v%d/" % n))
        data = bytearray(data)
        data[where[k] + at] ^= 1
        write("v%d.zip" % n, bytes(data))
write("variants.do", b"global N %d\n" % n)

# A deflate stream of two stored blocks whose first block is marked as the
# last: the data ends after half the entry, and what came out is short.
half = len(TWO) // 2
blocks = b"".join(bytes([last]) + struct.pack("<HH", len(p), len(p) ^ 0xFFFF) + p
                  for last, p in ((1, TWO[:half]), (1, TWO[half:])))
ended = base()
ended[1] = entry("two.txt", 8, blocks, TWO)
write("ended.zip", archive(ended)[0])
# A stored entry whose data, as the headers give it, ends at half its size.
cut = base()
cut[1] = entry("two.txt", 0, TWO[:half], TWO, csize=half)
write("cut.zip", archive(cut)[0])
# An entry whose declared size is one more than its data.
longer = base()
longer[1] = entry("two.txt", 8, TWO_Z, TWO, usize=len(TWO) + 1)
write("long.zip", archive(longer)[0])
# An entry whose stored CRC is wrong.
badcrc = base()
badcrc[1] = entry("two.txt", 8, TWO_Z, TWO, crc=binascii.crc32(TWO) ^ 1)
write("crc.zip", archive(badcrc)[0])
# The archive's file cut inside its second entry: no directory is left.
write("trunc.zip", good[:starts[1] + 100])
