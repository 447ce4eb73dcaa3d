#!/usr/bin/python3
"""Reference values of the panel-likelihood commands (_XTLLCalc, _GetAdap)
on the fixture of tests/tables/xtre_fit.input (30 panels of 1-6
observations), for tests/tables/xtll_ref.do.  Run from anywhere with the
system Python (Debian's python3-numpy and python3-mpmath); tests never run it.

Per model, at the coefficient vector B[model]:
- the posterior mode and curvature scale of every panel by the search of
  the adaptive command (grid -15..15, bracket, 11 halvings, one Newton step)
  over integrands of its own in mpmath, each checked against the exact mode
  (mpmath findroot) and sqrt(-1 / (ln f)'') there to 1e-5;
- the posterior mean and standard deviation of every panel by the
  mean-variance iteration (tolerance 2^-17, floor 2^-18);
- the log likelihood by the direct sums omega ln(sum_k w_k v_k / sqrt(pi))
  (ordinary rule, nodes from numpy's hermgauss) and omega ln(sum_k P_k)
  (adaptive, at the mode/scale and at the mean/sd), with the gradient and
  the negative Hessian by mpmath's numerical differentiation at 40 digits;
- as an independent check of the adaptive rule itself, every panel's
  integral by mpmath.quad over the mode +-15, which the 12-point adaptive
  sum must match to 1e-6.
Writes tests/tables/xtll_ref.input (the fixture's input block) and
tests/tables/xtll_ref.refs (scalars and matrices).
"""
import os

import mpmath
from mpmath import mp, mpf
from numpy.polynomial.hermite import hermgauss

mp.dps = 40
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HERE = os.path.join(TOP, "tests", "tables")
Q = 12

# ---- the fixture ---------------------------------------------------------------
names = None
rows = []
block = []
with open(os.path.join(HERE, "xtre_fit.input")) as fh:
    for line in fh:
        block.append(line)
        w = line.split()
        if not w or w[0] == "*":
            continue
        if w[0] == "input":
            names = [x for x in w[1:] if x != "double"]
            continue
        if w[0] == "end":
            break
        rows.append(dict(zip(names, [float(x) for x in w])))
panels = []
for r in rows:
    if panels and panels[-1][0]["id"] == r["id"]:
        panels[-1].append(r)
    else:
        panels.append([r])

B = {
    "probit": [0.5, -0.3, -0.2, -0.5],
    "logit": [0.9, -0.5, -0.3, 0.2],
    "cloglog": [0.5, -0.3, -0.6, -0.5],
    "poisson": [0.3, -0.2, 0.2, -1.0],
    "intreg": [0.8, -0.5, 1.0, 1.1, 0.9],
}
WEIGHT = {"probit": "w3", "logit": "w1", "cloglog": "w3", "poisson": "w1", "intreg": "w3"}
a_np, w_np = hermgauss(Q)
NODES = [(mpf(float(a)), mpf(float(w))) for a, w in zip(a_np, w_np)]


def lnphi(x):
    return mpmath.log(mpmath.ncdf(x))


def logdens(model, r, z, se):
    """ln of one observation's density at linear predictor z."""
    if model == "poisson":
        y = r["n"]
        return y * z - mpmath.exp(z) - mpmath.loggamma(y + 1)
    if model == "intreg":
        c = int(r["c"])
        e1, e2 = (r["lo"] - z) / se, (r["hi"] - z) / se
        if c == 1:
            return -(mpmath.log(2 * mpmath.pi * se * se) + e1 * e1) / 2
        if c == 2:
            return lnphi(e2)
        if c == 3:
            return lnphi(-e1)
        return mpmath.log(mpmath.ncdf(e2) - mpmath.ncdf(e1))
    s = -1 if r["y"] == 0 else 1
    if model == "logit":
        return -mpmath.log(1 + mpmath.exp(-s * z))
    if model == "probit":
        return lnphi(s * z)
    if s == 1:
        return mpmath.log(1 - mpmath.exp(-mpmath.exp(z)))
    return -mpmath.exp(z)


def split(model, b):
    if model == "intreg":
        return b[:3], abs(b[3]), abs(b[4])
    return b[:3], mpmath.sqrt(mpmath.exp(b[3])), mpf(1)


def etas(p, beta):
    return [beta[0] * r["x1"] + beta[1] * r["x2"] + beta[2] for r in p]


