# Check of fdasave.do: the bytes of one.xpt against the record layout (the
# dates masked), the value-label file and the SAS program, and every saved
# file read back by an independent reader.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $1 in
setup)
  mkdir sub || exit 1
  ;;
check)
  left=$(find . -mindepth 1 -name '.*') && [ -n "$left" ] && { echo "temporary files left: $left"; exit 1; }
  PYTHONPATH="$here" /usr/bin/python3 - "$PWD" <<'PY' || exit 1
import math, re, sys
import pandas as pd
from xptfix import *
folder = sys.argv[1]
def masked(b):
    return re.sub(rb"\d\d[A-Z]{3}\d\d:\d\d:\d\d:\d\d", DATE, b)
def fail(msg):
    print(msg); sys.exit(1)
def read(name):
    r = pd.read_sas(name, format="xport", iterator=True, encoding="latin1")
    fields = [(f["name"].decode(), f["label"].decode(), f["nform"].decode(), f["nfl"],
               f["field_length"], f["npos"]) for f in r.fields]
    return r.member_info["set_name"], fields, r.read()
got = masked(open("one.xpt", "rb").read())
want = library() + member(b"ONE", [num(b"X", fmt=b"BEST", fmtw=12)], [ibm(0.1)])
if got != want or len(got) != 960 or got[-80:] != bytes.fromhex("40199999999999 9a".replace(" ", "")) + b" " * 72:
    fail("one.xpt differs from the layout")
m, f, d = read("one.xpt")
if m != "ONE" or f != [("X", "", "BEST", 12, 8, 0)] or len(d) != 1 or repr(d.X[0]) != "0.1":
    fail("one.xpt read back: %s %s %s" % (m, f, d))
if read("averyverylongname.xpt")[0] != "AVERYVER":
    fail("member name of averyverylongname.xpt")
raw = open("miss.xpt", "rb").read()
obs = raw[raw.index(b"OBS     HEADER") - 20 + 80:]
cells = [obs[i * 94:i * 94 + 8] for i in range(4)]
if cells[:3] != [b"A" + bytes(7), b"." + bytes(7), bytes(8)]:
    fail("missing values and 1e-80 in miss.xpt: %s" % cells)
m, f, d = read("miss.xpt")
if f != [("M", "a labelled number", "BEST", 12, 8, 0), ("S", "", "", 0, 5, 8), ("W", "", "", 0, 81, 13)]:
    fail("miss.xpt fields: %s" % f)
# The reader takes an IBM zero for 2^-260 (its own fault): the bytes above
# show the zero.
vals = list(d.M)
if len(d) != 4 or not (math.isnan(vals[0]) and math.isnan(vals[1])) or vals[3] != -123.456:
    fail("miss.xpt values: %s" % vals)
if list(d.S) != ["ab", "", "", ""] or list(d.W) != ["wide"] * 4:
    fail("miss.xpt strings: %s %s" % (list(d.S), list(d.W)))
m, f, d = read("part.xpt")
if f != [("D", "", "MMDDYY", 10, 8, 0), ("M", "a labelled number", "BEST", 12, 8, 8)] or list(d.D) != [21916.0, 21918.0, 21919.0]:
    fail("part.xpt: %s %s" % (f, d))
m, f, d = read("part2.xpt")
if list(d.D) != [21917.0, 21918.0] or [x[0] for x in f] != ["M", "S", "W", "D"]:
    fail("part2.xpt: %s %s" % (f, d))
names = [x[0] for x in read("names.xpt")[1]]
if names != ["PRICE_PE", "PRICE_P2", "AGE", "UNU", "UERRORU"]:
    fail("names.xpt: %s" % names)
if [x[0] for x in read("lower.xpt")[1]] != ["PRICE", "AGE"]:
    fail("lower.xpt")
if [x[2] for x in read("sets.xpt")[1]] != ["LAB", "LABA", "USER", "USERA"]:
    fail("sets.xpt formats: %s" % read("sets.xpt")[1])
for name in ("lab.xpt", "labnone.xpt", "sub/lab.xpt"):
    m, f, d = read(name)
    if f != [("X", "", "MYLAB", 0, 8, 0)] or list(d.X) != [1.0, 2.0]:
        fail("%s: %s %s" % (name, f, d))
stems = [x[0] for x in read("stems.xpt")[1]]
if stems != ["ABCDEFGH"] + ["ABCDEFG%d" % k for k in range(2, 10)] + ["ABCDEF10"]:
    fail("stems.xpt: %s" % stems)
import os
if os.path.exists("labnone.sas"):
    fail("labnone.sas written with vallabfile(none)")
m, f, d = read("nolabs.xpt")
if f != [("X", "", "NOLAB", 0, 8, 0)]:
    fail("nolabs.xpt: %s" % f)
m, f, d = read("formats.xpf")
if m != "FORMATS" or f != [("FMTNAME", "", "", 0, 8, 0), ("START", "", "", 0, 12, 8), ("LABEL", "", "", 0, 40, 20)]:
    fail("formats.xpf fields: %s %s" % (m, f))
rows = [tuple(r) for r in d.itertuples(index=False)]
if rows != [("MYLAB", "1", "yes"), ("MYLAB", "2", "it's"),
            ("MYLAB", "3", "a label of forty characters, cut at 40:X")]:
    fail("formats.xpf rows: %s" % rows)
if len(open("formats.xpf", "rb").read()) % 80:
    fail("formats.xpf length")
sas = open("lab.sas").read()
want = ("\nlibname datapath '%s/' ;\nlibname xptfile xport '%s/lab.xpt' ;\n\n"
        "proc copy in = xptfile out = datapath ;\n\nproc format library = work ;\n"
        "    value MYLAB\n           1 = 'yes'\n           2 = 'it''s'\n"
        "           3 = 'a label of forty characters, cut at 40:X' ;\n\nquit ;\n") % (folder, folder)
if sas != want:
    fail("lab.sas:\n" + sas)
if "xport '%s/sub/lab.xpt'" % folder not in open("sub/lab.sas").read():
    fail("sub/lab.sas")
PY
  ;;
esac
exit 0
