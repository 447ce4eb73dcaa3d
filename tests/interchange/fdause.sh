# Fixtures of fdause.do: transport files built from the record layout,
# among them value-label files with each kind of fault and damaged files.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $1 in
setup)
  mkdir -p nofmt upper bad1 bad2 bad3 bad4 dir.xpt || exit 1
  PYTHONPATH="$here" /usr/bin/python3 - <<'PY' || exit 1
from xptfix import *
# Capital names, a wide character variable, a 3-byte number, missing
# patterns, dates, a value-label format and a format that is no name.
vars_ = [num(b"UPPER", b"Mixed Case Label"), char(b"C", 300), num(b"N3", length=3),
         num(b"M"), num(b"D", fmt=b"DATE", fmtw=9), num(b"MD", fmt=b"MMDDYY", fmtw=10),
         num(b"V", fmt=b"MYFMT"), num(b"W", fmt=b"1BAD")]
def row(u, c, n3, m, d, md, v, w):
    return ibm(u) + s(c, 300) + ibm(n3)[:3] + m + ibm(d) + ibm(md) + ibm(v) + ibm(w)
rows = [row(1.5, b"x" * 250, 2.5, b"_" + bytes(7), 21915, 21916, 1, 7),
        row(-2, b"short", 100, b"B" + bytes(7), 0, -1, 2, 8)]
for folder in ("", "nofmt/", "upper/"):
    write(folder + "f.xpt", library() + member(b"F", vars_, rows))
good = formats([(b"MYFMT", b"1", b"one"), (b"MYFMT", b"2", b"a label of twenty ch")])
write("formats.xpf", good)
write("upper/FORMATS.xpf", good)
# A string variable with a format.
write("sfmt.xpt", library() + member(b"S", [char(b"S", 4, fmt=b"CHARF")], [b"abcd"]))
one = library() + member(b"T", [num(b"X", fmt=b"LAB")], [ibm(1)])
for folder in ("bad1/", "bad2/", "bad3/", "bad4/"):
    write(folder + "t.xpt", one)
write("bad1/formats.xpf", formats([(b"LAB", b"1", b"a"), (b"OTHER", b"1", b"b"),
                                   (b"LAB", b"2", b"c")]))
write("bad2/formats.xpf", formats([(b"LAB", b"LOW", b"a")]))
write("bad3/formats.xpf", formats([(b"LAB", b"1", b"a", b"2")], [char(b"END", 12)]))
write("bad4/formats.xpf", formats([(b"LAB", b"1", b"a", b"C")], [char(b"TYPE", 1)]))
# A MEMBER header that announces 136-byte descriptors: read as 140 all the same.
write("m136.xpt", (library() + member(b"M", [num(b"X")], [ibm(4), ibm(5)])).replace(MEM, MEM[:-3] + b"136"))
# Damaged files.
ok_vars = [num(b"X")]
write("empty.xpt", b"")
write("nolib.xpt", rec(b"NOT A TRANSPORT FILE"))
write("nomember.xpt", library())
write("partial.xpt", library() + member(b"P", ok_vars, [ibm(1), ibm(2)]) + b"x" * 40)
def broken(variables, **kw):
    return library() + member(b"B", variables, [ibm(1)], **kw)
write("p1.xpt", broken([(3, 8, b"X", b"", b"", 0)]))
write("p2.xpt", broken([num(b"X", length=9)]))
write("p3.xpt", broken([char(b"X", 0)]))
write("p4.xpt", library() + rec(MEM) + rec(b"NO DESCRIPTOR"))
write("p5.xpt", library() + rec(MEM) + rec(DSC) + rec(b"XYZ"))
write("p6.xpt", library() + member(b"B", ok_vars, [], last=b"")[:80 * 4] + rec(b"NO NAMESTR HEADER"))
write("p7.xpt", broken(ok_vars, count=b"00x1"))
write("p8.xpt", broken(ok_vars, count=0))
write("p9.xpt", broken(ok_vars, last=b""))
write("p10.xpt", broken(ok_vars, last=rec(b"NOT THE OBS HEADER")))
PY
  ;;
esac
exit 0
