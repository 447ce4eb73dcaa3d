#!/usr/bin/env python3
"""Fixture and reference values of the censored normal regressions
(tests/tables/tobit.do): writes tests/tables/tobit.csv (40 observations from
a fixed seed: y, x1, x2, a frequency weight f, an analytic weight w, the
censoring class c and yc, y moved to the limit 0 or 6 where censored) and
tests/tables/tobit.refs, scalar definitions of the reference b, standard
errors, sigma, ll and ll_0 of each fit.

References: the unweighted and frequency-weighted fits by R's
survival::survreg(dist = "gaussian") with Surv(type = "interval2"),
sigma = exp(Log(scale)) and the variance mapped by the Jacobian
diag(1, ..., 1, sigma); the analytic-weight fit (sigma_i = sigma/sqrt(w_i),
the weights scaled to a mean of 1)
by Newton's method on that likelihood in mpmath at 40 digits, derivatives by
mpmath's numerical differentiation.  Run from the top of the tree."""
import os
import random
import subprocess
import tempfile

import mpmath

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tables")

rng = random.Random(20261219)
rows = []
for i in range(40):
    x1 = round(rng.gauss(0, 1.5), 2)
    x2 = round(rng.uniform(0, 4), 2)
    y = round(4.0 + 1.5 * x1 - 0.6 * x2 + rng.gauss(0, 1.6), 2)
    f = rng.randint(1, 3)
    w = round(rng.uniform(0.5, 2.5), 2)
    rows.append([y, x1, x2, f, w])
for r in rows:
    y = r[0]
    c = -1 if y <= 0 else (1 if y >= 6 else 0)
    yc = 0 if c < 0 else (6 if c > 0 else y)
    r += [c, yc]
ymin = min(r[0] for r in rows)

with open(os.path.join(HERE, "tobit.csv"), "w") as fh:
    fh.write("y,x1,x2,f,w,c,yc\n")
    for r in rows:
        fh.write(",".join(str(v) for v in r) + "\n")

# (name, lower limit or None, upper limit or None, constant, weight)
FITS = [
    ("ll0", 0.0, None, True, None),
    ("ll0ul6", 0.0, 6.0, True, None),
    ("llmin", ymin, None, True, None),
    ("nocons", 0.0, None, False, None),
    ("fw", 0.0, None, True, "f"),
    ("aw", 0.0, None, True, "w"),
]

R_SCRIPT = r"""
suppressMessages(library(survival))
d <- read.csv("%s")
fit1 <- function(lo, hi, cons, wt) {
  left <- if (is.na(lo)) rep(FALSE, nrow(d)) else d$y <= lo
  right <- if (is.na(hi)) rep(FALSE, nrow(d)) else (!left & d$y >= hi)
  a <- ifelse(left, NA, ifelse(right, hi, d$y))
  b <- ifelse(left, lo, ifelse(right, NA, d$y))
  s <- Surv(a, b, type = "interval2")
  casewt <- if (wt == "") rep(1, nrow(d)) else d[[wt]]
  f <- if (cons) survreg(s ~ x1 + x2, data = d, dist = "gaussian", weights = casewt,
                          control = survreg.control(rel.tolerance = 1e-13, iter.max = 200))
       else survreg(s ~ x1 + x2 - 1, data = d, dist = "gaussian", weights = casewt,
                    control = survreg.control(rel.tolerance = 1e-13, iter.max = 200))
  sig <- f$scale
  k <- length(coef(f))
  # The constant last, as the fit orders its parameters; Log(scale) to sigma.
  o <- if (cons) c(2:k, 1, k + 1) else 1:(k + 1)
  J <- diag(c(rep(1, k), sig))
  V <- (J %%*%% f$var %%*%% J)[o, o]
  se <- sqrt(diag(V))
  est <- c(coef(f), sig)[o]
  ll0 <- if (cons) f$loglik[1] else NA
  cat(sprintf("%%.17g", c(est, se, f$loglik[2], ll0)), "\n")
}
args <- commandArgs(TRUE)
fit1(as.numeric(args[1]), as.numeric(args[2]), args[3] == "1", ifelse(length(args) > 3, args[4], ""))
"""


