#!/usr/bin/env python3
"""The sort fixture of tests/tovi/order_test.cpp (not run by CI; its output
is tests/tovi/tovi_order_ref.txt).

2,000 rows of three keys with many ties: a real key with missing codes
(".", ".a" .. ".z" above every number, in that order), a string key of
bytes (some above 127, the empty text first, a prefix before its
extensions), and a real key sorted descending.  A Tovi matrix holds reals
or texts, not both, so the real keys are sorted together, (1, -2), and
the text key by itself.  Each line holds the three keys (the text as
hexadecimal, "-" when empty), the row's rank under the real keys and its
rank under the text key: rows of equal rank tie, and a sort puts its
ranks in non-decreasing order.

Usage: tools/tovi_order_ref.py > tests/tovi/tovi_order_ref.txt
"""
import random

MISSING = ["."] + ["." + chr(c) for c in range(ord("a"), ord("z") + 1)]


def real_key(text):
    # numbers first, then the missing codes in their order
    if text.startswith("."):
        return (1, MISSING.index(text), 0.0)
    return (0, 0, float(text))


def main():
    rnd = random.Random(69)
    numbers = ["-2.5", "-1", "0", "0.5", "3", "1e10"]
    texts = [b"", b"a", b"ab", b"b", b"\x80", b"a\xff", b"A"]
    rows = []
    for _ in range(2000):
        k1 = rnd.choice(numbers + MISSING[:3] + [MISSING[26]])
        k2 = rnd.choice(texts)
        k3 = str(rnd.randint(-2, 2))
        rows.append((k1, k2, k3))

    def real_keys(r):
        return (real_key(r[0]), -float(r[2]))

    def ranks(key):
        distinct = sorted(set(key(r) for r in rows))
        return {k: i for i, k in enumerate(distinct)}

    by_real, by_text = ranks(real_keys), ranks(lambda r: r[1])
    for r in rows:
        print(r[0], r[1].hex() or "-", r[2], by_real[real_keys(r)], by_text[r[1]])

main()
