* every model reaches the maximum from a zero start with unit standard deviations and from a start near it: the linear and interval fits no longer stall with _cons at its start
program agree
  * 1 when b and ll of the fit agree with the references m_b1.. and m_ll to btol and 1e-7
  args m k btol
  local db 0
  forvalues i = 1/`k' {
    local db = max(`db', reldif(el(e(b), 1, `i'), scalar(`m'_b`i')))
  }
  display "`m'" _col(10) "b " (`db' < `btol') "  ll " (reldif(e(ll), scalar(`m'_ll)) < 1e-7)
end
drop _all
run xtre_reach.input
run xtre_reach.refs
generate w = 1
matrix zero = (0, 0, 1, 1)
matrix near = (0.5, 1, 0.5, 0.5)
foreach s in zero near {
  quietly _XTRENORM yc x, regress i(id) w(w) b(`s')
  agree regress 4 1e-5
  quietly _XTRENORM yc x, regress i(id) w(w) b(`s') tolerance(1e-8)
  agree regress 4 1e-7
  quietly _XTRENORM lo hi x, intreg i(id) w(w) b(`s') cvar(c) quad(12)
  agree intreg 4 1e-5
  quietly _XTRENORM lo hi x, intreg i(id) w(w) b(`s') cvar(c) quad(12) tolerance(1e-8)
  agree intreg 4 1e-7
}
* a range whose every observation misses its dependent variable or a covariate has no observations: nothing is posted
drop _all
set obs 50
generate id = ceil(_n/5)
generate x = mod(_n, 7)
generate y = .
generate n = .
generate lo = .
generate hi = .
generate c = 1 + mod(_n, 4)
generate w = 1
matrix b3 = (0, 0, 0)
matrix b4 = (0, 0, 1, 1)
foreach m in probit logit cloglog poisson {
  capture noisily _XTRENORM y x, `m' i(id) w(w) b(b3)
  display _rc " " e(N) " `e(cmd)'"
}
capture noisily _XTRENORM y x, regress i(id) w(w) b(b4)
display _rc " " e(N) " `e(cmd)'"
capture noisily _XTRENORM lo hi x, intreg i(id) w(w) b(b4) cvar(c)
display _rc " " e(N) " `e(cmd)'"
* the interval model reads only the bounds of an observation's type: a left-censored one lacks its upper bound, a point with no upper bound lacks nothing
replace lo = 1 in 5
capture noisily _XTRENORM lo hi x, intreg i(id) w(w) b(b4) cvar(c) nolog
display _rc " " e(N) " `e(cmd)'"
replace c = 1 in 5
capture noisily _XTRENORM lo hi x, intreg i(id) w(w) b(b4) cvar(c) nolog
display _rc " " e(N) " `e(cmd)'"
* a missing covariate everywhere is as good as a missing outcome
replace y = mod(_n, 2)
replace x = .
capture noisily _XTRENORM y x, probit i(id) w(w) b(b3)
display _rc " " e(N) " `e(cmd)'"
* one complete observation is enough to start, but a likelihood that cannot be computed at the start is refused
replace x = mod(_n, 7)
replace y = . in 1/49
capture noisily _XTRENORM y x, regress i(id) w(w) b(b4)
display _rc " " e(N) " `e(cmd)'"
capture noisily _XTRENORM y x, poisson i(id) w(w) b(b3) norefine
display _rc " " e(N) " `e(cmd)'"
