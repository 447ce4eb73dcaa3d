* The side-by-side workload: the same steps in the same order as workload.R,
* each timed inside this program.  Arguments: the number of observations,
* and "keep" to leave the text file that outsheet wrote (rc_data.csv) for
* the other program to read.  Prints one line "STEP name seconds" a step.
args N keep
if "`N'" == "" local N 1000000
set more off
program define steptime
  args name
  quietly timer off 1
  quietly timer list 1
  display "STEP `name' " %9.3f r(t1)
  timer clear 1
end
timer clear 1
set seed 12345
timer on 1
quietly {
  set obs `N'
  generate long id = _n
  generate double x1 = uniform()
  generate double x2 = uniform()
  generate double x3 = uniform()
  generate double x4 = uniform()
  generate double x5 = uniform()
  generate double x6 = uniform()
  generate double x7 = uniform()
  generate double x8 = uniform()
  generate double x9 = uniform()
  generate double x10 = uniform()
  generate int g1000 = 1 + int(1000*uniform())
  generate byte g100 = 1 + int(100*uniform())
  generate long gbig = 1 + int(`N'/10*uniform())
  generate double y = x1 + 2*x2 - x3 + 0.5*x4 + invnormal(uniform())
  generate byte yb = uniform() < 1/(1 + exp(-(x1 - x2 + x3 - 0.5)))
}
steptime generate
timer on 1
quietly summarize x1 x2 x3 x4 x5 x6
steptime summarize
timer on 1
quietly _regress y x1 x2 x3 x4 x5
steptime regress_unsorted
timer on 1
sort x1
steptime sort_x1
timer on 1
quietly _regress y x1 x2 x3 x4 x5
steptime regress
timer on 1
quietly _logit yb x1 x2 x3
steptime logit
timer on 1
sort g1000 x2
steptime sort_g1000_x2
timer on 1
quietly tabulate g100
steptime tabulate
timer on 1
quietly by g1000: generate double m = sum(x1)
quietly by g1000: replace m = m[_N]/_N
steptime by_generate
timer on 1
quietly sort gbig
quietly by gbig: generate double mb = sum(x1)
quietly by gbig: replace mb = mb[_N]/_N
steptime grouped_mean_big
timer on 1
tovi X = nv_data(., ("x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10"))
steptime tovi_nv_data
timer on 1
tovi yv = nv_data(., "y")
tovi bb = invsym(cross(X, X)) * cross(X, yv)
steptime tovi_cross_solve
tovi_clear
quietly {
  preserve
  keep g1000
  sort g1000
  by g1000: keep if _n == 1
  generate double gm = g1000 / 7
  save rc_keys, replace
  restore
  preserve
  keep id
  generate double w = id / 3
  sort id
  save rc_ids, replace
  restore
}
timer on 1
sort g1000
quietly _merge g1000 using rc_keys
steptime merge_m1
drop _merge
timer on 1
sort id
quietly _merge id using rc_ids
steptime merge_11
drop _merge gm w m mb
timer on 1
quietly save rc_data, replace
steptime save
timer on 1
quietly use rc_data, clear
steptime use
timer on 1
quietly outsheet id x1 x2 x3 x4 x5 x6 x7 x8 x9 x10 g1000 g100 using rc_data.csv, comma replace
steptime outsheet
timer on 1
quietly insheet using rc_data.csv, clear double
steptime insheet
quietly use rc_data, clear
timer on 1
quietly append using rc_data
steptime append
timer on 1
forvalues i = 1/10000000 {
}
steptime forvalues
timer on 1
tovi s = 0
tovi for (i = 1; i <= 10000000; i++) s = s + i
steptime tovi_loop
erase rc_keys.dta
erase rc_ids.dta
erase rc_data.dta
if "`keep'" != "keep" erase rc_data.csv
exit, clear
