// The factor-variable list parser and its term table: plain elements become
// variable terms, i( ) groups factor terms with their base levels and
// interactions of up to twenty factor and twenty continuous members; the
// testfv and dumpfv commands show what a parse built.
#include "engine/interp/fvlist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// Turns a factor-variable list into a table of named objects, and prints that table on request.
// fvlist_parse empties the old table and the command's element list, makes the head object and
// reads the words at the tokenizer: a word starting with i( goes to the group parser, which scans
// the raw text itself, other words to the plain variable-list parser. Both make their terms with
// fv_var_term or fv_factor_term and list them through fv_push. Table and element list grow side by
// side, so an error drops both. fv_clear deletes exactly the kinds below, so a new kind must be
// added here.
constexpr int FV_KINDS[] = {FV_KIND_TOC,     FV_KIND_TERMLOCS,  FV_KIND_VARTERM,  FV_KIND_VARINFO,
                            FV_KIND_FACTERM, FV_KIND_FACINFO,   FV_KIND_FACLEVELS, FV_KIND_FACMEANS,
                            FV_KIND_INTERM,  FV_KIND_INTINFO,   FV_KIND_INTLEVELS, FV_KIND_INTMEANS,
                            FV_KIND_IVARLOCS, FV_KIND_IVAR};

// Words of the list: the existing-variable delimiters less the
// parentheses, so that i(a*b) is one word.
const char fv_chars[] = " \\\"'`:;,<>/!@|#$%^&-+=[]{}";
// Ends of a member name inside i( ).
const char fv_member_ends[] = " \\\"'`:;,<>/!@|#$%^&()-+=[]{}~?*";

// A zeroed payload of a new object; null after the store's message.
template <class T>
T *fv_new(const char *name, int kind, uint32_t size = sizeof(T)) {
  // The callers fill in only some fields and rely on zeros in the rest: counts start at 0, has_op
  // stays off and unset pointers are null.
  void *p = obj_create(name, kind, 0, size);
  if (!p) return nullptr;
  memset(p, 0, size);
  return static_cast<T *>(p);
}

int print_error(const std::string &text, int rc) {
  out_class = OUT_ERROR;
  out_text(text.c_str());
  out_newline();
  return rc;
}

// Objects made before a failure are not removed here; fvlist_parse calls fv_clear on any error,
// which finds them by kind.
int fv_toc_create(FvToc **out) {
  FvToc *toc = fv_new<FvToc>("fv_toc", FV_KIND_TOC);
  if (!toc) return 950;
  toc->termlocs = fv_new<FvTerm *>("fv_termlocs", FV_KIND_TERMLOCS, FV_TERMLOCS * sizeof(FvTerm *));
  // At least one slot, so the array is never asked for with size 0.
  const int32_t slots = matsize > 0 ? matsize : 1;
  toc->ivarlocs = fv_new<FvIvar *>("fv_ivarlocs", FV_KIND_IVARLOCS, (uint32_t)slots * sizeof(FvIvar *));
  if (!toc->termlocs || !toc->ivarlocs) return 950;
  toc->ivarslots = slots;
  toc->state = 1;
  *out = toc;
  return 0;
}

// Lists a term: 103 when the list is full.
int fv_push(FvToc *toc, FvTerm *term) {
  const int cap = maxvar < FV_TERMLOCS ? maxvar : FV_TERMLOCS;
  // The list holds at most cap - 1 terms: with cap 2048 the 2047th term still fits (2046 + 1 <
  // 2048) and the next one gives 103.
  if (toc->nterms + 1 >= cap) return err_report(103);
  toc->termlocs[toc->nterms++] = term;
  if (term->kind == FV_VARIABLE) ++toc->nvar;
  else if (term->kind == FV_FACTOR) ++toc->nfac;
  else ++toc->nint;
  return 0;
}

