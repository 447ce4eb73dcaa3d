#!/usr/bin/env python3
# Writes the exact cross-product matrices of the 30-observation accumulation
# fixture of accum_exact.do (x1 = 1000 + n/7, x2 = mod(37n, 11)/3 and
# w = mod(n, 4) + 1, each as the double the do-file computes), summed in
# rational arithmetic, as matrix input lines rounded to 17 digits.
from fractions import Fraction as F

N = 30
x1 = [1000 + n / 7 for n in range(1, N + 1)]
x2 = [((37 * n) % 11) / 3 for n in range(1, N + 1)]
w = [float(n % 4 + 1) for n in range(1, N + 1)]


def accum(weights, scale_to_n=False, deviations=False):
    ws = [F(v) for v in weights]
    W = sum(ws)
    if scale_to_n:
        ws = [v * N / W for v in ws]
    rows = [[F(a), F(b), F(1)] for a, b in zip(x1, x2)]
    tot = sum(ws)
    means = [sum(wi * r[j] for wi, r in zip(ws, rows)) / tot for j in range(3)]
    S = [[F(0)] * 3 for _ in range(3)]
    for wi, r in zip(ws, rows):
        for i in range(3):
            for j in range(3):
                if deviations and i < 2 and j < 2:
                    S[i][j] += wi * (r[i] - means[i]) * (r[j] - means[j])
                else:
                    S[i][j] += wi * r[i] * r[j]
    S[2][2] = F(N) if scale_to_n else tot
    return S


def line(name, S):
    rows = " \\ ".join(" ".join(format(float(v), ".17g") for v in r) for r in S)
    return f"matrix input {name} = ({rows})"


cases = [
    ("R0", accum([1.0] * N)),
    ("Rd", accum([1.0] * N, deviations=True)),
    ("Ra", accum(w, scale_to_n=True)),
    ("Rf", accum(w)),
    ("Rp", accum(w)),
    ("Ri", accum(w)),
]
for name, S in cases:
    print(line(name, S))
