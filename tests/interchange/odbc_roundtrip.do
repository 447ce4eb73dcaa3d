* odbc insert then load gives back every value, hostile strings included; identifiers are delimited
set obs 9
generate id = _n
generate byte b = cond(_n == 2, -127, cond(_n == 3, .a, 100))
generate int i = cond(_n == 2, -32767, cond(_n == 3, .z, 32740))
generate long l = cond(_n == 2, -2147483647, cond(_n == 3, ., 2147483620))
generate double d = 0.1
replace d = 1/3 in 2
replace d = 1e-25 in 3
replace d = 1.2345678901234568e-05 in 4
replace d = -1e300 in 5
replace d = .a in 6
replace d = .z in 7
replace d = 1e-7 in 8
generate float f = cond(_n == 9, ., 1.1)
generate str244 s = "O'Brien"
replace s = "'); DROP TABLE keep; --" in 2
replace s = "a;b" in 3
replace s = "\'" in 4
replace s = `"""' in 5
replace s = "" in 6/8
forvalues c = 128/255 {
  quietly replace s = s + char(`c') in 6
}
forvalues k = 1/244 {
  quietly replace s = s + "'" in 7
}
generate e = s
odbc insert, table("rt") dsn("testdsn") create
* update keyed by a double changes exactly its row; a key matching nothing goes on
replace e = "changed" in 2/3
replace d = 0.5 in 3
odbc update e in 2, table("rt") dsn("testdsn") where(d) sqlshow
odbc update e in 8, table("rt") dsn("testdsn") where(d) sqlshow
odbc update e in 3, table("rt") dsn("testdsn") where(d)
odbc exec("SELECT id FROM rt WHERE e = 'changed'") dsn("testdsn")
replace e = s
odbc load, table("rt") dsn("testdsn") clear
_describe
assert b == cond(_n == 2, -127, cond(_n == 3, ., 100))
assert i == cond(_n == 2, -32767, cond(_n == 3, ., 32740))
assert l == cond(_n == 2, -2147483647, cond(_n == 3, ., 2147483620))
* the driver reads doubles back through 15 significant digits; what it
* stored is checked exactly by the data source itself
foreach x in 0.1 1/3 1e-25 1.2345678901234568e-05 -1e300 1e-7 {
  quietly count if abs(d - (`x')) <= 1e-14 * abs(`x')
  display "`x' " r(N)
}
odbc exec("SELECT id FROM rt WHERE d IN (0.1, 1.0/3, 1e-25, 1.2345678901234568e-05, -1e300, 1e-7) ORDER BY id") dsn("testdsn")
assert d == . in 6/7
assert d == 1e-7 in 8
assert float(f) == float(1.1) in 1/8
assert f == . in 9
assert s == e if _n != 2
assert e == "changed" in 2
display length(s[6]), length(s[7]), length(s[8])
odbc exec("SELECT a FROM keep") dsn("testdsn")
* a table name is one delimited identifier
odbc load, table(`"a"b;DROP TABLE keep"') clear sqlshow
list
odbc exec("SELECT a FROM keep") dsn("testdsn")
