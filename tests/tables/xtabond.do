* the dynamic-panel commands give the sums of an independent computation over four panels (tools/xtab_reference.py), and leave no instrument or work matrix behind
drop _all
run xtabond.input
run xtabond.refs
program agree
  * whether matrix a matches the reference b to 1e-12
  args a b
  display "`a': " (mreldif(`a', `b') < 1e-12)
end
local zv $xa_zivars
local ti $xa_timac
local lv $xa_lvmac
local ind x
local inst
local wv x z2
local common zimat(Zi) zivars(zv) timac(ti) lvmac(lv) indmac(ind) instmac(inst) touse(tu) ivar(id) tvar(t) imax(4) tmin(3) tmax(7) lags(1) zwords($xa_zwords) indwords(1)
_xtzv v, `common' zvname(zv)
agree zv xa_zv
_xta2 v, `common' a2name(a2) hzname(hz)
agree a2 xa_a2
agree hz xa_hz
_xtzw y, aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) `common' wvmac(wv) wwords(2)
agree zy xa_zy
agree zw xa_zw
agree a xa_a
matrix at = a'
display "A symmetric: " (mreldif(a, at) == 0)
_xtwhw w, zhname(zh) wwname(ww) hwname(w4) wtname(w5) `common' wvmac(wv) wwords(2)
agree zh xa_zh
agree ww xa_ww
display "wHw: " (reldif(r(wHw), xa_whw) < 1e-12)
_xtwhw w, zhname(zh) wwname(ww) hwname(w4) wtname(w5) res1(e) `common' wvmac(wv) wwords(2)
agree zh xa_zhr
agree ww xa_ww
display "robust wHw: " (reldif(r(wHw), xa_whwr) < 1e-12)
foreach m in Zi w1 w2 w3 w4 w5 {
  capture confirm matrix `m'
  display "`m' left: " (_rc == 0)
}
