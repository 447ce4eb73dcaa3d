// Row and column stripes: their objects and the default names a new matrix
// gets.
#include "engine/matrix/stripes.h"

#include <cstdio>
#include <cstring>

#include "engine/core/objstore.h"
#include "engine/matrix/matstore.h"

StripeElement *stripe_create(const char *name, int stripe_type, int32_t n) {
  if (void *old = obj_lookup(name, stripe_type)) obj_delete(old);
  const uint32_t size = (uint32_t)n * (uint32_t)sizeof(StripeElement);
  void *obj = obj_create_attr(name, stripe_type, n, 15, size);
  if (!obj) return nullptr;
  memset(obj, 0, size);
  return static_cast<StripeElement *>(obj);
}

// The row (or column) stripe of the matrix named prefix1, prefix2, ...
static int stripe_set_default1(const char *name, int matrix_type, bool columns, const char *prefix) {
  MatrixView v;
  const int saved = mat_cur_type;
  mat_cur_type = matrix_type;
  mat_open(name, &v);
  mat_cur_type = saved;
  const int32_t n = columns ? v.cols : v.rows;
  // 9 -> 10, 11; 22 -> 23, 24; 27 -> 28, 29; return() L+192 -> L+256, L+320.
  const int step = matrix_type >= 3553 ? 64 : 1;
  const int type = matrix_type + (columns ? 2 : 1) * step;
  StripeElement *s = stripe_create(name, type, n);
  if (!s) return 950;
  for (int32_t i = 0; i < n; ++i) snprintf(s[i].name, sizeof s[i].name, "%s%d", prefix, i + 1);
  return 0;
}

int stripe_set_default(const char *name, int matrix_type) {
  if (int rc = stripe_set_default1(name, matrix_type, false, "r")) return rc;
  return stripe_set_default1(name, matrix_type, true, "c");
}
