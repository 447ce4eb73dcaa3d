// The template engine of `parse` and `syntax`: the clause templates read
// from the program's locals set the parse modes, the standard parse runs on
// the program's arguments, and what it found is posted as locals; `parse`
// with parse() and `tokenize` split a text into the locals 1, 2, ...
#include "engine/interp/parsecmd.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/parseopts.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

SyntaxElement syntax_element;
// Nonzero makes the engine drop new variables unless the template says generate, post their types
// in typlist and honour syntax_element; with 0 none of this happens.
uint8_t syntax_flag = 0;

// ---- result locals --------------------------------------------------------------

char *parse_local_name(char *out, const char *name) {
  // Below version 700 a local's name keeps 7 characters after the underscore, otherwise 31:
  // longoption becomes _longopt at 600. The caller's out must hold LMACNAME_SIZE characters.
  const int limit = version < 700 ? 7 : 31;
  snprintf(out, LMACNAME_SIZE, "_%.*s", limit, name);
  return out;
}

int parse_post_local(const char *name, const char *text) {
  char stored[LMACNAME_SIZE];
  return macro_set(parse_local_name(stored, name), text);
}

static void drop_local(const char *name) {
  char stored[LMACNAME_SIZE];
  macro_drop(parse_local_name(stored, name));
}

int parse_error_line(const std::string &line, int rc) {
  // The output class is put back so that only this line is shown as an error. rc is handed through
  // so that callers can return the call itself.
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(line.c_str());
  out_newline();
  out_class = saved;
  return rc;
}

int parse_count_error(const char *prefix, int rc) {
  std::string line = prefix;
  line += rc == 102 ? "too few " : "too many ";
  line += "variables specified";
  return parse_error_line(line, rc);
}

static void trim_trailing(std::string &s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

// ---- clause templates ----------------------------------------------------------

// An integer between parentheses, read in 64 bits and held to 0..INT32_MAX.
static bool read_bound(int32_t *out) {
  if (!tok_is(tok_next(tok_chars_std), "(")) return false;
  const std::string digits = tok_next(tok_chars_name);
  int64_t v = 0;
  const char *b = digits.data(), *e = b + digits.size();
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e || v < 0 || v > INT32_MAX) return false;
  if (!tok_is(tok_next(tok_chars_std), ")")) return false;
  *out = (int32_t)v;
  return true;
}

static int decode_clause(ClauseSpec *spec) {
  static constexpr struct {
    const char *name;
    uint8_t type;
  } weight_words[] = {{"fweight", WGT_FW}, {"aweight", WGT_AW}, {"iweight", WGT_IW},
                      {"pweight", WGT_PW}};
  // A later word overrides an earlier one on the same setting, except that weight words add up.
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (w[0] == 0) break;
    if (match_abbrev(w, "required", 3)) spec->mode = 1;
    else if (match_abbrev(w, "optional", 3)) spec->mode = 0;
    else if (tok_is(w, "new")) spec->existing = 0;
    else if (match_abbrev(w, "existing", 2)) spec->existing = 1;
    else if (tok_is(w, "ts")) spec->ts = 1;
    else if (match_abbrev(w, "generate", 3)) spec->keep_new = 1;
    else if (tok_is(w, "min")) {
      if (!read_bound(&spec->min_count)) return 197;
    } else if (tok_is(w, "max")) {
      if (!read_bound(&spec->max_count)) return 197;
    } else if (match_abbrev(w, "noprefix", 3)) spec->prefix = 0;
    else if (match_abbrev(w, "prefix", 1)) spec->prefix = 1;
    else if (match_abbrev(w, "none", 4)) spec->none = 1;
    else if (match_abbrev(w, "numeric", 3)) spec->vtype = 1;
    else if (match_abbrev(w, "string", 3)) spec->vtype = 2;
    else {
      bool found = false;
      for (const auto &ww : weight_words) {
        if (!match_abbrev(w, ww.name, 2)) continue;
        // The first weight word becomes the default type: "aw fw" allows both and sets WGT_AW as
        // default.
        if (spec->weights == 0) spec->weight_dflt = ww.type;
        spec->weights |= ww.type;
        found = true;
        break;
      }
      if (!found) return 197;
    }
  }
  return spec->max_count < spec->min_count ? 197 : 0;
}

