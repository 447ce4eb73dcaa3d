#!/usr/bin/python3
"""Reference values for the multilevel-model step tests.

Response likelihoods (links, families, composite means) and ordinal
likelihoods are computed with mpmath at 40 digits from their formulas; the
integrated likelihoods, posterior moments and point probabilities of the
random-intercept models are direct Gauss-Hermite sums (numpy hermgauss, 12
points), ordinary and adaptive, summed on a log scale.  Writes beside the
tests:

  tests/estim/mlevel_fl.csv / .ref    _vuduze_fl
  tests/estim/mlevel_ord.csv / .ref   _vuduze_ord
  tests/estim/mlevel_lnu.csv / .ref   two-level logit, ordinary and adaptive
  tests/estim/mlevel_lnu3.csv / .ref  three-level logit
  tests/estim/mlevel_big.csv / .ref   a unit whose term passes e^500

Run: /usr/bin/python3 tools/mlevel_reference.py
"""
import math
import os

import mpmath as mp
import numpy as np

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "estim")
MISSING = None


def fmt(x):
    if x is None:
        return ""
    return repr(float(x))


def write_csv(name, cols, rows):
    with open(os.path.join(OUT, name), "w") as fh:
        fh.write(",".join(cols) + "\n")
        for r in rows:
            fh.write(",".join(fmt(r[c]) if isinstance(r[c], (float, mp.mpf)) or r[c] is None
                              else repr(r[c]) for c in cols) + "\n")


# ---- response likelihoods ------------------------------------------------

def mean(link, eta, s):
    eta = mp.mpf(eta)
    if link == "logit":
        return 1 / (1 + mp.exp(-eta))
    if link == "probit":
        return mp.ncdf(eta)
    if link == "sprobit":
        return mp.ncdf(eta / s)
    if link == "log":
        return mp.exp(eta)
    if link == "recip":
        return 1 / eta
    if link == "cll":
        return 1 - mp.exp(-mp.exp(eta))
    if link == "ll":
        return mp.exp(-mp.exp(eta))
    return eta


def family_ll(fam, y, mu, N, s):
    y, mu = mp.mpf(y), mp.mpf(mu)
    if fam == "binom":
        N = mp.mpf(N)
        if (y > 0 and mu <= 0) or (N - y > 0 and 1 - mu <= 0):
            return mp.mpf(-100)
        a = mp.log(mu) if y > 0 else 0
        b = mp.log(1 - mu) if N - y > 0 else 0
        c = mp.loggamma(N + 1) - mp.loggamma(y + 1) - mp.loggamma(N - y + 1) if N > 1 else 0
        return y * a + (N - y) * b + c
    if fam == "poiss":
        return y * mp.log(mu) - mu - mp.loggamma(y + 1)
    if fam == "gauss":
        s = mp.mpf(s)
        return -(((y - mu) / s) ** 2 + mp.log(2 * mp.pi * s * s)) / 2
    s = mp.mpf(s)
    nu = 1 / (s * s)
    return nu * (mp.log(nu) - mp.log(mu)) - mp.loggamma(nu) + (nu - 1) * mp.log(y) - y * nu / mu


LINKS = ["logit", "probit", "sprobit", "log", "recip", "cll", "ll", "ident"]


