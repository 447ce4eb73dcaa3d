// The `net` command (browsing package sites, describing, installing and
// copying packages) and the `ado` command (listing, describing and removing
// installed packages), with the state they share between commands.
#include "net/netcmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/dirlock.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/textstream.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "net/httpclient.h"
#include "net/pkgfile.h"
#include "net/sysdir.h"
#include "net/trkfile.h"
#include "net/websearch.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

constexpr size_t NET_LOC_SIZE = 499;  // 498 characters and the terminator
// The longest package or link name taken, in characters; pkg_target holds the file part of a path
// to the same bound by refusing 80 or more.
constexpr size_t NET_PKG_MAX = 79;

// What outlives a single command. site, loaded and net_toc belong together: toc_load_show replaces
// them, and loaded says whether net_toc holds the table read for site.
struct NetState {
  // A location with its final separator once toc_load_show has set it, since file names are
  // appended directly. Empty means no site was chosen yet.
  char site[NET_LOC_SIZE] = "";
  bool loaded = false;
  // Meaningful as a user setting while ado_set is true; otherwise ado_target refills it with PLUS
  // at each call. Read it through ado_target.
  char ado_dir[NET_LOC_SIZE] = "";
  bool ado_set = false;
  // Empty stands for the current directory.
  char other_dir[NET_LOC_SIZE] = "";
  // True while net_cmd or ado_cmd runs; it makes net_bad_file print its own message instead of the
  // general one.
  bool running = false;
};
NetState net;
// The table of contents of net.site. Pointers into it go stale when toc_load_show reads another
// site.
SiteTable net_toc;

void hilite(const char *text) { out_hilite(2, text); }

void dashes() {
  out_class = OUT_TEXT;
  out_dashline(2);
}

// Columns count from 1 and the line must still be empty: column 6 writes five spaces first.
void text_at(int column, const char *text) {
  out_spaces(column - 1);
  out_text(text);
}

// Named locations and system-directory words replaced, a separator added.
bool resolve_location(char *loc, size_t size) {
  netloc_cd(loc, size, true);
  netloc_diskette(loc, size, true);
  // A true result means failure; the callers answer it with 198.
  return sysdir_resolve(loc, size);
}

// Looks at the first character alone, so "D:/x" is not rooted while ":x" is.
bool is_rooted(const char *s) { return s[0] == '/' || s[0] == '\\' || s[0] == ':'; }

}  // namespace

int net_bad_file(const char *name) {
  if (!net.running) return err_report(198);
  // A long name is shown by its two ends.
  const size_t n = strlen(name);
  // With 35 characters or more the first 19 and the last 15 are kept: a name of 40 is shown as 19
  // + 3 + 15 = 37 characters. The two ends cannot overlap, as 19 + 15 is 34.
  const std::string shown = n == 0    ? "<nothing>"
                            : n <= 34 ? std::string(name)
                                      : std::string(name, 19) + "..." + (name + n - 15);
  out_line_in(OUT_ERROR, {"The file or URL specified, ", shown.c_str(), ", is invalid"});
  return 198;
}

// Copies a location argument into dst, which must hold NET_LOC_SIZE bytes. Lengths of 1 to 498 are
// taken after an opening quote is skipped; otherwise dst stays untouched and the error code is
// returned.
int net_file_arg(char *dst, const char *arg) {
  if (arg[0] == '"') ++arg;
  const size_t n = strlen(arg);
  if (n > 0 && n < NET_LOC_SIZE) {
    memcpy(dst, arg, n + 1);
    return 0;
  }
  return net_bad_file(arg);
}

// A downloaded file is rewritten with CR LF when its suffix is a text one,
// unless it is a PNG picture or holds a NUL byte: those are copied as they
// are, so that binary files never get corrupted.
std::string net_lowered(const char *s) {
  std::string r(s);
  // The cast matters for bytes above 127: tolower is undefined for a negative char.
  for (char &c : r) c = (char)tolower((unsigned char)c);
  return r;
}

// Judges by the first 4096 bytes. A file that is empty or cannot be opened gives false, so
// net_install goes on to treat it as text if its suffix says so.
bool net_looks_binary(const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  unsigned char buf[4096];
  const size_t n = fread(buf, 1, sizeof buf, f);
  fclose(f);
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length test comes first because a shorter read leaves the rest of buf unset.
  if (n >= 8 && memcmp(buf, png, 8) == 0) return true;
  return memchr(buf, 0, n) != nullptr;
}

