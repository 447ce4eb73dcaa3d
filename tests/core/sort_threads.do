* sort over the worker pool: orders of ties, sort lists and saved files are the same at every thread count
set memory 64m
set obs 150000
generate long id = _n
generate byte b = mod(_n * 7919, 100) - 40
replace b = .a if mod(_n, 17) == 0
replace b = . if mod(_n, 23) == 0
generate byte r = mod(int(_n / 5000), 3)
generate int i = mod(_n * 104729, 300) * 217 - 32000
replace i = .b if mod(_n, 13) == 0
generate long l = mod(_n * 31337, 9) * 500000000 - 2000000000
replace l = .c if mod(_n, 11) == 0
generate float f = round(mod(_n * 613, 4096) / 64, 0.5)
replace f = .z if mod(_n, 41) == 0
generate double d = mod(_n * 7919, 100003) / 7
replace d = mod(_n, 50) if mod(_n, 3) == 0
replace d = . if mod(_n, 19) == 0
generate str4 s = char(65 + mod(_n * 13, 30)) + char(97 + mod(_n, 7))
replace s = "" if mod(_n, 43) == 0
generate byte c = 4
* an order summary: ids weighted by their positions
program define ordsum
    tempvar w
    quietly generate double `w' = sum(mod(id * _n, 1000003))
    display "`1'" " " %15.0f `w'[_N] " " id[1] " " id[2] " " id[_N-1] " " id[_N] " [`: sortedby']"
end
sort b
ordsum b
sort r
ordsum r
sort i
ordsum i
sort l
ordsum l
sort f
ordsum f
sort d
ordsum d
sort s
ordsum s
sort c
ordsum c
sort b d
ordsum b_d
sort d f
ordsum d_f
sort l i
ordsum l_i
sort f s b
ordsum f_s_b
sort f i l
ordsum f_i_l
sort d, stable
ordsum d_stable
sort r b, stable
ordsum r_b_stable
sort b in 1001/140000
ordsum b_in
sort d b in 3/149999
ordsum d_b_in
generate long ix = mod(_n * 7, 150000) + 1
sort d, index(ix)
ordsum d_index
drop ix
bysort r (id): generate long k = _n
ordsum bysort_r
by r: generate double m = sum(d)
by r: replace m = m[_N] / _N
display %21.0g m[1] " " %21.0g m[_N]
summarize d f
list id b r i l f d s in 1/4
list id b r i l f d s in 149997/150000
* the generator that shuffles ties moves on at every sort; uniform() does not
* share it
set seed 4711
sort i
sort r
ordsum r_again
generate double u = uniform()
display %21.0g u[1] " " %21.0g u[_N]
* in order already, then in the reverse order
sort id
sort id
ordsum id_again
generate long dn = -id
sort dn
ordsum dn
save sort_threads_out, replace
* fewer observations than threads, one and none
keep in 1/5
sort b
ordsum five
keep in 1
sort d
ordsum one
drop in 1
sort s
display _N " [`: sortedby']"
