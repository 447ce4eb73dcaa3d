// The odbc command: the front that loads the driver manager, opens the
// environment and runs a subcommand, and the connection services that every
// subcommand and the dialog back end share.
#include "engine/interchange/odbc/odbc.h"

#include <cstring>

#include "engine/class/clsobject.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interchange/odbc/odbcexec.h"
#include "engine/interchange/odbc/odbclist.h"
#include "engine/interchange/odbc/odbcload.h"
#include "engine/interchange/odbc/odbcwrite.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Carries an odbc command from its subcommand word to its return code and supplies the connection
// steps that subcommands share. odbc_cmd loads the driver manager, opens the environment, picks
// the subcommand by abbreviation and closes the handles when it returns. A subcommand such as
// odbc_exec fills odbc_params from its options, calls odbc_connect, which checks them, builds the
// connection string and allocates the statement, and ends with odbc_release. The data-source name
// stays in odbc_params between commands, while user and password are emptied whenever the
// connection options are read. Calls through odbc_api need a successful odbc_dm_load first.
odbc_params_rec odbc_params{};
static bool params_cleared = false;

void odbc_params_clear(odbc_params_rec *p) {
  p->dsn[0] = p->user[0] = p->password[0] = 0;
  p->mode = ODBC_NOPROMPT;
}

void odbc_params_once() {
  // This early return is what lets the data-source name survive from one command to the next.
  if (params_cleared) return;
  odbc_params_clear(&odbc_params);
  params_cleared = true;
}

