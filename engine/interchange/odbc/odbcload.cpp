// odbc load: describes the columns of one result set, makes one variable
// per column by its SQL type, binds the columns once and fetches row after
// row into new observations, honouring a name list, `if` and `in`.
#include "engine/interchange/odbc/odbcload.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/expr/clock.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {
// One item of the name list: the variable and the column it takes.
struct NameItem {
  std::string var, column;
};
// The first two flags are derived, not options: list is set when a name list was given, ifin when
// the command has an if or an in. The others mirror switches of the command.
struct LoadFlags {
  bool list = false, ifin = false, lowercase = false, noquote = false, sqlshow = false,
       datestring = false, allstring = false;
};
}  // namespace

int odbc_opt_word(const char *name, int minlen, char *dst, int size) {
  if (!opt_text(name, minlen, dst, size)) return 9701;
  size_t n = strlen(dst);
  // A compound-quoted or a plain double-quoted argument is its content.
  if (n >= 4 && dst[0] == '`' && dst[1] == '"' && dst[n - 2] == '"' && dst[n - 1] == '\'') {
    memmove(dst, dst + 2, n - 4);
    dst[n - 4] = 0;
  } else if (n >= 2 && dst[0] == '"' && dst[n - 1] == '"') {
    memmove(dst, dst + 1, n - 2);
    dst[n - 2] = 0;
  }
  return 0;
}

bool odbc_execute(odbc_handles *h, const char *text) {
  // Closing a statement that has no cursor reports 24000: not a failure.
  (void)odbc_api.CloseCursor(h->stmt);
  // The cursor had to be closed first, since a statement with an open cursor refuses to execute
  // again. This lets one handle run a long series of statements.
  odbc_rc = odbc_api.ExecDirect(h->stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text)),
                                SQL_NTS);
  // SQL_NO_DATA comes from an UPDATE or DELETE that matched no row, for example emptying a table
  // that is already empty, and so counts as success.
  return odbc_ok(odbc_rc) || odbc_rc == SQL_NO_DATA;
}

int odbc_exec_failed(odbc_handles *h) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  // Reads the code that the failed call left in odbc_rc, so no other ODBC call may come between.
  // The diagnostics are fetched before the release, because they belong to the handles.
  odbc_sqlerror(SQL_HANDLE_STMT, h->stmt, odbc_rc);
  (void)odbc_report_diag(h->env, h->dbc, h->stmt);
  out_class = saved;
  odbc_release(h);
  return 682;
}

// The name list up to the word that ends a variable list; the tokenizer is
// left before that word.
static std::vector<NameItem> scan_namelist() {
  std::vector<NameItem> items;
  for (;;) {
    std::string w = tok_next(tok_chars_std);
    // An equals sign is kept out of the test, so it does not end the list here. At the end of the
    // line the word is empty and there is nothing to give back.
    if (is_clause_start(w.c_str()) && w != "=") {
      if (!w.empty()) tok_unget();
      return items;
    }
    // Without an equals sign the variable takes the column of the same name: the list "cost=Price
    // qty" gives cost from Price and qty from qty.
    NameItem it{w, w};
    std::string eq = tok_next(tok_chars_std);
    if (eq == "=") {
      std::string col = tok_next(tok_chars_std);
      if (!col.empty() && col[0] == '"') col.erase(0, 1);
      // 127 characters is the most that the name buffer in describe_named can hold, and the two
      // are compared there for equality.
      it.column = col.substr(0, 127);
    } else if (!eq.empty()) {
      // This word was read just to look for an equals sign; it is the next item or the end of the
      // list, so the loop must see it again.
      tok_unget();
    }
    items.push_back(it);
  }
}

