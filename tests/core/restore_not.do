* restore, not keeps the data as they are and counts them as changed when
* they differ from their file; a restore that puts the snapshot back gives
* the counter of preserve time
set obs 3
generate x = _n
save l1a, replace
save l1b, replace
use l1a, clear
preserve
replace x = 99 in 1
restore, not
display c(changed) " " x[1]
capture noisily use l1b
display _rc
* nothing changed since the snapshot: unchanged as before
use l1a, clear
preserve
restore, not
display c(changed)
use l1b
* changed before the snapshot stays changed
replace x = 7 in 2
preserve
restore, not
display c(changed)
* a plain restore puts back the counter of preserve time
use l1a, clear
preserve
replace x = 5 in 3
restore
display c(changed) " " x[3]
use l1b
* saved to another file under the snapshot: the data are that file's
use l1a, clear
preserve
replace x = 4 in 1
save l1c, replace
restore, not
display c(changed) " $S_FN"
use l1b
