// The anova command: its line (the model's terms with nesting and error
// terms, the classification of variables, the switches), the flow from the
// parse through the fit to the displays, and the replay of the last fit.
#include "engine/multivar/anova.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/keptvec.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/regress.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// The tokenizer's usual delimiters without the tilde, so that "a~b" stays
// one name while "*", "|" and "/" come as tokens of their own.
const char anova_chars[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";

int own_error(const char *msg, int rc) { return anova_error(msg, rc); }

// Index of variable v in the design-variable table, -1 when absent.
int design_index(const AnovaTable *d, int v) {
  for (int i = 0; i < *d->nvars; ++i)
    if (d->varnum[i] == v) return i;
  return -1;
}

int32_t list_end(const AnovaTable *d) { return reclist_size(d->terms) - 4; }

// The record of the term at list position pos in a table's list.
unsigned char *table_term_at(AnovaTable *d, int pos) {
  int32_t at = reclist_next(d->terms, -1);
  for (int i = 0; i < pos && at >= 0; ++i) at = reclist_next(d->terms, at);
  return at >= 0 ? d->terms->data + at : nullptr;
}

AnovaTable table_of(AnovaDesign *d) {
  return {d->varnum, d->kind, &d->h.nvars, d->h.var_cap, &d->terms, &d->h.nterms};
}

// The sorted design-variable indices of a term.
std::vector<int> sorted_vars(const unsigned char *t) {
  std::vector<int> s;
  for (int i = 0; i < term_n(t); ++i) s.push_back(term_var(t, i));
  std::sort(s.begin(), s.end());
  return s;
}

// Appends a term of n variables (dataset numbers) with their operators.
int term_append(AnovaTable *d, const int *vars, const uint8_t *ops, int n, int32_t link) {
  int16_t idx[ANOVA_TERM_MAXVARS];
  for (int i = 0; i < n; ++i) {
    int j = design_index(d, vars[i]);
    if (j < 0) {
      if (*d->nvars >= d->var_cap || *d->nvars >= matsize - 1) return err_report(146);
      j = (*d->nvars)++;
      d->varnum[j] = (int16_t)vars[i];
      d->kind[j] = AV_UNCLASSIFIED;
    }
    idx[i] = (int16_t)j;
  }
  const int32_t at = list_end(d);
  if (at + 9 * n + 16 > d->terms->capacity - 1) return err_report(146);
  unsigned char *t = d->terms->data + at;
  put_i32(t, AT_VARS + 3 * n);
  put_i32(t + AT_LINK, link);
  put_i16(t + AT_KEY, *d->nterms);
  t[AT_N] = (unsigned char)n;
  put_i16(t + AT_L, 0);
  t[AT_CONT] = 0;
  for (int i = 0; i < n; ++i) {
    put_i16(t + AT_VARS + 2 * i, idx[i]);
    t[AT_VARS + 2 * n + i] = ops[i];
  }
  put_i32(t + AT_VARS + 3 * n, 0);
  ++*d->nterms;
  return 0;
}

// One term: a variable, then while "*" or "|" follows, the operator and the
// next variable.  The token after the term is given back.
int read_term(const char *first, int *vars, uint8_t *ops, int *n) {
  *n = 0;
  const char *tok = first;
  for (;;) {
    const int v = varname_find(tok);
    if (v < 0) return -v;
    if (*n >= ANOVA_TERM_MAXVARS) return err_report(145);
    vars[*n] = v;
    ops[*n] = AOP_LAST;
    ++*n;
    tok = tok_next(anova_chars);
    if (tok_is(tok, "*") || tok_is(tok, "|")) {
      ops[*n - 1] = tok_is(tok, "*") ? AOP_STAR : AOP_BAR;
      tok = tok_next(anova_chars);
      continue;
    }
    tok_unget();
    return 0;
  }
}

int grammar(AnovaDesign *d) {
  reclist_init(&d->terms);
  d->h.nterms = d->h.nvars = d->h.ncols = 0;
  char depname[TOK_BUF_SIZE];
  txt_lcopy(depname, tok_next(anova_chars), sizeof depname);
  const int dv = varname_find(depname);
  if (dv < 0) return -dv;
  d->h.depvar = (int16_t)dv;
  txt_lcopy(d->h.depname, var_table.names[dv - 1], sizeof d->h.depname);
  AnovaTable tab = table_of(d);
  return anova_read_terms(&tab);
}

// Calls f(variable number, design index or -1) for each name of an
// option's text (names separated by blanks); the first code that is not 0.
template <class F>
int each_name(const AnovaTable *d, const char *text, F f) {
  const std::string s(text);
  for (size_t at = 0; at < s.size();) {
    size_t end = s.find(' ', at);
    if (end == std::string::npos) end = s.size();
    const std::string name = s.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    const int v = varname_find(name.c_str());
    if (v < 0) return -v;
    if (int rc = f(v, design_index(d, v))) return rc;
  }
  return 0;
}

// Reads the names of a classification option into design indices.
int classify_list(AnovaTable *d, const char *text, uint8_t kind) {
  return each_name(d, text, [&](int, int j) {
    if (j < 0) return err_report(142);
    if (d->kind[j] != AV_UNCLASSIFIED && d->kind[j] != kind) return err_report(144);
    d->kind[j] = kind;
    return 0;
  });
}

}  // namespace

