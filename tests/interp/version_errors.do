* version numbers that are refused or too new, and error with its codes
capture noisily version 8.123
display _rc
capture noisily version 123
display _rc
capture noisily version 8999999999
display _rc
capture noisily version 8.9999999999
display _rc
capture noisily version 8 9
display _rc
capture noisily version 10.12
display _rc
capture noisily version 7: nosuchcommand
display _rc
version
version 8.1
version
version 10
capture noisily error 0
display _rc
capture noisily error 111
display _rc
capture noisily error 950
display _rc
capture noisily error 999999
display _rc
capture noisily error -1
display _rc
capture noisily error 603
display _rc
capture noisily error
display _rc