namespace {

// The PLUS directory when `net set ado` was never used.
const char *ado_target() {
  // PLUS is looked up again at each call until a directory is set, so a later change of PLUS is
  // followed.
  if (!net.ado_set) {
    snprintf(net.ado_dir, sizeof net.ado_dir, "%s", sysdir_get("PLUS"));
  }
  return net.ado_dir;
}

// Completes a package name in place. A final dot asks for no suffix and is dropped: "abc." becomes
// "abc". A dot from the third character of the last component on counts as a suffix already there,
// so "ab.c" stays, but "a.b" becomes "a.b.pkg".
void add_pkg_suffix(std::string *name) {
  const char *base = path_basename(name->c_str());
  if (!name->empty() && name->back() == '.') {
    name->pop_back();
    return;
  }
  if (strlen(base) > 2 && strchr(base + 2, '.')) return;
  // A name with no room for four more characters is left as it is.
  if (name->size() + 4 < NET_LOC_SIZE) *name += ".pkg";
}

// Prints the entries of one kind in table order. The heading waits for the first match, so a kind
// without entries prints nothing.
void show_entries(const char *heading, const char *cmd, unsigned char kind) {
  bool any = false;
  for (int i = 0; i < net_toc.nentries; ++i) {
    if (net_toc.kinds[i] != kind) continue;
    if (!any) {
      out_newline();
      out_text(heading);
      out_text(" -");
      hilite(cmd);
      out_text(kind == TOC_PACKAGE ? "-:" : "- to:");
      out_newline();
      any = true;
    }
    // A link has two texts: link_names holds the label the user types, names the place it leads
    // to.
    const char *name = kind == TOC_LINK ? net_toc.link_names[i] : net_toc.names[i];
    const char *desc = net_toc.entry_desc[i] ? net_toc.entry_desc[i] : "";
    // A package entry without a name, or named "-", is a plain line of text between the packages:
    // its description is printed alone.
    if (kind == TOC_PACKAGE && (!name || !*name || strcmp(name, "-") == 0)) {
      out_spaces(4);
      out_qtag(desc);
      out_newline();
      continue;
    }
    out_spaces(4);
    hilite(name);
    // Descriptions line up 18 columns after the start of the name: a name of 5 gets 13 spaces, one
    // of 18 or more gets a single space.
    const int pad = 18 - (int)strlen(name);
    out_spaces(pad < 1 ? 1 : pad);
    out_qtag(desc);
    out_newline();
  }
}

// Prints net_toc under the name net.site and reads nothing itself, so the two must match when it
// is called. The first description line is the title, the others are the text below it.
void toc_show() {
  out_class = OUT_TEXT;
  dashes();
  out_text(net.site);
  out_newline();
  if (net_toc.ndesc > 0) hilite(net_toc.desc[0]);
  else out_text("(no title)");
  out_newline();
  dashes();
  if (net_toc.ndesc > 1) {
    out_newline();
    for (int i = 1; i < net_toc.ndesc; ++i) {
      out_qtag(net_toc.desc[i]);
      out_newline();
    }
  }
  if (net_toc.nentries > 0) {
    show_entries("PLACES you could", "net link", TOC_LINK);
    show_entries("DIRECTORIES you could", "net cd", TOC_DIR);
    show_entries("PACKAGES you could", "net describe", TOC_PACKAGE);
    dashes();
    return;
  }
  out_text("This site provides additions and other materials for use with Nuvra but");
  out_newline();
  out_text("provides no table of contents.  No doubt you have a memo from somebody");
  out_newline();
  out_text("telling you what you can -");
  hilite("net install");
  out_text("- and -");
  hilite("net get");
  out_text("-.");
  out_newline();
  dashes();
}

// Makes loc the current site (reading its nuvra.toc) and shows it when asked.
int toc_load_show(const char *arg, bool show) {
  // A site already in net_toc is not fetched again. This compares the argument as typed; the same
  // test after resolving catches other spellings, such as one without the final separator.
  if (net.loaded && strcmp(arg, net.site) == 0) {
    if (show) toc_show();
    return 0;
  }
  char loc[NET_LOC_SIZE];
  // The argument is copied before anything changes, because callers pass net.site itself or a text
  // inside net_toc, and both are overwritten further down.
  if (int rc = net_file_arg(loc, arg)) return rc;
  // Only a leading "/" makes a disk path absolute here ("D:/" is not).
  if (!path_isurl(loc) && loc[0] != '/' && !sysdir_get(loc)) {
    out_line_in(OUT_ERROR, {loc, " is not an absolute path or a URL"});
    return 198;
  }
  if (resolve_location(loc, sizeof loc)) return err_report(198);
  if (!path_isurl(loc) && loc[0] != '/') {
    out_line_in(OUT_ERROR, {loc, " is not an absolute path or a URL"});
    return 198;
  }
  if (net.loaded && strcmp(loc, net.site) == 0) {
    if (show) toc_show();
    return 0;
  }
  // The longest location (498) and the 9 characters of "nuvra.toc" take 508 bytes with the
  // terminator.
  char src[NET_LOC_SIZE + 16];
  snprintf(src, sizeof src, "%snuvra.toc", loc);
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  if (int rc = url_copy_checked(src, tmp, FO_SITEFILE)) {
    out_class = OUT_ERROR;
    hilite(loc);
    out_text(" either");
    out_newline();
    if (path_isurl(loc)) {
      out_line_in(OUT_ERROR, {"  1)  is not a valid URL, or"});
      out_line_in(OUT_ERROR, {"  2)  could not be contacted, or"});
      out_line_in(OUT_ERROR, {"  3)  is not a Nuvra download site (has no nuvra.toc file)."});
    } else {
      out_line_in(OUT_ERROR, {"  1)  does not exist or"});
      out_line_in(OUT_ERROR, {"  2)  is not a Nuvra download directory (has no nuvra.toc file)."});
    }
    // Nothing has been changed up to here, so a failed download leaves the old site and its table
    // in use.
    if (net.loaded) {
      out_newline();
      out_line_in(OUT_ERROR, {"current site is still ", net.site});
    }
    out_class = OUT_TEXT;
    // The sign is dropped, so callers get a positive return code.
    return rc < 0 ? -rc : rc;
  }
  // toc_read is about to overwrite net_toc. Clearing the flag first means that a failure from here
  // on keeps the old site's name but makes the next use read its table again.
  net.loaded = false;
  TextStream ts;
  int rc = 0;
  if (fstream_open(&ts, tmp, TS_READ, false)) {
    rc = 601;
  } else {
    rc = toc_read(&net_toc, &ts);
    (void)fstream_close(&ts);
  }
  // Removed before rc is looked at, so a failed read leaves no temporary file either.
  file_unlink(tmp);
  if (rc) return rc;
  if (net_toc.unavailable) {
    out_line_in(OUT_ERROR, {loc, " is temporarily unavailable"});
    return 696;
  }
  // The new site is taken over only now, after its table was read and found available. loc is a
  // local copy, so this also works when arg was net.site.
  memcpy(net.site, loc, strlen(loc) + 1);
  net.loaded = true;
  if (show) toc_show();
  return 0;
}

// Moves to a place given absolutely or relative to the current site. From a site ".../a/b/", "c"
// leads below b, ".." to ".../a/", and "." reads the same site again.
int net_cd_resolve(const char *arg) {
  char loc[NET_LOC_SIZE];
  snprintf(loc, sizeof loc, "%s", arg);
  netloc_cd(loc, sizeof loc, true);
  netloc_diskette(loc, sizeof loc, true);
  if (!*loc) return err_report(198);
  if (path_isurl(loc) || is_rooted(loc)) return toc_load_show(loc, true);
  if (!*net.site) {
    out_line_in(OUT_ERROR, {"from not yet set"});
    return 198;
  }
  char target[NET_LOC_SIZE];
  if (loc[0] == '.') {
    size_t n = strlen(loc);
    // "../" is treated like "..". The length test keeps a lone character from being cut to
    // nothing.
    if (n > 1 && (loc[n - 1] == '/' || loc[n - 1] == '\\' || loc[n - 1] == ':')) loc[--n] = 0;
    if (strcmp(loc, ".") == 0) {
      // Without this toc_load_show would find the site loaded and show the old table instead of
      // fetching a new one.
      net.loaded = false;
      return toc_load_show(net.site, true);
    }
    // Other names that begin with a dot are refused, "../x" among them.
    if (strcmp(loc, "..") != 0) return err_report(198);
    std::string site(net.site);
    // With the separator still there, path_split would give back the same directory instead of its
    // parent. A site of just "/" is kept whole.
    if (site.size() > 1) site.pop_back();  // the final separator
    std::string dir(site.size() + 2, '\0');
    path_split(site.c_str(), dir.data(), nullptr);
    // path_split writes a C string into the oversized buffer; this cuts the string to its real
    // length so that empty() can be trusted to mean "no parent".
    dir.resize(strlen(dir.c_str()));
    if (dir.empty()) return err_report(198);
    return toc_load_show(dir.c_str(), true);
  }
  if (!path_join(target, sizeof target, net.site, loc)) return net_bad_file(loc);
  return toc_load_show(target, true);
}

// The rest of the line must be empty.
int no_more() { return tok_next(tok_chars_file)[0] ? err_report(198) : 0; }

// Follows a link of the current site by its label. The comparison is exact, case included, and the
// first entry with that label wins.
int net_link() {
  const std::string name = tok_next(tok_chars_file);
  if (name.empty() || name.size() > NET_PKG_MAX) return err_report(198);
  if (int rc = no_more()) return rc;
  if (!*net.site) return err_notfound(name.c_str());
  // Makes sure net_toc belongs to the current site before it is searched; it costs nothing when
  // the table is already loaded.
  if (int rc = toc_load_show(net.site, false)) return rc;
  for (int i = 0; i < net_toc.nentries; ++i) {
    if (net_toc.kinds[i] != TOC_LINK || !net_toc.link_names[i]) continue;
    if (name != net_toc.link_names[i]) continue;
    const char *t = net_toc.names[i];
    // t lies inside net_toc, which the load replaces. That works because toc_load_show copies its
    // argument before it reads the new table.
    if (path_isurl(t) || path_isabs(t)) return toc_load_show(t, true);
    char target[NET_LOC_SIZE];
    if (!path_join(target, sizeof target, net.site, t)) return net_bad_file(t);
    return toc_load_show(target, true);
  }
  return err_notfound(name.c_str());
}

int net_set() {
  const std::string what = tok_next(tok_chars_std);
  if (what == "from") {
    char name[TOK_FILENAME_MAX + 1];
    if (tok_filename(name)) return err_report(198);
    if (int rc = no_more()) return rc;
    return toc_load_show(name, true);
  }
  if (what != "ado" && what != "other") return err_report(198);
  char *slot = what == "ado" ? net.ado_dir : net.other_dir;
  char name[TOK_FILENAME_MAX + 1];
  // When no name can be read the setting goes back to its default: PLUS for ado, the current
  // directory for other.
  if (tok_filename(name)) {
    slot[0] = 0;
    if (what == "ado") net.ado_set = false;
    return 0;
  }
  if (int rc = no_more()) return rc;
  char dir[NET_LOC_SIZE];
  if (int rc = net_file_arg(dir, name)) return rc;
  if (resolve_location(dir, sizeof dir)) return err_report(198);
  // Checked before the setting is stored, so a refused directory leaves the previous one in force.
  if (int rc = dir_checkwritable(dir, true)) return rc;
  memcpy(slot, dir, strlen(dir) + 1);
  if (what == "ado") net.ado_set = true;
  return 0;
}

int net_query() {
  if (int rc = no_more()) return rc;
  out_class = OUT_TEXT;
  out_text("from    ");
  hilite(net.site);
  out_newline();
  out_text("ado     ");
  hilite(ado_target());
  out_newline();
  out_text("other   ");
  if (*net.other_dir) hilite(net.other_dir);
  else out_text("(current directory)");
  out_newline();
  return 0;
}

// Drops a final ".pkg", in lower case only, for display. The length test keeps a name that is just
// ".pkg", and a null name gives an empty string.
std::string without_pkg(const char *name) {
  std::string s = name ? name : "";
  if (s.size() > 4 && s.compare(s.size() - 4, 4, ".pkg") == 0) s.resize(s.size() - 4);
  return s;
}

}  // namespace

