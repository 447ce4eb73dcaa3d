// The table of system directories and the resolution of their words.
#include "net/sysdir.h"

#include <cstring>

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