int parse_part_spec(const char *name, ClauseSpec *spec) {
  *spec = ClauseSpec{};
  // These defaults stand when the program defined no template. New variables are kept by default
  // when syntax_flag is 0 and dropped by default otherwise.
  spec->max_count = maxvar;
  spec->keep_new = syntax_flag ? 0 : 1;
  char stored[LMACNAME_SIZE];
  snprintf(stored, sizeof stored, "_%s", name);
  const char *text = macro_find(stored);
  if (!text) return 0;
  // The text is copied before the macro that holds it is dropped. Dropping it makes a template
  // serve one parse only.
  const std::string templ(text, strnlen(text, PARSE_TEMPLATE_MAX));
  macro_drop(stored);
  spec->mode = 0;
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(templ.c_str());
  const int rc = decode_clause(spec);
  tok_restore_all(&saved);
  return rc;
}

// ---- the texts of varlist and typlist ------------------------------------------

int parse_varlist_text(char *out, int vtype, const char *clause, bool option,
                       const char *sortidx, const char *byidx) {
  const ParsedVarlist &pv = parsed_varlist;
  const size_t cap = (size_t)line_capacity - 5;
  size_t n = 0;
  out[0] = 0;
  for (int32_t j = 0; j < pv.count; ++j) {
    if (pv.vars[(size_t)j] < 0) continue;
    const int v = varlist_var(j);
    const char *name = var_table.names[v - 1];
    // The variables named in ___sortindex and ___byindex are left out of the text, so the program
    // does not find them in its list. An empty name switches its test off.
    if ((sortidx[0] && strcmp(name, sortidx) == 0) || (byidx[0] && strcmp(name, byidx) == 0))
      continue;
    const bool is_str = type_is_str(var_table.types[v - 1]);
    // A vtype of 1 wants numeric variables, 2 wants strings, and other values take both. A
    // mismatch prints, for instance, "varlist:  make:  string variable not allowed" and returns
    // 109.
    if ((vtype == 1 && is_str) || (vtype == 2 && !is_str)) {
      std::string line = clause;
      if (option) line += "()";
      line += ":  ";
      line += name;
      line += ":  ";
      line += is_str ? "string" : "numeric";
      line += " variable not allowed";
      return parse_error_line(line, 109);
    }
    const char *item = ts_opvar(j) ? tsop_elemname(j) : name;
    const size_t len = strlen(item);
    // The joining blank counts from the second name on. Checking before the copy means out does
    // not end in half a name.
    if (n + (n ? 1 : 0) + len > cap) return err_report(103);
    if (n) out[n++] = ' ';
    memcpy(out + n, item, len);
    n += len;
    out[n] = 0;
  }
  return 0;
}

void parse_typlist(char *out) {
  const ParsedVarlist &pv = parsed_varlist;
  size_t n = 0;
  out[0] = 0;
  for (int32_t j = 0; j < pv.count; ++j) {
    const int v = pv.vars[(size_t)j];
    if (v <= 0) continue;
    const char *t = type_name(var_table.types[v - 1]);
    const size_t len = strlen(t);
    // A list that does not fit ends quietly at the last whole type name, where parse_varlist_text
    // would fail with 103.
    if (n + len + 2 >= (size_t)line_capacity) break;
    if (n) out[n++] = ' ';
    memcpy(out + n, t, len);
    n += len;
    out[n] = 0;
  }
}

// ---- the free elements ------------------------------------------------------------

// Text of the parse string from start to the start of the last token,
// trailing blanks removed; the token is given back.
static std::string text_to_here(const char *start) {
  const char *stop = tok_last();
  if (!stop) stop = tok_rest();
  tok_unget();
  std::string s(start, (size_t)(stop - start));
  trim_trailing(s);
  return s;
}