// The steps build on each other: ODBC wants the version set before a connection handle is
// allocated from the environment. The first failure ends the chain, and whatever was allocated so
// far is released.
int odbc_env_open(odbc_handles *h, bool messages) {
  const char *fail = nullptr;
  if (!odbc_ok(odbc_api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h->env))) {
    // Reset so that odbc_env_close skips a handle that was not allocated.
    h->env = nullptr;
    fail = "failed to allocate environment handle";
  } else if (!odbc_ok(odbc_api.SetEnvAttr(h->env, SQL_ATTR_ODBC_VERSION,
                                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    fail = "failed to set the odbc application version to 3.x";
  } else if (!odbc_ok(odbc_api.AllocHandle(SQL_HANDLE_DBC, h->env, &h->dbc))) {
    h->dbc = nullptr;
    fail = "failed to allocate connection handle";
  }
  if (!fail) return 0;
  if (messages) out_line_in(OUT_ERROR, {fail});
  odbc_env_close(h);
  return 682;
}

void odbc_env_close(odbc_handles *h) {
  // The connection handle goes first, since ODBC refuses to free an environment that still has
  // one. h->stmt is not touched here, so odbc_release has to come earlier.
  if (h->dbc) odbc_api.FreeHandle(SQL_HANDLE_DBC, h->dbc);
  if (h->env) odbc_api.FreeHandle(SQL_HANDLE_ENV, h->env);
  h->dbc = nullptr;
  h->env = nullptr;
}

int odbc_set_dsn(const char *text) {
  // 128 characters and the ending zero fill dsn[129] exactly, which the strcpy below relies on. A
  // refused name leaves the previous one in place.
  if (strlen(text) > 128) {
    out_line_in(OUT_ERROR, {"DataSourceName too long"});
    return 198;
  }
  strcpy(odbc_params.dsn, text);
  return 0;
}

// One word of at most 245 characters from option name into dst.
static int conn_word(const char *name, char *dst, size_t size) {
  char buf[512] = "";
  if (!opt_string(name, 1, buf, sizeof buf, 1)) return 9701;
  // The ending zero needs a place too: with size 246, 245 characters fit and 246 do not. A longer
  // word loses its accepted mark and leaves dst as it was, yet the return is 0, so the caller goes
  // on as if the option were absent.
  if (strlen(buf) >= size) {
    opt_table.flags[opt_table.last - 1] &= (uint8_t)~OPT_ACCEPTED;
    return 0;
  }
  strcpy(dst, buf);
  return 0;
}

int odbc_conn_options(odbc_params_rec *p) {
  // Emptied first so that the user and password of an earlier command or dialog connect do not
  // carry over when the options are absent.
  p->user[0] = p->password[0] = 0;
  if (int rc = conn_word("user", p->user, sizeof p->user)) return rc;
  if (int rc = conn_word("password", p->password, sizeof p->password)) return rc;
  char mode[246] = "";
  if (int rc = conn_word("dialog", mode, sizeof mode)) return rc;
  // The empty word stands for an absent dialog() and selects noprompt, so an earlier mode does not
  // persist. Words are compared whole: "prom" ends in 198 and leaves p->mode unchanged.
  static const struct {
    const char *word;
    uint16_t mode;
  } modes[] = {{"", ODBC_NOPROMPT},
               {"noprompt", ODBC_NOPROMPT},
               {"prompt", ODBC_PROMPT},
               {"required", ODBC_REQUIRED},
               {"complete", ODBC_COMPLETE}};
  for (const auto &m : modes)
    if (strcmp(mode, m.word) == 0) {
      p->mode = m.mode;
      return 0;
    }
  out_line_in(OUT_ERROR, {"dialog(", mode, ") invalid, please choose from"});
  out_line_in(OUT_ERROR, {"noprompt, prompt, required, complete"});
  return 198;
}

int odbc_check_params(const odbc_params_rec *p, bool noisy) {
  const struct {
    const char *option;
    const char *value;
  } parts[] = {{"dsn()", p->dsn}, {"user()", p->user}, {"password()", p->password}};
  // odbc_conn_string inserts the values without quoting, so a data-source name like "a;UID=b"
  // would be read as two attributes. The first offending part ends the check.
  for (const auto &part : parts)
    if (strpbrk(part.value, ";{}")) {
      if (noisy)
        out_line_in(OUT_ERROR, {part.option, " may not contain \";\", \"{\" or \"}\""});
      return 198;
    }
  return 0;
}

std::string odbc_conn_string(const odbc_params_rec *p) {
  std::string s = std::string("DSN=") + p->dsn + ";";
  // The limit is tested before the five characters of "UID=" and ";" are added. Full fields stay
  // well below it: 133 characters for DSN, 250 for UID and 250 for PWD make 633.
  if (p->user[0] && strlen(p->user) + s.size() < 1009) s += std::string("UID=") + p->user + ";";
  if (p->password[0] && strlen(p->password) + s.size() < 1009)
    s += std::string("PWD=") + p->password + ";";
  return s;
}

std::string odbc_mask_password(const char *text) {
  std::string s(text), out;
  size_t i = 0;
  while (i < s.size()) {
    // PWD= counts just at the start of the text or right after a semicolon, so the same letters
    // inside another value are copied unchanged.
    const bool at_start = i == 0 || s[i - 1] == ';';
    if (at_start && strncasecmp(s.c_str() + i, "PWD=", 4) == 0) {
      out.append(s, i, 4);
      i += 4;
      // The mask has eight asterisks whatever the value's length, and an empty value stays empty.
      // "DSN=a;pwd=xyz;" gives "DSN=a;pwd=********;".
      if (i < s.size() && s[i] != ';') out += "********";
      while (i < s.size() && s[i] != ';') ++i;
      continue;
    }
    out += s[i++];
  }
  return out;
}

void odbc_sqlerror(SQLSMALLINT kind, SQLHANDLE handle, int rc) {
  rret_clear();
  (void)rret_setnum("sqlerror", rc);
  SQLCHAR state[6] = "";
  SQLCHAR msg[512] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  // Without a handle or a loaded driver manager msg stays empty, and debug prints a blank line.
  if (handle && odbc_dm_ready())
    (void)odbc_api.GetDiagRec(kind, handle, 1, state, &native, msg, sizeof msg, &len);
  if (debug) {
    out_text(reinterpret_cast<char *>(msg));
    out_newline();
  }
}

bool odbc_report_diag(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
  bool any = false;
  // The statement's records first (they say why a statement failed), then
  // the connection's, then the environment's.
  for (int pass = 0; pass < 3; ++pass) {
    // SQLError reads the records of the innermost handle it is given, so the statement and then
    // the connection are replaced by null to reach the next level out.
    SQLHDBC conn = pass < 2 ? dbc : SQL_NULL_HDBC;
    SQLHSTMT st = pass == 0 ? stmt : SQL_NULL_HSTMT;
    if ((pass == 0 && !stmt) || (pass == 1 && !dbc)) continue;
    // SQLError hands over one record per call and the loop ends when a call yields none. The bound
    // of 64 stops it if a driver keeps repeating a record.
    for (int guard = 0; guard < 64; ++guard) {
      SQLCHAR state[6] = "";
      SQLCHAR msg[250] = "";
      SQLINTEGER native = 0;
      SQLSMALLINT len = 0;
      if (!odbc_ok(odbc_api.Error(env, conn, st, state, &native, msg, sizeof msg, &len)))
        break;
      any = true;
      if (debug)
        out_line_in(OUT_ERROR, {reinterpret_cast<char *>(msg), ", SQLSTATE=",
                                reinterpret_cast<char *>(state)});
    }
  }
  // Without debug the records are merely noted as found, and one hint stands in for them all.
  if (any && !debug) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_apply_class();
    out_qtag("{p}ODBC error; type -{cmd:set debug on}- and re-run command to see extended "
             "error information{p_end}\n");
    out_class = saved;
  }
  return any;
}

