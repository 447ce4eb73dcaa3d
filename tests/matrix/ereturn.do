* ereturn post, clear and repost outside e-class programs, the estimates name under version 7, and coefficient references without coefficients
ereturn post, obs(25) dof(20.7) properties(mine)
display e(N) " " e(df_r) " " "`e(properties)'"
display has_eprop("b") has_eprop("mine")
capture noisily display _b[x]
capture noisily display _se[x]
capture noisily ereturn post nosuch
capture noisily ereturn post, obs(abc)
capture noisily ereturn post, depname(a b)
capture noisily ereturn post, properties(b 1x)
capture noisily ereturn repost, esample(x)
capture noisily ereturn scalar a = 1
capture noisily ereturn clear x
ereturn clear
display e(N)
capture noisily ereturn repost
version 7: estimates post, obs(5)
display e(N)
version 7: estimates clear
display e(N)
capture noisily version 7: estimates bogus
set obs 4
generate y = 1 in 1
generate z = . in 2/3
replace y = . in 1
