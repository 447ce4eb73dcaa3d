// The ODBC load dialog's state, its lists filled through the ODBC layer's
// dialog calls, and the odbc load command it builds.  Every text that goes
// into a quoted option is quoted by the one path-quoting rule, so that
// quotes, "$" and backquotes in it cannot change the command.
#include "dialog/builtin/odbcload.h"

#include <cstring>

#include "dialog/builtin/builtinrun.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interchange/odbc/odbcdlg.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "viewer/viewer.h"
#include "w/cmdquote.h"
#include "w/cmdwin.h"
#include "w/msgbox.h"

// Holds the dialog's choices, fills its lists from the ODBC layer and turns them into one odbc
// load command. The lists depend on each other: a source brings its tables and a table its
// columns, so each new choice first clears what hangs on the old one. odbcload_ok sets done only
// after the command was built and submitted, so a failed check keeps the dialog up. odbcload()
// gives write access to the state, so the text fields and options can be set there directly.
const OdbcLoadView *odbcload_view = nullptr;

namespace {

// Column names the command names at most; beyond, all are loaded.
constexpr size_t COLUMNS_MAX = 100;
// Compared with the names plus the 10 characters of "odbc load ", which leaves 4971 for the names
// and their blanks.
constexpr size_t COLUMNS_LENGTH_MAX = 4981;

odbcload_state st;

void refresh() {
  if (odbcload_view && odbcload_view->refresh) odbcload_view->refresh();
}

// The names of one listing (kind 0 sources, 1 tables, 2 columns).
std::vector<std::string> listing(const char *dsn, const char *table, int kind) {
  std::vector<std::string> names;
  odbc_handles h;
  // Each listing makes its own connection with the current user and password. If that fails the
  // list is simply empty.
  if (odbc_dlg_connect(&h, dsn, 0, st.user.c_str(), st.password.c_str(), kind == 0) == 0) {
    char out[129];
    while (odbc_dlg_list_next(&h, out, table, kind)) names.emplace_back(out);
  }
  odbc_dlg_disconnect(&h, false);
  return names;
}

// Returns false so that a check can show its message and leave in one statement.
bool fail(const char *line1, const char *line2 = nullptr) {
  (void)stopbox(BOX_STOP, line1, line2);
  return false;
}

// name(QUOTED) and a blank; false after the quoting rule's stop box.
bool quoted_option(std::string &cmd, const char *name, const std::string &text) {
  std::string q;
  // On failure cmd has not been touched yet.
  if (cmdquote_path(text, q)) return false;
  cmd += std::string(name) + "(" + q + ") ";
  return true;
}

}  // namespace

odbcload_state &odbcload() { return st; }

// Follows the command's order: column names, if, in, then the comma and the options. The result is
// written only on success, so a caller's string is unchanged after a failed check.
bool odbcload_build_command(std::string *out) {
  std::string cmd = "odbc load ";
  if (!st.sql_on) {
    std::string names;
    size_t n = 0;
    for (size_t i = 0; i < st.columns.size(); ++i)
      if (i < st.column_sel.size() && st.column_sel[i]) {
        names += st.columns[i] + " ";
        ++n;
      }
    // Too many names is no failure: with 101 columns picked the names are left out, and the
    // command loads every column.
    if (n > COLUMNS_MAX || cmd.size() + names.size() > COLUMNS_LENGTH_MAX) {
      (void)stopbox(BOX_STOP, "Too many variables explicitly selected!",
                    "Loading ALL variables implicitly.");
      names.clear();
    }
    cmd += names;
  }
  if (!st.if_text.empty()) cmd += "if " + st.if_text + " ";
  if (st.range_on) {
    if (st.first_obs.empty()) return fail("Must specify lower obs range!");
    if (st.last_obs.empty()) return fail("Must specify upper obs range!");
    // Observations 1 and 100 give "in 1/100"; the comma added next closes it, so no blank is
    // needed.
    cmd += "in " + st.first_obs + "/" + st.last_obs;
  }
  cmd += ", ";
  if (st.sql_on) {
    if (st.sql.empty()) return fail("Must enter sql command!");
    if (!quoted_option(cmd, "exec", st.sql)) return false;
  } else {
    if (st.table_sel < 0) return fail("Must specify table to load!");
    if (!quoted_option(cmd, "table", st.tables[(size_t)st.table_sel])) return false;
  }
  if (st.source_sel < 0) return fail("Must specify DSN to use!");
  if (!quoted_option(cmd, "dsn", st.sources[(size_t)st.source_sel])) return false;
  if (!st.user.empty() && !quoted_option(cmd, "user", st.user)) return false;
  if (!st.password.empty() && !quoted_option(cmd, "password", st.password)) return false;
  if (st.clear) cmd += "clear ";
  if (st.lowercase) cmd += "lowercase ";
  if (st.noquote) cmd += "noquote ";
  // Equal length is refused too, because the line also has to hold the terminating zero.
  if ((int64_t)cmd.size() >= (int64_t)line_capacity) return fail("The command is too long.");
  *out = cmd;
  return true;
}

