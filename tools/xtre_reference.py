#!/usr/bin/python3
"""Fixture and reference values of the random-effects panel models
(tests/tables/xtre_*.do, tests/tables/xtre_test.cpp).  Run from the top of
the tree with the system Python (Debian's python3-numpy and python3-mpmath).

Writes
- tests/tables/xtre_fit.input: the fixture as an input block (30 panels
  of 1-6 observations: id, x1, x2, panel weights w1 = 1 and w3 in 1..3, a
  binary y, a count n, a continuous yc with bounds lo, hi and censoring type
  c in 1..4) and the start vectors as matrix lines;
- tests/tables/xtre_ref.h: the same data and the reference values for the
  GoogleTest: the Gauss-Hermite rules n = 1..100 from numpy's hermgauss
  (positive half, descending), d ln Phi(qz)/dz from mpmath, and per model
  the panel log likelihood at fixed b by the direct sum
  omega ln(sum_j w_j prod_t F(xb_t + a_j s) / sqrt(pi)) with its gradient
  and Hessian by mpmath's numerical differentiation at 40 digits;
- tests/tables/xtre_fit.refs: scalars of the fitted b, standard errors
  and ll of each model by Newton's method on the same quadrature likelihood
  (mpmath, derivatives by mpmath.diff), and for the linear model the values
  of tools/xtre_lme.R (nlme::lme, ML) read from tests/tables/xtre_lme.txt.
"""
import os
import random

import mpmath
import numpy
from numpy.polynomial.hermite import hermgauss

mpmath.mp.dps = 40
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HERE = os.path.join(TOP, "tests", "tables")
Q = 12

# ---- the fixture ---------------------------------------------------------------
rng = random.Random(20261219)
rows = []
for pid in range(1, 31):
    T = rng.randint(1, 6)
    u = rng.gauss(0, 0.8)
    w3 = rng.randint(1, 3)
    for t in range(T):
        x1 = round(rng.gauss(0, 1), 2)
        x2 = round(rng.uniform(0, 3), 2)
        eta = -0.3 + 0.7 * x1 - 0.4 * x2 + u
        y = 1 if eta + rng.gauss(0, 1) > 0 else 0
        lam = numpy.exp(0.2 + 0.3 * x1 - 0.2 * x2 + 0.6 * u)
        # a Poisson count by inversion
        k, p, s, v = 0, numpy.exp(-lam), numpy.exp(-lam), rng.random()
        while v > s:
            k += 1
            p *= lam / k
            s += p
        yc = round(1.0 + 0.8 * x1 - 0.5 * x2 + 1.2 * u + rng.gauss(0, 0.9), 2)
        c = rng.choice([1, 1, 2, 3, 4])
        if c == 1:
            lo = hi = yc
        elif c == 2:
            lo, hi = -99.0, round(yc + 0.5, 2)
        elif c == 3:
            lo, hi = round(yc - 0.5, 2), 99.0
        else:
            lo, hi = round(yc - 0.4, 2), round(yc + 0.6, 2)
        rows.append(dict(id=pid, x1=x1, x2=x2, w1=1, w3=w3, y=y, n=k, yc=yc, lo=lo, hi=hi, c=c))
N = len(rows)
panels = []
for r in rows:
    if panels and panels[-1][0]["id"] == r["id"]:
        panels[-1].append(r)
    else:
        panels.append([r])

# ---- the rule ------------------------------------------------------------------
GH = {}
for n in range(1, 101):
    a, w = hermgauss(n)
    GH[n] = (list(a[::-1]), list(w[::-1]))
A12 = [mpmath.mpf(float(v)) for v in GH[Q][0]]
W12 = [mpmath.mpf(float(v)) for v in GH[Q][1]]
SQPI = mpmath.sqrt(mpmath.pi)

# ---- the models ----------------------------------------------------------------
def F_probit(r, z):
    q = -1 if r["y"] == 0 else 1
    return mpmath.ncdf(q * z)

def F_logit(r, z):
    q = -1 if r["y"] == 0 else 1
    return 1 / (1 + mpmath.exp(-q * z))

def F_cloglog(r, z):
    return 1 - mpmath.exp(-mpmath.exp(z)) if r["y"] != 0 else mpmath.exp(-mpmath.exp(z))

def F_poisson(r, z):
    y = r["n"]
    return mpmath.exp(z * y - mpmath.exp(z) - mpmath.loggamma(y + 1))

