#!/usr/bin/env python3
"""Reference values of the Tovi survey built-ins _robust() and _svy(): the
textbook linearised variance of a stratified multistage design, in exact
rational arithmetic (fractions), over one fixture of 60 observations.

The design: 5 stage-1 strata (3, 4 and 2 PSUs, one singleton stratum, one
stratum whose weights are all 0), 2 sampling units of the second stage in
each PSU, pweights, an fpc of unit totals at stage 1 and of rates at stage
2, 2 poststrata, 3 groups (0 in none), 2 standard strata.

Variance: for each stage, each stratum (within its parent unit) adds
    c_h * sum_u (u_hu - m_h)(u_hu - m_h)'
with u_hu the weighted score total of unit u, m_h the mean unit total,
c_h = k/(k-1) * (product of the sampling fractions of its ancestors)
* (1 - f_h) with f_h = fpc (a rate) or k/fpc (a total); strata with all
weights 0 are left out; a stratum with fpc 1 or k is a certainty stratum;
a stratum of one unit is treated by the singleton method (0: the variance
is 0; 1: left out; 2: the stage scaled by a/(a - s); 3: centred at the
grand mean).

Writes tests/tovi/tovi_survey.inc (the fixture as input lines) and
tests/tovi/tovi_survey.ref (calls of the do-file's checking functions
with the reference values).
"""
from fractions import Fraction as F
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "tovi")


def fx(x):
    """The double a decimal text reads as, exactly."""
    return F(float(x))


# ---- the fixture ------------------------------------------------------------

def dec(x):
    """A short decimal text of x."""
    return f"{x:.10g}"


def make_rows():
    psus = {1: 3, 2: 4, 3: 2, 4: 1, 5: 2}
    fpc1 = {1: "10", 2: "12", 3: "4", 4: "3", 5: "6"}
    rows = []
    i = 0
    psu = 0
    for s in (1, 2, 3, 4, 5):
        for _ in range(psus[s]):
            psu += 1
            for ssu in (1, 2):
                n = 2 + (psu + ssu) % 2 + (1 if psu == 2 and ssu == 1 else 0) - (1 if psu == 9 and ssu == 2 else 0)
                for _ in range(n):
                    i += 1
                    w = "0" if s == 5 else dec(1 + (i * 7 % 5) * 0.5)
                    g = (i * 5 % 7) % 3
                    st = 1 + (i * 3 % 4 >= 2)
                    sw = {(1, 1): "0.3", (1, 2): "0.6", (2, 1): "0.7", (2, 2): "0.4"}.get((st, g), "0.5")
                    post = 1 + (i * 2 % 5 >= 2)
                    psz = "300" if post == 1 else "500"
                    rows.append({
                        "s": str(s), "p": str(psu), "q": str(ssu),
                        "f1": fpc1[s], "f2": dec(0.1 + 0.05 * (psu % 4)),
                        "w": w, "g": str(g), "st": str(st), "sw": sw,
                        "ps": str(post), "psz": psz,
                        "y1": dec((i * 37 % 17) / 4 + 1), "y2": dec((i * 11 % 13) / 2 + 2),
                        "y3": dec((i * 29 % 11) / 8 - 0.5), "y4": dec((i * 7 % 9) / 4 + 1.5),
                        "e1": dec(((i * 13) % 9 - 4) / 4), "e2": dec(((i * 17) % 7 - 3) / 8),
                        "x1": dec((i * 3 % 10) / 5 - 1), "x2": dec((i * 7 % 6) / 2),
                        "sub": str(0 if i % 6 == 0 else 1),
                    })
    assert len(rows) == 60, len(rows)
    return rows


COLS = ["s", "p", "q", "f1", "f2", "w", "g", "st", "sw", "ps", "psz", "y1", "y2", "y3", "y4",
        "e1", "e2", "x1", "x2", "sub"]


# ---- the design variance ------------------------------------------------------

def outer_add(acc, u, m, c):
    n = len(u)
    for a in range(n):
        da = u[a] - m[a]
        for b in range(n):
            acc[a][b] += c * da * (u[b] - m[b])


