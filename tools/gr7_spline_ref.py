#!/usr/bin/env python3
"""Reference points of the older twoway graph's spline through band medians.

Forty points (x = 0 .. 39, y a fixed integer sequence) fall into four
vertical bands of equal width over the x range; each band's medians of x and
y (the mean of the two middle values for an even count) are the knots of a
natural cubic spline (second derivative zero at both ends).  Each interval
is drawn from its knot through density = 5 further points at t = h k / 5
and then the next knot.  Everything is computed in exact rationals and
written as "kind,x,y" rows: d the data points, c the drawn points in order.

Usage: gr7_spline_ref.py > tests/graphics/gr7_spline_ref.csv
"""
from fractions import Fraction as F
import math

BANDS, DENSITY = 4, 5


def data():
    return [(x, (7 * x * x + 3 * x) % 23) for x in range(40)]


def median(values):
    v = sorted(values)
    n = len(v)
    return F(v[n // 2]) if n % 2 else (F(v[n // 2 - 1]) + F(v[n // 2])) / 2


def band_medians(points):
    lo = min(x for x, _ in points)
    hi = max(x for x, _ in points)
    bands = {}
    for x, y in sorted(points):
        k = math.floor(F(BANDS) * (x - lo) / (hi - lo) + 1)
        k = max(1, min(BANDS, k))
        bands.setdefault(k, []).append((x, y))
    return [(median([p[0] for p in b]), median([p[1] for p in b])) for _, b in sorted(bands.items())]


def natural_spline(xs, ys):
    """b, c, d of y_i + b t + c t^2 + d t^3 on each interval."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    alpha = [F(0)] * n
    for i in range(1, n - 1):
        alpha[i] = 3 / h[i] * (ys[i + 1] - ys[i]) - 3 / h[i - 1] * (ys[i] - ys[i - 1])
    l, mu, z = [F(1)] * n, [F(0)] * n, [F(0)] * n
    for i in range(1, n - 1):
        l[i] = 2 * (xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1]
        mu[i] = h[i] / l[i]
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i]
    c = [F(0)] * n
    b, d = [F(0)] * (n - 1), [F(0)] * (n - 1)
    for j in range(n - 2, -1, -1):
        c[j] = z[j] - mu[j] * c[j + 1]
        b[j] = (ys[j + 1] - ys[j]) / h[j] - h[j] * (c[j + 1] + 2 * c[j]) / 3
        d[j] = (c[j + 1] - c[j]) / (3 * h[j])
    return b, c[:-1], d


def main():
    points = data()
    knots = band_medians(points)
    xs = [k[0] for k in knots]
    ys = [k[1] for k in knots]
    b, c, d = natural_spline(xs, ys)
    print("kind,x,y")
    for x, y in points:
        print(f"d,{x},{y}")
    for i in range(len(xs) - 1):
        h = xs[i + 1] - xs[i]
        print(f"c,{float(xs[i])!r},{float(ys[i])!r}")
        for k in range(1, DENSITY + 1):
            t = h * k / DENSITY
            y = ys[i] + b[i] * t + c[i] * t * t + d[i] * t * t * t
            print(f"c,{float(xs[i] + t)!r},{float(y)!r}")
        print(f"c,{float(xs[i + 1])!r},{float(ys[i + 1])!r}")


if __name__ == "__main__":
    main()
