* _exact_msa refusals keep the data: a missing group, outcome, weight, covariate or exposure (416), too many Poisson events (459, one fewer accepted), and a node memory too small for two blocks (499 without a message)
set type double
drop _all
input y x w g e
1 1 1 1 1
0 2 2 1 2
1 0 1 2 1
0 1 3 2 0.5
end
save exact_ref
program check
  args sig
  quietly _datasignature y x w g e
  assert "`r(datasignature)'" == "`sig'"
end
_datasignature y x w g e
local sig0 `r(datasignature)'
foreach v in g y w x e {
  use exact_ref, clear
  replace `v' = . in 3
  quietly _datasignature y x w g e
  local sig `r(datasignature)'
  capture noisily _exact_msa y x [fw=w], f(wt) group(g) poisson exposure(e)
  display _rc
  check `sig'
}
* fweights must be whole numbers
use exact_ref, clear
replace w = 1.5 in 2
capture noisily _exact_msa y x [fw=w], f(wt)
display _rc
* 157 events are beyond an exact Poisson model, 156 are not
drop _all
input y x
100 1
57 2
end
_datasignature y x
local sig `r(datasignature)'
capture noisily _exact_msa y x, f(wt) poisson condcons
display _rc
quietly _datasignature y x
assert "`r(datasignature)'" == "`sig'"
replace y = 56 in 2
_exact_msa y x, f(wt) poisson condcons nolog
display _N, r(sy), r(n) > 0
* ten covariates: 128-byte nodes, blocks of 1,280,000 bytes; the second stage's first block is over memory(1048576) at every table size
drop _all
set obs 4
generate y = mod(_n, 2)
forvalues i = 1/10 {
  generate x`i' = _n * `i'
}
_datasignature
local sig `r(datasignature)'
capture noisily _exact_msa y x1-x10, f(wt) memory(1048576)
display _rc
quietly _datasignature
assert "`r(datasignature)'" == "`sig'"
_exact_msa y x1-x10, f(wt) memory(1280000) nolog
display _N