void odbcload_fill_sources() {
  st.sources = listing(nullptr, nullptr, 0);
  // The old index could point at another source in the new list.
  st.source_sel = -1;
  refresh();
}

void odbcload_select_source(int index) {
  st.tables.clear();
  st.columns.clear();
  st.column_sel.clear();
  st.table_sel = -1;
  st.source_sel = index >= 0 && index < (int)st.sources.size() ? index : -1;
  // Runs only for an index that passed the range check; otherwise the table list stays empty.
  if (st.source_sel >= 0) st.tables = listing(st.sources[(size_t)index].c_str(), nullptr, 1);
  refresh();
}

void odbcload_select_table(int index) {
  st.columns.clear();
  st.column_sel.clear();
  st.table_sel = index >= 0 && index < (int)st.tables.size() ? index : -1;
  if (st.source_sel >= 0 && st.table_sel >= 0) {
    st.columns = listing(st.sources[(size_t)st.source_sel].c_str(),
                         st.tables[(size_t)st.table_sel].c_str(), 2);
    // One flag per column, all off; the toggle checks its index against this vector.
    st.column_sel.assign(st.columns.size(), 0);
  }
  refresh();
}

void odbcload_toggle_column(int index) {
  if (index < 0 || index >= (int)st.column_sel.size()) return;
  st.column_sel[(size_t)index] = !st.column_sel[(size_t)index];
  refresh();
}

void odbcload_select_all(bool on) {
  st.column_sel.assign(st.columns.size(), on ? 1 : 0);
  refresh();
}

// The lower lists go first, as they belong to a source that is no longer selected after the
// refill.
void odbcload_refresh_lists() {
  st.sources.clear();
  st.tables.clear();
  st.columns.clear();
  st.column_sel.clear();
  st.table_sel = -1;
  odbcload_fill_sources();
}

void odbcload_help() {
  tok_fullstate saved;
  // The help call reads its topic from the tokenizer, so the state of the command being parsed is
  // set aside and put back afterwards.
  tok_save_all(&saved);
  tok_set("help odbc");
  (void)viewer_dialog_help();
  tok_restore_all(&saved);
}

bool odbcload_ok() {
  std::string cmd;
  if (!odbcload_build_command(&cmd)) return false;
  // Without a password the command goes through the Command window as if it had been typed there.
  if (st.password.empty()) {
    cmdwin_set_text(cmd.c_str());
    cmdwin_submit();
  } else {
    // Shown nowhere: no echo and no Review entry.
    submit_command(cmd.c_str(), false);
  }
  st.done = true;
  return true;
}

void odbcload_cancel() { st.done = true; }

int odbcload_dlg_open() {
  if (builtin_no_windows()) return err_report(8002);
  if (st.open) return 0;
  st = odbcload_state{};
  st.open = true;
  // A window that cannot be made ends the call quietly with 0.
  if (odbcload_view && odbcload_view->create && !odbcload_view->create()) {
    st.open = false;
    return 0;
  }
  // Filled after the window exists, so that the refresh at its end has something to update.
  odbcload_fill_sources();
  while (!st.done)
    if (!builtin_wait()) break;
  if (odbcload_view && odbcload_view->destroy) odbcload_view->destroy();
  st.open = false;
  return 0;
}
