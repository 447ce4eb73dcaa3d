#!/usr/bin/env python3
"""Reference values for the VAR standard-error commands, in exact rationals
over small integer inputs, from the closed forms:
  _sfevdstd: R[j][i] = sum_h sum_k z_h'(G_h V2 G_k' + (S (x) Phi_h) Sig0
             (S (x) Phi_k)') z_k, Phi_h = J A_h J', z_h row (i-1)eqs + j of Z_h;
  _varfstd:  Omega = sum_t q_t V2 q_t', q_t = sum_{s<h} (z_t B(h-1-s)) (x) Theta(s);
  _fevdstd:  the horizon recursion of mse, omegas, z3<j>, z6<j>, omegab and
             omegaerr (littled = 2/mse^2 (mse z1 - S z3), dbar = 1/mse^2
             (2 mse z4 - S z6)), carried over im1 = 0, 1, 2.
Writes tests/tables/var_se.refs: the inputs as matrix lines and the expected
matrices.  Never run by CI."""
import random
from fractions import Fraction as Fr

rng = random.Random(69)


def ints(r, c, lo=-3, hi=3):
    return [[Fr(rng.randint(lo, hi)) for _ in range(c)] for _ in range(r)]


def mul(a, b):
    return [[sum((a[i][l] * b[l][j] for l in range(len(b))), Fr(0)) for j in range(len(b[0]))]
            for i in range(len(a))]


def tr(a):
    return [list(r) for r in zip(*a)]


def kron(a, b):
    r2, c2 = len(b), len(b[0])
    out = [[Fr(0)] * (len(a[0]) * c2) for _ in range(len(a) * r2)]
    for i in range(len(a)):
        for j in range(len(a[0])):
            for k in range(r2):
                for l in range(c2):
                    out[k + r2 * i][l + c2 * j] = a[i][j] * b[k][l]
    return out


def add(a, b):
    return [[x + y for x, y in zip(ra, rb)] for ra, rb in zip(a, b)]


def scale(a, x):
    return [[x * v for v in r] for r in a]


def num(x):
    return repr(float(x)) if x.denominator != 1 else str(x.numerator)


def mline(name, a):
    return "matrix %s = (%s)" % (name, " \\ ".join(", ".join(num(v) for v in r) for r in a))


lines = ["* made by tools/var_se_reference.py: the inputs of _sfevdstd, _varfstd and _fevdstd "
         "and the sums the commands must give"]

# ---- _sfevdstd ------------------------------------------------------------
J = ints(2, 4)
S = ints(2, 2)
V2 = ints(3, 3)
Sig0 = ints(4, 4)
A = [ints(4, 4) for _ in range(3)]
G = [ints(4, 3) for _ in range(3)]
Z = [ints(4, 4) for _ in range(3)]
for name, m in (("sfJ", J), ("sfS", S), ("sfV2", V2), ("sfSig0", Sig0)):
    lines.append(mline(name, m))
for h in range(3):
    lines += [mline("sfA%d" % h, A[h]), mline("sfG%d" % h, G[h]), mline("sfZ%d" % h, Z[h])]


def sfevd(im1, eqs=2):
    R = [[Fr(0)] * eqs for _ in range(eqs)]
    phi = [mul(mul(J, A[h]), tr(J)) for h in range(im1 + 1)]
    for i in range(1, eqs + 1):
        for j in range(1, eqs + 1):
            row = (i - 1) * eqs + j - 1
            for h in range(im1 + 1):
                zh = [[v] for v in Z[h][row]]
                for k in range(im1 + 1):
                    zk = [[v] for v in Z[k][row]]
                    sk = kron(S, phi[k])
                    mid = add(mul(mul(G[h], V2), tr(G[k])), mul(mul(kron(S, phi[h]), Sig0), tr(sk)))
                    R[j - 1][i - 1] += mul(mul(tr(zh), mid), zk)[0][0]
    return R


lines.append(mline("sf_ref2", sfevd(2)))
lines.append(mline("sf_ref0", sfevd(0)))

# ---- _varfstd -------------------------------------------------------------
x1 = [rng.randint(-4, 4) for _ in range(6)]
x2 = [rng.randint(-4, 4) for _ in range(6)]
x2[3] = None  # missing in observation 4
touse = [0, 1, 1, 1, 1, 1]
B = [ints(3, 3) for _ in range(2)]
Th = [ints(2, 2) for _ in range(2)]
V2f = ints(6, 6)
V2f = add(V2f, tr(V2f))  # a variance: symmetric, as Omega then is
lines.append("input x1 x2 tu")
for a, b, t in zip(x1, x2, touse):
    lines.append("%d %s %d" % (a, "." if b is None else str(b), t))
