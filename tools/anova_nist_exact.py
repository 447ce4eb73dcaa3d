#!/usr/bin/env python3
"""Exact one-way analysis of variance of the NIST StRD ANOVA sets as the
engine sees them: each response rounded to the nearest double first, then
the between- and within-treatment sums of squares and F computed in exact
rational arithmetic.  For the sets with many constant leading digits
(SmLs07-09) the rounding alone moves the exact sums of squares away from
the certified ones, so tests/multivar/anova_nist.do compares the fit with
these values (pasted there) to 9 digits and with the certified ones to 3.
Not run by CI.

Usage: tools/anova_nist_exact.py SET.dat ...   (the NIST data files)
"""
import sys
from fractions import Fraction


def read(path):
    rows, data = [], False
    with open(path) as f:
        for line in f:
            if line.startswith("Data:"):  # the last such line heads the data
                data, rows = True, []
                continue
            w = line.split()
            if data and len(w) == 2:
                try:
                    rows.append((int(float(w[0])), Fraction(float(w[1]))))
                except ValueError:  # the header lines of the design
                    pass
    return rows


def oneway(rows):
    groups = {}
    for g, y in rows:
        groups.setdefault(g, []).append(y)
    n = len(rows)
    mean = sum(y for _, y in rows) / n
    between = sum(len(v) * (sum(v) / len(v) - mean) ** 2 for v in groups.values())
    within = sum((y - sum(v) / len(v)) ** 2 for v in groups.values() for y in v)
    dfb, dfw = len(groups) - 1, n - len(groups)
    return between, within, (between / dfb) / (within / dfw)


for path in sys.argv[1:]:
    b, w, F = oneway(read(path))
    print("%s between %.17g within %.17g F %.17g" % (path, float(b), float(w), float(F)))
