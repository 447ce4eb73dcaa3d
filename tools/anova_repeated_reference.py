#!/usr/bin/env python3
"""Reference values for tests/multivar/anova_repeated.do (not run by CI; its
output is pasted into the test).

Makes the two fixtures with fixed seeds (values with 3 decimals, no ties)
and writes them as CSV files into a folder; the program itself turns them
into tests/multivar/anova_repeated.a.dta and .b.dta (insheet, then y as a
double of its thousandths: generate double y2 = real(string(y * 1000,
"%9.0f")) / 1000, save):

  A  two groups g, subjects subj 1..5 nested in each group, one repeated
     variable t with 4 levels, every subject complete;
  B  two groups, subjects 1..4 in each, two repeated variables t1 (2
     levels) and t2 (3 levels).

For each fixture it computes, in exact rational arithmetic: the pooled
within-group covariance S of the repeated cells (cells in the order of the
repeated variables' values; sums over the groups of the cross-products of
the deviations from the group's cell means, divided by the number of
subjects less the number of groups); the Greenhouse-Geisser epsilon
(tr D)^2 / (p tr(D^2)) with D = C S C' for an orthonormal basis C of the
subset's contrasts, taken here from the orthogonal polynomials and their
Kronecker products (a different basis from the program's, which the epsilon
does not depend on); the Huynh-Feldt epsilon of the form
(N_bse p gg - 2) / (p (df_bse - p gg)); Box's epsilon 1/p; and the F
statistics of the balanced analysis of variance.  The upper-tail F
probabilities with the epsilon-scaled degrees of freedom come from R's pf()
(Rscript), printed with 17 significant digits.

Usage: tools/anova_repeated_reference.py OUTDIR
"""
import itertools
import random
import subprocess
import sys
from fractions import Fraction as Fr

POLY = {2: [[-1, 1]], 3: [[-1, 0, 1], [1, -2, 1]], 4: [[-3, -1, 1, 3], [1, -1, -1, 1], [-1, 3, -3, 1]]}


def make(seed, groups, subjects, levels):
    rng = random.Random(seed)
    cells = list(itertools.product(*[range(1, m + 1) for m in levels]))
    seen, rows = set(), []
    for g in range(1, groups + 1):
        for s in range(1, subjects + 1):
            for c in cells:
                while True:
                    y = Fr(rng.randint(0, 20000), 1000) + Fr(sum(c), 1) + g
                    if y not in seen:
                        break
                seen.add(y)
                rows.append((g, s) + c + (y,))
    return cells, rows


def covariance(cells, rows, groups, subjects):
    c = len(cells)
    S = [[Fr(0)] * c for _ in range(c)]
    for g in range(1, groups + 1):
        ys = {}
        for r in rows:
            if r[0] == g:
                ys.setdefault(r[1], {})[r[2:-1]] = r[-1]
        mean = [sum(ys[s][cell] for s in ys) / len(ys) for cell in cells]
        for s in ys:
            d = [ys[s][cell] - mean[j] for j, cell in enumerate(cells)]
            for j in range(c):
                for l in range(c):
                    S[j][l] += d[j] * d[l]
    n = groups * (subjects - 1)
    return [[v / n for v in row] for row in S]


def contrasts(levels, subset):
    rows = [[1]]
    for i, m in enumerate(levels):
        part = POLY[m] if i in subset else [[1] * m]
        rows = [[a * b for a in ra for b in rb] for ra in rows for rb in part]
    return rows


def epsilons(S, C, N_bse, df_bse):
    # D_ab = c_a S c_b / (|c_a| |c_b|) for orthogonal rows: its square and
    # the diagonal are rational.
    def q(a, b):
        return sum(a[j] * S[j][l] * b[l] for j in range(len(a)) for l in range(len(b)))
    nn = [sum(x * x for x in a) for a in C]
    tr = sum(q(a, a) / nn[i] for i, a in enumerate(C))
    tr2 = sum(q(a, b) ** 2 / (nn[i] * nn[k]) for i, a in enumerate(C) for k, b in enumerate(C))
    p = len(C)
    gg = tr * tr / (p * tr2)
    hf = (N_bse * p * gg - 2) / (p * (df_bse - p * gg))
    return gg, hf, Fr(1, p)


