* tabulate with summarize(): the one- and two-way tables, weights, the option logic, missing groups, string groups, refusals and limits
drop _all
use tabsum.w.dta
label variable y "Response"
tabulate g, summarize(y)
tabulate g [fw=f], summarize(y)
tabulate g [aw=a], summarize(y)
tabulate g [iw=i], summarize(y)
tabulate g [w=a], summarize(y)
capture noisily tabulate g [fw=a], summarize(y)
capture noisily tabulate g [iw=a], summarize(y)
* the option logic
tabulate g, summarize(y) nomeans
tabulate g, summarize(y) means
tabulate g, summarize(y) obs
tabulate g, summarize(y) nofreq nostandard
tabulate g, summarize(y) anova
capture noisily tabulate g f, summarize(y) anova
display "r(" _rc ");"
capture noisily tabulate g f, summarize(y) bonferroni
display "r(" _rc ");"
capture noisily tabulate g, summarize(zz)
display "r(" _rc ");"
* missing group values only with missing, sorted last
replace g = . in 1/2
replace g = .a in 3
tabulate g, summarize(y)
tabulate g, summarize(y) missing
* byte and int group variables are looked up by their bytes: the same table
generate byte gb = g
generate int gi = g
tabulate gb, summarize(y) missing
tabulate gi, summarize(y)
oneway y gi
display r(N) " " %12.0g r(mss) " " %12.0g r(rss)
oneway y g if g < .
display r(N) " " %12.0g r(mss) " " %12.0g r(rss)
* two-way: a pair that never occurs, totals, a long title
use tabsum.w.dta, clear
tabulate g i, summarize(y)
tabulate g i [fw=f], summarize(y) obs
label variable y "the response measured at the end of the trial in each of the groups"
tabulate g i, summarize(y) nofreq
tabulate g i, summarize(y) means freq
* string group variables sort bytewise; the stub takes the storage length
generate str12 s = word("b B a ab A Zed b a B ab a A zz Zed", _n)
tabulate s, summarize(y) means
tabulate s i, summarize(y) means
* columns in blocks of (66 - w) / 11, and of 10 with wrap
generate c = _n
tabulate g c, summarize(y) means
tabulate g c, summarize(y) means wrap
* an empty sample
capture noisily tabulate g if y > 100, summarize(y)
display "r(" _rc ");"
* 375 groups are accepted, 376 are too many
drop _all
set obs 376
generate g = _n
generate y = mod(_n, 7)
quietly tabulate g if g <= 375, summarize(y)
capture noisily tabulate g, summarize(y)
display "r(" _rc ");"
generate int gi = g
quietly tabulate gi in 1/375, summarize(y)
capture noisily tabulate gi, summarize(y)
display "r(" _rc ");"
* the variable list is restored: a following command in the same program sees its own list
program define twice
  tabulate g if g <= 3, summarize(y) means
  summarize g y in 1/3
  capture noisily tabulate g, summarize(y)
  summarize g y in 1/3
end
twice
