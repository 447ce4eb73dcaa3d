* translate to the printer draws boxes as lines: a box displayed in the result class (bold in the print scheme), in the text class and in the error class (bold too) gives the same strokes on each of its rows, and none of its characters is printed as text
log using fix.qtag, replace
display "{c TLC}{hline 5}{c TRC}"
display as text "{c TLC}{hline 5}{c TRC}"
display as error "{c TLC}{hline 5}{c TRC}"
log close
translate fix.qtag out.prn, translator(qtag2prn)
translator set qtag2prn scheme color
translate fix.qtag color.prn, translator(qtag2prn)