// A variable term of name for variable v; a term of that name made before
// lends its information block to a copy.  An unlisted term that is new
// puts its variable in the element list.
int fv_var_term(FvToc *toc, int v, const tsop *op, const char *name, bool list, FvTerm **out) {
  // Looked up before fv_new makes another object with the same name and kind; afterwards the name
  // could lead to the new, still zeroed term.
  const FvTerm *old = static_cast<const FvTerm *>(obj_lookup(name, FV_KIND_VARTERM));
  FvTerm *t = fv_new<FvTerm>(name, FV_KIND_VARTERM);
  if (!t) return 950;
  if (old) {
    *t = *old;
  } else {
    t->info = fv_new<FvVarInfo>("fv_varinfo", FV_KIND_VARINFO);
    if (!t->info) return 950;
    t->kind = FV_VARIABLE;
    t->var = v;
    t->basevar = v;
    if (op && !tsop_empty(op)) {
      t->has_op = 1;
      t->op = *op;
    }
    snprintf(t->name, sizeof t->name, "%s", name);
    if (!list)
      if (int rc = varlist_append_var(v)) return rc;
  }
  if (out) *out = t;
  return list ? fv_push(toc, t) : 0;
}

int fv_factor_term(FvToc *toc, int v, int32_t pref, int32_t value, bool list, FvTerm **out) {
  const char *name = var_table.names[v - 1];
  // Asked before the new term exists, so that a repeated factor enters the element list once: i(a
  // a*b) appends a, then only b.
  const bool seen = obj_lookup(name, FV_KIND_FACTERM) != nullptr;
  // Every factor term gets an information block of its own, because one factor may appear with
  // different bases, as in i(a(1) a(2)).
  FvFactorInfo *info = fv_new<FvFactorInfo>("fv_factorinfo", FV_KIND_FACINFO);
  FvTerm *t = info ? fv_new<FvTerm>(name, FV_KIND_FACTERM) : nullptr;
  if (!t) return 950;
  info->basepref = pref;
  info->baseval = value;
  t->kind = FV_FACTOR;
  t->info = info;
  t->var = v;
  t->basevar = v;
  snprintf(t->name, sizeof t->name, "%s", name);
  if (!seen)
    if (int rc = varlist_append_var(v)) return rc;
  if (out) *out = t;
  return list ? fv_push(toc, t) : 0;
}

// A plain element: every variable it names becomes a listed variable term.
int fv_plain_element(FvToc *toc, const char *word, const char *start) {
  if (type_parse(word) || strcmp(word, "_skip") == 0) return err_notallowed(word);
  // A word with an operator may be longer than a name, so the length limit is for plain names
  // only. The test of word[0] keeps word + 1 inside the string when the word is empty.
  const bool operated = word[0] && (strchr(word + 1, '(') || strchr(word + 1, '.'));
  if (!operated && strcmp(word, "_all") != 0 && strlen(word) > NAME_MAX_LEN) return err_notallowed(word);
  ParsedVarlist &pv = parsed_varlist;
  // One word can add several variables; the elements from the old count onwards are the ones it
  // added.
  const int32_t before = pv.count;
  if (int rc = varlist_fv_element(start)) return rc;
  for (int32_t k = before; k < pv.count; ++k) {
    const int v = pv.vars[(size_t)k];
    const tsop *op = ts_opvar(k);
    // An element with an operator is named after its operated form, so x and an operated x become
    // separate terms. The copy below makes the name independent of the storage it was returned in.
    const char *name = op && !tsop_empty(op) ? tsop_elemname(k) : var_table.names[v - 1];
    const std::string copy = name;
    if (int rc = fv_var_term(toc, v, op, copy.c_str(), true, nullptr)) return rc;
  }
  return 0;
}

const char *skip_blanks(const char *p) {
  while (*p == ' ') ++p;
  return p;
}

// The variable a member names (abbreviations as varabbrev allows).
int member_var(const std::string &name, int *v) {
  if (name.size() > (size_t)NAME_MAX_LEN) return err_notallowed(name.c_str());
  // A negative result is a negated return code. Otherwise it is the variable's number, counted
  // from 1, which is why the tables are indexed with v - 1.
  const int r = var_lookup(name.c_str(), VAR_EXISTING, !varabbrev);
  if (r < 0) return -r;
  *v = r;
  return 0;
}

