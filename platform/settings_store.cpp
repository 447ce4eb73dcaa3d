// The settings store as text files: the file of the set in force is read and
// parsed once and looked up in memory; a change rewrites it whole under a
// lock of its folder through the file layer's replace routine, so a failure
// never loses it.
#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "platform/homedir.h"
#include "w/pump.h"

namespace {

struct StoreEntry {
  std::string name;   // decoded; for a kept line, the line itself
  std::string value;  // decoded
  bool kept_line;     // a comment or a line not understood, written back as read
};

struct StoreSection {
  std::string name;  // "" for the lines before the first "[subkey]"
  std::vector<StoreEntry> entries;
};

using StoreFile = std::vector<StoreSection>;

// A store file larger than this is not a settings file; it is left alone.
constexpr off_t STORE_MAX_BYTES = 16 << 20;
constexpr size_t SET_NAME_MAX = 32;

}  // namespace

static char active_set[SET_NAME_MAX + 1];

static void batch_flush();

void reg_set_active(const char *set) {
  size_t n = set ? strnlen(set, SET_NAME_MAX) : 0;
  // Values held back belong to the file of the set in force until now.
  if (strlen(active_set) != n || memcmp(active_set, set ? set : "", n) != 0) batch_flush();
  active_set[0] = 0;
  if (!set) return;
  memcpy(active_set, set, n);
  active_set[n] = 0;
}

const char *reg_active_set() { return active_set; }

static bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'A' && x <= 'Z') x = (unsigned char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (unsigned char)(y + 32);
    if (x != y) return false;
  }
  return true;
}

static const char *env_value(const char *var) {
  const char *v = getenv(var);
  return (v && *v) ? v : nullptr;
}

// The folder of the store, or "" when none can be named.
static std::string store_dir() {
  if (const char *d = env_value("NUVRA_PREFS_DIR")) return d;
  if (const char *x = env_value("XDG_CONFIG_HOME"); x && x[0] == '/')
    return std::string(x) + "/nuvra";
  std::string h = home_dir();
  if (h.empty()) return "";
  return h + "/.config/nuvra";
}

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static void put_hex(std::string &out, const char *lead, unsigned char c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += lead;
  out += digits[c >> 4];
  out += digits[c & 15];
}

// A set's file name: letters, digits, blank, "-" and "_" as they are, every
// other byte as %HH, so that no set name can reach outside the folder.
static std::string set_file_name(std::string_view set) {
  std::string out;
  for (unsigned char c : set) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == ' ' || c == '-' || c == '_';
    if (plain)
      out += (char)c;
    else
      put_hex(out, "%", c);
  }
  return out + ".ini";
}

static std::string set_name_of_file(std::string_view file) {
  std::string out;
  for (size_t i = 0; i < file.size(); ++i) {
    int hi, lo;
    if (file[i] == '%' && i + 2 < file.size() && (hi = hex_digit(file[i + 1])) >= 0 &&
        (lo = hex_digit(file[i + 2])) >= 0) {
      out += (char)(hi * 16 + lo);
      i += 2;
    } else {
      out += file[i];
    }
  }
  return out;
}

// Path of the file of the set in force.  Set names compare without case, so
// an existing file whose set name differs only in case is that set's file.
static std::string store_path(const std::string &dir) {
  if (!active_set[0]) return dir + "/Nuvra10.ini";
  std::string sets = dir + "/MultipleWinPrefs";
  if (DIR *d = opendir(sets.c_str())) {
    while (struct dirent *e = readdir(d)) {
      std::string_view f = e->d_name;
      if (f.size() <= 4 || f.substr(f.size() - 4) != ".ini") continue;
      if (same_name(set_name_of_file(f.substr(0, f.size() - 4)), active_set)) {
        std::string found = sets + "/" + std::string(f);
        closedir(d);
        return found;
      }
    }
    closedir(d);
  }
  return sets + "/" + set_file_name(active_set);
}

// Escapes "\" CR LF (and, for names, "=" "[" "]" and other control bytes).
static std::string escape(std::string_view s, bool is_name) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || (is_name && (c == '=' || c == '[' || c == ']')))
      put_hex(out, "\\x", c);
    else
      out += (char)c;
  }
  return out;
}

