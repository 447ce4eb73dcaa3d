# A table keep that must survive, and a table whose name holds a double
# quote and SQL text.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "CREATE TABLE keep (a INTEGER); INSERT INTO keep VALUES (42);
CREATE TABLE \"a\"\"b;DROP TABLE keep\" (v INTEGER); INSERT INTO \"a\"\"b;DROP TABLE keep\" VALUES (7);"
