#!/usr/bin/env python3
"""Reference fits of the ordered-response estimators, computed independently
of the engine: the log likelihood sum w ln(F(c_j - xb) - F(c_{j-1} - xb)) is
maximised by Newton-Raphson with its Hessian formed by the chain rule from
the derivatives of F (not from the engine's per-category formulas), until
the step is below 1e-15 relative.  The variance is the inverse of the
observed Hessian; the robust variance N/(N - 1) V M V and the cluster one
G/(G - 1) V M V take M from each observation's (or cluster's) weighted
gradient.

Writes tests/estim/ordered_data.txt (the fixture) and
tests/estim/ordered_reference.txt.  Not run by CI: run it by hand after a
change of the fixture and commit both files.

Each reference line: model case k, then k parameters (coefficients, then
cut points), the lower triangle of the variance by rows, e(ll), e(ll_0).
"""
import math
import os

from refmath import inverse, solve

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "estim")
VALUES = (5.0, 1.0, 3.0, 8.0)


def fixture():
    """40 observations: y in {1, 3, 5, 8}, x1, x2, fw (1..3), g (8 clusters)."""
    rows = []
    state = 777
    def rnd():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state / 2147483648.0
    for i in range(40):
        x1 = round(rnd() * 6 - 3, 3)
        x2 = round(rnd() * 2, 3)
        u = 0.7 * x1 - 0.5 * x2 + math.log(1 / rnd() - 1)
        y = 1.0 if u < -1 else 3.0 if u < 0.5 else 5.0 if u < 2 else 8.0
        rows.append((y, x1, x2, 1 + i % 3, 1 + i % 8))
    return rows


def F(model, z):
    return 1 / (1 + math.exp(-z)) if model == "logit" else 0.5 * math.erfc(-z / math.sqrt(2))


def f(model, z):
    if model == "logit":
        p = 1 / (1 + math.exp(-z))
        return p * (1 - p)
    return math.exp(-0.5 * z * z) / math.sqrt(2 * math.pi)


def fprime(model, z):
    if model == "logit":
        p = 1 / (1 + math.exp(-z))
        return p * (1 - p) * (1 - 2 * p)
    return -z * f(model, z)


def obs_terms(model, theta, x, j, ncut):
    """ln P, its gradient and Hessian in theta for an observation of category j."""
    p = len(x)
    k = p + ncut
    xb = sum(a * b for a, b in zip(x, theta[:p]))
    # P = F(a) - F(b), a = c_j - xb (absent for the top), b = c_{j-1} - xb.
    da = [0.0] * k
    db = [0.0] * k
    Fa, fa, fpa = 1.0, 0.0, 0.0
    Fb, fb, fpb = 0.0, 0.0, 0.0
    if j < ncut:
        a = theta[p + j] - xb
        Fa, fa, fpa = F(model, a), f(model, a), fprime(model, a)
        da = [-xi for xi in x] + [1.0 if c == j else 0.0 for c in range(ncut)]
    if j > 0:
        b = theta[p + j - 1] - xb
        Fb, fb, fpb = F(model, b), f(model, b), fprime(model, b)
        db = [-xi for xi in x] + [1.0 if c == j - 1 else 0.0 for c in range(ncut)]
    P = Fa - Fb
    dP = [fa * da[i] - fb * db[i] for i in range(k)]
    d2P = [[fpa * da[i] * da[l] - fpb * db[i] * db[l] for l in range(k)] for i in range(k)]
    grad = [dP[i] / P for i in range(k)]
    hess = [[d2P[i][l] / P - grad[i] * grad[l] for l in range(k)] for i in range(k)]
    return math.log(P), grad, hess


def fit(model, rows, weighted):
    cats = sorted(set(r[0] for r in rows))
    ncut = len(cats) - 1
    X = [[r[1], r[2]] for r in rows]
    J = [cats.index(r[0]) for r in rows]
    W = [float(r[3]) if weighted else 1.0 for r in rows]
    p = 2
    k = p + ncut
    tot = sum(W)
    cum = 0.0
    theta = [0.0] * p
    props = [sum(w for w, j in zip(W, J) if j == c) / tot for c in range(len(cats))]
    for c in range(ncut):
        cum += props[c]
        theta.append(math.log(cum / (1 - cum)) if model == "logit"
                     else solve_inv_normal(cum))
    ll0 = sum(w * math.log(props[j]) for w, j in zip(W, J))
    for _ in range(200):
        g = [0.0] * k
        H = [[0.0] * k for _ in range(k)]
        for x, j, w in zip(X, J, W):
            _, gr, he = obs_terms(model, theta, x, j, ncut)
            for i in range(k):
                g[i] += w * gr[i]
                for l in range(k):
                    H[i][l] -= w * he[i][l]
        step = solve(H, g)
        theta = [t + s for t, s in zip(theta, step)]
        if max(abs(s) / (abs(t) + 1e-3) for s, t in zip(step, theta)) < 1e-15:
            break
    H = [[0.0] * k for _ in range(k)]
    ll = 0.0
    grads = []
    for x, j, w in zip(X, J, W):
        l, gr, he = obs_terms(model, theta, x, j, ncut)
        ll += w * l
        grads.append(gr)
        for i in range(k):
            for m in range(k):
                H[i][m] -= w * he[i][m]
    return theta, inverse(H), ll, ll0, W, grads


def solve_inv_normal(p):
    lo, hi = -40.0, 40.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if 0.5 * math.erfc(-mid / math.sqrt(2)) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def sandwich(V, W, grads, clusters):
    k = len(V)
    M = [[0.0] * k for _ in range(k)]
    if clusters is None:
        for w, g in zip(W, grads):
            for i in range(k):
                for j in range(k):
                    M[i][j] += w * w * g[i] * g[j]
        n = len(W)
        fac = n / (n - 1)
    else:
        tot = {}
        for w, g, c in zip(W, grads, clusters):
            t = tot.setdefault(c, [0.0] * k)
            for i in range(k):
                t[i] += w * g[i]
        for t in tot.values():
            for i in range(k):
                for j in range(k):
                    M[i][j] += t[i] * t[j]
        fac = len(tot) / (len(tot) - 1)
    VM = [[sum(V[i][h] * M[h][j] for h in range(k)) for j in range(k)] for i in range(k)]
    return [[fac * sum(VM[i][h] * V[h][j] for h in range(k)) for j in range(k)] for i in range(k)]


def main():
    rows = fixture()
    with open(os.path.join(OUT, "ordered_data.txt"), "w") as out:
        out.write("# y x1 x2 fw g\n")
        for r in rows:
            out.write("%r %r %r %d %d\n" % r)
    lines = []
    for model in ("logit", "probit"):
        for case in ("none", "fw", "robust", "cluster"):
            theta, V, ll, ll0, W, grads = fit(model, rows, case == "fw")
            if case == "robust":
                V = sandwich(V, W, grads, None)
            elif case == "cluster":
                V = sandwich(V, W, grads, [r[4] for r in rows])
            k = len(theta)
            vals = theta + [V[i][j] for i in range(k) for j in range(i + 1)] + [ll, ll0]
            lines.append("%s %s %d %s" % (model, case, k, " ".join(repr(v) for v in vals)))
    with open(os.path.join(OUT, "ordered_reference.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
