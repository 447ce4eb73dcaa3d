* _test after anova: the term test against the table's row, an error term, the symbolic form, a term not in the model, notest and equations on the standard path
use test_anova
anova y a b
_test a
return list
display reldif(r(F), e(F_1)) " " reldif(r(ss), e(ss_1)) " " r(df) - e(df_1) " " reldif(r(rss), e(rss)) " " r(df_r) - e(df_r)
_test a / b
return list
display reldif(r(F), (e(ss_1)/e(df_1))/(e(ss_2)/e(df_2))) " " r(df_r) - e(df_2)
_test a, symbolic
capture noisily _test a*b
display _rc
* an equation takes the standard path (names of variables are no coefficients here)
capture noisily _test a = 0
display _rc
_test 1 = 1
_test, notest
_test
