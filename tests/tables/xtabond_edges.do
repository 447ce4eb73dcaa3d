* the dynamic-panel commands' edge cases: out-of-sample rows, one instrument, two equations, the tridiagonal and robust terms, replaced results, skipped panel numbers, and times past the last observation
program show
  * a matrix's elements on one line
  args m
  local s
  forvalues i = 1/`=rowsof(`m')' {
    forvalues j = 1/`=colsof(`m')' {
      local s `s' `=el(`m', `i', `j')'
    }
  }
  display "`m':`s'"
end
* out-of-sample rows are 0 while their lagged values exist; panel 2 has no time 4 (past the data)
drop _all
input long id long t byte tu y v
1 1 1 5 1
1 2 1 7 1
1 3 0 9 1
1 4 1 11 1
2 1 1 2 1
2 2 1 4 1
2 3 1 6 1
end
local zv y y
local ti 3 4
local lv 2 2
local common zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(2) tmin(3) tmax(4) lags(1) zwords(2)
_xtzv v, `common' zvname(zv)
show zv
_xta2 v, `common' a2name(a2) hzname(hz)
show a2
show hz
* a second call replaces the vector
_xtzv v, `common' zvname(zv)
show zv
* one instrument: a2 is the sum of squared panel sums; two equations: H is (1, -.5 \ -.5, 1)
drop _all
input long id long t byte tu y v
1 1 1 3 1
1 2 1 1 2
1 3 1 4 -1
1 4 1 2 3
2 1 1 2 2
2 2 1 5 3
2 3 1 1 1
2 4 1 3 -2
end
local zv y
local ti 4
local lv 2
_xta2 v, zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(2) tmin(3) tmax(4) lags(1) zwords(1) a2name(a2) hzname(hz)
show a2
local zv y y
local ti 3 4
local lv 2 2
local wv v
_xtzw y, aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(2) tmin(3) tmax(4) lags(1) zwords(2) wvmac(wv) wwords(1)
show a
* tridiagonal H: w = (1, 1) adds 1, a single time adds w^2, a gap links the times around it; robust: (sum w e)^2 per panel
drop _all
input long id long t byte tu y w e
1 1 1 2 0 0
1 2 1 0 0 0
1 3 1 0 1 2
1 4 1 0 1 1
1 5 0 0 7 7
2 1 1 1 0 0
2 2 1 0 0 0
2 3 1 0 3 2
2 4 0 0 7 7
2 5 0 0 7 7
3 1 1 5 0 0
3 2 1 0 0 0
3 3 1 0 2 1
3 4 0 0 7 7
3 5 1 0 4 -1
end
local zv y
local ti 3
local lv 2
local wv w
local common zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(3) tmin(3) tmax(5) lags(1) zwords(1) wvmac(wv) wwords(1)
_xtwhw w, zhname(zh) wwname(ww) hwname(w4) wtname(w5) `common'
display "tridiagonal wHw: " r(wHw)
show zh
show ww
_xtwhw w, zhname(zh) wwname(ww) hwname(w4) wtname(w5) res1(e) `common'
display "robust wHw: " r(wHw)
* panel numbers 1 and 3: the search for panel 2 stops at panel 3's first observation
drop _all
input long id long t byte tu y x v
1 1 1 1 0 0
1 2 1 0 0 0
1 3 1 0 1 1
1 4 1 0 1 1
3 1 1 4 0 0
3 2 1 0 0 0
3 3 0 0 0 0
3 4 1 0 5 2
end
local zv y
local ti 3
local lv 2
local ind x
_xtzv v, zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) indwords(1) touse(tu) ivar(id) tvar(t) imax(3) tmin(3) tmax(4) lags(1) zwords(1) zvname(zv)
show zv
foreach m in Zi w1 w2 w3 w4 w5 {
  capture confirm matrix `m'
  display "`m' left: " (_rc == 0)
}
