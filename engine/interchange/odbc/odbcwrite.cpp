// odbc insert and odbc update: each observation of the range becomes one
// INSERT or UPDATE statement built as text; numbers are written so that
// they read back as the same value, identifiers are delimited when needed.
#include "engine/interchange/odbc/odbcwrite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interchange/odbc/odbcload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"

namespace {
// What insert and update share. parse_common fills the variables, table and switches;
// finish_connect then sets the handles and the quote character, so column_name and run may be
// called only after it. The pointer h refers to the command's own parameter, so a job must not
// outlive the command. Only insert heeds quoted.
struct WriteJob {
  odbc_handles *h = nullptr;
  std::vector<int> vars;
  std::string table;
  std::string quote;
  bool quoted = false, sqlshow = false;
};
}  // namespace

std::string odbc_double_text(double x, bool key) {
  char buf[400];
  // Fixed notation is tried first and read back with strtod. A value such as 1e-30 prints as zeros
  // with 20 decimals, so it falls to 17 significant digits, which are enough to restore any
  // double. The longest fixed form, 309 digits with sign, point and 20 decimals, fits the buffer.
  snprintf(buf, sizeof buf, key ? "%f" : "%20.20f", x);
  if (strtod(buf, nullptr) != x) snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

static std::string sql_string(const char *s) {
  std::string out = "'";
  for (; *s; ++s) {
    // An inner quote is doubled so that it does not end the literal: it's becomes 'it''s'.
    if (*s == '\'') out += '\'';
    out += *s;
  }
  return out + "'";
}

// The value of variable v at observation i as SQL text.
static std::string sql_value(int v, int i, bool quoted, bool key) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) {
    char buf[TYPE_STR_MAX + 1];
    return sql_string(data_getstr(v, i, buf));
  }
  const double x = data_getnum(v, i);
  // Returned before the quoted option applies, so a missing number is the bare keyword NULL and
  // not a string. An empty string, by contrast, has already been written as ''.
  if (is_missing(x)) return "NULL";
  std::string s;
  if (type == TYPE_BYTE || type == TYPE_INT || type == TYPE_LONG) {
    char buf[32];
    snprintf(buf, sizeof buf, "%li", (long)x);
    s = buf;
  } else {
    s = odbc_double_text(x, key);
  }
  return quoted ? "'" + s + "'" : s;
}

static std::string sql_type(int type) {
  // A string type is its own length, so type 12 gives CHAR(12).
  if (type_is_str(type)) return " CHAR(" + std::to_string(type) + ")";
  switch (type) {
    case TYPE_BYTE: return " SMALLINT";
    case TYPE_INT: case TYPE_LONG: return " INTEGER";
    case TYPE_FLOAT: return " FLOAT";
    default: return " DOUBLE PRECISION";
  }
}

