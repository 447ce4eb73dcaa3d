// Path operations and the searches that turn a short name into a file: along
// the ado path, and in the start-up-profile order.
#include "engine/session/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "net/sysdir.h"

// Buffers of names built by the searches, as elsewhere in the engine.
constexpr size_t PATH_NAME_SIZE = 500;
// An ado-path element may be this long less the suffix searched for (in the
// profile search: this long less the name); longer ends the walk.
constexpr size_t ADO_ELEMENT_LIMIT = 464;
constexpr size_t PROFILE_ELEMENT_LIMIT = 498;

const char *const netloc_site_address = "http://www.nuvra.example";

static bool is_sep(char c) { return c == '/' || c == '\\'; }
static bool is_sep_or_colon(char c) { return c == '/' || c == '\\' || c == ':'; }

static bool copy_out(char *out, size_t size, std::string_view s) {
  if (s.size() >= size) return false;
  memcpy(out, s.data(), s.size());
  out[s.size()] = 0;
  return true;
}

static bool is_scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool path_isurl(const char *name) {
  if (!name) return false;
  size_t i = 0;
  while (is_scheme_char(name[i])) ++i;
  return i > 0 && name[i] == ':' && name[i + 1] == '/' && name[i + 2] == '/';
}

bool path_isabs(const char *name) {
  if (!name || !*name) return false;
  return path_isurl(name) || is_sep(name[0]) || (name[1] == ':' && is_sep(name[2]));
}

bool path_isplain(const char *name) {
  if (!name) return false;
  return name[0] != '/' && name[0] != '\\' && name[0] != '.' && !(name[0] && name[1] == ':');
}

// Joins a disk path and a name as std::string; see path_join.
static std::string join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (name.empty()) return std::string(dir);
  std::string out(dir);
  if (name.size() > 2) {
    bool first = true;
    while (name.size() >= 3 && name[0] == '.' && name[1] == '.' && is_sep_or_colon(name[2])) {
      size_t end = out.size();
      if (first && end > 0 && is_sep_or_colon(out[end - 1])) --end;
      first = false;
      size_t cut = std::string_view(out).substr(0, end).find_last_of("/\\:");
      name.remove_prefix(3);
      if (cut == std::string::npos) {
        out.clear();
        break;
      }
      // Going up from a folder of the root leaves the root, not nothing.
      out.resize(cut == 0 && is_sep(out[0]) ? 1 : cut);
    }
  }
  if (out.empty()) return std::string(name);
  if (name.empty()) return out;
  if (!is_sep(out.back())) out += '/';
  std::string rest(name);
  for (char &c : rest)
    if (is_sep_or_colon(c)) c = '/';
  if (rest[0] == '/') rest.erase(0, 1);
  return out + rest;
}

// Joins a URL and a name: every "." and ".." segment of the name is
// resolved against the URL's path, so the result always stays on the URL's
// scheme, host and port.  False when the name climbs above the URL's root.
static bool url_join(std::string_view dir, std::string_view name, std::string *joined) {
  const size_t host_at = dir.find("://") + 3;
  std::string out(dir);
  if (out.find('/', host_at) == std::string::npos) out += '/';
  const size_t root = out.find('/', host_at) + 1;
  if (out.back() != '/') out += '/';
  std::string rest(name);
  for (char &c : rest)
    if (is_sep_or_colon(c)) c = '/';
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  size_t at = 0;
  for (;;) {
    const size_t end = std::min(rest.find('/', at), rest.size());
    const std::string_view seg = std::string_view(rest).substr(at, end - at);
    const bool last = end == rest.size();
    if (seg == "..") {
      if (out.size() <= root) return false;
      out.pop_back();
      out.resize(out.rfind('/') + 1);
    } else if (seg != ".") {
      out += seg;
      if (!last) out += '/';
    }
    if (last) break;
    at = end + 1;
  }
  *joined = std::move(out);
  return true;
}

char *path_join(char *out, size_t size, const char *dir, const char *name) {
  if (!out || size == 0) return nullptr;
  std::string s;
  bool ok = true;
  if (!dir || !name || !*dir || !*name)
    s = !dir || !*dir ? (name ? name : "") : dir;
  else if (path_isurl(dir))
    ok = url_join(dir, name, &s);
  else
    s = join(dir, name);
  if (ok && copy_out(out, size, s)) return out;
  out[0] = 0;
  return nullptr;
}

