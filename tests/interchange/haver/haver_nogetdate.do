* a client library that lacks one call fails the first haver command with the call's name and 684, and every later one with 684 alone
set haverdll "libdlxnogetdate.so"
capture noisily haver describe db.txt
display _rc
capture noisily haver describe db.txt
display _rc
set haverdll "libdlxtest.so"
capture noisily haver describe db.txt
display _rc