def design_variance(R, z, v, active, opts, robust):
    """The variance of the score totals over the design of opts.

    R: the rows; z[i]: score vectors; v[i]: walk weights; active[i]: whether
    row i counts for the activity of its stratum.  Returns (V, counts)."""
    dim = len(z[0])
    n = len(R)
    S = opts["stages"]
    strata_cols, unit_cols, fpc_cols = opts["strata"], opts["units"], opts["fpc"]
    method = opts["method"]
    Wtot = opts["W"]
    gm = [F(0)] * dim
    if method == 3 or not strata_cols:
        tot = [sum(opts["gw"][i] * z[i][a] for i in range(n)) for a in range(dim)]
        gm = [t / Wtot if Wtot != 0 else F(0) for t in tot]
    V = [[F(0)] * dim for _ in range(dim)]
    frac = [F(1)] * n
    parent = [()] * n  # the unit path of the previous stages
    info = dict(strata_used=0, units_used=0, strata_omitted=0, obs_omitted=0, weight_omitted=F(0),
                singleton=0, stage=[])
    for stage in range(S):
        has_s = stage < len(strata_cols)
        has_u = stage < len(unit_cols)
        has_f = stage < len(fpc_cols)
        keys = {}
        for i in range(n):
            key = parent[i] + ((R[i][strata_cols[stage]],) if has_s else ())
            keys.setdefault(key, []).append(i)
        Q = [[F(0)] * dim for _ in range(dim)]
        cnt = [0, 0, 0]  # strata, singletons, certainty
        newparent = list(parent)
        for key, rows in keys.items():
            units = {}
            for i in rows:
                ukey = R[i][unit_cols[stage]] if has_u else ("row", i)
                units.setdefault(ukey, []).append(i)
            if has_u:
                for ukey, ur in units.items():
                    for i in ur:
                        newparent[i] = parent[i] + (ukey,)
            k = F(len(units))
            if robust and opts.get("freq") and not has_u:
                k = sum(F(int(R[i]["w_"])) for i in rows)
            I = R[rows[0]][fpc_cols[stage]] if has_f else F(0)
            act = any(active[i] for i in rows)
            if stage == 0 and not has_s and not has_u:
                act = opts["member_weight"] != 0
            if stage == 0:
                if not act:
                    info["strata_omitted"] += 1
                    if not has_s and not has_u:
                        info["obs_omitted"] += k
                    else:
                        info["obs_omitted"] += len(rows)
                        info["weight_omitted"] += sum(v[i] for i in rows)
                else:
                    info["units_used"] += k
                    info["strata_used"] += 1
            if not act:
                continue
            cnt[0] += 1
            if I == 1 or I == k:
                cnt[2] += 1
                continue
            if k == 1:
                cnt[1] += 1
                info["singleton"] = 1
                if method != 3:
                    continue
            utot = {uk: [sum(v[i] * z[i][a] for i in ur) for a in range(dim)] for uk, ur in units.items()}
            if k == 1:
                m = gm
            elif stage == 0 and not has_s:
                m = [F(0)] * dim if robust else [gm[a] * Wtot / k for a in range(dim)]
            else:
                tot = [sum(v[i] * z[i][a] for i in rows) for a in range(dim)]
                m = [t / k for t in tot]
            c = k / (k - 1) if k >= 2 and (not robust or opts["minus"] != 0) else F(1)
            f = F(0)
            if fpc_cols:
                c *= frac[rows[0]]
                if has_f:
                    f = I if I <= 1 else k / I
                    assert k <= I or I <= 1
                    c *= 1 - f
            if stage < S - 1 and has_u and fpc_cols:
                for i in rows:
                    frac[i] *= f
            if robust and opts.get("freq") and not has_u:
                for i in rows:
                    outer_add(Q, [z[i][a] for a in range(dim)], m, c * v[i])
            else:
                for uk in units:
                    outer_add(Q, utot[uk], m, c)
        parent = newparent
        info["stage"].append(cnt)
        if method == 0 and info["singleton"]:
            continue
        x = F(1)
        if method == 2 and cnt[1] > 0:
            a = cnt[0] - cnt[2]
            if cnt[1] >= a:
                continue
            x = F(a) / (a - cnt[1])
        for a in range(dim):
            for b in range(dim):
                V[a][b] += x * Q[a][b]
    if method == 0 and info["singleton"]:
        V = [[F(0)] * dim for _ in range(dim)]
    return V, info


def trunc(x):
    return int(x)


# ---- _svy() -------------------------------------------------------------------