void path_split(const char *path, char *dir, char *file) {
  std::string d, f;
  if (path && *path) {
    std::string p(path);
    if (path_isurl(path)) {
      if (p.back() == '/') p.pop_back();
      size_t dbl = p.find("//");
      size_t last = p.rfind('/');
      if (dbl != std::string::npos && last != std::string::npos && last > dbl + 1) {
        f = p.substr(last + 1);
        p.resize(last);
      }
      d = p;
    } else {
      size_t from = (p.size() >= 2 && p[1] == ':') ? 2 : 0;
      for (size_t i = from; i < p.size(); ++i)
        if (is_sep_or_colon(p[i])) p[i] = '/';
      if (p == "/") {
        d = p;
      } else {
        if (p.back() == '/') p.pop_back();
        size_t last = p.rfind('/');
        if (last == std::string::npos) {
          if (p.size() >= 2 && p[1] == ':') {
            d = p.substr(0, 2);
            f = p.substr(2);
          } else {
            f = p;
          }
        } else {
          f = p.substr(last + 1);
          d = last == 0 ? "/" : p.substr(0, last);
        }
      }
    }
  }
  if (dir) memcpy(dir, d.c_str(), d.size() + 1);
  if (file) memcpy(file, f.c_str(), f.size() + 1);
}

const char *path_basename(const char *name) {
  const char *base = name;
  for (const char *p = name; *p; ++p)
    if (is_sep_or_colon(*p)) base = p + 1;
  return base;
}

// Index of the suffix's dot, looked for back to (not including) index low,
// stopping at a separator; npos when none.
static size_t suffix_dot(std::string_view path, size_t low) {
  for (size_t i = path.size(); i-- > low + 1;) {
    if (is_sep_or_colon(path[i])) return std::string_view::npos;
    if (path[i] == '.') return i;
  }
  return std::string_view::npos;
}

void path_suffix(char *dst, const char *path, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  size_t n = strlen(path);
  if (n <= 1) return;
  size_t dot = suffix_dot(path, n > size ? n - size : 0);
  if (dot != std::string_view::npos) memcpy(dst, path + dot, n - dot + 1);
}

char *path_rmsuffix(char *path) {
  size_t dot = suffix_dot(path, 0);
  if (dot != std::string_view::npos) path[dot] = 0;
  return path;
}

