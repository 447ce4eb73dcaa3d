// odbc load: one result set of a data source (a whole table or the result
// of an SQL statement) becomes the dataset, and the column buffers into
// which the driver writes each fetched row.
#pragma once
#include <memory>
#include <vector>

#include "engine/interchange/odbc/odbc.h"

// Kinds of column buffer.
enum : int32_t {
  COL_INT = 1,
  COL_DOUBLE = 2,
  COL_TEXT = 3,
  COL_UNSUPPORTED = 4,
  COL_TIMESTAMP = 5,
  COL_TIME = 6,
  COL_DATE = 7
};

// One bound column; the driver writes into it at every fetch.  The
// indicator is an SQLLEN, as wide as the driver writes it.
struct odbc_colbuf {
  SQLLEN ind = SQL_NULL_DATA;
  int32_t kind = COL_UNSUPPORTED;
  SQLBIGINT ival = 0;  // 64 bits, so that a wide value is seen as such
  double dval = 0;
  char text[245] = {};
  char name[128] = {};
  SQL_DATE_STRUCT date{};
  SQL_TIME_STRUCT time{};
  SQL_TIMESTAMP_STRUCT ts{};
};
using odbc_colbufs = std::vector<std::unique_ptr<odbc_colbuf>>;

[[nodiscard]] int odbc_load(odbc_handles h, char *line);

// The argument of option name (one word or a quoted text, its quotes
// removed) into dst (size bytes): 0, or 9701 when no buffer is left.
[[nodiscard]] int odbc_opt_word(const char *name, int minlen, char *dst, int size);
// Executes text on h->stmt after closing its cursor; true on success (a
// statement that touches no row included).
bool odbc_execute(odbc_handles *h, const char *text);
// The statement failed: r(sqlerror), the diagnostics, the handles released;
// 682.
[[nodiscard]] int odbc_exec_failed(odbc_handles *h);
