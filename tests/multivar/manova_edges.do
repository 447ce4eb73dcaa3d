* manova: the refusals of its line, weights and by-groups, the exact flags and formulas of the statistics, the table with error terms and long labels, the failures of a fit leaving no results, the numbering of levels with the detail table, and the posted b, V and B (fixture: tools/manova_reference.R's error-term design with derived columns)
use manova_edges
capture noisily manova
display "r(" _rc ");"
* one refusal per line
foreach cmd in "= a" "y1 y2" "y1 y2 =" "y1 = / a" "y1 y2 = a, repeated(a)" "y1 y2 = a, partial" "y1 y2 = a a" "y1 y2 = a*a" "y1 y2 = a x, continuous(x) category(b)" "y1 y2 = a x, category(a) continuous(x a)" "y1 y2 = a b x, category(a) continuous(x)" "y1 y2 = a*b*c*d*x*lv0*lv1*fw*aw" "y1 y2 = a [aw=w0]" "y1 y2 = a in 1" "y1 y2 = a, nosuch" "nosuch = a" {
  capture noisily manova `cmd'
  display "r(" _rc ");"
}
_regress y1 a
capture noisily manova
display "r(" _rc ");"
* a group of one observation does not stop the others
by g, sort: manova y1 y2 = b, nomanova
display e(N)
manova y1 y2 = a [aw=aw]
quietly manova y1 y2 = a [fw=fw]
display e(N) " `e(wtype)' `e(wexp)'"
* one response and two levels: every row exact, each F the univariate F, Roy the eigenvalue
manova y1 = d
matrix S = e(stat_1)
matrix ev = e(eigvals_1)
quietly anova y1 d
display reldif(S[1,2], e(F_1)) < 1e-10 & reldif(S[2,2], e(F_1)) < 1e-10 & reldif(S[3,2], e(F_1)) < 1e-10 & reldif(S[4,2], e(F_1)) < 1e-10 & S[4,1] == ev[1,1]
* p = 3 and h = 3: nothing exact, Wilks's df2 from t = sqrt(77/13)
manova y1 y2 x = a4
matrix S = e(stat_1)
display reldif(S[1,4], sqrt(77/13) * (56 - 0.5) - 2 * (9 - 2) / 4) < 1e-12 " " S[1,6] + S[2,6] + S[3,6] + S[4,6]
* h = 1: Roy and Wilks exact
quietly manova y1 y2 x = d
matrix S = e(stat_1)
display S[1,6] " " S[4,6]
* error terms: b first as a's denominator, then tested against c
manova y1 y2 = a / b / c
display "`e(errorterm_1)' `e(errorterm_2)' `e(term_3)'"
* a term of eight 11-character names
local L longname_1x longname_2x longname_3x longname_4x longname_5x longname_6x longname_7x longname_8x
local T : subinstr local L " " "*", all
manova y1 y2 = a `T', continuous(`L')
* failures leave no results
capture noisily manova y1 y2 = a d
display "r(" _rc ");"
capture noisily manova
display "r(" _rc ");"
capture noisily manova y1 y2 = a4 in 1/6
display "r(" _rc ");"
capture noisily manova y1 y2 = b in 1/7
display "r(" _rc ");"
capture noisily manova y1 y2 y3 = a
display "r(" _rc ");"
capture noisily manova
display "r(" _rc ");"
* levels 0, 5, 10 and 1, 2, 100 become 1, 2, 3; 1, 2, 3 stay; replay names from the fit
manova y1 y2 = lv0, detail
manova y1 y2 = lv1, detail nomanova
rename lv1 first
manova, detail nomanova
rename first lv1
manova y1 y2 = a, detail noout
* b names its equations, V its blocks, B's first row the undeviated constants
quietly manova y1 y2 = a b
matrix b = e(b)
display colsof(b) " `: colfullnames b'"
matrix B = e(B)
matrix G = e(xpxinv)
matrix E = e(E)
matrix V = e(V)
matrix V12 = V[10..18,1..9]
matrix W12 = G * (E[2,1] / e(df_r))
matrix V22 = V[10..18,10..18]
matrix W22 = G * (E[2,2] / e(df_r))
display mreldif(V12, W12) < 1e-15 & mreldif(V22, W22) < 1e-15
matrix c1 = B[1,1...]
quietly manova y1 y2 = a b, nodev
matrix c2 = e(B)
matrix c2 = c2[1,1...]
display mreldif(c1, c2) < 1e-13
set matsize 10
capture noisily manova y1 y2 x = b
display "r(" _rc ");"
