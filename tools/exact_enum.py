"""Brute-force reference of the exact sample-space enumeration, in exact
fractions, for tests/estim/exact_enum.do.

Every outcome vector is enumerated: for the logistic model y_i runs over
0..w_i with weight prod binom(w_i, y_i); for the Poisson model over every
vector with the stratum totals, weight prod e_i^y_i / y_i! (e_i = 1 without
exposure).  Vectors that miss the conditioned values (stratum event totals,
the observed statistics of condvars()) are dropped; the distinct vectors of
T_j = sum_i y_i x_ij are summed.  Writes, for each case NAME:
    exact_enum.NAME.csv      the data (y, covariates, w, g, e as used)
    exact_enum.NAME.res.csv  r_x1.., r_w: the distribution
and the do-file fragment exact_enum.ref with the expected r() values.
    python3 tools/exact_enum.py tests/estim
Not run by CI."""
import csv
import itertools
import math
import random
import sys
from fractions import Fraction as F


def case_a():
    rnd = random.Random(11)
    xs = [-1, 0, 0.5, 2, 3]
    rows = [dict(y=rnd.randint(0, 1), x1=rnd.choice(xs)) for _ in range(12)]
    return dict(rows=rows, cov=["x1"], opts="")


def case_b():
    rnd = random.Random(12)
    rows = [dict(y=rnd.randint(0, 1), x1=rnd.randint(0, 3), x2=rnd.choice([-0.5, 0.25, 1, 1.5, 2.75]),
                 w=rnd.randint(1, 4)) for _ in range(8)]
    return dict(rows=rows, cov=["x1", "x2"], weight="w", opts="condcons")


def case_c():
    rnd = random.Random(17)
    rows = []
    for g in (1, 2, 3):
        for _ in range(4):
            rows.append(dict(y=rnd.randint(0, 1), x1=rnd.randint(0, 1), x2=rnd.choice([0, 1.5, 2, 3.25, -1]),
                             w=rnd.randint(1, 2), g=g))
    return dict(rows=rows, cov=["x1", "x2"], weight="w", group="g", cond=["x1"],
                opts="group(g) condvars(x1)")


def case_d():
    rnd = random.Random(19)
    rows = []
    for g, n in ((1, 5), (2, 5), (3, 4)):
        for _ in range(n):
            rows.append(dict(y=rnd.randint(0, 1), x1=rnd.randint(0, 1), x2=rnd.randint(0, 1),
                             x3=rnd.choice([0, 1, 2, 3.5]), x4=rnd.choice([-2, 0.5, 1, 4]), g=g))
    return dict(rows=rows, cov=["x1", "x2", "x3", "x4"], group="g", cond=["x1", "x2", "x3"],
                opts="group(g) condvars(x1 x2 x3)")


def case_e():
    rows = [dict(y=y, x1=x1, x2=x2, e=e) for y, x1, x2, e in
            [(2, 1, 0.5, 0.5), (0, 0, 1, 1), (1, 2, -1, 2), (3, 1, 0, 1.5), (0, 3, 2, 3), (1, 0, 1.25, 1)]]
    return dict(rows=rows, cov=["x1", "x2"], poisson=True, exposure="e", opts="poisson condcons exposure(e)")


CASES = dict(a=case_a, b=case_b, c=case_c, d=case_d, e=case_e)


def fr(v):
    return F(str(v))


def strata_of(case):
    rows = case["rows"]
    if case.get("group"):
        out, prev = [], None
        for r in rows:
            if prev is None or r[case["group"]] != prev:
                out.append([])
            out[-1].append(r)
            prev = r[case["group"]]
        return out
    if "condcons" in case["opts"]:
        return [rows]
    return None


