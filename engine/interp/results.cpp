// The stored-results lookup.  Only r() texts are kept yet; every other
// lookup finds nothing.
#include "engine/interp/results.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/cells.h"

static std::vector<std::pair<std::string, std::string>> r_texts;
static const char *found_text = nullptr;

int res_find(int which, const char *name) {
  found_text = nullptr;
  if (which != RES_R) return RES_ABSENT;
  for (const auto &[n, text] : r_texts)
    if (n == name) {
      found_text = text.c_str();
      return RES_STRING;
    }
  return RES_ABSENT;
}

double res_found_num() { return sys_missing; }
const char *res_found_str() { return found_text; }

int rret_setstr(const char *name, const char *text) {
  if (text[0]) r_texts.emplace_back(name, text);
  return 0;
}

void rret_clear() {
  r_texts.clear();
  found_text = nullptr;
}
