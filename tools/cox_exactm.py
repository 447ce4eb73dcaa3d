#!/usr/bin/env python3
"""Reference values of the exact marginal ties method of Cox regression, in
mpmath at 40 digits: writes the fixture tests/estim/cox_exactm.csv (ties of
2 and 3 failures, a single failure with frequency weight 3) and
tests/estim/cox_exactm.ref with -lnL, its gradient and its Hessian at fixed
coefficients B, the derivatives taken numerically from the likelihood
itself; with --kernel prints the quadrature Q of one group and its first
and second derivatives for the unit test of the kernels.

The likelihood: a failure time with one failure of weight 1 contributes
w xb - w ln S0 (Breslow); any other group ln Q, Q the 15-point
Gauss-Laguerre sum of prod_j (1 - exp(-r_j t_i / S))^w_j, S the weighted
risk sum without the group, nothing when S or Q is not positive.
Run from the top of the tree.
"""
import sys
import mpmath as mp

mp.mp.dps = 40
NODES = ["0.093307812017", "0.492691740302", "1.215595412071", "2.269949526204",
         "3.667622721751", "5.425336627414", "7.565916226613", "10.120228568019",
         "13.130282482176", "16.654407708330", "20.776478899449", "25.623894226729",
         "31.407519169754", "38.530683306486", "48.026085572686"]
WEIGHTS = ["2.1823488594e-1", "3.42210177923e-1", "2.63027577942e-1", "1.26425818106e-1",
           "4.0206864921e-2", "8.56387780361e-3", "1.21243614721e-3", "1.11674392344e-4",
           "6.45992676202e-6", "2.2263169071e-7", "4.22743038498e-9", "3.92189726704e-11",
           "1.45651526407e-13", "1.48302705111e-16", "1.60059490621e-20"]
T = [mp.mpf(x) for x in NODES]
W = [mp.mpf(x) for x in WEIGHTS]

# t, d, x1, x2, w
DATA = [(1, 1, 0.5, 1, 1), (2, 1, 1.2, 0, 1), (2, 1, -0.3, 1, 1), (3, 0, 0.8, 0, 2),
        (4, 1, 2.0, 1, 1), (4, 1, -1.0, 0, 1), (4, 1, 0.1, 1, 1), (5, 0, 0.7, 0, 1),
        (6, 1, 1.5, 1, 3), (7, 0, -0.2, 0, 1), (8, 1, 0.4, 1, 1), (9, 0, 0.9, 0, 2)]
B = [mp.mpf("0.3"), mp.mpf("-0.4")]


def quad(r, w, S):
    return mp.fsum(Wi * mp.fprod((1 - mp.e ** (-rj * ti / S)) ** wj for rj, wj in zip(r, w))
                   for ti, Wi in zip(T, W))


def loglik(b):
    xb = [b[0] * mp.mpf(x1) + b[1] * mp.mpf(x2) for _, _, x1, x2, _ in DATA]
    ll = mp.mpf(0)
    for t in sorted({row[0] for row in DATA if row[1]}):
        risk = [j for j, row in enumerate(DATA) if row[0] >= t]
        D = [j for j, row in enumerate(DATA) if row[0] == t and row[1]]
        w = [DATA[j][4] for j in D]
        if len(D) == 1 and w[0] == 1:
            S0 = mp.fsum(DATA[j][4] * mp.e ** xb[j] for j in risk)
            ll += xb[D[0]] - mp.log(S0)
            continue
        S = mp.fsum(DATA[j][4] * mp.e ** xb[j] for j in risk if j not in D)
        if S <= 0:
            continue
        Q = quad([mp.e ** xb[j] for j in D], w, S)
        if Q > 0:
            ll += mp.log(Q)
    return ll


def main():
    if "--kernel" in sys.argv:
        # One group: scores exp(x b) of three failures with weights 1, 2, 1.
        x = [mp.mpf("0.5"), mp.mpf("-1"), mp.mpf("2")]
        w = [1, 2, 1]
        S1f, S2ff, S = mp.mpf("1.7"), mp.mpf("2.9"), mp.mpf("3.1")
        # Q as a function of b along one direction, the risk sums moving
        # as a set with S(b) = S exp(b S1f/S ...) is not needed: the kernel
        # takes the sums as given, so the derivatives are those of
        # Q(b) = sum W_i prod (1 - exp(-exp(x_j b) t_i / S(b)))^w_j with
        # ln S(b) having slope S1f/S and curvature S2ff/S - (S1f/S)^2.
        def Qb(b):
            lnS = mp.log(S) + b * S1f / S + b * b / 2 * (S2ff / S - (S1f / S) ** 2)
            return quad([mp.e ** (xj * b) for xj in x], w, mp.e ** lnS)
        print("Q", mp.nstr(Qb(0), 20))
        print("d1", mp.nstr(mp.diff(Qb, 0), 20))
        print("d2", mp.nstr(mp.diff(Qb, 0, 2), 20))
        return
    out = "tests/estim/cox_exactm"
    with open(out + ".csv", "w") as fh:
        fh.write("t,d,x1,x2,w\n")
        for row in DATA:
            fh.write(",".join(str(v) for v in row) + "\n")
    f = lambda b0, b1: -loglik([b0, b1])
    g = [mp.diff(f, (B[0], B[1]), (1, 0)), mp.diff(f, (B[0], B[1]), (0, 1))]
    H = [[mp.diff(f, (B[0], B[1]), (2, 0)), mp.diff(f, (B[0], B[1]), (1, 1))],
         [mp.diff(f, (B[0], B[1]), (1, 1)), mp.diff(f, (B[0], B[1]), (0, 2))]]
    s = lambda v: mp.nstr(v, 17)
    with open(out + ".ref", "w") as fh:
        fh.write("matrix r_B = (%s, %s)\n" % (s(B[0]), s(B[1])))
        fh.write("scalar r_f = %s\n" % s(f(B[0], B[1])))
        fh.write("matrix r_g = (%s, %s)\n" % (s(g[0]), s(g[1])))
        fh.write("matrix r_H = (%s, %s \\ %s, %s)\n" % (s(H[0][0]), s(H[0][1]), s(H[1][0]), s(H[1][1])))


if __name__ == "__main__":
    main()
