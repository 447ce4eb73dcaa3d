* records put back in observation order after sort, merge, append, expand,
* drop, bysort, sortpreserve and restore: results, ties and listings as before
set memory 64m
set obs 60000
generate long id = _n
generate byte g = mod(_n * 7919, 37)
replace g = .a if mod(_n, 101) == 0
generate double x = mod(_n * 104729, 1009) / 7
generate int t = mod(_n * 31337, 50)
generate str6 s = "s" + string(mod(_n * 613, 97))
* an order summary: ids weighted by their positions
program define ordsum
    tempvar c
    quietly generate double `c' = sum(mod(id * _n, 1000003))
    display "`1'" " " %15.0f `c'[_N] " " id[1] " " id[2] " " id[_N-1] " " id[_N]
end
program define sumx
    tempvar c
    quietly generate double `c' = sum(x * _n)
    display "`1'" " " %21.0g `c'[_N]
end
sort g
ordsum sort_g
sumx sort_g
list id g x t s in 1/5
list id g x t s in 59996/60000
summarize x t
tabulate t if g == 3
by g: generate double m = sum(x)
by g: replace m = m[_N] / _N
ordsum by_g
sumx by_g
display %21.0g m[1] " " %21.0g m[_N]
sort s t, stable
ordsum sort_s_t
sort x in 100/50000
ordsum sort_in
bysort t (id): generate long k = _n
ordsum bysort
display k[1] " " k[_N]
program define inner, sortpreserve
    sort x
    display "inner " id[1] " " id[_N]
end
inner
ordsum sortpreserve
* restore brings back the order the data had at preserve
sort t g
preserve
sort id
drop if mod(id, 3) == 0
ordsum dropped
restore
ordsum restored
sumx restored
* merge a file of one record per key
preserve
keep t
sort t
by t: keep if _n == 1
generate double u = t * 1.5 - 2
save gather_using, replace
restore
sort t
_merge t using gather_using
ordsum merged
tabulate _merge
generate double tu = t + u
summarize tu
drop _merge
* append a shuffled copy, then sort again
preserve
keep in 1/2000
replace id = id + 100000
sort x
save gather_more, replace
restore
append using gather_more
ordsum appended
sort g x
ordsum appended_sorted
sumx appended_sorted
expand 2 if mod(id, 7) == 0
ordsum expanded
sort id
ordsum expanded_sorted
keep if mod(id, 5) < 2
ordsum kept
list id g x t s in 1/4
* the records themselves are now in observation order
sort x
showpoint
