#!/usr/bin/env python3
"""Writes graphics/core/strokefont_data.cpp, the stroke font's glyph index
and stroke table, from the Roman simplex glyphs of the public-domain Hershey
fonts (rowmans.jhf of hershey-fonts-data).

    tools/stroke_font.py [/usr/share/hershey-fonts/rowmans.jhf] > graphics/core/strokefont_data.cpp

The font's grid: a glyph is its width byte (255ths of the cell height times
the aspect) and pairs (x, m), x 0-255 across the glyph's width, m downward
with 0 at the cap height and 200 at the baseline; (255, 255) lifts the pen.
Hershey's glyphs have caps 21 units tall, descenders 7 below the baseline and
brackets 4 above the caps: cap to baseline maps onto m 0-200, what lies below
onto 201-254 and what lies above the caps is held at 0.  Widths that the byte
cannot hold are held at 255 (x stays relative to the width, so the glyph is
compressed), and glyphs of more than 48 points lose the points that bend
their strokes least.  The space is the single byte 255, "A" is the font's
own three-stroke design, and codes 128-130, which the set lacks, are spaces.
"""
import math
import sys

ASPECT = 0.5087719298245614
MAX_POINTS = 48
CAP, BASE, DESC = -12, 9, 16  # Hershey rows of the cap height, baseline, descender
FIRST, LAST = 32, 130
SPACE = [255]
# width 255; left foot, apex, right foot; pen lift; the bar
GLYPH_A = [255, 0, 200, 128, 0, 255, 200, 255, 255, 32, 152, 224, 152]


def rnd(v):
    return int(math.floor(v + 0.5))


def read_jhf(path):
    """The glyphs in file order, each (left, right, strokes)."""
    with open(path, "rb") as f:
        text = f.read().decode("ascii").replace("\r", "")
    lines = text.split("\n")
    glyphs, i = [], 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        while len(data) < 2 * count and i < len(lines):
            data += lines[i]
            i += 1
        data = data[: 2 * count]
        left, right = ord(data[0]) - 82, ord(data[1]) - 82
        strokes, cur = [], []
        for k in range(2, len(data), 2):
            pair = data[k : k + 2]
            if pair == " R":
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


def simplify(strokes):
    """Drops interior points, least bend first, until at most 48 remain."""
    strokes = [list(s) for s in strokes]
    while sum(len(s) for s in strokes) > MAX_POINTS:
        best = None
        for si, s in enumerate(strokes):
            for k in range(1, len(s) - 1):
                (ax, ay), (bx, by), (cx, cy) = s[k - 1], s[k], s[k + 1]
                area = abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay))
                if best is None or area < best[0]:
                    best = (area, si, k)
        if best is None:
            break
        del strokes[best[1]][best[2]]
    return strokes


def m_of(y):
    if y <= CAP:
        return 0
    if y <= BASE:
        return rnd((y - CAP) * 200 / (BASE - CAP))
    return min(254, 200 + rnd((y - BASE) * 54 / (DESC - BASE)))


def encode(left, right, strokes):
    span = right - left
    width = min(255, rnd(span * 200 / ((BASE - CAP) * ASPECT)))
    out = [width]
    for si, s in enumerate(simplify(strokes)):
        if si:
            out += [255, 255]
        for x, y in s:
            xb = rnd((x - left) * 255 / span) if span else 0
            out += [max(0, min(255, xb)), m_of(y)]
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hershey-fonts/rowmans.jhf"
    glyphs = read_jhf(path)
    table = []
    for code in range(FIRST, LAST + 1):
        if code == 32 or code >= FIRST + len(glyphs):
            table.append(SPACE)
        elif code == ord("A"):
            table.append(GLYPH_A)
        else:
            table.append(encode(*glyphs[code - FIRST]))
    index, off = [], 0
    for g in table:
        index.append(off)
        off += len(g)
    index.append(off)
    w = sys.stdout.write
    w("// The stroke font's glyphs, written by tools/stroke_font.py from the\n")
    w("// public-domain Hershey Roman simplex font; do not edit by hand.\n")
    w('#include "graphics/core/strokefont.h"\n\n')
    w("const int16_t stroke_index[STROKE_NGLYPHS + 1] = {\n")
    for k in range(0, len(index), 10):
        w("    " + ", ".join(str(v) for v in index[k : k + 10]) + ",\n")
    w("};\n\n")
    w("const uint8_t stroke_table[%d] = {\n" % off)
    for code, g in zip(range(FIRST, LAST + 1), table):
        w("    // %d\n" % code)
        for k in range(0, len(g), 16):
            w("    " + ", ".join(str(v) for v in g[k : k + 16]) + ",\n")
    w("};\n")


if __name__ == "__main__":
    main()
