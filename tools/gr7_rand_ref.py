#!/usr/bin/env python3
"""Writes the reference draws of the older graph commands' random integers
(tests/graphics/gr7_rand_ref.csv): the secondary congruential generator
s = 69069 s mod 2^31 from s = 1001, u = s / 2^31, and lo + int(u (hi - lo + 1))
for lo = 1, hi = 100.

Run from the top of the tree: python3 tools/gr7_rand_ref.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "graphics",
                   "gr7_rand_ref.csv")


def main():
    s = 1001
    rows = ["draw,state,value"]
    for k in range(1, 201):
        s = (69069 * s) % (1 << 31)
        u = s / float(1 << 31)
        rows.append("%d,%d,%d" % (k, s, 1 + int(u * 100)))
    with open(OUT, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
