// Variable-name completion for the console's Tab key: the word before the
// caret is what follows the last delimiter; the names it begins are
// narrowed to their common prefix, and one name is completed with a blank.
#include "engine/tables/varcomplete.h"

#include <cstring>

#include "engine/core/datamem.h"
#include "w/console.h"

namespace {

constexpr int WORD_MAX = 32;  // characters looked at before the caret
const char *const delimiters = " \\\"'`@~:;,<>/?!|#$%^&*()-+=[]{}";

}  // namespace

void varname_prefix_match(const char *word, char *out) {
  out[0] = 0;
  const size_t len = strlen(word);
  int matches = 0;
  size_t common = 0;
  for (int v = 0; v < var_table.count; ++v) {
    const char *name = var_table.names[v];
    if (strncmp(name, word, len) != 0) continue;
    if (matches++ == 0) {
      strncpy(out, name, VARNAME_COMPLETE_OUT - 2);
      out[VARNAME_COMPLETE_OUT - 2] = 0;
      common = strlen(out);
    } else {
      size_t k = 0;
      while (k < common && out[k] == name[k]) ++k;
      common = k;
    }
  }
  if (matches == 0) return;
  if (matches == 1) {
    out[common] = ' ';
    out[common + 1] = 0;
  } else {
    out[common] = 0;
  }
}

void varname_complete(const char *text, char *out, int caret) {
  out[0] = 0;
  const int take = caret < WORD_MAX ? caret : WORD_MAX;
  const char *start = text + caret - take;
  const char *word = start;
  for (const char *p = start; p < text + caret; ++p)
    if (strchr(delimiters, *p)) word = p + 1;
  const size_t wlen = (size_t)(text + caret - word);
  if (wlen > WORD_MAX - 1) {
    gui_beep10();
    return;
  }
  if (wlen == 0) {
    if (var_table.count == 1) {
      strncpy(out, var_table.names[0], VARNAME_COMPLETE_OUT - 1);
      out[VARNAME_COMPLETE_OUT - 1] = 0;
    }
    return;
  }
  char w[WORD_MAX + 1];
  memcpy(w, word, wlen);
  w[wlen] = 0;
  varname_prefix_match(w, out);
  const size_t olen = strlen(out);
  if (olen > wlen) memmove(out, out + wlen, olen - wlen + 1);
  else out[0] = 0;
}
