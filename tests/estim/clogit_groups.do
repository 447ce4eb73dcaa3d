* _clogit's groups: notes for several positives, dropped groups (counted, weighted), covariates and an offset without within-group variance, string groups, nowarn, by-groups, display switches and replay
drop _all
input g y x1 x2 o u
1 0 1 5 .5 2
1 1 2 5 .5 2
1 1 4 5 .5 2
2 0 3 1 .1 1
2 1 1 1 .1 1
2 0 2 1 .1 1
3 1 6 2 .2 1
3 0 5 2 .2 1
3 0 1 2 .2 1
4 1 2 7 .3 1
5 0 1 3 .4 1
5 0 4 9 .4 1
end
* {0,1,1} kept with -ln 3 in e(ll_0); a group of one and an all-negative pair dropped
_clogit y x1, group(g)
display reldif(e(ll_0), -ln(3) - 2*ln(3)) < 1e-15, e(N)
count if e(sample)
* _clogit_lf leaves the scores of the dropped groups missing and always gives its notes
matrix b = (.5)
_clogit_lf y x1, group(g) beta(b) score(sc)
count if sc == .
* x2 varies only inside a dropped group; the offset is constant within groups
_clogit y x1 x2, group(g) offset(o)
display reldif(e(ll_0), -3*ln(3)) < 1e-15, colsof(e(b)), "`e(offset)'"
_clogit y x1 x2, group(g) offset(o) nowarn nolog
* one dropped group; then three dropped groups of fweight 2
_clogit y x1 if g != 4, group(g) nolog nodisplay
drop _all
input g y x u
1 0 1 1
1 1 3 1
1 0 2 1
2 1 2 3
2 0 5 3
3 0 1 2
3 0 2 2
4 1 4 2
5 1 1 2
5 1 3 2
end
_clogit y x [fw=u], group(g) nolog nodisplay
display e(N)
count if e(sample)
* a string group variable keeps "a" and "a " apart
drop _all
input str2 s y x
"a" 0 1
"a" 1 3
"a " 0 2
"a " 1 1
"b" 0 2
"b" 1 6
end
_clogit y x, group(s)
display e(N)
* under by, a by-group without variation gives 0 and the next is fitted
drop _all
input h g y x
1 1 0 1
1 1 0 2
1 2 0 3
1 2 0 1
2 1 0 1
2 1 1 3
2 2 1 2
2 2 0 1
2 3 0 5
2 3 1 4
end
bysort h: _clogit y x, group(g) nolog
display _rc, e(N), "`e(cmd)'"
* nodisplay shows the log alone; replay shows the table again, with or the odds ratios
_clogit y x if h == 2, group(g) nodisplay
_clogit
_clogit, or level(90)
_clogit, nodisplay
