// The names by which Tovi code addresses the engine's named things: a plain
// name, r(name), e(name), s(name), c(name) and owner[name], parsed into one
// record, and the rule of which of them a write may change.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct tovi_value;

enum : int {
  TOVI_OBJ_PLAIN = 1,
  TOVI_OBJ_R = 2,
  TOVI_OBJ_E = 3,
  TOVI_OBJ_S = 4,
  TOVI_OBJ_C = 5,
  TOVI_OBJ_CHAR = 6,
};

struct tovi_objname {
  int kind = 0;
  char name[33] = {};      // the name, or the owner of a characteristic
  char charname[33] = {};  // the characteristic's name (kind 6)
};

// A name or text argument of these built-ins: a value (3102), not a view
// (3103), a string (3254), 1 x 1 (3204).  Its text up to a zero byte (the
// engine keeps NUL-terminated texts), cut to max characters, into out;
// true with the status set.
[[nodiscard]] bool tovi_objname_text(const tovi_value *v, std::string *out,
                                     size_t max = std::string::npos);

// Parses text into out.  True with status 3300 when it is not a name of
// this syntax; the engine's name message is printed first, except for
// e(sample), which is refused without one.
[[nodiscard]] bool tovi_objname_parse(std::string_view text, tovi_objname *out);
// The owner[name] form alone: owner "_dta" or the exact name of a
// variable.  True with status 3300, the message printed for a text that
// breaks the form (none for an owner that is no variable).
[[nodiscard]] bool tovi_objname_parse_char(std::string_view text, tovi_objname *out);
// Whether a write may change the object: e(b), e(V), e(sample) and every
// c() name are refused, s() names too unless s_ok.  True with status 3300
// when refused (nothing printed).
[[nodiscard]] bool tovi_objname_writable(const tovi_objname &n, bool s_ok);
