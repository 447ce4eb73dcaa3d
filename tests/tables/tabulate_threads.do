* tabulate's counts on the worker pool: tables, results and errors as one thread gives them, at every thread count (the hook runs 2, 3, 7 and 16 threads)
set obs 300000
generate long id = _n
generate byte b = mod(_n, 37)
replace b = . in 5/9
* a value first seen in the last range
generate byte late = cond(_n > 299990, 50 + _n - 299990, 1)
generate int i = mod(_n*7, 2999)
generate double d = round(mod(_n*0.37, 40), .5)
replace d = .b in 299999
generate str3 s = char(65 + mod(_n, 20))
replace s = "" in 1000/2000
generate double w = 1 + mod(_n, 3)
generate byte r = mod(_n, 11)
generate byte c = mod(int(_n/5), 7)
tabulate b
tabulate b, missing
tabulate late
display r(N) " " r(r)
tabulate i if i < 5
tabulate d, missing
tabulate s
tabulate s, missing sort
tabulate b if d > 20 [fw=w], subpop(c)
tabulate r c
tabulate r c [fw=w], missing
tabulate late c, row
display r(N) " " r(r) " " r(c)
* the 3001st value in the last range, and bad weights before and after it
generate long many = cond(_n > 299990, _n, mod(_n, 2995))
capture noisily tabulate many
display _rc
replace w = -3 in 299995
capture noisily tabulate many [fw=w]
display _rc
replace w = 1 in 299995
replace w = -3 in 299997
capture noisily tabulate many [fw=w]
display _rc
replace w = 1 in 299997
replace w = 2.5 in 300000
capture noisily tabulate r c [fw=w]
display _rc
capture noisily tabulate d b
display _rc
capture noisily tabulate r many
display _rc
tabulate r if 0
display r(N) " " r(r)
