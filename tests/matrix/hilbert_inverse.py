#!/usr/bin/env python3
# Writes the exact inverses of the Hilbert matrices of orders 6 and 8, by
# Gauss-Jordan elimination in rational arithmetic, as whole numbers one row
# per line (hilbert_inverse.txt).
from fractions import Fraction
import os

def inverse(n):
    a = [[Fraction(1, i + j + 1) for j in range(n)] + [Fraction(int(i == j)) for j in range(n)]
         for i in range(n)]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        piv = a[c][c]
        a[c] = [x / piv for x in a[c]]
        for r in range(n):
            if r != c and a[r][c] != 0:
                f = a[r][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
    return [[row[n + j] for j in range(n)] for row in a]

out = []
for n in (6, 8):
    inv = inverse(n)
    assert all(x.denominator == 1 for row in inv for x in row)
    out.append(f"order {n}")
    out += [" ".join(str(x.numerator) for x in row) for row in inv]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "hilbert_inverse.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