def F_interval(r, z, se):
    c, lo, hi = r["c"], mpmath.mpf(r["lo"]), mpmath.mpf(r["hi"])
    if c == 1:
        return mpmath.npdf((lo - z) / se) / se
    if c == 2:
        return mpmath.ncdf((hi - z) / se)
    if c == 3:
        return mpmath.ncdf(-(lo - z) / se)
    return mpmath.ncdf((hi - z) / se) - mpmath.ncdf((lo - z) / se)

def xb_of(r, beta):
    return beta[0] * mpmath.mpf(r["x1"]) + beta[1] * mpmath.mpf(r["x2"]) + beta[2]

def ll_one(F, wvar):
    def ll(*b):
        beta, m = b[:3], b[3]
        s = mpmath.sqrt(2 * mpmath.exp(m))
        tot = 0
        for p in panels:
            L = 0
            for a, w in zip(A12, W12):
                prod = 1
                for r in p:
                    prod *= F(r, xb_of(r, beta) + a * s)
                L += w * prod
            tot += p[0][wvar] * mpmath.log(L / SQPI)
        return tot
    return ll

def ll_intreg(wvar):
    def ll(*b):
        beta, su, se = b[:3], abs(b[3]), abs(b[4])
        s = mpmath.sqrt(2) * su
        tot = 0
        for p in panels:
            L = 0
            for a, w in zip(A12, W12):
                prod = 1
                for r in p:
                    prod *= F_interval(r, xb_of(r, beta) + a * s, se)
                L += w * prod
            tot += p[0][wvar] * mpmath.log(L / SQPI)
        return tot
    return ll

def ll_regress(wvar):
    def ll(*b):
        beta, Vu, Ve = b[:3], b[3] ** 2, b[4] ** 2
        tot = 0
        for p in panels:
            T = len(p)
            res = [mpmath.mpf(r["yc"]) - xb_of(r, beta) for r in p]
            R1, R2 = sum(res), sum(e * e for e in res)
            G = Ve + T * Vu
            tot += -p[0][wvar] / 2 * (T * mpmath.log(2 * mpmath.pi * Ve) + mpmath.log(1 + T * Vu / Ve)
                                       + (R2 - Vu / G * R1 ** 2) / Ve)
        return tot
    return ll

# name, likelihood, weight, start b (the matrix of the fit), point b of the derivative check
MODELS = [
    ("probit", ll_one(F_probit, "w3"), "w3", [0.5, -0.3, -0.2, -0.5], [0.6, -0.35, -0.25, -0.4]),
    ("logit", ll_one(F_logit, "w1"), "w1", [0.9, -0.5, -0.3, 0.0], [1.1, -0.6, -0.4, 0.3]),
    ("cloglog", ll_one(F_cloglog, "w3"), "w3", [0.5, -0.3, -0.6, -0.5], [0.55, -0.3, -0.7, -0.6]),
    ("poisson", ll_one(F_poisson, "w1"), "w1", [0.3, -0.2, 0.2, -1.0], [0.25, -0.15, 0.3, -0.8]),
    ("intreg", ll_intreg("w3"), "w3", [0.8, -0.5, 1.0, 1.0, 1.0], [0.85, -0.45, 0.9, 1.1, 0.8]),
    ("regress", ll_regress("w3"), "w3", [0.8, -0.5, 1.0, 1.0, 1.0], [0.85, -0.45, 0.9, 1.1, 0.8]),
]

def grad_hess(f, b):
    k = len(b)
    b = [mpmath.mpf(v) for v in b]
    g = [mpmath.diff(f, b, tuple(1 if i == j else 0 for i in range(k))) for j in range(k)]
    H = [[None] * k for _ in range(k)]
    for i in range(k):
        for j in range(i, k):
            o = [0] * k
            o[i] += 1
            o[j] += 1
            H[i][j] = H[j][i] = mpmath.diff(f, b, tuple(o))
    return g, H

def solve(A, y):
    M = mpmath.matrix(A)
    return list(mpmath.lu_solve(M, mpmath.matrix(y)))

def newton(f, b):
    b = [mpmath.mpf(v) for v in b]
    for it in range(60):
        g, H = grad_hess(f, b)
        step = solve(H, g)
        t = 1
        f0 = f(*b)
        while True:
            nb = [bi - t * si for bi, si in zip(b, step)]
            if f(*nb) >= f0 - mpmath.mpf(10) ** -30 or t < 1e-6:
                break
            t /= 2
        b = nb
        if max(abs(s) for s in step) < mpmath.mpf(10) ** -18:
            break
    g, H = grad_hess(f, b)
    V = mpmath.inverse(-mpmath.matrix(H))
    return b, f(*b), [mpmath.sqrt(V[i, i]) for i in range(len(b))]