// SQL type to bound C type and storage type (0 unsupported); size in and out.
static void map_type(SQLSMALLINT sqltype, SQLSMALLINT *ctype, int *storage, SQLULEN *size,
                     const LoadFlags &f) {
  // Cuts the size to the longest string variable and uses it as the storage type, since a string
  // type is its length: a VARCHAR of 20 gives storage 20. The cut size also goes back to the
  // caller, because bind_column derives the buffer length from it.
  auto text = [&] {
    *ctype = SQL_C_CHAR;
    if (*size > TYPE_STR_MAX) *size = TYPE_STR_MAX;
    *storage = (int)*size;
  };
  // Both the ODBC 2 and the ODBC 3 type codes are tested, as a driver may report either.
  const bool datetime = sqltype == SQL_DATE || sqltype == SQL_TYPE_DATE || sqltype == SQL_TIME ||
                        sqltype == SQL_TYPE_TIME || sqltype == SQL_TIMESTAMP ||
                        sqltype == SQL_TYPE_TIMESTAMP;
  *storage = 0;
  *ctype = 0;
  // Stands before the switch, so allstring also takes types that the switch does not know.
  if (f.allstring || (f.datestring && datetime)) return text();
  switch (sqltype) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
      return text();
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE:
      *ctype = SQL_C_DOUBLE;
      *storage = TYPE_DOUBLE;
      return;
    // Integers of any width are fetched as 64 bits and differ just in storage type, so a value too
    // wide for its variable is not cut by the driver first.
    case SQL_INTEGER: case SQL_BIGINT:
      *ctype = SQL_C_SBIGINT;
      *storage = TYPE_LONG;
      return;
    case SQL_SMALLINT:
      *ctype = SQL_C_SBIGINT;
      *storage = TYPE_INT;
      return;
    case SQL_BIT: case SQL_TINYINT:
      *ctype = SQL_C_SBIGINT;
      *storage = TYPE_BYTE;
      return;
    case SQL_DATE: case SQL_TYPE_DATE:
      *ctype = SQL_C_TYPE_DATE;
      *storage = TYPE_DOUBLE;
      return;
    case SQL_TIME: case SQL_TYPE_TIME:
      *ctype = SQL_C_TYPE_TIME;
      *storage = TYPE_DOUBLE;
      return;
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP:
      *ctype = SQL_C_TYPE_TIMESTAMP;
      *storage = TYPE_DOUBLE;
      return;
    // Storage stays 0. describe_all then skips the column, while describe_named, where the user
    // asked for it by name, still makes a variable filled with missing values.
    default:
      return;
  }
}

// Does not release the handles: odbc_load does so once load_rows has returned. Failed binds and
// fetches come here too, so 683 covers more than the description of columns.
static int describe_failed(odbc_handles *h) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  odbc_sqlerror(SQL_HANDLE_STMT, h->stmt, odbc_rc);
  out_class = saved;
  return 683;
}

// Binds result column col to a new buffer, makes variable name of the
// storage type with its format and label.
static int bind_column(odbc_handles *h, SQLUSMALLINT col, const char *name, int storage,
                       SQLSMALLINT ctype, SQLULEN size, odbc_colbufs *bufs) {
  // The driver keeps the addresses of these fields until the last fetch, so the buffer has its own
  // allocation. When the vector grows it moves the pointers, and the buffers stay where they are.
  auto b = std::make_unique<odbc_colbuf>();
  if (storage == 0) {
    out_note({"note: ", name, " is of a type not supported in Nuvra; stored as missing"});
    // Nothing is bound, so the indicator keeps its initial SQL_NULL_DATA and colbuf_number yields
    // missing for each row.
    storage = TYPE_BYTE;
  } else {
    SQLPOINTER target = nullptr;
    SQLLEN len = 0;
    switch (ctype) {
      // The driver ignores the buffer length for numbers and date structures. It counts for text
      // alone, where one byte is added for the terminator.
      case SQL_C_SBIGINT: b->kind = COL_INT; target = &b->ival; len = 8; break;
      case SQL_C_DOUBLE: b->kind = COL_DOUBLE; target = &b->dval; len = 8; break;
      case SQL_C_TYPE_DATE: b->kind = COL_DATE; target = &b->date; len = 6; break;
      case SQL_C_TYPE_TIME: b->kind = COL_TIME; target = &b->time; len = 6; break;
      case SQL_C_TYPE_TIMESTAMP: b->kind = COL_TIMESTAMP; target = &b->ts; len = 16; break;
      default: b->kind = COL_TEXT; target = b->text; len = (SQLLEN)size + 1; break;
    }
    odbc_rc = odbc_api.BindCol(h->stmt, col, ctype, target, len, &b->ind);
    if (!odbc_ok(odbc_rc)) return describe_failed(h);
  }
  if (int rc = var_add(name, storage)) return rc;
  const int v = var_table.count;
  // The format follows the buffer kind, not the SQL type: a date fetched as text under datestring
  // gets no date format.
  const char *fmt = b->kind == COL_DATE ? "%td" : b->kind == COL_TIME ? "%tcHH:MM:SS"
                    : b->kind == COL_TIMESTAMP ? "%tc" : nullptr;
  if (fmt) strcpy(var_table.formats[v - 1], fmt);
  char label[246] = "";
  SQLSMALLINT ll = 0;
  SQLLEN num = 0;
  odbc_rc = odbc_api.ColAttribute(h->stmt, col, SQL_DESC_LABEL, label, sizeof label, &ll, &num);
  if (odbc_rc != SQL_SUCCESS) return describe_failed(h);
  // A label is stored just when it adds something: the column "unit price", now the variable
  // unit_price, keeps its original heading this way.
  if (strcmp(label, name) != 0)
    if (int rc = varlab_set(v, label)) return rc;
  txt_lcopy(b->name, name, sizeof b->name);
  // Variables and buffers are appended in step, so variable v belongs to buffer v - 1. load_rows
  // relies on this.
  bufs->push_back(std::move(b));
  return 0;
}

