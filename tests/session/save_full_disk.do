* a save that fills the disk keeps the old file and leaves no temporary
set obs 20000
generate double x = _n
capture noisily save small/data.dta, replace
display c(changed)
