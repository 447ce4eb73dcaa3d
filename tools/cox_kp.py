#!/usr/bin/env python3
"""Kalbfleisch-Prentice baseline survivor of a Cox fit, the reference of the
end-to-end case on the lung data.  Reads tests/estim/cox_resid.csv (written
by tools/cox_reference.R: exit time t, failure d, covariates age sex ecog
and the coefficients of the Breslow and Efron fits), and adds per
observation the baseline survivor at its exit time and, for failures, the
hazard contribution:

  ks_b, hc_b  Breslow fit: one factor per failure time; a single failure
              has alpha = (1 - r/S)^(1/r), tied failures the root of
              sum_j r_j / (1 - alpha^r_j) = S, solved in mpmath;
  ks_e, hc_e  Efron fit: each of d tied failures its own closed-form
              factor with the risk sum S - (m/d) sum_j r_j, m = 0..d-1;
              hc_e the sum of the factors' complements.

Pure Python with mpmath; run from the top of the tree.
"""
import csv
import mpmath as mp

mp.mp.dps = 50
PATH = "tests/estim/cox_resid.csv"
NEW = ["ks_b", "hc_b", "ks_e", "hc_e"]


def factors(rows, b, efron):
    """Survivor after each failure time, and each failure's hazard part."""
    r = [mp.e ** (b[0] * mp.mpf(x["age"]) + b[1] * mp.mpf(x["sex"]) + b[2] * mp.mpf(x["ecog"]))
         for x in rows]
    times = sorted({float(x["t"]) for x in rows if x["d"] == "1"})
    surv, hc, S = {}, {}, mp.mpf(1)
    for t in times:
        risk = mp.fsum(r[j] for j, x in enumerate(rows) if float(x["t"]) >= t)
        D = [j for j, x in enumerate(rows) if x["d"] == "1" and float(x["t"]) == t]
        if efron and len(D) > 1:
            R, P, A = mp.fsum(r[j] for j in D), mp.mpf(1), mp.mpf(0)
            for m, j in enumerate(D):
                s0 = risk - mp.mpf(m) / len(D) * R
                a = (1 - r[j] / s0) ** (1 / r[j])
                P, A = P * a, A + 1 - a
            S, h = S * P, A
        elif len(D) == 1:
            j = D[0]
            a = (1 - r[j] / risk) ** (1 / r[j])
            S, h = S * a, 1 - a
        else:
            f = lambda a: mp.fsum(r[j] / (1 - a ** r[j]) for j in D) - risk
            lo, hi = mp.mpf(0), mp.mpf(1)
            for _ in range(200):  # f rises from sum r_j - S < 0 towards infinity
                a = (lo + hi) / 2
                lo, hi = (a, hi) if f(a) < 0 else (lo, a)
            S, h = S * a, 1 - a
        surv[t] = S
        for j in D:
            hc[j] = h
    return surv, hc


def main():
    with open(PATH, newline="") as fh:
        rows = list(csv.DictReader(fh))
    fields = [f for f in rows[0].keys() if f not in NEW]
    for tag, efron in (("b", False), ("e", True)):
        b = [mp.mpf(rows[0]["b%d_%s" % (j, tag)]) for j in (1, 2, 3)]
        surv, hc = factors(rows, b, efron)
        times = sorted(surv)
        for j, x in enumerate(rows):
            t = float(x["t"])
            past = [s for s in times if s <= t]
            x["ks_" + tag] = mp.nstr(surv[past[-1]] if past else mp.mpf(1), 17)
            x["hc_" + tag] = mp.nstr(hc[j], 17) if j in hc else ""
    with open(PATH, "w", newline="") as fh:
        w = csv.DictWriter(fh, fieldnames=fields + NEW, lineterminator="\n")
        w.writeheader()
        for x in rows:
            w.writerow({f: x[f] for f in fields + NEW})


if __name__ == "__main__":
    main()
