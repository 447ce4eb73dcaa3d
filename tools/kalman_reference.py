#!/usr/bin/env python3
"""Reference values for _kalman1: the textbook Kalman recursion in exact
rationals (the logarithms of the likelihood in mpmath at 40 digits) for a
local-level model and an AR(2) state model with one exogenous variable and
_cons in A, over 40 observations with two missing y and a two-period gap.
Writes tests/tables/kalman.values.txt: the data, the expected yhat, mse and
ll of both models and the final Xi and P.  Never run by CI."""
import math
import random
from fractions import Fraction as Fr
import mpmath as mp

mp.mp.dps = 40
random.seed(611)
times = [t for t in range(1, 43) if t not in (20, 21)]
ys = ["%.3f" % random.uniform(-3, 3) for _ in times]
xs = ["%.2f" % random.uniform(0, 2) for _ in times]
ys[6] = "."
ys[30] = "."
TWO_PI = mp.mpf(2 * math.pi)


def f(s):
    return Fr(float(s))


def matmul(a, b):
    return [[sum(a[i][l] * b[l][j] for l in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def tr(a):
    return [list(r) for r in zip(*a)]


def kalman(F, Q, A, terms, H, xi, R, P):
    F, Q, H, P = ([[f(v) for v in r] for r in m] for m in (F, Q, H, P))
    xi = [[f(v)] for v in xi]
    A = [f(v) for v in A]
    R = f(R)
    out = []
    tau = times[0] - 1
    for i, t in enumerate(times):
        while t > tau:
            xi = matmul(F, xi)
            P = [[a + b for a, b in zip(r1, r2)] for r1, r2 in zip(matmul(matmul(F, P), tr(F)), Q)]
            tau += 1
        yhat = sum(a * (f(xs[i]) if term == "x" else 1) for a, term in zip(A, terms))
        yhat += matmul(tr(H), xi)[0][0]
        PH = matmul(P, H)
        sig = matmul(tr(H), PH)[0][0] + R
        if ys[i] == ".":
            out.append((yhat, sig, 0))
            continue
        e = f(ys[i]) - yhat
        ll = -(mp.log(mp.mpf(sig.numerator) / sig.denominator) + mp.log(TWO_PI)
               + mp.mpf((e * e / sig).numerator) / (e * e / sig).denominator) / 2
        out.append((yhat, sig, ll))
        K = [[v[0] / sig] for v in PH]
        xi = [[a[0] + k[0] * e] for a, k in zip(xi, K)]
        KHP = matmul(K, matmul(tr(H), P))
        P = [[a - b for a, b in zip(r1, r2)] for r1, r2 in zip(P, KHP)]
    return out, xi, P


m1 = kalman([[1]], [["0.5"]], ["0"], ["_cons"], [[1]], ["0"], "1", [["10"]])
m2 = kalman([["0.5", "0.3"], [1, 0]], [[1, 0], [0, 0]], ["0.7", "2"], ["x", "_cons"],
            [[1], [0]], ["0", "0"], "0.25", [["2", "0.5"], ["0.5", "2"]])


def num(v):
    return mp.nstr(mp.mpf(v.numerator) / v.denominator if isinstance(v, Fr) else v, 20)


with open("tests/tables/kalman.values.txt", "w") as fh:
    fh.write("* written by tools/kalman_reference.py\n")
    fh.write("input double(t y x yhat1 mse1 ll1 yhat2 mse2 ll2)\n")
    for i, t in enumerate(times):
        row = [str(t), ys[i], xs[i]] + [num(v) for v in m1[0][i]] + [num(v) for v in m2[0][i]]
        fh.write(" ".join(row) + "\n")
    fh.write("end\n")
    for k, (res, xi, P) in enumerate((m1, m2), 1):
        fh.write("matrix rXi%d = (%s)\n" % (k, " \\ ".join(num(r[0]) for r in xi)))
        fh.write("matrix rP%d = (%s)\n" % (k, " \\ ".join(", ".join(num(v) for v in r) for r in P)))
