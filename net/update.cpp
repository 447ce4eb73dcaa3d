// Updates: whether a downloaded new executable waits in the NUVRA folder;
// `update` and `update query`, which compare the installed levels with an
// update site's; `update ado` and `update executable`, which install the
// newer official files; `update swap`, which puts a downloaded executable in
// place of the running one; and the start-up note and automatic check.
#include "net/update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/pipeline.h"
#include "engine/session/cvalue.h"
#include "engine/session/mainloop.h"
#include "viewer/viewer.h"
#include "engine/core/dirlock.h"
#include "engine/core/textstream.h"
#include "engine/interp/errcmds.h"
#include "net/netcmd.h"
#include "platform/settings_store.h"
#include "w/console.h"
#include "w/pump.h"
#include "engine/core/errors.h"
#include "engine/expr/dates.h"
#include "engine/interp/results.h"
#include "engine/session/prefs.h"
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

// The download, swap and pending check build their file names from this one word: "wnuvra.bin" is
// the waiting download, "wnuvra" the running program and "wnuvra_old" its backup. Changing it
// changes what all three look for.
const char *const update_exe_name = "wnuvra";

namespace {

// Joins without adding a separator, so the folder text has to end in "/" already. With no folder
// set, the result is the bare name, relative to the working directory.
std::string in_nuvra(const char *name) {
  const char *dir = sysdir_get("NUVRA");
  return std::string(dir ? dir : "") + name;
}

std::string bin_name() { return std::string(update_exe_name) + ".bin"; }
std::string old_name() { return std::string(update_exe_name) + "_old"; }

// Must stay in a form level_of can parse as day, month, year, because it is compared as a day
// number with the level the site offers.
constexpr const char *EXE_LEVEL = "26 Jun 2007";
constexpr int RELEASE = 1000;  // the release times 100

// The current update site ("" for the maker's) and, once it has been read,
// its update directory; the folder `update ado` or `update executable` last
// put files in, which `update swap` takes ("" for NUVRA).
std::string cur_site;
// These three are set together at the end of a successful read_site. After a failed read upd_dir
// may still hold an earlier site's directory, so nothing may use it unless resolve_site has just
// returned 0.
std::string upd_site;
std::string upd_dir;
bool upd_resolved = false;
std::string upd_target;

constexpr const char *SET_W = "set_w";
// A given location may have at most 127 characters. The buffers are two larger, which leaves room
// for an added "/" and the terminator.
constexpr size_t LOC_MAX = 128;

// The "/" matters twice: file names are appended directly, and resolve_site compares this text
// with the site last read to decide whether it can skip the fetch.
std::string default_site() { return std::string(net_site_address()) + "/"; }

// A stored available level, written only when its text changes.
void store_level(const char *name, const std::string &text) {
  // The write's result is dropped on purpose of the comparison alone: a level that cannot be
  // stored does not stop an update, it merely leaves the start-up note without fresh knowledge.
  char buf[64];
  const char *old = reg_read_setting(SET_W, name, nullptr, buf, sizeof buf);
  if (!old || text != old) (void)reg_write_setting(SET_W, name, text.c_str());
}

// A level from the start of a text: a first word of three or more
// characters, else the first three words; the day number, 0 when it does
// not parse.
double level_of(const std::string &text, std::string *shown) {
  // strtok writes into the text it splits, so it works on a copy, cut at 127 characters. It also
  // uses strtok's single hidden state: a caller in the middle of its own strtok loop would lose
  // its place.
  char buf[128];
  snprintf(buf, sizeof buf, "%s", text.c_str());
  std::string words[3];
  int n = 0;
  for (char *w = strtok(buf, " \t\r\n"); w && n < 3; w = strtok(nullptr, " \t\r\n")) words[n++] = w;
  // "26jun2007" has nine characters and is taken alone. "26 Jun 2007" starts with a two-character
  // word, so the loop below joins it with the next two.
  std::string t = n > 0 && words[0].size() >= 3 ? words[0] : "";
  for (int i = 0; n > 0 && words[0].size() < 3 && i < n; ++i) {
    const std::string joined = t + (i ? " " : "") + words[i];
    // A joined text of 20 or more characters is not taken; the words gathered before it stand.
    if (joined.size() >= 20) break;
    t = joined;
  }
  // The text is handed back even when it does not parse, so the caller can show what the file says
  // while the level counts as 0.
  if (shown) *shown = t;
  // Missing values sort above every number, so the comparison turns an unparsed date into 0.
  // Without it such a level would look newer than any real one.
  const double d = date_parse(t.c_str(), "dmy", sys_missing);
  return d < sys_missing ? d : 0;
}

// The first line of a file (a URL or a local one), quietly; false when it
// cannot be had.
bool first_line(const std::string &src, std::string *line) {
  // Local files take the same path through a temporary copy as URLs, so callers need not tell them
  // apart.
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  if (url_copy_checked(src.c_str(), tmp, FO_QUIET) != 0) return false;
  FILE *f = fopen(tmp, "rb");
  char buf[256] = "";
  // An empty file counts as a failure, since fgets then returns null. A line that is read keeps
  // its line end, which level_of treats as a word separator.
  const bool ok = f && fgets(buf, sizeof buf, f);
  if (f) fclose(f);
  file_unlink(tmp);
  *line = ok ? buf : "";
  return ok;
}

// Looks in UPDATES first and goes on to BASE when no first line can be had there. A line that is
// readable but not a date still ends the search, so the level is then 0 and BASE is not consulted.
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
int read_site(const std::string &site, bool quiet) {
  const bool url = path_isurl(site.c_str());
  if (!quiet) out_line_in(OUT_TEXT, {url ? "(contacting " : "(examining ", site.c_str(), ")"});
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  // The fetch may return a negative code; the sign is turned on the way out, so callers see a
  // positive error code.
  int rc = url_copy_checked((site + "nuvra.upd").c_str(), tmp, quiet ? FO_QUIET : 0);
  if (rc) {
    if (quiet) {
    } else if (url) {
      out_line_in(OUT_ERROR, {site.c_str(), " did not respond or is not a valid update site"});
    } else {
      out_line_in(OUT_ERROR, {site.c_str(), " is not a valid update disk"});
    }
    return rc < 0 ? -rc : rc;
  }
  FILE *f = fopen(tmp, "rb");
  char buf[256];
  std::string dir;
  bool off = false;
  // Reads to the end of the file even after the directory is found, so that an "OFF" on a later
  // line still counts.
  while (f && fgets(buf, sizeof buf, f)) {
    std::string l(buf);
    l = l.substr(0, l.find_first_of("\r\n"));
    // Tabs become spaces first, so the two trimming loops need to know about spaces only.
    for (char &c : l) if (c == '\t') c = ' ';
    while (!l.empty() && l.back() == ' ') l.pop_back();
    while (!l.empty() && l.front() == ' ') l.erase(0, 1);
    // A local folder cannot be switched off this way; there the line has no effect.
    if (l == "OFF" && url) off = true;
    int rel = 0, used = 0;
    // %n stores how far the scan got and does not add to the count, hence the test for 1. For
    // "1000 upd10", rel is 1000 and used is 5, so the directory is "upd10". The first line for
    // this release wins; a number with nothing after it names no directory.
    if (sscanf(l.c_str(), "%d %n", &rel, &used) == 1 && rel == RELEASE && (size_t)used < l.size() && dir.empty())
      dir = l.substr((size_t)used);
  }
  if (f) fclose(f);
  file_unlink(tmp);
  // Tested before the directory, so a closed site gives 696 whether or not it lists this release.
  // update_oride lets the read go on regardless.
  if (off && !update_oride) {
    if (!quiet) out_line_in(OUT_ERROR, {site.c_str(), " is temporarily unavailable"});
    return 696;
  }
  if (dir.empty()) {
    if (!quiet) {
      out_line_in(OUT_ERROR, {site.c_str()});
      char rel[16];
      // 1000 / 100.0 prints as "10.0".
      snprintf(rel, sizeof rel, "%.1f", RELEASE / 100.0);
      out_line_in(OUT_ERROR, {"does not contain updates for Nuvra ", rel});
    }
    return 610;
  }
  // A web site may point to a full URL elsewhere, or to a directory below itself. A local folder
  // may name a path but not a URL, which gives 610.
  if (url && path_isurl(dir.c_str())) {
    upd_dir = dir;
  } else {
    if (!url && path_isurl(dir.c_str())) return 610;
    char joined[1024];
    if (!path_join(joined, sizeof joined, site.c_str(), dir.c_str())) return 610;
    upd_dir = joined;
  }
  // Later code appends "ado/contents" and the like directly, so the "/" must be there.
  if (upd_dir.back() != '/') upd_dir += '/';
  upd_site = site;
  upd_resolved = true;
  return 0;
}

// The site of `from`, else the current one, read, unless it is the maker's
// and was read already.
int resolve_site(const std::string &from, bool quiet) {
  // `from` wins for this call and leaves cur_site as it is; a site other than the maker's is read
  // anew at each call.
  const std::string site = !from.empty() ? from : cur_site.empty() ? default_site() : cur_site;
  if (site == default_site() && upd_resolved && upd_site == site) return 0;
  // Cleared before the read, so a failure cannot leave the previous site marked as usable.
  upd_resolved = false;
  return read_site(site, quiet);
}

// The available level in the update directory's folder (ado or a class),
// stored under name when read; 0 and "(none)" when there is none.
double available(const std::string &folder, const char *name, std::string *text) {
  std::string line;
  *text = "(none)";
  // Needs upd_dir, so resolve_site must have succeeded first. When the file cannot be had, the
  // stored level is left as it was.
  if (!first_line(upd_dir + folder + "/update", &line)) return 0;
  const double level = level_of(line, text);
  // Storing it here is what lets update_startup_check announce an update at a later start without
  // contacting the site. A null name leaves the settings alone.
  if (name) store_level(name, *text);
  return level;
}

// A location of `from`: the product word stands for the maker's site, a
// folder is made absolute and ends in "/"; 198 when it is too long or not
// a folder on this system.
int location_arg(const char *given, std::string *site) {
  char loc[LOC_MAX + 2];
  // Refused by length before the copy, so snprintf cannot silently cut a location into a different
  // one.
  if (strlen(given) >= LOC_MAX) return err_report(198);
  if (strcmp(given, "NUVRA") == 0) {
    *site = default_site();
    return 0;
  }
  snprintf(loc, sizeof loc, "%s", given);
  netloc_cd(loc, sizeof loc, true);
  netloc_diskette(loc, sizeof loc, true);
  if (path_isurl(loc)) {
    *site = loc;
    return 0;
  }
  // path_absolute returns non-zero when it fails. The second test also refuses a result that does
  // not start at the root.
  if (path_absolute(loc, sizeof loc) || loc[0] != '/') return err_report(198);
  *site = loc;
  if (site->back() != '/') *site += '/';
  return 0;
}

// The folder of `into`: not a URL, under 128 characters, absolute, "/" at
// its end.
int into_arg(const char *given, std::string *dir) {
  char loc[LOC_MAX + 2];
  // Files are installed here by ordinary file operations, so a URL is refused at once.
  if (strlen(given) >= LOC_MAX || path_isurl(given)) return err_report(198);
  snprintf(loc, sizeof loc, "%s", given);
  if (path_absolute(loc, sizeof loc) || loc[0] != '/') return err_report(198);
  *dir = loc;
  if (dir->back() != '/') *dir += '/';
  return 0;
}

// The executable's class folder: this build's platform word in lower case.
std::string exe_class() { return net_lowered(pkg_platform_word); }

void row(const char *label, const std::string &value) {
  out_class = OUT_TEXT;
  out_text(label);
  // Values start in column 27: the 24-character label "    currently installed:" gets two spaces.
  out_spaces(26 - (int)strlen(label));
  out_hilite(2, value.c_str());
  out_newline();
}

// Serves both plain `update` and `update query`; only the second contacts a site. The site is read
// before the table is printed and before the old results are cleared, so a failed query returns
// with neither done.
int update_show(bool query, const std::string &from) {
  double inst_ado = 0, avbl_ado = 0, avbl_exe = 0;
  std::string avbl_ado_text = "(none)", avbl_exe_text = "(none)";
  if (query) {
    if (int rc = resolve_site(from, false)) return rc;
    avbl_ado = available("ado", "adosourcedate", &avbl_ado_text);
    avbl_exe = available(exe_class(), "xeqsourcedate", &avbl_exe_text);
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
  // Equal levels are not newer. A level that is absent counts as 0 and so does not by itself
  // suggest an update.
  const bool newer = query && (avbl_ado > inst_ado || avbl_exe > inst_exe);
  if (query) {
    char tmp[TMP_PATH_SIZE];
    tmp_newname(tmp);
    // The site keeps two messages, one for each outcome. The message is optional: if it cannot be
    // fetched, the Comment section is left out and the command goes on.
    const std::string msg = upd_dir + (newer ? "ado/update.msg" : "ado/noupdate.msg");
    if (url_copy_checked(msg.c_str(), tmp, FO_QUIET) == 0) {
      out_newline();
      out_line_in(OUT_TEXT, {"Comment"});
      FILE *f = fopen(tmp, "rb");
      char buf[256];
      while (f && fgets(buf, sizeof buf, f)) {
        std::string l(buf);
        // The line end goes first, then the text is cut to 79 characters.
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
  // Each result is set only while the ones before it succeeded, so rc is the first failure. The
  // avbl_ results exist after a query alone.
  int rc = rret_setstr("dir_exe", sysdir_get("NUVRA"));
  if (!rc) rc = rret_setstr("name_exe", update_exe_name);
  if (!rc) rc = rret_setnum("inst_exe", inst_exe);
  if (!rc && query) rc = rret_setnum("avbl_exe", avbl_exe);
  if (!rc) rc = rret_setstr("dir_ado", sysdir_get("UPDATES"));
  if (!rc) rc = rret_setnum("inst_ado", inst_ado);
  if (!rc && query) rc = rret_setnum("avbl_ado", avbl_ado);
  return rc;
}

// One relevant line of "contents": the remote path and the local name.
struct UpdateFile {
  std::string remote, local;
  // Holds a number, not a path; tmp_name_at turns it back into one. Step 3 of ado_log sets it to
  // the raw download, step 4 replaces it with the examined copy and step 5 installs from that.
  int32_t tmp = 0;  // the examined copy's temporary file
};

// The lines of "contents" dated after level and meant for this platform.
// A local name is taken without any folder part, so that a list from a
// site can only name files inside the target folder.
std::vector<UpdateFile> relevant_files(const char *contents, double level) {
  // A line reads DATE REMOTE [LOCAL [PLATFORM ...]]. For "27 Jun 2007 r/regx.ado regx.ado" the
  // date takes three words, at becomes 3, remote is "r/regx.ado" and local "regx.ado"; no platform
  // follows, so it is meant for everyone.
  std::vector<UpdateFile> files;
  const std::string platform = exe_class();
  FILE *f = fopen(contents, "rb");
  char buf[1024];
  while (f && fgets(buf, sizeof buf, f)) {
    std::vector<std::string> w;
    // The whole line is split before level_of is called below, because level_of runs strtok itself
    // and would end this loop's scan.
    for (char *t = strtok(buf, " \t\r\n"); t; t = strtok(nullptr, " \t\r\n")) w.emplace_back(t);
    if (w.empty()) continue;
    std::string date = w[0];
    size_t at = 1;
    if (w[0].size() < 3) {
      for (at = 1; at < 3 && at < w.size(); ++at) date += " " + w[at];
    }
    // A file dated on the installed day is skipped, as is one whose date does not parse (0). A
    // line that ends after its date has no file to name.
    if (at >= w.size() || level_of(date, nullptr) <= level) continue;
    UpdateFile u;
    u.remote = w[at];
    u.local = path_basename(at + 1 < w.size() ? w[at + 1].c_str() : w[at].c_str());
    // These would name a folder and not a file in it.
    if (u.local.empty() || u.local == "." || u.local == "..") continue;
    // No platform words means any platform; otherwise one of them has to match, without regard to
    // case.
    bool mine = at + 2 >= w.size();
    for (size_t i = at + 2; i < w.size(); ++i) mine = mine || net_lowered(w[i].c_str()) == platform;
    if (mine) files.push_back(u);
  }
  if (f) fclose(f);
  return files;
}

// Writable, or made and then writable: 0 or the check's code.
int writable_dir(const std::string &dir) {
  // The result of dir_create is ignored because the check after it decides, whatever the reason
  // the folder was not usable.
  if (dir_checkwritable(dir.c_str(), false) == 0) return 0;
  (void)dir_create(dir.c_str(), false);
  return dir_checkwritable(dir.c_str(), true);
}

void step(const char *text) {
  out_line_in(OUT_TEXT, {text});
  // Flushed so that the line is on the screen while the slow work it announces runs.
  out_flush();
}

// Printed by update_ado when the installed level comes out as 0, just before it reports error 601
// for BASE's level file.
void ado_level_junk() {
  for (const char *l : {"The file stating the date (update level) of the base Nuvra ado-files is",
                        "missing or could not be opened or contains junk.  This is cause for concern",
                        "because there is no way that should happen; the file was copied when Nuvra was",
                        "installed should never be changed after that.  Either",
                        "    1) you have used -sysdir- during this session to change the directories",
                        "       where Nuvra thinks it is installed and have changed them incorrectly;",
                        "       exit Nuvra and try again.",
                        "    2) Nuvra is not installed correctly; fix or reinstall.",
                        "    3) Nuvra has become corrupted; find out why before reinstalling."})
    out_line_in(OUT_TEXT, {l});
}

// Steps 1 to 6 of the ado-file log into target; 0 or the failing code.
int ado_log(const std::string &target, bool lettered, const std::string &avbl_text,
            double inst, int *installed) {
  // Downloading and examining finish before the first file is installed, so a failure or Break in
  // steps 1 to 4 leaves the installed files alone, though new subfolders may already exist.
  step("Ado-file update log");
  step(("    1.  verifying " + target + " is writeable").c_str());
  if (int rc = writable_dir(target)) return rc;
  if (lettered) {
    // "style", "_", 26 letters and 10 digits: 38 subfolders, made or checked up front so that step
    // 5 does not meet an unusable one halfway. They match the names step 5 accepts.
    std::vector<std::string> subs = {"style", "_"};
    for (char c = 'a'; c <= 'z'; ++c) subs.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) subs.emplace_back(1, c);
    for (const std::string &sub : subs)
      if (int rc = writable_dir(target + sub + "/")) return rc;
  }
  step("    2.  obtaining list of files to be updated");
  char contents[TMP_PATH_SIZE];
  tmp_newname(contents);
  if (int rc = url_copy_checked((upd_dir + "ado/contents").c_str(), contents, 0)) return rc < 0 ? -rc : rc;
  std::vector<UpdateFile> files = relevant_files(contents, inst);
  step("    3.  downloading relevant files to temporary area");
  const bool url = path_isurl(upd_dir.c_str());
  for (UpdateFile &u : files) {
    // Break is honoured between downloads, where stopping costs nothing already installed.
    if (poll_step()) return 1;
    out_spaces(8);
    out_text("downloading ");
    out_hilite(2, u.remote.c_str());
    out_newline();
    out_flush();
    std::string path;
    // In a URL "#" starts a fragment, so a name such as "a#b.ado" has to be sent as "a%23b.ado". A
    // local path keeps the character.
    for (char c : u.remote) path += url && c == '#' ? std::string("%23") : std::string(1, c);
    char tmp[TMP_PATH_SIZE];
    tmp_newname(tmp);
    // The counter now holds the number of the name just made, so no other temporary may be named
    // between these two lines.
    u.tmp = tmp_file_counter;
    if (int rc = url_copy_checked((upd_dir + "ado/" + path).c_str(), tmp, 0)) return rc < 0 ? -rc : rc;
  }
  step("    4.  examining files");
  for (UpdateFile &u : files) {
    char from[TMP_PATH_SIZE], to[TMP_PATH_SIZE];
    tmp_name_at(from, u.tmp);
    tmp_newname(to);
    u.tmp = tmp_file_counter;
    // Copied as text only when both the suffix says text and the content does not look binary;
    // anything else is copied byte for byte.
    int rc = path_asciisuffix(net_lowered(u.local.c_str()).c_str()) && !net_looks_binary(from)
                 ? copytextfile(from, to, true)
                 : file_copy(from, to, FO_WRITE | FO_QUIET);
    if (rc) return rc < 0 ? -rc : rc;
  }
  step("    5.  installing files");
  prog_discard_ado();
  // The files and the level file are written without Break.
  struct BreakHeld {
    // break_allow returns the former setting, and the destructor puts it back on every way out,
    // the error returns included.
    bool was = break_allow(false);
    ~BreakHeld() { (void)break_allow(was); }
  } held;
  for (const UpdateFile &u : files) {
    // Just large enough for "style" and its terminator.
    char sub[6] = "";
    if (lettered) adosubdir(u.local.c_str(), sub);
    // Accepts a single lower-case letter, digit or "_". With "r" as the subfolder, "regx.ado" goes
    // to target + "r/regx.ado"; an answer other than these or "style" puts the file in target
    // itself.
    const bool one = sub[0] && !sub[1] && (islower((unsigned char)sub[0]) || isdigit((unsigned char)sub[0]) || sub[0] == '_');
    if (!one && strcmp(sub, "style") != 0) sub[0] = 0;
    const std::string dest = target + (*sub ? std::string(sub) + "/" : "") + u.local;
    char tmp[TMP_PATH_SIZE];
    tmp_name_at(tmp, u.tmp);
    // Written beside the target and renamed over it: a failed copy keeps
    // the old file.
    int rc = file_copy(tmp, dest.c_str(), FO_WRITE | FO_QUIET | (file_exists(dest.c_str()) ? FO_REPLACE : 0));
    // Files installed before the failure stay, but the level file is not rewritten, so the next
    // update starts from the old level and lists them again.
    if (rc) return file_error(rc < 0 ? -rc : rc, dest.c_str());
    if (*sub) {
      // Once the new file is in its subfolder, a file of the same name directly in target is
      // removed, so two versions do not remain. It must come after the copy, or a failed copy
      // could leave neither.
      const std::string older = target + u.local;
      if (file_exists(older.c_str())) (void)file_unlink(older.c_str());
    }
  }
  step("    6.  setting last date updated");
  // Written last, because installed_ado reads it as proof of what is installed: a level set
  // earlier would make the next update skip files that never arrived.
  const std::string level_file = target + "update";
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  FILE *f = fopen(tmp, "wb");
  bool bad = !f || fprintf(f, "%s\r\n", avbl_text.c_str()) < 0;
  // Buffered text may reach the disk only at fclose, so a failure there counts as a failed write
  // too.
  if (f && fclose(f) != 0) bad = true;
  if (!bad) bad = file_copy(tmp, level_file.c_str(),
                            FO_WRITE | FO_QUIET | (file_exists(level_file.c_str()) ? FO_REPLACE : 0)) != 0;
  if (bad) {
    out_line_in(OUT_ERROR, {"update installed but could not rewrite date-tracking file"});
    return 603;
  }
  *installed = (int)files.size();
  return 0;
}

int update_ado(const std::string &from, const std::string &into, bool lettered, bool force) {
  const std::string target = into.empty() ? std::string(sysdir_get("UPDATES")) : into;
  // The UPDATES folder is always laid out in subfolders; only a folder given by `into` can be
  // flat.
  if (into.empty()) lettered = true;
  upd_target = into;
  if (int rc = resolve_site(from, false)) return rc;
  // The value that `force` leaves in place: above 0, so it passes the junk test, and below any
  // current level, so nearly every listed file counts as newer.
  double inst = 1;
  if (!force) (void)installed_ado(&inst);
  if (inst <= 0) {
    ado_level_junk();
    return file_error(601, (std::string(sysdir_get("BASE")) + "update").c_str());
  }
  std::string avbl_text;
  const double avbl = available("ado", "adosourcedate", &avbl_text);
  // A site without a readable level gives 0 and ends here as well, with nothing installed.
  if (inst >= avbl) {
    out_line_in(OUT_TEXT, {"ado-files already up to date"});
    return 0;
  }
  if (int rc = dir_lock(target.c_str(), true)) return rc;
  int installed = 0;
  const int rc = ado_log(target, lettered, avbl_text, inst, &installed);
  // Reached whatever ado_log returned, so the lock is released before the code is looked at.
  dir_unlock(target.c_str());
  if (rc) return rc;
  out_line_in(OUT_TEXT, {"Updates successfully installed."});
  out_newline();
  out_line_in(OUT_TEXT, {"Recommendation"});
  // Zero is possible after a successful run: the list held nothing new for this platform, yet the
  // level file was still brought up to date.
  if (installed) {
    out_qtag("    See help {help whatsnew} to learn about the new features");
    out_newline();
  } else {
    out_line_in(OUT_TEXT, {"    Do nothing; there were no files that were relevant for you"});
  }
  return 0;
}

int update_executable(const std::string &from, const std::string &into, const std::string &cls,
                      const std::string &name, bool force) {
  const std::string target = into.empty() ? std::string(sysdir_get("NUVRA")) : into;
  upd_target = into;
  const bool defaults = cls.empty() && name.empty();
  const std::string klass = cls.empty() ? exe_class() : cls;
  std::string file = name.empty() ? std::string(update_exe_name) : name;
  if (int rc = resolve_site(from, false)) return rc;
  const double inst = force ? 1 : level_of(EXE_LEVEL, nullptr);
  std::string avbl_text;
  // The level is stored for this build's own class only. Storing another class's level would make
  // the start-up note announce an update that is not for this program.
  const double avbl = available(klass, klass == exe_class() ? "xeqsourcedate" : nullptr, &avbl_text);
  // With `force` inst is 1, so a missing level (0) would otherwise be reported below as "already
  // up to date".
  if (force && avbl <= 0) {
    out_line_in(OUT_ERROR, {"no update available"});
    return 601;
  }
  if (inst >= avbl) {
    out_line_in(OUT_TEXT, {"executable already up to date"});
    return 0;
  }
  if (int rc = dir_lock(target.c_str(), false)) return rc;
  step("Executable update log");
  step(("    1.  verifying \"" + target + "\" is writeable").c_str());
  int rc = dir_checkwritable(target.c_str(), true);
  if (rc == 0) {
    step("    2.  downloading new executable");
    // The suffix is stripped in this writable copy: "wnuvra" gives "wnuvra.bin", and so would
    // "wnuvra.exe".
    char base[256];
    snprintf(base, sizeof base, "%s", file.c_str());
    const std::string bin = std::string(path_rmsuffix(base)) + ".bin";
    const std::string dst = target + bin;
    const std::string src = upd_dir + klass + "/" + bin;
    // An earlier download is removed first, so that after a failed fetch update_exe_pending does
    // not find the old one and take it for the new.
    if (file_exists(dst.c_str())) (void)file_unlink(dst.c_str());
    rc = url_copy_checked(src.c_str(), dst.c_str(), FO_NOCHECK);
    if (rc < 0) rc = -rc;
    // The executable is checked against its checksum file whatever
    // `set checksum` says.
    if (rc == 0 && (rc = checksum_verify(src.c_str(), dst.c_str(), true)) != 0) {
      (void)file_unlink(dst.c_str());
      out_line_in(OUT_ERROR, {src.c_str(), " not copied"});
    }
  }
  dir_unlock(target.c_str());
  if (rc) return rc;
  out_line_in(OUT_TEXT, {"New executable successfully downloaded"});
  if (defaults) {
    out_newline();
    out_line_in(OUT_TEXT, {"Instructions"});
    out_qtag("    1.  Type {nuvra update swap:update swap}");
    out_newline();
  }
  return 0;
}

int update_all(const std::string &from) {
  out_class = OUT_TEXT;
  out_dashline(2);
  out_hilite(2, "> update ado");
  out_newline();
  // An error stops here, but "already up to date" returns 0 and the executable is still looked at.
  if (int rc = update_ado(from, "", true, false)) return rc;
  out_newline();
  out_hilite(2, "> update executable");
  out_newline();
  return update_executable(from, "", "", "", false);
}

}  // namespace

// Only asks whether the file is there; its content and date are not examined.
bool update_exe_pending() { return file_exists(in_nuvra(bin_name().c_str()).c_str()) != 0; }

// Set while the program's static data is initialised, so it is close to the start of the process;
// the automatic check measures its ten seconds from it.
time_t update_started_at = time(nullptr);
// While this is null the question counts as answered with "next time", so no automatic check runs
// as long as update_prompt is set.
int (*update_prompt_ask)(int interval, unsigned char *prompt) = nullptr;

// Has two uses. With notes it prints at most one numbered start-up line from stored levels and
// returns; with null it may ask the user and contact the site.
void update_startup_check(int *notes) {
  if (eng_batch_flag) return;
  char buf[64];
  // buf is shared by the calls, which works because level_of turns the text into a number before
  // the next call overwrites it.
  auto stored = [&](const char *name) {
    const char *t = reg_read_setting(SET_W, name, nullptr, buf, sizeof buf);
    return t ? level_of(t, nullptr) : 0.0;
  };
  double inst_ado = 0;
  (void)installed_ado(&inst_ado);
  const bool known = stored("adosourcedate") > inst_ado || stored("xeqsourcedate") > level_of(EXE_LEVEL, nullptr);
  if (notes) {
    if (known) {
      char text[32];
      // Raises the caller's count and prints the new value, so later notes carry on from it.
      snprintf(text, sizeof text, "     %2d.  ", ++*notes);
      out_class = OUT_TEXT;
      out_text(text);
      out_qtag("New update available; type -{update all:update all}-");
      out_newline();
    }
    return;
  }
  // When the stored levels already show an update there is nothing to learn from the site.
  if (known || !update_query || cmd_last_rc != 0) return;
  const time_t now = cvalue_clock();
  if (now - update_started_at > 10) return;
  char today[32];
  now_text(today, false);
  const double day = level_of(today, nullptr);
  const double last = stored("update_query_date");
  // With an interval of 7 and the last check five days ago, 5 < 7 and it returns. A date never
  // stored gives 0 and makes the check due.
  if (last > 0 && day - last < update_interval) return;
  if (update_prompt) {
    const int a = update_prompt_ask ? update_prompt_ask(update_interval, &update_prompt)
                                    : UPDATE_NEXT_TIME;
    // Saved after the question because the callback may have changed update_prompt through the
    // pointer it was given.
    if (update_prompt_ask) (void)pref_write_int(SET_W, "update_prompt", update_prompt);
    // Storing today's date starts the interval afresh without a check. "Next time" stores no date,
    // so the question can return at the next start.
    if (a == UPDATE_IN_DAYS) (void)reg_write_setting(SET_W, "update_query_date", today);
    if (a == UPDATE_DISABLE) {
      update_query = 0;
      (void)pref_write_int(SET_W, "update_query", 0);
    }
    if (a != UPDATE_CHECK_NOW) return;
  }
  const std::string site = cur_site.empty() ? default_site() : cur_site;
  out_class = OUT_TEXT;
  out_text(("Checking " + site + " for update... ").c_str());
  out_flush();
  const int32_t mark = tmp_file_counter;
  int rc = resolve_site("", true);
  double inst_exe = level_of(EXE_LEVEL, nullptr), avbl_ado = 0, avbl_exe = 0;
  if (rc == 0) {
    std::string text;
    avbl_exe = available(exe_class(), "xeqsourcedate", &text);
    avbl_ado = available("ado", "adosourcedate", &text);
  }
  tmp_eraseall(mark);
  // 610 is let through: the site's file was read but offers nothing for this release, which is
  // shown as up to date. Other failures return without storing the date, so a later start tries
  // again.
  if (rc != 0 && rc != 610) {
    out_text("unable to check for update; verify Internet settings are correct.");
    out_newline();
    return;
  }
  if (rc == 0 && (avbl_exe > inst_exe || avbl_ado > inst_ado)) {
    out_text("update available.");
    out_newline();
    (void)viewer_goto(viewer_get(), "query", 17);
  } else {
    out_text("Nuvra is up to date.");
    out_newline();
  }
  (void)reg_write_setting(SET_W, "update_query_date", today);
}

int update_swap(bool clear) {
  // Unsaved changes in the data stop the swap with error 4 unless `clear` was given.
  if (data_change_count != 0 && !clear) return err_report(4);
  const std::string b = in_nuvra(bin_name().c_str());
  const std::string e = in_nuvra(update_exe_name);
  const std::string o = in_nuvra(old_name().c_str());
  out_line_in(OUT_TEXT, {"    1.  Removing older backups"});
  // Tested before the old backup is deleted, so a swap without a download leaves that backup in
  // place.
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
    // Copied, not renamed, so the executable stays under its own name until the final rename
    // replaces it.
    int rc = file_copy(e.c_str(), o.c_str(), FO_WRITE | FO_REPLACE | FO_QUIET);
    if (rc == 0 && chmod(o.c_str(), st.st_mode & 07777) != 0) rc = 695;
    if (rc) {
      out_line_in(OUT_ERROR, {"Could not copy ", e.c_str(), " to ", o.c_str()});
      // Without a backup the swap does not go on; the current executable has not been touched.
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

namespace {

// A text option of at most max characters; longer counts as not given.
std::string short_text(const char *name, int minlen, size_t max) {
  // The buffer is much longer than max, so an overlong value is seen as such and not cut to one
  // that would pass. update_executable then uses its default.
  char buf[TOK_FILENAME_MAX + 1] = "";
  if (!opt_text(name, minlen, buf, sizeof buf) || strlen(buf) > max) return "";
  return buf;
}

// `update from LOCATION` changes cur_site for later commands too, while the from() option holds
// for this command alone.
int update_form(const std::string &word) {
  std::string from;
  if (word == "from") {
    char name[TOK_FILENAME_MAX + 1];
    if (tok_filename(name)) return err_report(198);
    if (int rc = location_arg(name, &cur_site)) return rc;
    upd_resolved = false;
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  char opt[TOK_FILENAME_MAX + 1] = "";
  if (opt_text("from", 4, opt, sizeof opt) && *opt)
    if (int rc = location_arg(opt, &from)) return rc;
  // True for `from` as well, so naming a new site also queries it.
  const bool query = !word.empty() && word != ",";
  if (word.empty() || word == "," || (query && word != "ado" && word != "executable" && word != "all")) {
    // Every form calls opt_finish before it starts work, so an option error ends the command
    // before a site is contacted or a file changed.
    if (int rc = opt_finish()) return rc;
    return update_show(query, from);
  }
  if (word == "all") {
    if (int rc = opt_finish()) return rc;
    return update_all(from);
  }
  std::string into;
  if (opt_text("into", 4, opt, sizeof opt) && *opt)
    if (int rc = into_arg(opt, &into)) return rc;
  // Read after the query and `all` forms have returned; like `into`, it belongs to `ado` and
  // `executable`.
  const bool force = opt_switch("force", 5, 0) == 1;
  if (word == "ado") {
    const bool lettered = opt_switch("lettered", 8, 0) == 1;
    if (int rc = opt_finish()) return rc;
    return update_ado(from, into, lettered, force);
  }
  const std::string cls = short_text("class", 5, 11), name = short_text("name", 4, 11);
  if (int rc = opt_finish()) return rc;
  return update_executable(from, into, cls, name, force);
}

}  // namespace

int update_cmd() {
  const std::string word = tok_next(tok_chars_std);
  // The comma goes back so that the option parser finds it at the start of the options.
  if (word == ",") tok_pushback(",");
  if (word == "swap") {
    if (int rc = cmd_parse_options_only(true)) return rc;
    const bool clear = opt_switch("clear", 5, 0) == 1;
    if (int rc = opt_finish()) return rc;
    return update_swap(clear);
  }
  // `query` may be shortened down to "q"; the other words must be written in full.
  const bool known = word.empty() || word == "," || match_abbrev(word.c_str(), "query", 1) ||
                     word == "from" || word == "ado" || word == "executable" || word == "all";
  if (!known) return err_report(198);
  // The pages run without --more--, their temporary files erased at the end.
  const int32_t more_was = more;
  more_set(1);
  const int32_t mark = tmp_file_counter;
  // The code is kept and returned at the end, so that the clean-up also runs after a failure. It
  // removes the downloads that ado_log leaves behind when it stops early.
  const int rc = update_form(word);
  tmp_eraseall(mark);
  more_set(more_was);
  out_flush();
  return rc;
}
