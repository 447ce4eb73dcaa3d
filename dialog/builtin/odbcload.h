// The ODBC load dialog: a data source, a table and its columns (or an SQL
// statement), the observations to keep and the options of odbc load; OK
// and Submit deliver the finished command.  The state lives here; the
// windows' front end shows it, writes its fields and calls the actions.
#pragma once
#include <string>
#include <vector>

struct odbcload_state {
  bool open = false, done = false;
  std::vector<std::string> sources, tables, columns;
  int source_sel = -1, table_sel = -1;
  std::vector<char> column_sel;  // per column
  // Fields the front end writes.
  std::string if_text, first_obs, last_obs, sql, user, password;
  bool range_on = false, sql_on = false, lowercase = false, clear = false, noquote = false;
};
odbcload_state &odbcload();

// The dialog's window, set by the front end; null: no window.
struct OdbcLoadView {
  bool (*create)();
  void (*refresh)();  // shows odbcload() again
  void (*destroy)();
};
extern const OdbcLoadView *odbcload_view;

// Runs the dialog until OK, Submit or Cancel: 0.
[[nodiscard]] int odbcload_dlg_open();

// Actions.
void odbcload_fill_sources();
void odbcload_select_source(int index);  // -1 none
void odbcload_select_table(int index);
void odbcload_toggle_column(int index);
void odbcload_select_all(bool on);
void odbcload_refresh_lists();
void odbcload_help();
// OK and Submit: false (the dialog stays) when the command cannot be built.
bool odbcload_ok();
void odbcload_cancel();
// The command OK delivers; false after the stop box of what is missing.
[[nodiscard]] bool odbcload_build_command(std::string *out);
