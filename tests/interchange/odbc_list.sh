# Two data sources, the second with a driver description over 43 characters.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "CREATE TABLE t (a INTEGER);" other
printf '[A driver whose description runs past forty-three characters]\nDriver=%s\n' \
  "$(ls /usr/lib/*/odbc/libsqlite3odbc.so | head -1)" >> sys/odbcinst.ini
sed -i 's/^Driver=SQLite3$/Driver=SQLite3/; /^\[other\]/,$ s/^Driver=SQLite3$/Driver=A driver whose description runs past forty-three characters/' odbc.ini
printf '[a"b]\nDriver=SQLite3\nDatabase=%s/test.db\n' "$PWD" >> odbc.ini
