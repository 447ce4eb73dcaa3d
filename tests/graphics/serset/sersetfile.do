* file sersetwrite writes the serset file layout byte for byte; sersetread reads it back in both byte orders and version 1, and refuses damaged files with nothing left behind
set obs 3
generate float f = 1.5 in 1
replace f = -2.25 in 2
generate long l = 7 in 1
replace l = -100000 in 2
generate str5 s = "ab" in 1
replace s = "hello" in 2
format f %9.0g
format l %12.0g
format s %9s
* with no serset current nothing is written
file open h using none.ser, write binary replace
file sersetwrite h
display _rc
file close h
checksum none.ser
display r(filelen)
serset create f l s, omitnothing
file open h using out.ser, write binary replace
file sersetwrite h
file close h
checksum out.ser
local mine = r(checksum)
checksum sersetfile.lsb.ser
assert r(checksum) == `mine'
display r(filelen)
serset clear
* each readable layout gives the same values, bounds, types and formats
program showserset
  return list
  forvalues j = 1/3 {
    display "`: serset type `j'' `: serset format `j'' `: serset min `j'' `: serset max `j''"
  }
  forvalues i = 1/3 {
    display serset(1,`i') " " serset(2,`i') " [" strserset(3,`i') "]"
  }
end
foreach f in lsb msb v1 {
  file open h using sersetfile.`f'.ser, read binary
  file sersetread h
  file close h
  showserset
}
serset dir
serset clear
* damaged files: the message, r(610) or r(691), and no serset
foreach f in v3 v0 cut nvars nobs type0 {
  file open h using sersetfile.`f'.ser, read binary
  capture noisily file sersetread h
  display "`f' " _rc
  file close h
  serset
  display r(id)
}
serset dir