// A column name as a variable name: lowered under lowercase, blanks as
// underscores.
static std::string var_name_of(const char *column, bool lowercase) {
  // "Unit Price" becomes unit_price under lowercase and Unit_Price without it. Only the letters A
  // to Z are lowered; other bytes stay as they are.
  std::string s(column);
  for (char &c : s) {
    if (lowercase && c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c == ' ') c = '_';
  }
  return s;
}

static int describe_all(odbc_handles *h, const LoadFlags &f, odbc_colbufs *bufs) {
  SQLSMALLINT ncols = 0;
  odbc_rc = odbc_api.NumResultCols(h->stmt, &ncols);
  if (!odbc_ok(odbc_rc)) return describe_failed(h);
  for (SQLUSMALLINT c = 1; c <= (SQLUSMALLINT)ncols; ++c) {
    SQLCHAR name[116] = "";
    SQLSMALLINT nl = 0, type = 0, dec = 0, nullable = 0;
    SQLULEN size = 0;
    odbc_rc = odbc_api.DescribeCol(h->stmt, c, name, sizeof name, &nl, &type, &size, &dec, &nullable);
    if (!odbc_ok(odbc_rc)) return describe_failed(h);
    // Type 0 means that the driver could not name the type, so the column's descriptor is asked
    // instead.
    if (type == 0) {
      SQLLEN t = 0;
      odbc_rc = odbc_api.ColAttribute(h->stmt, c, SQL_DESC_TYPE, nullptr, 0, nullptr, &t);
      if (!odbc_ok(odbc_rc)) return describe_failed(h);
      type = (SQLSMALLINT)t;
    }
    std::string v = var_name_of(reinterpret_cast<char *>(name), f.lowercase);
    if (name_check(v.c_str(), true)) {
      // The number is the column's position in the result: a refused name in column 4 gives var4
      // even when columns 1 to 3 were fine.
      const std::string nv = "var" + std::to_string(c);
      out_line_in(OUT_ERROR, {" - converted ", v.c_str(), " to ", nv.c_str()});
      v = nv;
    }
    SQLSMALLINT ctype = 0;
    int storage = 0;
    map_type(type, &ctype, &storage, &size, f);
    if (storage == 0) {
      out_note({"note: ", v.c_str(), " is of a type not supported in Nuvra; skipped"});
      // The column number still advances. If column 2 is skipped, column 3 becomes variable 2 but
      // is bound as column 3.
      continue;
    }
    if (int rc = bind_column(h, c, v.c_str(), storage, ctype, size, bufs)) return rc;
  }
  return 0;
}

static int describe_named(odbc_handles *h, const std::vector<NameItem> &items, const LoadFlags &f,
                          odbc_colbufs *bufs) {
  SQLSMALLINT ncols = 0;
  odbc_rc = odbc_api.NumResultCols(h->stmt, &ncols);
  if (!odbc_ok(odbc_rc)) return describe_failed(h);
  for (const NameItem &it : items) {
    SQLUSMALLINT found = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    // Stops at the first match, which leaves type and size describing the column found; map_type
    // below depends on that. The comparison is exact, including case.
    for (SQLUSMALLINT c = 1; c <= (SQLUSMALLINT)ncols && !found; ++c) {
      SQLCHAR name[128] = "";
      SQLSMALLINT nl = 0, dec = 0, nullable = 0;
      odbc_rc = odbc_api.DescribeCol(h->stmt, c, name, sizeof name, &nl, &type, &size, &dec, &nullable);
      if (!odbc_ok(odbc_rc)) return describe_failed(h);
      if (it.column == reinterpret_cast<char *>(name)) found = c;
    }
    if (!found) {
      out_line_in(OUT_ERROR, {"variable ", it.column.c_str(), " not found"});
      return 683;
    }
    const std::string v = var_name_of(it.var.c_str(), f.lowercase);
    // Unlike in describe_all, a refused name ends the load instead of being replaced, as it comes
    // from the user's list.
    if (int rc = name_check(v.c_str(), true)) return rc;
    SQLSMALLINT ctype = 0;
    int storage = 0;
    map_type(type, &ctype, &storage, &size, f);
    if (int rc = bind_column(h, found, v.c_str(), storage, ctype, size, bufs)) return rc;
  }
  return 0;
}

