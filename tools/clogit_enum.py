"""Conditional-logit log likelihood, gradient and minus the Hessian by exact
enumeration of the k-member subsets of every group, in 50-digit decimal
arithmetic, for tests/estim/clogit_fit.do (the made fixture of
tools/clogit_reference.R).  Appends to the do-file fragment of scalars:
    python3 tools/clogit_enum.py tests/estim/clogit_fit.made.csv >> tests/estim/clogit_fit.values.txt
Not run by CI."""
import csv
import itertools
import sys
from decimal import Decimal, getcontext

getcontext().prec = 50


def groups(path):
    rows = list(csv.DictReader(open(path)))
    out = {}
    for r in rows:
        out.setdefault(r["g"], []).append(r)
    return out


def evaluate(gs, beta, use_offset):
    lnl = Decimal(0)
    K = len(beta)
    grad = [Decimal(0)] * K
    H = [[Decimal(0)] * K for _ in range(K)]
    for members in gs.values():
        n = len(members)
        k = sum(1 for m in members if m["y"] != "0")
        if k == 0 or k == n:
            continue
        x = [[Decimal(m["x1"]), Decimal(m["x2"])] for m in members]
        o = [Decimal(m["o"]) if use_offset else Decimal(0) for m in members]
        eta = [sum(x[p][c] * beta[c] for c in range(K)) + o[p] for p in range(n)]
        pos = [p for p in range(n) if members[p]["y"] != "0"]
        S0 = Decimal(0)
        S1 = [Decimal(0)] * K
        S2 = [[Decimal(0)] * K for _ in range(K)]
        for sub in itertools.combinations(range(n), k):
            w = sum(eta[p] for p in sub).exp()
            t = [sum(x[p][c] for p in sub) for c in range(K)]
            S0 += w
            for c in range(K):
                S1[c] += w * t[c]
                for d in range(K):
                    S2[c][d] += w * t[c] * t[d]
        lnl += sum(eta[p] for p in pos) - S0.ln()
        for c in range(K):
            grad[c] += sum(x[p][c] for p in pos) - S1[c] / S0
            for d in range(K):
                H[c][d] += S2[c][d] / S0 - S1[c] * S1[d] / (S0 * S0)
    return lnl, grad, H


def main():
    gs = groups(sys.argv[1])
    beta = [Decimal("0.3"), Decimal("-0.2")]
    for tag, off in (("off", True), ("nooff", False)):
        lnl, g, H = evaluate(gs, beta, off)
        print("scalar ref_%s_lnf = %.17g" % (tag, float(lnl)))
        for c in range(2):
            print("scalar ref_%s_g%d = %.17g" % (tag, c + 1, float(g[c])))
            for d in range(c + 1):
                print("scalar ref_%s_h%d%d = %.17g" % (tag, c + 1, d + 1, float(H[c][d])))


main()
