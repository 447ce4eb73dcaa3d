# A table keep that no command may lose, and an empty table e.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "CREATE TABLE keep (a INTEGER); INSERT INTO keep VALUES (1); CREATE TABLE e (x INTEGER);"
