* debug lists its sections, runs the fixed ones by their exact word, checks the observation map after a sort, and parses the class section's options
debug
debug nosuch
debug Sizes
debug sizes
debug term
set obs 10
generate x = 11 - _n
sort x
debug obstest
set obs 40
debug obstest
drop in 11/40
debug obstest
summarize x
debug retvals
debug tovi
debug class
debug class, top summary type(3)
capture noisily debug class, nosuch
display _rc
capture noisily debug class x
display _rc
