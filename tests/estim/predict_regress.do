* _predict after _regress against lm() of R: every diagnostic to 1e-10 relative, its label, nolabel, weighted refusals, residual df 1 and leverage 1
drop _all
set type double
insheet using predict_regress.csv
program chk
  args v ref
  tempvar d
  quietly gen double `d' = reldif(`v', `ref')
  quietly summarize `d'
  assert r(N) == _N & r(max) < 1e-10
  local l : variable label `v'
  display "`v': `l'"
end
quietly _regress mpg wt hp
foreach s in xb:r_xb residuals:r_res stdp:r_stdp stdf:r_stdf stdr:r_stdr hat:r_hat rstandard:r_rsta rstudent:r_rstu cooksd:r_cook {
  gettoken st ref : s, parse(":")
  gettoken colon ref : ref, parse(":")
  _predict double p_`st', `st'
  chk p_`st' `ref'
}
_predict double dflt
chk dflt r_xb
_predict double nl, xb nolabel
local l : variable label nl
display "[`l']"
quietly _regress mpg wt hp [aw=w]
_predict double ws, stdp
chk ws r_wstdp
_predict double wh, hat
chk wh r_what
foreach st in rstandard stdr stdf rstudent cooksd {
  capture noisily _predict double q, `st'
  display _rc
}
capture confirm variable q
display _rc
* residual df 1: rstudent missing everywhere
drop _all
input y x
1 1
3 2
2 4
end
quietly _regress y x
_predict double rs, rstudent
count if rs < .
* an observation of leverage 1: rstudent and rstandard missing there only
drop _all
input y x z
1 -1 0
3 1 0
2 -1 0
6 1 0
4 0 1
end
quietly _regress y x z
_predict double h, hat
_predict double rs, rstudent
_predict double rt, rstandard
list h rs rt
