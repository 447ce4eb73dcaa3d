* _exact_msa options: f() required, eps() lookups and range, hashsize() and blocksize() notes, memory() raised to its floor, condvars() outside the covariates, an unknown option ignored, if not restricting, by refused; a refusal before the enumeration keeps the data
set type double
drop _all
input y x z
1 1 0
0 2 1
1 0 1
0 1 0
end
save exact_opt
_datasignature y x z
local sig `r(datasignature)'
program check
  args sig
  quietly _datasignature y x z
  assert "`r(datasignature)'" == "`sig'"
end
capture noisily _exact_msa y x
display _rc
check `sig'
capture noisily _exact_msa y x, f(wt) eps(nosuch)
display _rc
check `sig'
scalar one = 1
scalar miss = .
scalar text = "a"
foreach s in one miss text {
  capture noisily _exact_msa y x, f(wt) eps(`s')
  display _rc
  check `sig'
}
* the f() name is checked before the data go
capture noisily _exact_msa y x, f(1bad)
display _rc
check `sig'
capture noisily _exact_msa y x, f(x)
display _rc
check `sig'
capture noisily _exact_msa y x, f(wt) condvars(z)
display _rc
check `sig'
* under by the later groups would read the result in place of their data
sort z
capture noisily by z: _exact_msa y x, f(wt)
display _rc
check `sig'
scalar small = 1e-20
_exact_msa y x, f(wt) eps(small) nolog
display _N, r(n)
use exact_opt, clear
foreach h in 50 -1 3 0 {
  _exact_msa y x, f(wt) hashsize(`h') nolog
  use exact_opt, clear
}
foreach b in 999 1000 100000 100001 {
  _exact_msa y x, f(wt) blocksize(`b') nolog
  use exact_opt, clear
}
* an unknown option is ignored; if does not restrict the observations
_exact_msa y x if x > 1, f(wt) nosuch(3) nolog
display r(N), r(sy), _N
use exact_opt, clear
_exact_msa y x in 2/4, f(wt) nolog
display r(N), r(sy), _N
* memory(1) is 1048576: two blocks of 10000 nodes of 56 bytes pass, the third not
drop _all
set obs 3000
generate y = mod(_n, 2)
generate x = _n
_datasignature y x
local sig `r(datasignature)'
capture noisily _exact_msa y x, f(wt) memory(1) nolog
display _rc
quietly _datasignature y x
assert "`r(datasignature)'" == "`sig'"
capture noisily _exact_msa y x, f(wt) memory(2000000) nolog
display _rc
quietly _datasignature y x
assert "`r(datasignature)'" == "`sig'"
