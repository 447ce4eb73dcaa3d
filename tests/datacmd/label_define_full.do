* label define: an entry added to a set of 65,536 entries prints the store's message once and fails with 134, and the set keeps its entries
drop _all
tovi nv_vlmodify("big", (1::65536), J(65536, 1, "t"))
capture noisily label define big 70000 x, add
display _rc
capture noisily label define big 70000 x 70001 y, add
display _rc
tovi v = t = .; nv_vlload("big", v, t); rows(v), v[rows(v)]
capture noisily label define big 5 "five", modify
display _rc
display "`: label big 5' `: label big 6'"
