* odbc load: column types to storage types, formats and labels; name lists, if and in; errors
odbc load, table("people") dsn("testdsn") lowercase clear
_describe
list id s b t r d n dt tm ts var13 amount
display length(first_name[3])
display dt[1], ts[1] == clock("03feb2001 04:05:06", "DMYhms"), tm[1] == clock("01jan1960 04:05:06", "DMYhms")
local f : format tm
display "`f'"
odbc load id nm="First Name" bl, table("people") clear
_describe
list
* in keeps the fetched rows 5 to 10; with if only those satisfying it
odbc load in 5/10, table("seq") clear
list, noobs
odbc load in 5/10 if mod(i, 2) == 0, table("seq") clear
list, noobs
odbc load i, exec("SELECT i FROM seq WHERE i > 10") clear
list, noobs
* no rows: the variables, no observations
odbc load, table("empty") clear
_describe
* errors leave no variables
capture noisily odbc load id zz, table("people") clear
display _rc, c(k)
capture noisily odbc load, table("people") exec("SELECT 1") clear
display _rc
capture noisily odbc load, clear
display _rc
capture noisily odbc load, table("people")
display _rc
odbc load, table("seq") clear
capture noisily odbc load, table("people") replace
display _rc
capture noisily odbc load, table("nosuch") clear
display _rc, c(k)
* allstring binds every column as text, datestring the date and time columns
odbc load id d dt ts, table("people") dsn("testdsn") allstring clear
_describe
list
odbc load id d dt ts, table("people") datestring clear
_describe
odbc load id, table(people) noquote sqlshow clear
display c(N)
* integers too wide for their storage type become missing, never wrapped
odbc load, table("wide") clear
list
