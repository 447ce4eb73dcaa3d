// odbc exec and odbc sqlfile: statements the user writes, run as they
// stand; a result's rows are drawn as boxes, one line per column.  A file
// is read in small chunks and split at the semicolons outside quotes.
#include "engine/interchange/odbc/odbcexec.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/core/options.h"
#include "engine/interchange/odbc/odbcload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"

// The argument of "(text)" after the subcommand, its quotes removed, into
// out (a line buffer); false when no "(" follows.
static bool paren_arg(char *out) {
  if (!tok_is(tok_next(tok_chars_std), "(")) {
    tok_unget();
    return false;
  }
  tok_next_into(out, tok_chars_std, false);
  if (out[0] == '"') memmove(out, out + 1, strlen(out));
  (void)tok_next(tok_chars_std);  // the ")"
  return true;
}

// dsn() (required in this command), loud when asked, the connection
// options and the final check.
static int exec_options(bool *loud) {
  // The options may follow the argument without a comma.
  const char *rest = tok_skip_spaces();
  std::string tail;
  if (*rest && *rest != ',') {
    tail = std::string(", ") + rest;
    tok_set(tail.c_str());
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  char dsn[512] = "";
  if (int rc = odbc_opt_word("dsn", 3, dsn, sizeof dsn)) return rc;
  if (loud) *loud = opt_switch("loud", 4, 0) == 1;
  if (!dsn[0]) {
    out_line_in(OUT_ERROR, {"Dsn is required."});
    return 198;
  }
  if (int rc = odbc_set_dsn(dsn)) return rc;
  if (int rc = odbc_conn_options(&odbc_params)) return rc;
  return opt_finish();
}

namespace {
struct ResultView {
  odbc_colbufs bufs;
  int namewidth = 0;
};
}  // namespace

// Binds every result column as text; 683 when a column cannot be described.
static int bind_result(odbc_handles *h, SQLSMALLINT ncols, ResultView *rv) {
  rv->bufs.clear();
  rv->namewidth = 0;
  for (SQLUSMALLINT c = 1; c <= (SQLUSMALLINT)ncols; ++c) {
    auto b = std::make_unique<odbc_colbuf>();
    SQLCHAR name[128] = "";
    SQLSMALLINT nl = 0, type = 0, dec = 0, nullable = 0;
    SQLULEN size = 0;
    odbc_rc = odbc_api.DescribeCol(h->stmt, c, name, sizeof name, &nl, &type, &size, &dec, &nullable);
    if (!odbc_ok(odbc_rc)) {
      const unsigned char saved = out_class;
      out_class = OUT_ERROR;
      odbc_sqlerror(SQL_HANDLE_STMT, h->stmt, odbc_rc);
      out_class = saved;
      return 683;
    }
    b->kind = COL_TEXT;
    size = std::min<SQLULEN>(size ? size : 244, 244);
    odbc_rc = odbc_api.BindCol(h->stmt, c, SQL_C_CHAR, b->text, (SQLLEN)size + 1, &b->ind);
    txt_lcopy(b->name, reinterpret_cast<char *>(name), sizeof b->name);
    rv->namewidth = std::max(rv->namewidth, (int)strlen(b->name) + 1);
    rv->bufs.push_back(std::move(b));
  }
  return 0;
}

// One row as a box.  The name column is at most half the line wide and the
// value column at least 10, so that long names still leave room.
static void show_row(const ResultView &rv, int row) {
  char num[32];
  snprintf(num, sizeof num, " %4i. ", row);
  const int n = (int)strlen(num);
  const int nw = std::min(rv.namewidth, std::max(1, linesize / 2));
  const int vw = std::max(10, linesize - nw - 2 * n - 4);
  const unsigned char saved = out_class;
  auto qtag = [](const std::string &s) {
    out_class = OUT_TEXT;
    out_apply_class();
    out_qtag(s.c_str());
  };
  std::string dashes;
  for (int i = 0; i < nw; ++i) dashes += "{c -}";
  out_class = OUT_TEXT;
  out_text(num);
  qtag("{c TLC}" + dashes + "{c TT}{hline " + std::to_string(vw + 2) + "}{c TRC}\n");
  const std::string pad(n, ' ');
  for (const auto &b : rv.bufs) {
    const std::string name = std::string(b->name).substr(0, (size_t)nw);
    std::string value = b->ind == SQL_NULL_DATA ? "" : b->text;
    out_class = OUT_TEXT;
    out_text(pad.c_str());
    qtag("{c |}");
    out_class = OUT_RESULT;
    out_text(name.c_str());
    out_spaces(nw - (int)name.size());
    qtag("{c |} ");
    while ((int)value.size() > vw) {
      out_class = OUT_RESULT;
      out_text(value.substr(0, (size_t)vw).c_str());
      qtag(" {c |}\n");
      value.erase(0, (size_t)vw);
      out_class = OUT_TEXT;
      out_text(pad.c_str());
      qtag("{c |}");
      out_spaces(nw);
      qtag("{c |} ");
    }
    out_class = OUT_RESULT;
    out_text(value.c_str());
    out_spaces(vw - (int)value.size());
    qtag(" {c |}\n");
  }
  out_class = OUT_TEXT;
  out_text(pad.c_str());
  qtag("{c BLC}" + dashes + "{c BT}{hline " + std::to_string(vw + 2) + "}{c BRC}\n");
  out_class = saved;
}

// Draws every row of the current result; the number of rows, or -683.
static int show_result(odbc_handles *h, SQLSMALLINT ncols) {
  ResultView rv;
  if (int rc = bind_result(h, ncols, &rv)) return -rc;
  int rows = 0;
  for (;;) {
    for (auto &b : rv.bufs) b->text[0] = 0;
    if (!odbc_ok(odbc_api.Fetch(h->stmt))) break;
    show_row(rv, ++rows);
  }
  return rows;
}

int odbc_exec(odbc_handles h, char *line) {
  if (!paren_arg(line)) {
    out_line_in(OUT_ERROR, {"Sql command is required."});
    return 198;
  }
  if (int rc = exec_options(nullptr)) return rc;
  rret_clear();
  if (int rc = odbc_connect(&h, CONN_PLAIN)) return rc;
  if (debug) out_note({line});
  if (!odbc_execute(&h, line)) return odbc_exec_failed(&h);
  SQLSMALLINT ncols = 0;
  if (odbc_rc == SQL_NO_DATA || !odbc_ok(odbc_api.NumResultCols(h.stmt, &ncols))) ncols = 0;
  int rows = 0;
  if (ncols > 0) {
    (void)rret_setnum("c", ncols);
    rows = show_result(&h, ncols);
    if (rows < 0) {
      odbc_release(&h);
      return -rows;
    }
  }
  (void)rret_setnum("r", rows);
  if (ncols == 0) (void)rret_setnum("c", 0);
  odbc_release(&h);
  return 0;
}

namespace {
// The file reader: what was read but not used yet, up to 127 characters.
struct ChunkReader {
  int fd = -1;
  std::string chunk;
  bool eof = false;
  void refill() {
    while (!eof && chunk.size() < 127) {
      char buf[128];
      const ssize_t got = read(fd, buf, 127 - chunk.size());
      if (got <= 0) {
        eof = true;
        break;
      }
      chunk.append(buf, (size_t)got);
    }
  }
};
}  // namespace

// The quote characters (single and double, not after a backslash) of the
// statement so far and of the chunk before position pos.
static int quote_count(const std::string &stmt, const std::string &chunk, size_t pos) {
  int n = 0;
  const std::string all = stmt + chunk.substr(0, pos);
  for (size_t i = 0; i < all.size(); ++i)
    if ((all[i] == '\'' || all[i] == '"') && (i == 0 || all[i - 1] != '\\')) ++n;
  return n;
}

// The next statement with its ending semicolon; false at the end of the
// file (text after the last semicolon does not count).
static bool next_statement(ChunkReader *r, std::string *stmt) {
  stmt->clear();
  r->refill();
  while (!r->chunk.empty()) {
    size_t semi = 0, from = 0;
    bool ended = false;
    while ((semi = r->chunk.find(';', from)) != std::string::npos) {
      if (quote_count(*stmt, r->chunk, semi) % 2 == 0) {
        ended = true;
        break;
      }
      from = semi + 1;
    }
    if (ended) {
      stmt->append(r->chunk, 0, semi + 1);
      r->chunk.erase(0, semi + 1);
      r->refill();
      return true;
    }
    stmt->append(r->chunk);
    r->chunk.clear();
    r->refill();
  }
  return false;
}

int odbc_sqlfile(odbc_handles h, char *line) {
  if (!paren_arg(line)) {
    out_line_in(OUT_ERROR, {"Path to SQL file is required."});
    return 198;
  }
  bool loud = false;
  if (int rc = exec_options(&loud)) return rc;
  rret_clear();
  if (int rc = odbc_connect(&h, CONN_PLAIN)) return rc;
  ChunkReader r;
  const std::string path = line;
  r.fd = file_open(line, FO_READ | FO_TEXT | FO_QUIET);
  if (r.fd < 0) {
    odbc_release(&h);
    if (r.fd == -1) return 1;  // a Break while waiting
    out_line_in(OUT_ERROR, {"file ", path.c_str(), " could not be opened"});
    return 603;
  }
  std::string stmt;
  int rc = 0;
  while (!rc && next_statement(&r, &stmt)) {
    if (debug) out_note({stmt.c_str()});
    if (!odbc_execute(&h, stmt.c_str())) {
      if (!debug) out_line_in(OUT_ERROR, {stmt.c_str()});
      (void)file_close(r.fd);
      return odbc_exec_failed(&h);
    }
    SQLSMALLINT ncols = 0;
    if (loud && odbc_rc != SQL_NO_DATA && odbc_ok(odbc_api.NumResultCols(h.stmt, &ncols)) &&
        ncols > 0) {
      const int rows = show_result(&h, ncols);
      if (rows < 0) rc = -rows;
    }
  }
  (void)file_close(r.fd);
  odbc_release(&h);
  return rc;
}
