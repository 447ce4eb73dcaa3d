// Equations and outcomes of the posted results, read from the equation
// list "_bn", the outcome values "_bv" and the column stripe "colnames".
#include "engine/estim/eqindex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"

namespace {

// The count comes from the stored object's byte size. When "_bn" is absent, n is 0 and the pointer
// null, so loops over n simply do not run.
const StripeElement *eq_list(int32_t *n) {
  void *o = obj_lookup("_bn", EST_STRIPE_OBJTYPE);
  *n = o ? (int32_t)(obj_head(o)->size / sizeof(StripeElement)) : 0;
  return static_cast<const StripeElement *>(o);
}

// The posted outcome values "_bv" (a row vector); cols 0 when absent.
MatrixView outcome_values() {
  MatrixView v;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_bv", &v);
  // Callers test or loop on cols alone, so a view without elements must report no columns.
  if (!v.el) v.cols = 0;
  return v;
}

// The number text of x in %8.0g without blanks.
std::string value_text(double x) {
  char buf[64];
  numfmt_number_to_n(buf, sizeof buf, "%8.0g", x);
  const char *p = buf;
  while (*p == ' ') ++p;
  std::string s(p);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// The forms are tried in order: #k, a name in "_bn", then for class 4 an outcome given by name or
// value.
int est_eq_index(const char *eq, int32_t *index) {
  int32_t n = 0;
  const StripeElement *s = eq_list(&n);
  if (eq[0] == '#') {
    char *end = nullptr;
    const long k = strtol(eq + 1, &end, 10);
    // "#2" gives index 1; "#", "#2x" and "#0" fail, and without names only #1 passes.
    if (end == eq + 1 || *end || k < 1 || k > (n ? n : 1)) return -1;
    *index = (int32_t)k - 1;
    return 0;
  }
  for (int32_t i = 0; i < n; ++i)
    if (!strcmp(s[i].name, eq)) {
      *index = i;
      return 0;
    }
  // Multinomial results name their equations by the outcome values of
  // "_bv" (the base outcome, last, has no equation).
  if (est_kind_class() == 4) {
    const int e = est_outcome_index(eq);
    if (e >= 0 && e != EST_LAST_OUTCOME) {
      *index = e;
      return 0;
    }
  }
  return -1;
}

int est_outcome_labels(int var) {
  if (var <= 0 || var > var_table.count || !var_table.label_names) return 0;
  const char *lab = var_table.label_names[var - 1];
  if (!lab[0]) return 0;
  const MatrixView bv = outcome_values();
  if (bv.cols <= 0) return 0;
  const ValueLabelSet *set = vlab_find(lab);
  // All texts are gathered before the old "_bn" is deleted, so the view of "_bv" is not read once
  // the store starts to change.
  std::vector<std::string> texts((size_t)bv.cols);
  for (int32_t j = 0; j < bv.cols; ++j) {
    char text[STRIPE_TEXT_MAX + 1] = {};
    // A value without a label keeps an empty name, which makes est_outcome_name fall back to the
    // value itself.
    if (!vlab_lookup_ok(set, mat_el(&bv, 0, j), text, sizeof text)) text[0] = 0;
    texts[(size_t)j] = text;
  }
  if (void *old = obj_lookup("_bn", EST_STRIPE_OBJTYPE)) obj_delete(old);
  StripeElement *s = stripe_create("_bn", EST_STRIPE_OBJTYPE, bv.cols);
  // The previous "_bn" is already deleted at this point, so a failure leaves no names at all.
  if (!s) return 950;
  for (int32_t j = 0; j < bv.cols; ++j)
    snprintf(s[j].name, sizeof s[j].name, "%s", texts[(size_t)j].c_str());
  return 0;
}

const char *est_outcome_name(int32_t col, char *buf, size_t size) {
  int32_t n = 0;
  const StripeElement *s = eq_list(&n);
  if (col >= 0 && col < n && s[col].name[0]) {
    snprintf(buf, size, "%s", s[col].name);
    return buf;
  }
  const MatrixView bv = outcome_values();
  if (col >= 0 && col < bv.cols) {
    const double x = mat_el(&bv, 0, col);
    // Missing codes are not below sys_missing, so a missing outcome value gets the "#" form:
    // column 2 becomes "#3".
    if (x < sys_missing) {
      snprintf(buf, size, "%s", value_text(x).c_str());
      return buf;
    }
  }
  snprintf(buf, size, "#%d", col + 1);
  return buf;
}

int est_outcome_by_name(const char *text) {
  std::string name(text);
  if (!name.empty() && name[0] == '"') {
    // 34 is 32 characters plus the two quotes; a size under 3 means nothing between them. The -1
    // also stops est_outcome_index from trying the text as a value, which it does only after -2.
    if (name.size() < 3 || name.size() > 34 || name.back() != '"') return -1;
    name = name.substr(1, name.size() - 2);
  } else if (name.size() > 32) {
    return -2;
  }
  int32_t n = 0;
  const StripeElement *s = eq_list(&n);
  if (!s) return -2;
  const int cls = est_kind_class();
  // With three names, a match on the third gives EST_LAST_OUTCOME, but index 2 in classes 7 and 9.
  for (int32_t i = 0; i < n; ++i)
    if (name == s[i].name) return i == n - 1 && cls != 7 && cls != 9 ? EST_LAST_OUTCOME : i;
  return -2;
}

int est_outcome_index(const char *text) {
  while (*text == ' ') ++text;
  if (text[0] == '#') {
    char *end = nullptr;
    const long k = strtol(text + 1, &end, 10);
    if (end == text + 1 || *end || k < 1) return -1;
    // For classes 6, 7 and 9 this stands when "_bn" is absent, so #1 still resolves; the other
    // classes count the rows of "_b".
    int32_t count = 1;
    const int cls = est_kind_class();
    if (cls == 6 || cls == 7 || cls == 9) {
      int32_t n = 0;
      if (eq_list(&n)) count = n;
    } else {
      MatrixView b;
      mat_cur_type = EST_POSTED_OBJTYPE;
      mat_open("_b", &b);
      count = b.el ? b.rows : 0;
    }
    // Unlike a name or value, #k returns the plain index even for the last outcome. The comparison
    // is made in long, before narrowing to int.
    return k - 1 < count ? (int)(k - 1) : -1;
  }
  const int named = est_outcome_by_name(text);
  if (named != -2) return named;
  char *end = nullptr;
  const double x = strtod(text, &end);
  if (end == text || *end) return -1;
  const MatrixView bv = outcome_values();
  // The match is exact equality, and the first equal column wins.
  for (int32_t j = 0; j < bv.cols; ++j)
    if (mat_el(&bv, 0, j) == x) return j == bv.cols - 1 ? EST_LAST_OUTCOME : j;
  return -1;
}

// Equations are counted as runs of adjacent columns with the same eq, so a name that reappears
// after another one starts a new equation.
bool est_eq_cols(int k, int32_t *first, int32_t *last) {
  void *o = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
  if (!o || k < 0) return true;
  const int32_t n = (int32_t)(obj_head(o)->size / sizeof(StripeElement));
  const StripeElement *s = static_cast<const StripeElement *>(o);
  int eq = 0;
  int32_t start = 0;
  // The extra step at i == n closes the final run. With eq names a, a, b and k = 1, the run of b
  // closes at i = 3, giving first 2 and last 3.
  for (int32_t i = 1; i <= n; ++i) {
    if (i < n && !strcmp(s[i].eq, s[start].eq)) continue;
    if (eq == k) {
      *first = start;
      *last = i;
      return false;
    }
    ++eq;
    start = i;
  }
  return true;
}
