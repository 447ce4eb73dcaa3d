# Check of translate_prn_boxes.do: the PDF print files read by the small
# reader of their content streams (pdfread.py), in both print
# schemes: every row that holds a box at the left margin has the same
# strokes relative to the row, a corner going down at each end and the
# five dashes between, drawn with square ends so that they meet, and no
# text shown anywhere holds a "?".
case $1 in
check)
  PYTHONPATH="$(dirname "$0")" /usr/bin/python3 - out.prn color.prn <<'PY' || exit 1
import re
import sys

from pdfread import literal, streams

failed = False
for name in sys.argv[1:]:
    texts, segs, caps = [], [], []
    for s in streams(open(name, 'rb').read()):
        for bt in re.findall(rb'BT(.*?)ET', s, re.S):
            texts += [literal(t) for t in re.findall(rb'\(((?:\\.|[^\\)])*)\)', bt, re.S)]
            texts += [bytes.fromhex(h.decode()) for h in re.findall(rb'<([0-9A-Fa-f\s]*)>', bt)]
        for m in re.finditer(rb'(-?[\d.]+) (-?[\d.]+) m (-?[\d.]+) (-?[\d.]+) l S', s):
            segs.append(tuple(float(v) for v in m.groups()))
        # Strokes of neighbouring cells meet only with square ends (a butt
        # end leaves half of the end pixel out).
        caps += re.findall(rb'(?<![\w.])(\d) J', s)
    if any(b'?' in t for t in texts):
        print('%s: a "?" among the texts shown' % name)
        failed = True
    if not caps or any(c != b'2' for c in caps):
        print('%s: line ends %r, not square' % (name, caps))
        failed = True
    rows = {}
    for x0, y0, x1, y1 in segs:
        if y0 == y1:
            rows.setdefault(y0, []).append((x0, x1, y0, y1))
    # A row with a corner going down at each end; the boxes displayed are
    # the leftmost of them (the logo block's stand in the middle).
    cands = []
    for y, across in rows.items():
        down = [(x0, x1, y0, y1) for x0, y0, x1, y1 in segs if x0 == x1 and min(y0, y1) == y]
        if len(down) == 2:
            strokes = across + down
            x = min(min(a, b) for a, b, _, _ in strokes)
            cands.append((x, sorted((a - x, b - x, c - y, d - y) for a, b, c, d in strokes)))
    leftmost = min((x for x, _ in cands), default=None)
    boxes = [b for x, b in cands if x == leftmost]
    if len(boxes) != 3 or boxes[0] != boxes[1] or boxes[1] != boxes[2]:
        print('%s: box rows %r' % (name, boxes))
        failed = True
    elif len([s for s in boxes[0] if s[2] == s[3]]) != 7:
        print('%s: the box row %r is not two corners and five dashes' % (name, boxes[0]))
        failed = True
sys.exit(1 if failed else 0)
PY
  ;;
esac
exit 0
