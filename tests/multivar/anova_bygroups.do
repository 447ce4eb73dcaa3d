* anova under by: groups with different levels, sizes and term lists, each group fitted afresh
set obs 30
generate g = 1 + (_n > 12) + (_n > 22) + (_n > 29)
generate a = mod(_n, 3) + 1
replace a = 5 * mod(_n, 2) + 2 if g == 2
replace a = 0.5 + mod(_n, 4) if g == 3
generate b = mod(_n * 7, 2)
generate x = mod(_n * 13, 10) / 4
generate y = 10 + a + 2 * b + mod(_n * 17, 11) / 3
sort g
* the levels differ from group to group; the last group has one observation
by g: anova y a, detail
ereturn list
* a second term and an interaction: the term list changes between runs
by g: anova y a b
by g: anova y a*b, detail
by g: anova y a x, continuous(x)
* the first run again, after the others
by g: anova y a, sequential
matrix list e(b)
* a group emptied by if, and sequential sums in a nested model
by g: anova y a b if g != 2 & g != 4
by g: anova y a / b|a /
* fits group by group give the same tables
anova y a if g == 1
anova y a if g == 3
