// Option templates of `parse` and `syntax`: the local `options` decoded into
// typed specifications (switches, strings, numbers, lists, passthru, the
// rest), and the typed options matched against them and posted as locals.
#include "engine/interp/parseopts.h"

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
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/numlist.h"
#include "engine/interp/parsecmd.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// ---- decoding ---------------------------------------------------------------------

int parse_option_abbrev(char *name) {
  int i = 0;
  while (name[i] == '_') ++i;
  // With no capital after the underscores the option has to be typed in full, so "title" gives 5.
  // "_MYopt" instead becomes "_myopt" and gives 3, counting the underscore.
  if (!(name[i] >= 'A' && name[i] <= 'Z')) return (int)strlen(name);
  for (; name[i] >= 'A' && name[i] <= 'Z'; ++i) name[i] = (char)(name[i] - 'A' + 'a');
  return i;
}

// An integer token, read in 64 bits and held to [lo, hi].
static bool read_int(const char *text, int64_t lo, int64_t hi, int32_t *out) {
  int64_t v = 0;
  const char *b = text, *e = text + strlen(text);
  // std::from_chars does not accept a leading plus sign, so it is stepped over here.
  if (b < e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  // The whole token must be used up: "12abc" stops short of e and fails, as do an empty token and
  // a number too large for 64 bits.
  if (b == e || r.ec != std::errc() || r.ptr != e || v < lo || v > hi) return false;
  *out = (int32_t)v;
  return true;
}

// "=" and a count in [lo, hi].
static bool read_count(int64_t lo, int64_t hi, int32_t *out) {
  if (!tok_is(tok_next(tok_chars_std), "=")) return false;
  return read_int(tok_next(tok_chars_name), lo, hi, out);
}

static bool read_number(double *out) {
  return !parse_real(tok_next(tok_chars_name), out, false);
}

// Reads modifiers up to and including the closing parenthesis, so decode_argument returns this
// result without looking for another ")". Running out of text before the parenthesis is an error.
static int decode_numlist(OptionSpec &s) {
  s.ivalue = 1;
  s.max_count = 1600;
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (w[0] == 0) return 197;
    if (tok_is(w, ")")) break;
    if (match_abbrev(w, "ascending", 3)) s.flags |= NUMLIST_ASCENDING;
    else if (match_abbrev(w, "descending", 4)) s.flags |= NUMLIST_DESCENDING;
    else if (match_abbrev(w, "integer", 3)) s.flags |= NUMLIST_INTEGER;
    else if (match_abbrev(w, "missingokay", 4)) s.flags |= NUMLIST_MISSING;
    else if (match_abbrev(w, "sort", 4)) s.flags |= NUMLIST_SORT;
    else if (match_abbrev(w, "min", 3)) {
      if (!read_count(0, 1600, &s.ivalue)) return 197;
    } else if (match_abbrev(w, "max", 3)) {
      if (!read_count(0, 1600, &s.max_count)) return 197;
    } else if (tok_is(w, ">") || tok_is(w, ">=")) {
      // A new lower bound replaces an earlier one, so at most one of the strict and inclusive
      // flags is set. w[1] is the "=" of ">=", or the terminator of a plain ">".
      s.flags &= ~(NUMLIST_MIN | NUMLIST_MIN_STRICT);
      s.flags |= w[1] ? NUMLIST_MIN : NUMLIST_MIN_STRICT;
      if (!read_number(&s.dvalue)) return 197;
    } else if (tok_is(w, "<") || tok_is(w, "<=")) {
      s.flags &= ~(NUMLIST_MAX | NUMLIST_MAX_STRICT);
      s.flags |= w[1] ? NUMLIST_MAX : NUMLIST_MAX_STRICT;
      if (!read_number(&s.upper)) return 197;
    } else {
      return 197;
    }
  }
  if ((s.flags & NUMLIST_ASCENDING) && (s.flags & NUMLIST_DESCENDING)) return 197;
  // The limits are compared only at the end, since min and max may come in either order. "max=0"
  // alone fails because the minimum is still 1; it needs "min=0" beside it.
  return s.max_count < s.ivalue ? 197 : 0;
}

