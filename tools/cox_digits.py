#!/usr/bin/env python3
"""Reference values for Cox regression on data whose risk scores span many
orders of magnitude, summed by definition in mpmath at 50 digits: writes
tests/estim/cox_digits.csv (a tie fixture with strata, delayed entry and
censorings at failure times) and tests/estim/cox_digits.ref with

- -lnL of R's women data (time weight, covariate height, every row a
  failure) at four coefficients, and of a six-row delayed-entry example;
- -lnL, its gradient and Hessian on the tie fixture under the Breslow,
  Efron, exact partial and exact marginal methods, and -lnL with a
  time-varying covariate under Breslow and Efron;
- the Breslow cumulative baseline hazard, martingale, Schoenfeld and
  efficient score residuals there.

Each risk set is the set of rows of the stratum with t0 < t <= t1; its
sums are formed directly, each subset for the exact partial likelihood
enumerated, and the derivatives taken numerically from the likelihood.
Run from the top of the tree.
"""
import itertools
import mpmath as mp

from cox_exactm import NODES, WEIGHTS  # the 15-point Gauss-Laguerre rule

mp.mp.dps = 50
GL = [(mp.mpf(t), mp.mpf(w)) for t, w in zip(NODES, WEIGHTS)]

# st, t0, t, d, x1, x2
TIES = [(1, 0, 2, 1, 30, 1), (1, 0, 2, 1, -25, 0), (1, 0, 3, 0, 10, 1), (1, 1, 3, 1, -5, 2),
        (1, 0, 4, 1, 40, 0), (1, 2, 4, 1, 0, 1), (1, 0, 4, 0, -30, 1), (1, 0, 4, 1, 12, 2),
        (1, 3, 5, 1, 20, 0), (1, 0, 6, 0, -15, 2), (2, 0, 1, 1, 35, 1), (2, 0, 1, 1, -35, 0),
        (2, 0, 2, 1, 5, 1), (2, 1, 3, 1, -10, 0), (2, 0, 3, 1, 15, 2), (2, 0, 3, 0, 0, 1),
        (2, 2, 4, 1, 25, 0), (2, 0, 5, 0, -20, 1)]
B = [mp.mpf("1.1"), mp.mpf("-0.7")]
BT = [mp.mpf("1.1"), mp.mpf("-0.7"), mp.mpf("0.3")]


def groups(data):
    """(stratum, time, failures, risk set) for each failure time."""
    out = []
    for st in sorted({r[0] for r in data}):
        rows = [i for i, r in enumerate(data) if r[0] == st]
        for t in sorted({data[i][2] for i in rows if data[i][3]}):
            fail = [i for i in rows if data[i][3] and data[i][2] == t]
            risk = [i for i in rows if data[i][1] < t <= data[i][2]]
            out.append((st, t, fail, risk))
    return out


def xb_of(data, b, i, t):
    r = data[i]
    v = r[4] * b[0] + r[5] * b[1]
    if len(b) > 2:
        v += r[5] * t * b[2]
    return v


def lnl(data, b, method):
    total = mp.mpf(0)
    for _, t, fail, risk in groups(data):
        xb = {i: xb_of(data, b, i, t) for i in risk}
        r = {i: mp.e ** xb[i] for i in risk}
        d = len(fail)
        S0 = mp.fsum(r[i] for i in risk)
        if method == "breslow" or d == 1:
            total += mp.fsum(xb[i] for i in fail) - d * mp.log(S0)
        elif method == "efron":
            D = mp.fsum(r[i] for i in fail)
            total += mp.fsum(xb[i] for i in fail)
            total -= mp.fsum(mp.log(S0 - mp.mpf(m) / d * D) for m in range(d))
        elif method == "exactp":
            Q = mp.fsum(mp.fprod(r[i] for i in c) for c in itertools.combinations(risk, d))
            total += mp.fsum(xb[i] for i in fail) - mp.log(Q)
        else:
            S = S0 - mp.fsum(r[i] for i in fail)
            Q = mp.fsum(w * mp.fprod(1 - mp.e ** (-r[i] * tt / S) for i in fail) for tt, w in GL)
            total += mp.log(Q)
    return total


