#!/usr/bin/python3
"""Reference values for the GEE pass and working-correlation tests.

Written from the formulas of the population-averaged estimating equations
(fitted means by link, variance functions, the panel sums
X'D V^-1/2 R^-1 V^-1/2 D X and the same with the working residual, the
model-based and robust variance sums, the scores) and of the moment sums of
the working correlation, in numpy matrix form.  Writes the fixture of 40
unbalanced panels (sizes 1 to 5, gaps in the time index, per-observation
weights) and the reference do-files beside the tests:

  tests/estim/gee_fit.csv / gee_fit.ref     estimation mode
  tests/estim/gee_var.csv / gee_var.ref     variance mode
  tests/estim/gee_corr.csv / gee_corr.ref   _GEEUC and _GEERC

Run: /usr/bin/python3 tools/gee_reference.py
"""
import math
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "estim")
NMAX = 5


def fixture():
    rng = np.random.default_rng(20261219)
    rows = []
    for pid in range(1, 41):
        m = int(rng.integers(1, 6))
        times = sorted(rng.choice(np.arange(1, NMAX + 1), size=m, replace=False).tolist())
        for t in times:
            x1 = round(float(rng.uniform(0, 1)), 3)
            x2 = round(float(rng.uniform(0, 1)), 3)
            w = round(float(rng.uniform(0.5, 2.0)), 2)
            N = int(rng.integers(1, 5))
            y = int(rng.integers(0, N + 1))
            rows.append(dict(id=pid, t=t, x1=x1, x2=x2, w=w, N=N, y=y))
    return rows


def phi_cdf(x):
    return 0.5 * math.erfc(-x / math.sqrt(2.0))


def link_values(link, p, k, eta, N):
    """mu, the row factor d, and the pieces the score factors use."""
    if link == "power" and abs(p) <= 1e-15:
        link = "log"
    if link == "opower" and abs(p) <= 1e-15:
        link = "logit"
    if link == "log":
        mu = math.exp(eta)
        return mu, mu, {}
    if link == "logit":
        e = math.exp(eta)
        mu = N * e / (e + 1)
        return mu, (1 - mu / N) * mu, {}
    if link == "recip":
        mu = 1 / eta
        return mu, -mu * mu, {}
    if link == "probit":
        P = phi_cdf(eta)
        ph = math.exp(-eta * eta / 2) / math.sqrt(2 * math.pi)
        return N * P, N * ph, dict(P=P, ph=ph)
    if link == "cloglog":
        e = math.exp(eta)
        return N * (1 - math.exp(-e)), math.exp(eta - e), dict(e=e)
    if link == "nbinom":
        e = math.exp(eta)
        mu = k * e / (1 - e)
        return mu, mu / (1 - e), {}
    if link == "power":
        mu = eta ** (1 / p)
        return mu, mu / (p * eta), {}
    if link == "opower":
        u = 1 + p * eta
        Q = u ** (1 / p)
        return N * Q / (1 + Q), N * Q / (u * (1 + Q) ** 2), dict(u=u, Q=Q)
    return eta, 1.0, {}


def score_factor(link, fam, p, k, eta, N, mu, extra):
    if link == "power" and abs(p) <= 1e-15:
        link = "log"
    if link == "opower" and abs(p) <= 1e-15:
        link = "logit"
    if link == "log":
        return {"gauss": mu, "poiss": 1.0, "binom": 1 / (1 - mu / N), "gamma": 1 / mu,
                "nbinom": 1 / (1 + k * mu), "igauss": 1 / mu ** 2}[fam]
    if link in ("logit", "nbinom"):
        return 1.0
    if link == "recip":
        return {"gauss": -mu * mu, "poiss": -mu, "binom": -N * mu / (N - mu), "gamma": -1.0,
                "nbinom": -1 / (1 / mu + k), "igauss": -1 / mu}[fam]
    if link == "probit":
        return extra["ph"] / ((1 - extra["P"]) * extra["P"])
    if link == "cloglog":
        return N * extra["e"] / mu
    if link == "power":
        pe = p * eta
        return {"gauss": mu / pe, "poiss": 1 / pe, "binom": 1 / ((1 - mu / N) * pe),
                "gamma": 1 / (pe * mu), "nbinom": 1 / (pe * (1 + k * eta * eta)),
                "igauss": 1 / (pe * mu * mu)}[fam]
    if link == "opower":
        u, Q = extra["u"], extra["Q"]
        return (N / u) / (N * (1 + Q) - Q)
    return 1.0


def variance(fam, mu, N, k):
    if fam == "poiss":
        return mu
    if fam == "binom":
        return N * max((1 - mu / N) * (mu / N), 1e-24)
    if fam == "gamma":
        return mu * mu
    if fam == "nbinom":
        return mu * (1 + mu / k)
    if fam == "igauss":
        return mu ** 3
    return 1.0


