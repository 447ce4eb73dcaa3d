* Transfers cut short on the loopback: a body short of its length fails, a Break during an endless or a slow body ends the command, and neither leaves a file or touches the data in memory
do port.do
local t : env NUVRATMP
set obs 3
generate x = _n
capture noisily use http://127.0.0.1:$P/short.dta, clear
display _rc
capture noisily checksum http://127.0.0.1:$P/short.dta
display _rc
dir "`t'/*"
capture noisily use http://127.0.0.1:$P/endless.dta, clear
display _rc
dir "`t'/*"
capture noisily use http://127.0.0.1:$P/slow.dta, clear
display _rc
dir "`t'/*"
list
