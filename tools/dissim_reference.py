#!/usr/bin/env python3
"""Reference matrices for the dissimilarity tests under tests/multivar/,
in exact rational arithmetic (not run by CI; its output is pasted into the
tests as `matrix input` lines).

The fixtures are the data below (the .dta files beside the tests hold the
same values).  Each measure is computed from its published definition:
the binary coefficients from the counts a, b, c, d of a pair (on
proportions a = sum x*y and so on), with the special cases tested in the
order the command documents them; Canberra adds |x - y| / (|x| + |y|) only
over the attributes with x != y, without rescaling; Gower divides the sum of
the mismatches of 0/1 attributes and of |x - y| / range of the others by the
number of attributes nonmissing on both sides, a constant attribute counting
in the divisor and adding 0, and gives "." when that number is 0.  Roots and
fractional powers are taken in 50-digit decimal arithmetic.

The mode "compare" gives the measures of _cluster's computemeasures: every
observation of the continuous, binary and proportions fixtures against
observation 5, with the attribute count p; on proportions the counts of
one attribute follow the propvars and propcompares rules (observations,
comparison or both read as proportions).

Usage: tools/dissim_reference.py [continuous|binary|proportions|gower|compare]
"""
import sys
from decimal import Decimal, getcontext
from fractions import Fraction as F

getcontext().prec = 50

CONT = [
    [1.5, 0, 3, -1], [-2, 2, 3, 0.5], [0, -1, 0, 2], [3, 2, -1, 0],
    [3, 5, 2, -2], [-1.25, 0, 2.25, 1], [4, -2.5, 0, 3], [0, 1, -4, 3],
    [2.5, 1, 1.5, 0], [-3, 4, 0, -1.5], [1, -0.5, 2, 0], [0.75, 2, 3, 1],
]
BIN = [
    [1, 0, 1, 1, 0, 0], [0, 0, 0, 0, 0, 0], [1, 1, 1, 1, 1, 1], [1, 0, 1, 1, 0, 0],
    [0, 1, 0, 0, 1, 1], [1, 1, 0, 0, 0, 1], [0, 0, 1, 0, 1, 0], [0, 0, 0, 0, 0, 0],
    [0, 1, 1, 1, 0, 1], [1, 1, 1, 0, 0, 0],
]
PROP = [
    [0, 0.5, 1, 0.25], [0.25, 0.5, 0, 1], [0.5, 0, 0.25, 0.75], [1, 1, 0.75, 0],
    [0.75, 0.25, 0.5, 0], [0, 0, 0, 0],
]
M = None
GOWER = [
    [1, 2.5, 5, 10], [0, -1, 5, 12], [1, M, 5, 7], [M, 4, M, 10],
    [0, 0, 5, M], [1, 3, 5, 8.5], [M, M, M, 9], [0, M, M, M],
]

BINARY = ["Kulczynski", "Anderberg", "Hamann", "matching", "Jaccard", "Russell", "Dice",
          "antiDice", "Rogers", "Sneath", "Ochiai", "Yule", "Gower2", "Pearson"]


def dsqrt(x):
    return Decimal(x.numerator) / Decimal(x.denominator) if x == 0 else (
        Decimal(x.numerator) / Decimal(x.denominator)).sqrt()


def dpow(x, p):
    return (Decimal(x.numerator) / Decimal(x.denominator)) ** p


def rows(data):
    return [[None if v is None else F(v) for v in r] for r in data]


def transpose(data):
    return [list(c) for c in zip(*data)]


# ---- continuous measures ------------------------------------------------------------
def cont_measure(name, x, y):
    d = [abs(a - b) for a, b in zip(x, y)]
    if name == "L1":
        return sum(d)
    if name == "L2":
        return dsqrt(sum(t * t for t in d))
    if name == "L2squared":
        return sum(t * t for t in d)
    if name == "Linfinity":
        return max(d)
    if name == "L(3)":
        return dpow(sum(t ** 3 for t in d), Decimal(1) / Decimal(3))
    if name == "Lpower(3)":
        return sum(t ** 3 for t in d)
    if name == "Canberra":
        return sum(abs(a - b) / (abs(a) + abs(b)) for a, b in zip(x, y) if a != b)
    if name in ("correlation", "angular"):
        K = len(x)
        mx = sum(x) / K if name == "correlation" else 0
        my = sum(y) / K if name == "correlation" else 0
        sx = sum((a - mx) ** 2 for a in x)
        sy = sum((b - my) ** 2 for b in y)
        sxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
        if sx == 0 and sy == 0:
            return F(1)
        if sx * sy == 0:
            return F(0)
        return Decimal(sxy.numerator) / Decimal(sxy.denominator) / dsqrt(sx * sy)
    raise ValueError(name)


