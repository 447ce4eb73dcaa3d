// Updates: whether a downloaded new executable waits in the NUVRA folder,
// `update` and `update query`, which compare the installed levels with an
// update site's, and `update swap`, which puts a downloaded executable in
// place of the running one.  Installing updates and the start-up check are
// not built yet.
#include "net/update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/dates.h"
#include "engine/interp/results.h"
#include "engine/session/settings.h"
#include "net/websearch.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "net/pkgfile.h"
#include "net/sysdir.h"

const char *const update_exe_name = "wnuvra";

namespace {

std::string in_nuvra(const char *name) {
  const char *dir = sysdir_get("NUVRA");
  return std::string(dir ? dir : "") + name;
}

std::string bin_name() { return std::string(update_exe_name) + ".bin"; }
std::string old_name() { return std::string(update_exe_name) + "_old"; }

constexpr const char *EXE_LEVEL = "26 Jun 2007";
constexpr int RELEASE = 1000;  // the release times 100

// The update site and its update directory, once resolved.
std::string upd_site;
std::string upd_dir;

// A level from the start of a text: a first word of three or more
// characters, else the first three words; the day number, 0 when it does
// not parse.
double level_of(const std::string &text, std::string *shown) {
  char buf[128];
  snprintf(buf, sizeof buf, "%s", text.c_str());
  std::string words[3];
  int n = 0;
  for (char *w = strtok(buf, " \t\r\n"); w && n < 3; w = strtok(nullptr, " \t\r\n")) words[n++] = w;
  std::string t = n > 0 && words[0].size() >= 3 ? words[0] : "";
  for (int i = 0; n > 0 && words[0].size() < 3 && i < n; ++i) {
    const std::string joined = t + (i ? " " : "") + words[i];
    if (joined.size() >= 20) break;
    t = joined;
  }
  if (shown) *shown = t;
  const double d = date_parse(t.c_str(), "dmy", sys_missing);
  return d < sys_missing ? d : 0;
}

// The first line of a file (a URL or a local one), quietly; false when it
// cannot be had.
bool first_line(const std::string &src, std::string *line) {
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  if (url_copy_checked(src.c_str(), tmp, FO_QUIET) != 0) return false;
  FILE *f = fopen(tmp, "rb");
  char buf[256] = "";
  const bool ok = f && fgets(buf, sizeof buf, f);
  if (f) fclose(f);
  file_unlink(tmp);
  *line = ok ? buf : "";
  return ok;
}

std::string installed_ado(double *level) {
  std::string line, shown = "(none)";
  *level = 0;
  for (const char *w : {"UPDATES", "BASE"}) {
    const char *d = sysdir_get(w);
    if (d && *d && first_line(std::string(d) + "update", &line)) {
      *level = level_of(line, &shown);
      break;
    }
  }
  return shown;
}

// Reads site + "nuvra.upd" into the update directory: 0, its fetch's
// code, 610 or 696 after the messages.
int resolve_site(const std::string &site) {
  const bool url = path_isurl(site.c_str());
  out_line_in(OUT_TEXT, {url ? "(contacting " : "(examining ", site.c_str(), ")"});
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  int rc = url_copy_checked((site + "nuvra.upd").c_str(), tmp, 0);
  if (rc) {
    if (url) out_line_in(OUT_ERROR, {site.c_str(), " did not respond or is not a valid update site"});
    else out_line_in(OUT_ERROR, {site.c_str(), " is not a valid update disk"});
    return rc < 0 ? -rc : rc;
  }
  FILE *f = fopen(tmp, "rb");
  char buf[256];
  std::string dir;
  bool off = false;
  while (f && fgets(buf, sizeof buf, f)) {
    std::string l(buf);
    l = l.substr(0, l.find_first_of("\r\n"));
    for (char &c : l) if (c == '\t') c = ' ';
    while (!l.empty() && l.back() == ' ') l.pop_back();
    while (!l.empty() && l.front() == ' ') l.erase(0, 1);
    if (l == "OFF" && url) off = true;
    int rel = 0, used = 0;
    if (sscanf(l.c_str(), "%d %n", &rel, &used) == 1 && rel == RELEASE && (size_t)used < l.size() && dir.empty())
      dir = l.substr((size_t)used);
  }
  if (f) fclose(f);
  file_unlink(tmp);
  if (off && !update_oride) {
    out_line_in(OUT_ERROR, {site.c_str(), " is temporarily unavailable"});
    return 696;
  }
  if (dir.empty()) {
    out_line_in(OUT_ERROR, {site.c_str()});
    char rel[16];
    snprintf(rel, sizeof rel, "%.1f", RELEASE / 100.0);
    out_line_in(OUT_ERROR, {"does not contain updates for Nuvra ", rel});
    return 610;
  }
  if (url && path_isurl(dir.c_str())) {
    upd_dir = dir;
  } else {
    if (!url && path_isurl(dir.c_str())) return 610;
    char joined[1024];
    if (!path_join(joined, sizeof joined, site.c_str(), dir.c_str())) return 610;
    upd_dir = joined;
  }
  if (upd_dir.back() != '/') upd_dir += '/';
  upd_site = site;
  return 0;
}

// The executable's class folder: this build's platform word in lower case.
std::string exe_class() {
  std::string c = pkg_platform_word;
  for (char &ch : c) ch = (char)tolower((unsigned char)ch);
  return c;
}

void row(const char *label, const std::string &value) {
  out_class = OUT_TEXT;
  out_text(label);
  out_spaces(26 - (int)strlen(label));
  out_hilite(2, value.c_str());
  out_newline();
}

int update_show(bool query, const std::string &from) {
  double inst_ado = 0, avbl_ado = 0, avbl_exe = 0;
  std::string avbl_ado_text = "(none)", avbl_exe_text = "(none)";
  if (query) {
    std::string site = from.empty() ? std::string(net_site_address()) + "/" : from;
    if (!path_isurl(site.c_str()) && site.back() != '/') site += '/';
    if (int rc = resolve_site(site)) return rc;
    std::string line;
    if (first_line(upd_dir + "ado/update", &line)) avbl_ado = level_of(line, &avbl_ado_text);
    if (first_line(upd_dir + exe_class() + "/update", &line)) avbl_exe = level_of(line, &avbl_exe_text);
  }
  const std::string inst_ado_text = installed_ado(&inst_ado);
  const double inst_exe = level_of(EXE_LEVEL, nullptr);
  rret_clear();
  out_line_in(OUT_TEXT, {"Nuvra executable"});
  row("    folder:", sysdir_get("NUVRA"));
  row("    name of file:", update_exe_name);
  row("    currently installed:", EXE_LEVEL);
  if (query) row("    latest available:", avbl_exe_text);
  out_newline();
  out_line_in(OUT_TEXT, {"Ado-file updates"});
  row("    folder:", sysdir_get("UPDATES"));
  row("    names of files:", "(various)");
  row("    currently installed:", inst_ado_text);
  if (query) row("    latest available:", avbl_ado_text);
  const bool newer = query && (avbl_ado > inst_ado || avbl_exe > inst_exe);
  if (query) {
    char tmp[TMP_PATH_SIZE];
    tmp_newname(tmp);
    const std::string msg = upd_dir + (newer ? "ado/update.msg" : "ado/noupdate.msg");
    if (url_copy_checked(msg.c_str(), tmp, FO_QUIET) == 0) {
      out_newline();
      out_line_in(OUT_TEXT, {"Comment"});
      FILE *f = fopen(tmp, "rb");
      char buf[256];
      while (f && fgets(buf, sizeof buf, f)) {
        std::string l(buf);
        l = l.substr(0, l.find_first_of("\r\n")).substr(0, 79);
        out_spaces(4);
        out_qtag(l.c_str());
        out_newline();
      }
      if (f) fclose(f);
    }
    file_unlink(tmp);
  }
  out_newline();
  out_line_in(OUT_TEXT, {"Recommendation"});
  if (!query) {
    out_text("    Type -");
    out_hilite(2, "update query");
    out_text("- to compare these dates with what is available from");
    out_newline();
    out_line_in(OUT_TEXT, {"    ", net_site_address(), "."});
  } else if (newer) {
    out_text("    Type -");
    out_hilite(2, "update all");
    out_text("-");
    out_newline();
  } else {
    out_line_in(OUT_TEXT, {"    Do nothing; all files up to date."});
  }
  int rc = rret_setstr("dir_exe", sysdir_get("NUVRA"));
  if (!rc) rc = rret_setstr("name_exe", update_exe_name);
  if (!rc) rc = rret_setnum("inst_exe", inst_exe);
  if (!rc && query) rc = rret_setnum("avbl_exe", avbl_exe);
  if (!rc) rc = rret_setstr("dir_ado", sysdir_get("UPDATES"));
  if (!rc) rc = rret_setnum("inst_ado", inst_ado);
  if (!rc && query) rc = rret_setnum("avbl_ado", avbl_ado);
  return rc;
}

}  // namespace

