* survey built-ins _robust() and _svy(): the design walk's strata, singleton, certainty and omitted strata, fpc factors and refusals, the two built-ins' cases and refusals, the 60-observation fixture against tools/svy_tovi_ref.py, and the engine's _robust and _svy commands on the same data
quietly do tovi_survey.inc
generate byte mk = 1
tovi
// _robust() of one score column sc over the columns of X: D, the
// information vector and the per-stage counts (strata \ singletons \
// certainty).
void rob(D, info, cnt, sc, X, w, wtype, S, fpcm, strata, units, sub, marker, method, minus) {
  st = sg = ce = ps = pw = Ss = .
  D = J(1, 1, 0)
  _robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, sc, X, cols(X), marker, sub, w, wtype, S, fpcm, strata, units, J(0, 0, .), method, minus)
  cnt = st \ sg \ ce
}
// _svy() of statistic stat: estimates, V, the SRS and group SRS matrices,
// the information vector, the error codes, and counts \ weight sums.
void sv(est, V, Vs, Vg, info, err, nw, stat, Y, g, stdst, w, S, fpcm, strata, units, pst, method, mult) {
  cnt = wsum = ps = pw = sw = ws = a13 = a14 = a15 = .
  V = Vs = J(1, 1, 0)
  _svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, stat, Y, J(0, 1, .), g, stdst, 1, w, S, fpcm, strata, units, pst, method, mult)
  nw = cnt \ wsum
}
z = nv_data(., "e1")
X = nv_data(., ("x1", "x2"))
w = nv_data(., "w")
s = nv_data(., "s")
p = nv_data(., "p")
one = J(60, 1, 1)
none = J(0, 0, .)
nomk = J(0, 1, .)
D = info = cnt = D0 = D1 = D2 = D3 = Da = Db = Dc = Dc2 = Dk = infok = cntk = info0 = .
Dn = Dh = D8 = D1s = D2s = Dt = Df = mk = mv = est = V = Vs = Vg = err = nw = .
est2 = V2 = est3 = V3 = wsum = ps = pw = sw = ws = a13 = a14 = a15 = Ss = st = sg = ce = .
end
* singleton methods on stratum 4 (one PSU); stratum 5 has weights 0 and is omitted
tovi
rob(D, info, cnt, z, X, w, 0, 1, none, s, p, one, nomk, 0, 1)
D
info[8], cnt'
rob(D1, info, cnt, z, X, w, 0, 1, none, s, p, one, nomk, 1, 1)
info
cnt'
keep = s :!= 4
rob(D0, info0, cnt, select(z, keep), select(X, keep), select(w, keep), 0, 1, none, select(s, keep), select(p, keep), J(55, 1, 1), nomk, 0, 1)
mreldif(D1, D0) < 1e-12
rob(D2, info, cnt, z, X, w, 0, 1, none, s, p, one, nomk, 2, 1)
mreldif(D2, D0 * 4 / 3) < 1e-12
rob(D3, info, cnt, z, X, w, 0, 1, none, s, p, one, nomk, 3, 1)
zx = (z :* X) :* w
gm = colsum(zx) / colsum(w)
u = colsum(select(zx, s :== 4)) - gm
mreldif(D3, D0 + u' * u) < 1e-12
end
* a stratum value in two separate runs forms two strata
tovi
sc = (1 \ 2 \ 3 \ 4 \ 6 \ 5)
rob(Da, info, cnt, sc, J(6, 1, 1), J(6, 1, 1), 0, 1, none, (1 \ 1 \ 2 \ 2 \ 1 \ 1), none, J(6, 1, 1), nomk, 1, 1)
rob(Db, info, cnt, sc, J(6, 1, 1), J(6, 1, 1), 0, 1, none, (1 \ 1 \ 2 \ 2 \ 3 \ 3), none, J(6, 1, 1), nomk, 1, 1)
Da, Db, info[2]
end
* certainty strata: an fpc of 1, or of the number of units, leaves the stratum out
tovi
f = (s :== 3) :* 1
rob(Dc, info, cnt, z, X, w, 0, 1, f, s, p, one, nomk, 1, 1)
k3 = s :!= 3 :& s :!= 4
rob(Dk, infok, cntk, select(z, k3), select(X, k3), select(w, k3), 0, 1, none, select(s, k3), select(p, k3), J(rows(select(s, k3)), 1, 1), nomk, 1, 1)
mreldif(Dc, Dk + (D1 - D0)) < 1e-12, cnt'
rob(Dc2, info, cnt, z, X, w, 0, 1, (s :== 3) :* 2, s, p, one, nomk, 1, 1)
mreldif(Dc2, Dc) < 1e-12, cnt[3]
end
* fpc factors of a stratum of 4 units, and the fpc refusals
tovi
q = (1 \ 4 \ 2 \ 7)
rob(Dn, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, none, J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
Dn, 4 / 3 * sum((q :- sum(q) / 4):^2)
rob(Dh, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, J(4, 1, 0.5), J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
rob(D8, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, J(4, 1, 8), J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
reldif(Dh, Dn * 0.5) < 1e-12, reldif(D8, Dn * (1 - 4 / 8)) < 1e-12
end
capture noisily tovi rob(D, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, J(4, 1, 3), J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
display _rc
capture noisily tovi rob(D, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, J(4, 1, -1), J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
display _rc
capture noisily tovi rob(D, info, cnt, q, J(4, 1, 1), J(4, 1, 1), 0, 1, (8 \ 8 \ 9 \ 8), J(4, 1, 1), none, J(4, 1, 1), nomk, 1, 1)
display _rc
* two stages: without fpc the second stage adds in full; with one fpc column for two stages it is scaled by the first stage's fraction only
tovi
q = (1 \ 4 \ 2 \ 7 \ 3 \ 9 \ 5 \ 6)
psu = (1 \ 1 \ 1 \ 1 \ 2 \ 2 \ 2 \ 2)
ssu = (1 \ 1 \ 2 \ 2 \ 3 \ 3 \ 4 \ 4)
o8 = J(8, 1, 1)
rob(D1s, info, cnt, q, o8, o8, 0, 1, none, o8, psu, o8, nomk, 1, 1)
rob(D2s, info, cnt, q, o8, o8, 0, 1, none, psu, ssu, o8, nomk, 1, 1)
rob(Dt, info, cnt, q, o8, o8, 0, 2, none, o8, (psu, ssu), o8, nomk, 1, 1)
reldif(Dt, D1s + D2s) < 1e-12
cnt
rob(Df, info, cnt, q, o8, o8, 0, 2, J(8, 1, 0.25), o8, (psu, ssu), o8, nomk, 1, 1)
reldif(Df, D1s * 0.75 + D2s * 0.25) < 1e-12
end
* omitted strata: weights all 0 (stratum 5) or outside the subpopulation (stratum 3); the marker, as an array and as a view
tovi
sub = nv_data(., "sub") :* (s :!= 3)
mk = one
rob(D, info, cnt, z, X, w, 0, 1, none, s, p, sub, mk, 1, 1)
info
colsum(mk), colsum(select(mk, s :== 5 :| s :== 3))
mv = .
nv_view(mv, ., "mk")
rob(D, info, cnt, z, X, w, 0, 1, none, s, p, one, mv, 1, 1)
end
count if mk == 0
count if mk == 0 & s == 5
* no design: D = f x the sum of (w z)(w z)', f = 1, N/(N-1), N/(N-m); clusters: k/(k-1) x the sum of the cluster totals' products, times (N-1)/(N-m) for m >= 2
tovi
y = (1 \ -2 \ 3 \ 0.5 \ 2)
x = (1, 2 \ 1, 0 \ 1, 1 \ 1, 3 \ 1, -1)
wt = (1 \ 2 \ 1 \ 0.5 \ 3)
wz = (y :* x) :* wt
for (m = 0; m <= 3; m++) {
  rob(D, info, cnt, y, x, wt, 0, 1, none, none, none, J(5, 1, 1), nomk, 0, m)
  f = m == 0 ? 1 : 5 / (5 - m)
  printf("%g %g\n", m, mreldif(D, f * cross(wz, wz)) < 1e-12)
}
cl = (1 \ 1 \ 2 \ 3 \ 3)
U = (colsum(wz[(1 \ 2), .]) \ wz[3, .] \ colsum(wz[(4 \ 5), .]))
for (m = 1; m <= 3; m++) {
  rob(D, info, cnt, y, x, wt, 0, 1, none, none, cl, J(5, 1, 1), nomk, 0, m)
  f = 3 / 2 * (m >= 2 ? 4 / (5 - m) : 1)
  printf("%g %g %g\n", m, mreldif(D, f * cross(U, U)) < 1e-12, info[3])
}
rob(D, info, cnt, (1 \ 2 \ 3 \ 4), (1, 2 \ 1, 0 \ 1, 1 \ 1, 3), J(4, 1, 1), 0, 1, none, (1 \ 1 \ 2 \ 2), none, J(4, 1, 1), nomk, 0, 1)
D
end
* D with 0 rows: the weight pass and the information vector only; frequency weights 3 and 2 count as 5 units
tovi
D = J(0, 0, .)
st = sg = ce = Ss = ps = pw = .
_robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, y, x, 2, nomk, J(5, 1, 1), wt, 0, 1, none, none, none, none, 0, 1)
rows(D), rows(st), info
rob(D, info, cnt, (1 \ 2), (1 \ 1), (3 \ 2), 1, 1, none, none, none, (1 \ 1), nomk, 0, 1)
info[1], info[3]
end
* the refusals of _robust(): a string, a view where none is allowed, shapes, values out of range, a stage count below 1, equation ends short of the columns, an output given twice
capture noisily tovi rob(D, info, cnt, y, x, "w", 0, 1, none, none, none, J(5, 1, 1), nomk, 0, 1)
display _rc
capture noisily tovi _robust(mv, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, y, x, 2, nomk, J(5, 1, 1), wt, 0, 1, none, none, none, none, 0, 1)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, (wt, wt), 0, 1, none, none, none, J(5, 1, 1), nomk, 0, 1)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, wt, 0, 1, none, none, none, J(5, 1, 1), nomk, 0, 1.5)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, wt, 0, 1, none, none, none, J(5, 1, 1), nomk, 4, 1)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, wt, 3, 1, none, none, none, J(5, 1, 1), nomk, 0, 1)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, wt, 0, 1, none, J(5, 2, 1), none, J(5, 1, 1), nomk, 0, 1)
display _rc
capture noisily tovi rob(D, info, cnt, J(0, 1, .), J(0, 2, .), J(0, 1, .), 0, 1, none, none, none, J(0, 1, 1), nomk, 0, 1)
display _rc
capture noisily tovi rob(D, info, cnt, y, x, J(5, 1, 0), 0, 1, none, none, none, J(5, 1, 1), nomk, 0, 1)
display _rc
tovi D = J(2, 2, 7)
capture noisily tovi _robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, y, x, 2, nomk, J(5, 1, 1), wt, 0, 0, none, none, none, none, 0, 1)
display _rc
tovi D
capture noisily tovi _robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, y, x, 1, nomk, J(5, 1, 1), wt, 0, 1, none, none, none, none, 0, 1)
display _rc
capture noisily tovi _robust(D, D, Ss, info, ps, pw, st, sg, ce, y, x, 2, nomk, J(5, 1, 1), wt, 0, 1, none, none, none, none, 0, 1)
display _rc
* _svy(): means with 2 groups and 3 variables in the order of variable, then group; ratios 1/2 and 3/4 per group
tovi
Y = (1, 2, 3, 4 \ 2, 1, 5, 2 \ 3, 3, 1, 1 \ 4, 2, 2, 5 \ 5, 6, 4, 3 \ 6, 1, 6, 2)
g = (1 \ 2 \ 1 \ 2 \ 1 \ 2)
wy = (1 \ 2 \ 1 \ 1 \ 2 \ 1)
sv(est, V, Vs, Vg, info, err, nw, 2, Y[., (1, 2, 3)], g, J(0, 2, .), wy, 1, none, none, none, none, 1, 0)
T = cross(Y :* wy, (g :== 1, g :== 2))
Wg = cross(wy, (g :== 1, g :== 2))
mreldif(est, (T[1, .], T[2, .], T[3, .]) :/ (Wg, Wg, Wg)) < 1e-12, info
sv(est, V, Vs, Vg, info, err, nw, 3, Y, g, J(0, 2, .), wy, 1, none, none, none, none, 1, 0)
mreldif(est, (T[1, .] :/ T[2, .], T[3, .] :/ T[4, .])) < 1e-12, cols(V)
end
* a group of weight 0: code 3, estimate 0, its rows and columns 0; a group of one observation: 0 on its group SRS diagonal; ratios over a zero denominator: code 4
tovi
g3 = (1 \ 2 \ 1 \ 3 \ 1 \ 2)
w3 = (1 \ 0 \ 1 \ 2 \ 2 \ 0)
sv(est, V, Vs, Vg, info, err, nw, 2, Y[., (1, 2)], g3, J(0, 2, .), w3, 1, none, none, none, none, 1, 0)
est
err
V[., (2, 5)]', Vs[., (2, 5)]'
diagonal(Vg)'
Yr = Y[., (1, 2)], (0 \ 0 \ 0 \ 1 \ 0 \ 0)
sv(est, V, Vs, Vg, info, err, nw, 3, Yr[., (1, 2, 2, 3)], g3, J(0, 2, .), w3, 1, none, none, none, none, 1, 0)
est
err
sv(est, V, Vs, Vg, info, err, nw, 3, Y[., (1, 3)], g3, J(0, 2, .), w3, 1, none, none, none, none, 1, 0)
err
end
* multiplier mode: only with totals; the unit totals are plain sums and a stratum whose first row has weight 1 gets (k-1)/k; . leaves it off
tovi
y1 = Y[., 1]
mw = (1 \ 1 \ 1 \ 2 \ 2 \ 2)
ms = (1 \ 1 \ 1 \ 2 \ 2 \ 2)
sv(est, V, Vs, Vg, info, err, nw, 1, y1, J(6, 1, 1), J(0, 2, .), mw, 1, none, ms, none, none, 1, 1)
V, (2 / 3 * 2 + 2 * (1 + 0 + 1)), est
sv(est2, V2, Vs, Vg, info, err, nw, 1, y1, J(6, 1, 1), J(0, 2, .), mw, 1, none, ms, none, none, 1, .)
sv(est3, V3, Vs, Vg, info, err, nw, 1, y1, J(6, 1, 1), J(0, 2, .), mw, 1, none, ms, none, none, 1, 0)
est2 == est3, V2 == V3
end
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, J(6, 1, 1), J(0, 2, .), mw, 1, none, ms, none, none, 1, 1)
display _rc
* standardisation: weights summing to 0 in a group become 1; a standard stratum of cell weight 0 is left out; totals ignore it but still test it
tovi
std = (1, 0 \ 2, 0 \ 2, 0 \ 1, 0.5 \ 2, 0.5 \ 1, 0.5)
gs = (1 \ 1 \ 1 \ 2 \ 2 \ 2)
cnt = wsum = ps = pw = sw = ws = a13 = a14 = a15 = .
V = Vs = J(1, 1, 0)
_svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, 2, y1, nomk, gs, std, 1, wy, 1, none, none, none, none, 1, 0)
sw
ws
est
m1 = 1 * 1 / 1 + 1 * (2 * 2 + 3 * 1) / 3
reldif(est[1], m1) < 1e-12
ws0 = (1, 0 \ 1, 0 \ 1, 0 \ 2, 1 \ 2, 1 \ 2, 1)
_svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, 2, y1, nomk, gs, ws0, 1, (1 \ 1 \ 1 \ 0 \ 0 \ 1), 1, none, none, none, none, 1, 0)
est, ws[., 2]'
_svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, 1, y1, nomk, gs, std, 1, wy, 1, none, none, none, none, 1, 0)
est
end
capture noisily tovi _svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, 1, y1, nomk, gs, (1, 0.2 \ 1, 0.3 \ 2, 0 \ 1, 0.5 \ 2, 0.5 \ 1, 0.5), 1, wy, 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi _svy(est, V, Vs, Vg, info, err, cnt, wsum, ps, pw, sw, ws, a13, a14, a15, 1, y1, nomk, gs, (1, -1 \ 1, -1 \ 2, 0 \ 1, 0.5 \ 2, 0.5 \ 1, 0.5), 1, wy, 1, none, none, none, none, 1, 0)
display _rc
* poststrata: sizes that vary within a poststratum, or below 0; the refusals of _svy()
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, gs, J(0, 2, .), wy, 1, none, none, none, (1, 10 \ 1, 10 \ 2, 5 \ 2, 6 \ 1, 10 \ 2, 5), 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, gs, J(0, 2, .), wy, 1, none, none, none, (1, -10 \ 1, -10 \ 2, 5 \ 2, 5 \ 1, -10 \ 2, 5), 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, J(0, 1, .), J(0, 1, .), J(0, 2, .), J(0, 1, .), 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, J(6, 1, 0), J(0, 2, .), wy, 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 4, y1, gs, J(0, 2, .), wy, 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 3, Y[., (1, 2, 3)], gs, J(0, 2, .), wy, 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, gs, J(0, 2, .), wy, 0, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, gs, (0, 1 \ 1, 1 \ 1, 1 \ 1, 1 \ 1, 1 \ 1, 1), wy, 1, none, none, none, none, 1, 0)
display _rc
capture noisily tovi sv(est, V, Vs, Vg, info, err, nw, 2, y1, gs, J(0, 2, .), wy, 1, none, none, none, (0, 1 \ 1, 1 \ 1, 1 \ 1, 1 \ 1, 1 \ 1, 1), 1, 0)
display _rc
* the fixture against the reference: means, totals and ratios by group, with and without poststrata, standardisation and fpc, under each singleton method; D of _robust() likewise (views and arrays)
tovi
real scalar svychk(stat, K, method, fpc, post, std, eref, Vref) {
  Y = g = w = strata = units = stdst = fpcm = pst = est = V = Vs = Vg = info = err = nw = .
  if (K == 3) nv_view(Y, ., ("y1", "y2", "y3"))
  else nv_view(Y, ., ("y1", "y2", "y3", "y4"))
  nv_view(g, ., "g")
  nv_view(w, ., "w")
  nv_view(strata, ., "s")
  nv_view(units, ., ("p", "q"))
  if (std) nv_view(stdst, ., ("st", "sw"))
  else stdst = J(0, 2, .)
  if (fpc) nv_view(fpcm, ., ("f1", "f2"))
  else fpcm = J(0, 0, .)
  if (post) nv_view(pst, ., ("ps", "psz"))
  else pst = J(0, 0, .)
  sv(est, V, Vs, Vg, info, err, nw, stat, Y, g, stdst, w, 2, fpcm, strata, units, pst, method, 0)
  d = mreldif(est, eref)
  d2 = mreldif(V, Vref)
  if (d2 > d) d = d2
  if (d > 1e-12) printf("_svy() %g %g %g %g %g %g: %g\n", stat, K, method, fpc, post, std, d)
  return(d > 1e-12)
}
real scalar robchk(method, fpc, post, minus, Dref, iref) {
  D = Ss = info = ps = pw = st = sg = ce = sc = w = sub = strata = units = fpcm = pst = .
  D = J(1, 1, 0)
  nv_view(sc, ., ("e1", "e2"))
  X = nv_data(., ("x1", "x2")), J(60, 1, 1)
  nv_view(w, ., "w")
  nv_view(sub, ., "sub")
  nv_view(strata, ., "s")
  nv_view(units, ., ("p", "q"))
  if (fpc) nv_view(fpcm, ., ("f1", "f2"))
  else fpcm = J(0, 0, .)
  if (post) nv_view(pst, ., ("ps", "psz"))
  else pst = J(0, 0, .)
  _robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, sc, X, (2, 3), J(0, 1, .), sub, w, 0, 2, fpcm, strata, units, pst, method, minus)
  d = mreldif(D, Dref)
  d2 = mreldif(info, iref)
  if (d2 > d) d = d2
  if (d > 1e-12) printf("_robust() %g %g %g %g: %g\n", method, fpc, post, minus, d)
  return(d > 1e-12)
}
bad = 0
end
quietly do tovi_survey.ref
tovi bad
* the engine's _robust and _svy commands on the same data sorted by stratum and PSU, without the singleton stratum
program tovi_survey_get
  args m name
  preserve
  drop _all
  quietly set obs `=rowsof(`m')'
  forvalues j = 1/`=colsof(`m')' {
    quietly generate double c`j' = el(`m', _n, `j')
  }
  tovi `name' = nv_data(., .)
  restore
end
drop if s == 4
sort s p
matrix V = (1, 0 \ 0, 1)
matrix colnames V = x1 x2
matrix rownames V = x1 x2
_robust e1 [pw=w], strata(s) psu(p) subpop(sub) fpc(f1) variance(V)
tovi_survey_get V De
tovi
n = rows(nv_data(., "s"))
D = Ss = info = ps = pw = st = sg = ce = .
D = J(1, 1, 0)
_robust(D, J(0, 0, .), Ss, info, ps, pw, st, sg, ce, nv_data(., "e1"), nv_data(., ("x1", "x2")), 2, nomk, nv_data(., "sub"), nv_data(., "w"), 0, 1, nv_data(., "f1"), nv_data(., "s"), nv_data(., "p"), none, 1, 1)
mreldif(D, De) < 1e-12
end
foreach t in m t {
  matrix B = 0
  matrix W = 0
  _svy y1 y2 y3 [pw=w], type(`t') strata(s) psu(p) fpc(f1) by(g) nby(2) b(B) variance(W)
  tovi_survey_get B Be
  tovi_survey_get W We
  tovi sv(est, V, Vs, Vg, info, err, nw, "`t'" == "m" ? 2 : 1, nv_data(., ("y1", "y2", "y3")), nv_data(., "g"), J(0, 2, .), nv_data(., "w"), 1, nv_data(., "f1"), nv_data(., "s"), nv_data(., "p"), none, 1, 0)
  tovi mreldif(est, Be) < 1e-12, mreldif(V, We) < 1e-12
}
matrix B = 0
matrix W = 0
_svy (y1 y2) (y3 y4) [pw=w], type(r r) strata(s) psu(p) fpc(f1) by(g) nby(2) b(B) variance(W)
tovi_survey_get B Be
tovi_survey_get W We
tovi sv(est, V, Vs, Vg, info, err, nw, 3, nv_data(., ("y1", "y2", "y3", "y4")), nv_data(., "g"), J(0, 2, .), nv_data(., "w"), 1, nv_data(., "f1"), nv_data(., "s"), nv_data(., "p"), none, 1, 0)
tovi mreldif(est, Be) < 1e-12, mreldif(V, We) < 1e-12
