* odbc with no data sources: the empty listing, and what needs a data-source name
odbc list
display "[" scls("__ODBC_INFO.DS[1]") "] [" scls("__ODBC_INFO.DSDESC[1]") "] [" scls("__ODBC_INFO.DSLABEL[1]") "] [" scls("__ODBC_INFO.DSLABEL[2]") "]"
capture noisily odbc query
display _rc
capture noisily odbc describe "people"
display _rc
capture noisily odbc load, table("people")
display _rc
capture noisily odbc query "testdsn"
display _rc, r(sqlerror)
