#!/usr/bin/env python3
"""Reference values of the GHK simulator: the probability that a mean-zero
normal vector lies below its limits, and its derivatives by the limits and
the Cholesky factor, averaged over the draws.  The recursion is evaluated
in 40-digit mpmath arithmetic, the derivatives by their direct recursive
definitions (d_j's dependence on earlier steps, memoised per draw), the
Halton points as exact radical inverses (fractions) rounded once.  Also
hashes 1,000 Halton points in each of the first 20 primes from the starts
0, 0.3 and 0.999, the exact sequence of the Halton step rounded once.
Writes tests/tovi/panel/ghk_ref.txt and tests/tovi/panel/halton_ref.txt.
Never run by CI."""
import math
import random
import struct
from fractions import Fraction as Fr

import mpmath as mp

mp.mp.dps = 40
PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71]
MARGIN = Fr(100, 2 ** 52)


def rinv(h, p):
    f, s = Fr(1), Fr(0)
    while h > 0:
        f /= p
        d = h % p
        s += d * f
        h //= p
    return s


def halton_exact(x, b):
    """The Halton step on exact rationals."""
    r = 1 - x - MARGIN
    h = Fr(1)
    while r < h:
        h /= b
    return (b + 1) * h + x - 1


def prepare(x, V):
    n = len(x)
    sd = [math.sqrt(V[i][i]) if V[i][i] > 0 else 0.0 for i in range(n)]
    small = 0.1 * max(sd)
    score = []
    for i in range(n):
        z = x[i] / sd[i]
        score.append(0 if z <= -50 else 100 if z >= 50 else 100 if sd[i] < small and z < 1 else z + 50)
    order = list(range(n))
    for p in range(n - 1):
        best = p
        for q in range(p + 1, n):
            if score[order[q]] < score[order[best]]:
                best = q
        order[p], order[best] = order[best], order[p]
    return order


def cholesky(W):
    m = len(W)
    L = [[mp.mpf(0)] * m for _ in range(m)]
    for i in range(m):
        for k in range(i, m):
            d = mp.mpf(W[k][i]) - mp.fsum(L[i][p] * L[k][p] for p in range(i))
            L[k][i] = mp.sqrt(d) if k == i else d / L[i][i]
    return L


def phi(z):
    return mp.npdf(z)


def Phi(z):
    return mp.ncdf(z)


def invPhi(p):
    return mp.sqrt(2) * mp.erfinv(2 * p - 1)


def draw(x, L, u):
    m = len(x)
    d, e, E, M = [0] * m, [0] * m, [0] * m, [0] * m
    p = mp.mpf(1)
    for j in range(m):
        dj = (x[j] - mp.fsum(L[j][i] * e[i] for i in range(j))) / L[j][j]
        dj = max(mp.mpf(-30), min(mp.mpf(30), dj))
        P = Phi(dj)
        p *= P
        d[j] = dj
        M[j] = phi(dj) / P
        if j < m - 1:
            uj = mp.mpf(u[j])
            e[j] = invPhi(uj * P)
            E[j] = uj * phi(dj) / phi(e[j])
    # Derivatives by their recursive definitions.
    dx = []
    for i in range(m):
        c = {i: 1 / L[i][i]}
        for j in range(i + 1, m):
            c[j] = -mp.fsum(L[j][l] * E[l] * c[l] for l in range(i, j)) / L[j][j]
        dx.append(mp.fsum(M[j] * c[j] for j in range(i, m)))
    dL = []
    for j in range(m):
        for k in range(j, m):
            c = {k: (-d[k] if j == k else -e[j]) / L[k][k]}
            for l in range(k + 1, m):
                c[l] = -mp.fsum(L[l][i] * E[i] * c[i] for i in range(max(j, k), l)) / L[l][l]
            dL.append(mp.fsum(M[l] * c[l] for l in range(k, m)))
    return p, dx, dL


