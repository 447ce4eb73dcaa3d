# A database whose table people holds one column of each SQL type.
. "$(dirname "$0")/odbcfixture.bash"
[ "$1" = setup ] || exit 0
odbc_fixture "
CREATE TABLE people (id INTEGER, \"First Name\" VARCHAR(300), s SMALLINT, b BIGINT, t TINYINT,
  r REAL, d DOUBLE, n NUMERIC(10,2), dt DATE, tm TIME, ts TIMESTAMP, bl BLOB, \"2nd\" INTEGER,
  amount DOUBLE);
INSERT INTO people VALUES (1, 'Ann', 1, 100000, 200, 1.5, 0.1, 12.25, '1960-01-01', '04:05:06',
  '2001-02-03 04:05:06.789', x'0102', 7, 2.5);
INSERT INTO people VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL);
INSERT INTO people VALUES (3, printf('%.300c', 'x'), -5, -7, 5, -2, 1e300, -1, '2000-02-29',
  '23:59:59', '1959-12-31 23:59:59', NULL, 9, 3.25);
CREATE TABLE seq (i INTEGER);
WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < 12)
  INSERT INTO seq SELECT k FROM c;
CREATE TABLE empty (a INTEGER, b VARCHAR(5));
CREATE TABLE wide (b BIGINT, i INTEGER, t TINYINT, s SMALLINT);
INSERT INTO wide VALUES (5000000000, 3000000000, 1000, 70000), (-5, 2147483620, -100, -32767);
CREATE VIEW v AS SELECT id FROM people;
"
