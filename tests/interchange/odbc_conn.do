* odbc connections: the debug echo hides the password, options do not carry over, unsafe values are refused
set debug on
odbc load, table("people") dsn("testdsn") user(bob) password(secret) clear
odbc load, table("people") clear
odbc exec("SELECT id FROM people"), dsn("testdsn") user(bob) password(secret)
capture noisily odbc load, table("people") dsn("nosuch") clear
display _rc, r(sqlerror)
set debug off
capture noisily odbc load, table("people") dsn("nosuch") clear
display _rc, r(sqlerror)
capture noisily odbc load, table("people") dsn("testdsn") dialog(Prompt) clear
display _rc
capture noisily odbc load, table("people") dsn("testdsn") dialog(prompt) clear
display _rc
odbc load, table("people") dsn("testdsn") dialog(complete) clear
display c(N)
* a value that would add attributes to the connection string is never sent
capture noisily odbc load, table("people") dsn("testdsn;LoadExt=x") clear
display _rc
capture noisily odbc load, table("people") dsn("testdsn") user("u;a=b") clear
display _rc
capture noisily odbc load, table("people") dsn("testdsn") password("p}w") clear
display _rc
capture noisily odbc query "{testdsn}"
display _rc
