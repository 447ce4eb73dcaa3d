* operator texts that mean the same record make one tsrevar variable; a canonical text of 20 characters is refused
use tsrevar_canonical
tsrevar F.x L(-1).x
display "`r(varlist)'"
tsrevar FL.x
display "`r(varlist)'"
tsrevar D.D.x D2.x
display "`r(varlist)'"
tsrevar L.L2.x L3.x LLLLLLLLLLLLLLLLLLLL.x L20.x
display "`r(varlist)'"
display c(k)
capture noisily tsrevar L1000000000D20S2S3S4.x
display _rc
capture noisily tsrevar L999999999D20S2S3S4.x
display _rc
