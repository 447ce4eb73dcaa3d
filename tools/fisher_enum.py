#!/usr/bin/env python3
"""Reference p-values of Fisher's exact test by brute-force enumeration of
every table with the observed margins (exact rational arithmetic), for the
fixture tests/tables/tabulate_exact.do.  Usage: fisher_enum.py 'a b c; d e f'.
With --rows the tables are counted row by row instead, grouped by what is
left of the column totals and the product of the cell factorials so far
(exact integers), which reaches tables of many sparse rows; the two ways
are checked against each other on the small tables by --check."""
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


def margins(rows, cols, n):
    """prod r_i! prod c_j! and n!: P(T) is their ratio over prod n_ij!."""
    num = 1
    for r in rows:
        num *= factorial(r)
    for c in cols:
        num *= factorial(c)
    return num, factorial(n)


def prob(t, rows, cols, n):
    num, den = margins(rows, cols, n)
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


def row_fillings(total, cols):
    """Every row with this total under the remaining column totals cols."""
    if len(cols) == 1:
        if total <= cols[0]:
            yield (total,)
        return
    for x in range(min(total, cols[0]) + 1):
        for rest in row_fillings(total - x, cols[1:]):
            yield (x,) + rest


def fisher_rows(t):
    """The two-sided p-value, counting tables row by row: a state is the
    remaining column totals and the product of n_ij! so far, and holds the
    number of partial tables that reach it.  A table counts when
    P(T) <= P(observed) (1 + 10^-7), i.e. when its product of cell
    factorials is at least the observed one / (1 + 10^-7)."""
    rows = [sum(r) for r in t]
    cols = [sum(c) for c in zip(*t)]
    n = sum(rows)
    prod0 = 1
    for row in t:
        for x in row:
            prod0 *= factorial(x)
    states = {(tuple(cols), 1): 1}
    for r in rows:
        nxt = {}
        for (rem, prod), count in states.items():
            for cells in row_fillings(r, rem):
                q = prod
                for x in cells:
                    q *= factorial(x)
                key = (tuple(c - x for c, x in zip(rem, cells)), q)
                nxt[key] = nxt.get(key, 0) + count
        states = nxt
    num, den = margins(rows, cols, n)
    limit = Fraction(prod0) / (1 + Fraction(1, 10**7))
    p = Fraction(0)
    for (_, prod), count in states.items():
        if prod >= limit:
            p += Fraction(count * num, den * prod)
    return float(p)


def check():
    """Both ways on random small tables."""
    import random
    gen = random.Random(5)
    for _ in range(40):
        r, c = gen.randint(2, 4), gen.randint(2, 4)
        t = [[gen.randint(0, 3) for _ in range(c)] for _ in range(r)]
        if any(sum(row) == 0 for row in t) or any(sum(col) == 0 for col in zip(*t)):
            continue
        a, b = fisher(t)[0], fisher_rows(t)
        assert abs(a - b) <= 1e-15 * max(a, 1e-300), (t, a, b)
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        check()
    elif sys.argv[1] == "--rows":
        t = [[int(x) for x in r.split()] for r in sys.argv[2].split(";")]
        print("%.17g" % fisher_rows(t))
    else:
        t = [[int(x) for x in r.split()] for r in sys.argv[1].split(";")]
        print("%.15g %.15g %.15g" % fisher(t))
