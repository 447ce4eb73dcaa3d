* a member program run by an estimator's if condition or weight runs commands of its own, which parse lists of their own: the sample is still marked by the estimator's own list and cluster variable
global S_ADO "sample_programs.dir"
set obs 12
generate double y = mod(_n * 7, 11) - 3
generate double x = mod(_n * 5, 13) / 2
generate float f = _n / 4
generate str2 s = cond(_n == 4, "", "c" + string(mod(_n, 3)))
replace x = . in 7
replace f = .a in 9
program define showsample
  capture drop es
  generate byte es = e(sample)
  local seq
  forvalues i = 1/`=_N' {
    local seq `seq'`=es[`i']'
  }
  display "N=" e(N) " sample `seq'"
end
.p = .probe.new
capture noisily _regress y x f if cls(".p.count")
display _rc " `.p.n'"
showsample
capture noisily _regress y x f [aweight = cls(".p.count")]
display _rc " `.p.n'"
showsample
capture noisily _regress y x f if cls(".p.count"), cluster(s)
display _rc " `.p.n'"
showsample
* estimators that read their own variable list after marking (the binary
* models' perfect-prediction screen, the starting values) read the list the
* estimator parsed, not the one of the member program's last command
generate byte z = mod(_n, 2)
quietly _logit z x f
matrix b0 = e(b)
capture noisily quietly _logit z x f if cls(".p.count")
display _rc " " e(N) " " mreldif(b0, e(b))
quietly _probit z x f
matrix b0 = e(b)
capture noisily quietly _probit z x f [fweight = cls(".p.count")]
display _rc " " e(N) " " mreldif(b0, e(b))
