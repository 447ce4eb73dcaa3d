// dir and ls list the files of a folder with their sizes and modification
// times; erase deletes one file.
#include "engine/datacmd/dirls.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"

// Lists a folder through dir_cmd and deletes one file through erase_cmd. Both push the word using
// back before parsing, so the file specification arrives in cmd_using. For a listing, dir_list
// makes it absolute, matches splits it into folder and pattern, enumerate reads the entries, and
// dir_list prints them with sizes from dir_size_text. That helper divides by 1024 until the number
// is below 9999 or the unit is G: 20971520 bytes is 20480k, so it prints as "  20.0M".
char *dir_size_text(char *buf, uint32_t high, uint32_t low) {
  double v = ((double)high * 4294967296.0 + (double)low) / 1024;
  char unit = 'k';
  for (int k = 0; k < 2 && v >= 9999; k++) {
    v /= 1024;
    unit = k == 0 ? 'M' : 'G';
  }
  char tmp[32];
  snprintf(tmp, sizeof tmp, "%6.1f", v);
  snprintf(buf, 8, "%.6s%c", tmp, unit);
  return buf;
}

namespace {

struct Entry {
  std::string name;
  bool is_dir;
  uint64_t size;
  time_t mtime;
};

// The entries of folder matching pattern ("*.*" matches every name), in
// the order the folder gives them.
std::vector<Entry> enumerate(const std::string &folder, const std::string &pattern) {
  std::vector<Entry> out;
  // An empty folder stands for the root, which is what matches leaves when it cuts "/x" at its
  // only slash. A folder that cannot be opened gives an empty list, just as no match does.
  DIR *d = opendir(folder.empty() ? "/" : folder.c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    const char *n = e->d_name;
    if (!strcmp(n, ".") || !strcmp(n, "..")) continue;
    if (pattern != "*.*" && fnmatch(pattern.c_str(), n, 0) != 0) continue;
    struct stat st;
    const std::string full = folder + "/" + n;
    // stat follows links, so a link to a folder counts as a folder, and a link without a target is
    // left out.
    if (stat(full.c_str(), &st) != 0) continue;
    out.push_back({n, S_ISDIR(st.st_mode), (uint64_t)st.st_size, st.st_mtime});
  }
  closedir(d);
  return out;
}

std::vector<Entry> matches(const std::string &spec) {
  struct stat st;
  if (stat(spec.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return enumerate(spec, "*.*");
  const size_t slash = spec.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : spec.substr(0, slash);
  const std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  return enumerate(folder, pattern);
}

int dir_list(bool wide) {
  char spec[FNAME_MAX + 1];
  txt_lcopy(spec, cmd_using[0] ? cmd_using : "*.*", sizeof spec);
  if (int rc = fname_absolute(spec)) return rc;
  const std::vector<Entry> list = matches(spec);
  const unsigned char saved = out_class;
  int in_row = 0;
  for (const Entry &e : list) {
    char buf[64];
    out_class = OUT_TEXT;
    if (e.is_dir) out_text("  <dir>");
    else out_text(dir_size_text(buf, (uint32_t)(e.size >> 32), (uint32_t)e.size));
    if (!wide) {
      struct tm tm;
      localtime_r(&e.mtime, &tm);
      snprintf(buf, sizeof buf, "  %2d/%02d/%02d %2d:%02d  ", tm.tm_mon + 1, tm.tm_mday,
               tm.tm_year % 100, tm.tm_hour, tm.tm_min);
      out_text(buf);
    } else {
      out_text(" ");
    }
    out_class = OUT_RESULT;
    const bool long_name = e.name.size() > 18;
    if (long_name) out_text_asis(e.name.c_str());
    else {
      snprintf(buf, sizeof buf, "%-18s", e.name.c_str());
      out_text_asis(buf);
    }
    in_row++;
    // A wide row ends after three names, or early after a name too long for its 18-character
    // column. When out_newline returns nonzero the listing stops with 1, after the output class is
    // restored.
    if (!wide || in_row == 3 || long_name) {
      in_row = 0;
      if (out_newline()) {
        out_class = saved;
        return 1;
      }
    }
  }
  if (in_row) out_newline();
  out_class = saved;
  // An empty listing is reported as 601, yet the command itself still returns 0.
  if (list.empty()) (void)file_error(601, nullptr);
  return 0;
}

}  // namespace

int dir_cmd() {
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  // No file specification lists the whole working folder.
  cmd_state.using_mode = 2;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool wide = opt_switch("wide", 1, 0) != 0;
  if (int rc = opt_finish()) return rc;
  return dir_list(wide);
}

int erase_cmd() {
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 3;
  if (int rc = cmd_parse()) return rc;
  char name[FNAME_MAX + 1];
  txt_lcopy(name, cmd_using, sizeof name);
  // Tested on the name as given, before fname_absolute rewrites it as a path.
  if (file_is_url(name)) return file_error(608, name);
  if (int rc = fname_absolute(name)) return rc;
  if (!file_exists(name)) return file_error(601, name);
  return file_erase(name, true);
}