def deriv(f, b):
    k = len(b)
    g = [mp.diff(lambda *v: f(list(v)), b, tuple(1 if j == i else 0 for j in range(k)))
         for i in range(k)]
    H = [[mp.diff(lambda *v: f(list(v)), b,
                   tuple((j == i) + (j == h) for j in range(k))) for h in range(k)]
         for i in range(k)]
    return g, H


def fmt(x):
    return mp.nstr(x, 17, min_fixed=-1, max_fixed=-1) if x != 0 else "0"


def mat(name, rows):
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join(fmt(v) for v in r) for r in rows))


WOMEN = list(zip(range(58, 73), [115, 117, 120, 123, 126, 129, 132, 135, 139, 142, 146, 150,
                                 154, 159, 164]))


def women_f(b):
    data = [(1, 0, w, 1, h, 0) for h, w in WOMEN]
    return -lnl(data, [mp.mpf(b), mp.mpf(0)], "breslow")


def delayed_f(b):
    # t = _n, d = mod(_n, 2), x = _n * 0.3 + mod(_n, 3), t0 the previous t
    # except at rows 1 and 4.  The covariate is read as the double stored.
    data = []
    for n in range(1, 7):
        x = mp.mpf(float(n * 0.3 + n % 3))
        t0 = 0 if n in (1, 4) else n - 1
        data.append((1, t0, n, n % 2, x, 0))
    return -lnl(data, [mp.mpf(b), mp.mpf(0)], "breslow")


def main():
    lines = []
    for j, b in enumerate(["-1.024319", "-1.716136", "-2.528135", "-3.494071"], 1):
        lines.append("scalar r_women%d = %s" % (j, fmt(women_f(b))))
    lines.append("scalar r_delayed = %s" % fmt(delayed_f("-12.17414")))
    for m in ["breslow", "efron", "exactp", "exactm"]:
        f = lambda b, m=m: -lnl(TIES, b, m)
        g, H = deriv(f, B)
        lines.append("scalar r_f_%s = %s" % (m, fmt(f(B))))
        lines.append(mat("r_g_" + m, [g]))
        lines.append(mat("r_H_" + m, H))
    for m in ["breslow", "efron"]:
        lines.append("scalar r_ft_%s = %s" % (m, fmt(-lnl(TIES, BT, m))))
    # Breslow cumulative hazard at each row's exit and martingale residuals.
    haz = []
    mg = []
    gs = groups(TIES)
    for i, r in enumerate(TIES):
        H = mp.fsum(len(f) / mp.fsum(mp.e ** xb_of(TIES, B, j, t) for j in risk)
                    for st, t, f, risk in gs if st == r[0] and t <= r[2])
        haz.append(H)
        ri = mp.e ** xb_of(TIES, B, i, 0)
        used = mp.fsum(ri * len(f) / mp.fsum(mp.e ** xb_of(TIES, B, j, t) for j in risk)
                       for st, t, f, risk in gs if i in risk)
        mg.append(r[3] - used)
    lines.append(mat("r_chaz", [haz]))
    lines.append(mat("r_mgale", [mg]))
    # Schoenfeld residuals of the failures (0 for censorings here) and the
    # efficient score residuals, both for x1 and x2.
    sch = [[mp.mpf(0)] * len(TIES) for _ in range(2)]
    esr = [[mp.mpf(0)] * len(TIES) for _ in range(2)]
    for st, t, f, risk in gs:
        r = {j: mp.e ** xb_of(TIES, B, j, t) for j in risk}
        S0 = mp.fsum(r.values())
        for c in range(2):
            xbar = mp.fsum(r[j] * TIES[j][4 + c] for j in risk) / S0
            for i in f:
                sch[c][i] += TIES[i][4 + c] - xbar
                esr[c][i] += TIES[i][4 + c] - xbar
            for j in risk:
                esr[c][j] -= r[j] * len(f) / S0 * (TIES[j][4 + c] - xbar)
    lines.append(mat("r_sch", sch))
    lines.append(mat("r_esr", esr))
    with open("tests/estim/cox_digits.ref", "w") as out:
        out.write("\n".join(lines) + "\n")
    with open("tests/estim/cox_digits.csv", "w") as out:
        out.write("st,t0,t,d,x1,x2\n")
        for r in TIES:
            out.write(",".join(str(v) for v in r) + "\n")


main()