static int free_namelist() {
  const SyntaxElement &el = syntax_element;
  // Dropped first so that an error or an empty list does not leave an old value behind.
  drop_local(el.local);
  const char *start = tok_skip_spaces();
  int count = 0;
  std::string text;
  for (;;) {
    const char *tok = tok_next(tok_chars_std);
    if (is_clause_start(tok)) break;
    char check[LMACNAME_SIZE];
    if (const int rc = el.local_names ? lmacname_check(check, tok) : name_check(tok, true))
      return rc;
    ++count;
  }
  // The text is taken from the line rather than joined from tokens, so the blanks between names
  // stay as typed. The call also gives back the clause token, which cmd_parse has to see.
  text = text_to_here(start);
  if (count == 0) return el.required ? err_required(el.display) : 0;
  if (count < el.min_count || count > el.max_count) {
    std::string line = el.display;
    line += count < el.min_count ? ":  too few specified" : ":  too many specified";
    return parse_error_line(line, count < el.min_count ? 102 : 103);
  }
  return parse_post_local(el.local, text.c_str());
}

// Whether the tokens after a "[" make a weight clause: a weight word and "=".
static bool weight_clause_follows() {
  // A look ahead only: the state is restored either way, so "x[1]" can go on as text while
  // "[fw=pop]" is left for the standard parse.
  tok_fullstate saved;
  tok_save_all(&saved);
  uint8_t type;
  const bool word = cmd_weight_word(tok_next(tok_chars_std), &type);
  const bool yes = word && tok_is(tok_next(tok_chars_std), "=");
  tok_restore_all(&saved);
  return yes;
}

static int anything_error(const char *what) {
  std::string line = "invalid ";
  line += syntax_element.display;
  line += ": ";
  line += what;
  return parse_error_line(line, 198);
}

static int free_anything() {
  const SyntaxElement &el = syntax_element;
  drop_local(el.local);
  const char *start = tok_skip_spaces();
  constexpr int DEPTH_MAX = 49;
  // The stack holds the open marks so that each close is matched with its own kind; a fiftieth
  // level is refused.
  char stack[DEPTH_MAX];
  int depth = 0;
  for (;;) {
    const char *tok = tok_next(tok_chars_std);
    if (tok[0] == 0) {
      if (depth) return anything_error("unmatched open parenthesis or bracket");
      break;
    }
    if (tok[0] == '"') {
      // Clause words and commas inside quotes must not end the text, so a string is passed over
      // once it is known to be closed.
      int open = 0;
      tok_string_span(tok_last(), nullptr, nullptr, &open);
      if (open) return anything_error("quotes do not match");
      continue;
    }
    // A clause can begin only outside all parentheses: "(a, b) c if x" gives "(a, b) c", the inner
    // comma staying part of the text. With everything set, if, in and using are text too, but an
    // outer comma still ends it.
    if (depth == 0) {
      if (!el.everything && (tok_is(tok, "if") || tok_is(tok, "in") || tok_is(tok, "using")))
        break;
      if (!el.equal_ok && tok_is(tok, "=")) break;
      if (tok_is(tok, ",")) break;
      if (tok_is(tok, "[") && weight_clause_follows()) break;
    }
    if (tok_is(tok, "(") || tok_is(tok, "[")) {
      if (depth == DEPTH_MAX) return anything_error("too many nested parentheses or brackets");
      stack[depth++] = tok[0];
    } else if (tok_is(tok, ")") || tok_is(tok, "]")) {
      if (depth == 0) return anything_error("unmatched close parenthesis or bracket");
      const char open = stack[--depth];
      if (open == '(' && tok[0] == ']') return anything_error("( closed by ]");
      if (open == '[' && tok[0] == ')') return anything_error("[ closed by )");
    }
  }
  const std::string text = text_to_here(start);
  if (text.empty()) return el.required ? err_required(el.display) : 0;
  return parse_post_local(el.local, text.c_str());
}

// ---- the engine -------------------------------------------------------------------

// Posts `name` as "keyword text" or, without the prefix, the text alone.
static int post_clause(const char *name, const char *keyword, bool prefix, const std::string &t) {
  std::string v = prefix ? std::string(keyword) + " " + t : t;
  return parse_post_local(name, v.c_str());
}

