#!/usr/bin/env python3
"""Reference values of the Tovi linear-algebra tests, in exact arithmetic.

Hilbert matrices n = 2..8: the exact inverse from Gauss-Jordan elimination
over fractions, checked against the closed form the do-file builds, and the
1-norm condition number ||H||_1 * ||H^-1||_1.  Writes
tests/tovi/linalg/hilbert_cond.txt (one line per n: n and the condition).
Run once; the tests never run it.
"""
from fractions import Fraction
from math import comb
import os

from regress_exact import solve


def hilbert(n):
    return [[Fraction(1, i + j + 1) for j in range(n)] for i in range(n)]


def inverse(a):
    # Gauss-Jordan elimination in fractions, shared with the regression references.
    return solve(a, [Fraction(0)] * len(a))[1]


def closed_form(n):
    # The element (i, j), 1-based, of the Hilbert inverse.
    return [[(-1) ** (i + j) * (i + j - 1) * comb(n + i - 1, n - j) * comb(n + j - 1, n - i)
             * comb(i + j - 2, i - 1) ** 2 for j in range(1, n + 1)] for i in range(1, n + 1)]


def norm1(a):
    return max(sum(abs(a[i][j]) for i in range(len(a))) for j in range(len(a)))


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "tovi", "linalg",
                       "hilbert_cond.txt")
    lines = []
    for n in range(2, 9):
        h = hilbert(n)
        e = inverse(h)
        assert e == [[Fraction(x) for x in row] for row in closed_form(n)], n
        lines.append("%d %.17g" % (n, float(norm1(h) * norm1(e))))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
