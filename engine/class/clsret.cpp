// The class return value.  A text lives in the named-object store as "cret"
// of kind 39; an object is held by one reference until the slot is cleared.
#include "engine/class/clsret.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"

cls_return cls_ret = {0, 0, nullptr, CLS_NULL};

void cret_clear() {
  if (cls_ret.state == 2) obj_delete_type(CRET_KIND);
  if (cls_ret.state == 3) {
    const cls_key k = cls_ret.object;
    cls_ret.object = CLS_NULL;
    cls_ret.state = 0;
    (void)cls_decref(k);
  }
  cls_ret = {0, 0, nullptr, CLS_NULL};
}

void cret_set_num(double x) {
  cret_clear();
  cls_ret.state = 1;
  cls_ret.number = x;
}

int cret_set_text(const char *start, const char *end) {
  if (!start || !end) return 0;
  if (cls_ret.state == 2 && cls_ret.text) {
    // A text inside the slot's own payload: the whole of it is kept as it
    // is, any other part cannot be copied over itself.
    const size_t cap = obj_head(const_cast<char *>(cls_ret.text))->capacity;
    if (start >= cls_ret.text && start < cls_ret.text + cap) {
      if (start != cls_ret.text || (size_t)(end - start) + 1 != cap) return 950;
      const_cast<char *>(cls_ret.text)[end - start] = '\0';
      return 0;
    }
  }
  cret_clear();
  const size_t n = (size_t)(end - start);
  if (n >= UINT32_MAX) return 950;
  auto *p = static_cast<char *>(obj_create("cret", CRET_KIND, 0, (uint32_t)n + 1));
  if (!p) return 950;
  memcpy(p, start, n);
  p[n] = '\0';
  cls_ret.state = 2;
  cls_ret.text = p;
  return 0;
}

void cret_set_objref(cls_key key) {
  cret_clear();
  if (!key) return;
  cls_incref(key);
  cls_ret.object = key;
  cls_ret.state = 3;
}

// A number as the class return text: "%18.0g" with a decimal point
// whatever `set dp` says, leading blanks dropped.
const char *cls_number_text(double x) {
  static char buf[64];
  const unsigned char saved = dp;
  dp = 0;
  const char *t = numfmt_number("%18.0g", x);
  dp = saved;
  while (*t == ' ') ++t;
  snprintf(buf, sizeof buf, "%s", t);
  return buf;
}

const char *cret_text() {
  switch (cls_ret.state) {
    case 1:
      return cls_number_text(cls_ret.number);
    case 2:
      return cls_ret.text ? cls_ret.text : "";
    case 3: {
      int type;
      if (const char *s = cls_get_string(cls_ret.object, &type)) return s;
      return type == CLS_DOUBLE ? cls_number_text(cls_get_double(cls_ret.object)) : "";
    }
    default:
      return "";
  }
}

double cret_num() { return cls_ret.state == 1 ? cls_ret.number : sys_missing; }

cls_key cret_objref() { return cls_ret.state == 3 ? cls_ret.object : CLS_NULL; }
