#!/usr/bin/env python3
"""Independent multinomial-logit fits of the 36-observation fixture of
tests/estim/mlogit.do in 50-digit decimal arithmetic: Newton's method on
each parametrisation written out by hand (no elimination), the variance
as the inverse information mapped back to the full coefficients, the
robust and cluster sandwiches with their N/(N-1) and G/(G-1) factors.
Writes tests/estim/mlogit_reference.txt.  Not run by CI."""
from decimal import Decimal as D, getcontext
import os

getcontext().prec = 50
Y = [5,5,1,2,5,2,2,2,1,5,5,1,2,1,5,1,1,5,2,1,1,5,2,1,1,5,2,1,2,2,2,1,2,2,5,1]
X1 = [5,2,2,5,1,3,7,3,3,6,1,7,1,4,1,7,7,8,1,9,3,5,2,6,4,4,3,5,4,2,3,8,5,7,1,7]
X2 = [1,1,1,0,0,0,0,0,1,0,1,1,1,1,0,1,1,0,0,1,0,0,0,1,1,0,0,1,0,0,0,1,1,0,0,0]
N = len(Y)
G = [(i // 4) + 1 for i in range(N)]


def solve(A, b):
    n = len(A)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(M[r][c]))
        M[c], M[p] = M[p], M[c]
        for r in range(n):
            if r != c and M[r][c] != 0:
                f = M[r][c] / M[c][c]
                M[r] = [a - f * e for a, e in zip(M[r], M[c])]
    return [M[i][n] / M[i][i] for i in range(n)]


def inverse(A):
    n = len(A)
    cols = [solve(A, [D(int(i == j)) for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def fit(base, eqs, T, t0):
    """eqs: outcome of each equation; b = t0 + T a (6 full coefficients,
    per equation x1 x2 _cons).  Returns b, V, lnL, per-observation scores."""
    K = 3 * len(eqs)
    nf = len(T[0])
    a = [D(0)] * nf

    def full(a):
        return [t0[i] + sum(T[i][f] * a[f] for f in range(nf)) for i in range(K)]

    def evaluate(a):
        b = full(a)
        ll, g, H, S = D(0), [D(0)] * K, [[D(0)] * K for _ in range(K)], []
        for i in range(N):
            x = [D(X1[i]), D(X2[i]), D(1)]
            e = [sum(x[j] * b[3 * q + j] for j in range(3)).exp() for q in range(len(eqs))]
            s = 1 + sum(e)
            P = [v / s for v in e]
            yq = eqs.index(Y[i]) if Y[i] in eqs else -1
            ll += (b[3 * yq] * x[0] + b[3 * yq + 1] * x[1] + b[3 * yq + 2] if yq >= 0 else 0) - s.ln()
            r = [(1 if q == yq else 0) - P[q] for q in range(len(eqs))]
            S.append([r[q] * x[j] for q in range(len(eqs)) for j in range(3)])
            for q in range(len(eqs)):
                for j in range(3):
                    g[3 * q + j] += r[q] * x[j]
                    for u in range(len(eqs)):
                        for k in range(3):
                            H[3 * q + j][3 * u + k] += x[j] * x[k] * P[q] * ((1 if q == u else 0) - P[u])
        ga = [sum(T[i][f] * g[i] for i in range(K)) for f in range(nf)]
        Ha = [[sum(T[i][f] * H[i][k] * T[k][h] for i in range(K) for k in range(K)) for h in range(nf)]
              for f in range(nf)]
        return ll, ga, Ha, S

    for _ in range(40):
        ll, ga, Ha, S = evaluate(a)
        step = solve(Ha, ga)
        a = [u + v for u, v in zip(a, step)]
        if max(abs(v) for v in step) < D("1e-40"):
            break
    ll, ga, Ha, S = evaluate(a)
    Vi = inverse(Ha)
    V = [[sum(T[i][f] * Vi[f][h] * T[k][h] for f in range(nf) for h in range(nf)) for k in range(K)]
         for i in range(K)]
    return full(a), V, ll, S


def sandwich(V, S, groups):
    K = len(V)
    sums = {}
    for i in range(N):
        key = groups[i]
        acc = sums.setdefault(key, [D(0)] * K)
        for j in range(K):
            acc[j] += S[i][j]
    M = [[sum(s[j] * s[k] for s in sums.values()) for k in range(K)] for j in range(K)]
    n = len(sums)
    f = D(n) / D(n - 1)
    return [[f * sum(V[i][a] * M[a][b] * V[b][k] for a in range(K) for b in range(K)) for k in range(K)]
            for i in range(K)]


def ident(n):
    return [[D(int(i == j)) for j in range(n)] for i in range(n)]


def sig(x):
    return "0" if x == 0 else format(x, ".10g")


out = []


def report(name, b, V, ll):
    out.append("%s b %s" % (name, " ".join(sig(v) for v in b)))
    out.append("%s se %s" % (name, " ".join(sig(V[i][i].sqrt()) if V[i][i] > 0 else "0" for i in range(len(b)))))
    if ll is not None:
        out.append("%s ll %s" % (name, sig(ll)))


zero6 = [D(0)] * 6
b, V, ll, S = fit(1, [2, 5], ident(6), zero6)
report("U", b, V, ll)
report("U_robust", b, sandwich(V, S, list(range(N))), None)
report("U_cluster", b, sandwich(V, S, G), None)
# A: [2]x1 = [5]x1, [5]x2 = 0.  Free: [2]x1 [2]x2 [2]_cons [5]_cons.
TA = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [1, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 1]]
report("A", *fit(1, [2, 5], [[D(v) for v in r] for r in TA], zero6)[:3])
# B: [2]_cons = [5]_cons.  Free: [2]x1 [2]x2 [5]x1 [5]x2 and the shared constant.
TB = [[1, 0, 0, 0, 0], [0, 1, 0, 0, 0], [0, 0, 0, 0, 1], [0, 0, 1, 0, 0], [0, 0, 0, 1, 0], [0, 0, 0, 0, 1]]
report("B", *fit(1, [2, 5], [[D(v) for v in r] for r in TB], zero6)[:3])
# C: [5]x2 = -2.
TC = [[D(1) if (i < 4 and j == i) or (i == 5 and j == 4) else D(0) for j in range(5)] for i in range(6)]
report("C", *fit(1, [2, 5], TC, [D(0)] * 4 + [D(-2), D(0)])[:3])
b, V, ll, S = fit(2, [1, 5], ident(6), zero6)
report("base2", b, V, ll)
path = os.path.join(os.path.dirname(__file__), "..", "tests", "estim", "mlogit_reference.txt")
with open(path, "w") as f:
    f.write("# b and se per equation ([2] or [1], then [5]): x1 x2 _cons; 10 significant digits\n")
    f.write("\n".join(out) + "\n")
print("\n".join(out))
