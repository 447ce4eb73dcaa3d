* generate, replace and their by-forms on the worker pool store and count as one thread does, at every thread count (the hook runs 2, 3, 7 and 16 threads)
set obs 70000
set seed 4
generate double x = uniform()
* a missing value in the last range only, a group of 1000 across each range's edge
generate double y = cond(_n == 69999, ., x*10)
generate long id = _n
generate int g = int((_n - 1)/1000)
generate byte b = mod(_n, 90)
generate float f = x*100 if b > 5
generate byte t = _n
generate double z = y/(b - 45) in 100/69950
* promotions at the first observations and at the last ones
replace b = b + cond(_n == 3, 50, 0)
replace b = cond(_n == 69990, 40000, b)
replace b = b + 0.5 in 69995/70000
replace t = t*1000, nopromote
replace id = id + cond(_n > 69000, 2147483000, 0)
replace y = y*2 if x < .5
replace f = round(f, 1) if mod(id, 3) == 0
replace z = 0 if z == .
replace z = z
summarize x y id b f t z
display %21x y[16384] " " %21x y[16385] " " %21x z[69950]
* by-groups: sum() through a group, the group's last value, groups cut
* among threads
bysort g: generate double m = sum(x)
by g: replace m = m[_N]/_N
by g: generate double k = x - m
by g: replace k = k*_N if f < 50
by g: replace m = m + _n, nopromote
by g: generate byte one = _n == 1
summarize m k one
display %21x m[16384] " " %21x k[32769] " " %21x m[70000]
* scattered records, and a program that reads another observation
generate long r = mod(_n*7919, 70001)
sort r
generate double w = x + 1
replace w = w*2 if b < 10
replace w = w[_n-1] + 1 in 2/70000
summarize w
_datasignature x y id b f t z m k one r w
* fewer observations than threads
drop _all
set obs 5
generate double x = _n
replace x = x*2 if x > 2
list
