* a value-label set full at 65,536 entries: the entry after it prints the store's message and fails with 134, a set the call made is dropped and a set that existed keeps the rows before
drop _all
capture noisily tovi nv_vlmodify("huge", (1::65537), J(65537, 1, "t"))
tovi nv_vlexists("huge")
label define old -1 "first"
capture noisily tovi nv_vlmodify("old", (1::65536), J(65536, 1, "t"))
tovi v = t = .; nv_vlload("old", v, t); rows(v), v[rows(v)]; t[1]
