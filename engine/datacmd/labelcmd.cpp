// The label command: variable, dataset and value labels (define, drop, dir,
// list, save) and the attachment of value-label sets to variables; and
// field_to_value, the reading of a text field through the value labels.
#include "engine/datacmd/labelcmd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/labellang.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int VLAB_OBJTYPE = 1;
constexpr int LABEL_MAX = 80;
constexpr size_t VLAB_TEXT_MAX = 32000;
// Leaves out the tilde, so that a name containing one reaches varname_find as a single token.
const char chars_notilde[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";
// Values: no minus or plus, so that -1 is one token.
const char chars_value[] = " \\\"'`:;,<>/?!@|#$%^&*()=[]{}";

// A text token: a quoted text without its mark, or one word; "" when none.
bool read_text(std::string *out) {
  // A quoted token arrives with its opening mark only. An empty quoted text is thus a lone mark
  // and returns true with "", unlike a missing token, which returns false.
  const char *t = tok_next(tok_chars_std);
  if (!t[0]) {
    out->clear();
    return false;
  }
  *out = t[0] == '"' ? std::string(t + 1) : std::string(t);
  return true;
}

int required_var(int *v) {
  const char *w = tok_next(chars_notilde);
  if (!w[0]) return err_required("varname");
  const int r = varname_find(w);
  // A negative result is the return code with its sign turned.
  if (r < 0) return -r;
  *v = r;
  return 0;
}

// Labels a variable or the dataset; the two differ only in the variable name read first and in
// where the text goes. Without a text the label becomes empty.
int label_variable_or_data(bool variable) {
  int v = 0;
  if (variable)
    if (int rc = required_var(&v)) return rc;
  std::string text;
  (void)read_text(&text);
  // Anything after the text is refused before a label is changed, so an unquoted label of two
  // words is an error and not a silent cut to the first.
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  if (text.size() > (size_t)LABEL_MAX) {
    text.resize(LABEL_MAX);
    char note[64];
    snprintf(note, sizeof note, "note: label truncated to %d characters", LABEL_MAX);
    out_note({note});
  }
  if (variable) return varlab_set(v, text.c_str());
  txt_lcopy(data_label, text.c_str(), DATA_LABEL_SIZE);
  return 0;
}

// Attaches a set to a numeric variable by name alone. The set is not looked up, so it may be
// defined later; without a name the variable's set is detached.
int label_values() {
  int v = 0;
  if (int rc = required_var(&v)) return rc;
  if (type_is_str(var_table.types[v - 1])) {
    out_class = OUT_ERROR;
    out_text("may not label strings");
    out_newline();
    return 181;
  }
  const std::string set = tok_next(tok_chars_std);
  if (set.empty()) {
    var_table.label_names[v - 1][0] = 0;
    return 0;
  }
  if (int rc = name_check(set.c_str(), true)) return rc;
  bool fix = true;
  const char *w = tok_next(tok_chars_std);
  if (w[0]) {
    if (!tok_is(w, ",")) return err_report(198);
    w = tok_next(tok_chars_std);
    if (w[0]) {
      if (tok_is(w, "nofix")) fix = false;
      else if (!tok_is(w, "fix")) return err_notallowed(w);
      w = tok_next(tok_chars_std);
      if (w[0]) return err_notallowed(w);
    }
  }
  // Stored only after the options have been checked, so a bad option leaves the old attachment.
  // The widening follows because it is given only the variable's number.
  txt_lcopy(var_table.label_names[v - 1], set.c_str(), VAR_NAME_SIZE);
  if (fix) numfmt_widen_for_labels(v, v);
  return 0;
}

}  // namespace

// Widens the display formats of the variables attached to a set, for use after its texts have
// changed.
void label_widen_users(const char *setname) {
  int len = -1;
  for (int v = 1; v <= var_table.count; v++) {
    if (strcmp(var_table.label_names[v - 1], setname) != 0) continue;
    // The longest text is measured once, at the first variable that uses the set; -1 marks it as
    // not yet measured. An unused set is not looked up at all.
    if (len < 0) len = vlab_maxlen(vlab_find(setname));
    numfmt_widen(var_table.formats[v - 1], len);
  }
}

