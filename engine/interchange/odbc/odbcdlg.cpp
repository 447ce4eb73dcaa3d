// The ODBC dialog's back end: connect, one name at a time from a catalogue
// listing, disconnect.  The catalogue query runs at the first listing call
// after each disconnect; later calls fetch the next row.
#include "engine/interchange/odbc/odbcdlg.h"

#include <cstring>
#include <string>

#include "engine/core/text.h"
#include "engine/interchange/odbc/odbclist.h"

// Serves a dialog that steps through names one call at a time and keeps its place between calls.
// odbc_dlg_connect opens the handles and, unless open_only is set, a connection with a statement;
// odbc_dlg_list_next returns one name per call; odbc_dlg_disconnect frees the handles and rearms
// list_restart. The flag and the name buffer are shared by the whole process, so table and column
// listings cannot overlap.
static bool list_restart = true;
// The driver writes fetched names here through the address given to BindCol, so the buffer must
// outlive the call that binds it.
static SQLCHAR name_buf[129];
static SQLLEN name_ind = 0;

int odbc_dlg_connect(odbc_handles *h, const char *dsn, int unused, const char *user,
                     const char *password, bool open_only) {
  (void)unused;
  if (odbc_dm_load()) return 680;
  odbc_params_once();
  if (int rc = odbc_env_open(h, true)) return rc;
  if (open_only) return 0;
  // From here on a failure leaves the environment and connection handles allocated for
  // odbc_dlg_disconnect to free.
  if (!dsn || !*dsn) return 682;
  odbc_params_rec p{};
  txt_lcopy(p.dsn, dsn, sizeof p.dsn);
  if (user) txt_lcopy(p.user, user, sizeof p.user);
  if (password) txt_lcopy(p.password, password, sizeof p.password);
  p.mode = ODBC_COMPLETE;
  if (odbc_check_params(&p, false)) return 682;
  // Replaced only after the check has passed, so refused values do not reach later commands.
  odbc_params = p;
  const std::string in = odbc_conn_string(&p);
  odbc_rc = odbc_api.DriverConnect(h->dbc, nullptr,
                                   reinterpret_cast<SQLCHAR *>(const_cast<char *>(in.c_str())),
                                   SQL_NTS, nullptr, 0, nullptr, p.mode);
  if (!odbc_ok(odbc_rc)) {
    odbc_api.Disconnect(h->dbc);
    (void)odbc_report_diag(h->env, h->dbc);
    return 682;
  }
  odbc_rc = odbc_api.AllocHandle(SQL_HANDLE_STMT, h->dbc, &h->stmt);
  if (!odbc_ok(odbc_rc)) {
    h->stmt = nullptr;
    odbc_api.Disconnect(h->dbc);
    (void)odbc_report_diag(h->env, h->dbc);
    return 682;
  }
  return 0;
}

bool odbc_dlg_list_next(odbc_handles *h, char *out, const char *table, int kind) {
  if (odbc_dm_load() || !out) return false;
  if (kind == 1 || kind == 2) {
    if (!h->stmt) return false;
    if (list_restart) {
      bool ok = false;
      if (kind == 1) {
        ok = odbc_list_tables(h) &&
             odbc_ok(odbc_api.BindCol(h->stmt, 3, SQL_C_CHAR, name_buf, sizeof name_buf, &name_ind));
      } else {
        ok = odbc_ok(odbc_api.BindCol(h->stmt, 4, SQL_C_CHAR, name_buf, sizeof name_buf, &name_ind)) &&
             odbc_ok(odbc_api.Columns(h->stmt, nullptr, 0, nullptr, 0,
                                      reinterpret_cast<SQLCHAR *>(const_cast<char *>(table ? table : "")),
                                      SQL_NTS, nullptr, 0));
      }
      if (!ok) {
        (void)odbc_report_diag(h->env, h->dbc, h->stmt);
        return false;
      }
      // Cleared only on success, so a failed query is retried at the next call. It stays false at
      // the end of the rows: another table or column listing needs odbc_dlg_disconnect and a new
      // connect.
      list_restart = false;
    }
    // A null name sets just the indicator, so without this the previous row's name would be
    // returned again.
    name_buf[0] = 0;
    odbc_rc = odbc_api.Fetch(h->stmt);
    if (!odbc_ok(odbc_rc)) {
      if (odbc_rc != SQL_NO_DATA) (void)odbc_report_diag(h->env, h->dbc, h->stmt);
      return false;
    }
    txt_lcopy(out, reinterpret_cast<char *>(name_buf), 129);
    return true;
  }
  SQLCHAR name[129] = "", desc[256] = "";
  SQLSMALLINT nl = 0, dl = 0;
  // The driver manager keeps this list's position in the environment, so no statement is needed
  // and an open_only connect is enough.
  odbc_rc = odbc_api.DataSources(h->env, SQL_FETCH_NEXT, name, sizeof name, &nl, desc, sizeof desc, &dl);
  if (!odbc_ok(odbc_rc)) return false;
  txt_lcopy(out, reinterpret_cast<char *>(name), 129);
  return true;
}

void odbc_dlg_disconnect(odbc_handles *h, bool keep) {
  (void)keep;
  if (odbc_dm_ready()) {
    if (h->stmt) odbc_api.FreeHandle(SQL_HANDLE_STMT, h->stmt);
    h->stmt = nullptr;
    if (h->dbc) odbc_api.Disconnect(h->dbc);
    odbc_env_close(h);
  }
  list_restart = true;
}
