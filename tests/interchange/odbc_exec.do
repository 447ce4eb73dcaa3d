* odbc exec and sqlfile: result rows as boxes, statements split at semicolons outside quotes
odbc exec("SELECT id, amount FROM people") dsn("testdsn")
return list
odbc exec("SELECT id, note FROM people WHERE id = 1") dsn("testdsn")
odbc exec("DELETE FROM people WHERE id = 99") dsn("testdsn")
return list
odbc exec("SELECT id AS cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc FROM people WHERE id = 1") dsn("testdsn")
capture noisily odbc exec, dsn("testdsn")
display _rc
capture noisily odbc exec("SELECT 1")
display _rc
capture noisily odbc sqlfile, dsn("testdsn")
display _rc
capture noisily odbc sqlfile("nofile.sql"), dsn("testdsn")
display _rc
capture noisily odbc sqlfile("fail.sql"), dsn("testdsn")
display _rc
odbc exec("SELECT s FROM t") dsn("testdsn")
odbc sqlfile("chunk.sql"), dsn("testdsn")
odbc sqlfile("chunk.sql"), dsn("testdsn") loud
odbc exec("SELECT COUNT(*) AS n, SUM(s = 'never') AS never FROM t") dsn("testdsn")
