* _pctile against quantile() of R (types 2 and 6) and the weighted rule in exact fractions; the cases of 1..10, quartiles, equal weights, more than 20 values, and every refusal clearing the numbered slots
drop _all
set type double
insheet using pctile.csv
run pctile.ref
program chk
  args tag
  forvalues i = 1/9 {
    assert reldif(r(r`i'), r_`tag'_`i') < 1e-13
  }
end
local p "1 10 25 33 50 66.5 75 90 99"
_pctile x, p(`p')
chk t2
_pctile x, p(`p') altdef
chk t6
_pctile x [fw=w], p(`p')
chk w
_pctile x [aw=w], p(`p')
chk w
gen one = 3
_pctile x [aw=one], p(`p')
chk t2
drop _all
set obs 10
gen x = _n
_pctile x, p(25 50)
display r(r1) " " r(r2) " " _result(1) " " _result(2)
_pctile x, p(25 50) alt
display r(r1) " " r(r2)
_pctile x, p(1 99) alt
display r(r1) " " r(r2)
_pctile x, nq(4)
display r(r1) " " r(r2) " " r(r3) " " r(r4)
numlist "4(4)96"
_pctile x, p(`r(numlist)')
display r(r1) " " r(r20) " " r(r21) " " r(r24) " " _result(20)
* refusals: each one clears the numbered slots
gen y = 1
gen w = 1
replace w = -1 in 3
foreach c in "x y" "x, p(0 50)" "x, p(50 100)" "x, p(50 25)" "x, nq(1)" "x, nq(1002)" "x [aw=w], altdef" "x [fw=w]" "x, foo" {
  quietly _pctile x, p(50)
  capture noisily _pctile `c'
  display _rc " " _result(1)
}
_pctile x if x > 20
display "[" r(r1) "]"
