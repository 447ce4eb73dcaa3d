// odbc insert and odbc update: the observations of the dataset written into
// a table of a data source, one SQL statement per observation.
#pragma once
#include <string>

#include "engine/interchange/odbc/odbc.h"

[[nodiscard]] int odbc_insert(odbc_handles h, char *line);
[[nodiscard]] int odbc_update(odbc_handles h, char *line);
// A double as SQL text: twenty decimals when they read back as the same
// value, else the shortest exact form.
std::string odbc_double_text(double x, bool key);
