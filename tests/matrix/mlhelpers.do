* mleval, mlsum, mlvecsum, mlmatsum and the panel sums: linear predictors with offsets and exposures, sums with weights and missing values, and the errors of the ML_ model
program try
  capture noisily `0'
  display "r(" _rc ")"
end
set obs 6
generate x1 = _n
generate x2 = mod(_n, 3)
generate e = _n - 2
generate o = 10
generate p = _n / 10
generate w = 2
generate byte touse = _n != 5
global ML_samp touse
global ML_n 3
global ML_x1 x1 x2
global ML_x2 x1
global ML_xc2 1
scalar lnf = 0
* a coefficient vector named x1 x2 _cons x1 x1 x2, posted to read it back
mlvecsum lnf b = 1, eq(1)
ereturn post b
display _b[x1] " " _b[x2] " " _b[_cons]
* mleval takes columns ML_fp# to ML_lp# of a vector with their names
global ML_x1 x1
global ML_x2 x1 x2
global ML_xc2
macro drop ML_xc2
mlvecsum lnf b = x1, eq(2)
global ML_fp2 1
global ML_lp2 3
mlvecsum lnf v = 1, eq(2)
mleval xb = v, eq(2)
list xb, noobs
global ML_xo2 o
mleval xbo = v, eq(2)
global ML_xo2
macro drop ML_xo2
global ML_xe2 e
mleval xbe = v, eq(2)
list xbo xbe, noobs
macro drop ML_xe2
* a constant-only equation as a scalar
global ML_ip3 1
global ML_fp3 2
global ML_lp3 2
mleval s = v, eq(3) scalar
display s
macro drop ML_ip3
try mleval s = v, eq(3) scalar
global ML_ip3 1
global ML_xo3 o
try mleval s = v, eq(3) scalar
macro drop ML_xo3
* mleval's errors
try mleval z = nosuch, eq(2)
try mleval z = v, eq(1000)
try mleval z = v, eq(4)
try mleval z = v, eq(2) bogus
try mleval z v, eq(2)
try mleval 1z = v, eq(2)
try mleval xb = v, eq(2)
global ML_lp2 9
try mleval z = v, eq(2)
global ML_lp2 3
macro drop ML_samp
try mleval z = v, eq(2)
generate float fmark = 1
global ML_samp fmark
try mleval z = v, eq(2)
global ML_samp nosuch
try mleval z = v, eq(2)
global ML_samp touse
global ML_n two
try mleval z = v, eq(2)
global ML_n 3
capture confirm variable z
display _rc
* mlsum: a missing term makes the sum missing; weights double it
mlsum lnf = ln(p)
display lnf
replace p = 0 in 1
mlsum lnf = ln(p)
display lnf
replace p = 0.1 in 1
global ML_w w
mlsum lnf = ln(p)
display lnf
mlsum lnf = ln(p), noweight
display lnf
mlsum lnf = ln(p) if x1 > 3
display lnf
global ML_wtyp fweight
try mlsum lnf = ln(p) if x1 > 3
mlsum lnf = ln(p) if x1 != 5
display lnf
macro drop ML_w ML_wtyp
try mlsum lnf ln(p)
try mlsum = ln(p)
* mlvecsum and mlmatsum: failure marks, missing terms, the errors
scalar lnf = 0
replace x1 = . in 2
mlvecsum lnf g = 1, eq(1)
display lnf
ereturn post g
display _b[x1] " " _b[_cons]
replace x1 = 2 in 2
global ML_x4
global ML_n 5
global ML_xc4 1
try mlvecsum lnf g = 1, eq(4)
try mlmatsum lnf H = 1, eq(1,4)
try mlmatsum lnf H = 1, eq(1,6)
try mlmatsum lnf H = 1, eq(1.5)
global ML_x4 nosuch
macro drop ML_xc4
try mlvecsum lnf g = 1, eq(4)
global ML_x4 L.x1
try mlvecsum lnf g = 1, eq(4)
* the panel sums' checks
generate id = ceil(_n/2)
generate a = 1
generate bb = 1
generate c = 1
try mlmatbysum lnf H a bb, by(id)
sort id
try mlmatbysum lnf H a bb c, by(id) eq(1)
try mlmatbysum lnf H a bb, by(id) eq(1,2)
try mlmatbysum lnf H a, by(id)
try mlmatbysum lnf H a bb c x1, by(id) eq(1,2)
try mlmatbysum lnf H a bb
try _mlmatbysum lnf H, a(a) b(bb)
try _mlmatbysum lnf H, by(id) a(a) b(bb) c(c) eq(2)
try _mlmatbysum lnf H, by(id) a(a)
try _mlmatbysum lnf H, by(id) a(a) b(bb) eq(1,2)
mlmatbysum lnf H a bb, by(id) eq(1)
mlvecsum lnf g = 1, eq(1)
ereturn post g H
display _se[x1]^2 " " _se[_cons]^2
