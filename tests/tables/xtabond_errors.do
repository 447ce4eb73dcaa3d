* the dynamic-panel commands refuse bad options, macros and panel layouts with their codes and messages, and a failure leaves none of the results it made, no instrument matrix and no work matrix
drop _all
input long id long t byte tu y x v
1 1 1 1 2 1
1 2 1 2 1 1
1 3 1 3 0 1
1 4 1 4 1 1
2 1 1 2 2 1
2 2 1 1 0 1
2 3 1 5 1 1
2 4 1 3 2 1
end
generate float tuf = tu
generate int idi = id
generate float tf = t
local zv y y
local ti 3 4
local lv 2 2
local ind x
local wv x
program left
  * which of the named matrices exist
  local s
  foreach m in `0' {
    capture confirm matrix `m'
    if _rc == 0 local s `s' `m'
  }
  display "left:`s'"
end
local rest zimat(Zi) indmac(ind) indwords(1) tmin(3) tmax(4) lags(1) zwords(2)
local base zivars(zv) timac(ti) lvmac(lv) `rest'
local vars touse(tu) ivar(id) tvar(t)
* options, storage types and macros
foreach bad in "`base' ivar(id) tvar(t) imax(2)" "zimat(Zi) zivars(zv) timac(ti) lvmac(lv) `vars' imax(2) tmin(3) tmax(4) lags(0) zwords(2)" "`base' touse(tuf) ivar(id) tvar(t) imax(2)" "`base' touse(tu) ivar(idi) tvar(t) imax(2)" "`base' touse(tu) ivar(id) tvar(tf) imax(2)" "`base' `vars' imax(2) zivars()" {
  capture noisily _xtzv v, `bad' zvname(zv)
  display "r(" _rc ")"
}
local short 3
local word 3 x
local more y y y
local two x x
foreach bad in "zivars(zv) timac(short) lvmac(lv)" "zivars(zv) timac(ti) lvmac(short)" "zivars(zv) timac(word) lvmac(lv)" "zivars(more) timac(ti) lvmac(lv)" {
  capture noisily _xtzv v, `bad' `rest' `vars' imax(2) zvname(zv)
  display "r(" _rc ")"
  left zv Zi
}
capture noisily _xtzv v, zivars(zv) timac(ti) lvmac(lv) zimat(Zi) indmac(two) indwords(1) tmin(3) tmax(4) lags(1) zwords(2) `vars' imax(2) zvname(zv)
display "r(" _rc ")"
* more instruments than matsize
set matsize 10
local zv12 y y y y y y y y y y y y
local ti12 3 3 3 3 3 3 3 3 3 3 3 3
local lv12 2 2 2 2 2 2 2 2 2 2 2 2
capture noisily _xtzv v, zimat(Zi) zivars(zv12) timac(ti12) lvmac(lv12) `vars' imax(2) tmin(3) tmax(4) lags(1) zwords(12) zvname(zv)
display "r(" _rc ")"
set matsize 200
* panel layouts: ids above 1, too many panels, a row before the equations, a lag before the data
replace id = id + 1
capture noisily _xtzv v, `base' `vars' imax(2) zvname(zv)
display "r(" _rc ")"
replace id = id - 1
capture noisily _xtzv v, `base' `vars' imax(3) zvname(zv)
display "r(" _rc ")"
left zv Zi
capture noisily _xtzv v, zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) indwords(1) `vars' imax(2) tmin(2) tmax(4) lags(1) zwords(2) zvname(zv)
display "r(" _rc ")"
local zv1 y
local lv3 3
local ti3 3
capture noisily _xtzv v, zimat(Zi) zivars(zv1) timac(ti3) lvmac(lv3) `vars' imax(2) tmin(3) tmax(4) lags(1) zwords(1) zvname(zv)
display "r(" _rc ")"
left zv Zi
* equations beyond what a matrix can hold are refused before Zi is made
capture noisily _xtzv v, zivars(zv) timac(ti) lvmac(lv) zimat(Zi) tmin(3) tmax(2147483000) lags(1) zwords(2) `vars' imax(2) zvname(zv)
display "r(" _rc ")"
left zv Zi
* every command drops the results it made when the panel loop fails
capture noisily _xta2 v, `base' `vars' imax(3) a2name(a2) hzname(hz)
display "r(" _rc ")"
left a2 hz Zi
capture noisily _xtzw y, aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) `base' `vars' imax(3) wvmac(wv) wwords(1)
display "r(" _rc ")"
left a zw zy Zi w1 w2 w3
_xtwhw v, zhname(zh) wwname(ww) hwname(w4) wtname(w5) `base' `vars' imax(2) wvmac(wv) wwords(1)
display "wHw set: " (r(wHw) < .)
capture noisily _xtwhw v, zhname(zh) wwname(ww) hwname(w4) wtname(w5) `base' `vars' imax(3) wvmac(wv) wwords(1)
display "r(" _rc ")"
left zh ww Zi w4 w5
display "wHw set: " (r(wHw) < .)
capture noisily _xtwhw v, zhname(zh) wwname(ww) hwname(w4) wtname(w5) `base' `vars' imax(2) wvmac() wwords(1)
display "r(" _rc ")"
capture noisily _xtzw y, aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) `base' `vars' imax(2) wvmac(wv) wwords(2)
display "r(" _rc ")"
* the retired names
foreach c in _xtarm _xtmka _xtmkz {
  capture noisily `c' anything, x(1)
  display "r(" _rc ")"
}
