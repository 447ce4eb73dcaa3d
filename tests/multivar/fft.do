* fft: forward and inverse transforms of real and complex series against R's fft (tools/fft_reference.R), the round trip, the middle frequency, n(), time steps and the refusals
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
program define near
  args what got want tol a b
  quietly count if !(abs(`got' - `want') <= `tol') in `a'/`b'
  if r(N) > 0 {
    display "`what': " r(N) " observations differ"
    exit 9
  }
end
drop _all
quietly do fft.values.txt
sort t
char _dta[_TStvar] t
forvalues c = 1/6 {
  local r in `=from_`c''/`=to_`c''
  local vars x
  if `c' == 6 local vars x y
  fft `vars' `r', gen(re im)
  near "case `c' re" re fre 1e-12*mag_`c' `=from_`c'' `=to_`c''
  near "case `c' im" im fim 1e-12*mag_`c' `=from_`c'' `=to_`c''
  fft `vars' `r', gen(ire2 iim2) idft
  near "case `c' idft re" ire2 ire 1e-12*mag_`c' `=from_`c'' `=to_`c''
  near "case `c' idft im" iim2 iim 1e-12*mag_`c' `=from_`c'' `=to_`c''
  * the inverse of the forward result is N times the series
  fft re im `r', gen(bre bim) idft
  local n = to_`c' - from_`c' + 1
  near "case `c' round trip re" bre `n'*x 1e-12*mag_`c'*`n' `=from_`c'' `=to_`c''
  near "case `c' round trip im" bim `n'*y 1e-12*mag_`c'*`n' `=from_`c'' `=to_`c''
  display "case `c' (N = `n') matches"
  drop re im ire2 iim2 bre bim
}
* even N: frequency N/2 is the alternating sum
gen double alt = x * cond(mod(t - from_3, 2), -1, 1) in `=from_3'/`=to_3'
quietly summarize alt
fft x in `=from_3'/`=to_3', gen(re im)
display reldif(re[from_3 + 4], r(sum)) < 1e-13 " " abs(im[from_3 + 4]) < 1e-12
drop re im
* n(3) on N = 8 writes frequencies 0-2 only
fft x in `=from_3'/`=to_3', gen(re im) n(3)
list t re in `=from_3'/`=to_3', noobs clean
display reldif(re[from_3 + 2], fre[from_3 + 2]) < 1e-13
drop re im
* time steps of 2 are accepted; a gap (1, 2, 4) is refused
drop _all
set obs 8
gen t = 2 * _n
gen x = _n
sort t
char _dta[_TStvar] t
fft x, gen(re im)
display re[1] " " re[5]
drop re im
replace t = _n
replace t = t + 1 in 3/l
sort t
try fft x, gen(re im)
fft x in 3/l, gen(re im)
display re[3] " " missing(re[2])
drop re im
replace t = 2 * _n
sort t
* refusals
try by t: fft x, gen(re im)
try fft, gen(re im)
try fft x x x, gen(re im)
try fft x
try fft x, gen(re im more)
try fft x, gen(re)
try fft x, gen(re 1bad)
try fft x in 1, gen(re im)
try fft x if x > 9, gen(re im)
try fft x if x != 4, gen(re im)
try fft x, gen(re im) n(0)
replace x = . in 5
try fft x, gen(re im)
replace x = 5 in 5
gen p = _n > 4
sort p t
char _dta[_TSpanel] p
try fft x, gen(re im)
fft x if p == 1, gen(re im)
display re[5]
drop re im
char _dta[_TSpanel]
char _dta[_TStvar]
try fft x, gen(re im)