lines.append("end")
for s in range(2):
    lines += [mline("vfB%d" % s, B[s]), mline("vfTh%d" % s, Th[s])]
lines.append(mline("vfV2", V2f))


def varf(step):
    om = [[Fr(0)] * 2 for _ in range(2)]
    for t in range(6):
        if not touse[t]:
            continue
        z = [[Fr(1), Fr(x1[t]), Fr(0 if x2[t] is None else x2[t])]]
        q = [[Fr(0)] * 6 for _ in range(2)]
        for s in range(step):
            q = add(q, kron(mul(z, B[step - 1 - s]), Th[s]))
        om = add(om, mul(mul(q, V2f), tr(q)))
    return om


lines.append(mline("vf_ref2", varf(2)))
lines.append(mline("vf_ref1", varf(1)))

# ---- _fevdstd -------------------------------------------------------------
K, p, q = 2, 3, 2
et = [[[Fr(1), Fr(0)]], [[Fr(0), Fr(1)]]]
phi = [ints(2, 2) for _ in range(3)]
phi[0] = [[Fr(2), Fr(1)], [Fr(-1), Fr(3)]]  # rows not zero: mse > 0 from the first call
sigu = [[Fr(2), Fr(1)], [Fr(1), Fr(3)]]
gm = [ints(4, 3) for _ in range(3)]
D = ints(4, 2)
theta = [ints(2, 2) for _ in range(3)]
theta[0] = [[Fr(2), Fr(-1)], [Fr(1), Fr(3)]]  # a nonzero squared response from the first call
P = ints(2, 2)
H = ints(4, 2)
v2 = ints(3, 3)
sigsig = ints(2, 2)
for i in range(3):
    lines += [mline("fphi%d" % i, phi[i]), mline("fg%d" % i, gm[i]), mline("fth%d" % i, theta[i])]
for name, m in (("fsigu", sigu), ("fD", D), ("fP", P), ("fH", H), ("fv2", v2), ("fss", sigsig)):
    lines.append(mline(name, m))

mse = [Fr(0)] * K
omegas = [[Fr(0)] * K for _ in range(K)]
z3 = [[[Fr(0)] * p] for _ in range(K)]
z6 = [[[Fr(0)] * q] for _ in range(K)]


def quad(a, w, b):
    return mul(mul(a, w), tr(b))[0][0]


for m in range(3):
    omegab = [[Fr(0)] * K for _ in range(K)]
    omegaerr = [[Fr(0)] * K for _ in range(K)]
    for j in range(K):
        ej = et[j]
        zp2a = mul(ej, phi[m])
        zp2 = mul(zp2a, sigu)
        mse[j] += mul(zp2, tr(zp2a))[0][0]
        z3[j] = add(z3[j], mul(kron(zp2, ej), gm[m]))
        z6[j] = add(z6[j], mul(kron(zp2a, zp2a), D))
        for k in range(K):
            ek = et[k]
            t = quad(ej, theta[m], ek)
            omegas[j][k] += t * t
            omegab[j][k] = omegas[j][k] / mse[j]
            z1 = [[Fr(0)] * p]
            z4 = [[Fr(0)] * q]
            Ssum = Fr(0)
            for i in range(m + 1):
                zp0 = mul(ej, phi[i])
                th = quad(zp0, P, ek)
                z1 = add(z1, mul(scale(kron(mul(ek, tr(P)), ej), th), gm[i]))
                Ssum += th * th
                z4 = add(z4, mul(scale(kron(ek, zp0), th), H))
            little = scale(add(scale(z1, mse[j]), scale(z3[j], -Ssum)), 2 / (mse[j] * mse[j]))
            dbar = scale(add(scale(z4, 2 * mse[j]), scale(z6[j], -Ssum)), 1 / (mse[j] * mse[j]))
            omegaerr[j][k] = quad(little, v2, little) + quad(dbar, sigsig, dbar)
    lines.append(mline("fr_mse%d" % m, [[v] for v in mse]))
    lines.append(mline("fr_oms%d" % m, omegas))
    lines.append(mline("fr_omb%d" % m, omegab))
    lines.append(mline("fr_err%d" % m, omegaerr))
    for j in range(K):
        lines.append(mline("fr_z3%d_%d" % (j + 1, m), z3[j]))
        lines.append(mline("fr_z6%d_%d" % (j + 1, m), z6[j]))

with open("tests/tables/var_se.refs", "w") as f:
    f.write("\n".join(lines) + "\n")
