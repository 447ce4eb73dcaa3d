// The constraint command: define, list, drop and find free constraint
// numbers.  Constraint n is the object of type 13 named n in decimal whose
// payload is its text with the terminating zero.
#include "engine/estim/constraint.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/datacmd/countorder.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/numlist.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// The decimal name is the whole key, so 7 is looked up as "7" and every caller reaches the same
// object without padding. Gives null when the number is not in use.
void *stored(int32_t n) {
  char name[16];
  snprintf(name, sizeof name, "%d", n);
  return obj_lookup(name, CONSTRAINT_OBJTYPE);
}

// An unused number is passed over silently, so lists and redefinitions need no check beforehand.
void drop_one(int32_t n) {
  if (void *p = stored(n)) obj_delete(p);
}

// The rest of the line without its leading and trailing blanks.
std::string rest_trimmed() {
  std::string s = tok_rest();
  const size_t a = s.find_first_not_of(" \t");
  // A blank line must leave here, since b - a + 1 has no meaning without a non-blank character.
  // For "  1/3 ", a is 2 and b is 4, giving three characters.
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The numbers a list or drop names: every number for an empty text (when
// empty_all) or "_all", else the number list.
int listed_numbers(bool empty_all, std::vector<int32_t> *out) {
  const std::string text = rest_trimmed();
  out->clear();
  if (text == "_all" || (empty_all && text.empty())) {
    // This yields the whole range, used or not, so callers must cope with numbers that have no
    // constraint.
    for (int32_t n = 1; n <= CONSTRAINT_MAX; ++n) out->push_back(n);
    return 0;
  }
  std::vector<int32_t> buf(CONSTRAINT_MAX);
  int count = 0;
  if (int rc = intlist_parse(text.c_str(), &count, buf.data())) return rc;
  out->assign(buf.begin(), buf.begin() + count);
  return 0;
}

int constraint_list() {
  std::vector<int32_t> nums;
  if (int rc = listed_numbers(true, &nums)) return rc;
  // The output class is shared state that the loop switches twice per line; both the Break exit
  // and the normal one must put it back.
  const unsigned char cls = out_class;
  for (int32_t n : nums) {
    const char *text = constraint_text(n);
    if (!text) continue;
    char head[16];
    snprintf(head, sizeof head, "%6d", n);
    out_class = OUT_TEXT;
    out_text(head);
    out_text(":  ");
    out_class = OUT_RESULT;
    out_text(text);
    out_newline();
    if (break_pending) {
      out_class = cls;
      return 1;
    }
  }
  out_class = cls;
  return 0;
}

int constraint_drop() {
  // Clears the type in one call. Otherwise listed_numbers reads the rest of the line again, which
  // relies on tok_rest leaving it in place. An empty text does not mean all here, unlike in a
  // listing.
  if (rest_trimmed() == "_all") {
    obj_delete_type(CONSTRAINT_OBJTYPE);
    return 0;
  }
  std::vector<int32_t> nums;
  if (int rc = listed_numbers(false, &nums)) return rc;
  for (int32_t n : nums) drop_one(n);
  return 0;
}

int constraint_free() {
  rret_clear();
  // Searching downward returns the highest unused number, leaving the low ones that users tend to
  // type.
  for (int32_t n = CONSTRAINT_MAX - 1; n >= 1; --n) {
    if (stored(n)) continue;
    char buf[16];
    snprintf(buf, sizeof buf, "%d", n);
    return rret_setstr("free", buf);
  }
  return err_line("no free constraints", 1000);
}

// The number word and the rest of the line as the text.
int define_from(const char *word) {
  int32_t n = 0;
  if (!word[0] || parse_int(word, &n) != 0) return err_report(198);
  // With nothing after the number the text is empty, so "define 5" drops constraint 5.
  return constraint_define_text(n, tok_rest());
}

}  // namespace

// The pointer leads into the stored object itself, so it must not be kept across a drop or
// redefinition of n.
const char *constraint_text(int32_t n) { return (const char *)stored(n); }

int constraint_define_text(int32_t n, const char *text) {
  if (n < 1 || n > CONSTRAINT_MAX) {
    char msg[64];
    snprintf(msg, sizeof msg, "constraint number must be between 1 and %d", CONSTRAINT_MAX);
    return err_line(msg, 198);
  }
  while (*text == ' ' || *text == '\t') ++text;
  // The copy is taken before anything is dropped, so text may even point at the stored text of n.
  std::string body = text;
  while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
  if (body.empty()) {
    drop_one(n);
    return 0;
  }
  if (body[0] == '"') return err_report(198);
  if ((int64_t)body.size() + 1 > (int64_t)line_capacity) return err_report(198);
  // The old constraint goes only after the new text has passed its checks, so a 198 leaves it
  // intact; after a 950 n is undefined.
  drop_one(n);
  char name[16];
  snprintf(name, sizeof name, "%d", n);
  // Counts the terminating zero, which lets constraint_text hand out the payload as a C string.
  const auto size = (uint32_t)(body.size() + 1);
  if (!obj_create_copy1(name, CONSTRAINT_OBJTYPE, (int32_t)size, body.c_str(), size))
    return err_report(950);
  return 0;
}

int constraint_cmd() {
  char word[TOK_BUF_SIZE];
  // Keeps its own copy of the word, because the define branch calls tok_next again.
  snprintf(word, sizeof word, "%s", tok_next(tok_chars_std));
  if (!word[0]) return err_report(198);
  // The minimum lengths settle the shared first letter: "d" is too short for define and drop and
  // so lists, while "de" defines.
  if (match_abbrev(word, "define", 2)) return define_from(tok_next(tok_chars_std));
  if (match_abbrev(word, "dir", 1) || match_abbrev(word, "list", 1)) return constraint_list();
  if (match_abbrev(word, "drop", 4)) return constraint_drop();
  if (match_abbrev(word, "free", 4)) return constraint_free();
  if (match_abbrev(word, "get", 3)) return constraint_get();
  int32_t n = 0;
  if (parse_int(word, &n) == 0) return constraint_define_text(n, tok_rest());
  return err_report(198);
}
