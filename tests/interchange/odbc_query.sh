# Tables people and other and a view; people's columns hold a blank, a
# 40-character name and names that make no valid variable name.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "
CREATE TABLE people (id INTEGER, \"First Name\" VARCHAR(300),
  abcdefghijklmnopqrstuvwxyzabcdefghijklmn DOUBLE, \"2nd\" INTEGER, \"x-y\" TEXT);
CREATE TABLE other (a INTEGER);
CREATE VIEW v AS SELECT id FROM people;
"
