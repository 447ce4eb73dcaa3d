* odbc insert and update: the statements built per observation, and their errors
capture noisily odbc insert, table("t") dsn("testdsn")
display _rc
set obs 3
generate byte x = _n
replace x = . in 2
generate str8 y = "O'Brien"
generate double z = 0.1
replace z = 2.5 in 3
generate int w = 5
odbc insert x y z, table("t") dsn("testdsn") create as(id name) sqlshow
odbc insert x y w in 1/10, table("t") dsn("testdsn") as(id name z) sqlshow quoted
odbc exec("SELECT COUNT(*) AS n FROM t") dsn("testdsn")
* the key written so that it matches exactly; a missing key as IS NULL
rename x id
rename y name
odbc update name z, table("t") dsn("testdsn") where(id) sqlshow
odbc update name id, table("t") dsn("testdsn") where(z) sqlshow
odbc update name if id == 3, table("t") dsn("testdsn") where(z) sqlshow
odbc insert id, table("e") dsn("testdsn") as(x) overwrite sqlshow
odbc insert id, table("e") dsn("testdsn") as(x) overwrite sqlshow
odbc exec("SELECT COUNT(*) AS n FROM e") dsn("testdsn")
capture noisily odbc insert id name, table("t") dsn("testdsn") create
display _rc
capture noisily odbc insert id, table("t") dsn("testdsn") as(a b c)
display _rc
capture noisily odbc insert id, table("t") dsn("testdsn") create overwrite
display _rc
capture noisily odbc insert id, table("t")
display _rc
capture noisily odbc update id, table("t") dsn("testdsn")
display _rc
capture noisily odbc update id, table("t") dsn("testdsn") where(id name)
display _rc
odbc exec("SELECT COUNT(*) AS n FROM t") dsn("testdsn")
