* more and beep take no arguments: more with a word is invalid syntax, beep returns 0
capture more x
display _rc
beep
display "after beep"
