* from() of net install, net get, net describe, ado dir, ado describe and ado uninstall: a location in double quotes is taken without them
local here = c(pwd)
sysdir set PLUS "`here'/plus"
net set ado "`here'/my plus"
net describe p1, from("`here'/my site")
net install p1, from("`here'/my site")
net get p1, from("`here'/my site")
type "`here'/my plus/p/p1.ado"
type notes.txt
ado dir, from("`here'/my plus")
ado describe p1, from("`here'/my plus")
* PLUS holds nothing
ado dir
capture noisily net install p1, from(`here'/my site)
display _rc
ado uninstall p1, from("`here'/my plus")
ado dir, from("`here'/my plus")
capture noisily confirm file "`here'/my plus/p/p1.ado"
display _rc