// The value of buffer b for a numeric variable.
static double colbuf_number(const odbc_colbuf &b) {
  if (b.ind == SQL_NULL_DATA) return sys_missing;
  switch (b.kind) {
    case COL_INT: return (double)b.ival;
    case COL_DOUBLE: return b.dval;
    case COL_DATE: return date_mdy(b.date.month, b.date.day, b.date.year);
    // Day 0 leaves the time of day alone, which is what the variable's hours, minutes and seconds
    // format shows.
    case COL_TIME: return clock_dhms(0, b.time.hour, b.time.minute, b.time.second);
    case COL_TIMESTAMP:
      return clock_dhms(date_mdy(b.ts.month, b.ts.day, b.ts.year), b.ts.hour, b.ts.minute,
                        b.ts.second);
    default: return sys_missing;
  }
}

// Leaves no trace of the variables made by a failed load.
static int load_failed(int rc) {
  // odbc_load refuses to start while data are in memory, so what is cleared here came from the
  // failed load.
  data_clear(true);
  cmd_state.nvars_visible = 0;
  return rc;
}

static int load_rows(odbc_handles *h, const std::vector<NameItem> &items, const LoadFlags &f,
                     const tok_state &rest) {
  odbc_colbufs bufs;
  int rc = f.list ? describe_named(h, items, f, &bufs) : describe_all(h, f, &bufs);
  if (rc) return load_failed(rc);
  if (f.ifin) {
    // The first parse in odbc_load ran before any variable existed. Now that the columns are
    // variables, the same text is parsed again from the saved position, so that the if expression
    // can refer to them.
    tok_restore(&rest);
    cmd_state.in_mode = 2;
    cmd_state.if_mode = 0;
    cmd_state.options_mode = 0;
    cmd_state.varlist_mode = 3;
    if ((rc = cmd_parse())) return load_failed(rc);
  }
  // The range of in counts rows of the result, not the observations kept, and without it all rows
  // qualify.
  const int32_t first = f.ifin && obs_range.in_given ? obs_range.first : 1;
  const int32_t last = f.ifin && obs_range.in_given ? obs_range.last : OBS_OPEN_END;
  const int k = var_table.count;
  int32_t cur = 1;
  dataset.N = 0;
  for (int64_t row = 1;; ++row) {
    odbc_rc = odbc_api.Fetch(h->stmt);
    if (odbc_rc == SQL_NO_DATA) break;
    if (!odbc_ok(odbc_rc)) {
      // Comes before the diagnostics call so that the message is built from the code of the failed
      // fetch, still in odbc_rc.
      rc = describe_failed(h);
      (void)odbc_report_diag(h->env, h->dbc, h->stmt);
      return load_failed(rc);
    }
    if (cur > data_maxobs() - 1) {
      rc = chk_intrange("obs", cur, dataset.N, data_maxobs() - 1);
      out_line_in(OUT_ERROR, {"As a possible solution, try ", "increasing memory using -set ",
                              "memory-"});
      // The load must end with an error even if chk_intrange returned 0.
      return load_failed(rc ? rc : 198);
    }
    if (cur >= dataset.maxobs) {
      // Grow by the room in use again (at least 1024 rows) so that a long
      // result does not repartition once per row.
      const int64_t need = (int64_t)cur - dataset.maxobs + 1;
      // With room for 2000 and cur at 2000, need is 1 and want is 2000; with room for 500, want is
      // 1024. The next line caps want at the room left below the maximum, though not under need.
      // If the larger request fails, need alone is tried.
      int64_t want = std::max<int64_t>(need, std::max(1024, dataset.maxobs));
      want = std::min<int64_t>(want, std::max<int64_t>(need, (int64_t)data_maxobs() - dataset.maxobs));
      if (data_growobs(want) != 0)
        if ((rc = data_growobs(need))) return load_failed(err_report(rc));
    }
    // Rows outside the range are fetched and passed over; cur does not move, so the kept rows stay
    // contiguous.
    if (row < first || row > last) continue;
    for (int v = 1; v <= k; ++v) {
      const odbc_colbuf &b = *bufs[(size_t)v - 1];
      if (type_is_str(var_table.types[v - 1]))
        data_putstrz(v, cur, b.ind == SQL_NULL_DATA ? "" : b.text);
      else
        data_putnum(v, cur, colbuf_number(b));
    }
    // The row counts as an observation before cmd_touse tests it, so that the if can read its
    // values. When it is refused, N drops back and the next row overwrites the same place.
    dataset.N = cur;
    if (cmd_touse(cur))
      ++cur;
    else
      dataset.N = cur - 1;
  }
  data_touch();
  sortlist_forget();
  cmd_state.nvars_visible = var_table.count;
  return 0;
}

