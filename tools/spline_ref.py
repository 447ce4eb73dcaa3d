#!/usr/bin/env python3
"""The natural cubic spline through a 12-knot fixture in exact rational
arithmetic, for tests/graphics/serset_test.cpp.

The knots are binary fractions, so the doubles the test gives the program
are exactly these numbers.  The spline's second derivatives come from the
tridiagonal system solved with Fractions; on interval i the spline is
y_i + b_i t + c_i t^2 + d_i t^3, t = x - x_i.  The emitted points are the
knots with n = 3 points evenly spaced inside each interval.

Writes tests/graphics/serset/spline_ref.csv: rows "knot,i,x,y",
"coef,i,b,c,d" and "point,j,x,y", numbers as 17 significant digits.
"""
import os
from fractions import Fraction as Fr

X = [Fr(0), Fr(1, 2), Fr(5, 4), Fr(2), Fr(3), Fr(7, 2), Fr(19, 4), Fr(5), Fr(13, 2), Fr(7),
     Fr(33, 4), Fr(9)]
Y = [Fr(1), Fr(3, 2), Fr(-1, 4), Fr(2), Fr(21, 8), Fr(0), Fr(-3, 2), Fr(1, 8), Fr(4),
     Fr(7, 2), Fr(-5, 8), Fr(1)]
PER = 3


def natural(x, y):
    n = len(x)
    h = [x[i + 1] - x[i] for i in range(n - 1)]
    s = [(y[i + 1] - y[i]) / h[i] for i in range(n - 1)]
    # h[i-1] sigma[i-1] + 2 (h[i-1] + h[i]) sigma[i] + h[i] sigma[i+1] = s[i] - s[i-1]
    m = n - 2
    a = [[Fr(0)] * m for _ in range(m)]
    r = [s[i] - s[i - 1] for i in range(1, n - 1)]
    for k in range(m):
        i = k + 1
        a[k][k] = 2 * (h[i - 1] + h[i])
        if k > 0:
            a[k][k - 1] = h[i - 1]
        if k < m - 1:
            a[k][k + 1] = h[i]
    # Gaussian elimination, exact.
    for k in range(m):
        for j in range(k + 1, m):
            f = a[j][k] / a[k][k]
            for c in range(k, m):
                a[j][c] -= f * a[k][c]
            r[j] -= f * r[k]
    sig = [Fr(0)] * m
    for k in reversed(range(m)):
        sig[k] = (r[k] - sum(a[k][c] * sig[c] for c in range(k + 1, m))) / a[k][k]
    sigma = [Fr(0)] + sig + [Fr(0)]
    b = [s[i] - h[i] * (2 * sigma[i] + sigma[i + 1]) for i in range(n - 1)]
    c = [3 * sigma[i] for i in range(n - 1)]
    d = [(sigma[i + 1] - sigma[i]) / h[i] for i in range(n - 1)]
    return b, c, d


def main():
    b, c, d = natural(X, Y)
    rows = []
    for i, (x, y) in enumerate(zip(X, Y)):
        rows.append("knot,%d,%.17g,%.17g" % (i, x, y))
    for i in range(len(X) - 1):
        rows.append("coef,%d,%.17g,%.17g,%.17g" % (i, b[i], c[i], d[i]))
    j = 0
    for i in range(len(X) - 1):
        pts = [(X[i], Y[i])]
        step = (X[i + 1] - X[i]) / (PER + 1)
        for k in range(1, PER + 1):
            t = k * step
            pts.append((X[i] + t, ((d[i] * t + c[i]) * t + b[i]) * t + Y[i]))
        for x, y in pts:
            rows.append("point,%d,%.17g,%.17g" % (j, x, y))
            j += 1
    rows.append("point,%d,%.17g,%.17g" % (j, X[-1], Y[-1]))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "graphics",
                       "serset", "spline_ref.csv")
    with open(out, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
