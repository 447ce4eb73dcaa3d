// Run-time loading of the ODBC driver manager: the library is opened with
// dlopen and never linked, so that the program starts on machines without
// it; the entry points are looked up by name in a fixed order.
#include "engine/interchange/odbc/odbcdm.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/output/output.h"

OdbcApi odbc_api{};
const char odbc_dm_name[] = "libodbc.so.2";
int16_t odbc_rc = 0;

static void *dm_handle = nullptr;
static bool dm_resolved = false;

bool odbc_dm_ready() { return dm_resolved; }

// The library file: the standard name, or (for tests only) the file that
// NUVRA_TEST_ODBC_LIBRARY names.
static const char *dm_file() {
  const char *test = getenv("NUVRA_TEST_ODBC_LIBRARY");
  return test && *test ? test : odbc_dm_name;
}

template <class F>
static bool resolve(F *slot, const char *name) {
  void *p = dlsym(dm_handle, name);
  if (!p) {
    out_line_in(OUT_ERROR, {"The function ", name, " could not be found in ", odbc_dm_name, ", "});
    out_line_in(OUT_ERROR, {"therefore, some ODBC services may be unavailable."});
    return false;
  }
  *slot = reinterpret_cast<F>(p);
  return true;
}

int odbc_dm_load() {
  if (dm_resolved) return 0;
  if (dm_handle) return 680;  // loaded, but an entry point is missing
  dm_handle = dlopen(dm_file(), RTLD_NOW | RTLD_LOCAL);
  if (!dm_handle) {
    out_line_in(OUT_ERROR, {"The ", odbc_dm_name, " could not be found on this system."});
    out_line_in(OUT_ERROR, {"Contact Microsoft Support for instructions on how "});
    out_line_in(OUT_ERROR, {"to install the latest version of this DLL."});
    out_line_in(OUT_ERROR, {""});
    out_line_in(OUT_ERROR, {"Until then, ODBC services will be unavailable."});
    return 680;
  }
  OdbcApi &a = odbc_api;
  const bool all = resolve(&a.DataSources, "SQLDataSources") &&
                   resolve(&a.DriverConnect, "SQLDriverConnect") &&
                   resolve(&a.Disconnect, "SQLDisconnect") &&
                   resolve(&a.AllocHandle, "SQLAllocHandle") &&
                   resolve(&a.FreeHandle, "SQLFreeHandle") && resolve(&a.BindCol, "SQLBindCol") &&
                   resolve(&a.Columns, "SQLColumns") && resolve(&a.Tables, "SQLTables") &&
                   resolve(&a.Fetch, "SQLFetch") && resolve(&a.ExecDirect, "SQLExecDirect") &&
                   resolve(&a.GetInfo, "SQLGetInfo") &&
                   resolve(&a.SetEnvAttr, "SQLSetEnvAttr") &&
                   resolve(&a.NumResultCols, "SQLNumResultCols") &&
                   resolve(&a.DescribeCol, "SQLDescribeCol") &&
                   resolve(&a.ColAttribute, "SQLColAttribute") &&
                   resolve(&a.GetDiagRec, "SQLGetDiagRec") && resolve(&a.Error, "SQLError") &&
                   resolve(&a.CloseCursor, "SQLCloseCursor") &&
                   resolve(&a.BrowseConnect, "SQLBrowseConnect");
  if (!all) return 680;
  dm_resolved = true;
  return 0;
}