static std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    int hi, lo;
    if (c == 'r')
      out += '\r';
    else if (c == 'n')
      out += '\n';
    else if (c == 'x' && i + 2 < s.size() && (hi = hex_digit(s[i + 1])) >= 0 &&
             (lo = hex_digit(s[i + 2])) >= 0)
      out += (char)(hi * 16 + lo), i += 2;
    else
      out += c;  // "\\" and any other escaped byte stand for themselves
  }
  return out;
}

static StoreFile parse_store(std::string_view text) {
  StoreFile file(1);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      file.push_back({unescape(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    size_t eq = line.find('=');
    if (line.front() == ';' || line.front() == '#' || eq == std::string_view::npos)
      file.back().entries.push_back({std::string(line), {}, true});
    else
      file.back().entries.push_back(
          {unescape(line.substr(0, eq)), unescape(line.substr(eq + 1)), false});
  }
  return file;
}

static std::string format_store(const StoreFile &file) {
  std::string out;
  for (const StoreSection &sec : file) {
    if (&sec != &file.front()) {
      out += '[';
      out += escape(sec.name, true);
      out += "]\n";
    }
    for (const StoreEntry &e : sec.entries) {
      if (e.kept_line) {
        out += e.name;
      } else {
        out += escape(e.name, true);
        out += '=';
        out += escape(e.value, false);
      }
      out += '\n';
    }
  }
  return out;
}

// Why the last change of the store failed ("" when it did not), and whether
// a Break stopped its wait for the lock.
static std::string write_cause;
static bool write_interrupted = false;
static int parse_count = 0;

// A byte that no store file written here holds: values and names escape
// every control byte, so a file with one is not a settings file.
static bool is_foreign_byte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f;
}

// Reads the store file.  A missing file is an empty store (true).  Only a
// regular file is read, opened without waiting (a fifo in its place must not
// hang the start); anything else, a file too large, or one holding bytes no
// settings file holds gives false, with *cause saying why.
static bool load_store(const std::string &path, StoreFile &file, std::string *cause) {
  file.assign(1, StoreSection{});
  cause->clear();
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    *cause = std::string("cannot be read: ") + strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > STORE_MAX_BYTES) {
    *cause = S_ISDIR(st.st_mode) ? "is a directory"
             : !S_ISREG(st.st_mode) ? "is not a regular file"
                                    : "is too large for a settings file";
    close(fd);
    return false;
  }
  std::string text;
  char buf[65536];
  for (;;) {
    // Retried when a signal broke it off, unless a Break or a termination
    // request is pending: then the read fails, and the file is not taken.
    const int64_t n = file_read(fd, buf, sizeof buf);
    if (n < 0 || (off_t)(text.size() + (size_t)n) > STORE_MAX_BYTES) {
      *cause = n < 0 ? std::string("cannot be read: ") + strerror((int)-n)
                     : "is too large for a settings file";
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, (size_t)n);
  }
  close(fd);
  for (unsigned char c : text) {
    if (is_foreign_byte(c)) {
      *cause = "does not hold settings";
      return false;
    }
  }
  ++parse_count;
  file = parse_store(text);
  return true;
}

