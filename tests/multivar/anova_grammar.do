* anova: the model line and its refusals, term order and classification, and the replay without a fit
use anova_grammar
generate double z = _n
generate t = mod(_n, 3) + 1
* replay needs an anova fit before it
capture noisily anova
display "r(" _rc ");"
* one refusal per line: categorical repeats, repeated terms, classification, sizes, slashes, options, weights
foreach cmd in "y a*a" "y a*b b|a" "y a b, category(z)" "y a b c, category(a) continuous(b)" "y a b, category(a) continuous(a)" "y a*b*c*d*e*f*g*h*i" "y a b, repeated(z)" "y / a" "y a, partial sequential" "y a, bse(a)" "y a [aw=b], repeated(a)" "y a, bseunit(b)" "y a, grouping(b)" "y a, repeated(a) bse(b)" "y a b, repeated(a) bse(a|)" "y a b, repeated(a b a)" "y a b, continuous(b) repeated(b)" "y a, nosuch" "y nosuch" {
  capture noisily anova `cmd'
  display "r(" _rc ");"
}
* accepted forms: a continuous variable may repeat; repeated(a) passes the parse and reaches the fit (these data have no basic unit)
anova y a*z*z, continuous(z)
capture noisily anova y a b, repeated(a)
display "r(" _rc ");"
* classification defaults: one categorical list makes the rest continuous, one continuous list the rest categorical
quietly anova y a t, category(a)
display "`e(varnames)' " e(df_1) " " e(df_2)
quietly anova y a t, class(a)
display e(df_1) " " e(df_2)
quietly anova y a t, continuous(a)
display e(df_1) " " e(df_2)
quietly anova y a t
display e(df_1) " " e(df_2)
* the same model written twice
quietly anova y a b a*b
local ss3 = e(ss_3)
quietly anova y a b b*a
display e(ss_3) == `ss3' " `e(term_3)'"
* the constant alone
anova y
* a model needing more columns than matsize
set matsize 12
generate n = _n
capture noisily anova y n t n*t
display "r(" _rc ");"
display "[`e(cmd)']"
set matsize 200
* the refused model leaves the earlier results in force
quietly anova
display e(df_m) " `e(cmdline)'"