// The base written in a(...): a number, freq, none or a value label's text.
int fv_base_parse(int v, const std::string &text, bool quoted, int32_t *pref, int32_t *value) {
  int32_t n;
  // Quotes switch off numbers and keywords: a bare freq sets the preference, while "freq" in
  // quotes is looked up as the text of a value label.
  if (!quoted) {
    if (text == "#") return err_report(198);
    // Numbers come first, so d(2) gives FV_BASE_VALUE with value 2 and needs no value label.
    if (!text.empty() && parse_int(text.c_str(), &n) == 0) {
      *pref = FV_BASE_VALUE;
      *value = n;
      return 0;
    }
    // freq and none leave *value alone, so it keeps the 0 that Member starts with.
    if (text == "freq") {
      *pref = FV_BASE_FREQ;
      return 0;
    }
    if (text == "none") {
      *pref = FV_BASE_OFF;
      return 0;
    }
  }
  // Anything else is a label text, translated back to its number; this needs a value label
  // attached to the variable.
  const char *label = var_table.label_names[v - 1];
  if (!label[0])
    return print_error(std::string("variable ") + var_table.names[v - 1] + " does not have a value label", 111);
  const ValueLabelSet *set = vlab_find(label);
  if (!set) return err_notfound(text.c_str());
  double x;
  if (vlab_reverse(set, text.c_str(), &x))
    return print_error("\"" + text + "\" not found in value label " + label, 111);
  *pref = FV_BASE_VALUE;
  *value = (int32_t)x;
  return 0;
}

// One member of an i( ) group at *pp: c(name) or name[(base)].
struct Member {
  // A member written without a base keeps FV_BASE_NONE and 0.
  bool cont = false;
  int var = 0;
  int32_t pref = FV_BASE_NONE, value = 0;
};

// Moves *pp past the member only on success; on an error the caller's position is unchanged.
int fv_member(const char **pp, Member *m) {
  const char *p = *pp;
  const char *start = p;
  // The letter c directly followed by a parenthesis is read as the continuous form, even if a
  // variable is called c. Followed by a blank or a star it is an ordinary name.
  if ((p[0] == 'c' || p[0] == 'C') && p[1] == '(') {
    m->cont = true;
    p = skip_blanks(p + 2);
    const char *e = p;
    while (*e && *e != ')' && *e != ' ') ++e;
    if (int rc = member_var(std::string(p, e), &m->var)) return rc;
    p = skip_blanks(e);
    if (*p != ')') return err_notallowed(std::string(start, p).c_str());
    *pp = p + 1;
    return 0;
  }
  const char *e = p;
  while (*e && !strchr(fv_member_ends, *e)) ++e;
  // An empty name means that the text starts with a character no member can start with, such as a
  // comma.
  if (e == p) return err_report(198);
  if (int rc = member_var(std::string(p, e), &m->var)) return rc;
  p = e;
  if (*p == '(') {
    p = skip_blanks(p + 1);
    std::string text;
    const bool quoted = *p == '"';
    if (quoted) {
      // The closing quote is found before any parenthesis is looked for, so a label text may
      // itself contain ")".
      const char *q = strchr(p + 1, '"');
      if (!q) return err_unmatched();
      text.assign(p + 1, q);
      p = q + 1;
    } else {
      const char *q = p;
      while (*q && *q != ')') ++q;
      // Blanks before the parenthesis are dropped below, so a( 2 ) gives the text "2" and still
      // parses as a number.
      text.assign(p, q);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      p = q;
    }
    if (int rc = fv_base_parse(m->var, text, quoted, &m->pref, &m->value)) return rc;
    p = skip_blanks(p);
    // Catches an unquoted base that ran to the end of the line, and stray text after a closing
    // quote.
    if (*p != ')') return err_notallowed(std::string(start, p).c_str());
    ++p;
  }
  *pp = p;
  return 0;
}

