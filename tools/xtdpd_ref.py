#!/usr/bin/env python3
"""Reference results of the dynamic-panel bookkeeping built-ins, in exact
rationals from their defining formulas: 5 unbalanced panels with gaps in
time (panel 3 without a usable observation), 2 instrument variables with
missing values, periods 3, 4, 5, 7 and 8 listed (time 6 goes to period 7,
and the observations after it one period on, their lags shifted by one
row).  Variable 1 takes lags 2 to 3, variable 2 lags 1
to 2.  Writes tests/tovi/tovi_xtdpd_{inst,accum,sys}.ref: the data
(input), the caller's matrices and the expected P, R, relative times, T and
Z as Tovi statements.  Never run by CI."""
import random
from fractions import Fraction as Fr

rng = random.Random(160)
# (panel, times, rows not usable by position)
PANELS = [(1, [1, 2, 3, 4, 5, 6, 7], {0, 1}), (2, [2, 3, 5, 6], {0}), (3, [1, 2, 3], {0, 1, 2}),
          (4, [3, 4, 6, 7, 8], {1}), (5, [2, 3, 4, 5, 7, 8], {0})]
rows = []
for pid, times, off in PANELS:
    for k, t in enumerate(times):
        x1 = rng.randint(-6, 6) / 2
        x2 = rng.randint(-9, 9)
        rows.append(dict(id=pid, t=t, use=0 if k in off else 1, lv=rng.randint(0, 9), x1=x1, x2=x2))
rows[3]["x1"] = None   # panel 1, time 4
rows[8]["x2"] = None   # panel 2, time 5
NOBS = len(rows)
PERIODS = [3, 4, 5, 7, 8]
LAGS = [(2, 3), (1, 2)]      # (g, h) of variable 1 and 2


def val(x):
    return None if x is None else Fr(x)


# Panel bounds from the caller; columns 3 and 4 preset to -9 (kept for
# panel 3).
P, r0 = [], 1
for pid, times, off in PANELS:
    P.append([r0, r0 + len(times) - 1, -9, -9, 0, 0, 0])
    r0 += len(times)
KMAX = max(len(t) for _, t, _ in PANELS)
R = [[0] * KMAX for _ in PANELS]
rel = [None] * NOBS
total = 0
for i, p in enumerate(P):
    first, last = p[0], p[1]
    g, k = 2147483647, 0
    for r in range(first, last + 1):
        if rows[r - 1]["use"] > 0:
            if g == 2147483647:
                p[2], p[3] = r, rows[r - 1]["t"]
                g = int(p[3])
            k += 1
            R[i][k - 1] = rows[r - 1]["lv"] + 1
    p[5] = total + 1
    total += k
    p[6] = total
    for r in range(first, last + 1):
        rel[r - 1] = rows[r - 1]["t"] - g
    p[4] = k

# The lag-window table.
T = [[t] + [0] * 6 for t in PERIODS] + [[0] * 7]
for e, (g, h) in enumerate(LAGS, start=1):
    tot = 0
    for i, t in enumerate(PERIODS):
        c = 0
        for p in P:
            cnt = sum(1 for o in range(p[0], p[1] + 1) if t - h <= rows[o - 1]["t"] <= t - g)
            c = max(c, cnt)
        T[i][3 * e - 2], T[i][3 * e - 1], T[i][3 * e] = c, g, c + g - 1
        tot += c
    T[len(PERIODS)][3 * e - 2] = tot
M = sum(T[len(PERIODS)][3 * e - 2] for e in (1, 2))

# The instrument matrix over D = (id, 0, t, x1, x2); untouched elements -1.
D = [[r["id"], 0, r["t"], val(r["x1"]), val(r["x2"])] for r in rows]


def lag_value(r, L, j):
    if L >= r or D[r - L - 1][0] != D[r - 1][0]:
        return Fr(0)
    x = D[r - L - 1][j + 2]
    return Fr(0) if x is None else x


Z = [[Fr(-1)] * M for _ in range(total)]
o = 1
for p in P:
    first, count = p[2], p[4]
    offset, w = 0, o
    for j in (1, 2):
        col, q, w = offset + 1, 0, o
        for k in range(count):
            r = first + k
            t, s = D[r - 1][2], 0
            while True:
                if T[q][0] < t:
                    col += T[q][3 * j - 2]
                    q += 1
                elif T[q][0] > t:
                    t += 1
                    s += 1
                else:
                    lo, hi = T[q][3 * j - 1], T[q][3 * j]
                    q += 1
                    break
            for L in range(hi, lo - 1, -1):
                Z[w - 1][col - 1] = lag_value(r + s, L, j)
                col += 1
            w += 1
        offset += T[len(T) - 1][3 * j - 2]
    o = w


def num(x):
    if x is None:
        return "."
    x = Fr(x)
    return str(x.numerator) if x.denominator == 1 else repr(float(x))


def mat(name, m):
    """The matrix made row by row (a statement has a token limit)."""
    lines = [f"tovi {name} = J({len(m)}, {len(m[0])}, 0)"]
    lines += [f"tovi {name}[{i + 1}, .] = (" + ", ".join(num(v) for v in row) + ")" for i, row in enumerate(m)]
    return "\n".join(lines)


out = ["* made by tools/xtdpd_ref.py: 5 panels, 2 instrument variables", "drop _all",
       "input id t use lv x1 x2"]
out += [" ".join(num(r[k]) for k in ("id", "t", "use", "lv", "x1", "x2")) for r in rows]
out += ["end", "generate double rel = .",
        mat("P0", [p[:2] + [-9, -9, 0, 0, 0] for p in P]),
        mat("D0", [[0, r["t"], r["use"], r["lv"]] for r in rows]),
        mat("Dz", [[r["id"], 0, r["t"], r["x1"], r["x2"]] for r in rows]),
        mat("Pexp", P), mat("Rexp", R), mat("relexp", [[v] for v in rel]),
        mat("T0", [[t] + [0] * 6 for t in PERIODS] + [[0] * 7]), mat("Texp", T),
        f"tovi Z0 = J({total}, {M}, -1)", mat("Zexp", Z)]
# The same fixture beside each case that runs it (a case sees only its own
# files).
for topic in ("inst", "accum", "sys"):
    with open(f"tests/tovi/tovi_xtdpd_{topic}.ref", "w") as f:
        f.write("\n".join(out) + "\n")
