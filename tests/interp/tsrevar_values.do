* values of operated variables made by tsrevar and read in expressions: gaps, panels, time steps, operator groups, a bad step, unsorted data and reuse
use tsrevar_values.gap.dta
tsrevar L.x
local v `r(varlist)'
display "`v'"
display `v'[1]
display `v'[2]
display `v'[3]
tsrevar D.x
local v `r(varlist)'
display `v'[1]
display `v'[2]
display `v'[3]
display c(k)
tsrevar L.x
display "`r(varlist)'"
display c(k)
use tsrevar_values.panel.dta, clear
tsrevar L2.x
local v `r(varlist)'
display `v'[1] " " `v'[2] " " `v'[3] " " `v'[4] " " `v'[5]
tsrevar F.x
local v `r(varlist)'
display `v'[1] " " `v'[2] " " `v'[3] " " `v'[4] " " `v'[5]
use tsrevar_values.delta.dta, clear
tsrevar L.x
local v `r(varlist)'
display `v'[1] " " `v'[2] " " `v'[3]
display x[1] " " x[2]
tsrevar L(1/2).(x t)
display "`r(varlist)'"
display __000004[3] " " __000005[3] " " __000006[3] " " __000007[3]
tsrevar LD.x
display "`r(varlist)'"
display `r(varlist)'[3]
tsrevar L(1/2).(x t), list
display "`r(varlist)'"
display F.x
capture noisily display L.nosuch
display _rc
capture noisily display D21.x
display _rc
use tsrevar_values.baddelta.dta, clear
capture noisily tsrevar L.x
display _rc
use tsrevar_values.unsorted.dta, clear
capture noisily tsrevar L.x
display _rc