// Bits for pkg_show. DATE and HINTS have an effect only together with FULL, since the short form
// returns before it reaches them.
enum : int {
  PKG_SHOW_FULL = 1, PKG_SHOW_DATE = 2, PKG_SHOW_HINTS = 4, PKG_SHOW_NONUMBER = 8,
};

// Prints a package from a site or from the tracking records. The result is 1 when Break is
// pending, otherwise 0; ado_list passes it on to trk_each, and ado_uninstall stops on it before
// removing anything.
int pkg_show(const PackageRecord *rec, int flags) {
  out_class = OUT_TEXT;
  const std::string bare = without_pkg(rec->name);
  auto first_line = [&] {
    // An ordinal of 0 means that the record has no number to show.
    if (rec->ordinal > 0 && !(flags & PKG_SHOW_NONUMBER)) {
      char n[24];
      snprintf(n, sizeof n, "[%d] ", rec->ordinal);
      out_text(n);
    }
    out_text("package ");
    hilite(bare.c_str());
    out_text(" from ");
    out_text(rec->source ? rec->source : "");
    out_newline();
  };
  if (!(flags & PKG_SHOW_FULL)) {
    first_line();
    if (rec->ndesc > 0 && rec->desc[0][0]) {
      out_spaces(5);
      hilite(rec->desc[0]);
      out_newline();
    }
    return break_pending ? 1 : 0;
  }
  dashes();
  first_line();
  dashes();
  out_newline();
  hilite("TITLE");
  out_newline();
  text_at(6, rec->ndesc > 0 ? rec->desc[0] : "(none)");
  out_newline();
  out_newline();
  hilite("DESCRIPTION/AUTHOR(S)");
  out_newline();
  if (rec->ndesc <= 1) {
    text_at(6, "(none)");
    out_newline();
  }
  for (int i = 1; i < rec->ndesc; ++i) {
    out_spaces(5);
    out_qtag(rec->desc[i]);
    out_newline();
  }
  int ninst = 0, nanc = 0;
  // A nonzero kind is an installation file, zero an ancillary one.
  for (int i = 0; i < rec->nfiles; ++i) (rec->kinds[i] ? ninst : nanc)++;
  const int namelen = (int)strlen(rec->name ? rec->name : "");
  out_newline();
  if (ninst + nanc == 0) {
    hilite("INSTALLATION AND ANCILLARY FILES");
    out_newline();
    text_at(6, "(none)");
    out_newline();
  }
  // Pass 1 lists the installation files, pass 0 the ancillary ones. pass is compared directly with
  // kinds[i], so a kind must be exactly 0 or 1.
  for (int pass = 1; pass >= 0; --pass) {
    if ((pass ? ninst : nanc) == 0) continue;
    hilite(pass ? "INSTALLATION FILES" : "ANCILLARY FILES");
    if (flags & PKG_SHOW_HINTS) {
      // The two headings are 18 and 15 characters long, so 41 and 44 make both hints start in the
      // same column. With a name of 10 the gaps are 31 and 34, and both hints follow column 49.
      // Longer names move the hints left, down to one space.
      const int pad = (pass ? 41 : 44) - namelen;
      out_spaces(pad < 1 ? 1 : pad);
      out_text("(type ");
      hilite(pass ? "net install" : "net get");
      out_text(" ");
      hilite(bare.c_str());
      out_text(")");
    }
    out_newline();
    for (int i = 0; i < rec->nfiles; ++i) {
      if (rec->kinds[i] != pass) continue;
      text_at(6, rec->files[i]);
      out_newline();
      if (break_pending) return 1;
    }
    if (pass && nanc) out_newline();
  }
  if (flags & PKG_SHOW_DATE) {
    out_newline();
    hilite("INSTALLED ON");
    out_newline();
    text_at(6, rec->date);
    out_newline();
  }
  dashes();
  return break_pending ? 1 : 0;
}

