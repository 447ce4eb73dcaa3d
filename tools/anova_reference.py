#!/usr/bin/env python3
"""Reference sums of squares for tests/multivar/anova_reference.do, in exact
rational arithmetic (not run by CI; its output is pasted into the test).

The model is  y = a + b + a*b + x  on tests/multivar/anova_reference.csv
(a with 3 levels, b with 2, every cell filled, unequal cell sizes, x a
continuous covariate).  Printed:

  sequential  the terms' sums of squares added in list order a, b, a*b, x,
              as a linear-model analysis of variance with the terms kept in
              the order given computes them;
  partial     each term's sum of squares when it is removed last from the
              full model coded with sum-to-zero contrasts (the interaction
              columns are the products of the main effects' contrast
              columns), i.e. type-III sums of squares;
  model, residual and total sums of squares.

Usage: tools/anova_reference.py [tests/multivar/anova_reference.csv]
"""
import csv
import sys
from fractions import Fraction


def read(path):
    with open(path) as f:
        rows = list(csv.DictReader(f))
    return [{k: Fraction(v) for k, v in r.items()} for r in rows]


def rss(y, cols):
    """Residual sum of squares of y on the columns (least squares, exact);
    columns that are combinations of earlier ones are dropped."""
    n, p = len(y), len(cols)
    A = [[sum(cols[i][t] * cols[j][t] for t in range(n)) for j in range(p)] for i in range(p)]
    c = [sum(cols[i][t] * y[t] for t in range(n)) for i in range(p)]
    # Gauss-Jordan on the normal equations with exact pivots; a zero pivot
    # marks an aliased column, whose coefficient is 0.
    M = [A[i][:] + [c[i]] for i in range(p)]
    used = []
    row = 0
    piv = [None] * p
    for j in range(p):
        r = next((i for i in range(row, p) if M[i][j] != 0), None)
        if r is None:
            continue
        M[row], M[r] = M[r], M[row]
        pv = M[row][j]
        M[row] = [v / pv for v in M[row]]
        for i in range(p):
            if i != row and M[i][j] != 0:
                f = M[i][j]
                M[i] = [a - f * b for a, b in zip(M[i], M[row])]
        piv[j] = row
        used.append(j)
        row += 1
    b = [M[piv[j]][p] if piv[j] is not None else Fraction(0) for j in range(p)]
    fit = [sum(b[j] * cols[j][t] for j in range(p)) for t in range(n)]
    return sum((y[t] - fit[t]) ** 2 for t in range(n))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/multivar/anova_reference.csv"
    d = read(path)
    n = len(d)
    y = [r["y"] for r in d]
    one = [Fraction(1)] * n
    la = sorted({r["a"] for r in d})
    lb = sorted({r["b"] for r in d})
    x = [r["x"] for r in d]

    def dummies(var, levels):
        return [[Fraction(1) if r[var] == v else Fraction(0) for r in d] for v in levels]

    def sums(var, levels):
        last = levels[-1]
        return [[Fraction(1) if r[var] == v else Fraction(-1) if r[var] == last else Fraction(0)
                 for r in d] for v in levels[:-1]]

    da, db = dummies("a", la), dummies("b", lb)
    dab = [[p * q for p, q in zip(u, v)] for u in da for v in db]
    seq_terms = [("a", da), ("b", db), ("a*b", dab), ("x", [x])]
    cols = [one]
    prev = rss(y, cols)
    tss = prev
    print("sequential")
    for name, c in seq_terms:
        cols = cols + c
        cur = rss(y, cols)
        print("  %-4s %.17g" % (name, float(prev - cur)))
        prev = cur
    full_rss = prev
    print("model %.17g" % float(tss - full_rss))
    print("residual %.17g" % float(full_rss))
    print("total %.17g" % float(tss))

    sa, sb = sums("a", la), sums("b", lb)
    sab = [[p * q for p, q in zip(u, v)] for u in sa for v in sb]
    terms = {"a": sa, "b": sb, "a*b": sab, "x": [x]}
    print("partial")
    for name in ["a", "b", "a*b", "x"]:
        others = [one] + [c for k, cs in terms.items() if k != name for c in cs]
        print("  %-4s %.17g" % (name, float(rss(y, others) - full_rss)))


if __name__ == "__main__":
    main()
