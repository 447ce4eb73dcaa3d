* cox refuses bad options and bad data with its messages and codes, and a refused run leaves no results and none of the new variables it was asked for
drop _all
input t d x1 x2 w g t0 id str3 s
1 1 0.5 1 1 1 0 1 "a"
2 1 1.2 0 2 1 0 1 "b"
2 1 -0.3 1 1 2 0 2 "a"
3 0 0.8 0 3 2 1 2 "b"
4 1 2.0 1 1 3 1 3 "a"
5 0 -1.0 0 2 1 2 3 "b"
5 1 0.1 1 1 2 2 4 "a"
6 1 0.7 0 1 3 3 4 "b"
7 0 1.5 1 2 1 3 5 "a"
8 1 -0.2 0 1 2 4 5 "b"
end
generate n = _n
quietly cox t x1 x2, dead(d)
* a refused option leaves the results of the last fit; refused data none
program refuse
  capture noisily cox `0'
  display "r(" _rc ")"
  assert "`e(cmd)'" == "cox"
  capture confirm variable newv
  assert _rc
end
program refdata
  capture noisily cox `0'
  display "r(" _rc ")"
  assert "`e(cmd)'" == ""
  capture confirm variable newv
  assert _rc
  quietly cox t x1 x2, dead(d)
end
* options
refuse t x1, dead(d) breslow efron
refuse t x1, dead(d) exactp exactm
refuse t x1, dead(d) texp(t)
refuse t x1, dead(d) theta(0) gampen(g)
refuse t x1, dead(d) theta(.) gampen(g)
refuse t x1, dead(d) theta(0.5) gampen(x1 x2)
refuse t x1 [fw=w], dead(d) exactp
refuse t x1 [fw=w], dead(d) efron
refuse t x1, dead(d) exactp robust
refuse t x1, dead(d) exactm robust
refuse t x1 [pw=w], dead(d) exactm
refuse t x1, dead(d) exactp tvc(x2)
refuse t x1, dead(d) exactm tvc(x2)
refuse t x1, dead(d) exactm schoenfeld(newv)
refuse t x1, dead(d) exactp scaledsch(newv)
refuse t x1 [iw=w], dead(d) robust
refuse t x1 x2, dead(d) esr(newv)
refuse t x1 x2, dead(d) esr(a* b)
refuse t x1 x2, dead(d) schoenfeld(newv a b)
refuse t x1 x2, dead(d) scaledsch(a*b)
refuse t x1, dead(d) t0(t0) id(id)
refuse t x1, dead(d) id(id) tvid(id)
refuse t x1, dead(d) gampen(g)
sort g
capture noisily by g: cox
display "r(" _rc ")"
sort n
* a text longer than the option buffer is refused, not overrun
local long
forvalues i = 1/300 {
  local long `long'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
}
refuse t x1, dead(d) esr(`long'*)
refuse t x1, dead(d) esr(`=substr("`long'", 1, 40)'*)
local long
forvalues i = 1/37 {
  local long `long'+t+t+t+t+t+t+t+t+t+t+t+t+t+t+t
}
refuse t x1, dead(d) tvc(x2) texp(t`long')
* data
replace t0 = 3 in 4
refdata t x1, dead(d) t0(t0) basesurv(newv)
replace t0 = 1 in 4
replace t = 1 in 2
refdata t x1, dead(d) id(id) esr(newv)
replace t = 2 in 2
replace t = 0 in 1
refdata t x1, dead(d) id(id) mgale(newv)
replace t = 1 in 1
replace g = 1.5 in 3
refdata t x1, dead(d) theta(0.5) gampen(g) basehc(newv)
replace g = 0 in 3
refdata t x1, dead(d) theta(0.5) gampen(g) basechazard(newv)
replace g = 2 in 3
refdata t, dead(d) tvc(x2) texp(foo(t)) schoenfeld(newv)
refdata t, dead(d) tvc(x2) texp(t +) esr(newv)
refdata t, dead(d) tvc(x2) texp(cond(t > 5, ., t)) scaledsch(newv)
refdata t x1 in 1/1, dead(d) basesurv(newv)
refdata t x1 if t > 10, dead(d) basesurv(newv)
refdata t x1 [fw=w*1.5], dead(d)
refdata t x1 [fw=-w], dead(d)
quietly _logit d x1
capture noisily cox
display "r(" _rc ")"
