#!/usr/bin/env python3
"""Reference variances of the robust regression fixture, in exact arithmetic.

Reads tests/estim/robust_data.txt and applies the sandwich of the regression
command to it in fractions: the fit on X'WX (analytic and sampling weights
rescaled to mean 1), scores u = e w (HC2: e/sqrt(1-h), HC3: e/(1-h), h =
x'(X'WX)^-1 x), the meat sum of u^2/fw x x' without clusters or of the
outer products of the cluster sums, and the factor N/(N-k), or
G/(G-1) (N-1)/(N-k) with clusters, 1 for HC2/HC3.  Also the exactly
identified two-stage fit y on x1 with instrument z, and the sandwich of
_huber after y on x1 x2 with u the residuals and h = 1.  Writes
tests/estim/robust_ref.txt; run by hand, CI never runs it.
"""
from decimal import Decimal, getcontext
from fractions import Fraction as F
from pathlib import Path

getcontext().prec = 40
root = Path(__file__).resolve().parent.parent
rows = [l.split() for l in (root / "tests/estim/robust_data.txt").read_text().splitlines()
        if l.strip() and not l.startswith("#")]
Y = [F(r[0]) for r in rows]
X = [[F(r[1]), F(r[2]), F(1)] for r in rows]  # x1 x2 _cons, the engine's order
Z = [F(r[3]) for r in rows]
W = [F(r[4]) for r in rows]
G = [r[5] for r in rows]


def inv(A):
    n = len(A)
    M = [row[:] + [F(int(i == j)) for j in range(n)] for i, row in enumerate(A)]
    for c in range(n):
        p = next(r for r in range(c, n) if M[r][c] != 0)
        M[c], M[p] = M[p], M[c]
        M[c] = [x / M[c][c] for x in M[c]]
        for r in range(n):
            if r != c:
                M[r] = [x - M[r][c] * y for x, y in zip(M[r], M[c])]
    return [row[n:] for row in M]


def mul(A, B):
    return [[sum(a * b for a, b in zip(row, col)) for col in zip(*B)] for row in A]


def sandwich(kind, wtype, cluster):
    n, k = len(Y), 3
    if wtype is None:
        w = [F(1)] * n
    elif wtype == "fw":
        w = W[:]
    else:
        s = sum(W)
        w = [x * n / s for x in W]
    XtX = [[sum(wi * r[i] * r[j] for wi, r in zip(w, X)) for j in range(k)] for i in range(k)]
    V = inv(XtX)
    Xty = [sum(wi * r[i] * y for wi, r, y in zip(w, X, Y)) for i in range(k)]
    b = [sum(V[i][j] * Xty[j] for j in range(k)) for i in range(k)]
    N = sum(w) if wtype == "fw" else F(n)
    M = [[F(0)] * k for _ in range(k)]
    sums = {}
    for i in range(n):
        e = Y[i] - sum(bj * xj for bj, xj in zip(b, X[i]))
        h = sum(X[i][a] * V[a][c] * X[i][c] for a in range(k) for c in range(k))
        u2 = e * e  # u^2 before the weight
        if kind == "hc2":
            u2 = u2 / (1 - h)
        elif kind == "hc3":
            u2 = u2 / ((1 - h) * (1 - h))
        wt = 1 if wtype is None else w[i]
        fw = w[i] if wtype == "fw" else 1
        if cluster:
            # Scores are not squared per observation: sum u x per cluster.
            u = e * wt
            s = sums.setdefault(G[i], [F(0)] * k)
            for a in range(k):
                s[a] += u * X[i][a]
        else:
            m = u2 * wt * wt / fw
            for a in range(k):
                for c in range(k):
                    M[a][c] += m * X[i][a] * X[i][c]
    if cluster:
        for s in sums.values():
            for a in range(k):
                for c in range(k):
                    M[a][c] += s[a] * s[c]
        Gn = F(len(sums))
        f = Gn / (Gn - 1) * (N - 1) / (N - k)
    elif kind in ("hc2", "hc3"):
        f = F(1)
    else:
        f = N / (N - k)
    R = mul(mul(V, M), V)
    return [[f * x for x in row] for row in R]


def dec(x):
    return format(Decimal(x.numerator) / Decimal(x.denominator), ".25g")


out = []
for wtype in (None, "aw", "fw", "pw"):
    for kind in ("robust", "cluster", "hc2", "hc3"):
        if wtype == "pw" and kind == "robust":
            pass
        R = sandwich(kind, wtype, kind == "cluster")
        tri = [R[i][j] for i in range(3) for j in range(i + 1)]
        out.append(f"{kind} {wtype or 'none'} " + " ".join(dec(x) for x in tri))
# Two-stage least squares, exactly identified: (Z'X)^-1 Z'y with Z = (z, 1).
ZX = [[sum(zr[i] * xr[j] for zr, xr in zip([[z, F(1)] for z in Z], [[r[0], F(1)] for r in X]))
       for j in range(2)] for i in range(2)]
Zy = [sum(zr[i] * y for zr, y in zip([[z, F(1)] for z in Z], Y)) for i in range(2)]
Bi = inv(ZX)
biv = [sum(Bi[i][j] * Zy[j] for j in range(2)) for i in range(2)]
out.append("iv " + " ".join(dec(x) for x in biv))
# _huber after y on x1 x2: A = sum x x', B = sum u^2 x x'.
XtX = [[sum(r[i] * r[j] for r in X) for j in range(3)] for i in range(3)]
Ai = inv(XtX)
b = [sum(Ai[i][j] * sum(r[j] * y for r, y in zip(X, Y)) for j in range(3)) for i in range(3)]
B = [[F(0)] * 3 for _ in range(3)]
for r, y in zip(X, Y):
    u = y - sum(bj * xj for bj, xj in zip(b, r))
    for a in range(3):
        for c in range(3):
            B[a][c] += u * u * r[a] * r[c]
H = mul(mul(Ai, B), Ai)
out.append("huber none " + " ".join(dec(H[i][j]) for i in range(3) for j in range(i + 1)))
(root / "tests/estim/robust_ref.txt").write_text("\n".join(out) + "\n")