namespace {

// An empty text stands for removing the value's entry, which label_define accepts only under
// modify.
struct Pair {
  double value;
  std::string text;
};

int attempt_to_modify() {
  (void)err_invalid("attempt to modify label");
  return 180;
}

// Works in three steps: the options, then all pairs into a list, then the changes. A syntax error
// or a refused pair is found before the set is touched, so such a command changes nothing.
int label_define() {
  // The options first, wherever the comma stands.
  bool add = false, modify = false, fix = true;
  const char *rest = tok_rest();
  // A text can be longer than the shared token buffer holds.
  std::vector<char> text_buf((size_t)line_capacity + 1);
  {
    // The pairs can be judged only once add and modify are known, yet the options come last. This
    // pass looks ahead for them and then puts the tokenizer back to the set's name.
    tok_state st;
    tok_save(&st);
    for (const char *w = tok_next_into(text_buf.data(), tok_chars_std, false); w[0];
         w = tok_next_into(text_buf.data(), tok_chars_std, false)) {
      // A comma inside a quoted text does not match, because a quoted token begins with its mark.
      if (!tok_is(w, ",")) continue;
      for (w = tok_next(tok_chars_std); w[0]; w = tok_next(tok_chars_std)) {
        if (match_abbrev(w, "add", 1)) add = true;
        else if (match_abbrev(w, "modify", 6)) modify = add = true;
        else if (match_abbrev(w, "fix", 3)) fix = true;
        else if (match_abbrev(w, "nofix", 5)) fix = false;
        else {
          (void)err_notallowed(("option " + std::string(w)).c_str());
          return 198;
        }
      }
      break;
    }
    tok_restore(&st);
  }
  (void)rest;
  const std::string name = tok_next(tok_chars_std);
  if (name.empty() || name == ",") return err_report(198);
  if (int rc = name_check(name.c_str(), true)) return rc;
  ValueLabelSet *set = vlab_find(name.c_str());
  if (set && !add) {
    out_class = OUT_ERROR;
    out_text(("label " + name + " already defined").c_str());
    out_newline();
    return 110;
  }
  std::vector<Pair> pairs;
  for (;;) {
    const std::string vt = tok_next(chars_value);
    if (vt.empty() || vt == ",") break;
    double x;
    if (parse_real(vt.c_str(), &x, true)) return err_report(198);
    if (vlab_checkvalue(x, true)) return 198;
    const std::string tt = tok_next_into(text_buf.data(), tok_chars_std, false);
    if (tt.empty() || tt == ",") return err_report(198);
    Pair p{x, tt[0] == '"' ? tt.substr(1) : tt};
    if (p.text.empty() && !modify) return attempt_to_modify();
    // Under add alone an existing value may not be given a new text.
    if (set && !modify && vlab_lookup(set, x, nullptr, 0) >= 0) return attempt_to_modify();
    pairs.push_back(p);
  }
  if (pairs.empty()) return err_report(198);
  // Remembered so that a failure below can take away a set this command made, but not one that was
  // there before.
  const bool created = !set;
  if (!set && !(set = vlab_create(name.c_str(), 0, 0))) return vlab_status();
  // Pairs are applied in order, and a value given twice in one command keeps its last text, since
  // the second finds the entry of the first and replaces it.
  for (const Pair &p : pairs) {
    int32_t at = vlab_lookup(set, p.value, nullptr, 0);
    if (at >= 0) {
      // Deleting and inserting both return the set to go on with, or null on failure, so the old
      // pointer must not be used afterwards.
      if (!(set = vlab_delete_entry(set, at))) break;
      if (p.text.empty()) continue;
      // Looked up again after the deletion, since the insertion needs the negative form of the
      // result.
      at = vlab_lookup(set, p.value, nullptr, 0);
    }
    if (p.text.empty()) continue;
    std::string text = p.text.size() > VLAB_TEXT_MAX ? p.text.substr(0, VLAB_TEXT_MAX) : p.text;
    // A failed lookup gives -1 minus the place where the value belongs: -3 means place 2, and -1 -
    // (-3) = 2 recovers it.
    if (!(set = vlab_insert(set, p.value, -1 - at, text.c_str()))) break;
  }
  if (!set) {
    // The status is read before the cleanup calls, which might change it. Should it be 0 even so,
    // 909 is returned, so that a failure is never reported as success.
    const int rc = vlab_status();
    if (created)
      if (void *s = vlab_find(name.c_str())) obj_delete(s);
    return rc ? rc : 909;
  }
  if (fix) label_widen_users(name.c_str());
  return 0;
}

int label_drop() {
  const int r = obj_parse_names(VLAB_OBJTYPE, false, false, "value label");
  if (r > 0) return r;
  if (r == OBJNAMES_ALL) {
    obj_delete_type(VLAB_OBJTYPE);
    return 0;
  }
  // obj_parse_names has checked the names but left the tokenizer in front of them, so they are
  // read again here. A name without a set is passed over.
  for (const char *w = tok_next(tok_chars_std); w[0]; w = tok_next(tok_chars_std)) {
    if (tok_is(w, ",")) return err_report(198);
    if (ValueLabelSet *s = vlab_find(w)) obj_delete(s);
  }
  return 0;
}

// Every set in the order of the object store's type list.
std::vector<std::string> all_sets() {
  std::vector<std::string> names;
  char name[33];
  int32_t attr;
  for (void *p = obj_iterate(nullptr, name, VLAB_OBJTYPE, &attr); p;
       p = obj_iterate(p, name, VLAB_OBJTYPE, &attr))
    names.push_back(name);
  return names;
}

int label_dir() {
  if (const char *w = tok_next(tok_chars_std); w[0]) return err_notallowed(w);
  rret_clear();
  std::string joined;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  for (const std::string &n : all_sets()) {
    out_text(n.c_str());
    // A nonzero result from the newline stops the listing; the output class is restored on this
    // path too, and no result is stored.
    if (out_newline()) {
      out_class = saved;
      return 1;
    }
    // Keeps the joined result below the line capacity. A name that does not fit is left out,
    // though a shorter one after it may still go in.
    if (joined.size() + n.size() + 1 < (size_t)line_capacity) joined += (joined.empty() ? "" : " ") + n;
  }
  out_class = saved;
  return rret_setstr("names", joined.c_str());
}

// The names of a list of sets, or all of them when the list is empty or
// _all; the tokenizer is left after the last name.
int named_sets(std::vector<std::string> *names) {
  // The names are read twice: first to collect them, then, from the same place, by
  // obj_parse_names, which checks them and moves past them. For "a b using f" the list is a and b,
  // and the tokenizer stops before using.
  tok_state st;
  tok_save(&st);
  std::vector<std::string> given;
  for (const char *w = tok_next(tok_chars_name); w[0] && !tok_is(w, ",") && !tok_is(w, "using");
       w = tok_next(tok_chars_name))
    given.push_back(w);
  tok_restore(&st);
  const int r = obj_parse_names(VLAB_OBJTYPE, true, true, "value label");
  if (r > 0) return r;
  if (r == OBJNAMES_EMPTY || r == OBJNAMES_ALL) *names = all_sets();
  else *names = given;
  return 0;
}

// Lists each set in turn; the stored results describe only the last one. With no sets at all the
// results are left cleared.
int label_list() {
  std::vector<std::string> names;
  if (int rc = named_sets(&names)) return rc;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  rret_clear();
  const unsigned char saved = out_class;
  const ValueLabelSet *last = nullptr;
  for (const std::string &n : names) {
    const ValueLabelSet *s = vlab_find(n.c_str());
    out_class = OUT_TEXT;
    out_text((n + ":").c_str());
    out_newline();
    // Restored before the call, so that the early return on its failure leaves the caller's class
    // in place.
    out_class = saved;
    if (int rc = vlab_list(s)) return rc;
    last = s;
  }
  out_class = saved;
  if (!last) return 0;
  double min, max;
  int hasemiss;
  int32_t k;
  vlab_range(last, &min, &max, &hasemiss, &k);
  for (auto [key, val] : {std::pair<const char *, double>{"min", min}, {"max", max},
                          {"hasemiss", (double)hasemiss}, {"k", (double)k}})
    if (int rc = rret_setnum(key, val)) return rc;
  return 0;
}

// The set names come before using, so named_sets has to run first; cmd_parse then reads the file
// name and options from where it stopped.
int label_save() {
  std::vector<std::string> names;
  if (int rc = named_sets(&names)) return rc;
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool replace = opt_switch("replace", 7, 0) != 0;
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext("do")) return rc;
  std::string file = cmd_using;
  const char *shown = file.c_str();
  // Written beside the target and put in place only when complete, so a
  // failure leaves an old file as it was.
  std::string open_name = file;
  // file_open gets a writable buffer, so it is given a copy and the name used in messages stays as
  // it was. A negative result is a return code with its sign turned.
  const int fd = file_open(open_name.data(), FO_WRITE | (replace ? FO_REPLACE : 0));
  if (fd < 0) return -fd;
  // Clears any write failure left from earlier, because the single test after the loop covers all
  // the writes of this file.
  file_write_reset();
  int rc = 0;
  for (const std::string &n : names)
    if ((rc = vlab_save_write(fd, vlab_find(n.c_str())))) break;
  if (rc == 0 && file_write_failed()) rc = 693;
  if (rc) {
    // Gives up the unfinished output, then clears the failure mark so that it does not carry over
    // to the next file written.
    file_abandon(fd);
    file_write_reset();
    return rc == 693 ? file_error(693, shown) : rc;
  }
  // Success can be claimed only after the close, which can itself fail and has its own error code.
  if (file_close(fd) != 0) return file_error(file_close_code(errno, 693), shown);
  (void)file_error(697, shown);
  return 0;
}

}  // namespace

