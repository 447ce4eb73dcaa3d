* the serset macro function: facts of the current serset and the hit tests of markers, lines and areas, with their refusals
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
program define sq
  capture noisily local r : serset `0'
  local rc = _rc
  display "`0' -> [`r'] r(`rc')"
end
sq N
set obs 3
generate float u = _n - 1
generate v = 1.5 * _n
generate m = .
generate str5 s = "abcde"
serset create u v m s, omitnothing
foreach f in varnames N k id {
  sq `f'
}
sq id whatever follows
sq N 1
foreach f in min max varnum type format {
  sq `f' 2
}
sq min m
sq max 3
sq type s
sq format 4
sq varnum s
sq min 5
sq min nosuch
sq nosuch
set dp comma
sq min v
set dp period
* onpoints: u v a b wa wb logu logv
drop _all
set obs 3
generate u = _n
generate v = _n
serset create u v
foreach args in "0 1 2.5 2.5 1 1 0 0" "0 1 10 10 1 1 0 0" "0 1 0.5 1 1 0 0 0" "0 1 2 2 0 0 1 1" {
  sq onpoints `args'
}
sq onpoints 0 2 2.5 2.5 1 1 0 0
sq onpoints 0 1 2.5 2.5 1 1 0 0 extra
sq onpoints 0 1 2.5 x 1 1 0 0
sq onpoints 0 1 2.5 . 1 1 0 0
* onlines: u v a b tol scale connect logu logv mode
drop _all
set obs 3
generate u = _n - 1
generate v = 0
serset create u v
foreach args in "1.5 0.2 1 1 0 0 0 1" "2.3 0 1 1 0 0 0 1" "1.5 0.7 1 1 0 0 0 1" "1.5 0.2 1 1 0 0 0 4" "1.5 -0.2 1 1 0 0 0 1" {
  sq onlines 0 1 `args'
}
replace v = . in 2
serset create u v, omitnothing
sq onlines 0 1 1 0.1 1 1 0 0 0 1
sq onlines 0 1 1 0.1 1 1 1 0 0 1
drop _all
set obs 2
generate u = 2 * (_n - 1)
generate v = 2 * (_n - 1)
serset create u v
sq onlines 0 1 0.1 1 0.5 1 0 0 0 2
sq onlines 0 1 0.1 1 0.5 1 0 0 0 3
sq onlines 0 1 1.9 1 0.5 1 0 0 0 3
* onpclines: uA vA uB vB a b tol scale logu logv
drop _all
set obs 2
generate ua = 0
generate ub = 2
generate v = 2 * (_n - 1)
serset create ua v ub v
sq onpclines 0 1 2 3 1 2.1 0.5 1 0 0
sq onpclines 0 1 2 3 1 0.1 0.5 1 0 0
sq onpclines 0 1 2 3 1 1 0.5 1 0 0
* inarea: u v a b base connect logu logv; a triangle
drop _all
set obs 3
generate u = 0 in 1
replace u = 2 in 2
replace u = 1 in 3
generate v = 2 * (_n == 3)
serset create u v
foreach ab in "1 0.5" "1.4 0.5" "1.9 1.5" "3 3" "1 -1" {
  sq inarea 0 1 `ab' . 0 0 0
}
sq inarea 0 1 1 0.5 . 0 0 0 junk
sq inarea 0 1 1 0.5 . 0 0
* inrarea: uA uB v a b connect logu logv; inpolyarea: uA vA uB vB a b connect logu logv
drop _all
set obs 2
generate ua = 0
generate ub = 2
generate v = 2 * (_n - 1)
serset create ua ub v
sq inrarea 0 1 2 1 1 0 0 0
sq inrarea 0 1 2 3 1 0 0 0
sq inrarea 0 1 3 1 1 0 0 0
serset create ua v ub v
sq inpolyarea 0 1 2 3 1 1 0 0 0
sq inpolyarea 0 1 2 3 1 3 0 0 0
serset drop _all
sq varnames
sq onpoints 0 1 2.5 2.5 1 1 0 0
