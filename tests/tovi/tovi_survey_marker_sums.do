* _robust() gives the same sample counts and weight sums with or without the SRS matrices when its marker is a view onto a variable that the weight or subpopulation views also read, in another row order, so that the marker written for an omitted stratum reaches cells of a later stratum
drop _all
input double(s w sub e x1 mk)
1 2 0 0.5 1 1
1 1.5 0 -1 2 1
2 2 1 0.25 1 1
2 1 1 2 3 1
2 3 1 -0.75 1 1
3 3.5 1 1.5 2 1
3 1 1 -0.5 1 1
end
tovi
// D and the information vector; the SRS matrices asked for (srs 1) take
// the weight sums in a pass before the walk.
void rq(D, info, e, X, w, sub, mk, s, wtype, minus, srs) {
  st = sg = ce = ps = pw = .
  Vs = srs ? J(1, 1, 0) : J(0, 0, .)
  Ss = J(1, 1, 0)
  D = J(1, 1, 0)
  _robust(D, Vs, Ss, info, ps, pw, st, sg, ce, e, X, cols(X), mk, sub, w, wtype, 1, J(0, 0, .), s, J(0, 0, .), J(0, 0, .), 1, minus)
}
// Case k: the marker's variable, whether the weight and subpopulation
// views read the rows upwards, the subpopulation's variable, and whether
// the first stratum is omitted for its weights (else for its
// subpopulation); the last two cases alias nothing or keep the row order.
mvar = ("sub", "w", "sub", "w", "mk", "sub")
wrow = (0, 1, 0, 0, 1, 0)
urow = (1, 0, 0, 0, 1, 1)
uvar = ("sub", "sub", "sub", "sub", "sub", "mk")
bywt = (1, 0, 1, 0, 1, 1)
res = J(6, 6, .)
for (k = 1; k <= 6; k++) {
  for (srs = 0; srs <= 1; srs++) {
    nv_store(., "sub", (bywt[k] \ bywt[k] \ 1 \ 1 \ 1 \ 1 \ 1))
    nv_store(., "w", (bywt[k] ? (0 \ 0) : (2 \ 1.5)) \ (2 \ 1 \ 3 \ 3.5 \ 1))
    nv_store(., "mk", J(7, 1, 1))
    mk = wv = uv = .
    nv_view(mk, ., mvar[k])
    nv_view(wv, wrow[k] ? (7::1) : (1::7), "w")
    nv_view(uv, urow[k] ? (7::1) : (1::7), uvar[k])
    D = info = .
    rq(D, info, nv_data(., "e"), nv_data(., "x1"), wv, uv, mk, nv_data(., "s"), 0, 1, srs)
    if (srs == 0) {
      D0 = D
      i0 = info
    }
  }
  res[k, .] = (D0 == D, i0 == info, info[4], info[5], info[6], info[9])
}
res
end
