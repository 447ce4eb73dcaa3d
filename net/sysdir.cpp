// The table of system directories, the resolution of their words and the
// `sysdir` command that lists and changes them.
#include "net/sysdir.h"

#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"

namespace {
struct SysDirEntry {
  const char *word;
  int slot;
};
}  // namespace

// KRVPLUS is another word for PLUS; it has no entry of its own.
static constexpr SysDirEntry sysdir_words[] = {
    {"NUVRA", 0}, {"UPDATES", 1}, {"BASE", 2},     {"SITE", 3},
    {"PLUS", 4},  {"KRVPLUS", 4}, {"PERSONAL", 5}, {"OLDPLACE", 6},
};
static char sysdir_table[7][SYSDIR_MAX + 1];

static int sysdir_slot(const char *word) {
  if (!word) return -1;
  for (const SysDirEntry &e : sysdir_words)
    if (strcmp(e.word, word) == 0) return e.slot;
  return -1;
}

bool sysdir_set(const char *word, const char *path) {
  int slot = sysdir_slot(word);
  if (slot < 0 || !path) return true;
  size_t n = strlen(path);
  bool add = n == 0 || (path[n - 1] != '/' && path[n - 1] != '\\');
  if (n + add > SYSDIR_MAX) return true;
  memcpy(sysdir_table[slot], path, n);
  if (add) sysdir_table[slot][n++] = '/';
  sysdir_table[slot][n] = 0;
  return false;
}

const char *sysdir_get(const char *word) {
  int slot = sysdir_slot(word);
  return slot < 0 ? nullptr : sysdir_table[slot];
}

bool sysdir_resolve(char *text, size_t size) {
  if (!text || !*text) return false;
  if (const char *dir = sysdir_get(text)) {
    size_t n = strlen(dir);
    if (n >= size) return true;
    memcpy(text, dir, n + 1);
    return false;
  }
  size_t n = strlen(text);
  char last = text[n - 1];
  bool add = path_isurl(text) ? last != '/' : (last != '/' && last != '\\');
  if (!add) return false;
  if (n + 2 > size) return true;
  text[n] = '/';
  text[n + 1] = 0;
  return false;
}

// The listing: each name right-aligned so that its colon stands in column
// 9, the path in the result style.
static void sysdir_list() {
  static constexpr const char *ORDER[] = {"NUVRA", "UPDATES", "BASE",    "SITE",
                                          "PLUS",  "PERSONAL", "OLDPLACE"};
  for (const char *word : ORDER) {
    const std::string lead = std::string(8 - strlen(word), ' ') + word + ":  ";
    out_class = OUT_TEXT;
    out_text(lead.c_str());
    out_class = OUT_RESULT;
    out_text(sysdir_get(word));
    out_newline();
  }
  out_class = OUT_TEXT;
}

// The longest path `sysdir set` takes, its final separator included; the
// table itself holds longer ones, which only start-up computes.
constexpr size_t SYSDIR_SET_MAX = 127;

static int too_long() {
  out_line_in(OUT_ERROR, {"directory name too long"});
  return 198;
}

static int sysdir_set_cmd() {
  const std::string name = tok_next(tok_chars_std);
  if (name.empty()) return err_report(198);
  if (int rc = name_check(name.c_str(), true)) return rc;
  std::string path = tok_next(tok_chars_file);
  if (!path.empty() && path[0] == '"') path.erase(0, 1);
  if (path.empty()) return err_report(198);
  if (path.size() > SYSDIR_SET_MAX) return too_long();
  if (path.back() != '/' && path.back() != '\\' && path.size() + 1 > SYSDIR_SET_MAX) return too_long();
  if (tok_next(tok_chars_file)[0]) return err_report(198);
  if (name == "NUVRA") {
    out_line_in(OUT_ERROR, {"may not reset NUVRA directory"});
    return 198;
  }
  if (!sysdir_get(name.c_str())) return err_notfound(name.c_str());
  return sysdir_set(name.c_str(), path.c_str()) ? too_long() : 0;
}

int sysdir_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  if (sub.empty() || match_abbrev(sub.c_str(), "list", 1)) {
    if (!sub.empty() && tok_next(tok_chars_std)[0]) return err_report(198);
    sysdir_list();
    return 0;
  }
  if (sub == "set") return sysdir_set_cmd();
  return err_report(198);
}
