* anova: the fit and its table, e() results, partial and sequential sums, error terms, the regression table, replay, weights and samples
use anova
* a balanced two-way design (the first 12 observations): partial and sequential sums agree
anova y a b a*b in 1/12
ereturn list
* e(b) carries no names of its own
matrix list e(b)
anova y a b a*b in 1/12, sequential
* unbalanced, with interaction: replayed with sequential sums, the table is recomputed and e() stays
anova y a b a*b
anova, sequential
display "`e(sstype)' " e(ss_1)
* the sequential sums add up to the model sum
anova y a b a*b, sequential
display reldif(e(ss_1) + e(ss_2) + e(ss_3), e(mss)) < 1e-12 " " e(df_1) + e(df_2) + e(df_3) == e(df_m)
* replay without options shows partial sums
anova
* the coefficient table with the model's labels; with it the ANOVA table is off unless asked for
anova y a b x, continuous(x) regress
* both tables; nooutput shows nothing
anova y a x, continuous(x) regress anova
anova y a b, nooutput
display e(N) " " e(df_m)
* error terms: a and b against a*b, a*b against the residual
anova y a b / a*b /
display "`e(term_1)' | `e(errorterm_1)' " e(ssdenom_1) " " e(dfdenom_1) " " e(F_1) " | " e(F_3) " [`e(errorterm_3)']"
* a nested term shown twice, once as the error term of a
anova y a / b|a /
* a and b against a*b, a*b against g, g shown without a test
anova y a b / a*b / g
display e(F_3) " " e(ss_4) " " e(F_4) " " e(dfdenom_3)
* an aliased term gets no sum of squares; an F of 99999999 or more is not shown
generate c = a
anova y a c
generate double y2 = 1000 * a + mod(_n, 2) / 100
anova y2 a
* without a constant: uncentred sums, R-squared and F
anova y a, noconstant
display e(mss) + e(rss) " " e(df_m) " " e(df_r)
* analytic weights: the note once; zero, negative and missing weights are left out of e(sample)
anova y a [aw=w]
count if e(sample)
list w if !e(sample), noobs
capture noisily anova y a [aw=0*w]
display "r(" _rc ");"
* frequency weights count each observation w times
generate f = 1 + (b == 2)
anova y a [fw=f]
capture noisily anova y a [fw=f/2]
display "r(" _rc ");"
* too few observations, and by-groups that go on past one
capture noisily anova y a in 1
display "r(" _rc ");"
capture noisily anova y a if a == 9
display "r(" _rc ");"
generate g1 = cond(_n == 1, 1, 2)
sort g1
by g1: anova y a