def Lsum(model, p, eta, u, se):
    return mpmath.fsum(logdens(model, r, e + u, se) for r, e in zip(p, eta))


def panel_ll(model, p, b, adapt=None):
    beta, su, se = split(model, b)
    eta = etas(p, beta)
    omega = p[0][WEIGHT[model]]
    if adapt is None:
        L = mpmath.fsum(w * mpmath.exp(Lsum(model, p, eta, mpmath.sqrt(2) * su * a, se)) for a, w in NODES)
        return omega * mpmath.log(L / mpmath.sqrt(mpmath.pi))
    S, h = adapt
    L = 0
    for a, w in NODES:
        nu = mpmath.sqrt(2) * S * a + h
        L += (S * w * mpmath.exp(a * a) * mpmath.exp(-nu * nu / (2 * su * su))
              * mpmath.exp(Lsum(model, p, eta, nu, se)) / (mpmath.sqrt(mpmath.pi) * su))
    return omega * mpmath.log(L)


def total(model, b, adapt=None):
    return mpmath.fsum(panel_ll(model, p, b, None if adapt is None else adapt[i])
                       for i, p in enumerate(panels))


def derivatives(model, b, adapt=None):
    k = len(b)
    b = [mpf(x) for x in b]
    f = lambda *x: total(model, list(x), adapt)
    g, H = [], [[0] * k for _ in range(k)]
    for i in range(k):
        o = [0] * k
        o[i] = 1
        g.append(mpmath.diff(f, b, tuple(o)))
    for i in range(k):
        for j in range(i, k):
            o = [0] * k
            o[i] += 1
            o[j] += 1
            H[i][j] = H[j][i] = -mpmath.diff(f, b, tuple(o))
    return f(*b), g, H


# ---- the integrand of one panel and the mode search ----------------------------
class Integrand:
    def __init__(self, model, p, b):
        beta, self.su, self.se = split(model, b)
        if model == "intreg":
            self.su, self.se = mpf(b[3]), mpf(b[4])  # taken as they are
        self.model, self.p, self.eta = model, p, etas(p, beta)

    def L(self, u):
        return Lsum(self.model, self.p, self.eta, u, self.se)

    def f(self, u):
        u = mpf(u)
        return mpmath.exp(self.L(u) - u * u / (2 * self.su ** 2)) / (self.su * mpmath.sqrt(2 * mpmath.pi))

    def d1(self, u):
        u = mpf(u)
        f = self.f(u)
        return f * mpmath.diff(self.L, u) - u * f / self.su ** 2

    def d2(self, u):
        u = mpf(u)
        f, f1 = self.f(u), self.d1(u)
        v = self.su ** 2
        return -f / v - u * f1 / v + f1 * mpmath.diff(self.L, u) + f * mpmath.diff(self.L, u, 2)


def sign(x):
    return 1 if x > 0 else (-1 if x < 0 else 0)


def mode_search(F):
    best, fb = 0, F.f(0)
    for k in range(-15, 16):
        fk = F.f(k)
        if fk > fb:
            best, fb = k, fk
    x0 = x = mpf(best)
    h = mpf(1)
    while True:  # the bracket
        right, left = x + h, x - h
        gL, gR, g0 = F.d1(left), F.d1(right), F.d1(x)
        if not abs(g0) > 0:
            return None
        s0 = sign(g0)
        found = None
        sL = sign(gL)
        if sL and sL != s0:
            found = left
        else:
            sR = sign(gR)
            if sR and sR != s0:
                found = right
            else:
                for _ in range(11):
                    if not (sL or sR):
                        break
                    right, left = right + h, left - h
                    gR, gL = F.d1(right), F.d1(left)
                    sL = sign(gL)
                    if sL and sL != s0:
                        found = left
                        break
                    sR = sign(gR)
                    if sR and sR != s0:
                        found = right
                        break
        if found is not None:
            x = found
            break
        if not h > mpf("1e-7"):
            return None
        h = h / 10
    if x == x0:
        return None
    lo, hi = min(x0, x), max(x0, x)
    glo, ghi = F.d1(lo), F.d1(hi)
    if not (abs(glo) > 0 and abs(ghi) > 0):
        return None
    slo = sign(glo)
    for _ in range(11):
        m = (lo + hi) / 2
        gm = F.d1(m)
        if gm == 0:
            break
        if sign(gm) == slo:
            lo = m
        else:
            hi = m
    xm = (lo + hi) / 2
    g, H = F.d1(xm), F.d2(xm)
    x1 = xm - g / H
    if x1 < lo or x1 > hi or abs(F.d1(x1)) > abs(g):
        return None
    f, g, H = F.f(x1), F.d1(x1), F.d2(x1)
    if H > 0:
        return (mpf(1), mpf(0))
    c = H / f - (g / f) ** 2
    scale = mpmath.sqrt(-1 / c)
    return (max(scale, mpf("1e-6")), x1)


