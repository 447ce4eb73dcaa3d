#!/usr/bin/python3
"""Fixture and reference maxima of the random-effects linear and interval
models for tests/tables/xtre_reach.do.  Run from anywhere with the system
Python (Debian's python3-numpy and python3-scipy); it rewrites
tests/tables/xtre_reach.input and tests/tables/xtre_reach.refs.

The fixture: 60 observations in 15 panels of 4, x = mod(7n, 9)/4 - 1,
yc = 1 + x/2 + sin(2.1 id) + cos(1.9 n), and interval data made from yc by
the censoring type c = 1 + mod(n, 4): 1 a point, 2 left-censored at
yc + .25 (no lower bound), 3 right-censored at yc - .2 (no upper bound), 4
the interval [yc - .3, yc + .4].

The references, independent of the maximiser under test:
- the linear model by its closed-form panel likelihood
  -1/2 [T ln(2 pi Ve) + ln(1 + T Vu/Ve) + (R2 - Vu/(Ve + T Vu) R1^2)/Ve];
- the interval model by integrating the normal random effect numerically
  with the 12-point Gauss-Hermite rule of numpy (the likelihood the command
  maximises with quad(12)); the exact integral by scipy's adaptive
  quadrature is printed for comparison.
Each is maximised by scipy's BFGS and polished by Newton steps on central
differences of the likelihood.
"""
import math
import os

import numpy
from numpy.polynomial.hermite import hermgauss
from scipy import integrate, optimize
from scipy.stats import norm

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HERE = os.path.join(TOP, "tests", "tables")
Q = 12

rows = []
for n in range(1, 61):
    pid = math.ceil(n / 4)
    x = (7 * n % 9) / 4 - 1
    yc = 1 + 0.5 * x + math.sin(pid * 2.1) + math.cos(n * 1.9)
    c = 1 + n % 4
    lo, hi = {1: (yc, yc), 2: (None, yc + 0.25), 3: (yc - 0.2, None),
              4: (yc - 0.3, yc + 0.4)}[c]
    rows.append(dict(id=pid, x=x, yc=yc, c=c, lo=lo, hi=hi))
panels = [[r for r in rows if r["id"] == p] for p in range(1, 16)]


def ll_regress(b):
    beta, cons, vu, ve = b[0], b[1], b[2] ** 2, b[3] ** 2
    tot = 0.0
    for p in panels:
        res = numpy.array([r["yc"] - beta * r["x"] - cons for r in p])
        T = len(p)
        G = ve + T * vu
        tot -= 0.5 * (T * math.log(2 * math.pi * ve) + math.log(1 + T * vu / ve)
                      + (res @ res - vu / G * res.sum() ** 2) / ve)
    return tot


def f_interval(r, z, se):
    if r["c"] == 1:
        return norm.pdf((r["lo"] - z) / se) / se
    if r["c"] == 2:
        return norm.cdf((r["hi"] - z) / se)
    if r["c"] == 3:
        return norm.cdf(-(r["lo"] - z) / se)
    return norm.cdf((r["hi"] - z) / se) - norm.cdf((r["lo"] - z) / se)


A, W = hermgauss(Q)


def panel_lik(p, b, u):
    """The panel's likelihood given the random effect u."""
    se = abs(b[3])
    prod = 1.0
    for r in p:
        prod *= f_interval(r, b[0] * r["x"] + b[1] + u, se)
    return prod


def ll_intreg(b):
    s = math.sqrt(2) * abs(b[2])
    return sum(math.log(sum(w * panel_lik(p, b, a * s) for a, w in zip(A, W)) / math.sqrt(math.pi))
               for p in panels)


def ll_intreg_exact(b):
    su = abs(b[2])
    tot = 0.0
    for p in panels:
        v, _ = integrate.quad(lambda u: panel_lik(p, b, u) * norm.pdf(u / su) / su,
                              -12 * su, 12 * su, epsabs=0, epsrel=1e-12, limit=200)
        tot += math.log(v)
    return tot


def maximise(ll, start):
    b = optimize.minimize(lambda v: -ll(v), start, method="BFGS", options={"gtol": 1e-9}).x
    k = len(b)
    for _ in range(6):
        h = 1e-4
        g = numpy.zeros(k)
        H = numpy.zeros((k, k))
        e = numpy.eye(k) * h
        for i in range(k):
            g[i] = (ll(b + e[i]) - ll(b - e[i])) / (2 * h)
            for j in range(k):
                H[i, j] = (ll(b + e[i] + e[j]) - ll(b + e[i] - e[j]) - ll(b - e[i] + e[j])
                           + ll(b - e[i] - e[j])) / (4 * h * h)
        b = b - numpy.linalg.solve(H, g)
    return b, ll(b)


def num(v):
    return "." if v is None else repr(float(v))


with open(os.path.join(HERE, "xtre_reach.input"), "w") as out:
    out.write("* made by tools/xtre_reach_reference.py\n")
    out.write("input id double(x yc lo hi) c\n")
    for r in rows:
        out.write(f"{r['id']} {num(r['x'])} {num(r['yc'])} {num(r['lo'])} {num(r['hi'])} {r['c']}\n")
    out.write("end\n")

with open(os.path.join(HERE, "xtre_reach.refs"), "w") as out:
    out.write("* made by tools/xtre_reach_reference.py: the maxima of b and ll\n")
    for name, ll in (("regress", ll_regress), ("intreg", ll_intreg)):
        b, v = maximise(ll, numpy.array([0.4, 0.9, 0.6, 0.7]))
        b[2:] = abs(b[2:])
        for i, x in enumerate(b, 1):
            out.write(f"scalar {name}_b{i} = {x!r}\n")
        out.write(f"scalar {name}_ll = {v!r}\n")
        print(name, b, v)
        if name == "intreg":
            print("  exact integral at that b:", ll_intreg_exact(b))
