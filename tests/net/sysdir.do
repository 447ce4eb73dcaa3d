* sysdir: the listing, set with its refusals (unknown and lower-case names, NUVRA, a path too long, missing and extra words), KRVPLUS as PLUS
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
local p490 ""
forvalues i = 1/49 {
  local p490 `p490'abcdefghij
}
local p498 `p490'abcdefgh
local p499 `p498'i
local p500 `p499'j
capture noisily sysdir set PLUS `p500'
display _rc
capture noisily sysdir set PLUS `p499'
display _rc
capture noisily sysdir set PLUS `p498'
display _rc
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