static bool write_all(int fd, const std::string &s) {
  const char *p = s.data();
  size_t n = s.size();
  while (n > 0) {
    const int64_t w = file_write(fd, p, (int64_t)n);
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// Writes the store file by the file layer's replace rule, a new file with
// mode 0600; false on failure (write_cause says why), the old file untouched.
static bool save_store(const std::string &path, const StoreFile &file) {
  FileReplace out;
  if (int rc = file_replace_begin(path.c_str(), FO_REPLACE, 0600, &out)) {
    write_cause = rc == 608 ? "the file is read-only" : file_replace_cause(&out);
    return false;
  }
  if (!write_all(out.fd, format_store(file))) {
    write_cause = strerror(errno);
    file_replace_abort(&out);
    return false;
  }
  if (file_replace_commit(&out) != 0) {
    write_cause = file_replace_cause(&out);
    return false;
  }
  return true;
}

// ---- the store in memory ----------------------------------------------------------

namespace {
// The parsed file of the set in force and an index of its values, valid
// while the file on disk is the one that was read (same identity, size and
// time of change), so that looking up a value never reads the file again.
struct StoreCache {
  bool valid = false;
  std::string path;
  bool exists = false;
  struct stat st {};
  int stat_errno = 0;
  bool readable = true;
  std::string cause;
  StoreFile file;
  std::unordered_map<std::string, const StoreEntry *> index;
};
}  // namespace

static StoreCache cache;

namespace {
// Values written while a batch is open, in the order written, kept in memory
// until the batch ends and then stored in one rewrite of the file.
struct PendingWrite {
  std::string subkey, name, value;
};
struct WriteBatch {
  int depth = 0;
  std::vector<PendingWrite> writes;
  std::unordered_map<std::string, size_t> index;  // index_key -> writes
};
}  // namespace

static WriteBatch batch;

static std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return out;
}

static std::string index_key(std::string_view subkey, std::string_view name) {
  return lower(subkey) + '\0' + lower(name);
}

// Indexes the values as the lookups find them: the first section of a name,
// and in it the first entry of a name.
static void cache_index() {
  cache.index.clear();
  std::unordered_map<std::string, bool> seen;
  for (size_t i = 0; i < cache.file.size(); ++i) {
    const StoreSection &sec = cache.file[i];
    if (i > 0 && (sec.name.empty() || !seen.emplace(lower(sec.name), true).second)) continue;
    std::string_view sub = i == 0 ? std::string_view() : std::string_view(sec.name);
    for (const StoreEntry &e : sec.entries)
      if (!e.kept_line) cache.index.emplace(index_key(sub, e.name), &e);
  }
}

static bool same_identity(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Makes the cache hold the file at path; it is read only when it changed.
static void cache_refresh(const std::string &path) {
  struct stat st {};
  int e = stat(path.c_str(), &st) == 0 ? 0 : errno;
  if (cache.valid && cache.path == path && cache.stat_errno == e &&
      (e != 0 || same_identity(cache.st, st)))
    return;
  cache.valid = true;
  cache.path = path;
  cache.st = st;
  cache.stat_errno = e;
  cache.exists = e == 0;
  cache.readable = load_store(path, cache.file, &cache.cause);
  cache_index();
}

// After a write: the cache holds what was written.
static void cache_written(const std::string &path, StoreFile &&file) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    cache.valid = false;
    return;
  }
  cache.valid = true;
  cache.path = path;
  cache.st = st;
  cache.stat_errno = 0;
  cache.exists = true;
  cache.readable = true;
  cache.cause.clear();
  cache.file = std::move(file);
  cache_index();
}

static bool make_dir(const std::string &dir) {
  if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  size_t slash = dir.rfind('/');
  if (slash == 0 || slash == std::string::npos) return false;
  return make_dir(dir.substr(0, slash)) && (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
}

static StoreSection *find_section(StoreFile &file, std::string_view subkey) {
  if (subkey.empty()) return &file.front();
  for (size_t i = 1; i < file.size(); ++i)
    if (same_name(file[i].name, subkey)) return &file[i];
  return nullptr;
}

static StoreEntry *find_entry(StoreSection &sec, std::string_view name) {
  for (StoreEntry &e : sec.entries)
    if (!e.kept_line && same_name(e.name, name)) return &e;
  return nullptr;
}

// Takes the exclusive lock of the store's folder, waiting while another
// session holds it.  A Break stops the wait, and a termination request ends
// the program there the orderly way (the file layer's retry rule); while it
// so ends, the lock is only tried, so that its ending never waits on another
// session.  False when the lock was not taken for one of these; a lock the
// system cannot give (no locks on that file system) is done without.
static bool folder_lock(int fd) {
  if (break_term_ending()) return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  return file_retry([&] { return flock(fd, LOCK_EX); }) == 0 || errno != EINTR;
}

// Runs a change of the store file under an exclusive lock of its folder, so
// that two sessions saving at once do not drop each other's values.  change
// returns false when it changed nothing (no rewrite).  True on failure.
template <class Change>
static bool update_store(bool create, Change change) {
  write_cause.clear();
  write_interrupted = false;
  std::string dir = store_dir();
  if (dir.empty()) {
    write_cause = "no folder for the settings can be named";
    return true;
  }
  std::string folder = active_set[0] ? dir + "/MultipleWinPrefs" : dir;
  if (create ? !make_dir(folder) : access(dir.c_str(), F_OK) != 0) {
    if (create) write_cause = strerror(errno);
    return create;
  }
  std::string path = store_path(dir);
  folder = path.substr(0, path.rfind('/'));
  int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0 && !folder_lock(lock)) {
    close(lock);
    write_interrupted = true;
    write_cause = "another session holds the settings";
    return true;
  }
  // Read again under the lock: another session may have saved meanwhile.
  StoreFile file;
  std::string cause;
  bool failed = !load_store(path, file, &cause);
  if (failed) {
    write_cause = "the file " + cause;
  } else if (change(file)) {
    failed = !save_store(path, file);
    if (!failed) cache_written(path, std::move(file));
  }
  if (lock >= 0) close(lock);
  return failed;
}

