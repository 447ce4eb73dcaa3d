#!/usr/bin/env python3
"""Reference values of Tovi's chebyeval(): 20 random Chebyshev series of 1
to 30 coefficients on random intervals, each summed at five points of its
interval with mpmath at 30 digits (sum of c[k] T(k-1)(t), less c[1] / 2, with
t the point mapped onto [-1, 1]).

Writes tests/tovi/tovi_cheby_ref.txt: per series one line
"a b m c1 ... cm x1 f1 ... x5 f5", every number a double in hexadecimal."""

import os
import random

import mpmath

mpmath.mp.dps = 30


def series(c, a, b, x):
    t = (2 * mpmath.mpf(x) - mpmath.mpf(a) - mpmath.mpf(b)) / (mpmath.mpf(b) - mpmath.mpf(a))
    t0, t1 = mpmath.mpf(1), t
    total = mpmath.mpf(c[0]) * t0
    for k in range(1, len(c)):
        total += mpmath.mpf(c[k]) * t1
        t0, t1 = t1, 2 * t * t1 - t0
    return total - mpmath.mpf(c[0]) / 2


def main():
    rng = random.Random(20261219)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "tests", "tovi", "tovi_cheby_ref.txt"), "w") as f:
        for s in range(20):
            m = 1 + (s * 7) % 30
            c = [rng.uniform(-1, 1) / (k + 1) for k in range(m)]
            a = rng.uniform(-10, 10)
            b = a + rng.uniform(0.1, 20)
            xs = [a, b] + [rng.uniform(a, b) for _ in range(3)]
            fields = [a.hex(), b.hex(), str(m)] + [v.hex() for v in c]
            for x in xs:
                fields += [x.hex(), float(series(c, a, b, x)).hex()]
            f.write(" ".join(fields) + "\n")


if __name__ == "__main__":
    main()
