#!/usr/bin/env python3
"""Reference values for _ktau: brute-force exact-integer Kendall score and
tie sums over two fixtures (40 observations with ties; 12 with values one
ulp apart, counted as tied), and R's cor(method = "kendall") tau-b of the
first (Rscript is called once).  Writes tests/tables/ktau.a.txt and
ktau.b.txt, do-files that input the data and set the reference scalars.  Never run by CI."""
import math
import random
import subprocess

TOL = 10 * 2.0 ** -52


def tied(a, b):
    # the engine's test against the later observation's value
    return abs(a - b) <= TOL * abs(b)


def reference(xs, ys):
    n = len(xs)
    tx = [sum(1 for j in range(n) if tied(xs[j], xs[i]) or tied(xs[i], xs[j])) for i in range(n)]
    ty = [sum(1 for j in range(n) if tied(ys[j], ys[i]) or tied(ys[i], ys[j])) for i in range(n)]
    s = 0
    for i in range(1, n):
        for j in range(i):
            dx, dy = xs[j] - xs[i], ys[j] - ys[i]
            if abs(dx) > TOL * abs(xs[i]) and abs(dy) > TOL * abs(ys[i]):
                s += 1 if dx * dy > 0 else -1
    sums = {
        "score": s,
        "xt": sum((2 * t + 5) * (t - 1) for t in tx), "yt": sum((2 * t + 5) * (t - 1) for t in ty),
        "xt2": sum(t - 1 for t in tx), "yt2": sum(t - 1 for t in ty),
        "xt3": sum((t - 1) * (t - 2) for t in tx), "yt3": sum((t - 1) * (t - 2) for t in ty),
    }
    return tx, ty, sums


random.seed(2026)
ax = [float(random.randint(1, 8)) for _ in range(40)]
ay = [float(random.randint(1, 6)) / 2 for _ in range(40)]
u = 3.0
up = math.nextafter(u, 4.0)
bx = [1.0, 2.0, u, up, 5.0, 6.0, up, 8.0, 9.0, 2.0, 11.0, 12.0]
by = [4.0, 1.0, 7.0, 2.0, 0.5, math.nextafter(0.5, 1.0), 9.0, 3.0, 3.0, 6.0, 10.0, 8.0]

r = subprocess.run(["Rscript", "-e",
                    "x <- c(%s); y <- c(%s); cat(sprintf('%%.17g', cor(x, y, method = 'kendall')))"
                    % (",".join(repr(v) for v in ax), ",".join(repr(v) for v in ay))],
                   capture_output=True, text=True, check=True)
taub = r.stdout.strip()

for name, xs, ys in (("a", ax, ay), ("b", bx, by)):
    with open("tests/tables/ktau.%s.txt" % name, "w") as f:
        f.write("* written by tools/ktau_reference.py\n")
        tx, ty, sums = reference(xs, ys)
        f.write("drop _all\ninput double(x y tx ty)\n")
        for i in range(len(xs)):
            f.write("%r %r %d %d\n" % (xs[i], ys[i], tx[i], ty[i]))
        f.write("end\n")
        for k, v in sums.items():
            f.write("scalar ref_%s = %d\n" % (k, v))
        if name == "a":
            f.write("scalar ref_taub = %s\n" % taub)