int label_cmd() {
  // Copied into a string because the subcommands go on reading tokens. The numbers below are the
  // shortest abbreviations accepted: "l" is list, "var" and "val" are told apart at three letters,
  // and drop and save must be written in full.
  const std::string w = tok_next(tok_chars_std);
  if (match_abbrev(w.c_str(), "variable", 3)) return label_variable_or_data(true);
  if (match_abbrev(w.c_str(), "values", 3)) return label_values();
  if (match_abbrev(w.c_str(), "data", 2)) return label_variable_or_data(false);
  if (match_abbrev(w.c_str(), "dir", 2)) return label_dir();
  if (match_abbrev(w.c_str(), "list", 1)) return label_list();
  if (match_abbrev(w.c_str(), "drop", 4)) return label_drop();
  if (match_abbrev(w.c_str(), "define", 2)) return label_define();
  if (match_abbrev(w.c_str(), "save", 4)) return label_save();
  if (match_abbrev(w.c_str(), "language", 4)) return label_language();
  return err_report(198);
}

// Tries the text as a number, then as a label text of the item's set, then, when automatic, as a
// new label with the next code. Returns 0 with the value, or -1 with a missing value and a
// message. handles may be null, which skips the label search.
int field_to_value(const char *text, double *value, ValueLabelSet **handles, int item,
                   bool automatic, int32_t obs) {
  std::string t = text;
  const bool quoted = !t.empty() && t[0] == '"';
  std::string trimmed = t;
  txt_trim(trimmed.data());
  // The trim works inside the buffer and does not change the string's own length, so that is set
  // afterwards.
  trimmed.resize(strlen(trimmed.c_str()));
  // A quoted field skips the numeric reading: "12" in quotes is looked up as a label text.
  if (!quoted && !parse_real(trimmed.c_str(), value, true)) return 0;
  std::string field = quoted ? t.substr(1) : t;
  while (!field.empty() && field.back() == ' ') field.pop_back();
  ValueLabelSet *set = handles ? handles[item] : nullptr;
  *value = set ? vlab_reverse_value(set, field.c_str()) : sys_missing;
  if (!is_missing(*value)) return 0;
  // An item beyond the variable list gets 0, which turns off both the automatic labels and the
  // variable's name in the message.
  const int v = parsed_varlist.count > item ? parsed_varlist.vars[(size_t)item] : 0;
  if (automatic && v > 0 && var_table.label_names[v - 1][0]) {
    const int32_t code = vlab_add_next(var_table.label_names[v - 1], field.c_str());
    // Codes can be 0 or negative (a set ending at -3 goes on at -2).
    if (code != 0 || vlab_status() == 0) *value = code;
    // Adding an entry may create the set or move it, and several variables can share one. All
    // handles are therefore found again, or later fields would use stale pointers.
    if (handles)
      for (int e = 0; e < parsed_varlist.count; e++) {
        const int ve = parsed_varlist.vars[(size_t)e];
        handles[e] = ve > 0 && var_table.label_names[ve - 1][0] ? vlab_find(var_table.label_names[ve - 1])
                                                                 : nullptr;
      }
  }
  if (!is_missing(*value)) return 0;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  // The field's braces as character directives: data cannot open or close
  // a directive of the message.
  std::string msg = "{bf:'";
  for (const char c : field) {
    if (c == '{') msg += "{c -(}";
    else if (c == '}') msg += "{c )-}";
    else msg += c;
  }
  msg += "' cannot be read as a number";
  // With an observation number the place is added, as in "for price[12]"; an obs of 0 leaves it
  // out.
  if (obs && v > 0) msg += std::string(" for ") + var_table.names[v - 1] + "[" + std::to_string(obs) + "]";
  msg += "}";
  out_qtag(msg.c_str());
  out_newline();
  out_class = saved;
  *value = sys_missing;
  return -1;
}
