# The scratch folder holds the test client libraries and databases.
. "$(dirname "$0")/haver_fixtures.inc" "$1"