def effects(rows, nfac):
    """Balanced sums of squares of every crossed set of the factors g and the
    repeated variables (indices 0 and 2..), the nested subj|g, the residual."""
    N = len(rows)
    y = [r[-1] for r in rows]
    keys = [0] + list(range(2, 2 + nfac))

    def means(idx):
        acc = {}
        for r in rows:
            k = tuple(r[i] for i in idx)
            acc.setdefault(k, []).append(r[-1])
        return {k: sum(v) / len(v) for k, v in acc.items()}

    margin = {}
    for n in range(len(keys) + 1):
        for sub in itertools.combinations(keys, n):
            margin[sub] = means(sub)
    ss = {}
    for n in range(1, len(keys) + 1):
        for F in itertools.combinations(keys, n):
            tot = Fr(0)
            for r in rows:
                e = Fr(0)
                for m in range(len(F) + 1):
                    for A in itertools.combinations(F, m):
                        e += (-1) ** (len(F) - m) * margin[A][tuple(r[i] for i in A)]
                tot += e * e
            ss[F] = tot
    gs = means((0, 1))
    ss['subj|g'] = sum((gs[(r[0], r[1])] - margin[(0,)][(r[0],)]) ** 2 for r in rows)
    ybar = sum(y) / N
    total = sum((v - ybar) ** 2 for v in y)
    ss['res'] = total - sum(ss.values())
    return ss


def pf(queries):
    expr = ";".join("cat(format(pf(%r, %r, %r, lower.tail=FALSE), digits=17), '\\n')" % q
                    for q in queries)
    out = subprocess.run(["Rscript", "-e", expr], capture_output=True, text=True, check=True)
    return [float(v) for v in out.stdout.split()]


def fixture(name, seed, groups, subjects, levels, outdir):
    cells, rows = make(seed, groups, subjects, levels)
    nfac = len(levels)
    names = ["g", "subj"] + (["t"] if nfac == 1 else ["t%d" % (i + 1) for i in range(nfac)]) + ["y"]
    with open("%s/%s.csv" % (outdir, name), "w") as f:
        f.write(",".join(names) + "\n")
        for r in rows:
            f.write(",".join(str(v) for v in r[:-1]) + ",%.3f\n" % float(r[-1]))
    S = covariance(cells, rows, groups, subjects)
    N_bse, df_bse = groups * subjects, groups * (subjects - 1)
    print("* fixture %s: N_bse %d, df_bse %d" % (name, N_bse, df_bse))
    for j, row in enumerate(S):
        for l, v in enumerate(row):
            print("S %d %d %.17g" % (j + 1, l + 1, float(v)))
    ss = effects(rows, nfac)
    lv = {0: groups}
    for i, m in enumerate(levels):
        lv[2 + i] = m
    dfres = len(rows) - 1 - (groups - 1) - groups * (subjects - 1) - sum(
        eval("*".join(str(lv[i] - 1) for i in k)) for k in ss if isinstance(k, tuple) and k != (0,))
    msres = ss['res'] / dfres
    j = 0
    for n in range(1, nfac + 1):
        for subset in itertools.combinations(range(nfac), n):
            j += 1
            gg, hf, box = epsilons(S, contrasts(levels, subset), N_bse, df_bse)
            print("subset %d: gg %.17g hf %.17g box %.17g" % (j, float(gg), float(hf), float(box)))
            hfu = min(hf, 1)
            # The within-subject terms of the subset: its variables, with or without g.
            rep = tuple(2 + i for i in subset)
            for term in (rep, (0,) + rep):
                df = 1
                for i in term:
                    df *= lv[i] - 1
                F = (ss[term] / df) / msres
                p = pf([(float(F), float(df * e), float(dfres * e)) for e in (1, hfu, gg, box)])
                print("  term %s df %d F %.17g p %s" % (term, df, float(F),
                                                       " ".join("%.17g" % v for v in p)))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    fixture("anova_repeated.a", 5601, 2, 5, [4], out)
    fixture("anova_repeated.b", 5602, 2, 4, [2, 3], out)