R_MATS = {
    "indep": np.eye(NMAX),
    "exchan": np.full((NMAX, NMAX), 0.3) + 0.7 * np.eye(NMAX),
    "unstr": np.array([[1.0, 0.5, 0.3, 0.2, 0.1],
                       [0.5, 1.0, 0.4, 0.25, 0.15],
                       [0.3, 0.4, 1.0, 0.35, 0.2],
                       [0.2, 0.25, 0.35, 1.0, 0.45],
                       [0.1, 0.15, 0.2, 0.45, 1.0]]),
}


def panels(rows):
    out, cur = [], []
    for r in rows:
        if cur and cur[-1]["id"] != r["id"]:
            out.append(cur)
            cur = []
        cur.append(r)
    out.append(cur)
    return out


def eta_of(r, b):
    return r["x1"] * b[0] + r["x2"] * b[1] + b[2]


def panel_parts(panel, case, b):
    link, fam, p, k = case["link"], case["fam"], case["p"], case["k"]
    X, r_est, r_var, c, f = [], [], [], [], []
    mus = []
    for r in panel:
        eta = eta_of(r, b)
        mu, d, extra = link_values(link, p, k, eta, r["N"])
        mus.append(mu)
        x = np.array([r["x1"], r["x2"], 1.0]) * d
        V = variance(fam, mu, r["N"], k)
        ci = 1.0 if fam == "gauss" else 1 / math.sqrt(V)
        if fam == "gauss":
            V = 1.0
        X.append(x * ci)
        r_est.append((r["y"] + d * eta - mu) * ci)
        r_var.append((r["y"] - mu) * ci)
        c.append(ci)
        if link == "identity":
            f.append(ci)
        else:
            f.append(score_factor(link, fam, p, k, eta, r["N"], mu, extra) * V * ci)
    return np.array(X), np.array(r_est), np.array(r_var), np.array(f), mus


def rinv_of(panel, R):
    q = [r["t"] - 1 for r in panel]
    return np.linalg.inv(R[np.ix_(q, q)])


def lower_sym(M):
    L = np.tril(M)
    return L + np.tril(M, -1).T


def estimation(rows, case, b, corr):
    R = R_MATS[corr]
    xx = np.zeros((3, 3))
    xy = np.zeros(3)
    for pan in panels(rows):
        X, r, _, _, _ = panel_parts(pan, case, b)
        Ri = np.eye(len(pan)) if corr == "indep" else rinv_of(pan, R)
        w = np.array([o["w"] for o in pan])
        Z = X.T @ Ri
        xy += Z @ (w * r)
        xx += Z @ np.diag(w) @ X
    # The sums of j2 >= j are those of row j2, column j.
    return lower_sym(xx), xy


def variance_sums(rows, case, b, corr, form, phi0):
    R = R_MATS[corr]
    xx = np.zeros((3, 3))
    xy = np.zeros((3, 3))
    phi = phi0
    scores = []
    for pan in panels(rows):
        X, _, r, f, _ = panel_parts(pan, case, b)
        Ri = rinv_of(pan, R)
        w = pan[0]["w"]
        phi += w * w * float(r @ r) / (len(pan) * w)
        if form == "robust":
            Z = w * (X.T @ Ri)
            u = Z @ r
            xy += np.outer(u, u)
            xx += Z @ X
        else:
            Z = X.T @ Ri if (form == "fwt" or corr != "indep") else X.T
            u = Z @ r
            xy += w * np.outer(u, u)
            xx += w * (Z @ X)
        scores.extend((f * (Ri @ r)).tolist())
    return lower_sym(xx), lower_sym(xy), phi, scores


def mat_text(name, M):
    M = np.atleast_2d(M)
    rows = [", ".join(repr(float(x)) for x in row) for row in M]
    return "matrix %s = (%s)\n" % (name, " \\ ".join(rows))


def write_csv(path, rows, cols, extra=None):
    with open(path, "w") as fh:
        names = [("den" if c == "N" else c) for c in cols] + (list(extra.keys()) if extra else [])
        fh.write(",".join(names) + "\n")
        for i, r in enumerate(rows):
            vals = [repr(r[c]) for c in cols]
            if extra:
                vals += [repr(float(extra[k][i])) for k in extra]
            fh.write(",".join(vals) + "\n")


CASES = [
    dict(link="identity", fam="gauss", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="log", fam="poiss", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="logit", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="probit", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="cloglog", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="recip", fam="gamma", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="nbinom", fam="nbinom", p=0.0, k=1.5, b=(-0.3, 0.2, -1.0)),
    dict(link="power", fam="gamma", p=0.5, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="power", fam="poiss", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="opower", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="opower", fam="binom", p=0.3, k=0.0, b=(0.2, -0.1, 0.8)),
    dict(link="power", fam="igauss", p=-2.0, k=0.0, b=(0.2, -0.1, 0.8)),
]

