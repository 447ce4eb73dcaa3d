#!/usr/bin/env python3
"""Reference results of the time-series axis scale, transcribed from its
description with Python's own calendar (datetime) for the date numbering:
days, weeks, months, quarters and half-years counted from the first one of
1960 as 0, years as calendar years.  Writes tests/graphics/tsnat_ref.csv:
lo, hi, n, unit, then the count, the result's lo and hi, and either
"delta" and the step or "list" and the ticks (integer parts) separated by
blanks."""
import datetime
import math
import os

MISSING = 8.98846567431158e307
EPOCH = datetime.date(1960, 1, 1)
DAILY, WEEKLY, MONTHLY, QUARTERLY, HALFYEARLY, YEARLY = 1, 2, 4, 8, 16, 32


def day_of(d):
    return (d - EPOCH).days


def date_of(n):
    return EPOCH + datetime.timedelta(days=int(math.floor(n)))


def dofw(w):
    w = math.floor(w)
    y, k = 1960 + w // 52, w % 52
    return day_of(datetime.date(int(y), 1, 1)) + 7 * k


def wofd(d):
    dt = date_of(d)
    k = min((dt - datetime.date(dt.year, 1, 1)).days // 7, 51)
    return (dt.year - 1960) * 52 + k


def dofmonths(m, per):
    m = math.floor(m)
    y, k = 1960 + m // (12 // per), m % (12 // per)
    return day_of(datetime.date(int(y), int(k * per + 1), 1))


def ofd_months(d, per):
    dt = date_of(d)
    return (dt.year - 1960) * (12 // per) + (dt.month - 1) // per


FIRST = {WEEKLY: dofw, MONTHLY: lambda k: dofmonths(k, 1), QUARTERLY: lambda k: dofmonths(k, 3),
         HALFYEARLY: lambda k: dofmonths(k, 6)}
PERIOD = {WEEKLY: wofd, MONTHLY: lambda d: ofd_months(d, 1), QUARTERLY: lambda d: ofd_months(d, 3),
          HALFYEARLY: lambda d: ofd_months(d, 6)}


def convert_value(x, f, t):
    if f == t:
        return x
    if f == YEARLY:
        day = dofmonths((x - 1960) * 2, 6)
    elif f == DAILY:
        day = x
    else:
        day = FIRST[f](x)
    if t == DAILY:
        return day
    if t == YEARLY:
        return ofd_months(day, 6) / 2 + 1960
    k = PERIOD[t](day)
    if t > f:
        a, b = FIRST[t](k), FIRST[t](k + 1)
        return k + (day - a) / (b - a)
    return k


# ---- the plain nice-number scale --------------------------------------------
MULT = [0, 1, 2, 5, 10, 20]


def nice_range(dlo, dhi, count, eps):
    raw = (dhi - dlo) / count
    e = math.trunc(math.log(raw) / math.log(10))
    if raw < 1:
        e -= 1
    p = math.pow(10.0, e)
    g = raw / p
    k = 1
    while k <= 3 and MULT[k] + eps > g:
        k += 1
    while True:
        step = MULT[k] * p
        v, w = dlo / step, dhi / step
        m = math.floor(v)
        if m + 1 - v < eps:
            m += 1
        h = math.ceil(w)
        if w - (h - 1) < eps:
            h -= 1
        if h - m < count or k >= 5:
            break
        k += 1
    j = math.trunc((count - (h - m)) / 2)
    lo = m * step - j * step
    hi = lo + (count - 1) * step
    return min(lo, dlo), max(hi, dhi), step


def nat_score(dlo, dhi, lo, hi, count, n):
    r = dhi - dlo
    wlo = 0.67 if dlo < lo else 0.33
    whi = 0.67 if dhi > hi else 0.33
    return abs(n * (lo - dlo) / r) * wlo + abs(n * (hi - dhi) / r) * whi + 0.12 * abs(count - n)


def natscale(dlo, dhi, n):
    n = 5 if n <= 0 else min(n, 10000)
    if dlo == dhi:
        return dlo, dhi, 0.0, 1
    dlo, dhi = min(dlo, dhi), max(dlo, dhi)
    best = None
    for c in range(2, n + 5):
        lo, hi, step = nice_range(dlo, dhi, c, 2e-12)
        count = c
        score = nat_score(dlo, dhi, lo, hi, count, n)
        while count >= 4:
            alt = nat_score(dlo, dhi, lo + step, hi, count - 1, n)
            if not alt < score:
                break
            lo, count, score = lo + step, count - 1, alt
        while count > 3:
            alt = nat_score(dlo, dhi, lo, hi - step, count - 1, n)
            if not alt < score:
                break
            hi, count, score = hi - step, count - 1, alt
        if count <= n + 1 and (best is None or score <= best[4]):
            best = (lo, hi, step, count, score)
    return best[:4]


# ---- the time-series scale ---------------------------------------------------
class Cand:
    def __init__(self, unit, lo, hi, count):
        self.unit, self.lo, self.hi, self.count = unit, lo, hi, count
        self.range, self.score = 0.0, MISSING
        self.list = [0.0, MISSING]

    def copy(self):
        c = Cand(self.unit, self.lo, self.hi, self.count)
        c.range, c.score, c.list = self.range, self.score, list(self.list)
        return c


def regular(c):
    c.list = [c.range / (c.count - 1) if c.count > 1 else 0.0, MISSING]


def convert(c, t):
    f = c.unit
    oldlo, oldstep = c.lo, c.list[0]
    c.lo = math.floor(convert_value(c.lo, f, t))
    c.hi = math.floor(convert_value(c.hi, f, t))
    c.range = math.trunc(abs(c.hi - c.lo))
    if f < t or t not in (DAILY, WEEKLY):
        regular(c)
    else:
        c.list = [convert_value(oldlo + oldstep * j, f, t) for j in range(c.count)] + [MISSING]
    c.unit = t


def tpen(x):
    return math.ceil(1.9 * abs(math.trunc(x)))


def moy(x, mod):
    v = math.trunc(x - 1 if x < 0 else x)
    return math.fmod(v, mod)


def half(x):
    return math.fmod(math.trunc(-(x + 1) if x < 0 else x), 2)


def score(dlo, dhi, c, n, v, d, e):
    q = abs(n - c.count)
    if q > 0.001:
        q += 0.1
    s = q * q
    for a, b in ((c.lo, d), (c.hi, e)):
        if a != b:
            k = math.trunc(abs(b - a))
            if k > 0.001:
                k += 0.1
            s += k * k
    u = c.unit
    alo, ahi = convert_value(c.lo, u, v), convert_value(c.hi, u, v)
    R = math.trunc(abs(dhi - dlo))
    if math.trunc(abs(alo - dlo)) > 0.1 * R:
        s += math.trunc(abs(alo - dlo))
    if math.trunc(abs(ahi - dhi)) > 0.1 * R:
        s += math.trunc(abs(ahi - dhi))
    if c.list[0] != math.trunc(c.list[0]):
        s += 57000
    if c.hi - c.lo + 2 <= c.count:
        s += 2000
    if v == DAILY:
        if c.count > 200:
            s += 5000
        s += tpen(R / {DAILY: 1, WEEKLY: 7, MONTHLY: 30, QUARTERLY: 61, HALFYEARLY: 182,
                       YEARLY: 365}[u] - n)
    elif v == WEEKLY:
        s += tpen(R / {WEEKLY: 1, MONTHLY: 4, QUARTERLY: 13, HALFYEARLY: 26, YEARLY: 52}[u] - n)
    elif v == MONTHLY:
        if u == MONTHLY:
            s += tpen(R - n)
            if moy(alo, 12) != moy(ahi, 12):
                s += 0.1 if n > 12 else 2
        else:
            s += tpen(R / {QUARTERLY: 3, HALFYEARLY: 6, YEARLY: 12}[u] - n)
    elif v == QUARTERLY:
        if u in (QUARTERLY, HALFYEARLY):
            s += tpen(R - n if u == QUARTERLY else R / 6 - n)
            if moy(alo, 4) != moy(ahi, 4):
                s += 0.1 if c.count > 4 else 5
        elif u == YEARLY:
            s += tpen(R / 12 - n)
    elif v == HALFYEARLY:
        if u == HALFYEARLY:
            s += tpen(R - n)
            if half(alo) != half(ahi):
                s += 1
        elif u == YEARLY:
            s += tpen(R / 12 - n)
    elif v == YEARLY:
        if u == YEARLY:
            s += tpen(R - n)
    return s


def try_count(dlo, dhi, count, best, n, unit):
    u = unit
    while u <= YEARLY:
        c = Cand(unit, dlo, dhi, count)
        convert(c, u)
        d, e = c.lo, c.hi
        if u == YEARLY:
            lo, hi, step, cnt = natscale(d, e, count)
            c.lo, c.hi, c.count, c.list = lo, hi, cnt, [step, MISSING]
            c.range = math.trunc(abs(hi - lo))
            c.score = score(dlo, dhi, c, n, unit, d, e)
            if c.score <= best.score:
                best = c.copy()
        else:
            for i in range(-3, 3):
                for j in range(-3, 3):
                    c.lo, c.hi = d + i, e + j
                    c.range = math.trunc(abs(c.hi - c.lo))
                    regular(c)
                    c.score = score(dlo, dhi, c, n, unit, d, e)
                    if c.score <= best.score:
                        best = c.copy()
        u *= 2
    if best.unit != unit:
        convert(best, unit)
    if unit == DAILY and best.unit == DAILY and best.list[1] == MISSING:
        step = best.list[0]
        best.list = [best.lo + step * i for i in range(best.count)] + [MISSING]
    return best


def tsnatscale(dlo, dhi, n, unit):
    n = 5 if n <= 0 else min(n, 10000)
    if dlo == dhi:
        return 1, dlo, dlo, [0.0, MISSING]
    dlo, dhi = min(dlo, dhi), max(dlo, dhi)
    if unit == YEARLY:
        lo, hi, step, cnt = natscale(dlo, dhi, n)
        if step >= 1:
            return cnt, lo, hi, [step, MISSING]
    best = Cand(unit, dlo, dhi, 1)
    c = 2
    while c <= n + 4 and c < 200:
        best = try_count(dlo, dhi, c, best, n, unit)
        c += 1
    return best.count, best.lo, best.hi, best.list


CASES = [
    (0, 6, 5, DAILY), (0, 20, 6, DAILY), (100, 130, 5, DAILY), (0, 1095, 6, DAILY),
    (0, 3650, 5, DAILY), (-400, 400, 5, DAILY),
    (0, 10, 5, WEEKLY), (0, 200, 5, WEEKLY), (-30, 90, 6, WEEKLY),
    (0, 10, 5, MONTHLY), (0, 40, 5, MONTHLY), (-14, 100, 6, MONTHLY), (3, 250, 5, MONTHLY),
    (0, 7, 5, QUARTERLY), (0, 30, 5, QUARTERLY), (-9, 50, 4, QUARTERLY),
    (0, 9, 5, HALFYEARLY), (-5, 40, 5, HALFYEARLY),
    (1960, 2010, 6, YEARLY), (1990, 1993, 5, YEARLY),
]


def main():
    rows = []
    for lo, hi, n, unit in CASES:
        cnt, rlo, rhi, lst = tsnatscale(float(lo), float(hi), n, unit)
        if lst[1] == MISSING:
            tail = f"delta,{lst[0]!r}"
        else:
            ticks = []
            for x in lst:
                if x >= MISSING:
                    break
                ticks.append(str(math.trunc(x)))
            tail = "list," + " ".join(ticks)
        rows.append(f"{lo},{hi},{n},{unit},{cnt},{rlo!r},{rhi!r},{tail}")
    out = os.path.join(os.path.dirname(__file__), "..", "tests", "graphics", "tsnat_ref.csv")
    with open(out, "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
