* net: sites (from, cd, link, query, set), package descriptions, installation into PLUS with conflicts, ado dir/describe/uninstall
local here = c(pwd)
sysdir set PLUS "`here'/plus"
net from "`here'/site"
net from `here'/bare
capture noisily net from rel
display _rc
capture noisily net from /nosuch
display _rc
capture noisily net from `here'/off
display _rc
net from `here'/site
net cd sub
net cd deeper
net cd ..
net cd ..
capture noisily net cd .x
display _rc
net link other
net from `here'/site
capture noisily net link nosuch
display _rc
capture noisily net bogus
display _rc
global S_KRV "`here'/krvs"
global S_PQ "`here'/pqs"
net krv 12
net krv krv-12
net pq 3-2 st0001.1
capture noisily net krv x12
display _rc
net from `here'/site
net query
capture noisily net set ado /proc
display _rc
net set other `here'/work
net query
net set other
net query
net describe p1
net describe anc
net install p1
type "`here'/plus/s/sub.ado"
type "`here'/plus/nuvra.trk"
copy "`here'/plus/r/raw.png" saved.png
copy "`here'/plus/s/sub.ado" saved.ado
net install p1
capture noisily net install anc
display _rc
net get anc
capture noisily net install p3
display _rc
ado
ado dir, find("Sub")
ado describe [1]
capture noisily net install p4
display _rc
type "`here'/plus/s/sub.ado"
copy saved.png "`here'/plus/locked"
capture noisily net install p4, replace
display _rc
erase "`here'/plus/locked"
net install p1, force
capture noisily ado uninstall p1
display _rc
ado uninstall [*2]
confirm file "`here'/plus/style/x.style"
net install p2, force
ado uninstall p1
ado dir
capture noisily confirm file "`here'/plus/style/x.style"
confirm file "`here'/plus/s/sub.ado"
net install p4, replace
type "`here'/plus/s/sub.ado"
capture noisily ado uninstall
display _rc
capture noisily ado bogus
display _rc
ado uninstall p2
ado dir