# ---- binary coefficients ----------------------------------------------------------------
def counts(x, y, proportions):
    if proportions:
        a = sum(p * q for p, q in zip(x, y))
        b = sum(p * (1 - q) for p, q in zip(x, y))
        c = sum((1 - p) * q for p, q in zip(x, y))
        d = sum((1 - p) * (1 - q) for p, q in zip(x, y))
        return a, b, c, d, sum(x), sum(y), sum((1 - p) * (1 - q) + p * q for p, q in zip(x, y))
    px = [v != 0 for v in x]
    py = [v != 0 for v in y]
    a = sum(1 for p, q in zip(px, py) if p and q)
    b = sum(1 for p, q in zip(px, py) if p and not q)
    c = sum(1 for p, q in zip(px, py) if q and not p)
    d = len(x) - a - b - c
    return F(a), F(b), F(c), F(d), F(a + b), F(a + c), F(a + d)


def coefficient(name, x, y, proportions):
    A, B, C, D, P, Q, Mt = counts(x, y, proportions)
    K = F(len(x))
    if name == "Kulczynski":
        return 1 if P + Q == 0 else 0 if A == 0 else (A / P + A / Q) / 2
    if name == "Anderberg":
        if A + D == K:
            return 1
        if P == 0 or Q == 0 or P == K or Q == K:
            return 0
        return (A / P + A / Q + D / (K - P) + D / (K - Q)) / 4
    if name == "Hamann":
        return 2 * (Mt / K) - 1
    if name == "matching":
        return Mt / K
    if name == "Jaccard":
        return 1 if D == K else A / (K - D)
    if name == "Russell":
        return A / K
    if name == "Dice":
        return 1 if D == K else 2 * A / (A + K - D)
    if name == "antiDice":
        return 1 if D == K else A / (2 * (K - D) - A)
    if name == "Rogers":
        return Mt / (2 * K - Mt)
    if name == "Sneath":
        return 2 * Mt / (Mt + K)
    if name == "Ochiai":
        return 1 if P + Q == 0 else 0 if A == 0 else Decimal(A.numerator) / Decimal(
            A.denominator) / dsqrt(P * Q)
    if name in ("Yule", "Pearson"):
        if B + C == 0:
            return 1
        if A + D == 0:
            return -1
        num = A * D - B * C
        if num == 0:
            return 0
        if name == "Yule":
            return num / (A * D + B * C)
        return Decimal(num.numerator) / Decimal(num.denominator) / dsqrt(
            (A + B) * (A + C) * (B + D) * (C + D))
    if name == "Gower2":
        if A + D == K:
            return 1
        if A * D == 0:
            return 0
        return Decimal((A * D).numerator) / Decimal((A * D).denominator) / dsqrt(
            P * Q * (K - Q) * (K - P))
    raise ValueError(name)


# ---- Gower ----------------------------------------------------------------------------------
def is_binary(values):
    return all(v is None or v in (0, 1) for v in values)


def span(values):
    v = [t for t in values if t is not None]
    return max(v) - min(v) if v else None


def gower_pair(x, y, binary, ranges):
    cont = F(0)
    binsum = F(0)
    div = 0
    for k, (a, b) in enumerate(zip(x, y)):
        if a is None or b is None:
            continue
        div += 1
        if binary[k]:
            binsum += a != b
        elif ranges[k]:
            cont += abs(a - b) / ranges[k]
    return None if div == 0 else (cont + binsum) / div


def gower_matrix(data, by_obs):
    if by_obs:
        cols = transpose(data)
        binary = [is_binary(c) for c in cols]
        ranges = [None if b else span(c) for b, c in zip(binary, cols)]
        return [[0 if i == j else gower_pair(data[i], data[j], binary, ranges)
                 for j in range(len(data))] for i in range(len(data))]
    objs = transpose(data)
    ranges = [span(r) for r in data]
    out = []
    for i, x in enumerate(objs):
        row = []
        for j, y in enumerate(objs):
            if i == j:
                row.append(0)
                continue
            both = is_binary(x) and is_binary(y)
            row.append(gower_pair(x, y, [both] * len(x), ranges))
        out.append(row)
    return out


