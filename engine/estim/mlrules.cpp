// The rule list of a likelihood fit: an array of fixed-width records in one
// object with room for matsize of them, so appending never moves it.
#include "engine/estim/mlrules.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The count lives in the object's first attribute, not in the records. The pointer leads into the
// stored object itself, so rule_record can write through it; without the object the result is null
// and n is 0.
MlRule *rules_find(int32_t *n) {
  *n = 0;
  void *p = obj_lookup("rules", RULES_OBJTYPE);
  if (p) *n = obj_head(p)->attr1;
  return static_cast<MlRule *>(p);
}

// OP.name, or the name alone.
void var_text(const MlRule *r, char *out, size_t size) {
  if (r->op[0]) snprintf(out, size, "%s.%s", r->op, r->name);
  else snprintf(out, size, "%s", r->name);
}

// "name op value" with the value in %9.0g, its leading blanks removed.
void print_cond(const MlRule *r, int code) {
  // The longest text is 19 operator characters, a dot and 32 name characters, 52 in all, which
  // fits var.
  char var[64], buf[200], num[64];
  var_text(r, var, sizeof var);
  const char *op = code == 1 ? "!=" : code == 2 ? ">" : code == 3 ? "<" : code == 5 ? "==" : "<=";
  numfmt_number_to_n(num, sizeof num, "%9.0g", r->value);
  const char *v = num;
  while (*v == ' ') ++v;
  snprintf(buf, sizeof buf, "%s %s %s", var, op, v);
  out_text(buf);
}

}  // namespace

int rule_record(const MlRule *rule) {
  int32_t n = 0;
  MlRule *list = rules_find(&n);
  if (!list) {
    // The object starts with a count of 0 and its full capacity, fixed by the matsize in force at
    // this moment.
    list = static_cast<MlRule *>(obj_create_attr("rules", RULES_OBJTYPE, 0, RULES_ATTR2,
                                                  (uint32_t)((size_t)matsize * sizeof(MlRule))));
    if (!list) return 950;
  }
  NamedObject *h = obj_head(list);
  // Both limits are needed because matsize may differ from its value when the list was created:
  // capacity guards the memory, matsize the number of rows e(rules) would need.
  if ((size_t)n >= h->capacity / sizeof(MlRule) || n >= matsize) return 9522;
  list[n] = *rule;
  // The count is raised after the record is in place, so it covers complete records.
  h->attr1 = n + 1;
  return 0;
}

int rule_record_note(const MlRule *rule) {
  const int rc = rule_record(rule);
  if (!rc) rule_print_note(rule);
  return rc;
}

void rule_print_note(const MlRule *r) {
  out_class = OUT_TEXT;
  out_text("note: ");
  char var[64], buf[200];
  var_text(r, var, sizeof var);
  // A collinear variable costs no observations, so its note is one line without a count.
  if (r->kind == RULE_COLLINEAR) {
    snprintf(buf, sizeof buf, "%s dropped because of collinearity", var);
    out_text(buf);
    out_newline();
    return;
  }
  // For x != 0 with flag 0 and 5 observations this prints "x != 0 predicts failure perfectly",
  // then "x dropped and 5 obs not used" on an indented line.
  if (r->kind == RULE_PREDICTS) {
    print_cond(r, 1);
    out_text(r->flag ? " predicts success perfectly" : " predicts failure perfectly");
    out_newline();
  } else {
    out_text("outcome = ");
    // RULE_ABOVE prints ">" and RULE_BELOW "<"; the line after it repeats the same value with "=="
    // to name the subsample left over.
    print_cond(r, r->kind == RULE_ABOVE ? 2 : 3);
    out_text(" predicts data perfectly except for");
    out_newline();
    out_spaces(6);
    print_cond(r, 5);
    out_text(" subsample:");
    out_newline();
  }
  out_spaces(6);
  snprintf(buf, sizeof buf, "%s dropped and %d obs not used", var, r->nobs_dropped);
  out_text(buf);
  out_newline();
  out_newline();
}

int rules_replay() {
  int32_t n = 0;
  const MlRule *list = rules_find(&n);
  if (!list) return break_pending;
  out_class = OUT_TEXT;
  out_newline();
  for (int32_t i = 0; i < n; ++i) rule_print_note(&list[i]);
  return break_pending;
}

int rules_post() {
  int32_t n = 0;
  const MlRule *list = rules_find(&n);
  // One row is kept even without rules, so the zero-filled vector serves as the 1 x 4 result.
  const int32_t rows = n > 0 ? n : 1;
  std::vector<double> x((size_t)rows * 4, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    const MlRule &r = list[i];
    double *row = &x[(size_t)i * 4];
    row[0] = r.kind;
    row[1] = r.value;
    // Flag 2, carried by the above and below rules, becomes -1; 0 and 1 pass unchanged.
    row[2] = r.flag <= 1 ? r.flag : -1;
    row[3] = r.nobs_dropped;
  }
  // mat_cur_type is a global that selects the kind of matrix, so it is saved here and put back on
  // the failure paths as well.
  const int32_t saved = mat_cur_type;
  mat_cur_type = RES_EMAT;
  int rc = mat_store("rules", MAT_DENSE, x.data(), 4, 0, rows - 1, 0, 3) ? 0 : 950;
  if (!rc) rc = stripe_set_default("rules", RES_EMAT);
  if (!rc && n > 0) {
    // Row names are replaced only when there are rules; the zero row keeps the default stripe. A
    // rule's operator and name go in as separate parts.
    StripeElement *s = stripe_reuse("rules", RES_EMAT, false, n);
    if (!s) rc = 950;
    for (int32_t i = 0; !rc && i < n; ++i) stripe_set(s, i, nullptr, list[i].op, list[i].name);
  }
  mat_cur_type = saved;
  // A storage error takes precedence over a pending Break.
  return rc ? rc : break_pending;
}
