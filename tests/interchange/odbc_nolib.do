* odbc without its driver manager: the message, 680, and a new try each time
capture noisily odbc list
display _rc
capture noisily odbc list
display _rc
