// _byobs { ... }: the group's lines are read first, its tail (if, in) is
// parsed, then each subcommand is compiled, and every subcommand runs on
// one observation before the next observation is visited.
#include "engine/estim/byobs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The test follows the push, so 128 subcommands are accepted and the 129th is refused.
constexpr int MAX_SUBCOMMANDS = 128;

// One parsed subcommand: update (an expression) or score (a coefficient
// row over the columns of one equation).
struct Subcommand {
  bool score = false;
  int32_t target = 0;
  // byobs_run sets this to missing before parsing, so the 0 here is not the default a user sees.
  double missval = 0;
  bool has_if = false;
  std::unique_ptr<CompiledExpr> exp = std::make_unique<CompiledExpr>();
  std::unique_ptr<CompiledExpr> ifexp = std::make_unique<CompiledExpr>();
  // coef and vars run in parallel, one entry for each scored column; missvec has the same length,
  // or is empty when the option is not given.
  std::vector<double> coef;     // coefficients of the scored columns
  std::vector<int32_t> vars;    // their variables, 0 for the constant
  std::vector<double> missvec;  // replacement for a missing k-th variable
};

// The closing brace in line: its position, or npos.
size_t close_brace(const std::string &line) { return line.find('}'); }

// The next line of the source, macros expanded: 0, or 612 at the end.
int next_line(std::string *line) {
  if (cmd_fetch_line(true, false)) return err_line("unexpected end of file", 612);
  // Macros are expanded only in a real run. The expansion works on cmd_line, so the copy is taken
  // after it.
  if (executing)
    if (int rc = macro_expand()) return rc;
  *line = cmd_line;
  return 0;
}

