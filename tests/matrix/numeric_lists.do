* The matrix accumulators and the panel sums refuse a string variable in a numeric role with "type mismatch" instead of summing it as missing; matrix score names an equation number beyond 32 bits as typed; the panel sums without eq() use equation 1
drop _all
set obs 6
generate x1 = _n
generate id = ceil(_n/2)
generate e = 1
generate str1 s = "a"
generate str1 sid = string(id)
sort id
matrix I2 = I(2)
global ML_samp touse
generate byte touse = 1
global ML_n 1
global ML_fp1 1
global ML_lp1 2
global ML_x1 x1
scalar lnf = 0
* every string in a numeric role, then the group variable as a string,
* which stays allowed
foreach c in "matrix accum A = x1 s" "matrix vecaccum a = x1 s" "matrix vecaccum a = s x1" "matrix glsaccum A = x1 s, group(id) glsmat(I2) row(id)" "matrix glsaccum A = x1, group(id) glsmat(I2) row(s)" "matrix opaccum A = x1 s, group(id) opvar(e)" "matrix opaccum A = s, group(id) opvar(e)" "matrix opaccum A = x1, group(id) opvar(s)" "mlmatbysum lnf H s e, by(id)" "mlmatbysum lnf H e s, by(id)" "_mlmatbysum lnf H, by(id) a(s) b(e)" "_mlmatbysum lnf H, by(id) a(e) b(s)" "mlmatsum lnf H = s" {
  capture noisily `c'
  display "`c': " _rc
}
matrix accum A = x1
sort sid
matrix opaccum O = x1, group(sid) opvar(e)
matrix glsaccum G = x1, group(sid) glsmat(I2) row(id)
_mlmatbysum lnf H, by(sid) a(e) b(e)
matrix list H
* the panel sums without eq() are those of equation 1
mlmatbysum lnf H1 e e, by(sid) eq(1)
mlmatbysum lnf H e e, by(sid)
display mreldif(H, H1)
_mlmatbysum lnf H, by(sid) a(e) b(e)
display mreldif(H, H1)
* equation numbers in and beyond the 32-bit range
matrix b = (1,2,3)
matrix colnames b = a:x1 a:_cons b:_cons
foreach k in 2 3 0 -1 2147483647 2147483648 4294967297 99999999999 -99999999999 99999999999999999999999 {
  capture noisily matrix score z = b, equation(#`k')
  display "#`k': " _rc
  capture drop z
}
matrix score z = b, equation(#2)
display z[1] " " z[6]