VAR_CASES = [
    (dict(link="logit", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)), "exchan"),
    (dict(link="log", fam="poiss", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)), "unstr"),
    (dict(link="probit", fam="binom", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)), "indep"),
    (dict(link="recip", fam="gamma", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)), "exchan"),
    (dict(link="identity", fam="gauss", p=0.0, k=0.0, b=(0.2, -0.1, 0.8)), "exchan"),
    (dict(link="power", fam="nbinom", p=0.5, k=1.5, b=(0.2, -0.1, 0.8)), "unstr"),
]

COLS = ["id", "t", "x1", "x2", "w", "N", "y"]


def case_globals(fh, tag, case):
    fh.write('global L%s "%s"\nglobal F%s "%s"\nglobal P%s "%r"\nglobal K%s "%r"\n'
             % (tag, case["link"], tag, case["fam"], tag, case["p"], tag, case["k"]))
    fh.write(mat_text("b%s" % tag, np.array([case["b"]])))


def corr_reference(rows, fh):
    # Residual r = y - N/2; panel weight = w of the panel's first observation.
    pans = panels(rows)
    res = lambda o: o["y"] - o["N"] / 2.0
    for fix in (0, 1):
        S = 0.0
        for pan in pans:
            m, w = len(pan), pan[0]["w"]
            if m < 2:
                continue
            r = np.array([res(o) for o in pan])
            P = (r.sum() ** 2 - (r * r).sum()) / 2
            S += w * P if fix else 2.0 / (m * (m - 1)) * P
        fh.write("scalar ex_%d = %r\n" % (fix, S))
    for fix in (0, 1):
        for b in (0, 2, 4):
            v = np.zeros(NMAX)
            for pan in pans:
                m, w = len(pan), pan[0]["w"]
                r = np.array([res(o) for o in pan])
                for lag in range(b + 1):
                    if lag >= m:
                        continue
                    A = float(r[lag:] @ r[:m - lag])
                    v[lag] += w * A if fix else A / ((m - lag) * w)
            fh.write(mat_text("lag_%d_%d" % (fix, b), v))
    for zero in (0, 1):
        M = np.zeros((NMAX, NMAX))
        C = np.zeros((NMAX, NMAX))
        W = 0.0
        for pan in pans:
            w = 0.0 if zero else pan[0]["w"]
            W += w
            u = np.zeros(NMAX)
            for o in pan:
                u[o["t"] - 1] = res(o)
            for a in pan:
                for bb in pan:
                    C[a["t"] - 1, bb["t"] - 1] += w
            M += w * np.outer(u, u)
        if W != 0:
            M = M * W / np.where(C == 0, 1.0, C)
        fh.write(mat_text("pair_%d" % zero, M))


def main():
    rows = fixture()
    # Estimation mode.
    mus = {}
    with open(os.path.join(OUT, "gee_fit.ref"), "w") as fh:
        fh.write("* written by tools/gee_reference.py\n")
        for ci, case in enumerate(CASES, 1):
            case_globals(fh, str(ci), case)
            b = case["b"]
            mus["mu_%d" % ci] = [link_values(case["link"], case["p"], case["k"], eta_of(r, b),
                                             r["N"])[0] for r in rows]
            for corr in ("indep", "exchan", "unstr"):
                xx, xy = estimation(rows, case, b, corr)
                fh.write(mat_text("xx_%d_%s" % (ci, corr), xx))
                fh.write(mat_text("xy_%d_%s" % (ci, corr), xy.reshape(3, 1)))
        for corr, R in R_MATS.items():
            fh.write(mat_text("R_%s" % corr, R))
    write_csv(os.path.join(OUT, "gee_fit.csv"), rows, COLS, mus)
    # Variance mode.
    scores = {}
    with open(os.path.join(OUT, "gee_var.ref"), "w") as fh:
        fh.write("* written by tools/gee_reference.py\n")
        for ci, (case, corr) in enumerate(VAR_CASES, 1):
            case_globals(fh, str(ci), case)
            fh.write('global C%d "%s"\n' % (ci, corr))
            for form in ("none", "robust", "fwt"):
                xx, xy, phi, sc = variance_sums(rows, case, case["b"], corr, form, 0.25)
                fh.write(mat_text("vxx_%d_%s" % (ci, form), xx))
                fh.write(mat_text("vxy_%d_%s" % (ci, form), xy))
                fh.write("scalar phi_%d_%s = %r\n" % (ci, form, phi))
            scores["sc_%d" % ci] = sc
        for corr, R in R_MATS.items():
            fh.write(mat_text("R_%s" % corr, R))
    write_csv(os.path.join(OUT, "gee_var.csv"), rows, COLS, scores)
    # Working correlation.
    with open(os.path.join(OUT, "gee_corr.ref"), "w") as fh:
        fh.write("* written by tools/gee_reference.py\n")
        corr_reference(rows, fh)
    write_csv(os.path.join(OUT, "gee_corr.csv"), rows, COLS)


if __name__ == "__main__":
    main()
