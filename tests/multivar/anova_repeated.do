* anova, repeated(): the pooled covariance, the epsilons, N_bse, df_bse and the p-values against independently computed values (tools/anova_repeated_reference.py), the tables of each subset, the covariance of complete subjects only and pooled over a grouping variable
program define repcheck
  * compares e() with the reference matrices; the arguments are the e()
  * indices of the two terms of each subset, subset after subset
  local n = rowsof(Eref)
  matrix E = J(`n', 3, 0)
  matrix P = J(2 * `n', 5, 0)
  forvalues j = 1/`n' {
    matrix E[`j', 1] = e(gg`j')
    matrix E[`j', 2] = e(hf`j')
    matrix E[`j', 3] = e(box`j')
    local hf = min(e(hf`j'), 1)
    foreach r in 1 2 {
      local i = 2 * (`j' - 1) + `r'
      local k : word `i' of `0'
      matrix P[`i', 1] = e(F_`k')
      local c = 2
      foreach eps in 1 `hf' e(gg`j') e(box`j') {
        matrix P[`i', `c'] = Ftail(e(df_`k') * `eps', e(df_r) * `eps', e(F_`k'))
        local ++c
      }
    }
  }
  display "Srep " mreldif(e(Srep), Sref) < 1e-10 " epsilons " mreldif(E, Eref) < 1e-10 /*
    */ " F and p " mreldif(P, Pref) < 1e-10 " N_bse " (e(N_bse) == Nref) " df_bse " (e(df_bse) == dfref)
end
* anova_rep_a
matrix Sref = (10.79406125,4.1915991999999997,2.214100475,-6.5389365250000004 \ 4.1915991999999997,36.45479855,9.7772285750000005,7.332771975 \ 2.214100475,9.7772285750000005,20.599438500000002,7.6118543250000004 \ -6.5389365250000004,7.332771975,7.6118543250000004,25.905944399999999)
matrix Eref = (0.90400022717476936,1.5834600386247226,0.33333333333333331)
matrix Pref = (3.3650918194048312,0.035206050776272556,0.035206050776272556,0.041042625699215282,0.10393091977556547 \ 3.3142575656314057,0.036994460003632768,0.036994460003632768,0.042959982733377228,0.1061691121085328)
scalar Nref = 10
scalar dfref = 8
use anova_repeated.a.dta
anova y g / subj|g t g*t, repeated(t)
repcheck 3 4
matrix list e(Srep)
display e(repvars) "|" e(repvar1) "|" (e(box1) == 1/3)
* anova_rep_b
matrix Sref = (34.491388166666667,13.568175416666667,-13.71622575,-19.500676666666667,5.9940708333333337,-0.29138033333333335 \ 13.568175416666667,24.539624791666668,-14.901526291666666,-20.000316583333333,-17.490093916666666,-9.3718448333333342 \ -13.71622575,-14.901526291666666,22.979390250000002,30.1665505,1.9821973333333334,20.896821416666668 \ -19.500676666666667,-20.000316583333333,30.1665505,54.354092333333334,-4.5900074999999996,31.836487166666668 \ 5.9940708333333337,-17.490093916666666,1.9821973333333334,-4.5900074999999996,64.547689000000005,15.768186999999999 \ -0.29138033333333335,-9.3718448333333342,20.896821416666668,31.836487166666668,15.768186999999999,40.510227833333332)
matrix Eref = (1,1.2,1 \ 0.7561033729309754,1.1250132743509169,0.5 \ 0.93565247099505722,1.5707674402784459,0.5)
matrix Pref = (4.7698303138877707,0.036914862785215538,0.036914862785215538,0.036914862785215538,0.036914862785215538 \ 0.8386154287410843,0.36709592005921954,0.36709592005921954,0.36709592005921954,0.36709592005921954 \ 0.17147839446890359,0.84323833396858328,0.84323833396858328,0.78309729876617007,0.68466187714248006 \ 0.40346244319096036,0.67157353846526213,0.67157353846526213,0.61604723606797318,0.53487671515238833 \ 3.8817426134261375,0.031676543586921797,0.031676543586921797,0.034921916686352084,0.067561852206573278 \ 0.27597063828714263,0.76074071703162249,0.76074071703162249,0.74647444576381083,0.60703319272092182)
scalar Nref = 8
scalar dfref = 6
use anova_repeated.b.dta, clear
anova y g / subj|g t1 t2 t1*t2 g*t1 g*t2 g*t1*t2, repeated(t1 t2)
repcheck 3 6 4 7 5 8
display e(repvar1) "|" e(repvar2) "|" e(repvar3) "|" e(repvars)
matrix list e(Srep), format(%9.4f)
* the replay reprints the repeated tables from the stored objects; with sequential sums from recomputed rows
quietly anova y g / subj|g t1 t2 t1*t2 g*t1 g*t2 g*t1*t2, repeated(t1 t2)
anova
anova, sequential
repcheck 3 6 4 7 5 8
* a subject with fewer observations than cells changes nothing in the covariance
use anova_repeated.a.dta, clear
quietly anova y g / subj|g t g*t, repeated(t)
matrix S0 = e(Srep)
local n = _N + 2
set obs `n'
replace g = 1 in -2/l
replace subj = 6 in -2/l
replace t = _n - _N + 2 in -2/l
replace y = 10 + t in -2/l
quietly anova y g / subj|g t g*t, repeated(t)
display mreldif(e(Srep), S0) " " e(N_bse) " " e(df_bse)
* pooled over a grouping variable: its name is shown, and the groups' covariance differs
drop in -2/l
generate id = 10 * g + subj
generate g2 = 1 + mod(subj, 2)
anova y g / id|g t g*t, repeated(t) grouping(g2)
display mreldif(e(Srep), S0) > 1e-6
