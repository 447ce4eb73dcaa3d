#!/usr/bin/env python3
"""Reference results of the mixed-model working quantities on a two-level
fixture of 30 rows, in Python floats with the same formulas in the same
order (so equal bit for bit): the weighted design and working residual for
the Bernoulli, binomial and Poisson families, the penalized log-likelihood
of each component, and the coefficients of levels 1 and 2.  Writes
tests/tovi/tovi_xtgm_work.ref (Tovi statements).  Never run by CI."""
import math
import random

rng = random.Random(164)
N = 30
MISSING = "."


def mexp(x):
    return None if x > 709 else 0.0 if x < -709 else math.exp(x)


def invlogit(x):
    if x < 0:
        e = mexp(x)
        return e / (e + 1)
    if x == 0:
        return 0.5
    return 1 / (1 + mexp(-x))


y01 = [float(rng.randint(0, 1)) for _ in range(N)]
ycount = [float(rng.randint(0, 6)) for _ in range(N)]
den = [float(rng.randint(1, 8)) for _ in range(N)]
ybin = [float(rng.randint(0, int(d))) for d in den]
XB = [[rng.uniform(-2, 2), rng.uniform(-1, 1)] for _ in range(N)]
off = [rng.uniform(-0.5, 0.5) for _ in range(N)]
Zaug0 = [[rng.uniform(-1, 1) for _ in range(4)] for _ in range(N)]
R0, R1 = 4, 27        # the range of rows
CNT = R1 - R0 + 1


def mu_v(y, fam, d):
    Z = [row[:] for row in Zaug0[:CNT]]
    for i in range(CNT):
        t = R0 + i - 1
        eta = XB[t][0] + off[R0 - 1 + i]
        if fam == "poisson":
            mu = mexp(eta)
            sd = math.sqrt(mu)
        elif d is None:
            mu = invlogit(eta)
            sd = math.sqrt(mu * (1 - mu))
        else:
            mu = invlogit(eta) * d[t]
            sd = math.sqrt(mu * (1 - mu / d[t]))
        for j in range(3):
            Z[i][j] *= sd
        Z[i][3] = (y[t] - mu) / sd
    return Z


A = [[1.5, 0.25], [0.25, 0.75]]
u = [0.4, -0.3]


def get_G(y, fam, d, k, n=2):
    G = 0.0
    for t in range(R0 - 1, R1):
        h = XB[t][k - 1] + (off[t] if k == 1 else 0)
        G += y[t] * h
        if k == n:
            eta = XB[t][0]
            for j in range(1, n):
                eta += XB[t][j]
            eta += off[t]
            o = mexp(eta)
            G -= o if fam == "poisson" else math.log(1 + o) if d is None else math.log(1 + o) * d[t]
    P = 0.0
    for i in range(2):
        s = 0.0
        for j in range(2):
            s += A[i][j] * u[j]
        P += s * s
    return G - P / 2


# Two levels: sizes 2 (level 1) and 3 (level 2); level 2's factor has 3 own
# columns and 2 of level 1.
S = [2, 3]
M1 = [[rng.uniform(-1, 1) for _ in range(2)] for _ in range(6)]
M2 = [[rng.uniform(-1, 1) for _ in range(5)] for _ in range(7)]
RR0, RR1 = [3, 2], [4, 4]
b1 = [rng.uniform(-1, 1) for _ in range(2)]
b2 = [rng.uniform(-1, 1) for _ in range(3)]
g0 = [rng.uniform(-1, 1) for _ in range(3)]


def gamma(k):
    Ms, bs = [M1, M2], [b1, b2]
    x = S[k - 1]
    Mk = Ms[k - 1]
    rk = RR0[k - 1] - 1
    R = bs[k - 1][:x]
    c = x
    for l in range(k - 1, 0, -1):
        w, rl, Ml, bl = S[l - 1], RR0[l - 1] - 1, Ms[l - 1], bs[l - 1]
        for i in range(x):
            s = 0.0
            for j in range(w):
                q = 0.0
                for p in range(j + 1):
                    q += Mk[rk + i][c + p] * Ml[rl + p][j]
                s += q * bl[j]
            R[i] -= s
        c += w
    out = g0[:x] if k == 2 else g0[:]
    res = list(g0) if k == 2 else g0[:x]
    for i in range(x):
        s = 0.0
        for j in range(x):
            s += Mk[rk + i][j] * R[j]
        res[i] = g0[i] + s
    return res


def num(v):
    return MISSING if v is None else repr(float(v))


def mat(name, m):
    lines = [f"tovi {name} = J({len(m)}, {len(m[0])}, 0)"]
    lines += [f"tovi {name}[{i + 1}, .] = (" + ", ".join(num(v) for v in row) + ")" for i, row in enumerate(m)]
    return "\n".join(lines)


def colv(name, v):
    return mat(name, [[x] for x in v])


out = ["* made by tools/xtgm_ref.py: 30 rows, two levels",
       colv("y01", y01), colv("ycount", ycount), colv("ybin", ybin), colv("den", den),
       "tovi den1 = den", "tovi den1[1] = .", mat("XB", XB), colv("off", off),
       colv("offr", off[R0 - 1:R1]), mat("Zaug0", Zaug0[:CNT]),
       mat("ZB", mu_v(y01, "logistic", None)), mat("ZN", mu_v(ybin, "logistic", den)),
       mat("ZP", mu_v(ycount, "poisson", None)), mat("A", A), colv("u", u)]
for name, y, fam, d in (("B", y01, "logistic", None), ("N", ybin, "logistic", den), ("P", ycount, "poisson", None)):
    out.append(f"tovi G{name} = ({num(get_G(y, fam, d, 1))}, {num(get_G(y, fam, d, 2))})")
out += [mat("M1", M1), mat("M2", M2), colv("b1", b1), colv("b2", b2), colv("g0", g0),
        colv("gam1", gamma(1)), colv("gam2", gamma(2))]
with open("tests/tovi/tovi_xtgm_work.ref", "w") as f:
    f.write("\n".join(out) + "\n")
