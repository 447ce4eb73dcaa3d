// A driver-manager stand-in that exports every entry point the odbc
// command resolves except SQLBrowseConnect, so that loading stops there.
#define STUB(name) \
  extern "C" __attribute__((visibility("default"))) int name() { return -1; }
STUB(SQLDataSources)
STUB(SQLDriverConnect)
STUB(SQLDisconnect)
STUB(SQLAllocHandle)
STUB(SQLFreeHandle)
STUB(SQLBindCol)
STUB(SQLColumns)
STUB(SQLTables)
STUB(SQLFetch)
STUB(SQLExecDirect)
STUB(SQLGetInfo)
STUB(SQLSetEnvAttr)
STUB(SQLNumResultCols)
STUB(SQLDescribeCol)
STUB(SQLColAttribute)
STUB(SQLGetDiagRec)
STUB(SQLError)
STUB(SQLCloseCursor)
