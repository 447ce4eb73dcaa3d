// The readers of package files (".pkg" and tracking records) and of site
// tables ("nuvra.toc"): lines cut to 199 characters, tabs read as blanks,
// every text kept in the record's own bounded pool.
#include "net/pkgfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/textstream.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "net/netcmd.h"

const char *const pkg_platform_word = "UNIX";

namespace {

bool is_blank(char c) { return c == ' '; }

std::string trimmed(const char *p) {
  while (is_blank(*p)) ++p;
  std::string s = p;
  while (!s.empty() && is_blank(s.back())) s.pop_back();
  return s;
}

// The next line with tabs as blanks: 1 a line, 0 the end, negative an error.
int next_line(TextStream *ts, char *line) {
  const int got = fstream_getline_trunc(ts, line, PKG_LINE_SIZE);
  if (got <= 0) return got;
  for (char *p = line; *p; ++p)
    if (*p == '\t') *p = ' ';
  return 1;
}

// Letter c alone or followed by a blank.
bool line_is(const char *line, char c) { return line[0] == c && (line[1] == 0 || line[1] == ' '); }
bool line_has(const char *line, char c) { return line[0] == c && line[1] == ' '; }

bool only_blanks(const char *p) {
  for (; *p; ++p)
    if (!is_blank(*p)) return false;
  return true;
}

// The "v" line: 610 after the message for a version above 3, else 0 with
// the version set when it is 1 to 3.
int read_version(const char *line, int32_t *version, const char *kind) {
  char *end = nullptr;
  const long v = strtol(line + 2, &end, 10);
  if (end == line + 2) return 0;
  if (v >= 1 && v <= 3) *version = (int32_t)v;
  if (v <= 3) return 0;
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_reset_qtag();
  out_text("your version of Nuvra does not understand version ");
  out_text(std::to_string(v).c_str());
  out_text(" ");
  out_text(kind);
  out_text(";\n");
  out_qtag("you should update your copy of Nuvra -- see help {help update}\n");
  out_class = saved;
  return 610;
}

int too_long() { return err_report(640); }

int add_desc(PackageRecord *rec, const char *text) {
  if (rec->ndesc >= PKG_DESC_MAX) return 0;
  const char *p = pkg_store_text(rec, text);
  if (!p) return too_long();
  rec->desc[rec->ndesc++] = p;
  return 0;
}

int add_file(PackageRecord *rec, const char *name, const char *src, unsigned char kind) {
  if (rec->nfiles >= PKG_FILES_MAX) return too_long();
  const char *n = pkg_store_text(rec, name);
  const char *s = src ? pkg_store_text(rec, src) : nullptr;
  if (!n || (src && !s)) return too_long();
  rec->files[rec->nfiles] = n;
  rec->src_names[rec->nfiles] = s;
  rec->kinds[rec->nfiles] = kind;
  rec->states[rec->nfiles] = -1;
  ++rec->nfiles;
  return 0;
}

// A file is installed under its name in lower case, so its suffix decides
// in lower case too ("dir/Sub.ADO" is an ado-file).
unsigned char kind_of(const char *name, bool always) {
  if (always) return 1;
  std::string low(name);
  for (char &c : low) c = (char)tolower((unsigned char)c);
  return path_nuvrasuffix(low.c_str());
}

// "g"/"G" PLATFORM FILE [TARGET]: used only for this build's platform.
int platform_file(PackageRecord *rec, const char *line) {
  const char *p = line + 2;
  while (is_blank(*p)) ++p;
  const char *w = p;
  while (*p && !is_blank(*p)) ++p;
  const std::string word(w, p);
  if (word != pkg_platform_word && word != "unix") return 0;
  if (!*p) return 0;  // nothing after the platform word
  if (only_blanks(p)) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_text(("\"" + std::string(1, line[0]) + " " + std::string(w) + "\"").c_str());
    out_newline();
    out_class = saved;
    return err_report(641);
  }
  while (is_blank(*p)) ++p;
  const char *a = p;
  while (*p && !is_blank(*p)) ++p;
  const std::string fetched(a, p);
  const std::string target = trimmed(p);
  const std::string installed = target.empty() ? fetched : target.substr(0, target.find(' '));
  return add_file(rec, installed.c_str(), installed == fetched ? nullptr : fetched.c_str(),
                  kind_of(installed.c_str(), line[0] == 'G'));
}