def enumerate_case(case):
    rows, cov = case["rows"], case["cov"]
    w = [fr(r.get(case.get("weight", ""), 1)) if case.get("weight") else F(1) for r in rows]
    y = [fr(r["y"]) for r in rows]
    x = [[fr(r[c]) for c in cov] for r in rows]
    tobs = [sum(w[i] * y[i] * x[i][j] for i in range(len(rows))) for j in range(len(cov))]
    strata = strata_of(case)
    gsy, gn = [], []
    if strata:
        i = 0
        for s in strata:
            gsy.append(sum(w[i + m] * y[i + m] for m in range(len(s))))
            gn.append(sum(w[i + m] for m in range(len(s))))
            i += len(s)
    cond = [cov.index(c) for c in case.get("cond", [])]
    dist = {}
    n = len(rows)
    if not case.get("poisson"):
        ranges = [range(int(w[i]) + 1) for i in range(n)]
        for ys in itertools.product(*ranges):
            if strata:
                i, ok = 0, True
                for s, tot in zip(strata, gsy):
                    if sum(ys[i:i + len(s)]) != tot:
                        ok = False
                        break
                    i += len(s)
                if not ok:
                    continue
            t = tuple(sum(ys[i] * x[i][j] for i in range(n)) for j in range(len(cov)))
            if any(t[j] != tobs[j] for j in cond):
                continue
            wt = 1
            for i in range(n):
                wt *= math.comb(int(w[i]), ys[i])
            dist[t] = dist.get(t, 0) + F(wt)
    else:
        e = [fr(r[case["exposure"]]) if case.get("exposure") else F(1) for r in rows]
        e = [v if v != 0 else F(1) for v in e]
        total = int(gsy[0])
        assert len(strata) == 1
        for ys in itertools.product(range(total + 1), repeat=n):
            if sum(ys) != total:
                continue
            t = tuple(sum(ys[i] * x[i][j] for i in range(n)) for j in range(len(cov)))
            if any(t[j] != tobs[j] for j in cond):
                continue
            wt = F(1)
            for i in range(n):
                wt *= e[i] ** ys[i] / math.factorial(ys[i])
            dist[t] = dist.get(t, 0) + wt
    return dict(dist=dist, tobs=tuple(tobs), sw=sum(w), sy=sum(w[i] * y[i] for i in range(n)), gsy=gsy, gn=gn)


def num(v):
    return repr(float(v)) if F(v).denominator != 1 else str(int(v))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    ref = ["* expected r() values of the cases of exact_enum.do, by tools/exact_enum.py"]
    for name, make in CASES.items():
        case = make()
        res = enumerate_case(case)
        rows = case["rows"]
        cols = ["y"] + case["cov"] + [c for c in ("w", "g", "e") if c in rows[0]]
        with open(f"{out}/exact_enum.{name}.csv", "w", newline="") as f:
            wr = csv.writer(f, lineterminator="\n")
            wr.writerow(cols)
            for r in rows:
                wr.writerow([r[c] for c in cols])
        with open(f"{out}/exact_enum.{name}.res.csv", "w", newline="") as f:
            wr = csv.writer(f, lineterminator="\n")
            wr.writerow(["r_" + c for c in case["cov"]] + ["r_w"])
            for t in sorted(res["dist"]):
                wr.writerow([num(v) for v in t] + [repr(float(res["dist"][t]))])
        ref.append(f"scalar {name}_n = {repr(float(res['dist'][res['tobs']]))}")
        ref.append(f"scalar {name}_N = {num(res['sw'])}")
        ref.append(f"scalar {name}_sy = {num(res['sy'])}")
        ref.append(f"scalar {name}_rows = {len(res['dist'])}")
        ref.append(f"scalar {name}_sum = {repr(float(sum(res['dist'].values())))}")
        ref.append(f"matrix {name}_yx = ({', '.join(num(v) for v in res['tobs'])})")
        if len(res["gsy"]) > 1:
            ref.append(f"matrix {name}_gsy = ({', '.join(num(v) for v in res['gsy'])})")
            ref.append(f"matrix {name}_gn = ({', '.join(num(v) for v in res['gn'])})")
    with open(f"{out}/exact_enum.ref", "w") as f:
        f.write("\n".join(ref) + "\n")


if __name__ == "__main__":
    main()
