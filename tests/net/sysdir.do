* sysdir: the listing, set with its refusals (unknown and lower-case names, NUVRA, a path of 128 characters or more, missing and extra words), KRVPLUS as PLUS
sysdir
sysdir set PLUS here/x
display c(sysdir_plus)
sysdir list
sysdir set KRVPLUS "there/y"
sysdir l
sysdir set PERSONAL mine/
display c(sysdir_personal)
capture noisily sysdir set plus here
display _rc
capture noisily sysdir set NUVRA here
display _rc
* a stored path has at most 127 characters, its final separator included
local p120 ""
forvalues i = 1/12 {
  local p120 `p120'abcdefghij
}
local p126 `p120'abcdef
local p127 `p126'g
local p128 `p127'h
local p131 `p128'ijk
foreach p in `p131' `p128' `p127' `p126'/ {
  capture noisily sysdir set PLUS `p'
  display _rc
}
display strlen("`c(sysdir_plus)'")
capture noisily sysdir set PLUS `p126'
display _rc
display strlen("`c(sysdir_plus)'")
capture noisily sysdir set PLUS
display _rc
capture noisily sysdir set PLUS here b
display _rc
capture noisily sysdir set 1x here
display _rc
capture noisily sysdir bogus
display _rc
capture noisily sysdir list more
display _rc
quietly set obs 2
generate x = 1
capture noisily bysort x: sysdir
display _rc
