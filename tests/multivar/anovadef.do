* anovadef: the coefficients' terms and levels listed and in r(), categorical and continuous, the decimal-point setting kept, refusals
drop _all
input y a b x
 3 1 1 0.5
 5 1 2 1.5
 4 2 1 2
 7 2 2 3.5
 6 3 1 1
 9 3 2 4
 2 1 1 2.5
 8 3 2 3
 5 2 1 1.5
 6 2 2 2
end
quietly anova y a b
anovadef, showorder
anovadef
return list
anovadef, alt
return list
* the comma setting leaves the level values with a period, and stays
set dp comma
anovadef, showorder
display c(dp)
set dp period
* a covariate in an interaction
quietly anova y a a*x, continuous(x)
anovadef, showord
anovadef, alt
return list
* r() is cleared before each run
anovadef, showorder
return list
* refusals
foreach o in "alt showorder" bogus {
  capture noisily anovadef, `o'
  display "r(" _rc ");"
}
quietly _regress y x
capture noisily anovadef
display "r(" _rc ");"