// The text of a compiled expression as it stood in the line, trimmed.
static std::string expr_text(const CompiledExpr &e) {
  // The two pointers reach into the parsed line, so that line must still be there when this runs;
  // an expression without text gives an empty string.
  if (!e.text_start || !e.text_end || e.text_end < e.text_start) return "";
  const char *b = e.text_start, *x = e.text_end;
  while (b < x && (*b == ' ' || *b == '\t')) ++b;
  std::string s(b, (size_t)(x - b));
  trim_trailing(s);
  return s;
}

// Fills every variable above the visible count with missing values and
// makes them visible.
static int keep_new_variables() {
  // nvars_visible rises only after every new column is filled, so an error from poll_step leaves
  // the new variables hidden.
  for (int v = cmd_state.nvars_visible + 1; v <= var_table.count; ++v) {
    const int type = var_table.types[v - 1];
    for (int32_t i = 1; i <= dataset.N; ++i) {
      // For a string variable the type number is its width in bytes, so this clears the whole cell
      // to an empty string.
      if (type_is_str(type)) memset(data_cellptr(v, i), 0, (size_t)type);
      else data_putnum(v, i, sys_missing);
    }
    if (const int rc = poll_step()) return rc;
  }
  cmd_state.nvars_visible = var_table.count;
  return 0;
}

struct TemplateSet {
  ClauseSpec varlist, usings, ifs, ins, exp, weight;
};

static int read_templates(TemplateSet &t) {
  static constexpr const char *names[] = {"varlist", "using", "if", "in", "exp", "weight"};
  ClauseSpec *specs[] = {&t.varlist, &t.usings, &t.ifs, &t.ins, &t.exp, &t.weight};
  int first = 0;
  // The loop goes on after an error because parse_part_spec also consumes the local; the first
  // code is the one returned.
  for (int k = 0; k < 6; ++k) {
    const int rc = parse_part_spec(names[k], specs[k]);
    if (rc && !first) first = rc;
  }
  return first;
}

static int set_modes_and_parse(const TemplateSet &t, int nopts) {
  cmd_state.varlist_mode = t.varlist.mode;
  cmd_state.tsop_mode = t.varlist.ts ? 0 : 3;
  cmd_state.existing_vars = t.varlist.existing;
  cmd_state.in_mode = t.ins.mode;
  cmd_state.using_mode = t.usings.mode;
  cmd_state.weight_mode = t.weight.mode == 3 ? 3 : 0;
  cmd_state.weight_types = t.weight.weights;
  // A required if is passed on as optional, so that post_results can give its own message, "if exp
  // required".
  cmd_state.if_mode = t.ifs.mode == 1 ? 0 : t.ifs.mode;
  cmd_state.exp_mode = t.exp.mode;
  cmd_state.options_mode = nopts == 0 ? 3 : 0;
  const uint8_t under_by = cmd_program_under_by;
  cmd_program_under_by = by_active() ? 1 : 0;
  const int rc = cmd_parse();
  cmd_program_under_by = under_by;
  return rc;
}