// "h FILE": a file listed so far must end in FILE.
int requirement(PackageRecord *rec, const std::string &file) {
  for (int i = 0; i < rec->nfiles; ++i)
    if (file == path_basename(rec->files[i])) return 0;
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_reset_qtag();
  out_qtag("{p 0 4}\n");
  out_text("package does not contain\n");
  out_text(file.c_str());
  out_text("\n");
  out_text("for ");
  out_text(pkg_platform_word);
  out_text(" platform\n");
  out_qtag("{p_end}\n");
  out_class = saved;
  return 601;
}

// Appends text to a pool of size bytes (the last never used); its place,
// or null when it does not fit.
const char *pool_store(char *pool, int32_t *used, int32_t size, const char *text) {
  const size_t n = strlen(text) + 1;
  if (*used + n > (size_t)size - 1) return nullptr;
  char *at = pool + *used;
  memcpy(at, text, n);
  *used += (int32_t)n;
  return at;
}

void today(char *out) {
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  (void)date_tostr(out, t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

}  // namespace

void pkg_clear(PackageRecord *rec) {
  rec->version = 1;
  rec->ordinal = 0;
  rec->track_no = -1;
  rec->pool_used = 0;
  rec->nfiles = 0;
  rec->ndesc = 0;
  rec->source = nullptr;
  rec->name = nullptr;
  rec->date[0] = 0;
}

const char *pkg_store_text(PackageRecord *rec, const char *text) {
  return pool_store(rec->pool, &rec->pool_used, PKG_POOL_SIZE, text);
}

int pkg_read(PackageRecord *rec, TextStream *ts, int mode) {
  if (mode == PKG_MODE_TRACKING) pkg_clear(rec);
  const bool tracking = mode == PKG_MODE_TRACKING;
  char line[PKG_LINE_SIZE];
  for (;;) {
    const int got = next_line(ts, line);
    if (got == 0) return -1;
    if (got < 0) return err_report(692);
    if (line[0] == '*' || only_blanks(line)) continue;
    const std::string rest = line[0] && line[1] ? trimmed(line + 2) : std::string();
    int rc = 0;
    if (line_has(line, 'v')) {
      rc = read_version(line, &rec->version, "package files");
    } else if (line_is(line, 'd')) {
      rc = add_desc(rec, rest.c_str());
    } else if (line_is(line, 'e')) {
      return 0;
    } else if (line_has(line, 'f') || line_has(line, 'F')) {
      rc = add_file(rec, rest.c_str(), nullptr, kind_of(rest.c_str(), tracking || line[0] == 'F'));
    } else if (!tracking && (line_has(line, 'g') || line_has(line, 'G'))) {
      rc = platform_file(rec, line);
    } else if (!tracking && line_has(line, 'h')) {
      rc = requirement(rec, rest);
    } else if (tracking && (line_has(line, 'S') || line_has(line, 'N'))) {
      const char *p = pkg_store_text(rec, rest.c_str());
      if (!p) return too_long();
      (line[0] == 'S' ? rec->source : rec->name) = p;
    } else if (tracking && line_has(line, 'D')) {
      snprintf(rec->date, sizeof rec->date, "%.11s", rest.c_str());
    } else if (tracking && line_has(line, 'U')) {
      char *end = nullptr;
      const long n = strtol(rest.c_str(), &end, 10);
      rec->track_no = end != rest.c_str() && n >= 0 && n <= INT32_MAX ? (int32_t)n : -1;
    } else {
      rc = add_desc(rec, line);
    }
    if (rc) return rc;
  }
}

int pkg_load(const char *location, const char *pkgname, PackageRecord *rec) {
  char joined[TOK_FILENAME_MAX + 1];
  int rc = 0;
  if (!path_join(joined, sizeof joined, location, pkgname)) {
    rc = net_bad_file(pkgname);
  } else {
    std::string dir(strlen(joined) + 2, '\0'), file(strlen(joined) + 2, '\0');
    path_split(joined, dir.data(), file.data());
    dir.resize(strlen(dir.c_str()));
    file.resize(strlen(file.c_str()));
    const char *s = pkg_store_text(rec, dir.c_str());
    const char *n = pkg_store_text(rec, file.c_str());
    if (!s || !n) {
      rc = too_long();
    } else {
      rec->source = s;
      rec->name = n;
      today(rec->date);
      char tmp[TMP_PATH_SIZE];
      tmp_newname(tmp);
      rc = url_copy_checked(joined, tmp, FO_SITEFILE);
      if (rc == 0) {
        TextStream ts;
        if (fstream_open(&ts, tmp, TS_READ, false)) {
          file_unlink(tmp);
          return 9610;
        }
        rc = pkg_read(rec, &ts, PKG_MODE_PACKAGE);
        if (rc == -1) rc = 0;
        (void)fstream_close(&ts);
      }
      file_unlink(tmp);
    }
  }
  if (rc == 0) return 0;
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("could not load ");
  out_hilite(2, pkgname);
  out_text(" from ");
  out_hilite(2, location);
  out_newline();
  out_class = saved;
  return rc;
}

void toc_clear(SiteTable *t) {
  t->version = 1;
  t->ndesc = 0;
  t->nentries = 0;
  t->pool_used = 0;
  t->unavailable = false;
}

const char *toc_store_text(SiteTable *t, const char *text) {
  return pool_store(t->pool, &t->pool_used, TOC_POOL_SIZE, text);
}

int toc_read(SiteTable *t, TextStream *ts) {
  toc_clear(t);
  char line[PKG_LINE_SIZE];
  // The entry words are taken with the command tokenizer: the command's own
  // parse is put back afterwards.
  tok_fullstate saved;
  tok_save_all(&saved);
  int rc = 0;
  for (;;) {
    const int got = next_line(ts, line);
    if (got == 0) break;
    if (got < 0) {
      rc = err_report(692);
      break;
    }
    if (strcmp(line, "OFF") == 0) {
      t->unavailable = true;
      break;
    }
    if (line_has(line, 'v')) {
      if ((rc = read_version(line, &t->version, "nuvra.toc files"))) break;
      continue;
    }
    if (line_is(line, 'd')) {
      if (t->ndesc < TOC_DESC_MAX) {
        const char *p = toc_store_text(t, line[1] ? trimmed(line + 2).c_str() : "");
        if (!p) break;
        t->desc[t->ndesc++] = p;
      }
      continue;
    }
    const unsigned char kind = line_has(line, 't') ? TOC_DIR : line_has(line, 'p') ? TOC_PACKAGE
                             : line_has(line, 'l') ? TOC_LINK : 255;
    if (kind == 255) continue;
    if (t->nentries >= TOC_ENTRIES_MAX) break;
    tok_set(line + 2);
    auto word = [] {
      std::string w = tok_next(tok_chars_file);
      if (!w.empty() && w[0] == '"') w.erase(0, 1);
      return w;
    };
    const std::string first = word();
    const std::string second = kind == TOC_LINK ? word() : std::string();
    const std::string desc = trimmed(tok_rest());
    const int e = t->nentries;
    t->link_names[e] = nullptr;
    if (kind == TOC_LINK && !(t->link_names[e] = toc_store_text(t, first.c_str()))) break;
    if (!(t->names[e] = toc_store_text(t, (kind == TOC_LINK ? second : first).c_str()))) break;
    if (!(t->entry_desc[e] = toc_store_text(t, desc.c_str()))) break;
    t->kinds[e] = kind;
    ++t->nentries;
  }
  tok_restore_all(&saved);
  return rc;
}
