* manovatest: terms against the residual and against other terms, labels in the model's order, name lookup and refusals, constraint matrices with a dropped constraint, the transformation of the responses and its removal after every run, and the column listing
use manovatest
quietly manova y1 y2 = a b
matrix S1 = e(stat_1)
matrix H1 = e(H_1)
manovatest a
display mreldif(r(stat), S1) " " mreldif(r(H), H1)
return list
* a against b's SSCP: the error df are b's
manovatest a / b
display r(df) " " r(df_r)
foreach cmd in "zz" "/ a" "a*" "a, showorder" "a, nosuch" "a, ytransform(nosuch)" "[a]" {
  capture noisily manovatest `cmd'
  display "r(" _rc ");"
}
quietly manova y1 y2 = longname_1x longname_2x, continuous(longname_1x longname_2x)
capture noisily manovatest longname
display "r(" _rc ");"
* the model has b*a: a*b is that term, labelled as the model writes it
quietly manova y1 y2 = a4 a b*a
manovatest a*b
capture noisily manovatest a4*b
display "r(" _rc ");"
manovatest, showorder
* constraint matrices
quietly manova y1 y2 = a
matrix T = (0, 1, -1, 0)
manovatest, test(T)
return list
matrix T2 = (0, 1, -1)
capture noisily manovatest, test(T2)
display "r(" _rc ");"
matrix T3 = (0, 1, -1, 0 \ 0, 1, -1, 0)
manovatest, test(T3)
display r(df)
matrix A = (1, -1)
manovatest, test(T) ytransform(A)
display rowsof(r(H)) colsof(r(H)) rowsof(r(E)) colsof(r(E))
matrix S = r(stat)
* a failed run leaves no transformation either
capture noisily manovatest, test(T2) ytransform(A)
display "r(" _rc ");"
manovatest, test(T)
display r(df_r) " " colsof(r(H))
generate double dy = y1 - y2
quietly manova dy = a
quietly manovatest, test(T)
display mreldif(r(stat), S) < 1e-12
quietly manova y1 y2 = a
matrix M = (0, ., 1, 0)
matrix A3 = (1, -1 \ 1, 1 \ 2, 0)
foreach cmd in "test(nosuch)" "test(M)" "" "ytransform(A)" "test(T) ytransform(A3)" "test(T) ytransform(nosuch)" {
  capture noisily manovatest, `cmd'
  display "r(" _rc ");"
}
_regress y1 a
capture noisily manovatest a
display "r(" _rc ");"
capture noisily manovatest, test(T)
display "r(" _rc ");"
