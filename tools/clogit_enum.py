"""Conditional-logit log likelihood, gradient and minus the Hessian by exact
enumeration of the k-member subsets of every group, in 50-digit decimal
arithmetic, for tests/estim/clogit_fit.do (the made fixture of
tools/clogit_reference.R).  Appends to the do-file fragment of scalars:
    python3 tools/clogit_enum.py tests/estim/clogit_fit.made.csv >> tests/estim/clogit_fit.values.txt
For tests/estim/clogit_far.do, groups whose largest indices lie about 1000
apart: --make-far writes the fixture, far computes its values:
    python3 tools/clogit_enum.py --make-far > tests/estim/clogit_far.csv
    python3 tools/clogit_enum.py tests/estim/clogit_far.csv far > tests/estim/clogit_far.values.txt
Not run by CI."""
import csv
import itertools
import math
import random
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


def make_far():
    """30 ordinary groups of 4-7 members with 1-3 positives drawn from the
    model at b = (1, -0.5), then group 90, whose positives are its two
    largest x1 (their indices about 1000 apart at the estimates), and group
    91, whose positives are its largest and a small x1."""
    rnd = random.Random(57)
    print("g,y,x1,x2")
    for g in range(1, 31):
        n = rnd.randint(4, 7)
        k = rnd.randint(1, min(3, n - 1))
        rows = []
        for _ in range(n):
            x1 = round(rnd.gauss(0, 1), 4)
            x2 = round(rnd.gauss(0, 1), 4)
            u = rnd.random()
            rows.append((x1 - 0.5 * x2 - math.log(-math.log(u)), x1, x2))
        order = sorted(range(n), key=lambda p: -rows[p][0])
        for p in range(n):
            print("%d,%d,%s,%s" % (g, 1 if p in order[:k] else 0, rows[p][1], rows[p][2]))
    for x1, x2, y in ((0, 0.5, 0), (300, -0.2, 0), (1500, 0.1, 1), (2500, 0.3, 1)):
        print("90,%d,%s,%s" % (y, x1, x2))
    for x1, x2, y in ((0, 1, 0), (1, 0, 1), (2, -1, 0), (1000, 0.5, 1), (3, 2, 0)):
        print("91,%d,%s,%s" % (y, x1, x2))


def main():
    if sys.argv[1] == "--make-far":
        make_far()
        return
    gs = groups(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2] == "far":
        for m in gs.values():
            for r in m:
                r["o"] = "0"
        lnl, g, H = evaluate(gs, [Decimal("0.9"), Decimal("-0.4")], False)
        print("scalar ref_far_lnf = %.17g" % float(lnl))
        for c in range(2):
            print("scalar ref_far_g%d = %.17g" % (c + 1, float(g[c])))
            for d in range(c + 1):
                print("scalar ref_far_h%d%d = %.17g" % (c + 1, d + 1, float(H[c][d])))
        return
    beta = [Decimal("0.3"), Decimal("-0.2")]
    for tag, off in (("off", True), ("nooff", False)):
        lnl, g, H = evaluate(gs, beta, off)
        print("scalar ref_%s_lnf = %.17g" % (tag, float(lnl)))
        for c in range(2):
            print("scalar ref_%s_g%d = %.17g" % (tag, c + 1, float(g[c])))
            for d in range(c + 1):
                print("scalar ref_%s_h%d%d = %.17g" % (tag, c + 1, d + 1, float(H[c][d])))


main()
