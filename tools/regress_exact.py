#!/usr/bin/env python3
"""Exact least-squares answers for the regression fixtures as stored in doubles.

Each fixture under tests/estim/nist holds certified values for the decimal
data; doubles only approximate those data, so this script also solves the
normal equations in rational arithmetic for the data as the engine holds
them (every value read as the nearest double, powers of x formed in double
as the engine's generate does) and writes the results into the fixture as
its exact_ lines.  Run by hand when a fixture changes; CI never runs it.
"""
import sys
from decimal import Decimal, getcontext
from fractions import Fraction
from pathlib import Path

getcontext().prec = 40


def solve(A, b):
    """Gauss-Jordan elimination in fractions: A^-1 b and A^-1."""
    n = len(A)
    M = [row[:] + [b[i]] + [Fraction(int(i == j)) for j in range(n)] for i, row in enumerate(A)]
    for c in range(n):
        p = next(r for r in range(c, n) if M[r][c] != 0)
        M[c], M[p] = M[p], M[c]
        piv = M[c][c]
        M[c] = [x / piv for x in M[c]]
        for r in range(n):
            if r != c and M[r][c] != 0:
                f = M[r][c]
                M[r] = [x - f * y for x, y in zip(M[r], M[c])]
    return [M[i][n] for i in range(n)], [M[i][n + 1:] for i in range(n)]


def sqrt(fr):
    return (Decimal(fr.numerator) / Decimal(fr.denominator)).sqrt() if fr > 0 else Decimal(0)


def fmt(d):
    return format(Decimal(d.numerator) / Decimal(d.denominator), ".25g") if isinstance(d, Fraction) else format(d, ".25g")


def main(folder):
    for path in sorted(Path(folder).glob("*.txt")):
        lines = path.read_text().splitlines()
        keep = [l for l in lines if not l.startswith("exact_")]
        model = next(l.split()[1:] for l in keep if l.startswith("model "))
        data = [l.split() for l in keep[keep.index("data") + 1:] if l.strip()]
        y = [Fraction(float(r[0])) for r in data]
        if model[0] == "poly":
            X = [[Fraction(float(r[1]) ** k) for k in range(1, int(model[1]) + 1)] for r in data]
        else:
            X = [[Fraction(float(v)) for v in r[1:]] for r in data]
        cons = model[0] != "noconstant"
        if cons:
            X = [[Fraction(1)] + r for r in X]  # B0 first, as the certified values
        k, n = len(X[0]), len(X)
        XtX = [[sum(r[i] * r[j] for r in X) for j in range(k)] for i in range(k)]
        Xty = [sum(r[i] * yy for r, yy in zip(X, y)) for i in range(k)]
        b, inv = solve(XtX, Xty)
        rss = sum((yy - sum(bi * xi for bi, xi in zip(b, r))) ** 2 for r, yy in zip(X, y))
        ybar = sum(y) / n if cons else Fraction(0)
        tss = sum((yy - ybar) ** 2 for yy in y)
        s2 = rss / (n - k)
        out = [f"exact_coef {fmt(b[i])} {fmt(sqrt(s2 * inv[i][i]))}" for i in range(k)]
        out += [f"exact_rss {fmt(rss)}", f"exact_sd {fmt(sqrt(s2))}", f"exact_r2 {fmt(1 - rss / tss)}"]
        at = keep.index("data")
        path.write_text("\n".join(keep[:at] + out + keep[at:]) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/estim/nist")
