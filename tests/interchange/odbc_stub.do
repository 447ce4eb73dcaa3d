* a driver manager lacking an entry point: the message once, then 680 silently
capture noisily odbc list
display _rc
capture noisily odbc list
display _rc
