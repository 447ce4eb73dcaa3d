* log translate, html, webhtml and texman: a Qtag fixture as text at two widths, its CR and CR LF copies alike, markup escapes, options by kind
log translate log_translate.qtag f.log
log translate log_translate.qtag f40.log, ll(40)
log translate cr.qtag cr.log
log translate crlf.qtag crlf.log
capture noisily log translate log_translate.qtag f.log
display _rc
log translate log_translate.qtag f.log, replace
capture noisily log html log_translate.qtag
display _rc
log html log_translate
log webhtml log_translate.qtag fw.html
log html log_translate fy.html, yebf
log texman log_translate.qtag f.tex
log texman log_translate.qtag fb.tex, book links
capture noisily log translate log_translate.qtag fx.log, yebf
display _rc
capture noisily log html log_translate.qtag fx.html, links
display _rc
capture noisily log translate log_translate.qtag fx.log, ll(30)
display _rc
capture noisily log translate nosuch.qtag fx.log
display _rc
capture noisily log translate big.qtag small/old.log, replace
display _rc
