#!/usr/bin/env python3
"""Reference values for tabulate's summarize(): the fixtures' data and the
grouped statistics of the weighted fixture, unweighted and under each
weight type, computed exactly with fractions from the data's doubles
(square roots in 40-digit decimals), as the cells of the table define them:
normalised weights d = w / mean weight, mean S / V, variance Q / V - mean^2
times T / (T - 1) when T >= 2, frequency V / n * W, observations the
rounded frequency for frequency and importance weights.

  --cells    C++ rows {kind, group (0 the total), mean, sd, freq, obs} for
             tests/tables/tabsum_test.cpp
  --input    the input lines that make the fixtures tests/tables/
             oneway_ref.dta and tests/tables/tabsum_weights.dta

tools/oneway_reference.R holds the values of the analysis of variance.
"""
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

# Four groups of unequal sizes; group 1 and group 4 are close, so that a
# Bonferroni p-value passes 1 before the cap.
GROUPS = {
    1: [12.1, 14.3, 11.8, 13.9, 12.7],
    2: [15.2, 16.8, 14.1, 17.5, 15.9, 16.2, 18.0, 14.7],
    3: [11.0, 19.5, 13.2],
    4: [13.3, 13.8, 12.9, 14.4, 13.1, 13.6, 14.0, 12.8, 13.5, 13.9, 14.2],
}

# g, y, f (frequency), a (analytic), i (importance); group 3 has one
# observation.  Rows with f or a not above 0 leave the weighted tables.
WEIGHTED = [
    (1, 2.5, 1, 0.5, 2), (1, 3.25, 2, 1.25, 1), (1, 4.0, 3, 0.75, 3),
    (1, 1.75, 1, 2.0, 1), (2, 6.5, 2, 1.5, 2), (2, 7.25, 4, 0.25, 1),
    (2, 5.0, 1, 1.0, 4), (2, 8.75, 0, 3.0, 2), (2, 6.0, 2, -1.0, 1),
    (3, 9.5, 3, 2.5, 2), (4, 0.25, 2, 1.75, 3), (4, 1.5, 1, 0.5, 1),
    (4, 2.0, -1, 1.25, 2), (4, 0.75, 5, 2.25, 1),
]


def fr(x):
    return Fraction(x)  # the double's exact value


def sqrt_frac(q):
    getcontext().prec = 40
    return Decimal(q.numerator) / Decimal(q.denominator)


def cell_stats(rows, kind):
    """kind: None, 'f', 'a' or 'i'.  Statistics per group and the total."""
    col = {'f': 2, 'a': 3, 'i': 4}.get(kind)
    use = [r for r in rows if col is None or r[col] > 0]
    if col is None:
        W, m = Fraction(len(use)), Fraction(1)
    else:
        W = sum(fr(r[col]) for r in use)
        m = W / len(use)
    n = len(use)
    acc = {}
    for r in use:
        d = Fraction(1) if col is None else fr(r[col]) / m
        S, Q, V, c = acc.get(r[0], (0, 0, 0, 0))
        y = fr(r[1])
        acc[r[0]] = (S + d * y, Q + d * y * y, V + d, c + 1)
    tot = [sum(a[i] for a in acc.values()) for i in range(2)] + [Fraction(n), n]
    out = []
    for g, a in sorted(acc.items()) + [(0, tuple(tot))]:
        S, Q, V, c = a
        mean = S / V
        var = Q / V - mean * mean
        T = V
        freq, obs = Fraction(c), c
        if col is not None:
            freq = V / n * W
            if kind == 'a':
                T = c
            else:
                T = freq
                obs = int(round(freq))
        if T >= 2:
            var *= Fraction(T) / (T - 1)
        sd = sqrt_frac(var).sqrt()
        out.append((g, float(mean), float(sd), float(freq), obs))
    return out


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else '--cells'
    if what == '--cells':
        for kind in (None, 'f', 'a', 'i'):
            print(f"    // {kind or 'unweighted'}")
            for g, mean, sd, freq, obs in cell_stats(WEIGHTED, kind):
                print("    {'%s', %d, %.17g, %.17g, %.17g, %d}," % (kind or 'u', g, mean, sd, freq, obs))
    elif what == '--input':
        print("input g y")
        for g, ys in GROUPS.items():
            for y in ys:
                print(g, y)
        print("end")
        print("input g y f a i")
        for r in WEIGHTED:
            print(*r)
        print("end")


if __name__ == '__main__':
    main()