static int post_results(const TemplateSet &t, char *buffer, const char *sortidx,
                        const char *byidx) {
  ParsedVarlist &pv = parsed_varlist;
  const ClauseSpec &vs = t.varlist;
  int rc;
  // With no names typed, a list that is not allowed or is marked none counts as empty, so a min
  // above 0 gives 102 below.
  if (!pv.given && (vs.mode == 3 || vs.none)) pv.count = 0;
  if (pv.count < vs.min_count) return parse_count_error("", 102);
  if (pv.count > vs.max_count) return parse_count_error("", 103);
  if (t.ifs.mode == 1 && !obs_range.if_given) return parse_error_line("if exp required", 100);
  if (vs.mode != 3 && pv.count != 0 && (!vs.none || pv.given)) {
    if ((rc = parse_varlist_text(buffer, vs.vtype, "varlist", false, sortidx, byidx))) return rc;
    if ((rc = parse_post_local("varlist", buffer))) return rc;
    if (syntax_flag && !vs.existing) {
      drop_local("typlist");
      // The types are read from var_table, so typlist is built before cmd_drop_unkept_vars can
      // remove the variables.
      parse_typlist(buffer);
      if (buffer[0] && (rc = parse_post_local("typlist", buffer))) return rc;
      if (!vs.keep_new) cmd_drop_unkept_vars();
    }
  } else if (syntax_flag && !vs.existing && !vs.keep_new) {
    cmd_drop_unkept_vars();
  }
  if (pv.ntsops > 0 && (rc = sret_setstr("tsops", "true"))) return rc;
  if (obs_range.in_given && t.ins.mode != 3) {
    char range[40];
    // Posted as "in 5/20", or as "5/20" without the prefix. Two 32-bit numbers, the slash and the
    // ending null need at most 24 bytes.
    snprintf(range, sizeof range, "%d/%d", obs_range.first, obs_range.last);
    if ((rc = post_clause("in", "in", t.ins.prefix, range))) return rc;
  }
  if (cmd_using[0]) {
    std::string name = cmd_using;
    // Compound quotes keep a name with blanks or quotes in one piece, as in using `"my file.dta"'.
    if (version >= 600 && t.usings.prefix) name = "`\"" + name + "\"'";
    if ((rc = post_clause("using", "using", t.usings.prefix, name))) return rc;
  }
  if (obs_range.if_given) {
    if ((rc = post_clause("if", "if", t.ifs.prefix, expr_text(obs_range.ifexp)))) return rc;
  }
  if (weight_spec.given) {
    // The exp template, when there is one, decides whether the text is "= pop" or plain "pop";
    // otherwise the weight template does.
    const bool prefix = t.exp.mode != 3 ? t.exp.prefix : t.weight.prefix;
    if ((rc = post_clause("exp", "=", prefix, expr_text(weight_spec.exp)))) return rc;
    // The template's first weight word is offered as the default before weight_spec.type is read,
    // so the two calls below must stay in this order.
    if (t.weight.mode != 3) {
      (void)weight_assume(t.weight.weight_dflt);
      char word[8];
      if ((rc = parse_post_local("weight", weight_type_word(word, weight_spec.type)))) return rc;
    }
  }
  return 0;
}

int apply_syntax_template(char *buffer) {
  tok_state start;
  tok_save(&start);
  // Every template local is read (and so consumed) before the arguments are
  // looked at, so that a failure leaves none of them behind.
  TemplateSet t;
  int rc = read_templates(t);
  if (rc) return err_report(rc);
  char sortidx[33], byidx[33];
  macro_get("___sortindex", sortidx, sizeof sortidx);
  macro_get("___byindex", byidx, sizeof byidx);
  OptionSpec specs[OPTSPEC_MAX];
  int nopts = 0;
  const int optrc = parse_option_specs(specs, &nopts, buffer);
  // An exp template and a weight template exclude each other, and a required weight is not
  // accepted. This is tested before optrc is looked at, so 198 wins over an error in the option
  // templates.
  if ((t.exp.mode != 3 && t.weight.mode != 3) || t.weight.mode == 1) return err_report(198);
  if (optrc) return err_report(optrc);

  // Back to the start of the arguments, wherever reading the option templates left the tokenizer.
  tok_restore(&start);
  if (syntax_flag && syntax_element.kind != 0) {
    // The free element stands before the clauses, so it takes its text first and gives back the
    // token from which cmd_parse goes on.
    rc = syntax_element.kind == 1 ? free_anything() : free_namelist();
    if (rc) return rc;
  }
  // s() is emptied before the parse so that an old s(tsops) cannot pass for a result of this one.
  if (t.varlist.ts) sret_clear();
  const uint8_t internal = cmd_internal_parse;
  cmd_internal_parse = 1;
  rc = set_modes_and_parse(t, nopts);
  if (!rc) rc = post_results(t, buffer, sortidx, byidx);
  if (!rc) rc = match_options(specs, nopts, buffer, sortidx, byidx);
  cmd_internal_parse = internal;
  // Comes last, so that after a failure in the steps above the new variables are not made visible.
  if (!rc) rc = keep_new_variables();
  return rc;
}

// ---- splitting into numbered locals ----------------------------------------------

