* infile in free format: comma mode, quotes, partial observations, byvariable
infile a b c using d
list
drop _all
infile a b c using d6.raw
list
drop _all
infile a b c using c
list
drop _all
* comma mode stays on once a comma was seen
infile a b c using cm
list
drop _all
* CR LF and a lone CR end lines; the last line needs no line end
infile a b c using crlf
list
drop _all
infile str5 s str5 t using q
list
drop _all
infile str5 s b using long
list
drop _all
infile a b using two
list
drop _all
infile a b using by, byvariable(3)
list
drop _all
infile a b using by2, by(3)
list
drop _all
infile x:lbl using yn, automatic
list
list, nolabel
label list lbl
display "`:format x'"
drop _all
label drop _all
infile a _skip b _skip(2) c using skip
list
drop _all
infile a b c if b > 2 using skip
list
drop _all
infile a b c using skip in 2/3
list
drop _all
infile a b c using abc
list
drop _all
* nothing read: no variables are left
infile a b c using blank
display c(k) " " _N
capture noisily infile a b c using nosuch
display _rc
display c(k) " " _N
infile a b c using d
capture noisily infile a b c using d
display _rc
infile a b c using d, clear
display _N
capture noisily infile a b using by, byvariable(0) clear
display _rc
capture noisily infile a b if a > 1 using by, byvariable(2)
display _rc