static constexpr const char *ascii_suffixes[] = {
    ".do",   ".ado", ".mnu",  ".png",  ".hlp", ".nvhlp", ".class", ".tovi", ".scheme", ".style",
    ".key",  ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw",   ".txt",  ".dct",    ".csv"};
static constexpr const char *nuvra_suffixes[] = {
    ".ado",    ".mnu",   ".png",  ".hlp",  ".nvhlp", ".class", ".dlg", ".idlg", ".ihlp",
    ".scheme", ".plugin", ".style", ".tovi", ".tlib",  ".to",    ".key", ".maint"};

template <size_t N>
static bool suffix_in(const char *path, const char *const (&table)[N]) {
  char suf[10];
  path_suffix(suf, path, sizeof suf);
  for (const char *s : table)
    if (strcmp(suf, s) == 0) return true;
  return false;
}

bool path_asciisuffix(const char *path) { return suffix_in(path, ascii_suffixes); }
bool path_nuvrasuffix(const char *path) { return suffix_in(path, nuvra_suffixes); }

void path_setsep(char *text, char sep) {
  for (; *text; ++text)
    if (is_sep_or_colon(*text)) *text = sep;
}

void adosubdir(const char *file, char *out) {
  char suf[12];
  path_suffix(suf, file, sizeof suf);
  if (strcmp(suf, ".style") == 0) {
    strcpy(out, "style");
  } else {
    out[0] = file[0];
    out[1] = 0;
  }
}

// Rewrites buffer (its leading quote kept) when its name is exactly word.
static void netloc_replace(char *buffer, size_t size, bool quote_ok, const char *word,
                           const char *with) {
  size_t skip = (quote_ok && buffer[0] == '"') ? 1 : 0;
  if (strcmp(buffer + skip, word) != 0) return;
  copy_out(buffer + skip, size - skip, with);
}

void netloc_diskette(char *buffer, size_t size, bool quote_ok) {
  netloc_replace(buffer, size, quote_ok, "DISKETTE", "A:/");
}

// There is no list of drive types to consult here, so "CD" is the first
// drive after the usual hard disk, as when no CD-ROM drive is found.
void netloc_cd(char *buffer, size_t size, bool quote_ok) {
  netloc_replace(buffer, size, quote_ok, "CD", "D:/");
}

void netloc_site(char *buffer, size_t size) {
  size_t skip = buffer[0] == '"' ? 1 : 0;
  const char *rest = buffer + skip;
  if (strncmp(rest, "NUVRA", 5) != 0 || (rest[5] != 0 && rest[5] != '/')) return;
  std::string s = std::string(netloc_site_address) + (rest + 5);
  copy_out(buffer + skip, size - skip, s);
}

// ---- the ado path ----------------------------------------------------------

// The next element of an ado path at p: elements are separated by ";" (blanks
// and empty elements skipped) and may be in double quotes or compound quotes.
// False at the end, and also when an element is longer than limit or a quote
// is not closed, which ends the walk as if the list ended there.
static bool adopath_next(const char *&p, std::string &elem, size_t limit) {
  while (*p == ' ' || *p == ';') ++p;
  if (!*p) return false;
  const char *start, *end;
  if (*p == '"') {
    start = p + 1;
    end = strchr(start, '"');
    if (!end) return false;
    p = end + 1;
  } else if (p[0] == '`' && p[1] == '"') {
    start = p + 2;
    int depth = 1;
    const char *q = start;
    for (; *q; ++q) {
      if (q[0] == '`' && q[1] == '"') {
        ++depth, ++q;
      } else if (q[0] == '"' && q[1] == '\'') {
        if (--depth == 0) break;
        ++q;
      }
    }
    if (!*q) return false;
    end = q;
    p = q + 2;
  } else {
    start = p;
    end = p + strcspn(p, ";");
    p = end;
    while (end > start && end[-1] == ' ') --end;
  }
  while (*p && *p != ';') ++p;  // anything after a closing quote
  if ((size_t)(end - start) > limit) return false;
  elem.assign(start, end);
  return true;
}

// The ado path in force: the global macro S_ADO, empty when undefined.
static void adopath_text(char *buf, size_t size) { macro_get("S_ADO", buf, size); }

// Resolves a system-directory word and ends the element with a separator.
static std::string resolve_element(const std::string &elem) {
  char buf[PATH_NAME_SIZE];
  if (!copy_out(buf, sizeof buf, elem) || sysdir_resolve(buf, sizeof buf)) return elem + "/";
  return buf;
}

bool path_list_next(const char *&p, std::string *dir) {
  std::string elem;
  if (!adopath_next(p, elem, 499)) return false;
  *dir = resolve_element(elem);
  return true;
}

// Walks the ado path and calls found(full name) for each existing file at
// each place, a place being an element and then its ado-tree folder; the
// names tried at a place are the given ones, the first existing of them
// counting.  Stops when found returns true; the result is that of found.
template <class Found>
static bool adopath_walk(std::initializer_list<std::string_view> files, size_t reserve,
                         bool literal, bool subdirs, Found found) {
  char path[5400];
  adopath_text(path, sizeof path);
  if (!path[0] || reserve > ADO_ELEMENT_LIMIT) return false;
  char sub[6];
  adosubdir(std::string(*files.begin()).c_str(), sub);
  const char *p = path;
  std::string elem;
  while (adopath_next(p, elem, ADO_ELEMENT_LIMIT - reserve)) {
    std::string dir = literal ? elem + "/" : resolve_element(elem);
    for (int level = 0; level < (subdirs ? 2 : 1); ++level) {
      std::string place = level == 0 ? dir : dir + sub + "/";
      for (std::string_view f : files) {
        std::string name = place + std::string(f);
        if (file_exists(name.c_str())) {
          if (found(name)) return true;
          break;
        }
      }
    }
  }
  return false;
}

static std::string file_name(const char *base, const char *ext) {
  return ext ? std::string(base) + "." + ext : std::string(base);
}

bool adopath_find(const char *base, const char *ext, int n, char *out, size_t size) {
  int count = 0;
  return adopath_walk({file_name(base, ext)}, ext ? strlen(ext) : 0, false, true,
                      [&](const std::string &name) {
                        return ++count == n && copy_out(out, size, name);
                      });
}

bool adopath_find2(const char *base, const char *ext1, const char *ext2, int n, char *out,
                   size_t size) {
  std::string f1 = file_name(base, ext1), f2 = file_name(base, ext2);
  size_t reserve = std::max(ext1 ? strlen(ext1) : 0, ext2 ? strlen(ext2) : 0);
  int count = 0;
  return adopath_walk({f1, f2}, reserve, false, true, [&](const std::string &name) {
    return ++count == n && copy_out(out, size, name);
  });
}

bool adopath_find_literal(const char *base, const char *ext, char *out, size_t size) {
  return adopath_walk({file_name(base, ext)}, ext ? strlen(ext) : 0, true, true,
                      [&](const std::string &name) { return copy_out(out, size, name); });
}

bool adopath_find_profile(char *name, size_t size) {
  size_t n = strlen(name);
  if (n > PROFILE_ELEMENT_LIMIT) return false;
  char path[5400];
  adopath_text(path, sizeof path);
  const char *p = path;
  std::string elem;
  while (adopath_next(p, elem, PROFILE_ELEMENT_LIMIT - n)) {
    std::string full = resolve_element(elem) + name;
    if (file_exists(full.c_str())) return copy_out(name, size, full);
  }
  return false;
}

bool profile_find(char *name, size_t size, bool sysdir_first) {
  const char *sysdir = sysdir_get("NUVRA");
  auto found = [&](const std::string &candidate) {
    return file_exists(candidate.c_str()) && copy_out(name, size, candidate);
  };
  if (sysdir_first && path_isplain(name) && *sysdir && found(join(sysdir, name))) return true;
  char abs[PATH_NAME_SIZE];
  if (copy_out(abs, sizeof abs, name) && !path_absolute(abs, sizeof abs) && found(abs))
    return true;
  if (const char *path = getenv("PATH")) {
    for (const char *p = path;;) {
      while (*p == ' ') ++p;
      const char *end = p + strcspn(p, ":");
      std::string dir(p, end);
      if (!dir.empty() && dir.back() != '/') dir += '/';
      if (found(dir + name)) return true;
      if (!*end) break;
      p = end + 1;
    }
  }
  if (const char *home = getenv("HOME"); home && found(join(home, name))) return true;
  return *sysdir && found(join(sysdir, name));
}

// ---- files and the current directory --------------------------------------

// Opens without blocking (a named pipe without a writer would wait) and
// without following into a directory.
static bool can_open(const char *name, int mode) {
  if (!name || !*name) return false;
  int fd = open(name, mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  return ok;
}

int file_exists(const char *name) { return can_open(name, O_RDONLY) ? 1 : 0; }

bool file_writable(const char *name) { return can_open(name, O_WRONLY); }

int file_erase(const char *name, bool noisy) {
  if (!file_writable(name)) {
    if (noisy) file_error(608, name);
    return 608;
  }
  if (file_unlink(name) == 0) return 0;
  if (noisy) {
    unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_apply_class();
    out_qtag("{p 0 4}\n");
    out_text("file ");
    out_text(name);
    out_text(" cannot be modified or erased;");
    out_newline();
    out_text("likely cause is read-only");
    out_newline();
    out_text("directory or file");
    out_newline();
    out_qtag("{p_end}\n");
    out_class = saved;
  }
  return 608;
}

char *cwd_read(char *buffer, size_t size) {
  if (size == 0) return buffer;
  if (!getcwd(buffer, size)) buffer[0] = 0;
  return buffer;
}

char *cwd_get(char *buffer, size_t size) {
  cwd_read(buffer, size);
  size_t n = strlen(buffer);
  if (n > 0 && !is_sep(buffer[n - 1])) {
    if (n + 1 < size) {
      buffer[n] = '/';
      buffer[n + 1] = 0;
    } else {
      buffer[0] = 0;  // no room for the separator: as if unreadable
    }
  }
  return buffer;
}

bool path_absolute(char *name, size_t size) {
  if (name[0] && name[1] == ':') return false;
  if (is_sep(name[0])) return false;  // on this system a rooted name is absolute
  char cwd[4096];
  cwd_read(cwd, sizeof cwd);
  if (!cwd[0]) return false;
  std::string out(cwd);
  if (!is_sep(out.back())) out += '/';
  const char *rest = name;
  if (rest[0] == '.' && is_sep(rest[1])) rest += 2;
  out += rest;
  if (out.size() >= 2 && out.back() == '.' && is_sep(out[out.size() - 2]))
    out.resize(out.size() == 2 ? 1 : out.size() - 2);
  return !copy_out(name, size, out);
}

bool dir_exists(const char *name) {
  DIR *d = opendir(name);
  if (!d) return false;
  closedir(d);
  return true;
}
