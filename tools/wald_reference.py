#!/usr/bin/env python3
"""Reference values of the Wald test command (tests/tables/test_wald.do):
the regression of the 12-observation fixture solved in exact fractions, each
test's F statistic as an exact rational, and the p-values by mpmath at 30
digits; the chi-squared and F forms over posted b and V likewise."""
from fractions import Fraction as Fr

import mpmath

from regress_exact import solve

mpmath.mp.dps = 30

x1 = list(range(1, 13))
x2 = [2, 4, 1, 3, 0, 2, 4, 1, 3, 0, 2, 4]
y = [3, 4, 7, 10, 13, 11, 14, 19, 17, 23, 25, 22]


def inverse(A):
    n = len(A)
    return solve([[Fr(v) for v in row] for row in A], [Fr(0)] * n)[1]


def mul(A, B):
    return [[sum(A[i][k] * B[k][j] for k in range(len(B))) for j in range(len(B[0]))]
            for i in range(len(A))]


def T(A):
    return [list(r) for r in zip(*A)]


def wald(b, V, R, r):
    """(R b - r)' (R V R')^-1 (R b - r), exact."""
    d = [sum(R[i][j] * b[j] for j in range(len(b))) - r[i] for i in range(len(R))]
    M = mul(mul(R, V), T(R))
    Mi = inverse(M)
    return sum(d[i] * Mi[i][j] * d[j] for i in range(len(d)) for j in range(len(d)))


def Ftail(F, d1, d2):
    F = mpmath.mpf(F.numerator) / F.denominator
    return mpmath.betainc(mpmath.mpf(d2) / 2, mpmath.mpf(d1) / 2, 0,
                          d2 / (d2 + d1 * F), regularized=True)


def chi2tail(x, df):
    x = mpmath.mpf(x.numerator) / x.denominator
    return mpmath.gammainc(mpmath.mpf(df) / 2, x / 2, mpmath.inf, regularized=True)


X = [[Fr(a), Fr(b), Fr(1)] for a, b in zip(x1, x2)]
XtX = mul(T(X), X)
G = inverse(XtX)
bhat = [row[0] for row in mul(G, mul(T(X), [[Fr(v)] for v in y]))]
res = [yy - sum(xr[j] * bhat[j] for j in range(3)) for xr, yy in zip(X, y)]
s2 = sum(e * e for e in res) / 9
V = [[g * s2 for g in row] for row in G]

cases = [
    ("x1 x2", [[1, 0, 0], [0, 1, 0]], [0, 0]),
    ("x1 = x2", [[1, -1, 0]], [0]),
    ("x1 + x2 = 1", [[1, 1, 0]], [1]),
    ("x1 = 2, x2 = -1", [[1, 0, 0], [0, 1, 0]], [2, -1]),
    ("x1", [[1, 0, 0]], [0]),
]
print("regression: b =", [str(v) for v in bhat], " s2 =", s2)
for name, R, r in cases:
    q = len(R)
    F = wald(bhat, V, [[Fr(v) for v in row] for row in R], [Fr(v) for v in r]) / q
    print(f"{name:18s} F = {F}  = {float(F):.15g}  p = {mpmath.nstr(Ftail(F, q, 9), 15)}")
print("el(V,1,1) =", float(V[0][0]))

# Posted b = (1, 2, 3), V = ((4,1,0),(1,9,0),(0,0,1)); test a b.
b = [Fr(1), Fr(2), Fr(3)]
Vp = [[Fr(4), Fr(1), Fr(0)], [Fr(1), Fr(9), Fr(0)], [Fr(0), Fr(0), Fr(1)]]
W = wald(b, Vp, [[Fr(1), Fr(0), Fr(0)], [Fr(0), Fr(1), Fr(0)]], [Fr(0), Fr(0)])
print("chi2(2) =", W, " p =", mpmath.nstr(chi2tail(W, 2), 16))
print("F(2, 20) =", W / 2, " p =", mpmath.nstr(Ftail(W / 2, 2, 20), 16))
