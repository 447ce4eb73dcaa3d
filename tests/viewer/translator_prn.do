* translator: the printer text translators' settings: query, set and reset, colour schemes only for qtag2prn, Viewer2prn and Results2prn, the options read before the printer is refused, and the settings saved at exit
translator query qtag2prn
display "`r(fontsize)' `r(lmargin)' `r(scheme)' [`r(cust2_error_color)']"
translator query log2prn
translator set qtag2prn cust2_error_color 9 8 7
translator set qtag2prn scheme color
translator set log2prn fontsize 14
capture noisily translator set log2prn scheme color
display _rc
translator query qtag2prn
capture noisily translate b.txt __PRINT, translator(qtag2prn) fontsize(x)
display _rc
capture noisily translate b.txt __PRINT, translator(log2prn) scheme(color)
display _rc
translator set Results2prn tmargin 2.5
translator reset qtag2prn
display "[`r(cust2_error_color)']"
translator query qtag2prn
