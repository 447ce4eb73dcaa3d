# One table people for the connection cases.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "CREATE TABLE people (id INTEGER); INSERT INTO people VALUES (1);"