void tokenize_clear() {
  char name[40];
  void *m = macro_next(nullptr, name);
  while (m) {
    char current[40];
    // The name is copied and the walk moved on before the drop, because macro_next continues from
    // an entry that must still exist.
    memcpy(current, name, sizeof current);
    m = macro_next(m, name);
    // "_1" and "_12" go, while "_0" and "_1a" stay, so the arguments in local 0 survive.
    if (current[0] != '_' || current[1] < '1' || current[1] > '9') continue;
    bool digits = true;
    for (const char *p = current + 1; *p; ++p) digits = digits && *p >= '0' && *p <= '9';
    if (digits) macro_drop(current);
  }
}

int parse_split(const char *chars) {
  tokenize_clear();
  LineBuffer token;
  if (!token.p) return 9710;
  for (int n = 1;; ++n) {
    const char *raw = tok_skip_spaces();
    tok_next_into(token.p, chars, false);
    // An empty token ends the split. An empty quoted string still has its opening mark, so a "" b
    // gives a in 1, an empty 2 and b in 3.
    if (token.p[0] == 0) break;
    const char *text = token.p;
    // A quoted string is posted without its quotes (the token keeps only
    // its opening mark).
    if ((raw[0] == '"' || (raw[0] == '`' && raw[1] == '"')) && token.p[0] == '"') ++text;
    char name[16];
    snprintf(name, sizeof name, "_%d", n);
    if (const int rc = text[0] ? macro_set(name, text) : macro_set_empty(name)) return rc;
    if (const int rc = poll_step()) return rc;
  }
  return 0;
}

// ---- the commands -----------------------------------------------------------------

// Reads a leading quoted text into out; *quoted tells whether there was one.
// 198 for an unclosed string.
static int leading_text(char *out, bool *quoted) {
  const char *p = tok_skip_blanks();
  *quoted = false;
  if (!(p[0] == '"' || (p[0] == '`' && p[1] == '"'))) return 0;
  const char *s, *e;
  int open = 0;
  const char *after = tok_string_span(p, &s, &e, &open);
  if (open) return err_report(198);
  const size_t n = std::min((size_t)(e - s), (size_t)line_capacity - 1);
  // The text is copied before tok_set moves the tokenizer past the closing quote, from where
  // split_options reads the options.
  memcpy(out, s, n);
  out[n] = 0;
  tok_set(after);
  *quoted = true;
  return 0;
}

// The options after the text: parse(chars) only; chars gets its text.
static int split_options(char *chars) {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  if (const int rc = cmd_parse()) return rc;
  if (!opt_string("parse", 1, chars, 80, 80)) return 9710;
  return opt_finish();
}

// parse and tokenize: the text (quoted, else local 0 or the words up to the
// first comma), the parse() option, then the split or the template engine.
static int text_command(bool is_tokenize) {
  LineBuffer text;
  if (!text.p) return 9710;
  bool quoted;
  int rc = leading_text(text.p, &quoted);
  if (rc) return rc;
  if (!quoted && is_tokenize) {
    // Unquoted, the text runs to the first comma.
    const char *p = tok_skip_blanks();
    const char *comma = strchr(p, ',');
    const size_t n = comma ? (size_t)(comma - p) : strlen(p);
    memcpy(text.p, p, n);
    text.p[n] = 0;
    tok_set(p + n);
  } else if (!quoted) {
    // From version 600 on, an unquoted parse works on local 0; below that the text has to be given
    // in quotes.
    if (version < 600) return err_report(198);
    macro_get_full("_0", text.p);
  }
  char chars[80];
  if ((rc = split_options(chars))) return rc;
  // split_options has used the tokenizer for the options, so the text becomes the current line
  // only now.
  tok_set(text.p);
  // tokenize splits at blanks by default, whereas parse without a parse() option runs the template
  // engine below.
  if (is_tokenize) return parse_split(chars[0] ? chars : " ");
  if (chars[0]) return parse_split(chars);
  LineBuffer work;
  if (!work.p) return 9710;
  return apply_syntax_template(work.p);
}

int parse_cmd() { return text_command(false); }
int tokenize_cmd() { return text_command(true); }
