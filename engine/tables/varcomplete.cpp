// Variable-name completion: the last word before the caret against the
// names of the dataset's variables.
#include "engine/tables/varcomplete.h"

#include <algorithm>
#include <cstring>

#include "engine/core/datamem.h"
#include "engine/interp/tokenizer.h"
#include "w/uibackend.h"

void varname_complete(const char *text, int caret, std::string *completion) {
  completion->clear();
  const int len = (int)std::strlen(text);
  caret = std::clamp(caret, 0, len);
  const int from = std::max(caret - 32, 0);
  int start = caret;
  while (start > from && !std::strchr(tok_chars_std, text[start - 1])) --start;
  const std::string word(text + start, (size_t)(caret - start));
  if (word.size() > 31) {
    for (int i = 0; i < 10; ++i) ui().beep();
    return;
  }
  const int32_t n = var_table.count;
  if (word.empty()) {
    if (n == 1) *completion = var_table.names[0];
    return;
  }
  int matches = 0;
  std::string common;
  for (int32_t i = 0; i < n; ++i) {
    const char *name = var_table.names[i];
    if (std::strncmp(name, word.c_str(), word.size()) != 0) continue;
    const std::string rest = name + word.size();
    if (matches++ == 0) {
      common = rest;
    } else {
      size_t k = 0;
      while (k < common.size() && k < rest.size() && common[k] == rest[k]) ++k;
      common.resize(k);
    }
  }
  if (matches == 0) return;
  *completion = common;
  if (matches == 1) *completion += ' ';
}
