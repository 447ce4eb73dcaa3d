* anova, repeated(): the refusals (error term, basic unit, weights) leave no results; a subject whose duplicate values come first; the epsilons when no subject is complete
drop _all
input subj t y w g
1 1 3.1 1 1
1 2 4.2 1 1
1 3 5.7 1 1
2 1 2.3 2 1
2 2 6.4 2 1
2 3 4.5 1 2
3 1 7.6 1 2
3 2 3.8 1 2
3 3 5.9 1 2
end
* one refusal per line, and no results after it
foreach cmd in "y g subj t, repeated(t)" "y subj t [fw=w], repeated(t)" {
  capture noisily anova `cmd'
  display "r(" _rc ");"
  capture noisily anova
  display "r(" _rc ");"
}
* a subject's third observation repeating its second: no basic unit
replace t = 2 in 3
capture noisily anova y subj t, repeated(t)
display "r(" _rc ");"
capture noisily anova
display "r(" _rc ");"
* the same values as its first two observations are accepted
replace t = 1 in 2
replace t = 3 in 3
quietly anova y subj t, repeated(t)
display e(N_bse) " " e(df_bse) " " e(gg1) " " e(hf1) " " e(box1)
* no subject complete: Huynh-Feldt and Greenhouse-Geisser missing, Box's epsilon still shown
drop in 6
drop in 3
drop in 1
anova y subj t, repeated(t)
matrix list e(Srep)
