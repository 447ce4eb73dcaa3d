#!/usr/bin/python3
"""Writes tests/expr/distref.csv: reference values of the distribution and
special functions at 40 significant digits (mpmath, Debian's python3-mpmath),
sampled on both sides of every switch point of the routines and far into
the tails.  Run once by hand; the tests only read the file.

Columns: function (the language's name), arguments separated by blanks, the
reference value, the tolerance, and "rel" or "abs".
"""
import sys
from mpmath import mp, mpf

mp.dps = 40
rows = []


def add(name, args, value, tol, kind="rel"):
    rows.append((name, " ".join(repr(float(a)) for a in args), mp.nstr(value, 25), tol, kind))


def P(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def Q(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def I_side(a, b, x):
    """I_x(a, b) by its hypergeometric series, on the side where it converges fast."""
    return x ** a * (1 - x) ** b / (a * mp.beta(a, b)) * mp.hyp2f1(a + b, 1, a + 1, x, maxterms=10**7)


def I(a, b, x):
    a, b, x = mpf(a), mpf(b), mpf(x)
    if x > (a + 1) / (a + b + 2):
        return 1 - I_side(b, a, 1 - x)
    return I_side(a, b, x)


def Ic(a, b, x):
    return I(b, a, 1 - mpf(x))


def root(f, target, lo, hi):
    """Bisection in mp arithmetic on a monotone f between lo and hi."""
    flo = f(lo) - target
    for _ in range(400):
        mid = (lo + hi) / 2
        fm = f(mid) - target
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


# The inverse normal: the central formula up to |p - 0.5| = 0.425, the
# intermediate tail to r = 5 (p about 1.4e-11), the far tail beyond.
for p in [1e-300, 1e-100, 1e-30, 1e-12, 1.3e-11, 1.5e-11, 1e-6, 0.001, 0.02, 0.07, 0.075, 0.0751,
          0.2, 0.4999, 0.5001, 0.7, 0.9249, 0.925, 0.93, 0.975, 0.999, 1 - 1e-10]:
    z = root(lambda z: mp.ncdf(z), mpf(p), mpf(-40), mpf(40))
    add("invnormal", [p], z, 1e-14)

# Log-gamma: reflection below -34, recurrence below 13, Stirling above
# (with its short form from 1000 and the bare form beyond 1e8).
for x in [-40.5, -34.5, -34.01, -33.99, -10.5, -2.5, -0.5, 0.001, 0.5, 1.5, 2.5, 2.999, 3.001,
          7.3, 12.99, 13.01, 100.5, 999.5, 1000.5, 1e5, 9.9e7, 1.01e8, 1e300]:
    v = mp.log(abs(mp.gamma(x))) if abs(x) < 1e6 else mp.loggamma(x).real
    add("lngamma", [x], v, 1e-14)
for x in [0.999, 1.001, 1.999, 2.001]:
    add("lngamma", [x], mp.log(abs(mp.gamma(x))), 1e-14, "abs")
add("lnfactorial", [1], 0, 1e-14, "abs")
for n in [5, 20, 166, 167, 1000]:
    add("lnfactorial", [n], mp.log(mp.factorial(n)), 1e-14)

# Digamma and trigamma: reflection below 0.5, the series near 1, the
# recurrences to 2.5 and 10, the asymptotic form beyond.
for x in [-2.5, -0.5, 0.25, 0.4999, 0.5001, 0.9995, 1.0005, 1.2, 1.4999, 1.5001, 2.4999, 2.5001,
          5.5, 9.999, 10.001, 50, 1e6]:
    add("digamma", [x], mp.digamma(x), 1e-10)
    add("trigamma", [x], mp.polygamma(1, x), 1e-10)

# The incomplete gamma ratio: a below 1 (the series and the continued
# fraction at x = 1.1), the finite sums for 2a an integer below x = 31, the
# Taylor series up to x = max(a, ln 10), the asymptotic expansion from 31,
# and Temme's expansions from a = 20 (at s small and |s| up to 0.4).
for a, x in [(0.1, 0.05), (0.1, 1.09), (0.1, 1.11), (0.1, 5), (0.5, 0.2), (0.5, 0.3), (0.9, 0.2),
             (0.9, 2), (1, 0.5), (1, 5), (1, 35), (1.5, 1), (2.5, 3), (2.5, 2), (3, 10),
             (5, 2), (5, 30), (5, 32), (10, 3), (10, 25), (19.5, 15), (20.5, 30), (25, 25),
             (25, 24.99), (100, 80), (100, 120), (100, 60), (1000, 1000), (1000, 1100),
             (1e6, 1e6), (50, 2)]:
    add("gammap", [a, x], P(a, x), 1e-13)
    add("gammaptail", [a, x], Q(a, x), 1e-13)
# Near l = x/a = 1 with a large, the rounding of l itself costs digits (the
# derivative of rlog is 1 - 1/l): about 1e-13 relative at a = 1e6.
for a, x in [(1e6, 1.0009e6), (1e6, 1.001e6), (1e6, 1.0011e6), (1e6, 0.999e6)]:
    add("gammap", [a, x], P(a, x), 1e-12)
    add("gammaptail", [a, x], Q(a, x), 1e-12)
for df, x in [(1, 0.5), (1, 3.84), (2, 2), (5, 11.07), (10, 100), (30, 12), (100, 150)]:
    add("chi2", [df, x], P(mpf(df) / 2, mpf(x) / 2), 1e-13)
    add("chi2tail", [df, x], Q(mpf(df) / 2, mpf(x) / 2), 1e-13)

# The incomplete beta ratio: the power series, bup with bgrat, fpser and
# apser for tiny parameters, bfrac and basym for large ones.
for a, b, x in [(2, 3, 0.4), (0.5, 0.5, 0.3), (0.5, 0.5, 0.9), (0.1, 3, 0.2), (3, 0.1, 0.8),
                (1e-9, 2, 0.3), (2, 1e-9, 0.3), (0.5, 30, 0.02), (30, 0.5, 0.95),
                (0.2, 20, 0.15), (5, 5, 0.5), (5, 50, 0.1), (50, 5, 0.9), (50, 60, 0.45),
                (50, 60, 0.2), (35, 45, 0.8), (200, 300, 0.4), (2000, 2000, 0.5),
                (2000, 2000, 0.49), (1e4, 1e5, 0.0905), (1.5, 38, 0.05), (1.5, 38, 0.7)]:
    add("ibeta", [a, b, x], I(a, b, x), 1e-13)
    add("ibetatail", [a, b, x], Ic(a, b, x), 1e-13)
# Parameters below the language's bound of 1e-10 reach the tiny-parameter
# series; they are checked on the ratio itself (w, then w1).
for a, b, x in [(1e-20, 2, 0.3), (2, 1e-20, 0.3), (1e-17, 3e-17, 0.4), (3e-16, 0.8, 0.4),
                (0.8, 3e-16, 0.6)]:
    add("bratio", [a, b, x], I(a, b, x), 1e-13)
    add("bratio1", [a, b, x], Ic(a, b, x), 1e-13)
for d1, d2, f in [(1, 1, 1), (4, 12, 3.2), (3, 40, 0.5), (10, 10, 50), (2, 7, 1e-6), (100, 200, 1.2)]:
    x = mpf(d1) * f / (mpf(d1) * f + d2)
    add("F", [d1, d2, f], I(mpf(d1) / 2, mpf(d2) / 2, x), 1e-13)
    add("Ftail", [d1, d2, f], Ic(mpf(d1) / 2, mpf(d2) / 2, x), 1e-13)
for df, t in [(1, 1), (7, 1.5), (7, -1.5), (30, 4), (3, 40), (1e5, 2)]:
    tail = I(mpf(df) / 2, mpf(1) / 2, df / (df + mpf(t) ** 2)) / 2
    add("ttail", [df, t], tail if t > 0 else 1 - tail, 1e-13)
    add("tprob", [df, t], 2 * tail, 1e-13)
for n, k, p in [(10, 3, 0.3), (100, 40, 0.5), (1000, 10, 0.001)]:
    add("Binomial", [n, k, p], I(k, n - k + 1, p), 1e-13)
    add("binomial", [n, k, p], Ic(k + 1, n - k, p), 1e-13)

# Densities.
for a, b, x in [(2, 3, 0.4), (0.5, 0.5, 0.1), (30, 40, 0.45)]:
    add("betaden", [a, b, x], x ** (a - 1) * (1 - mpf(x)) ** (b - 1) / mp.beta(a, b), 1e-13)
for d1, d2, f in [(3, 10, 1.5), (20, 5, 0.3)]:
    d1, d2 = mpf(d1), mpf(d2)
    v = mp.sqrt((d1 * f) ** d1 * d2 ** d2 / (d1 * f + d2) ** (d1 + d2)) / (f * mp.beta(d1 / 2, d2 / 2))
    add("Fden", [d1, d2, f], v, 1e-13)
for df, t in [(1, 0.5), (7, 2), (50, -3)]:
    df = mpf(df)
    v = mp.gamma((df + 1) / 2) / (mp.sqrt(df * mp.pi) * mp.gamma(df / 2)) * (1 + mpf(t) ** 2 / df) ** (-(df + 1) / 2)
    add("tden", [df, t], v, 1e-13)
for a, b, g, x in [(2.5, 3, 1, 4), (0.7, 2, 0, 0.3)]:
    y = mpf(x) - g
    add("gammaden", [a, b, g, x], y ** (a - 1) * mp.exp(-y / b) / (mp.gamma(a) * mpf(b) ** a), 1e-13)

# The normal family: the series up to 3.5 (2.32 below 0), the continued
# fraction beyond; the logarithm through its own fraction.
for z in [-37.5, -20, -5, -2.33, -2.31, -1, -0.1, 0.1, 1, 3.49, 3.51, 6, 8.2]:
    add("normal", [z], mp.ncdf(z), 1e-13)
for z in [-40, -20, -2.33, -2.31, -0.5, 0.5, 3.49, 3.51, 6, 20, 37]:
    # For 0 < z <= 3.5 the logarithm is taken of 0.5 + the series, a number
    # near 1: its value near 0 is good to the last place absolutely.
    v = mp.log(mp.ncdf(z)) if z < 0 else mp.log1p(-mp.ncdf(-z))
    if 0 < z <= 3.5:
        add("lnnormal", [z], v, 1e-15, "abs")
    else:
        add("lnnormal", [z], v, 1e-13)
for z in [0, 1.5, -7]:
    add("normalden", [z], mp.npdf(z), 1e-13)

# Inverses.
for df, p in [(1, 0.95), (5, 0.01), (30, 0.5), (0.5, 0.2)]:
    add("invchi2", [df, p], root(lambda x: P(mpf(df) / 2, x / 2), mpf(p), mpf(0), mpf(1000)), 1e-10)
    add("invchi2tail", [df, p], root(lambda x: -Q(mpf(df) / 2, x / 2), -mpf(p), mpf(0), mpf(1000)), 1e-10)
for a, p in [(2, 0.3), (0.3, 0.1), (50, 0.9)]:
    add("invgammap", [a, p], root(lambda x: P(a, x), mpf(p), mpf(0), mpf(1000)), 1e-10)
for d1, d2, q in [(4, 12, 0.05), (1, 30, 0.001), (10, 3, 0.7)]:
    d1, d2 = mpf(d1), mpf(d2)
    f = root(lambda f: -Ic(d1 / 2, d2 / 2, d1 * f / (d1 * f + d2)), -mpf(q), mpf(0), mpf(1e6))
    add("invFtail", [d1, d2, q], f, 1e-10)
for df, q in [(7, 0.025), (30, 0.3), (3, 0.9)]:
    t = root(lambda t: -I(mpf(df) / 2, mpf(1) / 2, df / (df + t * t)) / 2, -mpf(min(q, 1 - q)), mpf(0), mpf(1e4))
    add("invttail", [df, q], t if q < 0.5 else -t, 1e-10)
for a, b, p in [(2, 3, 0.25), (0.5, 0.5, 0.9), (30, 40, 0.01)]:
    add("invibeta", [a, b, p], root(lambda x: I(a, b, x), mpf(p), mpf(0), mpf(1)), 1e-10)

# The legacy gamma and beta functions against the same references.
for a, x in [(0.5, 0.3), (1, 1), (1.5, 2), (1.5, 3), (5, 3), (5, 8), (30, 25), (30, 40), (200, 210)]:
    add("_gammap_old", [a, x], P(a, x), 1e-12)
    add("chiprob", [2 * a, 2 * x], Q(a, x), 1e-12)
for a, b, x in [(2, 3, 0.2), (2, 3, 0.8), (5, 5, 0.3), (5, 5, 0.7), (0.5, 0.5, 0.1), (20, 30, 0.35),
                (80, 90, 0.5)]:
    add("_ibeta_old", [a, b, x], I(a, b, x), 1e-13)


def poisson_mixture(lam, term):
    """sum over j of the Poisson(lam/2) weight of j times term(j), over every
    j whose weight matters at 40 digits."""
    g = mpf(lam) / 2
    top = int(g + 40 * mp.sqrt(g) + 100)
    return mp.fsum(mp.exp(-g + j * mp.log(g) - mp.loggamma(j + 1)) * term(j) for j in range(top))


# Noncentral chi-squared, beta and F as Poisson mixtures of central ones,
# on both sides of x = 1418 (where the series carries logarithms).
for df, lam, x in [(5, 3, 10), (1, 1, 2), (10, 20, 30), (2, 500, 600), (200, 1000, 1200),
                   (200, 1000, 1419), (200, 1000, 1500), (3, 900, 1100)]:
    v = poisson_mixture(lam, lambda j: P(mpf(df) / 2 + j, mpf(x) / 2))
    add("nchi2", [df, lam, x], v, 1e-9, "abs")
for a, b, lam, x in [(2, 3, 4, 0.4), (2, 3, 4, 0.9), (5, 1.5, 30, 0.6), (3, 7, 200, 0.5)]:
    v = poisson_mixture(lam, lambda j: I(mpf(a) + j, b, x))
    add("nibeta", [a, b, lam, x], v, 1e-9, "abs")
for d1, d2, lam, f in [(3, 10, 5, 2), (4, 20, 50, 3.5), (10, 10, 1, 0.7)]:
    y = mpf(d1) * f / (mpf(d1) * f + d2)
    v = 1 - poisson_mixture(lam, lambda j: I(mpf(d1) / 2 + j, mpf(d2) / 2, y))
    add("nFtail", [d1, d2, lam, f], v, 1e-9, "abs")

# The hypergeometric function of the language.
for x in [-5, -3, -1.5, -1, -0.7, -0.5, 0.3, 0.89, 0.91, 0.95, 0.99, 1]:
    add("_hyp2f1", [x], mp.hyp2f1(mpf(2) / 3, mpf(1) / 3, mpf(5) / 3, x), 1e-13)


# V(n, c) = sqrt(2z/pi) e^z K_(n-1/2)(z), z = 1/c, and its log-derivatives.
def lnV(n, c):
    z = 1 / mpf(c)
    return mp.log(mp.sqrt(2 * z / mp.pi) * mp.exp(z) * mp.besselk(n - mpf(1) / 2, z))


for c, n in [(0.5, 3), (2, 7), (0.1, 20), (3, 40)]:
    add("_lnbk", [c, n], lnV(n, c), 1e-13)
    add("_dibk", [c, n], mp.diff(lambda t: lnV(n, t), c), 1e-12)
    add("_tribk", [c, n], mp.diff(lambda t: lnV(n, t), c, 2), 1e-11)


# The expected reciprocals as exact rational sums.
def e1_bin(N, M, n):
    p = mpf(M) / N
    num = sum(mp.binomial(n, k) * p ** k * (1 - p) ** (n - k) / k for k in range(1, n + 1))
    return num / (1 - (1 - p) ** n)


def e1_hyp(N, M, n):
    tot = mp.binomial(N, n)
    ks = [k for k in range(max(1, M + n - N), min(M, n) + 1)]
    num = sum(mp.binomial(M, k) * mp.binomial(N - M, n - k) / tot / k for k in ks)
    return num / (1 - mp.binomial(N - M, n) / tot) if M + n - N < 1 else num


for N, M, n in [(10, 5, 2), (20, 3, 8), (100, 30, 50), (1000, 10, 200)]:
    add("E1overkBin", [N, M, n], e1_bin(N, M, n), 1e-12)
    add("E1overkHyp", [N, M, n], e1_hyp(N, M, n), 1e-12)

# Absolute moments of the normal distribution by quadrature.
for mu, sigma, k in [(0, 1, 1), (1, 1, 1), (0.5, 2, 1.5), (0.5, 2, 4), (2, 1, 3), (-1, 0.5, 2.5)]:
    mu, sigma, k = mpf(mu), mpf(sigma), mpf(k)
    v = mp.quad(lambda x: abs(x) ** k * mp.npdf(x, mu, sigma), [-mp.inf, 0, mp.inf])
    add("_Eabsk", [mu, sigma, k], v, 1e-12)


# The bivariate normal P(X <= h, Y <= k) with correlation r, by Owen's T
# (mpmath quadrature at 30 digits), cross-checked by the integral over the
# correlation; h, k in -8..8, r in (-1, 1) near both ends and at 0.
def owens_t(h, a):
    return mp.quad(lambda x: mp.exp(-h * h * (1 + x * x) / 2) / (1 + x * x), [0, a]) / (2 * mp.pi)


def binormal_by_t(h, k, r):
    if h == 0 and k == 0:
        return mpf(1) / 4 + mp.asin(r) / (2 * mp.pi)
    g = mp.sqrt(1 - r * r)
    beta = 0 if h * k > 0 or (h * k == 0 and h + k >= 0) else mpf(1) / 2
    th = owens_t(h, (k - r * h) / (h * g)) if h != 0 else None
    tk = owens_t(k, (h - r * k) / (k * g)) if k != 0 else None
    if th is None or tk is None:
        return None
    return (mp.ncdf(h) + mp.ncdf(k)) / 2 - th - tk - beta


def binormal_by_r(h, k, r):
    f = lambda t: mp.exp(-(h * h - 2 * t * h * k + k * k) / (2 * (1 - t * t))) / mp.sqrt(1 - t * t)
    return mp.ncdf(h) * mp.ncdf(k) + mp.quad(f, [0, r]) / (2 * mp.pi)


mp.dps = 30
for h in [-8, -2.5, -0.3, 0, 0.7, 1.5, 3, 8]:
    for k in [-7.5, -1.2, 0, 0.4, 2, 4.5]:
        for r in [-0.999999, -0.9, -0.5, 0, 0.8, 0.99999]:
            h, k, r = mpf(h), mpf(k), mpf(r)
            v = binormal_by_t(h, k, r)
            w = binormal_by_r(h, k, r)
            if v is None:
                v = w
            assert abs(v - w) < mpf(10) ** -20, (h, k, r, v, w)
            # The routine returns 0 below 1e-15.
            add("binormal", [h, k, r], v if v >= mpf(10) ** -15 else 0, 1e-14, "abs")
mp.dps = 40

out = sys.argv[1] if len(sys.argv) > 1 else "tests/expr/distref.csv"
with open(out, "w") as f:
    f.write("# function,arguments,reference,tolerance,kind -- written by scripts/distref.py\n")
    for r in rows:
        f.write("%s,%s,%s,%g,%s\n" % r)
print(len(rows), "rows written to", out)
