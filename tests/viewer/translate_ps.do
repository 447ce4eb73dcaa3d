* translate to PostScript: pages as the geometry gives them, braces shown by txt2ps and log2ps and laid out by qtag2ps, the color scheme's error colour, scheme() refused by log2ps, a font size out of range refused before the output, the settings' errors, and a run's options leaving the stored record
log using fix.qtag, replace
display "{c TLC}{hline 5}{c TRC}"
display "{c |} box {c |}"
display "{c BLC}{hline 5}{c BRC}"
forvalues i = 1/130 {
  display "line `i'"
}
log close
translate fix.qtag fix.ps, fontsize(12)
file open q using b.txt, write replace
file write q "{bf:x} and (paren)" _n
file close q
translate b.txt b.ps
translate b.txt b2.ps, translator(log2ps)
translate b.txt b3.ps, translator(qtag2ps) scheme(color)
capture noisily translate b.txt b4.ps, translator(log2ps) scheme(color)
display _rc
capture noisily translate b.txt b5.ps, translator(qtag2ps) fontsize(0)
display _rc
capture noisily translate b.txt b5.ps, translator(qtag2ps) lmargin(9)
display _rc
capture noisily translate b.txt b5.ps, translator(qtag2ps) pagesize(b5)
display _rc
translator query qtag2ps
display "`r(lmargin)' `r(fontsize)' `r(pagesize)' [`r(cust2_error_color)'] `r(cust1_link_underline)'"
translator query log2ps
capture noisily translator set qtag2ps pagewidth 9
display _rc
translator set qtag2ps pagesize custom
translator set qtag2ps pagewidth 9
translator query qtag2ps
display r(pagewidth)
capture noisily translator set qtag2ps pagesize b5
display _rc
capture noisily translator set log2ps scheme color
display _rc
capture noisily translator set qtag2ps fontsize x
display _rc
capture noisily translator set qtag2ps lmargin 30
display _rc
capture noisily translator set qtag2ps headertext abc
display _rc
capture noisily translator set qtag2ps cust1_error_color 300 0 0
display _rc
capture noisily translator set qtag2ps cust2_link_color 0 0
display _rc
capture noisily translator set qtag2ps cust1_link_color 1 x 3
display _rc
capture noisily translator set qtag2ps cust1_link_color 1 2 3 4
display _rc
capture noisily translator set qtag2ps cust1_link_bold maybe
display _rc
capture noisily translator set qtag2ps scheme plaid
display _rc
capture noisily translator set qtag2ps bogus 1
display _rc
translator query qtag2ps
display "[`r(cust1_error_color)'] [`r(cust1_link_color)']"
translator reset qtag2ps
translator query qtag2ps
translator set qtag2ps fontsize 12
translator set qtag2ps cust1_error_color 1 2 3
translator set qtag2ps cust2_hilite_underline on
translator set qtag2ps scheme custom1
translator query qtag2ps
local before "`r(fontsize)' `r(scheme)' `r(lmargin)'"
translate b.txt b6.ps, translator(qtag2ps) fontsize(20) scheme(color) lmargin(2)
translator query qtag2ps
display "`before' / `r(fontsize)' `r(scheme)' `r(lmargin)'"
display "KNOWN"
translate @Results r.ps, scheme(color)
