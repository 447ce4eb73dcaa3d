* net over HTTP: a site and its subsite from the loopback server, a site switched off, a missing one, describing and installing a package, copy from a URL exact and as text
do port.do
local here = c(pwd)
sysdir set PLUS "`here'/plus"
net from http://127.0.0.1:$P/site
net cd sub
net cd ..
capture noisily net from http://127.0.0.1:$P/site/off
display _rc
capture noisily net from http://127.0.0.1:$P/nosuch
display _rc
net describe w1
net install w1
type "`here'/plus/w/w1.ado"
net get w1
type w1.txt
copy http://127.0.0.1:$P/a.txt exact.txt
copy http://127.0.0.1:$P/a.txt text.txt, text
capture noisily copy http://127.0.0.1:$P/nosuch.txt x.txt
display _rc