namespace {

// Splits a path or URL argument into a location and a package name, or
// takes it as a name at the location given by `from` (default the current
// site); loads that site without showing it.
int pkg_target(const char *arg, std::string *pkgname, bool from_allowed) {
  std::string loc;
  if (path_isurl(arg) || is_rooted(arg)) {
    // Each buffer is larger than the whole argument, so either part fits wherever the split falls.
    std::string dir(strlen(arg) + 2, '\0'), file(strlen(arg) + 2, '\0');
    path_split(arg, dir.data(), file.data());
    dir.resize(strlen(dir.c_str()));
    file.resize(strlen(file.c_str()));
    if (file.size() >= 80) {
      out_line_in(OUT_ERROR, {arg, ": filename too long"});
      return 198;
    }
    loc = dir;
    *pkgname = file;
    // The path already names the site, so from() is not read and stays for the caller's opt_finish
    // to deal with.
    from_allowed = false;
  } else {
    if (strlen(arg) > NET_PKG_MAX || is_rooted(arg)) return err_report(198);
    *pkgname = arg;
  }
  // The options are parsed in both cases, because callers read their own switches afterwards. They
  // must then call opt_finish.
  if (int rc = cmd_parse_options_only(true)) return rc;
  if (from_allowed) {
    char from[NET_LOC_SIZE];
    if (!opt_string("from", 1, from, sizeof from, 1)) return 9701;
    if (from[0]) loc = from;
  }
  // An empty loc keeps the current site; load_package reports it if none is set.
  return loc.empty() ? 0 : toc_load_show(loc.c_str(), false);
}

// Reloads the current site without showing it and reads pkg from it.
int load_package(const std::string &pkg, PackageRecord *rec) {
  if (!*net.site) {
    out_line_in(OUT_ERROR, {"from not yet set"});
    return 198;
  }
  // Fetches the table only when net.loaded is false, for example after net_site_set or a failed
  // load.
  if (int rc = toc_load_show(net.site, false)) return rc;
  pkg_clear(rec);
  return pkg_load(net.site, pkg.c_str(), rec);
}

int net_describe_at(const char *arg) {
  std::string pkg;
  if (int rc = pkg_target(arg, &pkg, true)) return rc;
  // Leftover options are refused before the package is fetched, though pkg_target may already have
  // changed the current site.
  if (int rc = opt_finish()) return rc;
  add_pkg_suffix(&pkg);
  auto rec = std::make_unique<PackageRecord>();
  if (int rc = load_package(pkg, rec.get())) return rc;
  return pkg_show(rec.get(), PKG_SHOW_FULL | PKG_SHOW_HINTS);
}

int net_describe() {
  char name[TOK_FILENAME_MAX + 1];
  if (tok_filename(name)) return err_report(198);
  return net_describe_at(name);
}

// The bulletin (krv) and journal (pq) shortcuts.
int net_shortcut(bool bulletin) {
  std::string issue = tok_next(tok_chars_file);
  for (char &c : issue) c = (char)tolower((unsigned char)c);
  const char *p = issue.c_str();
  char dir[40];
  int a = 0, b = 0, used = 0;
  if (bulletin) {
    if (strncmp(p, "krv", 3) == 0) p += 3;
    // The dash must go before the number is read, or "krv-12" would give -12. "krv-12", "krv12"
    // and "12" all lead to the directory "krv12".
    if (*p == '-') ++p;
    // %n stores how many characters were used, and the text must end there: "12a" is refused.
    if (sscanf(p, "%d%n", &a, &used) != 1 || p[used]) return err_report(198);
    snprintf(dir, sizeof dir, "krv%d", a);
  } else {
    if (strncmp(p, "pq", 2) == 0) p += 2;
    // Both numbers are needed: "pq5-2" and "5-2" give "pq5-2", while "5" alone is refused.
    if (sscanf(p, "%d-%d%n", &a, &b, &used) != 2 || p[used]) return err_report(198);
    snprintf(dir, sizeof dir, "pq%d-%d", a, b);
  }
  const char *global = bulletin ? "S_KRV" : "S_PQ";
  const char *g = macro_find(global);
  std::string base = g ? g : "";
  // A global that is missing or empty falls back to the built-in address.
  if (base.empty()) base = bulletin ? net_krv_default : net_pq_default;
  char loc[NET_LOC_SIZE];
  if (!path_join(loc, sizeof loc, base.c_str(), dir)) return err_report(198);
  std::string pkg = tok_next(tok_chars_file);
  // An issue without a package name just moves there and shows its table, as `net cd` does.
  if (pkg.empty()) return net_cd_resolve(loc);
  if (pkg.size() > NET_PKG_MAX || is_rooted(pkg.c_str())) return err_report(198);
  if (int rc = no_more()) return rc;
  // Done before the suffix is added, so that its dot survives: "ab1.2" becomes "ab1_2.pkg".
  for (char &c : pkg) if (c == '.') c = '_';
  pkg += ".pkg";
  char slashed[NET_LOC_SIZE];
  snprintf(slashed, sizeof slashed, "%s", loc);
  // Brings the location to the form kept in net.site, with its final separator.
  if (sysdir_resolve(slashed, sizeof slashed)) return err_report(198);
  if (int rc = toc_load_show(slashed, false)) return rc;
  auto rec = std::make_unique<PackageRecord>();
  if (int rc = load_package(pkg, rec.get())) return rc;
  return pkg_show(rec.get(), PKG_SHOW_FULL | PKG_SHOW_HINTS);
}

// Compares two files byte by byte. False has two meanings: rc is 603 when either file could not be
// opened and 0 when the contents differ, so the caller must look at rc as well.
bool same_bytes(const char *a, const char *b, int *rc) {
  FILE *fa = fopen(a, "rb");
  FILE *fb = fopen(b, "rb");
  *rc = 0;
  bool same = fa && fb;
  if (!fa || !fb) *rc = 603;
  while (same) {
    const int ca = fgetc(fa), cb = fgetc(fb);
    // This also catches different lengths: at the end of the shorter file one side gives EOF and
    // the other a byte. Equal files leave the loop by the test below, with same still true.
    if (ca != cb) same = false;
    if (ca == EOF) break;
  }
  if (fa) fclose(fa);
  if (fb) fclose(fb);
  return same;
}

// A file is installed under the last component of its name, which must be
// a name of its own: not empty, "." or "..", and for an installation file
// not beginning with ".", since its first character names its folder in
// the ado directory.
bool installable_name(const char *base, bool installation) {
  if (!*base) return false;
  if (base[0] != '.') return true;
  if (installation) return false;
  // For an ancillary file ".profile" passes; "." fails for want of a second character.
  return base[1] && strcmp(base, "..") != 0;
}

// The target of an installation file (ado dir / subdir / name) or of an
// ancillary one (the other directory or the current one).
std::string file_target(const PackageRecord *rec, int i) {
  // Callers must wait until net_install has reduced files[i] to its bare lower-case name, since
  // the target is built from it. An ancillary target that does not fit comes back empty.
  if (!rec->kinds[i]) {
    char t[NET_LOC_SIZE + 100];
    if (!path_join(t, sizeof t, net.other_dir, rec->files[i])) return {};
    return t;
  }
  char sub[6];
  adosubdir(rec->files[i], sub);
  // The ado directory must already end in a separator, as nothing is put between it and the
  // subfolder.
  return std::string(ado_target()) + sub + "/" + rec->files[i];
}

// Copies the ancillary files (get) or the installation files of a package; `all` takes both. The
// work goes in stages: choose, check names, download everything to temporaries, compare with what
// is in place, prepare directories, then write. Until the directory stage nothing outside the
// temporaries is touched.
int net_install(bool get) {
  ado_target();
  char name[TOK_FILENAME_MAX + 1];
  if (tok_filename(name)) return err_report(198);
  std::string pkg;
  if (int rc = pkg_target(name, &pkg, true)) return rc;
  const bool all = opt_switch("all", 3, 0) == 1;
  const bool force = opt_switch("force", 5, 0) == 1;
  // force implies replace and also skips the comparison below, so identical files are written
  // again.
  const bool replace = force || opt_switch("replace", 7, 0) == 1;
  if (int rc = opt_finish()) return rc;
  add_pkg_suffix(&pkg);
  auto rec = std::make_unique<PackageRecord>();
  if (int rc = load_package(pkg, rec.get())) return rc;
  // Keep only the wanted kinds of file.
  int kept = 0;
  // The arrays are closed up in place, which works because kept never passes i. With kinds 1, 0, 1
  // an install keeps entries 0 and 2 as 0 and 1.
  for (int i = 0; i < rec->nfiles; ++i) {
    if (!all && rec->kinds[i] != (get ? 0 : 1)) continue;
    rec->files[kept] = rec->files[i];
    rec->src_names[kept] = rec->src_names[i];
    rec->kinds[kept] = rec->kinds[i];
    ++kept;
  }
  // From here on the record lists just the chosen files, and that is also what trk_add receives.
  rec->nfiles = kept;
  if (kept == 0) {
    out_line_in(OUT_TEXT, {"nothing to ", get ? "copy" : "install"});
    return 0;
  }
  const std::string bare = without_pkg(pkg.c_str());
  out_class = OUT_TEXT;
  out_text("checking ");
  hilite(bare.c_str());
  out_text(" consistency and verifying not already installed...");
  out_newline();
  out_flush();
  // Passes the code through after telling the user that nothing was changed. That is true only
  // before the directory stage, so it must not be used after it.
  auto no_action = [](int rc) {
    out_line_in(OUT_ERROR, {"(no action taken)"});
    return rc;
  };
  // Every name is checked before anything is fetched: a source lies on the
  // site, and a file is installed under a name of its own.
  std::vector<std::string> sources((size_t)rec->nfiles);
  for (int i = 0; i < rec->nfiles; ++i) {
    // A file without a separate source name is fetched under its own name.
    const char *sname = rec->src_names[i] ? rec->src_names[i] : rec->files[i];
    char src[NET_LOC_SIZE + 200];
    if (!path_join(src, sizeof src, net.site, sname)) return no_action(net_bad_file(sname));
    sources[(size_t)i] = src;
    if (!installable_name(path_basename(rec->files[i]), rec->kinds[i]))
      return no_action(net_bad_file(rec->files[i]));
  }
  // Download each file into a temporary copy.
  for (int i = 0; i < rec->nfiles; ++i) {
    // Break is looked at before each download. The temporaries made so far are erased by net_cmd
    // when it ends.
    if (poll_step()) return 1;
    const char *src = sources[(size_t)i].c_str();
    char tmp[TMP_PATH_SIZE];
    tmp_newname(tmp);
    // Remembers the temporary by its number, from which tmp_name_at rebuilds the name later. It
    // must be read before another temporary moves the counter.
    rec->states[i] = tmp_file_counter;
    if (int rc = url_copy_checked(src, tmp, 0)) {
      out_class = OUT_ERROR;
      out_text("could not copy ");
      hilite(src);
      out_newline();
      out_class = OUT_TEXT;
      return no_action(rc < 0 ? -rc : rc);
    }
    // The folders of the site are dropped and the case is lowered: "x/My.ADO" is installed as
    // "my.ado".
    const std::string installed = net_lowered(path_basename(rec->files[i]));
    if (path_asciisuffix(installed.c_str()) && !net_looks_binary(tmp)) {
      char text[TMP_PATH_SIZE];
      tmp_newname(text);
      if (int rc = copytextfile(tmp, text, true)) return no_action(rc);
      file_unlink(tmp);
      // From now on the file to install is the converted copy; the first one is already gone.
      rec->states[i] = tmp_file_counter;
    }
    // installed ends with this pass of the loop, so the text is stored in the record, where the
    // later stages find it.
    rec->files[i] = pkg_store_text(rec.get(), installed.c_str());
    if (!rec->files[i]) return no_action(err_report(198));
  }
  // Conflicts with files already in place.
  bool listed = false;
  for (int i = 0; i < rec->nfiles; ++i) {
    const std::string target = file_target(rec.get(), i);
    if (!file_exists(target.c_str())) continue;
    char tmp[TMP_PATH_SIZE];
    tmp_name_at(tmp, rec->states[i]);
    int rc = 0;
    if (!force && same_bytes(tmp, target.c_str(), &rc)) {
      // -1 marks a file that is already in place with the same contents: it is counted and
      // recorded but not copied.
      rec->states[i] = -1;
      continue;
    }
    // Reached with a code when one of the two files could not be opened, which must not be
    // mistaken for a difference.
    if (rc) return no_action(file_error(rc, target.c_str()));
    if (!listed) {
      out_newline();
      out_line_in(OUT_TEXT, {replace ? "the following files will be replaced:"
                                     : "the following files already exist and are different:"});
      listed = true;
    }
    out_spaces(4);
    if (replace) {
      hilite(target.c_str());
    } else {
      out_class = OUT_ERROR;
      out_text(target.c_str());
      out_class = OUT_TEXT;
    }
    out_newline();
  }
  // The refusal waits until the loop is over, so that the user sees the whole list of differing
  // files at once.
  if (listed && !replace) {
    out_newline();
    out_line_in(OUT_ERROR, {"no files installed or copied"});
    return no_action(602);
  }
  int pending = 0, inst = 0, anc = 0;
  for (int i = 0; i < rec->nfiles; ++i) {
    // pending counts the files still to be written, inst and anc the chosen files of each kind,
    // identical ones included.
    if (rec->states[i] != -1) ++pending;
    (rec->kinds[i] ? inst : anc)++;
  }
  // Leaves before directories, the lock and the tracking record are touched.
  if (pending == 0) {
    out_line_in(OUT_TEXT, {"all files already exist and are up to date."});
    return 0;
  }
  // Directories.
  const std::string ado = ado_target();
  bool first_inst = true, first_anc = true;
  for (int i = 0; i < rec->nfiles; ++i) {
    if (rec->kinds[i]) {
      if (first_inst) {
        // Without its final separator path_split gives the parent: "/u/ado/plus/" leads to
        // "/u/ado/". The parent is created first, since the ado directory needs it.
        std::string parent = ado.substr(0, ado.size() - 1);
        std::string pdir(parent.size() + 2, '\0');
        path_split(parent.c_str(), pdir.data(), nullptr);
        (void)dir_create(pdir.c_str(), false);
        (void)dir_create(ado.c_str(), false);
        first_inst = false;
      }
      char sub[6];
      adosubdir(rec->files[i], sub);
      const std::string d = ado + sub;
      (void)dir_create(d.c_str(), false);
      // The results of dir_create are ignored because the directory may exist already; this check
      // decides whether it can be used.
      if (int rc = dir_checkwritable(d.c_str(), true)) return rc;
    } else if (first_anc) {
      // One check is enough, as it looks at the same directory for each ancillary file.
      first_anc = false;
      if (int rc = dir_checkwritable(*net.other_dir ? net.other_dir : ".", true)) return rc;
    }
  }
  auto put_in_place = [&](int i) {
    char tmp[TMP_PATH_SIZE];
    tmp_name_at(tmp, rec->states[i]);
    const std::string target = file_target(rec.get(), i);
    // Written beside the target and renamed over it: a failed copy keeps
    // the old file.
    const int flags = FO_WRITE | (file_exists(target.c_str()) ? FO_REPLACE : 0);
    int rc = file_copy(tmp, target.c_str(), flags);
    return rc < 0 ? -rc : rc;
  };
  // Files being replaced must not be in use by loaded programs.
  prog_discard_ado();
  if (inst) {
    // Held while both the tracking record and the files are written, so that the two change
    // together under one lock.
    if (int rc = dir_lock(ado.c_str(), false)) return rc;
    // The tracking record and the files are written without Break.
    const bool break_was = break_allow(false);
    out_class = OUT_TEXT;
    out_text("installing into ");
    out_text(ado.c_str());
    out_text("...");
    out_newline();
    out_flush();
    // The record comes first, and if it cannot be written no installation file is copied.
    int rc = trk_add(ado.c_str(), rec.get());
    for (int i = 0; rc == 0 && i < rec->nfiles; ++i)
      if (rec->kinds[i] && rec->states[i] != -1) rc = put_in_place(i);
    // The loop above stops on a failure instead of returning, so the unlock and the restored Break
    // setting are reached either way.
    dir_unlock(ado.c_str());
    (void)break_allow(break_was);
    if (rc) return rc;
    out_line_in(OUT_TEXT, {"installation complete."});
    out_flush();
  }
  if (anc) {
    out_newline();
    out_text("copying into ");
    hilite(*net.other_dir ? net.other_dir : "current directory");
    out_text("...");
    out_newline();
    for (int i = 0; i < rec->nfiles; ++i) {
      if (rec->kinds[i]) continue;
      out_spaces(5);
      if (rec->states[i] == -1) {
        out_text("skipping ");
        hilite(rec->files[i]);
        out_text(" (already exists and the same)");
        out_newline();
        continue;
      }
      out_text("copying  ");
      hilite(rec->files[i]);
      out_newline();
      // Stops at the first failure; ancillary files copied before it stay in place.
      if (int rc = put_in_place(i)) return rc;
    }
    out_line_in(OUT_TEXT, {"ancillary files successfully copied."});
  }
  return 0;
}

}  // namespace

