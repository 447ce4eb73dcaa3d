* net over HTTP from a hostile site: package files named outside the site are refused and nothing is written outside PLUS/<letter>/ or the current folder; answers without a status line, endless headers and site files, a negative length and a body past its length
do port.do
local here = c(pwd)
sysdir set PLUS "`here'/plus"
cd d1/d2/d3/d4/d5/d6
net from http://127.0.0.1:$P/esc
* on the site, its host's root included
net install up1
net install abs
net install unc
net install climb
net install nul
net install ctl
net install target
* above the site's root, or no name of its own
foreach p in up2 up8 up12 back climb5 drive dots dir dotado {
  capture noisily net install `p'
  display "`p': " _rc
}
foreach p in anc ancdots {
  capture noisily net get `p'
  display "`p': " _rc
}
capture noisily net describe ../../../../../../../../../../../../a/x
display _rc
ado dir
* answers that are no files
capture noisily copy http://127.0.0.1:$P/bad/garbage.bin g.bin
display _rc
capture noisily copy http://127.0.0.1:$P/bad/headers.txt h.txt
display _rc
capture noisily copy http://127.0.0.1:$P/bad/neglen.txt n.txt
display _rc
copy http://127.0.0.1:$P/bad/longer.txt l.txt
capture noisily net from http://127.0.0.1:$P/bad/blank
display _rc
capture noisily net from http://127.0.0.1:$P/bad/endless
display _rc
capture noisily net describe p, from(http://127.0.0.1:$P/bad/bigpkg)
display _rc
net query
