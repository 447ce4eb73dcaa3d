* oneway: the analysis of variance and Bartlett's test against R (tools/oneway_reference.R), the table, the notes, the comparison layouts and the option logic
program define near
  args what got want tol
  if abs(`got' - `want') > `tol' * max(1, abs(`want')) {
    display "`what': " %20.0g `got' " differs from " %20.0g `want'
    exit 9
  }
end
drop _all
quietly do oneway.values.txt
use oneway.ref.dta
oneway y g
foreach r in mss rss F chi2bart {
  near `r' r(`r') ref_`r' 1e-10
}
near pbart "chi2tail(r(df_bart), r(chi2bart))" ref_pbart 1e-10
near pF "Ftail(r(df_m), r(df_r), r(F))" ref_pF 1e-10
display r(N) " " r(df_m) " " r(df_r) " " r(df_bart) " " (r(N) == ref_N) (r(df_r) == ref_df_r)
display _result(1) " " _result(3) " " _result(5) " " _result(11) " " (_result(2) == r(mss)) (_result(6) == r(F)) (_result(10) == r(chi2bart))
* the comparisons: differences are row mean minus column mean; Bonferroni caps at 1
oneway y g, noanova bonferroni
display r(N) " " r(df_m) " " %9.6f r(F)
oneway y g, noanova scheffe sidak
* two groups: one row and one column
oneway y g if g <= 2, noanova bonferroni
* a group of one observation and a constant group are left out of the test
replace y = 20 in 14/16
replace g = 5 in 1
oneway y g
* fewer than two groups of positive variance: no test
oneway y g if g == 3 | g == 5 | g == 1
display r(chi2bart) " " r(df_bart)
* one group: F and Prob > F blank, r(F) missing
oneway y g if g == 2
display r(F) " " r(df_m) " " r(mss)
* eight groups without wrap: the seventh column in a second block
use oneway.ref.dta, clear
replace g = mod(_n, 8) + 1
label define gl 1 "one" 2 "two" 3 "three" 4 "four" 5 "five" 6 "six" 7 "seven" 8 "eight"
label values g gl
oneway y g, noanova sidak
oneway y g, noanova sidak wrap nolabel
* long labels: the two-line titles
label variable y "the yield of the field trials measured in kilograms per hectare over the years"
label variable g "the group of the plots"
oneway y g if g <= 2, noanova bonferroni
label variable g "the group of the plots to which the treatment was given at random in each of the years"
oneway y g if g <= 2, noanova bonferroni
* options: tabulate, the Obs.-only table, means alone
oneway y g if g <= 3, tabulate noanova
oneway y g if g <= 3, obs noanova
oneway y g if g <= 3, tabulate means noanova
capture noisily oneway y
display "r(" _rc ");"