def fmt(v):
    return mpmath.nstr(v, 20, min_fixed=-4, max_fixed=-4) if False else mpmath.nstr(v, 20)

if __name__ == "__main__":
    import sys
    only_panels = "--panels" in sys.argv
    # the input block
    cols = ["id", "x1", "x2", "w1", "w3", "y", "n", "yc", "lo", "hi", "c"]
    with open(os.path.join(HERE, "xtre_fit.input"), "w") as fh:
        fh.write("* made by tools/xtre_reference.py: 30 panels of 1-6 observations and the start vectors\n")
        fh.write("input id double x1 double x2 w1 w3 y n double yc double lo double hi c\n")
        for r in rows:
            fh.write(" ".join(repr(r[c]) if isinstance(r[c], float) else str(r[c]) for c in cols) + "\n")
        fh.write("end\n")
        for name, _, _, start, _ in MODELS:
            fh.write("matrix b_%s = (%s)\n" % (name, ", ".join(repr(v) for v in start)))
    # the header of the GoogleTest
    out = ["// Made by tools/xtre_reference.py: the fixture of the random-effects models,",
           "// the Gauss-Hermite rules of numpy's hermgauss and the mpmath references.",
           "#pragma once", "", "namespace xtre_ref {", "",
           "struct Row { double id, x1, x2, w1, w3, y, n, yc, lo, hi, c; };",
           "constexpr Row rows[] = {"]
    for r in rows:
        out.append("    {%s}," % ", ".join(repr(float(r[c])) for c in cols))
    out.append("};")
    out.append("// Rules n = 1..100, positive half (a_1..a_m descending) with weights.")
    out.append("constexpr double gh[] = {")
    for n in range(1, 101):
        m = (n + 1) // 2
        a, w = GH[n]
        out.append("    " + " ".join("%s, %s," % (repr(float(a[i])), repr(float(w[i]))) for i in range(m)))
    out.append("};")
    pts = [(1, -40), (-1, 40), (1, 0)] + [(1 if i % 2 == 0 else -1, -35 + 70 * i / 19) for i in range(20)]
    out.append("struct LnPhi { double q, z, want; };")
    out.append("constexpr LnPhi lnphi[] = {")
    for q, z in pts:
        z = mpmath.mpf(z)
        want = q * mpmath.npdf(z) / mpmath.ncdf(q * z)
        out.append("    {%d, %s, %s}," % (q, repr(float(z)), fmt(want)))
    out.append("};")
    out.append("struct PanelRef { const char *model; const char *weight; int k; double b[5]; double ll;")
    out.append("                  double g[5]; double H[25]; };")
    out.append("constexpr PanelRef panel[] = {")
    for name, f, wv, start, point in MODELS:
        b = [mpmath.mpf(v) for v in point]
        g, H = grad_hess(f, b)
        k = len(b)
        out.append('    {"%s", "%s", %d, {%s}, %s,' % (name, wv, k, ", ".join(repr(v) for v in point), fmt(f(*b))))
        out.append("     {%s}," % ", ".join(fmt(v) for v in g))
        out.append("     {%s}}," % ", ".join(fmt(H[i][j]) for i in range(k) for j in range(k)))
        print(name, "panel values done", flush=True)
    out.append("};")
    out.append("")
    out.append("}  // namespace xtre_ref")
    with open(os.path.join(HERE, "xtre_ref.h"), "w") as fh:
        fh.write("\n".join(out) + "\n")
    if only_panels:
        raise SystemExit(0)
    # the fits
    lines = ["* made by tools/xtre_reference.py: the fitted b, standard errors and ll"]
    for name, f, wv, start, point in MODELS:
        if name == "regress":
            continue
        b, ll, se = newton(f, start)
        for i, (bi, si) in enumerate(zip(b, se)):
            lines.append("scalar %s_b%d = %s" % (name, i + 1, fmt(bi)))
            lines.append("scalar %s_se%d = %s" % (name, i + 1, fmt(si)))
        lines.append("scalar %s_ll = %s" % (name, fmt(ll)))
        print(name, "fit done", flush=True)
    lme = {}
    with open(os.path.join(HERE, "xtre_lme.txt")) as fh:
        for line in fh:
            key, val = line.split()
            lme[key] = val
    for key in ["b1", "b2", "b3", "sigu", "sige", "ll"]:
        lines.append("scalar regress_%s = %s" % (key, lme[key]))
    with open(os.path.join(HERE, "xtre_fit.refs"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
