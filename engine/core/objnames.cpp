// Checking a list of object names before a command acts on them, so that a
// command never drops some objects and then fails on a later name.
#include "engine/core/objnames.h"

#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"

int obj_parse_names(int type, bool empty_ok, bool leave_after, const char *kind) {
  const char *start = tok_rest();
  const char *after_last = start;
  bool all = false;
  int names = 0;
  const char *tok;
  for (tok = tok_next(tok_chars_name); tok[0] && !is_clause_word(tok);
       tok = tok_next(tok_chars_name)) {
    if (strcmp(tok, "_all") == 0) {
      all = true;
    } else {
      if (name_check(tok, true) != 0) return 198;
      int32_t attr;
      if (!obj_find(tok, type, &attr)) {
        err_what(kind);
        return err_notfound(tok);
      }
    }
    ++names;
    after_last = tok_rest();
  }
  const bool at_clause = tok[0] != 0;
  tok_set(leave_after ? after_last : start);
  if (at_clause && !leave_after) return err_report(198);
  if (names) return all ? OBJNAMES_ALL : 0;
  if (empty_ok) return OBJNAMES_EMPTY;
  return err_required("name or _all");
}

std::vector<std::string> obj_list_names(int type) {
  std::vector<std::string> names;
  char nm[OBJ_NAME_MAX + 1];
  for (void *p = obj_iterate(nullptr, nm, type, nullptr); p; p = obj_iterate(p, nm, type, nullptr))
    names.emplace_back(nm);
  return names;
}