bool update_exe_pending() { return file_exists(in_nuvra(bin_name().c_str()).c_str()) != 0; }

void update_startup_check(int *) {}

int update_swap(bool clear) {
  if (data_change_count != 0 && !clear) return err_report(4);
  const std::string b = in_nuvra(bin_name().c_str());
  const std::string e = in_nuvra(update_exe_name);
  const std::string o = in_nuvra(old_name().c_str());
  out_line_in(OUT_TEXT, {"    1.  Removing older backups"});
  if (!file_exists(b.c_str())) {
    out_line_in(OUT_ERROR, {"File ", b.c_str(), " was not found, aborting swap."});
    return 601;
  }
  out_line_in(OUT_TEXT, {"        removing ", old_name().c_str()});
  (void)unlink(o.c_str());
  out_line_in(OUT_TEXT, {"    2.  Backing up current executables."});
  struct stat st {};
  const bool have_old = stat(e.c_str(), &st) == 0;
  if (have_old) {
    out_line_in(OUT_TEXT, {"        copying ", update_exe_name, " to ", old_name().c_str()});
    int rc = file_copy(e.c_str(), o.c_str(), FO_WRITE | FO_REPLACE | FO_QUIET);
    if (rc == 0 && chmod(o.c_str(), st.st_mode & 07777) != 0) rc = 695;
    if (rc) {
      out_line_in(OUT_ERROR, {"Could not copy ", e.c_str(), " to ", o.c_str()});
      return 695;
    }
    // The new executable takes the old one's mode bits.
    (void)chmod(b.c_str(), st.st_mode & 07777);
  }
  // A rename within the folder replaces the executable in one step; the
  // downloaded file is never started here.
  if (rename(b.c_str(), e.c_str()) != 0) {
    out_line_in(OUT_ERROR, {"Could not rename ", b.c_str(), " to ", e.c_str()});
    return 695;
  }
  out_line_in(OUT_TEXT, {"    3.  New executable in place; the new version runs the next time Nuvra"});
  out_line_in(OUT_TEXT, {"        is started."});
  return 0;
}

int update_cmd() {
  const std::string word = tok_next(tok_chars_std);
  if (word.empty() || word == "," || match_abbrev(word.c_str(), "query", 1) || word == "from") {
    std::string from;
    if (word == ",") tok_pushback(",");
    if (word == "from") {
      char name[TOK_FILENAME_MAX + 1];
      if (tok_filename(name)) return err_report(198);
      from = name;
    }
    if (int rc = cmd_parse_options_only(true)) return rc;
    char opt[TOK_FILENAME_MAX + 1] = "";
    if (opt_text("from", 1, opt, sizeof opt) && *opt) from = opt;
    if (int rc = opt_finish()) return rc;
    const bool query = !word.empty() && word != ",";
    const int32_t mark = tmp_file_counter;
    const int rc = update_show(query, from);
    tmp_eraseall(mark);
    return rc;
  }
  if (word != "swap") return cmd_not_yet("update");
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool clear = opt_switch("clear", 5, 0) == 1;
  if (int rc = opt_finish()) return rc;
  return update_swap(clear);
}