# ---- against one comparison observation ----------------------------------------------
def compare_counts(x, y, propvars, propcompares):
    """Counts of observation y against comparison x."""
    a = b = c = d = F(0)
    for xv, yv in zip(x, y):
        if propvars and propcompares:
            a += xv * yv
            b += yv * (1 - xv)
            c += xv * (1 - yv)
            d += (1 - xv) * (1 - yv)
        elif propvars:
            if xv == 0:
                d += 1 - yv
                b += yv
            else:
                a += yv
                c += 1 - yv
        elif propcompares:
            if yv == 0:
                d += 1 - xv
                c += xv
            else:
                a += xv
                b += 1 - xv
        else:
            px, py = xv != 0, yv != 0
            a += py and px
            b += py and not px
            c += px and not py
            d += not px and not py
    return a, b, c, d


def compare_coefficient(name, x, y, propvars, propcompares):
    a, b, c, d = compare_counts(x, y, propvars, propcompares)
    # The catalogue's formula on these counts: feed them through a pair
    # whose counts they are, with P, Q and M their sums.
    global counts
    saved = counts
    counts = lambda *_: (a, b, c, d, a + b, a + c, a + d)
    try:
        return coefficient(name, x, y, False)
    finally:
        counts = saved


def compare_cont(name, x, y):
    if name == "L(1.5)":
        p = Decimal(3) / Decimal(2)
        s = sum(dpow(abs(a - b), p) for a, b in zip(x, y))
        return s ** (Decimal(1) / p)
    if name == "correlation":
        K = len(x)
        mx, my = sum(x) / K, sum(y) / K
        scc = sum((a - mx) ** 2 for a in x)
        sii = sum((b - my) ** 2 for b in y)
        sic = sum((b - my) * (a - mx) for a, b in zip(x, y))
        if sii == 0 and scc == 0:
            return F(1)
        if sii * scc == 0:
            return F(0)
        return Decimal(sic.numerator) / Decimal(sic.denominator) / dsqrt(sii * scc)
    return cont_measure(name, x, y)


def compare_all():
    data = rows(CONT)
    for i, name in enumerate(["L1", "L2", "L2squared", "Linfinity", "L(1.5)", "Canberra",
                              "correlation", "angular"]):
        emit(f"C{i + 1}", [[compare_cont(name, data[4], y) for y in data]])
    for tag, data, pv, pc in (("B", rows(BIN), False, False), ("V", rows(PROP), True, False),
                              ("W", rows(PROP), False, True), ("X", rows(PROP), True, True)):
        for i, name in enumerate(BINARY):
            emit(f"{tag}{i + 1}", [[compare_coefficient(name, data[4], y, pv, pc) for y in data]])


# ---- output ---------------------------------------------------------------------------------
def fmt(v):
    if v is None:
        return "."
    if isinstance(v, Decimal):
        return format(float(v), ".17g")
    return format(float(F(v)), ".17g")


def emit(name, mat):
    body = " \\ ".join(", ".join(fmt(v) for v in r) for r in mat)
    print(f"matrix input {name} = ({body})")


def pairwise(objs, f, diag):
    return [[diag(i) if i == j else f(objs[i], objs[j]) for j in range(len(objs))]
            for i in range(len(objs))]


def main():
    which = sys.argv[1] if len(sys.argv) > 1 else "continuous"
    if which == "continuous":
        data = rows(CONT)
        for tag, objs in (("o", data), ("v", transpose(data))):
            for i, name in enumerate(["L1", "L2", "L2squared", "Linfinity", "L(3)", "Lpower(3)",
                                      "Canberra", "correlation", "angular"]):
                sim = name in ("correlation", "angular")
                emit(f"R{tag}{i + 1}", pairwise(objs, lambda x, y: cont_measure(name, x, y),
                                                lambda i: 1 if sim else 0))
    elif which in ("binary", "proportions"):
        prop = which == "proportions"
        data = rows(PROP if prop else BIN)
        for tag, objs in (("o", data), ("v", transpose(data))):
            for i, name in enumerate(BINARY):
                def diag(k):
                    if prop or name == "Russell":
                        return coefficient(name, objs[k], objs[k], prop)
                    return 1
                emit(f"R{tag}{i + 1}", pairwise(objs, lambda x, y: coefficient(name, x, y, prop),
                                                diag))
    elif which == "gower":
        data = rows(GOWER)
        emit("Ro", gower_matrix(data, True))
        emit("Rv", gower_matrix(data, False))
        # Without the constant attribute, for the comparison with the
        # interval-scaled general dissimilarity of another implementation.
        emit("Rn", gower_matrix([[r[0], r[1], r[3]] for r in data], True))
    elif which == "compare":
        compare_all()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
