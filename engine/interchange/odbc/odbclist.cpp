// odbc list, query and describe: what a user can load, one row per data
// source, table or column, each row a link to the next step.
#include "engine/interchange/odbc/odbclist.h"

#include <cstring>
#include <string>

#include "engine/class/clsstore.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// Answers three listing commands from the driver manager or from catalogue calls on a connection.
// Query and describe read their words and options before they connect, then bind buffers to
// catalogue columns and fetch row after row; list needs just the environment handle. A fetched
// name goes both to the output and into an array from odbc_info_array. Names enter a link only
// after odbc_link_safe finds none of its listed characters in them, and are otherwise printed as
// plain text. The output class out_class is shared state that each command saves and restores
// around its listing.
bool odbc_link_safe(const char *text) { return !strpbrk(text, "\"{}`$\\"); }

static void pad_to(size_t shown, size_t column) {
  // The test comes before the subtraction because both sizes are unsigned: 40 shown in a column of
  // 35 would wrap round to a huge count.
  if (shown < column) out_spaces((int)(column - shown));
}

// Prints Qtag text in the current class.
static void qtag_in_class(const std::string &text) {
  out_apply_class();
  out_qtag(text.c_str());
}

// A line of a listing's head in the text class: the label, a name from
// the data source as a result (never as markup), then an optional link.
static void labelled_line(const char *label, const char *value, const std::string &link) {
  // Leaves out_class at the text class, so callers save the old class before the first call.
  out_class = OUT_TEXT;
  out_text(label);
  out_class = OUT_RESULT;
  out_text(value);
  out_class = OUT_TEXT;
  if (!link.empty()) qtag_in_class(link);
  out_newline();
}

static void list_row(const char *name, const char *desc, bool header) {
  if (header || !odbc_link_safe(name))
    out_text(name);
  else
    qtag_in_class(std::string("{nuvra odbc query \"") + name + "\":" + name + "}");
  // A source name has at most 32 characters, its buffer in odbc_list being 33 bytes, so at least
  // three blanks follow it.
  pad_to(strlen(name), 35);
  // 35 columns of name and 43 of driver text make 78, which stays within the 79-column rules
  // around the listing.
  out_text(std::string(desc).substr(0, 43).c_str());
}

int odbc_list(odbc_handles h) {
  if (tok_next(tok_chars_std)[0]) {
    out_line_in(OUT_ERROR, {"invalid syntax"});
    return 198;
  }
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  list_row("Data Source Name", "Driver", true);
  out_newline();
  out_hline79();
  cls_key ds = CLS_NULL, dsdesc = CLS_NULL, dslabel = CLS_NULL;
  int rc = odbc_info_array("DS", &ds);
  if (!rc) rc = odbc_info_array("DSDESC", &dsdesc);
  if (!rc) rc = odbc_info_array("DSLABEL", &dslabel);
  // Entry 0 of the three arrays is a placeholder, pushed to all of them so that one index means
  // the same source in each. Its label says that nothing is configured until the loop finds a
  // first source.
  if (!rc) rc = cls_array_push_string(ds, "");
  if (!rc) rc = cls_array_push_string(dsdesc, "");
  if (!rc) rc = cls_array_push_string(dslabel, "<ODBC data sources have not been configured>");
  for (bool first = true; !rc; first = false) {
    SQLCHAR name[33] = "", desc[256] = "";
    SQLSMALLINT nl = 0, dl = 0;
    odbc_rc = odbc_api.DataSources(h.env, SQL_FETCH_NEXT, name, sizeof name, &nl, desc,
                                   sizeof desc, &dl);
    if (!odbc_ok(odbc_rc)) break;
    const char *n = reinterpret_cast<char *>(name), *d = reinterpret_cast<char *>(desc);
    // A source exists, so the label of entry 0 turns from the "not configured" text into a prompt.
    if (first) rc = cls_array_set_string(dslabel, 0, "<Select one>");
    list_row(n, d, false);
    out_newline();
    if (!rc) rc = cls_array_push_string(ds, n);
    if (!rc) rc = cls_array_push_string(dsdesc, d);
    if (!rc) rc = cls_array_push_string(dslabel, (std::string(n) + " -- " + d).c_str());
  }
  if (!rc) out_hline79();
  out_class = saved;
  return rc;
}

