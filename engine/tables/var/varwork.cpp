// Option readers, matrix lookup and the dropped-on-exit work matrices of
// the VAR standard-error commands.
#include "engine/tables/var/varwork.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/options.h"


bool varse_name_opt(const char *name, int minlen, char *buf) {
  buf[0] = 0;
  if (!opt_string(name, minlen, buf, VARSE_NAME_SIZE, 1)) return false;
  return buf[0] != 0;
}

bool varse_int_opt(const char *name, int minlen, int lo, int *out) {
  // INT_MIN stands for an absent option, so 0 or another negative number can be told from one not
  // given; *out is written only on success.
  const int v = opt_int(name, minlen, INT_MIN);
  if (v == INT_MIN || v < lo) return false;
  *out = v;
  return true;
}

// A 32-character stem, the 11 characters of the longest int and the terminator make 44, within the
// 48.
void varse_stem(char *buf, const char *stem, int index) { snprintf(buf, 48, "%s%d", stem, index); }

int varse_open(const char *name, Gmat *view) {
  mat_cur_type = MAT_USER_TYPE;
  return mat_find_checked(name, view);
}

VarseWork::~VarseWork() {
  for (const std::string &n : names) mat_drop_user(n.c_str());
}

int VarseWork::create(const char *name, int64_t rows, int64_t cols, Gmat *view) {
  mat_cur_type = MAT_USER_TYPE;
  if (int rc = mat_create_user(view, name, MAT_DENSE, mat_dim64(rows), mat_dim64(cols))) return rc;
  // The name is recorded only once the create has succeeded, so the destructor does not drop a
  // matrix this call failed to make.
  names.emplace_back(name);
  gmat_fill(view, 0);
  return 0;
}
