#!/usr/bin/env python3
"""Reference sums of the dynamic-panel commands, in exact rationals, from
the definition of the per-panel instrument matrix Zi: 4 panels of times
1..7, lags 1, equations of times tmin 3 to tmax 7 (T = 5 rows, row t - 3).
GMM columns: y at lags 2..t-1 for each t (15 columns), the value at the
lagged observation, 0 when that is missing or the row's time is outside
the sample; then one standard column x at the row's own time.  With H the
T x T tridiagonal (1, -1/2) matrix:
  zv = sum Zi'vi (v 0 outside the sample or missing), a2 = sum hi hi' with
  hi = Zi'vi (v 0 only when missing) and hz the last panel's hi;
  zy = sum Zi'yi, zw = sum Zi'Wi (W = x z2), A = sum Zi'H Zi;
  ww = sum wi'Wi; without res1(): Hi tridiagonal over the panel's in-sample times
  (consecutive in-sample times linked across a gap), zh = sum Zi'Hi wi,
  wHw = sum wi'Hi wi; robust: Hi = ei ei'.
Writes tests/tables/xtabond.input (the data) and tests/tables/xtabond.refs
(the instrument macros as globals and the expected matrices).  Never run by
CI."""
import random
from fractions import Fraction as Fr

rng = random.Random(72)
NP, NT, LAGS, TMIN, TMAX = 4, 7, 1, 3, 7
T = TMAX - LAGS - 1
rows = []
for i in range(1, NP + 1):
    for t in range(1, NT + 1):
        rows.append(dict(id=i, t=t, tu=1, y=rng.randint(-5, 5), x=rng.randint(-3, 3),
                         z2=rng.randint(-3, 3), v=rng.randint(-4, 4), e=rng.randint(-2, 2),
                         w=rng.randint(-3, 3)))
# Out of the sample: panel 2 at time 5 (a gap inside the equations), panel 3
# at time 3 (its first equation), panel 4 at time 1 (before them).
for i, t in ((2, 5), (3, 3), (4, 1)):
    rows[(i - 1) * NT + t - 1]["tu"] = 0
rows[1 * NT + 3]["v"] = None   # panel 2, time 4: a missing residual
rows[2 * NT + 5]["x"] = None   # panel 3, time 6: a missing regressor
rows[0 * NT + 0]["y"] = None   # panel 1, time 1: a missing lagged value

gmm = [(t, g) for t in range(TMIN, TMAX + 1) for g in range(2, t)]
L = len(gmm) + 1


def val(r, name):
    x = r[name]
    return Fr(0) if x is None else Fr(x)


def panel(i):
    return rows[(i - 1) * NT:i * NT]


def zi(i):
    p = panel(i)
    Z = [[Fr(0)] * L for _ in range(T)]
    for j, (t, g) in enumerate(gmm):
        if p[t - 1]["tu"] == 1:
            Z[t - LAGS - 2][j] = val(p[t - 1 - g], "y")
    for t in range(TMIN, TMAX + 1):
        if p[t - 1]["tu"] == 1:
            Z[t - LAGS - 2][L - 1] = val(p[t - 1], "x")
    return Z


def col(i, name, sample=True):
    p = panel(i)
    return [Fr(0) if (sample and p[t - 1]["tu"] != 1) else val(p[t - 1], name)
            for t in range(TMIN, TMAX + 1)]


def ztx(Z, x):
    return [sum((Z[r][q] * x[r] for r in range(T)), Fr(0)) for q in range(L)]


Hm = [[Fr(1) if r == c else Fr(-1, 2) if abs(r - c) == 1 else Fr(0) for c in range(T)]
      for r in range(T)]
