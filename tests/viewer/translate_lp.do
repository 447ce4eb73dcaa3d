* translate to the printer queue: with PRINTER set a quick print goes as a PDF to lp -d QUEUE, the queue's name one argument that no shell reads; a print file still goes to its file only; an lp that fails is "error sending to printer" (693)
log using fix.qtag, replace
display "{c TLC}{hline 5}{c TRC}"
display "a line"
log close
translate fix.qtag __PRINT
translate fix.qtag __PRINT, translator(log2prn)
translate fix.qtag out.prn, translator(txt2prn)
file open h using lp.fail, write
file close h
capture noisily translate fix.qtag __PRINT
display _rc