def svy_reference(R, stat, K, opts):
    """Estimates and variance of totals (1), means (2) or ratios (3) of
    y1..yK by group."""
    n = len(R)
    ys = ["y1", "y2", "y3", "y4"][:K]
    G = max(trunc(r["g_"]) for r in R)
    post, std = opts["post"], opts["std"]
    w = [r["w_"] for r in R]
    h = [trunc(r["g_"]) - 1 for r in R]
    y = [[r[c + "_"] for c in ys] for r in R]
    # Poststrata: sizes, weight sums, the scale when every weight is 1.
    U = F(1)
    P = 2
    size, Wp = [F(0)] * P, [F(0)] * P
    if post:
        for r in R:
            p = trunc(r["ps_"]) - 1
            size[p] = r["psz_"]
            Wp[p] += r["w_"]
        if all(x == 1 for x in w):
            U = sum(size) / n
            Wp = [x * U for x in Wp]
    p_of = [trunc(r["ps_"]) - 1 for r in R]
    t = [(U * size[p_of[i]] / Wp[p_of[i]] if Wp[p_of[i]] != 0 else F(0)) if post else F(1) for i in range(n)]
    Q = 2
    s_of = [trunc(r["st_"]) - 1 for r in R]
    GK = G * K
    Wtot = sum(t[i] * w[i] for i in range(n))
    ng = [0] * G
    Wg_ = [F(0)] * G
    T = [F(0)] * GK
    SW = [[F(0)] * G for _ in range(Q)]
    WS = [[F(0)] * G for _ in range(Q)]
    TS = [[F(0)] * GK for _ in range(Q)]
    cells = P * (Q if std else 1)
    WP = [[F(0)] * G for _ in range(cells)]
    TP = [[F(0)] * GK for _ in range(cells)]
    nin = nz = 0
    Wg = F(0)
    for i in range(n):
        if h[i] < 0:
            continue
        g = h[i]
        if w[i] == 0:
            nz += 1
        else:
            ng[g] += 1
            nin += 1
        s = s_of[i]
        if std:
            SW[s][g] = R[i]["sw_"]
            WS[s][g] += t[i] * w[i]
        r = p_of[i] + P * s if std else p_of[i]
        if post:
            WP[r][g] += U * w[i]
        Wg_[g] += t[i] * w[i]
        Wg += t[i] * w[i]
        for v in range(K):
            e = v * G + g
            T[e] += w[i] * t[i] * y[i][v]
            if post:
                TP[r][e] += w[i] * U * y[i][v]
            if std:
                TS[s][e] += w[i] * t[i] * y[i][v]
    if std:
        if opts["within"]:
            for g in range(G):
                S_ = sum(SW[s][g] for s in range(Q))
                for s in range(Q):
                    SW[s][g] = F(1) if S_ == 0 else SW[s][g] / S_
        else:
            S_ = sum(SW[s][g] for s in range(Q) for g in range(G))
            for s in range(Q):
                for g in range(G):
                    SW[s][g] = F(1) if S_ == 0 else SW[s][g] / S_
    L = GK // 2 if stat == 3 else GK
    err = [0] * L
    for a in range(L):
        if Wg_[a % G] == 0:
            err[a] = 3
    est = [F(0)] * L
    for a in range(L):
        g, v = a % G, a // G
        if stat == 1:
            est[a] = T[a]
        elif stat == 2 and not std:
            est[a] = T[a] / Wg_[g] if Wg_[g] != 0 else F(0)
        elif stat == 2:
            est[a] = sum(SW[s][g] * TS[s][a] / WS[s][g] for s in range(Q) if WS[s][g] != 0)
        else:
            en, ed = 2 * v * G + g, (2 * v + 1) * G + g
            if not std:
                if T[ed] == 0:
                    if err[a] == 0:
                        err[a] = 4
                else:
                    est[a] = T[en] / T[ed]
            else:
                est[a] = sum(SW[s][g] * TS[s][en] / TS[s][ed] for s in range(Q) if TS[s][ed] != 0)

    def qo(num, den):
        return F(0) if den == 0 else num / (den * den)

    def tp_all(p, e):
        if not std:
            return TP[p][e]
        return sum(TP[p + P * k][e] for k in range(Q))

    def score(i):
        z = [F(0)] * L
        hh = h[i]
        if not post:
            if hh < 0:
                return z
            if stat == 1:
                for v in range(K):
                    z[v * G + hh] = y[i][v]
            elif stat == 2 and not std:
                for v in range(K):
                    e = v * G + hh
                    z[e] = qo(Wg_[hh] * y[i][v] - T[e], Wg_[hh])
            elif stat == 2:
                s = s_of[i]
                for v in range(K):
                    e = v * G + hh
                    z[e] = SW[s][hh] * qo(WS[s][hh] * y[i][v] - TS[s][e], WS[s][hh])
            elif not std:
                for m in range(K // 2):
                    N_, D_ = T[2 * m * G + hh], T[(2 * m + 1) * G + hh]
                    z[m * G + hh] = qo(D_ * y[i][2 * m] - N_ * y[i][2 * m + 1], D_)
            else:
                s = s_of[i]
                for m in range(K // 2):
                    N_, D_ = TS[s][2 * m * G + hh], TS[s][(2 * m + 1) * G + hh]
                    z[m * G + hh] = SW[s][hh] * qo(D_ * y[i][2 * m] - N_ * y[i][2 * m + 1], D_)
            return z
        p = p_of[i]
        if Wp[p] == 0:
            return z
        fp = size[p] / (Wp[p] * Wp[p])
        for g in range(G):
            d = 1 if g == hh else 0
            if stat == 1:
                for v in range(K):
                    e = v * G + g
                    z[e] = (d * Wp[p] * y[i][v] - tp_all(p, e)) * fp
            elif stat == 2 and not std:
                for v in range(K):
                    e = v * G + g
                    A = d * Wp[p] * y[i][v] - TP[p][e]
                    B = d * Wp[p] - WP[p][g]
                    z[e] = qo(Wg_[g] * A - B * T[e], Wg_[g]) * fp
            elif stat == 2:
                for v in range(K):
                    e = v * G + g
                    acc = F(0)
                    for k in range(Q):
                        if WS[k][g] == 0:
                            continue
                        r = p + P * k
                        one = 1 if (k == s_of[i] and g == hh) else 0
                        A = one * Wp[p] * y[i][v] - TP[r][e]
                        B = one * Wp[p] - WP[r][g]
                        acc += SW[k][g] * fp * (WS[k][g] * A - TS[k][e] * B) / (WS[k][g] ** 2)
                    z[e] = acc
            elif not std:
                for m in range(K // 2):
                    en, ed = 2 * m * G + g, (2 * m + 1) * G + g
                    A = d * Wp[p] * y[i][2 * m] - TP[p][en]
                    B = d * Wp[p] * y[i][2 * m + 1] - TP[p][ed]
                    z[m * G + g] = qo(T[ed] * A - B * T[en], T[ed]) * fp
            else:
                for m in range(K // 2):
                    en, ed = 2 * m * G + g, (2 * m + 1) * G + g
                    acc = F(0)
                    for k in range(Q):
                        D_ = TS[k][ed]
                        if D_ == 0:
                            continue
                        r = p + P * k
                        one = 1 if (k == s_of[i] and g == hh) else 0
                        A = one * Wp[p] * y[i][2 * m] - TP[r][en]
                        B = one * Wp[p] * y[i][2 * m + 1] - TP[r][ed]
                        acc += SW[k][g] * fp * (D_ * A - TS[k][en] * B) / (D_ * D_)
                    z[m * G + g] = acc
        return z

    z = [score(i) for i in range(n)]
    v = [w[i] * U if post else w[i] for i in range(n)]
    active = [v[i] != 0 and h[i] >= 0 for i in range(n)]
    d_opts = dict(opts)
    d_opts.update(W=Wtot, member_weight=Wg, gw=v)
    V, info = design_variance(R, z, v, active, d_opts, robust=False)
    for a in range(L):
        if err[a] or (opts["method"] == 0 and info["singleton"]):
            for b in range(L):
                V[a][b] = V[b][a] = F(0)
    return est, V, err


# ---- _robust() ------------------------------------------------------------------

def robust_reference(R, opts):
    """D of equation-level scores e1 (columns x1, x2) and e2 (the constant)."""
    n = len(R)
    post = opts["post"]
    w = [r["w_"] for r in R]
    a_ = [trunc(r["sub_"]) for r in R]
    raw = [[r["e1_"] * r["x1_"], r["e1_"] * r["x2_"], r["e2_"]] for r in R]
    M = 3
    U = F(1)
    P = 2
    size, Wp = [F(0)] * P, [F(0)] * P
    p_of = [trunc(r["ps_"]) - 1 for r in R]
    if post:
        for i, r in enumerate(R):
            size[p_of[i]] = r["psz_"]
            Wp[p_of[i]] += w[i]
        if all(x == 1 for x in w):
            U = sum(size) / n
            Wp = [x * U for x in Wp]
    W = Wsub = F(0)
    nsub = 0
    t = [F(0)] * M
    T = [[F(0)] * M for _ in range(P)]
    for i in range(n):
        fi = (size[p_of[i]] * U / Wp[p_of[i]] if Wp[p_of[i]] != 0 else F(0)) if post else F(1)
        W += fi * w[i]
        if a_[i] > 0:
            Wsub += fi * w[i]
            nsub += 1 if w[i] != 0 else 0
            if post:
                for j in range(M):
                    t[j] += fi * w[i] * raw[i][j]
                    T[p_of[i]][j] += U * w[i] * raw[i][j]

    def score(i):
        if not post:
            return raw[i] if a_[i] >= 1 else [F(0)] * M
        p = p_of[i]
        if Wp[p] == 0:
            return [F(0)] * M
        return [((Wp[p] * raw[i][j] if a_[i] != 0 else 0) - T[p][j]) * size[p] / (Wp[p] ** 2)
                for j in range(M)]

    z = [score(i) for i in range(n)]
    v = [w[i] * U if post else w[i] for i in range(n)]
    active = [v[i] != 0 and a_[i] != 0 for i in range(n)]
    d_opts = dict(opts)
    d_opts.update(W=W, member_weight=Wsub, gw=v)
    D, info = design_variance(R, z, v, active, d_opts, robust=True)
    m = opts["minus"]
    hfac = F(1) if m < 2 else F(n - 1, n - m)
    D = [[x * hfac for x in row] for row in D]
    infov = [n - info["obs_omitted"], info["strata_used"], info["units_used"], W - info["weight_omitted"],
             nsub, Wsub, 0, info["singleton"], info["strata_omitted"]]
    return D, infov


# ---- output -----------------------------------------------------------------------

def num(x):
    return repr(float(x))


def tovi_matrix(rows):
    return "(" + " \\ ".join(", ".join(num(x) for x in r) for r in rows) + ")"


def main():
    rows = make_rows()
    with open(os.path.join(OUT, "tovi_survey.inc"), "w") as f:
        f.write("* the survey fixture, made by tools/svy_tovi_ref.py\n")
        f.write("drop _all\n")
        f.write("input double(" + " ".join(COLS) + ")\n")
        for r in rows:
            f.write(" ".join(r[c] for c in COLS) + "\n")
        f.write("end\n")
    R = [dict(r, **{c + "_": fx(r[c]) for c in COLS}) for r in rows]
    for r in R:
        for c in ("s", "p", "q"):
            r[c] = fx(r[c])
        r["f1"], r["f2"] = fx(r["f1"]), fx(r["f2"])
    base = dict(stages=2, strata=["s"], units=["p", "q"])
    lines = ["// made by tools/svy_tovi_ref.py: the reference values of the survey fixture"]
    # _svy(): statistic, K, method, fpc, poststrata, standard strata.
    for stat, K in ((1, 3), (2, 3), (3, 4)):
        for method in range(4):
            for fpc in (0, 1):
                for post in (0, 1):
                    for std in (0, 1):
                        opts = dict(base, method=method, fpc=["f1", "f2"] if fpc else [], post=post,
                                    std=std, within=1)
                        est, V, err = svy_reference(R, stat, K, opts)
                        lines.append(f"tovi bad = bad + svychk({stat}, {K}, {method}, {fpc}, {post}, {std}, "
                                     f"{tovi_matrix([est])}, {tovi_matrix(V)})")
    # _robust(): method, fpc, poststrata, minus.
    for method in range(4):
        for fpc in (0, 1):
            for post in (0, 1):
                for minus in (0, 1, 2):
                    opts = dict(base, method=method, fpc=["f1", "f2"] if fpc else [], post=post, minus=minus)
                    D, info = robust_reference(R, opts)
                    lines.append(f"tovi bad = bad + robchk({method}, {fpc}, {post}, {minus}, "
                                 f"{tovi_matrix(D)}, {tovi_matrix([info])})")
    with open(os.path.join(OUT, "tovi_survey.ref"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