const char *const net_krv_default = "http://www.nuvra.com/krv/";
const char *const net_pq_default = "http://www.nuvra.com/pq/";

const char *net_site() { return net.site; }
bool net_site_loaded() { return net.loaded; }
// Stores the text as given, cut to 498 characters, without resolving or checking it; null clears
// the site. Clearing loaded makes the next use fetch the table and judge the location.
void net_site_set(const char *site) {
  snprintf(net.site, sizeof net.site, "%s", site ? site : "");
  net.loaded = false;
}

// Reads the subcommand and runs it. Each branch sets rc and falls through to the end instead of
// returning, because running must be cleared and the temporaries erased there.
int net_cmd() {
  // Temporaries are numbered in order, so this mark separates the ones made by this command from
  // older ones.
  const int32_t mark = tmp_file_counter;
  net.running = true;
  int rc;
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) {
    if (!*net.site) {
      out_line_in(OUT_ERROR, {"from not yet set"});
      rc = 198;
    } else {
      rc = toc_load_show(net.site, true);
    }
  } else if (word == "cd") {
    char name[TOK_FILENAME_MAX + 1];
    rc = tok_filename(name) ? err_report(198) : no_more();
    if (!rc) rc = net_cd_resolve(name);
  } else if (match_abbrev(word.c_str(), "describe", 1)) {
    rc = net_describe();
  } else if (word == "krv" || word == "KRV") {
    rc = net_shortcut(true);
  } else if (word == "pq" || word == "PQ") {
    rc = net_shortcut(false);
  } else if (word == "from") {
    char name[TOK_FILENAME_MAX + 1];
    rc = tok_filename(name) ? err_report(198) : no_more();
    if (!rc) rc = toc_load_show(name, true);
  } else if (match_abbrev(word.c_str(), "get", 3)) {
    rc = net_install(true);
  } else if (match_abbrev(word.c_str(), "install", 3)) {
    rc = net_install(false);
  } else if (word == "uninstall") {
    // ado_cmd reads its own first word, so the word is put back for it to find.
    tok_pushback("uninstall");
    rc = ado_cmd();
  } else if (word == "link") {
    rc = net_link();
  } else if (match_abbrev(word.c_str(), "query", 1)) {
    rc = net_query();
  } else if (word == "set") {
    rc = net_set();
  } else if (word == "news") {
    rc = news_cmd();
  } else if (match_abbrev(word.c_str(), "search", 3)) {
    rc = net_search_cmd();
  } else if (word == "clear") {
    // The next transfer then resolves the host name again.
    http_forget_host();
    rc = 0;
  } else {
    rc = err_report(198);
  }
  net.running = false;
  tmp_eraseall(mark);
  return rc;
}