// Needs the handles from odbc_env_open. After a failure no statement is left to free, so the
// caller goes straight to odbc_env_close without odbc_release.
int odbc_connect(odbc_handles *h, OdbcConnStyle style) {
  if (int rc = odbc_check_params(&odbc_params, style != CONN_QUIET)) return rc;
  const std::string in = odbc_conn_string(&odbc_params);
  SQLCHAR outbuf[1024];
  // Zeroed so that it reads as an empty string if the driver writes nothing. The completed string
  // can hold the password, hence the masking before it is echoed.
  memset(outbuf, 0, sizeof outbuf);
  SQLSMALLINT outlen = 0;
  // No window stands behind a prompt here: the driver manager refuses the
  // prompting modes that need one.
  odbc_rc = odbc_api.DriverConnect(h->dbc, nullptr,
                                   reinterpret_cast<SQLCHAR *>(const_cast<char *>(in.c_str())),
                                   SQL_NTS, outbuf, sizeof outbuf, &outlen, odbc_params.mode);
  const bool ok = odbc_ok(odbc_rc);
  if (debug && ok && style != CONN_QUIET) {
    const char *out = reinterpret_cast<char *>(outbuf);
    if (style == CONN_LOAD) {
      out_note({"Connection Parameters (IN): ", odbc_mask_password(in.c_str()).c_str()});
      out_note({"Connection Parameters (OUT): ", odbc_mask_password(out).c_str()});
    } else {
      out_note({"Connection Parameters: ", odbc_mask_password(out).c_str()});
    }
  }
  // Under debug this style reports even after a successful connect, which brings out the records
  // that come with SQL_SUCCESS_WITH_INFO. The failure branch below reports just when debug is off,
  // so the report is not made twice.
  if (style == CONN_QUERY && debug) (void)odbc_report_diag(h->env, h->dbc);
  if (!ok) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    if (style == CONN_DESCRIBE) {
      out_apply_class();
      out_qtag("{p}failure to connect to the datasource; check ODBC datasource name settings "
               "in Control Panel{p_end}\n");
    } else if (style == CONN_QUERY) {
      if (!debug) (void)odbc_report_diag(h->env, h->dbc);
      odbc_sqlerror(SQL_HANDLE_DBC, h->dbc, odbc_rc);
    } else if (style != CONN_QUIET) {
      // This goes before odbc_report_diag because SQLGetDiagRec leaves the records in place, while
      // SQLError removes those it returns.
      odbc_sqlerror(SQL_HANDLE_DBC, h->dbc, odbc_rc);
      (void)odbc_report_diag(h->env, h->dbc);
    }
    out_class = saved;
    odbc_api.Disconnect(h->dbc);
    return 682;
  }
  odbc_rc = odbc_api.AllocHandle(SQL_HANDLE_STMT, h->dbc, &h->stmt);
  if (!odbc_ok(odbc_rc)) {
    h->stmt = nullptr;
    if (style != CONN_DESCRIBE && style != CONN_QUIET) {
      const unsigned char saved = out_class;
      out_class = OUT_ERROR;
      odbc_sqlerror(SQL_HANDLE_DBC, h->dbc, odbc_rc);
      (void)odbc_report_diag(h->env, h->dbc);
      out_class = saved;
    }
    // The connection is open at this point, and ODBC will not free a connected handle, so it must
    // be closed before the caller reaches odbc_env_close.
    odbc_api.Disconnect(h->dbc);
    return 682;
  }
  return 0;
}

void odbc_release(odbc_handles *h) {
  if (h->stmt) odbc_api.FreeHandle(SQL_HANDLE_STMT, h->stmt);
  h->stmt = nullptr;
  // The connection handle itself stays allocated for odbc_env_close to free.
  if (h->dbc) odbc_api.Disconnect(h->dbc);
}

bool odbc_is_excel(odbc_handles *h) {
  char name[512] = "";
  SQLSMALLINT len = 0;
  if (!odbc_ok(odbc_api.GetInfo(h->dbc, SQL_SERVER_NAME, name, sizeof name, &len))) return false;
  return strcmp(name, "EXCEL") == 0;
}

std::string odbc_quote_char(odbc_handles *h) {
  char q[8] = "";
  SQLSMALLINT len = 0;
  if (!odbc_ok(odbc_api.GetInfo(h->dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &len))) return "";
  // A driver reports a blank when it does not support quoted identifiers. The empty string
  // returned instead makes odbc_identifier refuse names that need quotes.
  return strcmp(q, " ") == 0 ? "" : q;
}

