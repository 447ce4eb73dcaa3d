* translate: the choice of translator from the kinds (case folded, extension mappings), the choice errors, an existing output kept without replace, a missing input, and qtag2log's text log
program makeq
  file open q using `1', write replace
  file write q "{txt}hello {bf:there}" _n "{c TLC}{hline 3}{c TRC}" _n
  file close q
end
makeq a.qtag
translate a.qtag a.log, translator(qtag2log)
file open f using a.log, read
file read f line
display "[`line']"
file read f line
display "[`line']"
file read f line
display r(eof)
file close f
capture noisily translate a.qtag b.log
display _rc
capture noisily translate a.qtag a.log, translator(qtag2log)
display _rc
file open f using a.log, read
file read f line
display "[`line']"
file close f
translate a.qtag a.log, translator(qtag2log) replace
translate a.qtag a.log, translator(qtag2log) replace
transmap define abc log
makeq a.abc
capture noisily translate a.abc a.zzz
display _rc
transmap define log txt
capture noisily translate a.abc a.zzz
display _rc
capture noisily translate @results r.txt
display _rc
capture noisily translate @Results r.txt, translator(Viewer2txt)
display _rc
capture noisily translate a r.txt
display _rc
capture noisily translate a.qtag prn
display _rc
capture noisily translate nosuch.qtag n.log, translator(qtag2log)
display _rc
capture noisily translate a.qtag n.log if 1
display _rc
capture noisily translate a.qtag n.log, bogus(1)
display _rc
capture noisily translate @Viewer v.txt
display _rc
capture noisily translate A.QTAG a.PS
display _rc
capture noisily translate a.hlp a.txt
display _rc
capture noisily translate a.gph a.wmf
display _rc