int anova_classify(AnovaTable *d) {
  const int size = 32 * 34 * (*d->nvars + 1);
  // Kept from call to call and not cleared (each read writes its terminator
  // first): a fit under by reads these once a group.  Large ones are given
  // back at the end.
  static std::vector<char> cat_keep, cont_keep;
  Kept<char> catk(cat_keep, kept_contents, (size_t)size), contk(cont_keep, kept_contents, (size_t)size);
  char *const cat = cat_keep.data(), *const cont = cont_keep.data();
  const int nw = *d->nvars > 0 ? *d->nvars : 1;
  if (!opt_string("category", 2, cat, size, nw)) return 9701;
  if (!cat[0] && !opt_string("class", 2, cat, size, nw)) return 9701;
  if (!opt_string("continuous", 4, cont, size, nw)) return 9701;
  if (int rc = classify_list(d, cat, AV_CATEGORICAL)) return rc;
  if (int rc = classify_list(d, cont, AV_CONTINUOUS)) return rc;
  const bool both = cat[0] && cont[0];
  for (int j = 0; j < *d->nvars; ++j) {
    if (d->kind[j] != AV_UNCLASSIFIED) continue;
    if (both) return err_report(143);
    d->kind[j] = cat[0] ? AV_CONTINUOUS : AV_CATEGORICAL;
  }
  return 0;
}

int anova_check_terms(AnovaTable *d) {
  for (int p = 0; p < *d->nterms; ++p) {
    unsigned char *t = table_term_at(d, p);
    const int n = term_n(t);
    t[AT_CONT] = 0;
    for (int i = 0; i < n; ++i) {
      const int j = term_var(t, i);
      if (d->kind[j] == AV_CONTINUOUS) {
        t[AT_CONT] = 1;
        continue;
      }
      for (int h = 0; h < i; ++h)
        if (term_var(t, h) == j) return err_report(140);
    }
  }
  return 0;
}

namespace {

int repeated_option(AnovaDesign *ad, AnovaOptions *o) {
  AnovaTable tab = table_of(ad);
  const AnovaTable *d = &tab;
  char text[132];
  if (!opt_string("repeated", 3, text, sizeof text, 4)) return 9701;
  if (!text[0]) return 0;
  if (int rc = each_name(d, text, [&](int v, int j) {
        if (j < 0) return err_report(147);
        if (d->kind[j] != AV_CATEGORICAL) return err_report(144);
        for (int h = 0; h < o->nrepeated; ++h)
          if (o->repeated[h] == v) return err_report(141);
        if (o->nrepeated < 4) o->repeated[o->nrepeated++] = (int16_t)v;
        return 0;
      }))
    return rc;
  if (weight_spec.given && !weight_spec.old_style && weight_spec.type == WGT_AW)
    return own_error("aweights not allowed with repeated() option", 406);
  return 0;
}

// Keys: the terms' ranks when sorted by their variable counts with the
// exchange sort below, which fixes the order among terms of equal size.
}  // namespace

void anova_order_terms(AnovaTable *d) {
  const int nt = *d->nterms;
  static std::vector<int> count_keep, pos_keep;
  Kept<int> countk(count_keep, (size_t)nt, 0), posk(pos_keep, (size_t)nt, 0);
  std::vector<int> &count = countk.v, &pos = posk.v;
  int p = 0;
  for (int32_t at = reclist_next(d->terms, -1); at >= 0 && p < nt; at = reclist_next(d->terms, at), ++p) {
    count[(size_t)p] = term_n(d->terms->data + at);
    pos[(size_t)p] = p;
  }
  for (int j = 0; j < nt; ++j)
    for (int k = j + 1; k < nt; ++k)
      if (count[(size_t)k] < count[(size_t)j]) {
        std::swap(count[(size_t)k], count[(size_t)j]);
        std::swap(pos[(size_t)k], pos[(size_t)j]);
      }
  for (int r = 0; r < nt; ++r) put_i16(table_term_at(d, pos[(size_t)r]) + AT_KEY, (int16_t)r);
}

