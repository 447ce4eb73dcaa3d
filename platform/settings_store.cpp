// The settings store as text files: each call reads the file of the set in
// force, and a change rewrites it whole under a lock of its folder, through a
// temporary file that is flushed and renamed, so a failure never loses it.
#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/homedir.h"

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

void reg_set_active(const char *set) {
  active_set[0] = 0;
  if (!set) return;
  size_t n = strnlen(set, SET_NAME_MAX);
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

// Reads the store file.  A missing file is an empty store (true); a file that
// cannot be read or is too large gives false.
static bool load_store(const std::string &path, StoreFile &file) {
  file.assign(1, StoreSection{});
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > STORE_MAX_BYTES) {
    close(fd);
    return false;
  }
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (off_t)(text.size() + (size_t)n) > STORE_MAX_BYTES) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, (size_t)n);
  }
  close(fd);
  file = parse_store(text);
  return true;
}

static bool write_all(int fd, const std::string &s) {
  const char *p = s.data();
  size_t n = s.size();
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// Writes the store file through a temporary file in its folder; false on
// failure, with the temporary file removed and the old file untouched.
static bool save_store(const std::string &path, const StoreFile &file) {
  std::string tmpl = path.substr(0, path.rfind('/') + 1) + ".settings.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && write_all(fd, format_store(file)) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(name.data(), path.c_str()) == 0;
  if (!ok) unlink(name.data());
  return ok;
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

// Runs a change of the store file under an exclusive lock of its folder, so
// that two sessions saving at once do not drop each other's values.  change
// returns false when it changed nothing (no rewrite).  True on failure.
template <class Change>
static bool update_store(bool create, Change change) {
  std::string dir = store_dir();
  if (dir.empty()) return true;
  if (active_set[0]) {
    if (create ? !make_dir(dir + "/MultipleWinPrefs") : access(dir.c_str(), F_OK) != 0)
      return create;
  } else if (create ? !make_dir(dir) : access(dir.c_str(), F_OK) != 0) {
    return create;
  }
  std::string path = store_path(dir);
  std::string folder = path.substr(0, path.rfind('/'));
  int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) {
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  StoreFile file;
  bool failed = !load_store(path, file);
  if (!failed && change(file)) failed = !save_store(path, file);
  if (lock >= 0) close(lock);
  return failed;
}

char *reg_read_setting(const char *subkey, const char *name, const char *dflt, char *buf,
                       size_t size) {
  if (!buf || size == 0) return nullptr;
  std::string dir = store_dir();
  StoreFile file;
  if (!dir.empty() && load_store(store_path(dir), file)) {
    StoreSection *sec = find_section(file, subkey ? subkey : "");
    StoreEntry *e = sec ? find_entry(*sec, name ? name : "") : nullptr;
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

bool reg_write_setting(const char *subkey, const char *name, const char *text) {
  std::string_view sk = subkey ? subkey : "", nm = name ? name : "", val = text ? text : "";
  return update_store(true, [&](StoreFile &file) {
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
  });
}

bool reg_delete_setting(const char *subkey, const char *name) {
  std::string_view sk = subkey ? subkey : "", nm = name ? name : "";
  return update_store(false, [&](StoreFile &file) {
    StoreSection *sec = find_section(file, sk);
    if (!sec) return false;
    if (nm.empty()) {
      if (sec == &file.front()) {
        if (sec->entries.empty()) return false;
        sec->entries.clear();
      } else {
        file.erase(file.begin() + (sec - file.data()));
      }
      return true;
    }
    size_t before = sec->entries.size();
    std::erase_if(sec->entries, [&](const StoreEntry &e) { return !e.kept_line && same_name(e.name, nm); });
    return sec->entries.size() != before;
  });
}

char *reg_store_file(char *buf, size_t size) {
  if (size == 0) return buf;
  std::string dir = store_dir();
  std::string path = dir.empty() ? std::string() : store_path(dir);
  snprintf(buf, size, "%s", path.c_str());
  return buf;
}
