* outsheet bytes: awkward values under many display formats, labels, strings, missing values and separators
set obs 24
generate double x = 0
replace x = -1*0 in 2
replace x = 1/3 in 3
replace x = -2/3 in 4
replace x = 1.0000019073486328125 in 5
replace x = 2^53 in 6
replace x = 2^53 - 1 in 7
replace x = -2^53 + 1 in 8
replace x = 123456789012 in 9
replace x = 1e15 in 10
replace x = 1e-5 in 11
replace x = .000123456789 in 12
replace x = 8.9e307 in 13
replace x = -1e-300 in 14
replace x = 5e-324 in 15
replace x = 9.9999999999999999 in 16
replace x = 99999.95 in 17
replace x = .a in 18
replace x = .z in 19
replace x = . in 20
replace x = 0.1 in 21
replace x = -12345.6789 in 22
replace x = 2.5 in 23
replace x = 1e19 in 24
generate float f = x
generate long n = _n * 1000003 - 12000000
replace n = .b in 3
generate int i = _n - 12
generate byte b = mod(_n, 5)
replace b = . in 4
label define bl 1 "one" 2 " two, " 3 `"th"ree"'
label values b bl
generate str12 s = "plain"
replace s = "  lead" in 2
replace s = "a,b" in 3
replace s = `"q"uo"te"' in 4
replace s = "" in 5
replace s = "   " in 6
replace s = "tab" + char(9) + "in" in 7
replace s = "semi;colon" in 8
generate double t = 17000 + _n * 37
format t %td
generate double g = x
local fmts %9.0g %10.0g %12.0g %21.0g %26.0g %9.2f %12.3e %10.0gc %-9.0g %15.4g %09.2f %21x %16H %20.0f %8.0g %6.1g %10,2f %16.2fc %-12.4e %26.14g
foreach fm of local fmts {
  format g `fm'
  outsheet g using "fmt.out", replace nonames
  display "`fm'"
  type fmt.out
}
format g %9.0g
outsheet using all1.out
type all1.out
checksum all1.out
outsheet using all2.csv, comma
type all2.csv
checksum all2.csv
outsheet x s b using all3.txt, delimiter(;) noquote nolabel
type all3.txt
checksum all3.txt
outsheet f n i b s if _n > 10 & _n < 20 using all4.txt, nonames comma nolabel
type all4.txt
checksum all4.txt
set dp comma
outsheet x f t using all5.txt, comma
type all5.txt
checksum all5.txt
set dp period
* many random values over a wide range of magnitudes, in the common formats
drop _all
set seed 4711
set obs 3000
generate double r = (uniform() - .5) * 10^(floor(uniform()*44) - 22)
replace r = round(r, 10^(floor(uniform()*8) - 4)) in 1/1000
replace r = floor(uniform()*2^53) * (1 - 2*(uniform() < .5)) in 1001/1300
generate float q = r
generate double r2 = r
generate double r3 = r
generate double r4 = r
generate double r5 = r
generate double r6 = r
format r2 %12.0g
format r3 %21.0g
format r4 %9.3f
format r5 %10.2e
format r6 %15.6g
outsheet using rnd.csv, comma
checksum rnd.csv
outsheet r3 using rnd3.csv in 1/8, comma nonames
type rnd3.csv
