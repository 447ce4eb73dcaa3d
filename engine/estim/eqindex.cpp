// Equations of the posted results, read from the equation list "_bn".
#include "engine/estim/eqindex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/objstore.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"

namespace {

const StripeElement *eq_list(int32_t *n) {
  void *o = obj_lookup("_bn", EST_STRIPE_OBJTYPE);
  *n = o ? (int32_t)(obj_head(o)->size / sizeof(StripeElement)) : 0;
  return static_cast<const StripeElement *>(o);
}

}  // namespace

int est_eq_index(const char *eq, int32_t *index) {
  int32_t n = 0;
  const StripeElement *s = eq_list(&n);
  if (eq[0] == '#') {
    char *end = nullptr;
    const long k = strtol(eq + 1, &end, 10);
    if (end == eq + 1 || *end || k < 1 || k > (n ? n : 1)) return -1;
    *index = (int32_t)k - 1;
    return 0;
  }
  for (int32_t i = 0; i < n; ++i)
    if (!strcmp(s[i].name, eq)) {
      *index = i;
      return 0;
    }
  return -1;
}

const char *est_outcome_name(int32_t index, char *buf, size_t size) {
  int32_t n = 0;
  const StripeElement *s = eq_list(&n);
  if (index >= 0 && index < n) snprintf(buf, size, "%s", s[index].name);
  else snprintf(buf, size, "#%d", index + 1);
  return buf;
}
