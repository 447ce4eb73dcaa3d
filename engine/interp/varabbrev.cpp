// Display abbreviation of variable names: tries, in order, the head with the
// whole trailing digits, head~tail splits, a two-tilde form past a shared
// prefix, head~, ~tail, and falls back to a cut with "..".
#include "engine/interp/varabbrev.h"

#include <cstring>

#include "engine/core/datamem.h"
#include "engine/interp/varlist.h"

constexpr int ABBREV_MAX = 32;

static char abbrev_buf[ABBREV_MAX + 1];

// True when at most one variable begins with the first h characters of
// name, ends with its last t characters and is at least h + t long.
static bool abbrev_unique(const char *name, int h, int t) {
  const size_t len = strlen(name);
  int count = 0;
  for (int v = 1; v <= var_table.count; ++v) {
    const char *other = var_table.names[v - 1];
    const size_t olen = strlen(other);
    if (olen < (size_t)(h + t) || strncmp(other, name, (size_t)h) != 0) continue;
    if (memcmp(other + olen - (size_t)t, name + len - (size_t)t, (size_t)t) != 0) continue;
    if (++count > 1) return false;
  }
  return true;
}

// head "~" tail into the result buffer.
static const char *abbrev_build(const char *name, int h, int t) {
  const size_t len = strlen(name);
  memcpy(abbrev_buf, name, (size_t)h);
  abbrev_buf[h] = '~';
  memcpy(abbrev_buf + h + 1, name + len - (size_t)t, (size_t)t);
  abbrev_buf[h + 1 + t] = 0;
  return abbrev_buf;
}

// first~middle~last past the longest prefix name shares with another
// variable, when no other variable fits that pattern.
static bool abbrev_two_tilde(const char *name, int len, int width) {
  int b = 0;
  for (int v = 1; v <= var_table.count; ++v) {
    const char *other = var_table.names[v - 1];
    if (strcmp(other, name) == 0) continue;
    int k = 0;
    while (k < len && other[k] == name[k]) ++k;
    if (k > b) b = k;
  }
  if (b < 2 || len - b <= width - 3) return false;
  char pat[ABBREV_MAX + 1];
  const int mid = width - 4;
  pat[0] = name[0];
  pat[1] = '*';
  memcpy(pat + 2, name + b, (size_t)mid);
  pat[2 + mid] = '*';
  pat[3 + mid] = name[len - 1];
  pat[width] = 0;
  for (int v = 1; v <= var_table.count; ++v) {
    const char *other = var_table.names[v - 1];
    const size_t olen = strlen(other);
    if (strcmp(other, name) == 0 || other[0] != name[0] || olen == 0 ||
        other[olen - 1] != name[len - 1])
      continue;
    if (wildcard_match(pat, width, other, (int)olen)) return false;
  }
  for (int k = 0; k < width; ++k) abbrev_buf[k] = pat[k] == '*' ? '~' : pat[k];
  abbrev_buf[width] = 0;
  return true;
}

const char *abbrev_name(const char *name, int width) {
  if (width < 5) width = 5;
  if (width > ABBREV_MAX) width = ABBREV_MAX;
  char copy[ABBREV_MAX + 1];
  const size_t n = strnlen(name, ABBREV_MAX);
  memcpy(copy, name, n);
  copy[n] = 0;
  const int len = (int)n;
  if (len <= width) {
    memcpy(abbrev_buf, copy, n + 1);
    return abbrev_buf;
  }
  const int r = width - 1;
  if (copy[len - 1] >= '0' && copy[len - 1] <= '9') {
    int t = 0;
    while (t < len - 1 && copy[len - 1 - t] >= '0' && copy[len - 1 - t] <= '9') ++t;
    const int h = r - t;
    if (h > 0 && abbrev_unique(copy, h, t)) return abbrev_build(copy, h, t);
  }
  for (int h = r - 1; h >= 1; --h)
    if (abbrev_unique(copy, h, r - h)) return abbrev_build(copy, h, r - h);
  if (abbrev_two_tilde(copy, len, width)) return abbrev_buf;
  if (abbrev_unique(copy, r, 0)) return abbrev_build(copy, r, 0);
  if (abbrev_unique(copy, 0, r)) return abbrev_build(copy, 0, r);
  memcpy(abbrev_buf, copy, (size_t)(width - 2));
  memcpy(abbrev_buf + width - 2, "..", 3);
  return abbrev_buf;
}