int fv_interaction_add(FvInterInfo *info, FvToc *toc, const Member &m) {
  // Factors and continuous members are counted apart, so one interaction can have 20 of each.
  // Testing before the term is made keeps the last index at 19.
  if ((m.cont ? info->nvar : info->nfac) >= FV_INTER_MAX)
    return print_error("too many terms in interaction", 103);
  FvTerm *t = nullptr;
  // Passing false keeps the member out of the term list and its counts; it is reached only through
  // the interaction.
  int rc = m.cont ? fv_var_term(toc, m.var, nullptr, var_table.names[m.var - 1], false, &t)
                  : fv_factor_term(toc, m.var, m.pref, m.value, false, &t);
  if (rc) return rc;
  if (m.cont) info->var[info->nvar++] = t;
  else info->fac[info->nfac++] = t;
  return 0;
}

// The group after "i(" at p; the tokenizer continues after its ")".
int fv_interaction_parse(FvToc *toc, const char *p) {
  // The interaction being built, null between elements. In a*b c(x) the star after a creates it, b
  // has no star after it and so completes and lists it, and c(x) is then listed by itself.
  FvTerm *inter = nullptr;
  for (;;) {
    p = skip_blanks(p);
    if (*p == ')') {
      ++p;
      break;
    }
    if (!*p) return err_report(198);
    Member m;
    if (int rc = fv_member(&p, &m)) return rc;
    p = skip_blanks(p);
    const bool more = *p == '*';
    if (more) ++p;
    if (more && !inter) {
      FvInterInfo *info = fv_new<FvInterInfo>("fv_interactioninfo", FV_KIND_INTINFO);
      inter = info ? fv_new<FvTerm>("fv_interaction", FV_KIND_INTERM) : nullptr;
      if (!inter) return 950;
      inter->kind = FV_INTERACTION;
      inter->info = info;
      snprintf(inter->name, sizeof inter->name, "fv_interaction");
    }
    if (inter) {
      if (int rc = fv_interaction_add(static_cast<FvInterInfo *>(inter->info), toc, m)) return rc;
      if (!more) {
        if (int rc = fv_push(toc, inter)) return rc;
        inter = nullptr;
      }
      continue;
    }
    const int rc = m.cont ? fv_var_term(toc, m.var, nullptr, var_table.names[m.var - 1], true, nullptr)
                          : fv_factor_term(toc, m.var, m.pref, m.value, true, nullptr);
    if (rc) return rc;
  }
  tok_set(p);
  return 0;
}

int fv_terms_parse(FvToc *toc) {
  for (;;) {
    const char *tok = tok_next(fv_chars);
    const char *start = tok_last();
    // Whatever ends the list is put back for the caller to read: the end of the line, a comma or,
    // further down, a word that starts a clause.
    if (!tok[0] || tok[0] == ',' || !start) {
      tok_unget();
      return 0;
    }
    if ((tok[0] == 'i' || tok[0] == 'I') && tok[1] == '(') {
      // The group is read from the raw line, since its blanks and quotes matter; + 2 steps over
      // "i(".
      if (int rc = fv_interaction_parse(toc, start + 2)) return rc;
      continue;
    }
    if (is_clause_start(tok)) {
      tok_unget();
      return 0;
    }
    char word[TOK_BUF_SIZE];
    snprintf(word, sizeof word, "%s", tok);
    if (int rc = fv_plain_element(toc, word, start)) return rc;
  }
}

// ---- dumpfv ------------------------------------------------------------------------

void line(const std::string &text) {
  out_text(text.c_str());
  out_newline();
}

std::string fmt(const char *f, int n) {
  char buf[64];
  snprintf(buf, sizeof buf, f, n);
  return buf;
}

// Completes a line that the caller has begun, such as "term 1: ". want is the kind expected at
// this place, or -1 when every kind will do; a different kind is marked in the output.
void dump_member(const FvTerm *t, int want, const std::string &indent) {
  static const char *const words[] = {"variable", "factor", "interaction"};
  // Tested before words is indexed, which has entries for kinds 0 to 2 only.
  if (t->kind < 0 || t->kind > 2) {
    line("unknown (BAD!!)");
    return;
  }
  std::string head = words[t->kind];
  if (want >= 0 && t->kind != want) head += " (BAD!!)";
  line(head);
  if (t->kind == FV_INTERACTION) return;
  line(indent + "     name: " + t->name);
  line(indent + fmt("   varnum: %d", t->var));
  if (t->kind == FV_FACTOR) {
    const FvFactorInfo *info = static_cast<const FvFactorInfo *>(t->info);
    line(indent + fmt(" basepref: %d", info->basepref));
    line(indent + fmt("  baseidx: %d", info->baseval));
  }
}

}  // namespace