def fl_reference():
    rng = np.random.default_rng(5)
    rows = []
    n = 30
    for i in range(n):
        cl = 1 + i // 4
        xb = round(float(rng.uniform(0.1, 0.9)), 3)
        zu = round(float(rng.uniform(0.0, 0.6)), 3)
        s = round(float(rng.uniform(0.5, 1.5)), 3)
        den = int(rng.integers(1, 5))
        yb = int(rng.integers(0, den + 1)) if i % 5 else 0
        if i % 5 == 0:
            den = 1  # binomial with y = 0 and N = 1
        yc = int(rng.integers(0, 6))
        yg = round(float(rng.uniform(0.3, 3.0)), 3)
        lvc = [3, 7, 5][i % 3]
        fv = 1 + (i % 2)
        ind = [1, 2, 0][(i // 2) % 3]
        co1 = round(float(rng.uniform(0.2, 1.0)), 2)
        co2 = round(float(rng.uniform(-0.5, 0.5)), 2)
        rows.append(dict(cl=cl, xb=xb, zu=zu, s=s, den=den, yb=yb, yc=yc, yg=yg, lvc=lvc, fv=fv,
                         ind=ind, co1=co1, co2=co2))
    for r in rows:
        eta = mp.mpf(r["xb"]) + mp.mpf(r["zu"])
        for l in LINKS:
            r["m_" + l] = mean(l, eta, mp.mpf(r["s"]))
        # lv() codes 3 logit, 7 probit; code 5 keeps the earlier value -1
        r["m_lv"] = r["m_logit"] if r["lvc"] == 3 else r["m_probit"] if r["lvc"] == 7 else -1.0
        r["ll_binom"] = family_ll("binom", r["yb"], r["m_logit"], r["den"], r["s"])
        r["ll_poiss"] = family_ll("poiss", r["yc"], r["m_log"], r["den"], r["s"])
        r["ll_gauss"] = family_ll("gauss", r["yg"], r["m_ident"], r["den"], r["s"])
        r["ll_gamma"] = family_ll("gamma", r["yg"], r["m_log"], r["den"], r["s"])
        r["ll_fv"] = (family_ll("binom", r["yb"], r["m_logit"], r["den"], r["s"]) if r["fv"] == 1
                      else family_ll("poiss", r["yb"], r["m_logit"], r["den"], r["s"]))
    # Composite means over clusters: T_i = sum of mu x co_i, given to ind == i.
    for c in set(r["cl"] for r in rows):
        members = [r for r in rows if r["cl"] == c]
        t1 = sum(r["m_logit"] * mp.mpf(r["co1"]) for r in members)
        t2 = sum(r["m_logit"] * mp.mpf(r["co2"]) for r in members)
        for r in members:
            r["m_comp"] = t1 if r["ind"] == 1 else t2 if r["ind"] == 2 else None
            r["ll_comp"] = (family_ll("gauss", r["yg"], r["m_comp"], 0, r["s"])
                            if r["ind"] > 0 else None)
    cols = list(rows[0].keys())
    write_csv("mlevel_fl.csv", cols, rows)


# ---- ordinal likelihoods -------------------------------------------------

def cdf(link, x, s):
    if link == "ologit":
        return 1 / (1 + mp.exp(-x))
    if link == "oprobit":
        return mp.ncdf(x)
    if link == "ocll":
        return 1 - mp.exp(-mp.exp(x))
    return mp.ncdf(x / s)


def ord_reference():
    rng = np.random.default_rng(11)
    rows = []
    cats = {1: [0, 1], 2: [1, 2, 3, 4]}
    for i in range(24):
        lv = 1 + (i % 2)
        y = cats[lv][int(rng.integers(0, len(cats[lv])))]
        if i == 22:
            y = 9  # matches no category of the first model: left missing
        if i == 23:
            y = 9  # nor of the last: -100
        rows.append(dict(lv=lv, y=y, xbv=round(float(rng.uniform(-0.5, 0.5)), 3),
                         zu=round(float(rng.uniform(-0.3, 0.3)), 3),
                         st=round(float(rng.uniform(0.6, 1.4)), 3),
                         c11=0.2, c21=-0.6, c22=0.1, c23=0.9))
    for link in ("ologit", "oprobit", "ocll", "soprobit"):
        for r in rows:
            eta = mp.mpf(r["xbv"]) + mp.mpf(r["zu"])
            th = [r["c11"]] if r["lv"] == 1 else [r["c21"], r["c22"], r["c23"]]
            vals = cats[r["lv"]]
            if r["y"] not in vals:
                r["ll_" + link] = -100.0 if r["lv"] == 2 else None
                continue
            k = vals.index(r["y"]) + 1
            J = len(vals)
            P = [cdf(link, eta - mp.mpf(c), mp.mpf(r["st"])) for c in th]
            if k == 1:
                v = mp.log(1 - P[0])
            elif k < J:
                v = mp.log(P[k - 2] - P[k - 1])
            else:
                v = mp.log(P[J - 2])
            r["ll_" + link] = v
    write_csv("mlevel_ord.csv", list(rows[0].keys()), rows)


# ---- integration -----------------------------------------------------------

X, WH = np.polynomial.hermite.hermgauss(12)
Z = math.sqrt(2.0) * X
LW = np.log(WH / math.sqrt(math.pi))


def logsumexp(a):
    m = max(a)
    return m + math.log(sum(math.exp(v - m) for v in a))


def ll_logit(y, eta):
    return -math.log1p(math.exp(-eta)) if y else -math.log1p(math.exp(eta))


def lnu2_reference():
    rng = np.random.default_rng(3)
    rows = []
    for j in range(1, 31):
        m = int(rng.integers(2, 7))
        mu = 0.1 * (j % 5) - 0.2
        sd = 0.7 + 0.05 * (j % 4)
        for _ in range(m):
            x = round(float(rng.uniform(-1, 1)), 3)
            y = int(rng.random() < 0.5)
            rows.append(dict(cid=j, x=x, y=y, amu=mu, asd=sd))
    sig = 1.2
    out = {}
    for adapt in (0, 1):
        lnl = 0.0
        post = {}
        for j in sorted(set(r["cid"] for r in rows)):
            members = [r for r in rows if r["cid"] == j]
            terms, us = [], []
            for q in range(12):
                if adapt:
                    mu, sd = members[0]["amu"], members[0]["asd"]
                    u = mu + sd * Z[q]
                    lw = LW[q] + math.log(sd) + (Z[q] ** 2 - u * u) / 2
                else:
                    u = Z[q]
                    lw = LW[q]
                s = sum(ll_logit(r["y"], -0.5 + 0.8 * r["x"] + sig * u) for r in members)
                terms.append(lw + s)
                us.append(u)
            L = logsumexp(terms)
            lnl += L
            p = [math.exp(t - L) for t in terms]
            post[j] = (sum(pi * u for pi, u in zip(p, us)), sum(pi * u * u for pi, u in zip(p, us)), p)
        out[adapt] = (lnl, post)
    for r in rows:
        for adapt in (0, 1):
            e1, e2, p = out[adapt][1][r["cid"]]
            r["pm%d" % adapt] = e1
            r["pv%d" % adapt] = e2
            for q in range(12):
                r["pp%d_%d" % (adapt, q + 1)] = p[q]
    write_csv("mlevel_lnu.csv", list(rows[0].keys()), rows)
    with open(os.path.join(OUT, "mlevel_lnu.ref"), "w") as fh:
        fh.write("* written by tools/mlevel_reference.py\n")
        fh.write("matrix M_zps12 = (%s)\n" % ", ".join(repr(float(v)) for v in LW))
        fh.write("matrix Zq = (%s)\n" % ", ".join(repr(float(v)) for v in Z))
        fh.write("scalar lnl_0 = %r\nscalar lnl_1 = %r\n" % (out[0][0], out[1][0]))


def lnu3_reference():
    rng = np.random.default_rng(8)
    rows = []
    for k in range(1, 11):
        for j in range(1, 4):
            for _ in range(int(rng.integers(2, 5))):
                x = round(float(rng.uniform(-1, 1)), 3)
                rows.append(dict(l3=k, l2=10 * k + j, x=x, y=int(rng.random() < 0.45)))
    s2, s3 = 0.9, 0.6
    lnl = 0.0
    for k in sorted(set(r["l3"] for r in rows)):
        outer = []
        for q3 in range(12):
            tot = LW[q3]
            for j in sorted(set(r["l2"] for r in rows if r["l3"] == k)):
                members = [r for r in rows if r["l2"] == j]
                inner = [LW[q2] + sum(ll_logit(r["y"], 0.3 - 0.7 * r["x"] + s2 * Z[q2] + s3 * Z[q3])
                                      for r in members) for q2 in range(12)]
                tot += logsumexp(inner)
            outer.append(tot)
        lnl += logsumexp(outer)
    write_csv("mlevel_lnu3.csv", list(rows[0].keys()), rows)
    with open(os.path.join(OUT, "mlevel_lnu3.ref"), "w") as fh:
        fh.write("* written by tools/mlevel_reference.py\n")
        fh.write("matrix M_zps12 = (%s)\n" % ", ".join(repr(float(v)) for v in LW))
        fh.write("matrix Zq = (%s)\n" % ", ".join(repr(float(v)) for v in Z))
        fh.write("scalar lnl = %r\n" % lnl)


def big_reference():
    # Poisson random intercept; cluster 3 has counts near 3000, whose terms
    # across the points differ by far more than e^500.
    rows = []
    rng = np.random.default_rng(2)
    for j in range(1, 6):
        for _ in range(3):
            y = int(rng.integers(2900, 3100)) if j == 3 else int(rng.integers(0, 5))
            rows.append(dict(cid=j, y=y, xb=(math.log(3000.0) if j == 3 else 0.2)))
    sig = 1.2
    lnl = 0.0
    post = {}
    for j in range(1, 6):
        members = [r for r in rows if r["cid"] == j]
        terms = []
        for q in range(12):
            s = 0.0
            for r in members:
                eta = r["xb"] + sig * Z[q]
                s += r["y"] * eta - math.exp(eta) - math.lgamma(r["y"] + 1)
            terms.append(LW[q] + s)
        L = logsumexp(terms)
        lnl += L
        p = [math.exp(t - L) for t in terms]
        post[j] = sum(pi * z for pi, z in zip(p, Z))
    for r in rows:
        r["pm"] = post[r["cid"]]
    write_csv("mlevel_big.csv", list(rows[0].keys()), rows)
    with open(os.path.join(OUT, "mlevel_big.ref"), "w") as fh:
        fh.write("* written by tools/mlevel_reference.py\n")
        fh.write("matrix M_zps12 = (%s)\n" % ", ".join(repr(float(v)) for v in LW))
        fh.write("matrix Zq = (%s)\n" % ", ".join(repr(float(v)) for v in Z))
        fh.write("scalar lnl = %r\n" % lnl)


if __name__ == "__main__":
    fl_reference()
    ord_reference()
    lnu2_reference()
    lnu3_reference()
    big_reference()
