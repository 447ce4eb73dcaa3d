// odbc exec and odbc sqlfile: SQL that the user writes, run on a data
// source, with the rows of a result shown as boxes.
#pragma once
#include "engine/interchange/odbc/odbc.h"

[[nodiscard]] int odbc_exec(odbc_handles h, char *line);
[[nodiscard]] int odbc_sqlfile(odbc_handles h, char *line);
