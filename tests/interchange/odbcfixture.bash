# Shared by the hooks of the odbc cases: a SQLite database test.db and
# private driver-manager files (sys/odbcinst.ini naming the SQLite driver,
# odbc.ini with the data sources).  Skips (77) when the driver is absent.
# Usage from a hook: . odbcfixture.bash; odbc_fixture "SQL..." [dsn2]
odbc_fixture() {
  drv=$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -1)
  [ -n "$drv" ] && command -v sqlite3 >/dev/null || exit 77
  mkdir -p sys
  printf '[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%s\n' "$drv" > sys/odbcinst.ini
  printf '[testdsn]\nDescription=Nuvra test database\nDriver=SQLite3\nDatabase=%s/test.db\n' \
    "$PWD" > odbc.ini
  if [ -n "${2:-}" ]; then
    printf '[%s]\nDescription=A second source with a description longer than forty-three characters\nDriver=SQLite3\nDatabase=%s/other.db\n' \
      "$2" "$PWD" >> odbc.ini
  fi
  printf '%s\n' "$1" | sqlite3 test.db || exit 1
}