// Works by kind and follows no pointers between the records, so it can also remove a half-built
// table. The command's pointer is reset because its target is gone.
void fv_clear() {
  for (int kind : FV_KINDS) obj_delete_type(kind);
  cmd_fv_terms = nullptr;
}

FvToc *fv_toc_find() { return static_cast<FvToc *>(obj_lookup("fv_toc", FV_KIND_TOC)); }

// Each step runs only while rc is 0, so the first failure falls through to one cleanup. The
// counters are reset first because the element parsers append to them.
int fvlist_parse() {
  fv_clear();
  ParsedVarlist &pv = parsed_varlist;
  pv.ntsops = 0;
  pv.count = 0;
  pv.ngroups = 0;
  for (int32_t &b : pv.bounds) b = 0;
  FvToc *toc = nullptr;
  int rc = fv_toc_create(&toc);
  if (!rc) rc = fv_terms_parse(toc);
  if (!rc) {
    toc->state = 2;
    // An empty list is an error only if the command requires one, which is mode 1.
    if (toc->nterms == 0 && cmd_state.varlist_mode == 1) rc = err_required("varlist");
  }
  // Runs once the whole list is read, and only when some element has an operator.
  if (!rc && pv.ntsops) rc = ts_setup();
  if (rc) {
    fv_clear();
    pv.count = 0;
    return rc;
  }
  if (toc->nterms) pv.given = 1;
  pv.bounds[0] = pv.count;
  // Set last, so after a failed parse the pointer is still the null that fv_clear left.
  cmd_fv_terms = toc;
  return 0;
}

int testfv_cmd() {
  // The modes must be set before cmd_parse, which reads the line according to them.
  cmd_fv_mode = 1;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = 15;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool huh = opt_switch("huh", 3, 0) != 0;
  if (int rc = opt_finish()) return rc;
  out_class = OUT_RESULT;
  line(huh ? "got huh" : "no huh");
  return 0;
}

int dumpfv_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  if (int rc = cmd_parse()) return rc;
  // The table stays in the object store after the command that built it, so it is found by name
  // and not through the command's pointer.
  const FvToc *toc = fv_toc_find();
  if (!toc) return err_notfound("fv_toc");
  out_class = OUT_RESULT;
  line(fmt("state: %d", toc->state));
  line(fmt("nterms: %d", toc->nterms));
  // Only listed terms count here: after i(a*b) the output says there are no factors but there are
  // interactions, since a and b belong to the interaction.
  line(std::string(toc->nfac ? "has" : "does not have") + " factors");
  line(std::string(toc->nint ? "has" : "does not have") + " interactions");
  out_newline();
  const std::string eight(8, ' '), twelve(12, ' ');
  for (int i = 0; i < toc->nterms; ++i) {
    const FvTerm *t = toc->termlocs[i];
    out_text(fmt("term %d: ", i + 1).c_str());
    dump_member(t, -1, eight);
    if (t->kind == FV_INTERACTION) {
      const FvInterInfo *info = static_cast<const FvInterInfo *>(t->info);
      line(fmt("    nfactors: %d", info->nfac));
      for (int k = 0; k < info->nfac; ++k) {
        out_text(fmt("    factor %d: ", k + 1).c_str());
        dump_member(info->fac[k], FV_FACTOR, twelve);
      }
      line(fmt("       nvars: %d", info->nvar));
      for (int k = 0; k < info->nvar; ++k) {
        out_text(fmt("       var %d: ", k + 1).c_str());
        dump_member(info->var[k], FV_VARIABLE, twelve);
      }
    }
    out_newline();
  }
  return 0;
}
