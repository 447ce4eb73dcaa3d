* the estimation sample marks each observation once: if, in, weights of every kind with zero and negative values, string variables, missing values of every storage type, errors and e(sample) in the condition leave the markers as before
set obs 24
generate double y = mod(_n * 7, 11) - 3
generate double x = mod(_n * 5, 13) / 2
generate float f = _n / 4
generate long l = _n * 3
generate int k = _n - 12
generate byte b = mod(_n, 5)
generate double w = mod(_n, 4) - 1
generate str3 s = cond(mod(_n, 6) == 0, "", "a" + string(mod(_n, 3)))
generate g = ceil(_n / 8)
replace y = . in 2
replace x = .a in 5
replace f = .z in 7
replace l = .b in 9
replace k = . in 11
replace b = .c in 13
program define showsample
  capture drop es
  generate byte es = e(sample)
  local seq
  forvalues i = 1/`=_N' {
    local seq `seq'`=es[`i']'
  }
  display "N=" e(N) " sample `seq'"
end
* missing values of each storage type exclude
_regress y x f l k b
showsample
* if and in together
_regress y x if mod(_n, 3) != 0 in 4/20
showsample
* outside the range the marker is cleared
_regress y x in 10/15
showsample
* analytic and probability weights: 0 and negative exclude
_regress y x [aweight = w]
showsample
_regress y x [pweight = w]
showsample
* importance weights: a negative one is kept, a zero one is not
_regress y x [iweight = w]
showsample
* frequency weights: a noninteger ends the command; the marker then holds
* the observations before it and 0 after
_regress y x [fweight = w + 1]
showsample
capture noisily _regress y x [fweight = w + 1 + (_n == 14) / 2]
display _rc
capture drop es
generate byte es = e(sample)
display "after 401: " es[11] es[12] es[13] es[14] es[15]
* a string variable in the list reads as missing
capture noisily _regress y s
display _rc
* a string cluster variable excludes its empty cells only
_regress y x, cluster(s)
showsample
* the condition reads e(sample) after the marker is cleared
_regress y x
capture noisily _regress y x if e(sample)
display _rc
* the outcome marker of a likelihood fit: 0, 1 and 2
generate byte z = mod(_n, 3) == 0
replace z = . in 4
_logit z x [pweight = b], nolog
showsample
* by with a group emptied by if
sort g
by g: _regress y x if g != 2
showsample
capture noisily by g: _logit z x if g != 3 & b != 0, nolog
display _rc
showsample
by g: _regress y x [aweight = w] if g != 1
showsample