// The words of as(): separated by blanks and the punctuation characters.
static std::vector<std::string> as_words(const char *text) {
  static const char seps[] = " \t\\\"'`@~:;,<>/?!|#$%^&*()-+=[]{}";
  std::vector<std::string> words;
  std::string cur;
  for (const char *p = text;; ++p) {
    // The terminator also ends a word, so the last one is stored before the loop stops. Runs of
    // separators add no empty words: "a, b_1;c" gives a, b_1 and c, since the underscore is not a
    // separator.
    if (!*p || strchr(seps, *p)) {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  return words;
}

// A column name for the statement; 198 after its message when it needs
// delimiting and the driver names no quote character.
static int column_name(const WriteJob &j, const std::string &name, std::string *out) {
  if (odbc_identifier(name.c_str(), j.quote.c_str(), out)) return 0;
  out_line_in(OUT_ERROR, {"column name ", name.c_str(),
                          " needs delimiting, but the data source has no quote character"});
  return 198;
}

static bool run(WriteJob &j, const std::string &sql) {
  // Shown before it runs, so that a statement that fails can still be seen.
  if (j.sqlshow) out_note({sql.c_str()});
  return odbc_execute(j.h, sql.c_str());
}

// Parses what insert and update share; the range cut to the observations.
static int parse_common(WriteJob *j, char *dsn, size_t dsnsize) {
  if (dataset.N == 0) {
    (void)err_report(2000);
    return 2000;
  }
  if (var_table.count == 0) return err_report(111);
  cmd_state.varlist_mode = 0;
  cmd_state.in_mode = 2;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  // The range may reach past the data, and reading an observation beyond N must be avoided.
  if (obs_range.last > dataset.N) obs_range.last = dataset.N;
  // Copied because parsed_varlist is shared and a later option with a variable list overwrites it.
  j->vars.assign(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);
  j->quoted = opt_switch("quoted", 1, 0) == 1;
  j->sqlshow = opt_switch("sqlshow", 3, 0) == 1;
  char table[512] = "";
  if (int rc = odbc_opt_word("table", 1, table, sizeof table)) return rc;
  if (int rc = odbc_opt_word("dsn", 3, dsn, (int)dsnsize)) return rc;
  j->table = table;
  return 0;
}

static int need_table_dsn(const WriteJob &j, const char *dsn) {
  // The dsn must stand in the command itself: a source remembered from an earlier command is not
  // enough for writing.
  if (!j.table.empty() && dsn[0]) return 0;
  out_line_in(OUT_ERROR, {"Both a table and dsn are required."});
  return 198;
}

static int finish_connect(WriteJob *j, odbc_handles *h) {
  if (int rc = odbc_conn_options(&odbc_params)) return rc;
  // Each command reads its own options before this function is called, since opt_finish ends the
  // reading of options. The quote character comes last because it is asked of the open connection.
  if (int rc = opt_finish()) return rc;
  if (int rc = odbc_connect(h, CONN_PLAIN)) return rc;
  j->h = h;
  j->quote = odbc_quote_char(h);
  return 0;
}

int odbc_insert(odbc_handles h, char *line) {
  WriteJob j;
  char dsn[512] = "";
  if (int rc = parse_common(&j, dsn, sizeof dsn)) return rc;
  // Kept as 0 or 1 so that their sum shows whether more than one was given.
  const int create = opt_switch("create", 2, 0) == 1;
  const int overwrite = opt_switch("overwrite", 4, 0) == 1;
  const int insert = opt_switch("insert", 3, 0) == 1;
  if (int rc = odbc_opt_word("as", 2, line, line_capacity)) return rc;
  if (create + overwrite + insert > 1) {
    out_line_in(OUT_ERROR, {"create, overwrite, and insert are mutually ", "exclusive options"});
    return 198;
  }
  if (dsn[0])
    if (int rc = odbc_set_dsn(dsn)) return rc;
  if (int rc = need_table_dsn(j, dsn)) return rc;
  if (int rc = finish_connect(&j, &h)) return rc;
  const std::vector<std::string> as = as_words(line);
  // The column names: as() words first, then the variables' own names.
  std::vector<std::string> cols;
  // For variables a, b and c, as("x y") gives the columns x, y and c.
  for (size_t i = 0; i < j.vars.size(); ++i)
    cols.push_back(i < as.size() ? as[i] : var_table.names[j.vars[i] - 1]);
  // The INSERT names the same columns, and any as() words beyond the
  // variables (which the data source then refuses).
  std::vector<std::string> listed = cols;
  for (size_t i = j.vars.size(); i < as.size(); ++i) listed.push_back(as[i]);
  int rc = 0;
  // Both lists are turned into identifiers, cols for CREATE TABLE and listed for INSERT. After the
  // first failure rc keeps the rest from being tried.
  for (auto *names : {&cols, &listed})
    for (std::string &c : *names)
      if (!rc) rc = column_name(j, c, &c);
  if (rc) {
    odbc_release(&h);
    return rc;
  }
  if (create) {
    std::string sql = "CREATE TABLE " + j.table + " (";
    for (size_t i = 0; i < j.vars.size(); ++i)
      sql += (i ? ", " : "") + cols[i] + sql_type(var_table.types[j.vars[i] - 1]);
    // A failed statement has its handles released by odbc_exec_failed, so it returns at once.
    if (!run(j, sql + ")")) return odbc_exec_failed(&h);
  } else if (overwrite) {
    // Removes the rows but keeps the table and its column types. Without create or overwrite, rows
    // are added to what is there.
    if (!run(j, "DELETE FROM " + j.table)) return odbc_exec_failed(&h);
  }
  // The part before the values is the same for each observation, so it is built once and copied in
  // the loop.
  std::string head = "INSERT INTO " + j.table + " (";
  for (size_t i = 0; i < listed.size(); ++i) head += (i ? ", " : "") + listed[i];
  head += ") VALUES (";
  std::string sql;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (!cmd_touse(i)) continue;
    sql = head;
    for (size_t k = 0; k < j.vars.size(); ++k)
      sql += (k ? ", " : "") + sql_value(j.vars[k], i, j.quoted, false);
    if (!run(j, sql + ")")) return odbc_exec_failed(&h);
  }
  odbc_release(&h);
  return 0;
}

int odbc_update(odbc_handles h, char *line) {
  (void)line;
  WriteJob j;
  char dsn[512] = "";
  if (int rc = parse_common(&j, dsn, sizeof dsn)) return rc;
  const std::vector<int> vars = j.vars;
  // Saved with the variables before opt_varlist parses the where() variable, so that the loop uses
  // the range of the command.
  const int32_t first = obs_range.first, last = obs_range.last;
  if (dsn[0])
    if (int rc = odbc_set_dsn(dsn)) return rc;
  if (int rc = need_table_dsn(j, dsn)) return rc;
  int32_t key[2] = {0, 0};
  const int nkey = opt_varlist("where", 3, key, 2);
  // Exactly one key variable is accepted, since the WHERE clause below compares a single column.
  if (nkey != 1) {
    out_line_in(OUT_ERROR, {"where(varname) is required"});
    return 198;
  }
  j.vars = vars;  // the option's list reuses the list result
  if (int rc = finish_connect(&j, &h)) return rc;
  std::vector<std::string> cols;
  std::string keycol;
  int rc = column_name(j, var_table.names[key[0] - 1], &keycol);
  for (int v : j.vars) {
    cols.emplace_back();
    if (!rc) rc = column_name(j, var_table.names[v - 1], &cols.back());
  }
  if (rc) {
    odbc_release(&h);
    return rc;
  }
  for (int32_t i = first; i <= last; ++i) {
    if (!cmd_touse(i)) continue;
    std::string sql = "UPDATE " + j.table + " SET ";
    for (size_t k = 0; k < j.vars.size(); ++k)
      sql += (k ? ", " : "") + cols[k] + " = " + sql_value(j.vars[k], i, false, false);
    // As a key, 2.5 is written 2.500000, with six decimals instead of twenty, provided that this
    // reads back as the same value.
    const std::string kv = sql_value(key[0], i, false, true);
    // In SQL a comparison with = NULL is not true for any row, so a missing key needs IS NULL. A
    // string key holding the word NULL is not mistaken for it, because sql_value has put it in
    // quotes.
    sql += " WHERE " + keycol + (kv == "NULL" ? " IS NULL" : " = " + kv);
    // An observation whose key matches no row is not an error, as odbc_execute accepts
    // SQL_NO_DATA, and the loop goes on.
    if (!run(j, sql)) return odbc_exec_failed(&h);
  }
  odbc_release(&h);
  return 0;
}
