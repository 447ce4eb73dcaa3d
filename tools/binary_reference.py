#!/usr/bin/env python3
"""Reference fits of the binary-outcome estimators, computed independently of
the engine: Newton-Raphson on the exact log likelihood in double precision,
iterated until the step is below 1e-15 relative, with the variance the
inverse of the observed Hessian at the estimates, and the sandwich variances
N/(N - 1) V M V (M the sum of the outer products of the score-weighted
regressors) and G/(G - 1) V M V over G clusters.

Writes tests/estim/binary_data.txt (the fixture) and
tests/estim/binary_reference.txt.  Not run by CI: run it by hand after a
change of the fixture and commit both files.

Each reference line: model case k, then k coefficients, the lower triangle
of the variance by rows, e(ll) and e(ll_0).
"""
import math
import os

from refmath import inverse, solve

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "estim")


def fixture():
    """40 observations: y, x1, x2, fw (1..3), pw (non-integer), g (8 clusters)."""
    rows = []
    state = 12345
    def rnd():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state / 2147483648.0
    for i in range(40):
        x1 = round(rnd() * 10 - 5, 3)
        x2 = round(rnd() * 4, 3)
        eta = 0.4 + 0.5 * x1 - 0.8 * x2
        y = 1 if rnd() < 1 / (1 + math.exp(-eta)) else 0
        fw = 1 + i % 3
        pw = round(0.5 + rnd() * 3, 4)
        g = 1 + i % 8
        rows.append((y, x1, x2, fw, pw, g))
    return rows


def Phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2))


def phi(z):
    return math.exp(-0.5 * z * z) / math.sqrt(2 * math.pi)


def terms(model, y, xb):
    """ln L of one observation, its derivative and minus its second derivative in xb."""
    if model == "logit":
        p = 1 / (1 + math.exp(-xb))
        ll = math.log(p) if y else math.log(1 - p)
        return ll, (1 - p) if y else -p, p * (1 - p)
    q = 1 if y else -1
    P = Phi(q * xb)
    lam = q * phi(xb) / P
    return math.log(P), lam, lam * (lam + xb)


def fit(model, rows, wcol):
    X = [[r[1], r[2], 1.0] for r in rows]
    Y = [r[0] for r in rows]
    W = [1.0 if wcol is None else float(r[wcol]) for r in rows]
    k = 3
    b = [0.0] * k
    for _ in range(200):
        g = [0.0] * k
        H = [[0.0] * k for _ in range(k)]
        for x, y, w in zip(X, Y, W):
            xb = sum(a * c for a, c in zip(x, b))
            _, s, d = terms(model, y, xb)
            for i in range(k):
                g[i] += w * s * x[i]
                for j in range(k):
                    H[i][j] += w * d * x[i] * x[j]
        step = solve(H, g)
        b = [bi + si for bi, si in zip(b, step)]
        if max(abs(s) / (abs(bi) + 1e-3) for s, bi in zip(step, b)) < 1e-15:
            break
    H = [[0.0] * k for _ in range(k)]
    ll = 0.0
    scores = []
    for x, y, w in zip(X, Y, W):
        xb = sum(a * c for a, c in zip(x, b))
        l, s, d = terms(model, y, xb)
        ll += w * l
        scores.append(s)
        for i in range(k):
            for j in range(k):
                H[i][j] += w * d * x[i] * x[j]
    V = inverse(H)
    npos = sum(w for w, y in zip(W, Y) if y)
    ntot = sum(W)
    p = npos / ntot
    ll0 = npos * math.log(p) + (ntot - npos) * math.log(1 - p)
    return b, V, ll, ll0, X, W, scores


def sandwich(V, X, W, scores, fweights, clusters):
    k = len(V)
    M = [[0.0] * k for _ in range(k)]
    if clusters is None:
        N = sum(W) if fweights else len(W)
        for x, w, s in zip(X, W, scores):
            m = w * s * s if fweights else (w * s) ** 2
            for i in range(k):
                for j in range(k):
                    M[i][j] += m * x[i] * x[j]
        f = N / (N - 1)
    else:
        tot = {}
        for x, w, s, c in zip(X, W, scores, clusters):
            t = tot.setdefault(c, [0.0] * k)
            for i in range(k):
                t[i] += w * s * x[i]
        for t in tot.values():
            for i in range(k):
                for j in range(k):
                    M[i][j] += t[i] * t[j]
        G = len(tot)
        f = G / (G - 1)
    VM = [[sum(V[i][h] * M[h][j] for h in range(k)) for j in range(k)] for i in range(k)]
    return [[f * sum(VM[i][h] * V[h][j] for h in range(k)) for j in range(k)] for i in range(k)]


def main():
    rows = fixture()
    with open(os.path.join(OUT, "binary_data.txt"), "w") as f:
        f.write("# y x1 x2 fw pw g\n")
        for r in rows:
            f.write("%d %r %r %d %r %d\n" % r)
    lines = []
    for model in ("logit", "probit"):
        for case, wcol in (("none", None), ("fw", 3), ("pw", 4), ("robust", None),
                           ("cluster", None), ("fwrobust", 3)):
            b, V, ll, ll0, X, W, s = fit(model, rows, wcol)
            if case in ("pw", "robust", "fwrobust"):
                V = sandwich(V, X, W, s, case == "fwrobust", None)
            elif case == "cluster":
                V = sandwich(V, X, W, s, False, [r[5] for r in rows])
            vals = b + [V[i][j] for i in range(3) for j in range(i + 1)] + [ll, ll0]
            lines.append("%s %s 3 %s" % (model, case, " ".join(repr(v) for v in vals)))
    with open(os.path.join(OUT, "binary_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
