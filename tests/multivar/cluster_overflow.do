* L-family measures on values near the end of the double range: L2 and L(#) come out right (the pair's values scaled by a power of two), results beyond the range (L2squared, Lpower, L1, Linfinity) stop with 1400, in _cluster and matrix dissimilarity alike
program define try
  capture noisily `0'
  display "r(" _rc ")"
end
set obs 4
generate double x = _n * _n
generate double y = 5 - _n
* the same values times 2^996 (a product of powers of two, each exact) and
* times 1e300; L2 scales back exactly, L(3) within its rounding
scalar big = (2^62)^16 * 2^4
generate double xb = x * big
generate double yb = y * big
generate double xe = x * 1e300
generate double ye = y * 1e300
foreach m in L2 "L(3)" {
  _cluster x y, `m' single idvar(i1) ordvar(o1) hgtvar(h1) pivar(p1) lamvar(l1)
  _cluster xb yb, `m' single idvar(i2) ordvar(o2) hgtvar(h2) pivar(p2) lamvar(l2)
  _cluster xb yb, `m' average idvar(i3) ordvar(o3) hgtvar(h3) phtvar(t3)
  _cluster x y, `m' average idvar(i4) ordvar(o4) hgtvar(h4) phtvar(t4)
  _cluster xb yb, `m' computemeasures compare(1) generate(c2)
  _cluster x y, `m' computemeasures compare(1) generate(c1)
  quietly count if reldif(h2, h1 * big) > 1e-15 | reldif(l2, l1 * big) > 1e-15 | p2 != p1 | o2 != o1
  display "`m' single: " r(N) " differ"
  quietly count if reldif(h3, h4 * big) > 1e-15 | o3 != o4
  display "`m' average: " r(N) " differ"
  quietly count if reldif(c2, c1 * big) > 1e-15
  display "`m' computemeasures: " r(N) " differ"
  matrix dissimilarity D1 = x y, `m'
  matrix dissimilarity D2 = xb yb, `m'
  matrix D1 = D1 * big
  display "`m' matrix dissimilarity: " (mreldif(D2, D1) <= 1e-15)
  drop i1-c1
}
* observations 1 and 2 of the 1e300 values: sqrt(3^2 + 1^2) e300
_cluster xe ye, L2 single idvar(i) ordvar(o) hgtvar(h) pivar(p) lamvar(l)
display reldif(l[1], sqrt(10) * 1e300) < 1e-15
matrix dissimilarity D = xe ye, L2
display reldif(D[1, 2], sqrt(10) * 1e300) < 1e-15
drop i o h p l
* results beyond the range
foreach m in L2squared "Lpower(3)" {
  try _cluster xe ye, `m' single idvar(i) ordvar(o) hgtvar(h) pivar(p) lamvar(l)
  try _cluster xe ye, `m' average idvar(i) ordvar(o) hgtvar(h) phtvar(t)
  try _cluster xe ye, `m' computemeasures compare(1) generate(c)
  try matrix dissimilarity D = xe ye, `m'
}
generate double xf = cond(_n < 3, 8e307, -8e307)
foreach m in L1 Linfinity {
  try _cluster xf, `m' single idvar(i) ordvar(o) hgtvar(h) pivar(p) lamvar(l)
  try _cluster xf, `m' complete idvar(i) ordvar(o) hgtvar(h) phtvar(t)
  try matrix dissimilarity D = xf, `m'
}
* a missing value takes part in the sums of _cluster: its pairs have no
* distance, so observation 4 joins nothing
replace x = . in 4
_cluster x y, L2 single idvar(i) ordvar(o) hgtvar(h) pivar(p) lamvar(l)
list x y i o h p l, noobs
_cluster x y, L2 average idvar(i2) ordvar(o2) hgtvar(h2) phtvar(t2)
list x y i2 o2 h2, noobs
_cluster x y, L2 computemeasures compare(1) generate(c)
list x y c, noobs
