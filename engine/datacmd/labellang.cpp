// The value-label sets of the dataset's label languages.
#include "engine/datacmd/labellang.h"

#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/chars.h"
#include "engine/core/datamem.h"

// The first blank-delimited word of text (at most 32 characters kept).
static std::string first_word(const char *text) {
  std::istringstream in(text ? text : "");
  std::string w;
  in >> w;
  return w.substr(0, 32);
}

bool vlab_in_use(const char *name) {
  for (int v = 0; v < var_table.count; ++v)
    if (strcmp(var_table.label_names[v], name) == 0) return true;
  const char *list = char_text("_dta", "_lang_list");
  std::istringstream langs(list ? list : "");
  std::string w;
  int nlangs = 0;
  while (langs >> w) ++nlangs;
  if (nlangs < 2) return false;
  char owner[CHAR_NAME_SIZE], cname[CHAR_NAME_SIZE];
  for (const char *t = char_next_text(nullptr, nullptr, owner, cname); t;
       t = char_next_text(t, nullptr, owner, cname))
    if (strncmp(cname, "_lang_l_", 8) == 0 && first_word(t) == name) return true;
  return false;
}
