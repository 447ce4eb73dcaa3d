// The odbc command's front and what its subcommands share: the remembered
// connection parameters, the connection options and string, the connect
// procedure with its debug echo, the two diagnostics reports, the class-store
// lists and the writer of delimited SQL identifiers.
#pragma once
#include <cstdint>
#include <string>

#include "engine/class/clsstore.h"
#include "engine/interchange/odbc/odbcdm.h"

// The handles of one command (or of one dialog listing).
struct odbc_handles {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT stmt = nullptr;
};

// Completion modes of the driver connect.
enum : uint16_t { ODBC_NOPROMPT = 0, ODBC_COMPLETE = 1, ODBC_PROMPT = 2, ODBC_REQUIRED = 3 };

// What carries over between commands: the current data-source name; the
// user name, password and completion mode of the command being run.
struct odbc_params_rec {
  char dsn[129];
  char user[246];
  char password[246];
  uint16_t mode;
};
extern odbc_params_rec odbc_params;

// The command word `odbc`.
[[nodiscard]] int odbc_cmd();

// Clears the record once per process (the first command or dialog connect).
void odbc_params_once();
void odbc_params_clear(odbc_params_rec *p);
// Allocates the environment (ODBC 3) and the connection handle: 0, or 682
// after its message with both released.  env_close frees what is set.
[[nodiscard]] int odbc_env_open(odbc_handles *h, bool messages);
void odbc_env_close(odbc_handles *h);

// Reads user(), password() and dialog(): 0 or 198 after its message.
[[nodiscard]] int odbc_conn_options(odbc_params_rec *p);
// Makes text the current data-source name; 198 with the message when it is
// longer than 128 characters.
[[nodiscard]] int odbc_set_dsn(const char *text);
// 198, after a line naming the option, when the data-source name, user
// name or password holds a character that would add attributes to the
// connection string (";", "{", "}"); else 0.  noisy false prints nothing.
[[nodiscard]] int odbc_check_params(const odbc_params_rec *p, bool noisy);
// "DSN=...;" then UID= and PWD= when given.
std::string odbc_conn_string(const odbc_params_rec *p);
// The text with each PWD attribute's value replaced by asterisks.
std::string odbc_mask_password(const char *text);

// How the connect procedure varies between subcommands.
enum OdbcConnStyle { CONN_PLAIN, CONN_LOAD, CONN_QUERY, CONN_DESCRIBE, CONN_QUIET };
// Connects with the current parameters and allocates the statement into
// h->stmt: 0, 198 (unsafe parameters) or 682 after the report.
[[nodiscard]] int odbc_connect(odbc_handles *h, OdbcConnStyle style);
// Frees the statement (when set) and disconnects.
void odbc_release(odbc_handles *h);

// r(sqlerror) = rc, the first diagnostic of the handle under debug.
void odbc_sqlerror(SQLSMALLINT kind, SQLHANDLE handle, int rc);
// The statement's (when given), connection's and environment's
// diagnostics; true when any was found.
bool odbc_report_diag(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt = SQL_NULL_HSTMT);
// True when the server name reads exactly "EXCEL".
bool odbc_is_excel(odbc_handles *h);

// Gets (making it when missing) and empties an array of "__ODBC_INFO"
// into *key; 0 or the class store's code.
[[nodiscard]] int odbc_info_array(const char *member, cls_key *key);

// An identifier for SQL text: a plain one (a letter or "_", then letters,
// digits, "_") as it is, any other between quote characters with each of
// them doubled.  False when one is needed and quote is empty.
bool odbc_identifier(const char *name, const char *quote, std::string *out);
// The driver's identifier quote character (empty when it reports none).
std::string odbc_quote_char(odbc_handles *h);
