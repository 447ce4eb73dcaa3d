* odbc list: the data sources as rows with links and in the arrays of __ODBC_INFO
odbc list
forvalues i = 1/4 {
  display `i' ": [" scls("__ODBC_INFO.DS[`i']") "] [" scls("__ODBC_INFO.DSDESC[`i']") "] [" scls("__ODBC_INFO.DSLABEL[`i']") "]"
}
capture noisily odbc list x
display _rc
capture noisily odbc
display _rc
capture noisily odbc l
display _rc