bool odbc_identifier(const char *name, const char *quote, std::string *out) {
  auto alpha = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  // An empty name fails here because its first character is the ending zero, and so does "2x",
  // since a digit may appear only later.
  bool plain = alpha((unsigned char)name[0]);
  for (const char *p = name; plain && *p; ++p)
    plain = alpha((unsigned char)*p) || (*p >= '0' && *p <= '9');
  if (plain) {
    *out = name;
    return true;
  }
  if (!quote || !*quote) return false;
  const size_t ql = strlen(quote);
  *out = quote;
  for (const char *p = name; *p;) {
    // With a double quote as the quote character, a"b becomes "a""b". Comparing ql characters
    // doubles a longer quote string as one unit.
    if (strncmp(p, quote, ql) == 0) {
      *out += quote;
      *out += quote;
      p += ql;
    } else {
      *out += *p++;
    }
  }
  *out += quote;
  return true;
}

// The class of the lists' object, from its class file, or made empty here
// when the file cannot be had: the lists are the command's own.
static void odbc_info_class() {
  cls_key ct;
  (void)cls_find_class(&ct, "odbc__info");
  if (!ct) (void)cls_new_classtype(&ct, "odbc__info", false);
}

int odbc_info_array(const char *member, cls_key *key) {
  cls_key obj = CLS_NULL;
  // The class is looked up only while the object is missing, since it is needed just to make the
  // object.
  if (!cls_find_key("__ODBC_INFO")) odbc_info_class();
  if (int rc = cls_find_or_new(&obj, "__ODBC_INFO", "odbc__info", false)) return rc;
  *key = cls_member_key(obj, member);
  if (!*key) {
    if (int rc = cls_setmember_array(obj, member)) return rc;
    *key = cls_member_key(obj, member);
  }
  // The member's entry forwards to the array, which is emptied.
  (void)cls_deref(key, nullptr, nullptr, nullptr);
  if (int rc = cls_array_clear(*key)) return err_report(rc);
  return 0;
}

// True when word abbreviates name to at least minlen characters.
static bool abbrev(const char *word, const char *name, size_t minlen) {
  const size_t n = strlen(word);
  // For "list" with minlen 2, "li" and "list" match, "l" is too short and "lists" too long.
  return n >= minlen && n <= strlen(name) && strncmp(word, name, n) == 0;
}

int odbc_cmd() {
  if (int rc = odbc_dm_load()) return rc;
  cls_key obj = CLS_NULL;
  // A failure to make the object is ignored here; odbc_info_array tries again and returns the
  // code.
  if (!cls_find_key("__ODBC_INFO")) odbc_info_class();
  (void)cls_find_or_new(&obj, "__ODBC_INFO", "odbc__info", false);
  odbc_params_once();
  const std::string word = tok_next(tok_chars_std);
  // Tested before the environment is opened, so this return has no handles to release.
  if (word.empty()) return err_report(198);
  odbc_handles h;
  if (int rc = odbc_env_open(&h, true)) return rc;
  using Sub = int (*)(odbc_handles, char *);
  // The minimum lengths keep abbreviations apart, as with "li" and "lo", so at most one entry
  // matches and the table's order does not matter.
  static const struct {
    const char *name;
    size_t minlen;
    Sub run;
    bool needs_line;
  } subs[] = {
      {"list", 2, [](odbc_handles x, char *) { return odbc_list(x); }, false},
      {"query", 1, [](odbc_handles x, char *) { return odbc_query(x); }, false},
      {"describe", 3, [](odbc_handles x, char *) { return odbc_describe(x); }, false},
      {"load", 2, odbc_load, true},
      {"insert", 2, odbc_insert, true},
      {"update", 2, odbc_update, true},
      {"exec", 3, odbc_exec, true},
      {"sqlfile", 3, odbc_sqlfile, true},
  };
  for (const auto &s : subs) {
    if (!abbrev(word.c_str(), s.name, s.minlen)) continue;
    int rc = 0;
    if (s.needs_line) {
      char *line = achar_line();
      if (!line) {
        odbc_env_close(&h);
        return 9710;
      }
      // The handles go by value, so a statement allocated by the subcommand is known only to its
      // own copy and must be released there. The h closed below still has a null stmt.
      rc = s.run(h, line);
      achar_release(line);
    } else {
      rc = s.run(h, nullptr);
    }
    odbc_env_close(&h);
    return rc;
  }
  // An unknown word is refused after the load and the environment have succeeded, so their
  // failures are reported first.
  odbc_env_close(&h);
  return err_notallowed(word.c_str());
}
