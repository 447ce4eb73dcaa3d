* sleep, notify and doedit refuse bad words with their codes; in batch mode they do their checks and return 0
capture noisily sleep abc
display _rc
capture noisily sleep 5 6
display _rc
capture sleep 20
display _rc
capture sleep 1.9
display _rc
capture noisily sleep -0.4
display _rc
capture noisily notify a b
display _rc
capture notify "Look here"
display _rc
capture noisily doedit http://x/y.do
display _rc
capture doedit t
display _rc
capture doedit
display _rc
