# Fixtures of fdadescribe.do: a file of two members built from the record
# layout, one without members, and one that ends inside a record.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case $1 in
setup)
  PYTHONPATH="$here" /usr/bin/python3 - <<'PY' || exit 1
from xptfix import *
a = member(b"A", [num(b"X", b"the x"), num(b"T", fmt=b"TIME"), num(b"DT", fmt=b"DATETIME"),
                  num(b"L", fmt=b"MYFMT")],
           [ibm(i) * 4 for i in (1, 2, 3)])
b = member(b"B", [char(b"NAME", 5, b"Name Label"), num(b"D", fmt=b"YYMMDD")],
           [s(b"ann", 5) + ibm(10), s(b"bob", 5) + ibm(20)])
write("two.xpt", library() + a + b)
write("nomember.xpt", library())
write("partial.xpt", library() + a + b"x" * 40)
PY
  # The independent reader agrees with the fixture's first member (it reads
  # on past the member's end, so only the first rows are compared).
  /usr/bin/python3 -c "
import pandas as pd, sys
d = pd.read_sas('two.xpt', format='xport')
sys.exit(0 if list(d.columns) == ['X', 'T', 'DT', 'L'] and list(d.X[:3]) == [1.0, 2.0, 3.0] and list(d.L[:3]) == [1.0, 2.0, 3.0] else 1)
" || exit 1
  ;;
esac
exit 0