// varlist and namelist modifiers; allow_types: numeric, string and ts.
static int decode_list(OptionSpec &s, bool single, bool is_varlist) {
  s.ivalue = 1;
  // For the single form the maximum starts at 1, so "min=2" without a matching max fails the final
  // comparison.
  s.max_count = single ? 1 : maxvar;
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (w[0] == 0) return 197;
    if (tok_is(w, ")")) break;
    if (tok_is(w, "min")) {
      if (!read_count(1, maxvar, &s.ivalue)) return 197;
    } else if (tok_is(w, "max")) {
      if (!read_count(1, maxvar, &s.max_count)) return 197;
    } else if (is_varlist && match_abbrev(w, "numeric", 3)) {
      // Numeric and string share one field, so the last one written wins. match_varlist hands the
      // value on as the type.
      s.flags = 1;
    } else if (is_varlist && match_abbrev(w, "string", 3)) {
      s.flags = 2;
    } else if (is_varlist && tok_is(w, "ts")) {
      s.asis = 1;
    } else if (!is_varlist && tok_is(w, "local")) {
      s.flags = 1;
    } else {
      return 197;
    }
  }
  return s.max_count < s.ivalue ? 197 : 0;
}

// The part of an option with an argument after its "(" (and "+").
static int decode_argument(OptionSpec &s) {
  // Copied, because later calls to tok_next move the tokenizer on while w is still needed.
  const std::string word = tok_next(tok_chars_std);
  const char *w = word.c_str();
  if (match_abbrev(w, "string", 3)) {
    s.type = OPTT_STRING;
    // "asis" is optional; any other token is put back so that the closing check at the end can
    // read it.
    if (tok_is(tok_next(tok_chars_std), "asis")) s.asis = 1;
    else tok_unget();
  } else if (match_abbrev(w, "real", 3)) {
    s.type = OPTT_REAL;
    s.dvalue = sys_missing;
    // An optional real must carry its default in the template, as in "real 5". A required one has
    // none, so a number there is left unread and fails the check for ")".
    if (!s.required && !read_number(&s.dvalue)) return 197;
  } else if (tok_is(w, "cilevel")) {
    s.type = OPTT_CILEVEL;
  } else if (match_abbrev(w, "integer", 3)) {
    s.type = OPTT_INTEGER;
    s.ivalue = OPTSPEC_NO_INT;
    if (!s.required && !read_int(tok_next(tok_chars_name), INT32_MIN, INT32_MAX, &s.ivalue))
      return 197;
  } else if (tok_is(w, "numlist")) {
    s.type = OPTT_NUMLIST;
    return decode_numlist(s);
  } else if (tok_is(w, "varlist") || tok_is(w, "varname")) {
    s.type = OPTT_VARLIST;
    // The fourth letter tells the two words apart: "varname" has n there and "varlist" has l. The
    // list decoders consume the ")" themselves, hence the direct return.
    return decode_list(s, w[3] == 'n', true);
  } else if (match_abbrev(w, "passthru", 4)) {
    s.type = OPTT_PASSTHRU;
  } else if (tok_is(w, "namelist") || tok_is(w, "name")) {
    s.type = OPTT_NAMELIST;
    return decode_list(s, w[4] == 0, false);
  } else {
    return 197;
  }
  return tok_is(tok_next(tok_chars_std), ")") ? 0 : 197;
}