namespace {

// The criterion before the comma (required or not), then the options
// find() (when find is given) and from(), the directory default PLUS.
int ado_args(bool required, PackageCriterion *crit, std::string *find, std::string *dir) {
  // Works on the untouched rest of the line: the text before the first comma is the criterion,
  // trimmed of blanks at both ends.
  const char *rest = tok_rest();
  const char *comma = strchr(rest, ',');
  std::string text(rest, comma ? (size_t)(comma - rest) : strlen(rest));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty() && required) return err_report(198);
  // Moves the tokenizer to the comma, or to the end when there is none, so that the option parser
  // does not meet the criterion.
  tok_set(comma ? comma : "");
  if (!text.empty())
    if (int rc = trk_criterion_parse(text.c_str(), crit)) return rc;
  if (int rc = cmd_parse_options_only(true)) return rc;
  // The buffer has room for 81 characters, one more than allowed, so that the length test below
  // can tell a text that is too long.
  char found[82] = "", from[NET_LOC_SIZE] = "";
  if (find && !opt_string("find", 1, found, sizeof found, 1000)) return 9701;
  if (!opt_string("from", 1, from, sizeof from, 1)) return 9701;
  if (int rc = opt_finish()) return rc;
  if (strlen(found) > 80) return err_report(198);
  if (find) *find = net_lowered(found);
  *dir = *from ? from : sysdir_get("PLUS");
  // The directory must end in a separator, whether it came from from() or from PLUS.
  if (!dir->empty() && dir->back() != '/') *dir += '/';
  return 0;
}

