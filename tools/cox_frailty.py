#!/usr/bin/env python3
"""Reference fit of Cox regression with a fixed gamma frailty, in mpmath:
the Breslow partial likelihood of x b + w_g (w_g the parameter of frailty
group g) plus the penalty sum_g nu (w_g - exp(w_g)), nu = 1/theta, maximised
by Newton's method with derivatives taken numerically from the penalised
likelihood.  Writes the fixture tests/estim/cox_frailty.csv and
tests/estim/cox_frailty.ref: the estimates and the log likelihood at them,
which adds to the penalised likelihood the constant
sum_m lngamma(nu + D_m) + nu ln nu + (1 - ln(nu + D_m)) (nu + D_m) - lngamma(nu),
D_m the failures of group m.  Run from the top of the tree.
"""
import mpmath as mp

mp.mp.dps = 40
THETA = mp.mpf("0.5")
NU = 1 / THETA
# t, d, x, g
DATA = [(1, 1, 0.5, 1), (2, 1, 1.2, 2), (2, 1, -0.3, 3), (3, 0, 0.8, 1), (4, 1, 2.0, 2),
        (4, 1, -1.0, 3), (5, 1, 0.1, 1), (5, 0, 0.7, 2), (6, 1, 1.5, 3), (7, 0, -0.2, 1),
        (8, 1, 0.4, 2), (9, 1, 0.9, 3), (10, 1, -0.6, 1), (11, 0, 0.3, 2), (12, 1, 1.1, 3)]
G = 3


def penalised(p):
    beta, w = p[0], p[1:]
    xb = [beta * mp.mpf(x) + w[g - 1] for _, _, x, g in DATA]
    ll = mp.mpf(0)
    for t in sorted({row[0] for row in DATA if row[1]}):
        S0 = mp.fsum(mp.e ** xb[j] for j, row in enumerate(DATA) if row[0] >= t)
        D = [j for j, row in enumerate(DATA) if row[0] == t and row[1]]
        ll += mp.fsum(xb[j] for j in D) - len(D) * mp.log(S0)
    return ll + mp.fsum(NU * (wg - mp.e ** wg) for wg in w)


def constant():
    c = mp.mpf(0)
    for m in range(1, G + 1):
        D = sum(1 for row in DATA if row[3] == m and row[1])
        a = NU + D
        c += mp.loggamma(a) + NU * mp.log(NU) + (1 - mp.log(a)) * a - mp.loggamma(NU)
    return c


def main():
    k = 1 + G
    p = [mp.mpf(0)] * k
    f = lambda *q: penalised(list(q))
    for _ in range(30):
        g = mp.matrix([mp.diff(f, p, tuple(1 if i == j else 0 for i in range(k))) for j in range(k)])
        H = mp.matrix(k, k)
        for a in range(k):
            for b in range(k):
                order = [0] * k
                order[a] += 1
                order[b] += 1
                H[a, b] = mp.diff(f, p, tuple(order))
        step = mp.lu_solve(H, g)
        p = [p[i] - step[i] for i in range(k)]
        if max(abs(s) for s in step) < mp.mpf("1e-30"):
            break
    with open("tests/estim/cox_frailty.csv", "w") as fh:
        fh.write("t,d,x,g\n")
        for row in DATA:
            fh.write(",".join(str(v) for v in row) + "\n")
    s = lambda v: mp.nstr(v, 17)
    with open("tests/estim/cox_frailty.ref", "w") as fh:
        fh.write("matrix r_b = (%s)\n" % ", ".join(s(v) for v in p))
        fh.write("scalar r_ll = %s\n" % s(penalised(p) + constant()))


if __name__ == "__main__":
    main()
