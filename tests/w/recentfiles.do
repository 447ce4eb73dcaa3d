* window menu add_recentfiles: a missing name is refused as a file specification, a bad rlevel() is refused, and in batch mode a good line does nothing and succeeds
capture noisily window menu add_recentfiles
display _rc
capture noisily window menu add_recentfiles , rlevel(1)
display _rc
capture noisily window menu add_recentfiles "f.dta", rlevel(one)
display _rc
capture noisily window menu add_recentfiles "f.dta", rlevel(1) extra
display _rc
capture window menu add_recentfiles f.dta
display _rc
capture window menu add_recentfiles "g.dta", rlev(2)
display _rc