namespace {

// bse(term), bseunit(var), grouping(var): only with repeated().
int bse_options(AnovaDesign *d, AnovaOptions *o) {
  AnovaTable tab = table_of(d);
  char text[281];
  if (!opt_string("bse", 3, text, sizeof text, 15)) return 9701;
  if (text[0]) {
    if (o->nrepeated == 0) return own_error("bse option allowed only with repeated option", 198);
    std::vector<int> mine;
    tok_fullstate st;
    tok_save_all(&st);
    tok_set(text);
    int rc = 0;
    for (bool want_var = true;;) {
      const char *tok = tok_next(anova_chars);
      if (!tok[0]) {
        if (want_var) rc = own_error("bse option invalid", 198);
        break;
      }
      if (!want_var) {
        if (!tok_is(tok, "|") && !tok_is(tok, "*")) {
          rc = own_error("bse option invalid", 198);
          break;
        }
        want_var = true;
        continue;
      }
      const int v = varname_find(tok);
      if (v < 0) {
        rc = -v;
        break;
      }
      const int j = design_index(&tab, v);
      if (j < 0) {
        rc = err_report(147);
        break;
      }
      mine.push_back(j);
      want_var = false;
    }
    tok_restore_all(&st);
    if (rc) return rc;
    std::sort(mine.begin(), mine.end());
    for (int p = 0; p < d->h.nterms && o->bse < 0; ++p)
      if (sorted_vars(anova_term_at(d, p)) == mine) o->bse = p;
    if (o->bse < 0) return own_error("bse term not found in model", 198);
  }
  struct {
    const char *name;
    int minlen;
    int32_t *out;
    const char *msg;
  } const vars[] = {{"bseunit", 7, &o->bseunit, "bseunit option allowed only with repeated option"},
                    {"grouping", 5, &o->grouping, "grouping option allowed only with repeated option"}};
  for (const auto &e : vars) {
    char name[TOK_BUF_SIZE];
    if (!opt_string(e.name, e.minlen, name, sizeof name, 1)) return 9701;
    if (!name[0]) continue;
    if (o->nrepeated == 0) return own_error(e.msg, 198);
    const int v = varname_find(name);
    if (v < 0) return -v;
    *e.out = v;
  }
  return 0;
}

int parse_switches(AnovaDesign *d, AnovaOptions *o) {
  if (int rc = opt_level(1)) return rc;
  if (opt_find("partial", 1, false)) d->h.sstype = 1;
  else d->h.sstype = opt_find("sequential", 2, false) ? 2 : 1;
  const bool dev = opt_switch("dev", 3, 1) != 0;
  d->h.dev = dev && d->h.constant ? 1 : 0;
  o->output = opt_switch("output", 1, 1) != 0;
  o->regress = opt_switch("regress", 1, 0) != 0;
  o->table = opt_switch("anova", 2, o->regress ? 0 : 1) != 0;
  o->detail = opt_switch("detail", 1, 0) != 0;
  if (!o->output) o->regress = o->table = o->detail = 0;
  return opt_finish();
}

// The parse of one command line.  Without a dependent variable, replay: the
// design of the last fit is loaded.
int anova_parse(AnovaDesign **out, AnovaOptions *o, bool *replay) {
  const std::string tail = tok_rest();
  const char *tok = tok_next(anova_chars);
  *replay = is_clause_start(tok);
  AnovaDesign *d = nullptr;
  if (*replay) {
    if (est_kind != 2) return err_report(301);
    d = anova_design_load();
    if (!d) return err_report(909);
  } else {
    d = anova_design_new(nullptr);
    if (!d) return err_report(909);
    const std::string line = "anova" + tail;
    d->cmdline = static_cast<char *>(mem_alloc((uint32_t)line.size() + 1));
    if (!d->cmdline) {
      anova_design_free(d);
      return 9710;
    }
    memcpy(d->cmdline, line.c_str(), line.size() + 1);
    while (!is_clause_start(tok)) tok = tok_next(anova_chars);
  }
  *out = d;
  if (int rc = anova_clause_parse(tail)) return rc;
  if (!*replay)
    if (int rc = anova_parse_terms(d, o)) return rc;
  return parse_switches(d, o);
}

int anova_run(AnovaDesign **out) {
  if (int rc = esample_create()) return rc;
  AnovaOptions o;
  bool replay = false;
  if (int rc = anova_parse(out, &o, &replay)) return rc;
  AnovaDesign *d = *out;
  if (!d) return err_report(909);
  if (!replay) {
    if (int rc = anova_fit(d, &o)) {
      if (rc == 2000 || rc == 2001) (void)err_report(rc);
      return est_rc_byok(rc);
    }
    // Directly after the fit, so the summary block the fit handed on is still the posted one.
    if (int rc = anova_post(d)) return rc;
    if (o.nrepeated > 0)
      if (int rc = anova_repeated(d, &o)) return (void)est_clear(false), rc;
  } else if (o.detail) {
    anova_factor_table(d, true);
  }
  if (o.regress)
    if (int rc = regress_display(nullptr, false, true, nullptr, false, d)) return rc;
  // After a fresh fit the stored rows are the table's own, and a quiet
  // table shows nothing: only a replay may have rows to compute.
  if (o.table && (replay || out_threshold < 3))
    if (int rc = anova_ss(d, true)) return rc;
  return 0;
}

}  // namespace

