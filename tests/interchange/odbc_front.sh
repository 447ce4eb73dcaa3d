# Empty driver-manager files: no data source is configured.
[ "$1" = setup ] || exit 0
ls /usr/lib/*/odbc/libsqlite3odbc.so >/dev/null 2>&1 || exit 77
mkdir -p sys && : > sys/odbcinst.ini && : > odbc.ini
