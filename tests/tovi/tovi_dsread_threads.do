* nv_data(), nv_view() and copies of views over the worker pool: every cell what _nv_data reads alone, at 16 threads here and at 1, 2, 3 and 7 in the check, with pieces cut inside ranges, empty and overlapping ranges, select variables and missing values at the cuts and in the last piece, and data smaller than the pool
set memory 64m
set obs 70001
generate byte b = mod(_n * 7919, 200) - 100
generate int i = mod(_n * 104729, 60000) - 30000
generate long l = mod(_n * 31337, 2000000) * 1000 - 1000000000
generate float f = mod(_n * 613, 4096) / 64
generate double d = mod(_n * 7919, 70001) / 7 - 5000
generate str3 s = char(65 + mod(_n, 26)) + "x"
generate byte touse = mod(_n, 7) != 0
generate double w = _n / 3
* missing values and zeros on both sides of the cuts the pieces make (every
* 16384 observations), and in the last piece
foreach o of numlist 1 16383 16384 16385 32768 32769 65536 65537 69999 70001 {
  quietly replace w = . in `o'
  quietly replace touse = 0 in `o'
  quietly replace s = "" in `o'
}
quietly replace b = .a in 16384
quietly replace i = .b in 49152
quietly replace l = .c in 70000
quietly replace f = .z in 65538
quietly replace d = . in 32767
generate double u = mod(_n * 48271, 70001)
tovi
// The cells of X that differ from _nv_data() of the observations obs and
// the variables vars, missing values compared as values.
real scalar differ(real matrix X, real colvector obs, real rowvector vars) {
  real scalar r, c, n
  if (rows(X) != rows(obs) | cols(X) != cols(vars)) return(-1)
  n = 0
  for (r = 1; r <= rows(X); r++) {
    for (c = 1; c <= cols(X); c++) {
      if (X[r, c] != _nv_data(obs[r], vars[c])) n++
    }
  }
  return(n)
}
// The observations of the ranges of the selector, in order.
real colvector seq(real matrix sel) {
  real colvector o
  real scalar r, a, z, n
  o = J(0, 1, .)
  for (r = 1; r <= rows(sel); r++) {
    a = sel[r, 1]
    z = cols(sel) == 2 ? sel[r, 2] : a
    if (a == .) a = 1
    if (z == .) z = nv_nobs()
    if (z >= a) o = o \ (a::z)
  }
  return(o)
}
// The observations of o where variable v is not 0.
real colvector kept(real colvector o, real scalar v) {
  real colvector k
  real scalar r
  k = J(rows(o), 1, 0)
  for (r = 1; r <= rows(o); r++) k[r] = _nv_data(o[r], v) != 0
  return(select(o, k))
}
// The observations of o with none of vars missing.
real colvector complete(real colvector o, real rowvector vars) {
  real colvector k
  real scalar r, c
  k = J(rows(o), 1, 1)
  for (r = 1; r <= rows(o); r++) {
    for (c = 1; c <= cols(vars); c++) if (_nv_data(o[r], vars[c]) >= .) k[r] = 0
  }
  return(select(o, k))
}
end
* all observations and variables, the string one reading as missing
tovi X = nv_data(., .); rows(X), cols(X), differ(X, seq(.), 1..9)
tovi sum(X[., 8] :!= .), X[16384, 1..5], X[70001, (2, 5, 8)]
* ranges overlapping, empty, ending at the last observation, and one observation
tovi sel = (16380, 16390 \ 1, 40000 \ 69999, . \ 7, 6 \ 50000, 50000 \ 32760, 65540)
tovi X = nv_data(sel, (5, 1, 4)); rows(X), differ(X, seq(sel), (5, 1, 4))
tovi X = nv_data((3 \ 16385 \ 3 \ 70001), (8, 9)); rows(X), differ(X, (3 \ 16385 \ 3 \ 70001), (8, 9))
* a select variable and complete observations
tovi X = nv_data(., ("d", "w"), "touse"); rows(X), differ(X, kept(seq(.), 7), (5, 8))
tovi X = nv_data(sel, ("w", "b"), 0); rows(X), differ(X, complete(seq(sel), (8, 1)), (8, 1))
tovi X = nv_data((16000, 17000 \ 69000, .), ("b", "i", "l", "f", "d", "w"), "touse"); rows(X), differ(X, kept(seq((16000, 17000 \ 69000, .)), 7), (1, 2, 3, 4, 5, 8))
* views: their observation lists, and their copies into arrays
tovi V = .
tovi nv_view(V, ., (5, 2, 8)); tovi_representation(V)
tovi nv_viewobs(V)
tovi X = V; differ(X, seq(.), (5, 2, 8))
tovi nv_view(V, sel, ("d", "w"), "touse"); tovi_representation(V)
tovi rows(V), all(nv_viewobs(V) :== kept(seq(sel), 7))
tovi X = V; differ(X, kept(seq(sel), 7), (5, 8))
tovi nv_view(V, ., ("w", "f"), 0); rows(V), all(nv_viewobs(V) :== complete(seq(.), (8, 4)))
tovi nv_sview(V, ., "s", 0); o = nv_viewobs(V); rows(V), o[1], o[16381], o[rows(o)]
tovi nv_view(V, (2000, 69000), (1, 5)); X = V; differ(X, seq((2000, 69000)), (1, 5))
tovi X = V[|2, 1 \ 66000, 2|]; differ(X, seq((2001, 67999)), (1, 5))
* the observations ordered by u, so that the records behind the rows lie anywhere
sort u
tovi X = nv_data(., (5, 8, 3)); differ(X, seq(.), (5, 8, 3))
tovi nv_view(V, ., (3, 5)); X = V; differ(X, seq(.), (3, 5))
tovi nv_view(V, (5, 68000), ("d", "w"), "touse"); X = V; differ(X, kept(seq((5, 68000)), 7), (5, 8))
* fewer observations than threads, and none
keep in 1/5
tovi X = nv_data(., (1, 5, 8)); rows(X), differ(X, seq(.), (1, 5, 8))
tovi nv_view(V, ., (1, 8), "touse"); X = V; rows(X), differ(X, kept(seq(.), 7), (1, 8))
drop in 1/l
tovi X = nv_data(., (1, 5)); rows(X), cols(X)
tovi nv_view(V, ., 8, 0); X = V; rows(X), cols(X)
tovi_clear
