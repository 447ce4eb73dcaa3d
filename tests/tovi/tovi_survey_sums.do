* _robust() gives the same D and sample counts whether its weight sums are taken in the walk (no SRS matrices asked for) or by a pass of their own, over arrays and views (read in place, or with columns out of record order or of float storage), for each weight type, minus and with or without fpc
drop _all
input double(s p w sub e x1 x2 f)
1 1 2.5 1 0.5 1 -0.4 10
1 1 3 0 -1 1 0.2 10
1 2 1.25 1 0.25 1 0.8 10
1 2 0 1 2 1 -0.6 10
1 3 1 1 -0.75 1 0 10
2 4 3.5 1 1.5 1 0.6 8
2 4 1 1 -0.5 1 -0.8 8
2 5 2.5 0 0.75 1 -0.2 8
2 5 1 1 -1.25 1 0.4 8
3 6 0 1 1 1 -1 5
3 6 0 1 2 1 0.5 5
3 7 0 0 -1 1 0.3 5
4 8 2 1 0.3 1 0.1 6
4 9 1.5 1 -0.2 1 0.9 6
4 9 4 1 0.6 1 -0.3 6
end
generate float xf = x1
tovi
// D and the information vector of e over (x1, x2) in strata s and PSUs p,
// with the SRS matrices asked for (srs 1) or not.
void rq(D, info, e, X, w, sub, s, p, f, wtype, minus, srs) {
  st = sg = ce = ps = pw = .
  Vs = srs ? J(1, 1, 0) : J(0, 0, .)
  Ss = J(1, 1, 0)
  D = J(1, 1, 0)
  _robust(D, Vs, Ss, info, ps, pw, st, sg, ce, e, X, cols(X), J(0, 1, .), sub, w, wtype, 1, f, s, p, J(0, 0, .), 1, minus)
}
ea = nv_data(., "e")
Xa = nv_data(., ("x1", "x2"))
wa = nv_data(., "w")
ua = nv_data(., "sub")
sa = nv_data(., "s")
pa = nv_data(., "p")
fa = nv_data(., "f")
ev = Xv = wv = uv = sv = pv = fv = .
nv_view(ev, ., "e")
nv_view(Xv, ., ("x1", "x2"))
nv_view(wv, ., "w")
nv_view(uv, ., "sub")
nv_view(sv, ., "s")
nv_view(pv, ., "p")
nv_view(fv, ., "f")
Xr = Xf = .
nv_view(Xr, ., ("x2", "x1"))
nv_view(Xf, ., ("xf", "x2"))
Xra = Xa[., (2, 1)]
Xfa = nv_data(., ("xf", "x2"))
D0 = D1 = D2 = D3 = D4 = D5 = D6 = D7 = i0 = i1 = i2 = i3 = i4 = i5 = i6 = i7 = .
same = other = 1
for (t = 0; t <= 2; t++) {
  for (m = 0; m <= 2; m++) {
    for (k = 0; k <= 1; k++) {
      rq(D0, i0, ea, Xa, wa, ua, sa, pa, k ? fa : J(0, 0, .), t, m, 0)
      rq(D1, i1, ea, Xa, wa, ua, sa, pa, k ? fa : J(0, 0, .), t, m, 1)
      rq(D2, i2, ev, Xv, wv, uv, sv, pv, k ? fv : J(0, 0, .), t, m, 0)
      rq(D3, i3, ev, Xv, wv, uv, sv, pv, k ? fv : J(0, 0, .), t, m, 1)
      same = same & D0 == D1 & D0 == D2 & D0 == D3 & i0 == i1 & i0 == i2 & i0 == i3
      rq(D4, i4, ev, Xr, wv, uv, sv, pv, k ? fv : J(0, 0, .), t, m, 0)
      rq(D5, i5, ea, Xra, wa, ua, sa, pa, k ? fa : J(0, 0, .), t, m, 0)
      rq(D6, i6, ev, Xf, wv, uv, sv, pv, k ? fv : J(0, 0, .), t, m, 1)
      rq(D7, i7, ea, Xfa, wa, ua, sa, pa, k ? fa : J(0, 0, .), t, m, 1)
      other = other & D4 == D5 & i4 == i5 & D6 == D7 & i6 == i7 & D4 != D6
    }
  }
}
same, other
// The sums against ones made here: W less the omitted stratum's weight,
// the rows of the subpopulation with weight, and its weight.
rq(D0, i0, ea, Xa, wa, ua, sa, pa, J(0, 0, .), 0, 1, 0)
i0
reldif(i0[4], colsum(wa)), i0[5] == colsum((ua :> 0) :& (wa :!= 0)), reldif(i0[6], colsum(wa :* (ua :> 0)))
D0
rq(D0, i0, ea, Xa, wa, ua, sa, pa, J(0, 0, .), 1, 2, 0)
i0
D0
end
* after a sort the views read the records the map now names
sort s p e
tovi
ok = 1
for (t = 0; t <= 2; t++) {
  rq(D0, i0, nv_data(., "e"), nv_data(., ("x1", "x2")), nv_data(., "w"), nv_data(., "sub"), nv_data(., "s"), nv_data(., "p"), J(0, 0, .), t, 1, 0)
  rq(D2, i2, ev, Xv, wv, uv, sv, pv, J(0, 0, .), t, 1, 0)
  ok = ok & D0 == D2 & i0 == i2
}
ok, ev[1], nv_data(1, "e")
end
