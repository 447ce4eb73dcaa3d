#!/usr/bin/env python3
"""Reference values for _KDE and _KDE2: direct summation of the eight kernels
at 40 digits (mpmath) over a 50-observation fixture with frequency, analytic
and importance weights.  Writes tests/tables/kde.values.txt, a do-file that
inputs the data (x, w, a) and the expected results r1..r49.  Never run by CI."""
import random
import mpmath as mp

mp.mp.dps = 40
random.seed(20261219)
N = 50
xs = ["%.3f" % random.uniform(0, 10) for _ in range(N)]
ws = [str(random.randint(1, 5)) for _ in range(N)]
As = ["%.3f" % random.uniform(-2, 12) for _ in range(N)]
As[N - 1] = "."
H = "1.3"

S5 = mp.mpf(2.23606797749979)


def rnd(x, y):
    return y * mp.floor(x / y + mp.mpf("0.5"))


KERNELS = [
    ("epanechnikov", lambda u: mp.mpf("0.75") * (1 - u * u / 5) / S5 if abs(u) < S5 else 0),
    ("biweight", lambda u: mp.mpf("0.9375") * (1 - u * u) ** 2 if abs(u) < 1 else 0),
    ("cosine", lambda u: 1 + mp.cos(2 * mp.pi * u) if abs(u) < mp.mpf("0.5") else 0),
    ("gaussian", lambda u: mp.exp(-u * u / 2) / mp.mpf(2.5066282746310002)),
    ("parzen", lambda u: (mp.mpf(1.3333333333333333) - 8 * u * u * (1 - abs(u))) if abs(u) < mp.mpf("0.5")
     else (mp.mpf(2.6666666666666665) * (1 - abs(u)) ** 3 if abs(u) < 1 else 0)),
    ("rectangle", lambda u: mp.mpf("0.5") if abs(rnd(u, mp.mpf(1e-8))) < 1 else 0),
    ("triangle", lambda u: 1 - abs(u) if abs(u) < 1 else 0),
    ("epan2", lambda u: mp.mpf("0.75") * (1 - u * u) if abs(u) < 1 else 0),
]


def kde(kern, squared, wtype, sample):
    h = mp.mpf(float(H))
    x = [mp.mpf(float(v)) for v in xs]
    w = [mp.mpf(float(v)) for v in ws] if wtype else [mp.mpf(1)] * N
    W = sum(w[k] for k in sample)
    if wtype == "iweight":
        W = mp.mpf(1)
    W *= h * h if squared else h
    out = []
    for i in range(N):
        if As[i] == ".":
            out.append(None)
            continue
        a = mp.mpf(float(As[i]))
        s = mp.mpf(0)
        for k in sample:
            kv = kern((x[k] - a) / h)
            s += w[k] * (kv * kv if squared else kv)
        out.append(s / W)
    return out


cols = []
for name, kern in KERNELS:
    for squared in (False, True):
        for wtype in ("fweight", "aweight", "iweight"):
            cols.append(kde(kern, squared, wtype, range(N)))
cols.append(kde(KERNELS[0][1], False, "fweight", range(40)))

with open("tests/tables/kde.values.txt", "w") as f:
    f.write("* written by tools/kde_reference.py\n")
    f.write("input double(x w a " + " ".join("r%d" % (j + 1) for j in range(len(cols))) + ")\n")
    for i in range(N):
        vals = [xs[i], ws[i], As[i]] + ["." if c[i] is None else mp.nstr(c[i], 20) for c in cols]
        f.write(" ".join(vals) + "\n")
    f.write("end\n")
