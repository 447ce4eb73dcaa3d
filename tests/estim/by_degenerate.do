* under by, a group whose binary outcome is perfectly predicted, does not vary or has no observations is reported and skipped with rc 0 and the later groups are fitted; the ordered, multinomial and Cox models as their own rules say
set obs 22
generate g = 1 + (_n > 10)
generate h = 3 - g
generate x = mod(_n * 7, 11)
generate t = _n
generate y = mod(_n * 5, 7) > 2
* group 1: x > 5 predicts the outcome, the outcome is always 1, x is missing
generate ysep = cond(g == 1, x > 5, y)
generate yconst = cond(g == 1, 1, y)
generate xmiss = cond(g == 1, ., x)
generate w = cond(g == 1, _n == 1, 1)
sort g
program define degen
  args cmd y x opts
  capture noisily by g: `cmd' `y' `x' `opts'
  display "`cmd' `y' `x' `opts': by rc " _rc
  capture matrix b1 = e(b)
  if _rc == 0 {
    quietly `cmd' `y' `x' if g == 2 `opts'
    assert mreldif(b1, e(b)) == 0
    display "group 2 as fitted alone"
  }
end
foreach cmd in _logit _probit _ologit _oprobit _mlogit {
  degen `cmd' ysep x ", nolog"
  degen `cmd' yconst x ", nolog"
  degen `cmd' y xmiss ", nolog"
}
* one observation of positive weight: insufficient observations
degen _mlogit y x "[iweight = w], nolog"
degen cox t x ", dead(ysep) nolog"
degen cox t x ", dead(yconst) nolog"
degen cox t xmiss ", dead(y) nolog"
* group 2 against values worked out independently (Newton's method on the
* same likelihoods)
quietly _logit y x if g == 2
display reldif(_b[x], -0.43249159665101722) < 1e-7, reldif(_b[_cons], 2.4640635357701872) < 1e-7
quietly _probit y x if g == 2
display reldif(_b[x], -0.27292066446687152) < 1e-7, reldif(_b[_cons], 1.5323574378738865) < 1e-7
quietly _ologit y x if g == 2
display reldif(_b[x], -0.43249159665101722) < 1e-7, reldif(_b[_cut1], -2.4640635357701872) < 1e-7
quietly cox t x if g == 2, dead(y)
display reldif(_b[x], -0.069803055406942469) < 1e-7
* a group without observations last keeps the code of an earlier group
* whose fit did not converge
sort h
capture noisily by h: _ologit y xmiss, iterate(1) nolog
display _rc
