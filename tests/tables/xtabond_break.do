* a Break during _xtzw over 10^5 panels ends it with r(1) and leaves none of its results, no instrument and no work matrix; the session goes on
set memory 100m
set obs 300000
generate long id = ceil(_n / 3)
generate long t = _n - 3 * (id - 1)
generate byte tu = 1
generate y = mod(_n * 7, 11)
generate x = mod(_n, 5)
local zv y
local ti 3
local lv 2
local wv x
local opts aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(100000) tmin(3) tmax(3) lags(1) zwords(1) wvmac(wv) wwords(1)
_xtzw y, `opts'
foreach m in a zw zy {
  matrix `m'0 = `m'
  matrix drop `m'
}
program zwloop
  args opts
  local zv y
  local ti 3
  local lv 2
  local wv x
  forvalues i = 1/2000 {
    quietly _xtzw y, `opts'
  }
end
capture noisily zwloop "`opts'"
display _rc
* a Break between two calls leaves the last call's whole results, one inside a call none: never part of them
local n 0
local whole 1
foreach m in a zw zy {
  capture confirm matrix `m'
  if _rc == 0 {
    local n = `n' + 1
    if mreldif(`m', `m'0) != 0 local whole 0
  }
}
display ((`n' == 0 | `n' == 3) & `whole')
foreach m in Zi w1 w2 w3 {
  capture confirm matrix `m'
  display "`m' left: " (_rc == 0)
}
_xtzw y, `opts'
display mreldif(a, a0)
