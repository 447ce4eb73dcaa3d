// The listings of the odbc command: the data sources of the machine, the
// tables of one data source and the columns of one table, printed as rows
// with links and kept in the arrays of "__ODBC_INFO".
#pragma once
#include "engine/interchange/odbc/odbc.h"

[[nodiscard]] int odbc_list(odbc_handles h);
[[nodiscard]] int odbc_query(odbc_handles h);
[[nodiscard]] int odbc_describe(odbc_handles h);
// Runs the table catalogue query (every type of table on a spreadsheet
// source) on h.stmt: true on success.
bool odbc_list_tables(odbc_handles *h);
// True when text can stand inside a link without changing what it runs.
bool odbc_link_safe(const char *text);
