// The calls with which the ODBC load dialog fills its lists without running
// odbc commands: the data sources, the tables of one, the columns of a table.
#pragma once
#include "engine/interchange/odbc/odbc.h"

// Loads the driver manager, opens the handles and (unless open_only)
// connects to dsn with the user name and password when given: 0, 680 or
// 682.  unused is not read.
[[nodiscard]] int odbc_dlg_connect(odbc_handles *h, const char *dsn, int unused, const char *user,
                                   const char *password, bool open_only);
// The next name into out (129 bytes): kind 1 a table, 2 a column of table,
// any other a data source.  False at the end of the list or on a failure.
bool odbc_dlg_list_next(odbc_handles *h, char *out, const char *table, int kind);
// Disconnects (whatever keep says: a connected handle cannot be freed),
// frees the handles, and makes the next listing query anew.
void odbc_dlg_disconnect(odbc_handles *h, bool keep);
