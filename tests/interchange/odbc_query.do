* odbc query and describe: tables and columns as rows and in the arrays of __ODBC_INFO
odbc query "testdsn"
display scls("__ODBC_INFO.TABLE[1]") " " scls("__ODBC_INFO.TABLE[2]") " [" scls("__ODBC_INFO.TABLE[3]") "]"
odbc describe "people"
forvalues i = 1/5 {
  display scls("__ODBC_INFO.VARIABLES[`i']") " | " scls("__ODBC_INFO.VARLABELS[`i']")
}
* after a load with dsn() a bare query lists that data source
odbc load, table("other") dsn(testdsn) clear
odbc query
capture noisily odbc query "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
display _rc
capture noisily odbc query ""
display _rc, "`r(sqlerror)'"
capture noisily odbc describe
display _rc
capture noisily odbc describe , dsn(testdsn)
display _rc
capture noisily odbc describe "people", dsn(nosuch)
display _rc
capture noisily odbc query, in 1
display _rc