int odbc_load(odbc_handles h, char *line) {
  cmd_clear_option();
  // Variable v is paired with buffer v - 1 and rows are stored from observation 1, so the load has
  // to start with no variables.
  if (dataset.N > 0 || var_table.count > 0) return err_report(18);
  const std::vector<NameItem> items = scan_namelist();
  cmd_state.varlist_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.in_mode = 2;
  cmd_state.if_mode = 4;
  tok_state rest;
  // Keeps the position after the name list, from which load_rows parses if and in a second time.
  tok_save(&rest);
  if (int rc = cmd_parse()) return rc;
  LoadFlags f;
  f.list = !items.empty();
  f.ifin = obs_range.if_given || obs_range.in_given;
  const bool clear = opt_switch("clear", 5, 0) == 1;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  if (!clear && !replace && data_change_count != 0) return err_report(4);
  char table[512] = "";
  if (int rc = odbc_opt_word("table", 1, table, sizeof table)) return rc;
  const bool has_table = table[0] != 0;
  // From here on line holds the text of exec(), with room for line_capacity bytes.
  if (int rc = odbc_opt_word("exec", 1, line, line_capacity)) return rc;
  const bool has_exec = line[0] != 0;
  if (has_table && has_exec) {
    out_line_in(OUT_ERROR, {"table() and exec() are mutually exclusive"});
    return 198;
  }
  if (!has_table && !has_exec) {
    out_line_in(OUT_ERROR, {"table() or exec() is required"});
    return 198;
  }
  char dsn[512] = "";
  if (int rc = odbc_opt_word("dsn", 3, dsn, sizeof dsn)) return rc;
  if (dsn[0])
    if (int rc = odbc_set_dsn(dsn)) return rc;
  if (!odbc_params.dsn[0]) {
    out_line_in(OUT_ERROR, {"dsn() required"});
    return 198;
  }
  f.lowercase = opt_switch("lowercase", 3, 0) == 1;
  f.noquote = opt_switch("noquote", 3, 0) == 1;
  f.sqlshow = opt_switch("sqlshow", 3, 0) == 1;
  f.allstring = opt_switch("allstring", 6, 0) == 1;
  f.datestring = opt_switch("datestring", 7, 0) == 1;
  if (int rc = odbc_conn_options(&odbc_params)) return rc;
  if (int rc = opt_finish()) return rc;
  if (int rc = odbc_connect(&h, CONN_LOAD)) return rc;
  std::string sql;
  if (has_table) {
    std::string name = table;
    // A table name is always delimited unless noquote: the driver then
    // takes every character of it as part of the name.
    if (!f.noquote) {
      // A quote inside the name is doubled: the table a"b gives SELECT * FROM "a""b".
      name = "\"";
      for (const char *p = table; *p; ++p) {
        if (*p == '"') name += '"';
        name += *p;
      }
      name += '"';
    }
    sql = "SELECT * FROM " + name;
  } else {
    sql = line;
  }
  if (f.sqlshow) out_note({sql.c_str()});
  // odbc_exec_failed has already released the handles, so this path must not reach the release
  // below.
  if (!odbc_execute(&h, sql.c_str())) return odbc_exec_failed(&h);
  const int rc = load_rows(&h, items, f, rest);
  odbc_release(&h);
  return rc;
}
