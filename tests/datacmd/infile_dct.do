* infile with a dictionary: informats, columns, lines, refusals, long records
infile using p
list
drop _all
infile using dec
list
display "[" s[1] "][" t[1] "]"
drop _all
* the end of the file inside an observation keeps it with missing values
infile using eof
display _rc
list
drop _all
* a last line without a line end is read
infile using nolf
list
drop _all
infile using col.dct, using(col)
list
drop _all
infile using missing, using(n)
list
drop _all
infile using rec, using(rec)
list
drop _all
infile using lab, automatic
list
list, nolabel
drop _all
label drop _all
infile using p in 2
list
drop _all
infile using p if age > 35
list
drop _all
foreach f in nodict nobrace lrecl badfmt badw lines missing nosuch {
capture noisily infile using `f'
display _rc " " c(k) " " _N
}
capture noisily infile using big, using(big)
display _rc " " c(k) " " _N