def r_fit(lo, hi, cons, wt):
    with tempfile.NamedTemporaryFile("w", suffix=".R", delete=False) as fh:
        fh.write(R_SCRIPT % os.path.join(HERE, "tobit.csv"))
        path = fh.name
    try:
        out = subprocess.run(
            ["Rscript", path, "NA" if lo is None else repr(lo), "NA" if hi is None else repr(hi),
             "1" if cons else "0"] + ([wt] if wt else []),
            check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    v = [float(t) if t != "NA" else None for t in out.split()]
    k = (3 if cons else 2) + 1
    return v[:k], v[k:2 * k], v[2 * k], v[2 * k + 1]


mpmath.mp.dps = 40
# Analytic weights enter scaled to a mean of 1, as the command line's weights are.
wmean = mpmath.fsum(mpmath.mpf(str(r[4])) for r in rows) / len(rows)


def loglik(theta, lo, hi, cons, wcol):
    """The censored-normal log likelihood with analytic weights scaling sigma."""
    *beta, sigma = theta
    if sigma <= 0:
        return mpmath.mpf("-inf")
    total = mpmath.mpf(0)
    for r in rows:
        y, x1, x2 = (mpmath.mpf(str(v)) for v in r[:3])
        w = mpmath.mpf(str(r[4])) / wmean if wcol == "w" else 1
        eta = beta[0] * x1 + beta[1] * x2 + (beta[2] if cons else 0)
        s = sigma / mpmath.sqrt(w)
        if lo is not None and r[0] <= lo:
            total += mpmath.log(mpmath.ncdf((mpmath.mpf(str(lo)) - eta) / s))
        elif hi is not None and r[0] >= hi:
            total += mpmath.log(mpmath.ncdf(-(mpmath.mpf(str(hi)) - eta) / s))
        else:
            z = (y - eta) / s
            total += -(mpmath.log(2 * mpmath.pi) + z * z) / 2 - mpmath.log(s)
    return total


def newton(theta, fn):
    n = len(theta)
    for _ in range(60):
        g = [mpmath.diff(lambda *t: fn(list(t)), theta, tuple(int(i == j) for j in range(n)))
             for i in range(n)]
        H = mpmath.matrix(n, n)
        for i in range(n):
            for j in range(i, n):
                o = [0] * n
                o[i] += 1
                o[j] += 1
                H[i, j] = H[j, i] = mpmath.diff(lambda *t: fn(list(t)), theta, tuple(o))
        step = mpmath.lu_solve(H, mpmath.matrix(g))
        f0, scale = fn(theta), 1
        while True:
            trial = [theta[i] - scale * step[i] for i in range(n)]
            if trial[-1] > 0 and fn(trial) >= f0 - mpmath.mpf(10) ** -25:
                break
            scale /= 2
        theta = trial
        if max(abs(s) for s in step) < mpmath.mpf(10) ** -25:
            break
    V = -H ** -1
    return theta, [mpmath.sqrt(V[i, i]) for i in range(n)]


refs = []
for name, lo, hi, cons, wt in FITS:
    if wt == "w":
        start, _, _, _ = r_fit(lo, hi, cons, "")
        theta, se = newton([mpmath.mpf(v) for v in start], lambda t: loglik(t, lo, hi, cons, wt))
        ll = loglik(theta, lo, hi, cons, wt)
        # The constant-only model for ll_0.
        t0, _ = newton([mpmath.mpf(1), mpmath.mpf(2)],
                       lambda t: loglik([0, 0, t[0], t[1]], lo, hi, True, wt))
        ll0 = loglik([0, 0, t0[0], t0[1]], lo, hi, True, wt)
        est = [float(v) for v in theta]
        se = [float(v) for v in se]
        ll, ll0 = float(ll), float(ll0)
    else:
        est, se, ll, ll0 = r_fit(lo, hi, cons, wt or "")
    refs.append((name, est, se, ll, ll0))

with open(os.path.join(HERE, "tobit.refs"), "w") as fh:
    fh.write("* reference values written by tools/tobit_reference.py\n")
    for name, est, se, ll, ll0 in refs:
        for i, (b, s) in enumerate(zip(est, se), 1):
            fh.write(f"scalar {name}_b{i} = {b:.17g}\n")
            fh.write(f"scalar {name}_se{i} = {s:.17g}\n")
        fh.write(f"scalar {name}_ll = {ll:.17g}\n")
        fh.write(f"scalar {name}_ll0 = {'.' if ll0 is None else format(ll0, '.17g')}\n")
print("sample minimum of y:", ymin)
for r in refs:
    print(r)
