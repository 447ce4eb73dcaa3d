* translator: the listing, the text family's query, set and reset, the set errors, a stored line size out of range refused by every translate, and options applied to one run only
translator query
translator query qtag2log
display "`r(lmargin)' `r(linesize)' `r(header)'"
translator query qtag2txt
translator set qtag2txt linesize 300
program makeq
  file open q using `1', write replace
  file write q "{txt}one two three four five six seven eight nine ten eleven twelve thirteen fourteen" _n
  file close q
end
makeq a.qtag
translator set qtag2log linesize 300
capture noisily translate a.qtag a.log
display _rc
capture noisily translate a.qtag a.log, linesize(40)
display _rc
translator query qtag2log
display r(linesize)
translator set qtag2log linesize 40
translate a.qtag a.log, replace
type a.log
translate a.qtag a.log, replace linesize(79) lmargin(3)
type a.log
capture noisily translate a.qtag a.log, replace lmargin(50)
display _rc
capture noisily translate a.qtag a.log, replace logo(maybe)
display _rc
capture noisily translate a.qtag a.log, replace linesize(x)
display _rc
capture noisily translator set qtag2txt headertext abc
display _rc
translator set qtag2txt headertext "123456789012345678901234567890123456789012345678901234567890"
translator set qtag2txt user "me"
translator set qtag2txt cmdnum off
translator query qtag2txt
display length(r(headertext))
capture noisily translator set qtag2txt fontsize 9
display _rc
capture noisily translator set qtag2txt pagelines x
display _rc
capture noisily translator set qtag2txt logo maybe
display _rc
capture noisily translator set qtag2txt linesize 80 90
display _rc
translator reset qtag2txt
translator query qtag2txt
capture noisily translator
display _rc
capture noisily translator bogus
display _rc
capture noisily translator query nosuch
display _rc
capture noisily translator query Graph2png
display _rc
translator set Graph2png x 1
translator reset Graph2png
capture noisily translator set
display _rc