char *reg_read_setting(const char *subkey, const char *name, const char *dflt, char *buf,
                       size_t size) {
  if (!buf || size == 0) return nullptr;
  if (auto held = batch.index.find(index_key(subkey ? subkey : "", name ? name : ""));
      held != batch.index.end()) {
    const std::string &v = batch.writes[held->second].value;
    if (v.size() < size && v.find('\0') == std::string::npos) {
      memcpy(buf, v.c_str(), v.size() + 1);
      return buf;
    }
  }
  std::string dir = store_dir();
  if (!dir.empty()) {
    cache_refresh(store_path(dir));
    auto it = cache.index.find(index_key(subkey ? subkey : "", name ? name : ""));
    const StoreEntry *e = it == cache.index.end() ? nullptr : it->second;
    if (e && e->value.size() < size && e->value.find('\0') == std::string::npos) {
      memcpy(buf, e->value.c_str(), e->value.size() + 1);
      return buf;
    }
  }
  if (!dflt) return nullptr;
  size_t n = strnlen(dflt, size - 1);
  memcpy(buf, dflt, n);
  buf[n] = 0;
  return buf;
}

// Sets subkey/name to val in file; false when it already held that value.
static bool store_set(StoreFile &file, std::string_view sk, std::string_view nm, std::string_view val) {
  StoreSection *sec = find_section(file, sk);
  if (!sec) {
    file.push_back({std::string(sk), {}});
    sec = &file.back();
  }
  if (StoreEntry *e = find_entry(*sec, nm)) {
    if (e->value == val) return false;
    e->value = val;
  } else {
    sec->entries.push_back({std::string(nm), std::string(val), false});
  }
  return true;
}


// Runs change as update_store does, after the values held back by a batch,
// in the same rewrite.
template <class Change>
static bool update_store_held(bool create, Change change) {
  if (batch.writes.empty()) return update_store(create, change);
  std::vector<PendingWrite> writes = std::move(batch.writes);
  batch.writes.clear();
  batch.index.clear();
  return update_store(true, [&](StoreFile &file) {
    bool changed = false;
    for (const PendingWrite &w : writes) changed |= store_set(file, w.subkey, w.name, w.value);
    return change(file) || changed;
  });
}

// Stores the values held back, if any, in one rewrite.  True on failure.
static bool batch_store() {
  if (batch.writes.empty()) return false;
  return update_store_held(true, [](StoreFile &) { return false; });
}

static void batch_flush() { (void)batch_store(); }

void reg_batch_begin() { ++batch.depth; }

bool reg_batch_end() {
  if (batch.depth > 0 && --batch.depth > 0) return false;
  return batch_store();
}

bool reg_write_setting(const char *subkey, const char *name, const char *text) {
  std::string_view sk = subkey ? subkey : "", nm = name ? name : "", val = text ? text : "";
  const std::string key = index_key(sk, nm);
  auto held = batch.index.find(key);
  // A value the file already holds needs no write: the cache, checked
  // against the file's identity, answers without the lock and a reread
  // (a session's exit saves every value, most of them unchanged).
  if (std::string dir = store_dir(); !dir.empty() && held == batch.index.end()) {
    cache_refresh(store_path(dir));
    auto it = cache.index.find(key);
    if (cache.readable && it != cache.index.end() && it->second->value == val) {
      write_cause.clear();
      return false;
    }
  }
  if (batch.depth > 0) {
    write_cause.clear();
    if (held != batch.index.end()) {
      batch.writes[held->second].value = val;
    } else {
      batch.index.emplace(key, batch.writes.size());
      batch.writes.push_back({std::string(sk), std::string(nm), std::string(val)});
    }
    return false;
  }
  return update_store(true, [&](StoreFile &file) { return store_set(file, sk, nm, val); });
}

// A section is inside subkey when its name is subkey or begins with
// subkey and "\" (a key below it), compared without case.
static bool in_subtree(std::string_view section, std::string_view subkey) {
  if (section.size() < subkey.size() || !same_name(section.substr(0, subkey.size()), subkey))
    return false;
  return section.size() == subkey.size() || section[subkey.size()] == '\\';
}