def exact_mode(F, x):
    lnf = lambda u: F.L(u) - u * u / (2 * F.su ** 2)
    xm = mpmath.findroot(lambda u: mpmath.diff(lnf, u), x)
    return mpmath.sqrt(-1 / mpmath.diff(lnf, xm, 2)), xm


def mvadapt(F):
    tol, smin = mpf(2) ** -17, mpf(2) ** -18
    m, s, mp_, sp = mpf(0), mpf(1), mpf(-1), mpf(0)
    it = 0
    while it < 1000:
        q1 = abs((m - mp_) / m) if m != 0 else mpmath.inf
        q2 = abs((s - sp) / s)
        if not (q1 > tol) and not (q2 > tol):
            break
        s = max(s, smin)
        mp_, sp = m, s
        W = M1 = M2 = 0
        for a, w in NODES:
            u = m + mpmath.sqrt(2) * s * a
            t = mpmath.sqrt(2) * s * w * mpmath.exp(a * a) * F.f(u)
            W, M1, M2 = W + t, M1 + u * t, M2 + u * u * t
        m = M1 / W
        s = mpmath.sqrt(M2 / W - m * m)
        it += 1
    if s < smin / 2 or (s == smin and m == 0):
        return mpf(1), mpf(0)
    return s, m


def fmt(x):
    # 17 digits: every double, in a number token the command language reads
    return "%.17g" % float(x)


def mat(name, rows_):
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join(fmt(x) for x in r) for r in rows_))


out = ["* made by tools/xtll_reference.py: per model the coefficients, the panels' mode/scale and "
       "mean/sd, and the log likelihood with gradient and negative Hessian of the ordinary rule (gh), "
       "the adaptive rule at the mode (agh) and at the mean (mv)"]
for model, b in B.items():
    out.append(mat("bl_" + model, [b]))
    modes, mvs = [], []
    for p in panels:
        F = Integrand(model, p, b)
        r = mode_search(F)
        assert r is not None, (model, p[0]["id"])
        es, ex = exact_mode(F, r[1])
        assert abs(es - r[0]) < 1e-5 and abs(ex - r[1]) < 1e-5, (model, r, es, ex)
        modes.append(r)
        mvs.append(mvadapt(F))
    out.append(mat("mode_" + model, modes))
    out.append(mat("mv_" + model, mvs))
    # the adaptive rule against the integral itself
    for i, p in enumerate(panels):
        beta, su, se = split(model, [mpf(x) for x in b])
        eta = etas(p, beta)
        exact = mpmath.quad(lambda u: mpmath.exp(Lsum(model, p, eta, u, se) - u * u / (2 * su * su))
                            / (su * mpmath.sqrt(2 * mpmath.pi)), [modes[i][1] - 15, modes[i][1], modes[i][1] + 15])
        agh = mpmath.exp(panel_ll(model, p, [mpf(x) for x in b], modes[i]) / p[0][WEIGHT[model]])
        assert abs(agh / exact - 1) < 1e-6, (model, i, agh, exact)
    for tag, adapt in (("gh", None), ("agh", modes), ("mv", mvs)):
        ll, g, H = derivatives(model, b, adapt)
        out.append("scalar ll_%s_%s = %s" % (tag, model, fmt(ll)))
        out.append(mat("g_%s_%s" % (tag, model), [g]))
        out.append(mat("H_%s_%s" % (tag, model), H))
    print(model, "done")
with open(os.path.join(HERE, "xtll_ref.input"), "w") as fh:
    fh.write("".join(block))
with open(os.path.join(HERE, "xtll_ref.refs"), "w") as fh:
    fh.write("\n".join(out) + "\n")
