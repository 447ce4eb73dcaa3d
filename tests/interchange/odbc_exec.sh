# A table people and the SQL files the sqlfile cases run.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "CREATE TABLE people (id INTEGER, amount DOUBLE, note TEXT);
INSERT INTO people VALUES (1, 2.5, printf('%.150c', 'n')), (2, NULL, NULL);
CREATE TABLE t (s TEXT);"
# The third statement fails; the text after the last semicolon never runs.
printf "INSERT INTO t VALUES ('a;b');\nINSERT INTO t VALUES ('c');\nINSERT INTO nosuch VALUES (1);\nINSERT INTO t VALUES ('d');\n" > fail.sql
# A quoted semicolon across the 128-byte chunk; a last statement without one.
{ printf "INSERT INTO t VALUES ('%s;x');\n" "$(printf '%.110d' 0)"
  printf "SELECT s FROM t WHERE s = 'a;b';\n"
  printf "INSERT INTO t VALUES ('never')"; } > chunk.sql
