* nv_data over every numeric storage type, missing values, a string and scattered records: each cell what _nv_data reads alone, for all observations, a range and a variable subset
drop _all
set obs 200
set seed 3
generate double d = uniform()*100 - 50
generate float f = uniform()*10
generate byte b = floor(uniform()*100)
generate int i = floor(uniform()*30000) - 15000
generate long l = floor(uniform()*2000000000)
generate str3 s = "ab"
replace d = .a in 5
replace d = -0 in 6
replace f = .z in 7
replace b = . in 9
replace i = .c in 11
replace l = .y in 13
generate double u = uniform()
sort u
tovi: X = nv_data(., (1..6)); ok = 1; for (r = 1; r <= rows(X); r++) for (c = 1; c <= cols(X); c++) ok = ok & (X[r, c] == _nv_data(r, c)); ok, rows(X), cols(X)
tovi: X = nv_data((20, 150), (5, 1, 3)); ok = 1; v = (5, 1, 3); for (r = 1; r <= rows(X); r++) for (c = 1; c <= 3; c++) ok = ok & (X[r, c] == _nv_data(r + 19, v[c])); ok, rows(X)
tovi: X = nv_data(., (1..5)); sum(X :>= .), X[1, .]
