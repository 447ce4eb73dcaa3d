* _merge over the worker pool: codes, cells, added observations, notes and saved files as one thread gives them, at 16 threads here and at 1, 2, 3 and 7 in the check; key groups across the ranges, keys missing on either side, strings, two keys, update, nokeep, merges by position, and the files the pool leaves to the walk (repeated keys, one repeat in the last records)
set memory 64m
set seed 7
set obs 100003
generate long id = _n
generate int g = 1 + int(1000 * uniform())
replace g = . if mod(_n, 997) == 0
replace g = .a if mod(_n, 1999) == 0
generate int h = mod(_n, 3)
generate double x = uniform()
replace x = . if mod(_n, 97) == 0
generate str6 s = string(int(10000 * uniform()))
replace s = "" if mod(_n, 89) == 0
generate str4 t = "m" + string(mod(_n, 100))
replace t = "" if mod(_n, 5) == 0
save master, replace
program define show
  tabulate _merge, missing
  _datasignature
end
* m:1 on one key: every key of the master but some, keys the master lacks,
* and the missing keys
keep g
sort g
by g: keep if _n == 1
generate double gm = g / 7
replace gm = . if mod(g, 13) == 0
generate str5 t = "u" + string(g)
drop if mod(g, 50) == 0 & g < .
set obs `=_N + 3'
replace g = 1000 + 7 * _n if g == .
sort g
save keys, replace
use master, clear
sort g
_merge g using keys
show
list g gm t _merge in 1/3
list g gm t _merge in -3/l
use master, clear
sort g
_merge g using keys, update
show
use master, clear
sort g
_merge g using keys, update replace nokeep
show
* 1:1 on a long key with gaps on both sides, new variables of both kinds
use master, clear
keep id x
keep if mod(id, 2) == 1 | id > 90000
replace id = id + 5000 if id > 90000
generate double w = id / 3
generate str3 v = "a" + string(mod(id, 10))
replace x = x * 2
sort id
save ids, replace
use master, clear
sort id
_merge id using ids, update
show
summarize x w
* a string key, the empty one among them
use master, clear
keep s
sort s
by s: keep if _n == 1
generate double sv = length(s)
drop if mod(_n, 11) == 0
save skeys, replace
use master, clear
sort s
_merge s using skeys
show
* two keys
use master, clear
keep g h
sort g h
by g h: keep if _n == 1
generate long gh = g * 10 + h
drop if mod(_n, 17) == 0
save ghkeys, replace
use master, clear
sort g h
_merge g h using ghkeys, uniqusing
show
* by position: a longer using file, a shorter one without keep
use master, clear
keep id
generate double k = id * 2
set obs 120007
save pos, replace
use master, clear
keep in 1/90001
_merge using pos
show
use master, clear
keep in 1/70001
save pos2, replace
use master, clear
_merge using pos2, nokeep _merge(m2)
tabulate m2
_datasignature
* a small master against a large using file
use master, clear
keep in 1/5
sort id
_merge id using ids
show
* repeated keys in the using file: the observations copied (the note names
* the file, whose path varies)
use master, clear
keep g
sort g
save gdup, replace
use master, clear
keep g x
sort g
by g: keep if _n <= 2
quietly _merge g using gdup
show
* keys repeated only in the using file's last records: what the pool did is
* undone, updated cells too, and the walk merges
use ids, clear
set obs `=_N + 1'
replace id = id[_N - 1] in l
replace w = -1 in l
sort id
save idlast, replace
use master, clear
sort id
quietly _merge id using idlast, update
show
use master, clear
sort id
capture noisily _merge id using idlast, uniqusing
display _rc " " _N " " c(k)
* a using file with no observations
use ids, clear
drop in 1/l
save none, replace
use master, clear
sort id
_merge id using none
show
* the merged data saved, byte for byte the same at every thread count
use master, clear
sort g
_merge g using keys
save merged, replace
