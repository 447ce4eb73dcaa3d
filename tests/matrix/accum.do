* matrix accum, vecaccum, glsaccum and opaccum: shapes, names, weights, groups, operators and errors
set obs 5
generate x1 = _n
generate x2 = _n^2
generate y = 10 - _n
generate w = _n
generate g = ceil(_n/2)
generate r = 2 - mod(_n,2)
generate e = 1
matrix accum A = x1 x2
matrix list A
display r(N)
matrix accum A = x1 x2, noconstant
matrix list A
matrix accum A = x1 x2, means(m)
matrix list m
matrix accum A = x1 x2, deviations
matrix list A
matrix accum A = x1 x2 [aw=w]
matrix list A
matrix accum A = x1 x2 [fw=w]
matrix list A
matrix vecaccum a = y x1 x2
matrix list a
display r(N) " " r(sum_w)
sort g
matrix I2 = I(2)
matrix accum A = x1 x2 if g < 3
matrix glsaccum G = x1 x2 if g < 3, group(g) glsmat(I2) row(r)
display mreldif(A, G)
matrix accum A = x1 x2, noconstant
generate id = _n
sort id
matrix opaccum O = x1 x2, group(id) opvar(e)
matrix accum A = x1 x2
display mreldif(A, O)
sort y
capture noisily matrix opaccum O = x1 x2, group(id) opvar(e)
display _rc
capture noisily matrix opaccum O = x1 x2, group(id)
capture noisily matrix glsaccum O = x1 x2, group(id) row(r)
capture noisily matrix accum A = x1 in 1
display _rc
matrix vecaccum a = y x1 [fw=w], noconstant
matrix list a
display r(N) " " r(sum_w)
capture noisily matrix accum 1A = x1
display _rc
capture noisily matrix accum A x1
display _rc
sort id
capture noisily matrix glsaccum O = x1, group(id) glsmat(nosuch) row(r)
display _rc
matrix N = (1,2\3,4)
capture noisily matrix glsaccum O = x1, group(id) glsmat(N) row(r)
display _rc
capture noisily matrix glsaccum O = x1, group(id) glsmat(x2) row(r)
display _rc
generate str2 wn = "I2"
matrix glsaccum O = x1 x2, group(id) glsmat(wn) row(r)
matrix accum A = x1 x2
display mreldif(A, O)
