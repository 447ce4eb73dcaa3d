* haver loads its client library on first use: a library not found is 684 with the message and is tried again once haverdll names one; no subcommand is 198, an unknown one 101
capture noisily haver describe db.txt
display _rc
capture noisily set haverdll "nofile"
display _rc
display "`c(haverdll)'"
capture noisily haver describe db.txt
display _rc
set haverdll "libdlxtest.so"
capture noisily haver
display _rc
capture noisily haver x
display _rc
capture noisily haver us using db.txt
display _rc
capture noisily haver de CPI using db.txt
display _rc
haver desc CPI using db.txt