int ado_list(bool describe) {
  PackageCriterion crit;
  std::string text, dir;
  if (int rc = ado_args(false, &crit, &text, &dir)) return rc;
  auto rec = std::make_unique<PackageRecord>();
  int rc = trk_each(dir.c_str(), rec.get(), [&](const PackageRecord *r) {
    // 0 for a record that does not match lets the walk go on; an empty search text comes from a
    // command without find().
    if (!trk_match(r, crit) || !trk_search(r, text.c_str())) return 0;
    return pkg_show(r, describe ? PKG_SHOW_FULL | PKG_SHOW_DATE : PKG_SHOW_DATE);
  });
  return rc == -601 ? 0 : rc;
}

int ado_uninstall() {
  PackageCriterion crit;
  std::string dir;
  if (int rc = ado_args(true, &crit, nullptr, &dir)) return rc;
  auto rec = std::make_unique<PackageRecord>();
  if (int rc = trk_find(rec.get(), crit, dir.c_str())) return rc;
  // The package is shown before it is removed, and a Break during the display ends the command
  // with nothing removed.
  if (int rc = pkg_show(rec.get(), PKG_SHOW_NONUMBER)) return rc;
  if (int rc = trk_remove(rec.get(), dir.c_str())) return rc;
  out_newline();
  out_line_in(OUT_TEXT, {"(package uninstalled)"});
  return 0;
}

}  // namespace

int ado_cmd() {
  net.running = true;
  int rc;
  tok_state before;
  tok_save(&before);
  const std::string word = tok_next(tok_chars_std);
  if (word.empty() || word == ",") {
    // The first word may be the comma that opens the options. Going back lets ado_args see it;
    // otherwise the options in "ado, from(x)" would be read as a criterion.
    tok_restore(&before);
    rc = ado_list(false);
  } else if (word == "dir") {
    rc = ado_list(false);
  } else if (match_abbrev(word.c_str(), "describe", 1)) {
    rc = ado_list(true);
  } else if (word == "uninstall") {
    rc = ado_uninstall();
  } else {
    rc = err_report(198);
  }
  net.running = false;
  return rc;
}
