* factor analysis refuses what it cannot fit with its own message and code, keeps going where a fit is possible (collinear variables outside ml, constant variables noted and dropped), and the rotation and scoring refuse results that are not a factor solution
drop _all
insheet using factor_refuse.f6.csv
generate g = mod(_n, 2)
sort g
foreach c in "factor_cmd8 x1" "factor_cmd8 x1 x2, ml" "factor_cmd8 x1-x6, factors(7)" "factor_cmd8 x1-x6, ipf citerate(-2)" "by g: factor_cmd8" "factor_cmd8 x1-x6, pc bogus" {
  capture noisily `c'
  display "`c' -> " _rc
}
quietly _regress x1 x2 x3
foreach c in "factor_cmd8" "rotate_cmd8" "score_cmd8" {
  capture noisily `c'
  display "`c' -> " _rc
}
quietly factor_cmd8 x1-x6, pf
capture noisily rotate_cmd8, factors(0)
display _rc
quietly factor_cmd8 x1-x6, pc
capture noisily rotate_cmd8
display _rc
quietly factor_cmd8 x1-x6, pcf
capture noisily score_cmd8, bartlett
display _rc
* constant and collinear variables
drop _all
input a b c d
1 5 2 3
1 5 4 1
1 5 1 7
1 5 8 2
1 5 3 3
1 5 5 9
end
generate e = c + d
capture noisily factor_cmd8 a b
display _rc
capture noisily factor_cmd8 a c d
display _rc " " r(N) " " r(k_f)
capture noisily factor_cmd8 c d e, ml
display _rc
factor_cmd8 c d e, pf
* _rotate_mat
matrix A = (1, 2 \ 3, 4 \ 5, 6)
capture noisily _rotate_mat A L L
display _rc
matrix W = A'
capture noisily _rotate_mat W L M
display _rc
matrix Z = (1, . \ 3, 4 \ 5, 6)
capture noisily _rotate_mat Z L M
display _rc
