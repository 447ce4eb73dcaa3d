// References to class values from commands and expressions outside the
// class language.
#include "engine/class/clsref.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/interp/tokenizer.h"

cls_key cls_token_key() {
  // The reference is taken off the line so that what follows it parses.
  (void)tok_next(tok_chars_std);
  return CLS_NULL;
}

const char *cls_value_text(cls_key key, char *buf, size_t size) {
  (void)key;
  if (size) buf[0] = '\0';
  return buf;
}

// The element a reference NAME.MEMBER[#] names (the index from 1), null
// when it names none.
static cls_key cls_ref_element(const char *ref) {
  while (*ref == '.' || *ref == ' ') ++ref;
  const char *dot = strchr(ref, '.');
  if (!dot) return CLS_NULL;
  const cls_key obj = cls_find_key(std::string(ref, dot).c_str());
  if (!obj) return CLS_NULL;
  const char *member = dot + 1;
  const char *br = strchr(member, '[');
  if (!br) return CLS_NULL;
  char *end = nullptr;
  const long idx = strtol(br + 1, &end, 10);
  if (end == br + 1 || *end != ']' || end[1] || idx < 1 || idx > INT32_MAX) return CLS_NULL;
  const cls_key arr = cls_member_key(obj, std::string(member, br).c_str());
  return cls_array_get(arr, (int32_t)(idx - 1));
}

double cls_num(const char *ref) {
  const cls_key e = cls_ref_element(ref);
  return e ? cls_get_double(e) : sys_missing;
}

const char *cls_str(const char *ref) {
  const char *s = cls_get_string(cls_ref_element(ref), nullptr);
  return s ? s : "";
}
