#!/usr/bin/env python3
"""Reference values for _LOWESS: the tricube local line and running mean,
with weights on and off, computed in exact rationals over a 30-observation
fixture with tied x and two missing y.  Writes tests/tables/lowess.values.txt,
a do-file that inputs x, y and the expected smooths r1..r4 (bwidth 0.3) and
r5..r8 (bwidth 0.8).  Never run by CI."""
import random
from fractions import Fraction as F

random.seed(61)
N = 30
xs = [str(random.randint(1, 12)) for _ in range(N)]
ys = ["%.2f" % random.uniform(-5, 5) for _ in range(N)]
ys[4] = "."
ys[17] = "."
C = F(0.864197530864197)


def tricube(u):
    a = abs(u)
    return C * (1 - a ** 3) ** 3 if a < 1 else F(0)


def smooth(bw, weighted, mean):
    pts = sorted((F(xs[i]), i, F(float(ys[i]))) for i in range(N) if ys[i] != ".")
    n = len(pts)
    k = int((n * F(bw) - F(1, 2)) / 2)
    out = [None] * N
    for d in range(n):
        lo, hi = max(0, d - k), min(n - 1, d + k)
        x0 = pts[d][0]
        if lo == hi:
            out[pts[d][1]] = pts[d][2] if mean else None
            continue
        delta = F(1.0001) * max(x0 - pts[lo][0], pts[hi][0] - x0)
        flat = delta == 0
        s0 = s1 = s2 = t0 = t1 = F(0)
        for i in range(lo, hi + 1):
            dx = pts[i][0] - x0
            w = tricube(dx / delta) if weighted and not flat else F(1)
            s0 += w
            s1 += w * dx
            s2 += w * dx * dx
            t0 += w * pts[i][2]
            t1 += w * pts[i][2] * dx
        den = s2 * s0 - s1 * s1
        out[pts[d][1]] = t0 / s0 if mean or den == 0 else (s2 * t0 - s1 * t1) / den
    return out


cols = [smooth(bw, w, m) for bw in (0.3, 0.8) for m in (False, True) for w in (True, False)]
with open("tests/tables/lowess.values.txt", "w") as f:
    f.write("* written by tools/lowess_reference.py\n")
    f.write("input double(x y " + " ".join("r%d" % (j + 1) for j in range(len(cols))) + ")\n")
    for i in range(N):
        vals = [xs[i], ys[i]] + ["." if c[i] is None else repr(float(c[i])) for c in cols]
        f.write(" ".join(vals) + "\n")
    f.write("end\n")
