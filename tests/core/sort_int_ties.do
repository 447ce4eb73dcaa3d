* sort by one integer key with many ties: ties keep the quicksort's order
set obs 20000
generate long id = _n
generate byte b = mod(_n * 7919, 100) - 40
replace b = .a if mod(_n, 17) == 0
replace b = . if mod(_n, 23) == 0
replace b = .z if mod(_n, 29) == 0
generate int i = mod(_n * 104729, 300) * 217 - 32000
replace i = .b if mod(_n, 13) == 0
generate long l = mod(_n * 31337, 1000)
generate long w = mod(_n * 613, 9) * 500000000 - 2000000000
replace w = .c if mod(_n, 11) == 0
* an order summary: ids weighted by their positions
program define ordsum
    tempvar c
    quietly generate double `c' = sum(mod(id * _n, 1000003))
    display "`1'" " " %15.0f `c'[_N] " " id[1] " " id[2] " " id[_N-1] " " id[_N]
end
sort b
ordsum b
sort i
ordsum i
sort l
ordsum l
sort w
ordsum w
sort b in 101/19900
ordsum b_in
sort l in 5/15000
ordsum l_in
sort id
sort l
ordsum l_again
sort b i
ordsum b_i
