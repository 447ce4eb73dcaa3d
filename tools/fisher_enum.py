#!/usr/bin/env python3
"""Reference p-values of Fisher's exact test by brute-force enumeration of
every table with the observed margins (exact rational arithmetic), for the
fixture tests/tables/tabulate_exact.do.  Usage: fisher_enum.py 'a b c; d e f'."""
import sys
from fractions import Fraction
from math import factorial


def tables(rows, cols):
    """Every table with row totals rows and column totals cols."""
    if len(rows) == 1:
        yield [list(cols)]
        return
    r0 = rows[0]

    def fill(j, left, rem, acc):
        if j == len(cols) - 1:
            if left <= rem[j]:
                yield acc + [left]
            return
        for x in range(min(left, rem[j]) + 1):
            yield from fill(j + 1, left - x, rem, acc + [x])

    for first in fill(0, r0, cols, []):
        rest = [c - x for c, x in zip(cols, first)]
        for t in tables(rows[1:], rest):
            yield [first] + t


def prob(t, rows, cols, n):
    num = 1
    for r in rows:
        num *= factorial(r)
    for c in cols:
        num *= factorial(c)
    den = factorial(n)
    for row in t:
        for x in row:
            den *= factorial(x)
    return Fraction(num, den)


def fisher(t):
    rows = [sum(r) for r in t]
    cols = [sum(c) for c in zip(*t)]
    n = sum(rows)
    p0 = prob(t, rows, cols, n)
    p = Fraction(0)
    left = right = Fraction(0)
    for u in tables(rows, cols):
        pu = prob(u, rows, cols, n)
        if pu <= p0 * (1 + Fraction(1, 10**7)):
            p += pu
        if len(t) == 2 and len(t[0]) == 2:
            if u[0][0] <= t[0][0]:
                left += pu
            if u[0][0] >= t[0][0]:
                right += pu
    return float(p), float(left), float(right)


if __name__ == "__main__":
    t = [[int(x) for x in r.split()] for r in sys.argv[1].split(";")]
    print("%.15g %.15g %.15g" % fisher(t))
