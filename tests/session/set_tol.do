* set tol r keeps the integer part, saturating for huge values
set debug on
set tol r 2.7
display %12.0f c(tol_r)
set tol r 1e300
display %12.0f c(tol_r)
set tol r -1e300
display %12.0f c(tol_r)
set tol r 1
set tol 1 1e-5
display c(tol_1)
set tol 1 1e-9
set debug off
