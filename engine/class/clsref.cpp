// References to class values from commands and expressions outside the
// class language.
#include "engine/class/clsref.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsitem.h"
#include "engine/core/cells.h"
#include "engine/output/numfmt.h"
#include "engine/interp/tokenizer.h"

cls_key cls_token_key(int *type) {
  *type = 0;
  tok_skip_blanks();
  tok_skip_char('.');
  const char *t = tok_next(tok_chars_min);
  if (!*t) return CLS_NULL;
  // The result is dropped on purpose: the key is wanted even when text is left over, and is then
  // the deepest object reached.
  cls_key key;
  (void)cls_resolve_in_context(t, type, &key);
  return key;
}

const char *cls_value_text(cls_key key, char *buf, size_t size) {
  if (!size) return buf;
  // Done before the lookup, so a key without data yields an empty string; with size 0 nothing is
  // written at all.
  buf[0] = '\0';
  int type;
  uint32_t n;
  const char *d = static_cast<const char *>(cls_lookup(key, &type, &n, nullptr));
  if (!d) return buf;
  std::string text;
  switch (type) {
    case CLS_DOUBLE: {
      double x;
      memcpy(&x, d, sizeof x);
      // The width given without its first digit: 16 gives 6, 63 gives 3.
      const std::string w = std::to_string(size);
      // Size 16 gives "%6.0g"; a one-digit size is used whole, so 8 gives "%8.0g".
      const std::string fmt = "%" + (w.size() > 1 ? w.substr(1) : w) + ".0g";
      text = numfmt_number(fmt.c_str(), x);
      break;
    }
    case CLS_STRING:
    case CLS_TMPSTRING:
      // Bounded by the item's size, so text without a terminator is not read past its end.
      text.assign(d, strnlen(d, n));
      break;
    case CLS_INSTANCE: {
      char name[CLS_NAME_MAX + 1];
      text = cls_classname(key, name);
      break;
    }
    case CLS_KEY: {
      char hex[16];
      snprintf(hex, sizeof hex, "%x", cls_key_at(d));
      text = hex;
      break;
    }
    case CLS_ARRAY: {
      cls_array a;
      memcpy(&a, d, sizeof a);
      text = "maxdex=" + std::to_string(a.highest);
      break;
    }
    case CLS_BLOB: {
      uint32_t first = 0;
      // A blob shorter than four bytes leaves the remaining bytes zero: 01 02 prints as 201 on a
      // little-endian machine.
      memcpy(&first, d, std::min<uint32_t>(n, 4));
      char hex[32];
      snprintf(hex, sizeof hex, "(blob) %x...", first);
      text = hex;
      break;
    }
    default:
      break;
  }
  // Size is at least 1 here, so the subtraction cannot wrap; size 4 cuts "maxdex=12" to "max".
  const size_t len = std::min(text.size(), size - 1);
  memcpy(buf, text.data(), len);
  buf[len] = '\0';
  return buf;
}
