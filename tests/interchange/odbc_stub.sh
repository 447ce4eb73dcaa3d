# The stand-in driver manager that lacks SQLBrowseConnect.
[ "$1" = setup ] || exit 0
[ -n "${NUVRA_TEST_PLUGINS:-}" ] && [ -f "$NUVRA_TEST_PLUGINS/odbcstub.so" ] || exit 77
cp "$NUVRA_TEST_PLUGINS/odbcstub.so" .
