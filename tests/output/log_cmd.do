* log and its subcommands: types from the setting, suffix and switches, the report, r(), pausing, named logs, the full Qtag set, the errors and the rules before version 7
log using results
log close
log using r2.log
display r(type)
log close
set logtype text
log using y
display r(type)
log close
set logtype qtag
log using x, text
display r(status) " " r(type)
display r(filename) == c(pwd) + "/x.log"
capture noisily log using b.log, text
display _rc
capture noisily log query nosuch
display _rc
log
display "written while on"
log off
display "not in x.log"
capture noisily log off
display _rc
log on
log on
log close
capture noisily log close
display _rc
capture noisily cmdlog close
display _rc
capture noisily log using x.log, text
display _rc
capture noisily log using z, name(1x)
display _rc
capture noisily log using http://127.0.0.1/x.log
display _rc
capture noisily log frobnicate
display _rc
log using q1, name(q1)
log using q2, name(q2)
log using q3, name(q3)
log using q4, name(q4)
log using q5, name(q5)
capture noisily log using q6, name(q6)
display _rc
log using t1, name(t1) text
log query q2
log close q1
capture noisily log query q1
display _rc
log close q2
log close q3
log close q4
log close q5
log close t1
log using x, text append
log close
log using r2, text replace append
log close
log using r3.txt
display r(type)
log close
cmdlog using cl
version 6
log query
log close
log using nc, noproc
log off
log close
version 10
capture noisily log using np, noproc
display _rc
