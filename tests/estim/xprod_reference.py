#!/usr/bin/env python3
"""Reference sums, covariances and correlations of xprod_fixture.csv in exact
rational arithmetic, written to xprod_reference.txt.  Run by hand when the
fixture changes; the tests only read the text it wrote.

Each value is taken as the double that the text reads as (Fraction(float)),
so the references are those of the data the program holds.  For each weight
(none, fw frequency weights, aw analytic weights scaled to sum to the number
of observations) the file holds, with i, j over 0..4 (0 the constant, 1..4
the variables a, b, c, d):

  raw   i j  the weighted sum of products about zero ([0][0] the count or
             the sum of weights, [i][0] the weighted sums)
  dev   i j  the weighted sum of products of deviations from the means
             (i, j >= 1)
  cov   i j  the covariance: dev / (N - 1), N the count or the sum of
             frequency weights
  corr  i j  the correlation cov_ij / sqrt(cov_ii cov_jj), by 60-digit
             decimal square roots of the exact covariances
"""
import csv
import os
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "xprod_fixture.csv")) as f:
    rows = [[Fraction(float(x)) for x in r] for r in list(csv.reader(f))[1:]]
names = ["a", "b", "c", "d"]
k = len(names)


def weights(kind):
    if kind == "none":
        return [Fraction(1)] * len(rows), Fraction(len(rows))
    if kind == "fw":
        w = [r[4] for r in rows]
        return w, sum(w)
    raw = [r[5] for r in rows]
    c = len(rows)
    scale = sum(raw) / c
    return [x / scale for x in raw], Fraction(c)


def dec(x):
    return Decimal(x.numerator) / Decimal(x.denominator)


out = []
for kind in ("none", "fw", "aw"):
    w, N = weights(kind)
    X = [[Fraction(1)] + r[:k] for r in rows]
    raw = [[sum(wt * x[i] * x[j] for wt, x in zip(w, X)) for j in range(k + 1)]
           for i in range(k + 1)]
    if kind == "aw":
        raw[0][0] = Fraction(len(rows))
    sw = sum(w)
    means = [sum(wt * x[i] for wt, x in zip(w, X)) / sw for i in range(k + 1)]
    dev = [[sum(wt * (x[i] - means[i]) * (x[j] - means[j]) for wt, x in zip(w, X))
            for j in range(k + 1)] for i in range(k + 1)]
    cov = [[dev[i][j] / (N - 1) for j in range(k + 1)] for i in range(k + 1)]
    for i in range(k + 1):
        for j in range(k + 1):
            out.append("%s raw %d %d %s" % (kind, i, j, format(dec(raw[i][j]), ".25e")))
    for i in range(1, k + 1):
        for j in range(1, k + 1):
            out.append("%s dev %d %d %s" % (kind, i, j, format(dec(dev[i][j]), ".25e")))
            out.append("%s cov %d %d %s" % (kind, i, j, format(dec(cov[i][j]), ".25e")))
            r = dec(cov[i][j]) / (dec(cov[i][i]) * dec(cov[j][j])).sqrt()
            out.append("%s corr %d %d %s" % (kind, i, j, format(r, ".25e")))
with open(os.path.join(here, "xprod_reference.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
