* Expressions of numbers and operators alone, compiled again at every pass with other digits, give what a first compile of their text gives
* the same shape with numbers that share a literal or do not
foreach t in 5+5 6+5 5+6 5-5-5 7-5-5 2^3^2 3^2^2 {
  local r = `t'
  scalar s = `t'
  display "`t' = `r' " s
}
forvalues i = 1/4 {
  local r = `i' * 2 - `i' / 2 + `i'^2
  local c = `i' < 3 <= `i'
  display "`i': `r' `c' " (`i' == 2) " " !`i' " " -`i'^2 " " 2*-`i'
}
* long, padded and large numbers
foreach n in 007 0 9007199254740993 9007199254740992 1234567890123456789 99999999999999999999 {
  local r = `n' + 1
  local q = `n' == `n'
  display "`n': `r' `q'"
}
* the version decides how a unary minus and a power group
foreach v in 4 10 4 {
  version `v': local r = -2^2
  version `v': scalar s = -2^2
  display "version `v': `r' " s
}
* a text that changes shape, gains a name or breaks between passes
set obs 2
generate x = 10*_n
scalar y = 100
local e1 1+2
local e2 x+2
local e3 y+2
local e4 1+
local e5 1+3
local e6 (1+4)
local e7 1.5+2
local e8 .+2
forvalues k = 1/8 {
  capture local r = `e`k''
  display "`k': rc " _rc " `r'"
  capture noisily scalar s = `e`k''
  capture noisily display "`e`k''" " -> " s
}
* a while and an if with the counter in their conditions
local i 0
local n 0
while `i' < 25 {
  local i = `i' + 1
  if `i' == 7 | `i' == 19 {
    local n = `n' + `i'
  }
  if `i' >= 24 continue
  local m = `i'
}
display "`i' `n' `m'"
* a number too long to be one stays an error
capture noisily local r = 1234567890123456789012345 + 1
display _rc
* the literals of a condition go into the pool after those of the command's expression, and fail when it is full
local long x
forvalues k = 1/296 {
  local long `long'+`k'
}
count if 1001+302+303+304 > 0
forvalues j = 0/1 {
  capture noisily generate z`j' = `long' if 1`j'01+302+303+304 > 0
  display _rc
}