def simulate(x, V, method, N, h, anti, U):
    n = len(x)
    order = prepare(x, V)
    xs = [mp.mpf(x[o]) for o in order]
    L = cholesky([[V[a][b] for b in order] for a in order])
    m = n
    if h < 0:
        h = 5 * PRIMES[m - 2]
    u1 = None
    if method == 2:
        a = (2 * h - 1) / (2.0 * N)
        u1 = a - math.floor(a)
    mean, g = mp.mpf(0), 0
    mdx, mdL = [mp.mpf(0)] * m, [mp.mpf(0)] * (m * (m + 1) // 2)
    for r in range(1, N + 1):
        if method == 1:
            u = [float(rinv(h + r, PRIMES[j])) for j in range(m - 1)]
        elif method == 2:
            a = u1 + 1.0 / N
            u1 = a - math.floor(a)
            u = [u1] + [float(rinv(h + r, PRIMES[j - 1])) for j in range(1, m - 1)]
        else:
            u = U[r - 1][:m - 1]
        for us in ([u, [1 - v for v in u]] if anti else [u]):
            p, dx, dL = draw(xs, L, us)
            g += 1
            mean += (p - mean) / g
            mdx = [a + (p * b - a) / g for a, b in zip(mdx, dx)]
            mdL = [a + (p * b - a) / g for a, b in zip(mdL, dL)]
    return order, mean, g, mdx, mdL


def case_data(m, rng):
    # A well-conditioned covariance and limits spread around 0.
    A = [[rng.uniform(-1, 1) for _ in range(m)] for _ in range(m)]
    V = [[sum(A[i][k] * A[j][k] for k in range(m)) / m + (0.5 if i == j else 0) for j in range(m)]
         for i in range(m)]
    V = [[float(Fr(v).limit_denominator(1 << 20)) for v in row] for row in V]
    for i in range(m):
        for j in range(i):
            V[i][j] = V[j][i]
    x = [float(Fr(rng.uniform(-0.5, 1.5)).limit_denominator(1 << 10)) for _ in range(m)]
    return x, V


def fmt(v):
    return repr(float(v))


def main():
    rng = random.Random(165)
    out = []
    for m in (2, 3, 5, 10, 20):
        x, V = case_data(m, rng)
        N = {2: 200, 3: 150, 5: 100, 10: 40, 20: 12}[m]
        U = [[rng.random() for _ in range(m - 1)] for _ in range(N)]
        for method, anti, h in ((1, 0, 0), (1, 0, -1), (2, 1, 3), (4, 0, 0)):
            order, p, g, dx, dL = simulate(x, V, method, N, h, anti, U)
            out.append(f"case {m} {method} {N} {h} {anti}")
            out.append("x " + " ".join(fmt(v) for v in x))
            out.append("V " + " ".join(fmt(v) for row in V for v in row))
            if method == 4:
                out.append("U " + " ".join(fmt(v) for row in U for v in row))
            out.append(f"p {fmt(p)} {g}")
            out.append("order " + " ".join(str(o + 1) for o in order))
            out.append("dx " + " ".join(fmt(v) for v in dx))
            out.append("dL " + " ".join(fmt(v) for v in dL))
    with open("tests/tovi/panel/ghk_ref.txt", "w") as f:
        f.write("\n".join(out) + "\n")
    # Per start and base: the FNV-1a hash of the 1,000 values' bit patterns
    # (little-endian bytes, in order), then the first and the last value.
    lines = []
    for start in (Fr(0), Fr(0.3), Fr(0.999)):
        for p in PRIMES:
            x, h, vals = start, 0xcbf29ce484222325, []
            for _ in range(1000):
                x = halton_exact(x, p)
                vals.append(float(x))
                for byte in struct.pack("<d", float(x)):
                    h = ((h ^ byte) * 0x100000001b3) & 0xffffffffffffffff
            lines.append(f"{float(start)!r} {p} {h} {vals[0]!r} {vals[-1]!r}")
    with open("tests/tovi/panel/halton_ref.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