// Removes subkey and every key below it; false when there was none.
static bool erase_subtree(StoreFile &file, std::string_view subkey) {
  if (subkey.empty()) {
    if (file.front().entries.empty()) return false;
    file.front().entries.clear();
    return true;
  }
  const size_t before = file.size();
  file.erase(std::remove_if(file.begin() + 1, file.end(),
                            [&](const StoreSection &sec) { return in_subtree(sec.name, subkey); }),
             file.end());
  return file.size() != before;
}

bool reg_delete_setting(const char *subkey, const char *name) {
  std::string_view sk = subkey ? subkey : "", nm = name ? name : "";
  return update_store_held(false, [&](StoreFile &file) {
    if (nm.empty()) return erase_subtree(file, sk);
    StoreSection *sec = find_section(file, sk);
    if (!sec) return false;
    size_t before = sec->entries.size();
    std::erase_if(sec->entries, [&](const StoreEntry &e) { return !e.kept_line && same_name(e.name, nm); });
    return sec->entries.size() != before;
  });
}

int reg_delete_subtree(const char *parent, const char *subkey) {
  std::string_view par = parent ? parent : "", sk = subkey ? subkey : "";
  if (sk.empty()) return REG_ERROR_BADKEY;
  if (same_name(par, "MultipleWinPrefs")) {
    batch_flush();
    // A named set's branch is its file: that file goes, nothing else.
    std::string dir = store_dir();
    if (dir.empty()) return REG_ERROR_FILE_NOT_FOUND;
    char saved[SET_NAME_MAX + 1];
    memcpy(saved, active_set, sizeof saved);
    reg_set_active(std::string(sk).c_str());
    std::string path = store_path(dir);
    memcpy(active_set, saved, sizeof saved);
    if (unlink(path.c_str()) != 0) return errno == ENOENT ? REG_ERROR_FILE_NOT_FOUND : REG_ERROR_ACCESS;
    cache.valid = false;
    return 0;
  }
  std::string key = par.empty() ? std::string(sk) : std::string(par) + "\\" + std::string(sk);
  bool found = false;
  bool failed = update_store_held(false, [&](StoreFile &file) { return found = erase_subtree(file, key); });
  if (failed) return REG_ERROR_ACCESS;
  return found ? 0 : REG_ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> reg_list_subkeys(const char *parent) {
  batch_flush();
  std::vector<std::string> out;
  const std::string dir = store_dir();
  if (dir.empty()) return out;
  cache_refresh(store_path(dir));
  const std::string_view par = parent ? parent : "";
  for (size_t i = 1; i < cache.file.size(); ++i) {
    std::string_view name = cache.file[i].name;
    if (!par.empty()) {
      if (name.size() <= par.size() + 1 || !in_subtree(name, par) || name == par) continue;
      name.remove_prefix(par.size() + 1);
    }
    // A key further down counts as the child it lies in.
    name = name.substr(0, name.find('\\'));
    if (name.empty()) continue;
    const bool seen = std::any_of(out.begin(), out.end(), [&](const std::string &o) { return same_name(o, name); });
    if (!seen) out.emplace_back(name);
  }
  return out;
}

std::vector<std::string> reg_list_names(const char *subkey) {
  batch_flush();
  std::vector<std::string> out;
  const std::string dir = store_dir();
  if (dir.empty()) return out;
  cache_refresh(store_path(dir));
  if (cache.file.empty()) return out;
  const StoreSection *sec = find_section(cache.file, subkey ? subkey : "");
  if (!sec) return out;
  for (const StoreEntry &e : sec->entries)
    if (!e.kept_line) out.push_back(e.name);
  return out;
}

char *reg_store_file(char *buf, size_t size) {
  if (size == 0) return buf;
  std::string dir = store_dir();
  std::string path = dir.empty() ? std::string() : store_path(dir);
  snprintf(buf, size, "%s", path.c_str());
  return buf;
}

bool reg_store_unreadable() {
  std::string dir = store_dir();
  if (dir.empty()) return false;
  cache_refresh(store_path(dir));
  return !cache.readable;
}

const char *reg_write_failure() { return write_cause.c_str(); }

bool reg_write_interrupted() { return write_interrupted; }

int reg_store_parses() { return parse_count; }
