* sort by two numeric keys of mixed types with many ties: ties keep the
* quicksort's order, the second key breaking ties of the first
set seed 4711
set obs 20000
generate long id = _n
generate int g = 1 + int(50 * uniform())
replace g = .b if mod(_n, 31) == 0
generate double x = round(uniform(), 0.05)
replace x = . if mod(_n, 19) == 0
replace x = .z if mod(_n, 37) == 0
generate float f = round(10 * uniform(), 0.5)
replace f = .a if mod(_n, 41) == 0
generate byte b = mod(_n * 7919, 7) - 3
replace b = .c if mod(_n, 13) == 0
generate long l = mod(_n * 31337, 40) * 100000000 - 2000000000
generate double u = uniform()
program define ordsum
    tempvar c
    quietly generate double `c' = sum(mod(id * _n, 1000003))
    display "`1'" " " %15.0f `c'[_N] " " id[1] " " id[2] " " id[_N-1] " " id[_N]
end
sort g x
ordsum g_x
sort x g
ordsum x_g
sort b f
ordsum b_f
sort f b
ordsum f_b
sort x f
ordsum x_f
sort l b
ordsum l_b
sort g u
ordsum g_u
sort b l in 101/19000
ordsum b_l_in
sort u
sort g b
ordsum g_b
sort g b
ordsum g_b_again
