// The ODBC driver manager, loaded at run time: its entry points resolved by
// name into one table, the load that reports a missing library or entry
// point, and the return code of the last call that the commands test.
#pragma once
#include <sql.h>
#include <sqlext.h>

#include <cstdint>

// The entry points the commands call, each resolved from the library.
struct OdbcApi {
  decltype(&::SQLDataSources) DataSources;
  decltype(&::SQLDriverConnect) DriverConnect;
  decltype(&::SQLDisconnect) Disconnect;
  decltype(&::SQLAllocHandle) AllocHandle;
  decltype(&::SQLFreeHandle) FreeHandle;
  decltype(&::SQLBindCol) BindCol;
  decltype(&::SQLColumns) Columns;
  decltype(&::SQLTables) Tables;
  decltype(&::SQLFetch) Fetch;
  decltype(&::SQLExecDirect) ExecDirect;
  decltype(&::SQLGetInfo) GetInfo;
  decltype(&::SQLSetEnvAttr) SetEnvAttr;
  decltype(&::SQLNumResultCols) NumResultCols;
  decltype(&::SQLDescribeCol) DescribeCol;
  decltype(&::SQLColAttribute) ColAttribute;
  decltype(&::SQLGetDiagRec) GetDiagRec;
  decltype(&::SQLError) Error;
  decltype(&::SQLCloseCursor) CloseCursor;
  decltype(&::SQLBrowseConnect) BrowseConnect;
};
extern OdbcApi odbc_api;

// The name under which the library is loaded and named in messages.
extern const char odbc_dm_name[];

// Loads the library and resolves every entry point the first time; later
// calls return at once.  0, or 680 after the message of what is missing
// (silently while a library lacking an entry point stays loaded).
[[nodiscard]] int odbc_dm_load();
// True when every entry point has been resolved.
bool odbc_dm_ready();

// Return code of the last ODBC call.
extern int16_t odbc_rc;
// A call succeeded: 0, or 1 (success with information).
inline bool odbc_ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
