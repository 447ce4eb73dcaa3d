* opening a special file never hangs: use refuses it, a Break ends a wait
set obs 2
generate x = _n
capture noisily use pipe.dta, clear
display _rc
capture noisily use folder.dta, clear
display _rc
display _N
do feed.do
capture noisily do silent.do
display _rc
display "the session goes on"
