* clist: the heading and rows of the column form, the wider observation column, and the display form when columns do not fit
set obs 3
generate float x = _n
clist
clist, noobs noheader
generate str20 s = "a string longer than twelve" in 1
clist s in 1, display
drop s
set obs 12345
clist in 12344/12345
set linesize 100
forvalues k = 1/8 {
  generate float a`k' = `k'
}
clist in 1
