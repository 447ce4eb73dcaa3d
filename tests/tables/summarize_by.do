* summarize under by: one table per group, r() of the last group
set obs 6
generate x = _n
generate g = cond(_n > 3, 1, 0)
generate w = _n
capture noisily by g: summarize x
display _rc
sort g
by g: summarize x
display r(N) " " r(mean) " " r(sum)
by g: summarize x [fw=w], meanonly
display r(N) " " r(mean) " " r(sum)
by g: summarize x, detail
display r(p50) " " r(Var) " " r(sum_w)
by g: summarize x if g == 1
display r(N) " " r(mean)