bool odbc_list_tables(odbc_handles *h) {
  const bool excel = odbc_is_excel(h);
  SQLCHAR pattern[] = "%", type[] = "TABLE";
  // The pattern "%" matches any table name, and 5 is the length of "TABLE". A null type of length
  // 0 leaves the result unfiltered by type.
  odbc_rc = odbc_api.Tables(h->stmt, nullptr, 0, nullptr, 0, pattern, SQL_NTS,
                            excel ? nullptr : type, excel ? 0 : 5);
  return odbc_ok(odbc_rc);
}

// The first word after the subcommand, a leading double quote dropped;
// false when there is none (the tokenizer then stands before the comma).
static bool first_word(std::string *out) {
  const std::string w = tok_next(tok_chars_std);
  if (w.empty() || w == ",") {
    // The comma goes back so that the option parser still finds it.
    if (!w.empty()) tok_unget();
    return false;
  }
  *out = w[0] == '"' ? w.substr(1) : w;
  return true;
}

int odbc_query(odbc_handles h) {
  std::string name;
  // A lone double quote counts as a word but leaves an empty name; like no word at all, it falls
  // back to the source already held in odbc_params.
  if (first_word(&name) && !name.empty()) {
    if (int rc = odbc_set_dsn(name.c_str())) return rc;
  } else if (!odbc_params.dsn[0]) {
    out_line_in(OUT_ERROR, {"no DataSourceName specified"});
    return 198;
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  if (int rc = odbc_conn_options(&odbc_params)) return rc;
  if (int rc = opt_finish()) return rc;
  // Connecting comes last, so a wrong option is reported without contacting the data source. After
  // this call succeeds, each way out must release the handles.
  if (int rc = odbc_connect(&h, CONN_QUERY)) return rc;
  char dbname[256] = "";
  SQLSMALLINT len = 0;
  odbc_rc = odbc_api.GetInfo(h.dbc, SQL_DATABASE_NAME, dbname, sizeof dbname - 1, &len);
  if (!odbc_ok(odbc_rc)) {
    // GetInfo ran on the connection, so its diagnostics hang on the connection handle; those of
    // the table query below hang on the statement.
    odbc_sqlerror(SQL_HANDLE_DBC, h.dbc, odbc_rc);
    odbc_release(&h);
    return 682;
  }
  if (!odbc_list_tables(&h)) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    odbc_sqlerror(SQL_HANDLE_STMT, h.stmt, odbc_rc);
    out_class = saved;
    odbc_release(&h);
    return 682;
  }
  SQLCHAR table[129] = "";
  SQLLEN ind = 0;
  // Column 3 of the SQLTables result is the table name. The driver keeps this address and writes
  // into it at each fetch.
  odbc_api.BindCol(h.stmt, 3, SQL_C_CHAR, table, sizeof table, &ind);
  const unsigned char saved = out_class;
  labelled_line("DataSource: ", odbc_params.dsn, "");
  labelled_line("Path      : ", dbname, "");
  out_hline79();
  cls_key arr = CLS_NULL;
  int rc = odbc_info_array("TABLE", &arr);
  while (!rc) {
    // For a NULL the driver sets just the indicator, so without this the previous row's name would
    // appear again.
    table[0] = 0;
    if (!odbc_ok(odbc_api.Fetch(h.stmt))) break;
    const char *t = reinterpret_cast<char *>(table);
    if (odbc_link_safe(t))
      qtag_in_class(std::string("{nuvra odbc desc \"") + t + "\", dialog(complete):" + t + "}");
    else
      out_text(t);
    out_newline();
    rc = cls_array_push_string(arr, t);
  }
  if (!rc) out_hline79();
  out_class = saved;
  odbc_release(&h);
  return rc;
}