// The first word of a subcommand line.
std::string first_word(const std::string &text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  // The equals sign also ends the word. A blank line gives an empty word, which byobs_run skips.
  const size_t b = text.find_first_of(" \t=", a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The target variable and the "=" after it.
int parse_target(Subcommand *s) {
  std::string name = tok_next(tok_chars_name);
  if (name_check(name.c_str(), true)) return 198;
  // The target has to exist already; no variable is created here.
  const int v = var_lookup(name.c_str(), VAR_EXISTING, !varabbrev);
  if (v < 0) return 110;
  s->target = v;
  if (!tok_is(tok_next(tok_chars_std), "=")) return err_report(198);
  return 0;
}

// [if exp] [, options]: in is refused; the options go to the table.
int parse_sub_tail(Subcommand *s) {
  // The option table is shared, so the options of the previous subcommand must be cleared first.
  opt_clear();
  for (;;) {
    const std::string tok = tok_next(tok_chars_std);
    if (tok.empty()) return 0;
    // A second if does not match this test and falls through to the syntax error at the end.
    if (tok == "if" && !s->has_if) {
      if (int rc = expr_compile(s->ifexp.get(), EXPR_REQ_NUM, false, false)) return rc;
      s->has_if = true;
    } else if (tok == "in") {
      return err_notallowed("in range");
    } else if (tok == ",") {
      if (int rc = cmd_parse_options()) return rc;
    } else {
      return err_report(198);
    }
  }
}

int read_missval(Subcommand *s) {
  double x = sys_missing;
  // Without the option missval keeps the value it had, which is missing.
  if (opt_reals("missval", 1, &x, 1, true) == 1) s->missval = x;
  return 0;
}

int parse_update(Subcommand *s) {
  if (int rc = parse_target(s)) return rc;
  if (int rc = expr_compile(s->exp.get(), EXPR_REQ_NUM, false, false)) return rc;
  if (int rc = parse_sub_tail(s)) return rc;
  (void)read_missval(s);
  return opt_finish();
}

// The scored value is a sum over the columns of one equation in a row matrix. Everything is looked
// up and copied into s here, so the run over the observations needs no matrix.
int parse_score(Subcommand *s) {
  s->score = true;
  if (int rc = parse_target(s)) return rc;
  std::string mname = tok_next(tok_chars_name);
  MatrixView m;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(mname.c_str(), &m);
  if (!m.hdr) return err_matnotfound(mname.c_str());
  if (m.rows != 1) return err_report(503);
  if (int rc = parse_sub_tail(s)) return rc;
  (void)read_missval(s);
  char eq[64] = {}, mv[64] = {};
  if (!opt_string("equation", 1, eq, sizeof eq, 1)) return 9701;
  if (!opt_string("missvec", 7, mv, sizeof mv, 1)) return 9701;
  if (int rc = opt_finish()) return rc;
  int32_t n = 0;
  const StripeElement *cols = stripe_of(mname.c_str(), MAT_USER_TYPE, true, &n);
  int32_t first = 0, last = m.cols - 1;
  if (cols) {
    // A named equation is looked up by its text; without the option the first equation is used.
    const int rc = eq[0] ? stripe_eq_range_text(cols, n, eq, false, &first, &last)
                         : stripe_eq_range_num(cols, n, 1, false, &first, &last);
    if (rc) return rc;
  }
  // If the chosen equation takes columns 3 to 4 of the matrix, count is 2, and index 0 in coef,
  // vars and missvec stands for column 3.
  const int32_t count = last - first + 1;
  s->vars.assign((size_t)count, 0);
  if (cols) {
    bool any_op = false;
    if (int rc = stripe_resolve_vars(cols + first, count, false, false, nullptr, s->vars.data(),
                                     &any_op))
      return rc;
  }
  for (int32_t j = first; j <= last; ++j) s->coef.push_back(mat_el(&m, 0, j));
  if (mv[0]) {
    MatrixView v;
    mat_cur_type = MAT_USER_TYPE;
    mat_open(mv, &v);
    if (!v.hdr) return err_matnotfound(mv);
    // Entries of the vector match the scored columns, not those of the whole matrix. A shorter
    // vector is refused; in a longer one the surplus is ignored after a note.
    if (v.cols < count) return err_report(503);
    if (v.cols > count) {
      const unsigned char cls = out_class;
      out_class = OUT_TEXT;
      out_text("note:  missvec() vector has more column elements than those being scored");
      out_newline();
      out_class = cls;
    }
    for (int32_t j = 0; j < count; ++j) s->missvec.push_back(mat_el(&v, 0, j));
  }
  return 0;
}

void run_update(const Subcommand &s, int32_t i) {
  // An observation that fails the subcommand's own condition keeps its old value.
  if (s.has_if && !cmd_touse_expr(s.ifexp.get(), i)) return;
  double x = eval_expr_double(s.exp.get(), i);
  // Written as a negated comparison so that it catches NaN as well as every missing value, since
  // missing values are not below sys_missing.
  if (!(x < sys_missing)) x = s.missval;
  data_putnum(s.target, i, x);
}

void run_score(const Subcommand &s, int32_t i) {
  if (s.has_if && !cmd_touse_expr(s.ifexp.get(), i)) return;
  double sum = 0;
  for (size_t k = 0; k < s.vars.size(); ++k) {
    if (s.vars[k] == 0) {
      sum += s.coef[k];
      continue;
    }
    double v = data_getnum(s.vars[k], i);
    // missvec, when given, takes precedence over missval. With coefficient 2 on x, a constant of
    // 1, x missing and missval 3, the result is 2 * 3 + 1 = 7.
    if (!(v < sys_missing)) v = s.missvec.empty() ? s.missval : s.missvec[k];
    // The replacement is itself missing, so the sum is given up and the target gets missval as a
    // whole.
    if (!(v < sys_missing)) {
      sum = s.missval;
      data_putnum(s.target, i, sum);
      return;
    }
    sum += s.coef[k] * v;
  }
  // Covers a sum that overflowed or became NaN although each variable had a value.
  if (!(sum < sys_missing) || !std::isfinite(sum)) sum = s.missval;
  data_putnum(s.target, i, sum);
}

int syntax_error() {
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  for (const char *l : {"_byobs synax is:", "byobs {", "    byobs_subcommand ...", "    ... ", "}"}) {
    out_text(l);
    out_newline();
  }
  out_class = cls;
  return 198;
}

// Reads lines up to one holding "}" (the group of a skipped or failed run).
int skip_group(std::string line) {
  // The line in hand is tested first, so nothing more is read when it already holds the brace.
  while (close_brace(line) == std::string::npos)
    if (int rc = next_line(&line)) return rc;
  return 0;
}

int byobs_run() {
  std::string rest = tok_rest();
  const size_t a = rest.find_first_not_of(" \t");
  // The brace must be the first thing after the command name.
  if (a == std::string::npos || rest[a] != '{') return syntax_error();
  rest = rest.substr(a + 1);
  // Phase 1: the subcommand texts and the tail.
  std::vector<std::string> texts;
  std::string tail;
  for (;;) {
    const size_t brace = close_brace(rest);
    // Text before the brace still counts, so a last subcommand may share its line with the closing
    // brace.
    const std::string text = rest.substr(0, brace);
    const std::string word = first_word(text);
    // Blank lines and lines starting with a star are passed over, but a brace in such a line still
    // ends the group.
    if (!word.empty() && word[0] != '*') {
      if (!match_abbrev(word.c_str(), "update", 1) && !match_abbrev(word.c_str(), "score", 1)) {
        const int rc = err_line("command not allowed in a byobs { ... } group", 198);
        // The rest of the group is read away, so that its lines are not taken for commands of
        // their own after the error.
        if (brace == std::string::npos)
          if (int src = skip_group(rest)) return src;
        return rc;
      }
      texts.push_back(text);
      if ((int)texts.size() > MAX_SUBCOMMANDS) {
        const int rc = err_line("too many commands in a byobs {...} group", 198);
        if (brace == std::string::npos)
          if (int src = skip_group(rest)) return src;
        return rc;
      }
    }
    if (brace != std::string::npos) {
      tail = rest.substr(brace + 1);
      break;
    }
    if (int rc = next_line(&rest)) return rc;
  }
  // Phase 2: the tail, if and in only.
  tok_set(tail.c_str());
  cmd_reset_state();
  cmd_state.options_mode = 3;
  if (int rc = cmd_parse_ifin()) return rc;
  // Phase 3: the subcommands, compiled after the tail so that the
  // expression pools hold every literal of the group.
  std::vector<Subcommand> subs(texts.size());
  // The earliest place in the sort order that any target holds, or -1 for none. With data sorted
  // by a, b and c and targets c and b, cut ends at the position of b, since the order is no longer
  // assured from there on.
  int cut = -1;
  for (size_t k = 0; k < texts.size(); ++k) {
    tok_set(texts[k].c_str());
    const std::string word = tok_next(tok_chars_std);
    Subcommand &s = subs[k];
    s.missval = sys_missing;
    const int rc = match_abbrev(word.c_str(), "update", 1) ? parse_update(&s) : parse_score(&s);
    // A subcommand that fails to parse ends the command before any data or the sort order are
    // changed.
    if (rc) return rc;
    const int pos = sortlist_pos(s.target);
    if (pos >= 0 && (cut < 0 || pos < cut)) cut = pos;
  }
  if (cut >= 0) sortlist_cut(cut);
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    // Subcommands run in the order written, and each sees what the earlier ones stored. After
    // "update x = 1", "update y = x + 1" gives y = 2 in the same observation.
    for (const Subcommand &s : subs) s.score ? run_score(s, i) : run_update(s, i);
  }
  return 0;
}

}  // namespace

int byobs_cmd() {
  // When commands are only being read, the group's lines are consumed up to the brace without
  // being checked or run, so that reading goes on after the group.
  if (!executing) {
    std::string rest = tok_rest();
    if (rest.find('{') == std::string::npos) return err_report(198);
    std::string line = rest.substr(rest.find('{') + 1);
    while (close_brace(line) == std::string::npos)
      if (cmd_fetch_line(true, false)) return err_report(198);
      else line = cmd_line;
    return 0;
  }
  return byobs_run();
}