int anova_read_terms(AnovaTable *d) {
  if (tok_is(tok_next(anova_chars), "/")) return own_error("Invalid use of /", 198);
  tok_unget();
  // Kept beside the records while reading (its store from call to call).
  static std::vector<int32_t> links_keep;
  Kept<int32_t> linksk(links_keep, 0, 0);
  std::vector<int32_t> &links = linksk.v;
  for (;;) {
    const char *tok = tok_next(anova_chars);
    if (is_clause_start(tok)) break;
    bool slash = false;
    if (tok_is(tok, "/")) {
      slash = true;
      tok = tok_next(anova_chars);
      if (is_clause_start(tok)) {
        if (!links.empty()) links.back() = ANOVA_LINK_RESIDUAL;
        break;
      }
    }
    char first[TOK_BUF_SIZE];
    txt_lcopy(first, tok, sizeof first);
    int vars[ANOVA_TERM_MAXVARS];
    uint8_t ops[ANOVA_TERM_MAXVARS];
    int n = 0;
    if (int rc = read_term(first, vars, ops, &n)) return rc;
    int mine[ANOVA_TERM_MAXVARS];
    std::copy(vars, vars + n, mine);
    std::sort(mine, mine + n);
    for (int32_t at = reclist_next(d->terms, -1); at >= 0; at = reclist_next(d->terms, at)) {
      const unsigned char *t = d->terms->data + at;
      const int m = term_n(t);
      if (m != n) continue;
      int other[ANOVA_TERM_MAXVARS];
      for (int i = 0; i < m; ++i) other[i] = d->varnum[term_var(t, i)];
      std::sort(other, other + m);
      if (std::equal(other, other + m, mine)) return err_report(141);
    }
    const int pos = *d->nterms;
    if (int rc = term_append(d, vars, ops, n, ANOVA_LINK_RESIDUAL)) return rc;
    if (slash) {
      for (int p = 0; p < pos; ++p)
        if (links[(size_t)p] == ANOVA_LINK_RESIDUAL ||
            (p == pos - 1 && links[(size_t)p] == ANOVA_LINK_UNTESTED))
          links[(size_t)p] = pos;
      links.push_back(ANOVA_LINK_UNTESTED);
    } else {
      links.push_back(ANOVA_LINK_RESIDUAL);
    }
  }
  for (int p = 0; p < *d->nterms; ++p) put_i32(table_term_at(d, p) + AT_LINK, links[(size_t)p]);
  return 0;
}

int anova_parse_terms(AnovaDesign *d, AnovaOptions *o) {
  if (int rc = grammar(d)) return rc;
  AnovaTable tab = table_of(d);
  if (int rc = anova_classify(&tab)) return rc;
  if (int rc = anova_check_terms(&tab)) return rc;
  if (int rc = repeated_option(d, o)) return rc;
  anova_order_terms(&tab);
  if (int rc = bse_options(d, o)) return rc;
  d->h.unitweight = 1;
  if (weight_spec.given) d->h.unitweight = wgt_default_scale(WGT_AW, 2) ? 1 : 0;
  d->h.constant = opt_switch("constant", 4, 1) != 0;
  return 0;
}

const char *anova_delimiters() { return anova_chars; }

int anova_clause_parse(const std::string &tail) {
  tok_unget();
  cmd_state.varlist_mode = 3;
  cmd_state.weight_types = WGT_AW | WGT_FW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.by_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass != 0) opt_reset();
  static std::string again;
  again = tail;
  tok_set(again.c_str());
  return 0;
}

int anova_error(const char *msg, int rc) {
  const int cls = out_class;
  out_class = OUT_ERROR;
  out_text(msg);
  out_newline();
  out_class = cls;
  return rc;
}

int anova_cmd() {
  AnovaDesign *d = nullptr;
  const int rc = anova_run(&d);
  anova_design_free(d);
  return rc;
}
