# Fixtures of fdalarge.do (a file of four members, two copies of it cut
# short) and the check of the files it writes against the record layout
# (the dates masked).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $1 in
setup)
  PYTHONPATH="$here" /usr/bin/python3 - <<'PY' || exit 1
from xptfix import *
def x4(i):
    if i % 7 == 0:
        return b"." + bytes(7)
    if i % 11 == 0:
        return b"_" + bytes(7)
    if i % 13 == 0:
        return (b"A" if i % 26 == 0 else b"N") + bytes(7)
    return ibm(1e-5 * i)
long_vars = [num(b"X%d" % k) for k in range(1, 7)] + [char(b"C", 7), num(b"D", length=2)]
long_rows = [ibm(i) + ibm(-i / 8) + ibm(i * 0.1) + x4(i) + ibm(0 if i % 2 == 0 else 1e-60 * i)
             + ibm((-1) ** i * i * 1e10) + s(b"c%d" % i, 7) + ibm(i % 16)[:2]
             for i in range(1, 6002)]
wide = member(b"WIDE", [char(b"W%d" % k, 32000) for k in range(1, 4)],
              [b"".join(s(b"w%d%d" % (i, k), 32000) for k in range(1, 4)) for i in range(1, 4)])
two = member(b"TWO", [num(b"X")], [ibm(1), ibm(2), ibm(3)])
strings = member(b"S", [char(b"T", 40)], [s(b"t%d" % i, 40) for i in range(1, 5001)] + [b" " * 40])
head = library() + member(b"LONG", long_vars, long_rows)
write("multi.xpt", head + wide + two + strings)
start = len(library()) + 80 * 6 + len(pad(b" " * 140 * len(long_vars)))
write("cut1.xpt", head[:start + 80 * 3000 + 41])
write("cut2.xpt", head[:start + 80 * 3000])
PY
  ;;
check)
  PYTHONPATH="$here" /usr/bin/python3 - <<'PY' || exit 1
import re, struct, sys
from xptfix import *
def masked(b):
    return re.sub(rb"\d\d[A-Z]{3}\d\d:\d\d:\d\d:\d\d", DATE, b)
def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]
def number(x):
    return {".": b"." + bytes(7), ".z": b"Z" + bytes(7)}[x] if isinstance(x, str) else ibm(x)
def b(i):
    return "." if i % 7 == 0 else ".z" if i % 11 == 0 else -i / 8
def g(i):
    return 0 if i % 13 == 0 else i if i % 3 else -i * 0.25
best = dict(fmt=b"BEST", fmtw=12)
names = [b"A", b"B", b"C", b"D", b"E", b"G", b"F"]
variables = [num(n, **best) for n in names] + [char(b"S", 7), num(b"H", **best)]
rows = [ibm(i * 0.1) + number(b(i)) + ibm(0 if i % 5 == 0 else 1e-60 * i)
        + ibm(i * 1e10 * (1 if i % 2 else -1)) + ibm(i % 17) + ibm(g(i)) + ibm(f32(i / 3))
        + s(b"r%d" % i, 7) + ibm(-1 / i) for i in range(1, 5001)]
want = library() + member(b"BIG", variables, rows)
got = masked(open("big.xpt", "rb").read())
if got != want:
    at = next(k for k in range(min(len(got), len(want))) if got[k] != want[k]) if len(got) == len(want) else -1
    print("big.xpt differs from the layout (%d bytes, want %d; first difference at %d)" % (len(got), len(want), at))
    sys.exit(1)
chosen = [i for i in range(10, 4001) if i % 3 == 0]
want = library() + member(b"SUB", [num(b"H", **best), char(b"S", 7), num(b"A", **best)],
                          [ibm(-1 / i) + s(b"r%d" % i, 7) + ibm(i * 0.1) for i in chosen])
if masked(open("sub.xpt", "rb").read()) != want:
    print("sub.xpt differs from the layout")
    sys.exit(1)
PY
  ;;
esac
exit 0