zv = [Fr(0)] * L
a2 = [[Fr(0)] * L for _ in range(L)]
zy = [Fr(0)] * L
zw = [[Fr(0)] * 2 for _ in range(L)]
A = [[Fr(0)] * L for _ in range(L)]
ww = [Fr(0)] * 2
zh = [Fr(0)] * L
zhr = [Fr(0)] * L
whw = Fr(0)
whwr = Fr(0)
for i in range(1, NP + 1):
    Z = zi(i)
    zv = [a + b for a, b in zip(zv, ztx(Z, col(i, "v")))]
    h = ztx(Z, col(i, "v", sample=False))
    hz = h
    a2 = [[a2[q][p] + h[q] * h[p] for p in range(L)] for q in range(L)]
    zy = [a + b for a, b in zip(zy, ztx(Z, col(i, "y")))]
    for j, name in enumerate(("x", "z2")):
        s = ztx(Z, col(i, name))
        for q in range(L):
            zw[q][j] += s[q]
    for q in range(L):
        for p in range(L):
            A[q][p] += sum((Z[r][q] * Hm[r][c] * Z[c][p] for r in range(T) for c in range(T)), Fr(0))
    w = col(i, "w")
    for j, name in enumerate(("x", "z2")):
        ww[j] += sum((a * b for a, b in zip(w, col(i, name))), Fr(0))
    p = panel(i)
    times = [t for t in range(TMIN, TMAX + 1) if p[t - 1]["tu"] == 1]
    n = len(times)
    wt = [val(p[t - 1], "w") for t in times]
    et = [val(p[t - 1], "e") for t in times]
    Hi = [[Fr(1) if a == b else Fr(-1, 2) if abs(a - b) == 1 else Fr(0) for b in range(n)]
          for a in range(n)]
    hw = [sum((Hi[a][b] * wt[b] for b in range(n)), Fr(0)) for a in range(n)]
    whw += sum((wt[a] * hw[a] for a in range(n)), Fr(0))
    s = sum((a * b for a, b in zip(wt, et)), Fr(0))
    hwr = [s * e for e in et]
    whwr += sum((wt[a] * hwr[a] for a in range(n)), Fr(0))
    for q in range(L):
        zh[q] += sum((Z[t - LAGS - 2][q] * hw[a] for a, t in enumerate(times)), Fr(0))
        zhr[q] += sum((Z[t - LAGS - 2][q] * hwr[a] for a, t in enumerate(times)), Fr(0))


def num(x):
    return repr(float(x)) if x.denominator != 1 else str(x.numerator)


def mline(name, a):
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join(num(v) for v in r) for r in a))


with open("tests/tables/xtabond.input", "w") as f:
    f.write("* made by tools/xtab_reference.py: 4 panels of 7 times\n")
    f.write("input long id long t byte tu y x z2 v e w\n")
    for r in rows:
        f.write(" ".join("." if r[k] is None else str(r[k])
                         for k in ("id", "t", "tu", "y", "x", "z2", "v", "e", "w")) + "\n")
    f.write("end\n")
with open("tests/tables/xtabond.refs", "w") as f:
    f.write("* made by tools/xtab_reference.py: the GMM instrument macros and the sums of every "
            "dynamic-panel command over xtabond.input\n")
    f.write("global xa_zivars %s\n" % " ".join("y" for _ in gmm))
    f.write("global xa_timac %s\n" % " ".join(str(t) for t, _ in gmm))
    f.write("global xa_lvmac %s\n" % " ".join(str(g) for _, g in gmm))
    f.write("global xa_zwords %d\n" % len(gmm))
    f.write(mline("xa_zv", [[v] for v in zv]) + "\n")
    f.write(mline("xa_a2", a2) + "\n")
    f.write(mline("xa_hz", [hz]) + "\n")
    f.write(mline("xa_zy", [[v] for v in zy]) + "\n")
    f.write(mline("xa_zw", zw) + "\n")
    f.write(mline("xa_a", A) + "\n")
    f.write(mline("xa_ww", [ww]) + "\n")
    f.write(mline("xa_zh", [[v] for v in zh]) + "\n")
    f.write(mline("xa_zhr", [[v] for v in zhr]) + "\n")
    f.write("scalar xa_whw = %s\n" % num(whw))
    f.write("scalar xa_whwr = %s\n" % num(whwr))
