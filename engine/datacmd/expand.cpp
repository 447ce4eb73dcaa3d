// expand: each observation of the sample stays and n - 1 copies of it are
// appended at the end of the dataset, n the value of an expression there.
#include "engine/datacmd/expand.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// "(N missing counts ignored; observations not deleted)" and the like: the
// plural ending is "s" or a blank.
void note(int64_t n, const char *what, const std::string &tail) {
  if (n == 0) return;
  const char *pl = n == 1 ? " " : "s ";
  char buf[160];
  snprintf(buf, sizeof buf, "(%lld %s count%s%s", (long long)n, what, pl, tail.c_str());
  out_note({buf});
}

// Copies every cell of observation from into observation to.
void copy_obs(int32_t from, int32_t to) {
  char text[256];
  for (int v = 1; v <= var_table.count; v++) {
    if (type_is_str(var_table.types[v - 1])) data_putstr(v, to, data_getstr(v, from, text));
    else data_putnum(v, to, data_getnum(v, from));
  }
}

}  // namespace

int expand_cmd() {
  tok_state st;
  tok_save(&st);
  const char *first = tok_next(tok_chars_std);
  const bool supply = !tok_is(first, ",") && !tok_is(first, "=");
  tok_restore(&st);
  if (supply) tok_pushback("=");
  cmd_state.varlist_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  (void)opt_switch("clear", 5, 0);
  (void)opt_switch("replace", 7, 0);
  if (int rc = opt_finish()) return rc;
  const int32_t old_n = dataset.N;
  const int32_t first_obs = obs_range.first, last_obs = obs_range.last;
  int64_t missing = 0, nonint = 0, negative = 0, zero = 0, created = 0;
  auto give_up = [&](int rc) {
    dataset.N = old_n;
    return rc;
  };
  for (int32_t i = first_obs; i <= last_obs; i++) {
    if (poll_step()) return give_up(1);
    if (!cmd_touse(i)) continue;
    const double x = eval_expr_double(&weight_spec.exp, i);
    if (is_missing(x)) {
      missing++;
      continue;
    }
    double r = std::floor(x + 0.5);
    r = r < -2147483648.0 ? -2147483648.0 : r > 2147483647.0 ? 2147483647.0 : r;
    if (r != x) nonint++;
    const int64_t n = (int64_t)r;
    if (n == 0) zero++;
    if (n < 0) negative++;
    for (int64_t k = 2; k <= n; k++) {
      if (dataset.N >= dataset.maxobs)
        if (int rc = data_growobs(1)) return give_up(err_report(rc));
      dataset.N++;
      copy_obs(i, dataset.N);
      created++;
    }
  }
  if (created) {
    const int e = var_index_last("(e)");
    if (e > 0)
      for (int32_t i = old_n + 1; i <= dataset.N; i++) data_putnum(e, i, 0);
    data_touch();
    sortlist_cut(0);
  }
  // Every copy is made: a Break from here on is the next line's.
  cmd_mark_whole();
  note(missing, "missing", "ignored; observation" + std::string(missing == 1 ? " " : "s ") + "not deleted)");
  if (nonint) {
    char buf[96];
    snprintf(buf, sizeof buf, "(%lld noninteger count%srounded to integer)", (long long)nonint,
             nonint == 1 ? " " : "s ");
    out_note({buf});
  }
  note(negative, "negative", "ignored; observation" + std::string(negative == 1 ? " " : "s ") + "not deleted)");
  note(zero, "zero", "ignored; observation" + std::string(zero == 1 ? " " : "s ") + "not deleted)");
  char buf[96];
  snprintf(buf, sizeof buf, "(%lld observation%screated)", (long long)created, created == 1 ? " " : "s ");
  out_note({buf});
  return 0;
}
