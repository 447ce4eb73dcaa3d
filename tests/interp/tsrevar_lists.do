* variable lists read by tsrevar, list: repeats, ranges, wildcards, abbreviations and every refusal with its return code
use tsrevar_lists
tsrevar c a a, list
display "`r(varlist)'"
tsrevar a-c, list
display "`r(varlist)'"
tsrevar ?, list
display "`r(varlist)'"
capture noisily tsrevar c-a, list
display _rc
capture noisily tsrevar x*, list
display _rc
capture noisily tsrevar inc, list
display _rc
capture noisily tsrevar inc~, list
display _rc
capture noisily tsrevar a~*, list
display _rc
capture noisily tsrevar L.s, list
display _rc
capture noisily tsrevar D21.a, list
display _rc
capture noisily tsrevar S.S.S.S.S.S.S.S.S.a, list
display _rc
capture noisily tsrevar L2000000000L2000000000.a, list
display _rc
capture noisily tsrevar L.a, list
display _rc
capture noisily tsrevar a, list substitute
display _rc