// One template starting at the token tok.
static int decode_one(OptionSpec &s, const char *tok) {
  // Resets the slot, so a template without an argument keeps the default type, a switch.
  s = OptionSpec{};
  if (tok_is(tok, "*")) {
    s.type = OPTT_REST;
    return 0;
  }
  const char first = tok[0];
  if (!(first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
    return 197;
  std::string written = tok;
  // At least one character must follow "no", so a template that is just "no" is an ordinary name.
  // The test is for lower case: "nolog" is the negated form of "log", while "NOlog" is not
  // negated.
  bool negated = written.size() > 2 && written.compare(0, 2, "no") == 0;
  std::string name = negated ? written.substr(2) : written;
  // From version 600 a name that is too long is an error; earlier versions cut it to 10
  // characters.
  const size_t limit = version >= 600 ? 32 : 10;
  if (name.size() > limit) {
    if (version >= 600) return 197;
    name.resize(limit);
  }
  if (name.empty()) return 197;
  auto set_name = [&s](const std::string &n) {
    snprintf(s.name, sizeof s.name, "%s", n.c_str());
    s.minabbrev = parse_option_abbrev(s.name);
  };
  set_name(name);
  const char *next = tok_next(tok_chars_std);
  if (tok_is(next, "+")) {
    s.required = 1;
    s.ivalue = negated;
    return 0;
  }
  if (!tok_is(next, "(")) {
    // The token belongs to the next template, so it goes back for the loop in parse_option_specs.
    tok_unget();
    s.ivalue = negated;
    return 0;
  }
  if (negated) {
    // With an argument "no" is part of the name.
    std::string full = written.substr(0, 2) + name;
    // s.name holds 32 characters and a terminator. The joined name starts with a lower-case n, so
    // set_name makes its minimum abbreviation the full length.
    if (full.size() > 32) return 197;
    set_name(full);
  }
  if (tok_is(tok_next(tok_chars_std), "+")) s.required = 1;
  else tok_unget();
  return decode_argument(s);
}

int parse_option_specs(OptionSpec *specs, int *count, char *buffer) {
  *count = 0;
  const char *text = macro_find("_options");
  if (!text) return 0;
  // The text is copied before the macro is dropped, as text points at what macro_find returned.
  // The caller's buffer must hold line_capacity bytes and stay untouched while the tokenizer reads
  // from it.
  snprintf(buffer, (size_t)line_capacity, "%s", text);
  macro_drop("_options");
  tok_fullstate saved;
  // Decoding points the tokenizer at buffer, so the caller's position is saved here and put back
  // on success and failure alike.
  tok_save_all(&saved);
  tok_set(buffer);
  int rc = 0;
  for (;;) {
    const std::string tok = tok_next(tok_chars_std);
    if (tok.empty()) break;
    // The capacity test comes first, so decode_one never writes past the last slot.
    if (*count == OPTSPEC_MAX || (rc = decode_one(specs[*count], tok.c_str()))) {
      rc = 197;
      break;
    }
    ++*count;
  }
  tok_restore_all(&saved);
  // A failure leaves a count of zero, so a partly decoded list is not matched.
  if (rc) *count = 0;
  return rc;
}

// ---- matching ---------------------------------------------------------------------

static int option_required(const OptionSpec &s, bool parens) {
  return parse_error_line(std::string("option ") + s.name + (parens ? "()" : "") + " required", 198);
}

// The slot just found, back to matched but not accepted.
static void unaccept_last() {
  // opt_table.last counts from 1, with 0 for no match, hence the subtraction. Plain assignment
  // clears OPT_ACCEPTED.
  if (opt_table.last > 0) opt_table.flags[opt_table.last - 1] = OPT_MATCHED;
}

// A required integer or real that was not given a valid value.
static int bad_number(const OptionSpec &s) {
  char text[201];
  // Reading the argument again as text separates the two cases: something typed is reported as
  // invalid, nothing typed as required.
  if (!opt_text(s.name, s.minabbrev, text, sizeof text)) return 9710;
  if (text[0]) return parse_error_line(std::string("option ") + s.name + "() invalid", 198);
  return option_required(s, true);
}

static int match_switch(const OptionSpec &s, std::string &out) {
  const std::string no = std::string("no") + s.name;
  int value;
  if (opt_find(s.name, s.minabbrev, false)) value = 1;
  else if (opt_find(no.c_str(), s.minabbrev + 2, false)) value = 0;
  else if (s.required) return option_required(s, false);
  else value = s.ivalue;
  // Text is produced only when the choice differs from the template's default. For "nolog" ivalue
  // is 1, so typing nolog gives "nolog", while typing log or nothing leaves the local undefined.
  if (value != s.ivalue) out = value ? s.name : no;
  return 0;
}

// One real (or integer) number typed for the option; false when absent or
// not a number (the option is then left unaccepted).
static bool typed_number(const OptionSpec &s, double *v) {
  if (opt_reals(s.name, s.minabbrev, v, 1, true) != 1) return false;
  return true;
}

static int match_integer(const OptionSpec &s, std::string &out) {
  int32_t value = s.ivalue;
  double v;
  if (typed_number(s, &v)) {
    int32_t iv;
    // Converting back to double rejects fractions: 2.5 does not equal its integer form, so the
    // slot is released and value keeps the default.
    if (!is_missing(v) && !dbl_toint(v, &iv) && (double)iv == v) value = iv;
    else unaccept_last();
  }
  if (s.required && value == OPTSPEC_NO_INT) return bad_number(s);
  out = std::to_string(value);
  return 0;
}

static int match_real(const OptionSpec &s, std::string &out) {
  double value = s.dvalue, v;
  const bool typed = typed_number(s, &v);
  if (typed) value = v;
  if (s.required && !typed) return bad_number(s);
  char text[512];
  numfmt_number_period(text, version >= 1000 ? "%18.0g" : "%9.0g", value);
  // The formatted number may be padded on the left; the local gets it without the blanks.
  const char *p = text;
  while (*p == ' ') ++p;
  out = p;
  return 0;
}

static int match_numlist(const OptionSpec &s, char *arg, const char *local) {
  if (!opt_text(s.name, s.minabbrev, arg, line_capacity)) return 9710;
  if (!arg[0]) return s.required ? option_required(s, true) : 0;
  // numlist_format receives the local's name itself, so this function returns no text and
  // match_options sets nothing afterwards.
  const int rc = numlist_format(arg, local, s.ivalue, s.max_count, s.flags, s.dvalue, s.upper);
  if (rc >= 121 && rc <= 127) {
    out_class = OUT_ERROR;
    out_text(s.name);
    out_text("() invalid -- ");
    return err_numlist(rc, s.max_count == 1);
  }
  return rc ? err_report(rc) : 0;
}

static int match_varlist(const OptionSpec &s, char *arg, char *out, const char *sortidx,
                         const char *byidx) {
  // Emptied first, because an optional varlist that was not typed returns 0 and the caller then
  // copies out.
  out[0] = 0;
  if (!opt_text(s.name, s.minabbrev, arg, line_capacity)) return 9710;
  if (!arg[0]) return s.required ? option_required(s, true) : 0;
  cmd_state.existing_vars = 1;
  cmd_state.tsop_mode = s.asis ? 0 : 3;
  cmd_state.varlist_mode = 0;
  tok_set(arg);
  if (const int rc = varlist_parse()) {
    return parse_error_line(std::string("in option ") + s.name + "()", rc);
  }
  // Anything left after the parsed list makes the whole argument invalid.
  if (tok_next(tok_chars_std)[0]) {
    return parse_error_line(std::string(s.name) + "() does not contain a valid " +
                          (s.max_count == 1 ? "varname" : "varlist"),
                      198);
  }
  const int32_t n = parsed_varlist.count;
  if (n < s.ivalue || n > s.max_count)
    return parse_count_error((std::string(s.name) + "():  ").c_str(), n < s.ivalue ? 102 : 103);
  return parse_varlist_text(out, s.flags, s.name, true, sortidx, byidx);
}

static int match_namelist(const OptionSpec &s, char *arg, std::string &out) {
  if (!opt_text(s.name, s.minabbrev, arg, line_capacity)) return 9710;
  if (!arg[0]) return s.required ? option_required(s, true) : 0;
  tok_set(arg);
  int n = 0;
  for (;;) {
    const std::string w = tok_next(" ");
    if (w.empty()) break;
    char stored[LMACNAME_SIZE];
    if (const int rc = s.flags ? lmacname_check(stored, w.c_str()) : name_check(w.c_str(), true))
      return rc;
    if (n++) out += ' ';
    out += w;
  }
  if (n < s.ivalue || n > s.max_count) {
    return parse_error_line(std::string("option ") + s.name +
                          (n < s.ivalue ? "():  too few names specified"
                                        : "():  too many names specified"),
                      n < s.ivalue ? 102 : 103);
  }
  return 0;
}

static int match_passthru(const OptionSpec &s, char *arg, std::string &out) {
  if (!opt_text(s.name, s.minabbrev, arg, line_capacity)) return 9710;
  // The test is on the matched slot and not on the text, so an empty argument still counts as
  // typed: "title()" is passed on as "title()". An abbreviated name comes out in full.
  if (opt_table.last == 0) return s.required ? option_required(s, true) : 0;
  out = std::string(s.name) + "(" + arg + ")";
  return 0;
}

// The options nobody consumed, as typed, into out.
static int gather_rest(std::string &out, char *arg) {
  const size_t name_limit = version >= 600 ? 31 : 20;
  for (int i = 0; i < opt_table.count; ++i) {
    // Relies on the templates having been matched already, since they mark the slots they use as
    // accepted.
    if (opt_table.flags[i] & OPT_ACCEPTED) continue;
    tok_set(opt_table.start[i]);
    const std::string typed = tok_next(tok_chars_name);
    out += ' ';
    out.append(typed, 0, name_limit);
    if (tok_is(tok_next(tok_chars_std), "(")) {
      if (version >= 600) {
        const char *open = tok_last();
        // The group is copied with its parentheses and quotes exactly as typed.
        const char *end = tok_group_end(open, nullptr);
        out.append(open, (size_t)(end - open));
        opt_table.flags[i] |= OPT_MATCHED | OPT_ACCEPTED;
      } else {
        // The old form reads the argument as a string, which loses its
        // quotes; a quoted argument gets them back.
        const char *p = tok_rest();
        while (*p == ' ') ++p;
        const bool quoted = *p == '"';
        if (!opt_string(typed.c_str(), (int)typed.size(), arg, line_capacity, line_capacity))
          return 9710;
        out += quoted ? "(\"" : "(";
        out += arg;
        out += quoted ? "\")" : ")";
      }
    } else {
      opt_table.flags[i] |= OPT_MATCHED | OPT_ACCEPTED;
    }
    if (out.size() > (size_t)line_capacity) return err_report(1003);
  }
  return 0;
}

int match_options(const OptionSpec *specs, int count, char *buffer, const char *sortidx,
                  const char *byidx) {
  LineBuffer arg;
  if (!arg.p) return 9710;
  const unsigned char cls = out_class;
  bool rest = false;
  int rc = 0;
  for (int k = 0; k < count && !rc; ++k) {
    const OptionSpec &s = specs[k];
    if (s.type == OPTT_REST) {
      // Only noted here: "*" may stand before other templates, and those must claim their options
      // first.
      rest = true;
      continue;
    }
    char local[LMACNAME_SIZE];
    parse_local_name(local, s.name);
    // Dropped before matching, so an option that was not typed cannot leave an older value in the
    // local.
    macro_drop(local);
    std::string text;
    switch (s.type) {
      case OPTT_SWITCH: rc = match_switch(s, text); break;
      case OPTT_STRING:
        if (!(s.asis ? opt_text(s.name, s.minabbrev, buffer, line_capacity)
                     : opt_string(s.name, s.minabbrev, buffer, line_capacity, line_capacity)))
          rc = 9710;
        else if (!buffer[0] && s.required) rc = option_required(s, true);
        else text = buffer;
        break;
      case OPTT_INTEGER: rc = match_integer(s, text); break;
      case OPTT_REAL: rc = match_real(s, text); break;
      case OPTT_NUMLIST: rc = match_numlist(s, arg.p, local); break;
      case OPTT_VARLIST:
        rc = match_varlist(s, arg.p, buffer, sortidx, byidx);
        if (!rc) text = buffer;
        break;
      case OPTT_PASSTHRU: rc = match_passthru(s, arg.p, text); break;
      case OPTT_NAMELIST: rc = match_namelist(s, arg.p, text); break;
      case OPTT_CILEVEL: {
        rc = opt_levelnamed(s.name, s.minabbrev);
        char lv[34];
        // Runs whether or not the option was typed, so the local gets the level held in cmd_level.
        if (!rc) text = level_format(lv, cmd_level);
        break;
      }
      default: break;
    }
    if (!rc && !text.empty()) rc = macro_set(local, text.c_str());
  }
  if (!rc && rest) {
    std::string text;
    rc = gather_rest(text, arg.p);
    // gather_rest puts a blank before each option, so the first character is skipped.
    if (!rc && text.size() > 1) rc = parse_post_local("options", text.c_str() + 1);
  }
  // Comes last, after the templates and "*" have had their chance to accept options.
  if (!rc) rc = opt_finish();
  // match_numlist may have switched the output class to errors; the caller's class is restored on
  // failure too.
  out_class = cls;
  return rc;
}