static void describe_row(const char *name, const char *type, bool header) {
  std::string shown(name);
  // A name of 40 characters shows as 32 plus "..", 34 in all, which leaves ten blanks before the
  // type at column 44.
  if (shown.size() > 32) shown = shown.substr(0, 32) + "..";
  if (header) {
    out_text(shown.c_str());
  } else {
    const unsigned char saved = out_class;
    out_class = OUT_RESULT;
    out_text(shown.c_str());
    out_class = saved;
  }
  pad_to(shown.size(), 44);
  out_text(type);
}

int odbc_describe(odbc_handles h) {
  std::string table;
  if (!first_word(&table)) {
    out_line_in(OUT_ERROR, {"must specify a TableName"});
    return 198;
  }
  if (table.size() > 128) {
    out_line_in(OUT_ERROR, {"TableName too long"});
    return 198;
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  char dsn[512] = "";
  if (!opt_string("dsn", 3, dsn, sizeof dsn, 1)) return 9701;
  if (dsn[0])
    if (int rc = odbc_set_dsn(dsn)) return rc;
  // Without dsn() the source of an earlier command, if odbc_params still holds one, is used.
  if (!odbc_params.dsn[0]) {
    out_line_in(OUT_ERROR, {"dsn() required"});
    return 198;
  }
  if (int rc = odbc_conn_options(&odbc_params)) return rc;
  if (int rc = opt_finish()) return rc;
  if (int rc = odbc_connect(&h, CONN_DESCRIBE)) return rc;
  odbc_rc = odbc_api.Columns(h.stmt, nullptr, 0, nullptr, 0,
                             reinterpret_cast<SQLCHAR *>(const_cast<char *>(table.c_str())),
                             SQL_NTS, nullptr, 0);
  SQLCHAR col[129] = "", type[129] = "";
  SQLLEN ci = 0, ti = 0;
  // Columns 4 and 6 of the SQLColumns result are the column name and the data source's own type
  // name.
  if (!odbc_ok(odbc_rc) || !odbc_ok(odbc_api.BindCol(h.stmt, 4, SQL_C_CHAR, col, sizeof col, &ci)) ||
      !odbc_ok(odbc_api.BindCol(h.stmt, 6, SQL_C_CHAR, type, sizeof type, &ti))) {
    odbc_release(&h);
    return 682;
  }
  const unsigned char saved = out_class;
  const std::string d = odbc_params.dsn;
  labelled_line("DataSource: ", d.c_str(),
                odbc_link_safe(d.c_str()) ? " ({nuvra odbc query \"" + d + "\", dialog(complete):query})" : "");
  labelled_line("Table:      ", table.c_str(),
                odbc_link_safe(table.c_str())
                    ? " ({nuvra odbc load, table(\"" + table + "\") dialog(complete):load})"
                    : "");
  out_hline79();
  describe_row("Variable Name", "Variable Type", true);
  out_newline();
  out_hline79();
  cls_key vars = CLS_NULL, labs = CLS_NULL;
  int rc = odbc_info_array("VARIABLES", &vars);
  if (!rc) rc = odbc_info_array("VARLABELS", &labs);
  // Numbers just the names that name_check refuses: the first of them becomes var1, whatever its
  // position in the table.
  int invalid = 1;
  while (!rc) {
    col[0] = type[0] = 0;
    if (!odbc_ok(odbc_api.Fetch(h.stmt))) break;
    const char *c = reinterpret_cast<char *>(col);
    describe_row(c, reinterpret_cast<char *>(type), false);
    out_newline();
    rc = cls_array_push_string(vars, c);
    // Builds the variable name that goes with the column: "unit price" becomes unit_price, and the
    // label entry reads unit_price="unit price".
    std::string v(c);
    for (char &ch : v)
      if (ch == ' ') ch = '_';
    if (name_check(v.c_str(), true)) v = "var" + std::to_string(invalid++);
    // Pushed only when the push to VARIABLES worked, so that the two arrays keep the same length
    // and order.
    if (!rc) rc = cls_array_push_string(labs, (v + "=\"" + c + "\"").c_str());
  }
  if (!rc) out_hline79();
  out_class = saved;
  odbc_release(&h);
  return rc;
}
