* translate to the printer: text and Qtag files printed into a PDF print file with the header, the logo block and command numbers on pages of the printer's metrics; the printer itself without a queue sends nothing; window prints say nothing; Viewer2prn without a Viewer
log using fix.qtag, replace
display "{c TLC}{hline 5}{c TRC}"
forvalues i = 1/130 {
  display "line `i'"
}
log close
translate fix.qtag out.prn, translator(qtag2prn)
translate fix.qtag out2.prn, translator(log2prn)
capture noisily translate fix.qtag out.prn, translator(txt2prn)
display _rc
translate fix.qtag __PRINT
capture noisily translate @Viewer v.prn, translator(Viewer2prn)
display _rc
translate @Results r.prn, translator(Results2prn)
