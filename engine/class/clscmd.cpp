// The class command and _cls: a definition creates the class type, reads
// its body line by line (member declarations, classwide: and
// instancespecific:), adds the superclasses of its inherit option and
// stores the class's message program; any other word is a subcommand.
#include "engine/class/clscmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/class/clscall.h"
#include "engine/class/clsdot.h"
#include "engine/class/clslist.h"
#include "engine/class/clsmember.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/class/clsvalue.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/objstore.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// The classwide mode of the body being read.
bool classwide = false;

// The class types whose bodies are being read, innermost last.
std::vector<cls_key> defining;

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

int subcommand();

// A body line of a definition (the line is the parse string).
int body_line(cls_key classtype) {
  // Lines read while executing is off declare nothing; definition relies on this to skip the body
  // of a class that already exists.
  if (!executing) return 0;
  tok_skip_blanks();
  tok_skip_char('.');
  const std::string tok = tok_next(tok_chars_min);
  if (tok.empty() || tok[0] == '*') return 0;
  const char *after = skip_blanks(tok_rest());
  // The colon is what makes the word a mode switch, with blanks allowed before it. Without a colon
  // the word goes on to cls_decl_parse as an ordinary declaration. Text after the colon is
  // ignored.
  if (match_abbrev(tok.c_str(), "classwide", 5) && *after == ':') {
    classwide = true;
    return 0;
  }
  if (match_abbrev(tok.c_str(), "instancespecific", 8) && *after == ':') {
    classwide = false;
    return 0;
  }
  if (match_abbrev(tok.c_str(), "_cls", 4)) {
    // The rest of the line runs now, as a dot line, while the class type
    // being defined is the context.
    const std::string rest = tok_rest();
    // cls_dot_line expects its command word to be read already and starts by putting one token
    // back, so one token is taken from the new text before the call.
    tok_set(rest.c_str());
    (void)tok_next(tok_chars_min);
    return cls_dot_line();
  }
  cls_key value;
  char name[CLS_NAME_MAX + 1];
  // The depth is raised only around the parse and lowered before rc is looked at, so a failed
  // declaration leaves it balanced.
  ++cls_state.member_depth;
  int rc = cls_decl_parse(&value, name, tok.c_str());
  --cls_state.member_depth;
  // -1 means the line held nothing to declare, which is no error in a body.
  if (rc == -1) return 0;
  if (rc) return rc;
  cls_key entry;
  return cls_declare_member(&entry, classtype, value, name, classwide);
}

// Reads a body whose first line is first: in definition mode its lines
// declare members of classtype, else each is a subcommand.
int read_body(const char *first, bool definition, cls_key classtype) {
  // The mode outlives a single body, so it is reset here; otherwise a classwide: line of an
  // earlier class would still apply to this one.
  classwide = false;
  std::string text = first;
  // After the first failure the loop goes on fetching lines without running them, up to the
  // closing brace. Returning at once would leave the rest of the body to be run as ordinary
  // commands.
  int first_rc = 0;
  for (bool first_line = true;; first_line = false) {
    if (!first_line) {
      // The first line came with the command and needs no fetch. When input ends before the
      // closing brace, a break gives 1; a running program or a source level of 3 or more counts
      // the end as the close and gives the first error code, and other input gives 612.
      if (cmd_fetch_line(false, false) != 0 || cmd_input_ended) {
        cret_clear();
        if (break_pending) return 1;
        return cmd_source() >= 3 || prog_running ? first_rc : 612;
      }
      if (!first_rc) {
        // A line whose expansion fails is not run, but it is still searched for the closing brace
        // below.
        if (int rc = macro_expand()) first_rc = rc;
      }
      text = cmd_line;
    }
    // A line with a closing brace and no opening one closes the body.
    const size_t close = text.find('}');
    // With "double x }" the part "double x " is still run and the body then ends. A line such as
    // "x = {1}" has both braces, so it is run whole and the body goes on.
    const bool closing = close != std::string::npos && text.find('{') == std::string::npos;
    std::string content = closing ? text.substr(0, close) : text;
    if (!first_rc) {
      // The tokenizer is pointed at a buffer that lasts for this one line, so class_cmd and
      // cls_cmd move it to the end of cmd_line once the body has been read.
      std::vector<char> buf(content.begin(), content.end());
      buf.push_back('\0');
      tok_set(buf.data());
      const int rc = definition ? body_line(classtype) : subcommand();
      if (rc) first_rc = rc;
    }
    if (closing) {
      cret_clear();
      // In a definition the text after the brace holds the options and is left in cmd_line for
      // definition to parse. After a block of subcommands nothing may follow the brace.
      if (definition || first_rc) return first_rc;
      const char *after = skip_blanks(text.c_str() + close + 1);
      return *after ? err_notallowed(after) : 0;
    }
    // class exit sets this flag, and the body is then left without waiting for its closing brace.
    if (cmd_leave_source) {
      cret_clear();
      return first_rc;
    }
  }
}

// Takes a class type made by a definition that failed out of the store.
void take_out(cls_key classtype) { (void)cls_release_top(classtype); }

// The inherit list of a definition: each class found or loaded and added.
int inherit_list(cls_key classtype, const char *list) {
  std::string names = list;
  size_t pos = 0;
  while (pos < names.size()) {
    while (pos < names.size() && names[pos] == ' ') ++pos;
    // For "base other", end is 4 and gives "base"; the next pass skips the blank, finds no further
    // one, takes "other" and sets pos to 10, the size, which ends the loop. Trailing blanks give
    // an empty name, which is skipped.
    const size_t end = names.find(' ', pos);
    const std::string name = names.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? names.size() : end;
    if (name.empty()) continue;
    if (int rc = cls_namecheck(false, name.c_str(), true)) return rc;
    cls_key super;
    (void)cls_find_class(&super, name.c_str());
    if (!super) return err_paragraph(name.c_str(), 4018, true);
    // A class cannot inherit itself, or a class that inherits it.
    if (super == classtype || cls_inherits(super, classtype)) {
      const int rc = err_paragraph(name.c_str(), 4019, true);
      take_out(classtype);
      return rc;
    }
    if (int rc = cls_inherit(classtype, super)) {
      take_out(classtype);
      return err_report(rc);
    }
  }
  return 0;
}

// Makes the class type before reading the body, because body lines need a type to add members to
// and a context to run in. Options are parsed only after the body has succeeded, then superclasses
// are added, and the class program comes last.
int definition(const char *name) {
  int type = CLS_CLASSTYPE;
  cls_key ct;
  const bool existed = cls_find_name(name, &type, nullptr, &ct) != nullptr;
  // Redefinition is refused except while a file found by autoloading runs.
  if (existed && autoload_depth == 0) return err_name(3, name);
  // Both executing and the context are changed for the body and put back before its code is
  // tested, so a failed body leaves the caller's state as it was.
  const unsigned char was_executing = executing;
  const cls_context_state saved = cls_ctx;
  if (existed) {
    // The body must still be read up to its closing brace, but with executing off its lines have
    // no effect, and the existing class keeps its members.
    executing = 0;
  } else {
    // A definition can start in the middle of another class's member declaration: body_line raises
    // the depth, cls_decl_parse looks up a class, and the lookup runs that class's file. The type
    // made here is a top-level item, so the outer depth is set aside while it is created.
    const int32_t depth = cls_state.member_depth;
    cls_state.member_depth = 0;
    const int rc = cls_new_classtype(&ct, name);
    cls_state.member_depth = depth;
    if (rc) return rc;
    if (int rc2 = cls_set_context(ct)) return rc2;
  }
  const std::string first = tok_rest();
  // Lets cls_class_being_defined recognise the type while its body is read. The entry is removed
  // right after the read, before rc is tested, so that a failure leaves no stale key behind.
  if (!existed) defining.push_back(ct);
  int rc = read_body(first.c_str(), true, ct);
  if (!existed) defining.pop_back();
  executing = was_executing;
  cls_ctx = saved;
  if (rc) {
    if (!existed) take_out(ct);
    return rc;
  }
  // For a class that already existed the inherit option is not looked at either, so its
  // superclasses stay as they are.
  if (!was_executing || existed) return 0;
  // The rest of the closing line: the inherit option.
  std::string tail = cmd_line;
  // cmd_line still holds the line that closed the body. From "} , inherit(base)" the tail is " ,
  // inherit(base)"; when the source ended without a brace there is no tail and so no options.
  const size_t close = tail.find('}');
  tail = close == std::string::npos ? "" : tail.substr(close + 1);
  std::vector<char> buf(tail.begin(), tail.end());
  buf.push_back('\0');
  tok_set(buf.data());
  if ((rc = cmd_parse_options_only(true))) {
    take_out(ct);
    return rc;
  }
  // At most 20 names and 659 characters joined by single blanks: a longer
  // list counts as empty.
  std::vector<char> arg((size_t)line_bufsize, '\0');
  if (!opt_text("inherit", 7, arg.data(), line_bufsize)) {
    take_out(ct);
    return 9701;
  }
  if ((rc = opt_finish())) {
    take_out(ct);
    return rc;
  }
  // Splitting and rejoining removes extra blanks before the length is measured. Twenty names of 32
  // characters and the 19 blanks between them make 640 + 19 = 659, so a list of valid names that
  // keeps to the word limit also keeps to the length limit.
  std::string list;
  int words = 0;
  char *save = nullptr;
  for (char *w = strtok_r(arg.data(), " ", &save); w; w = strtok_r(nullptr, " ", &save), ++words)
    list += (list.empty() ? "" : " ") + std::string(w);
  if (words > 20 || list.size() > 659) list.clear();
  if ((rc = inherit_list(ct, list.c_str()))) return rc;
  // Stored last, so a definition that fails in its body, options or superclasses never gets as far
  // as leaving a program under the class's name.
  if ((rc = cls_store_class_program(name))) {
    take_out(ct);
    return rc;
  }
  return 0;
}

// class exit [value]
int class_exit() {
  if (!prog_running || !prog_class_member) {
    out_line_in(OUT_ERROR, {"command -class exit- can only be used in a class program"});
    return 198;
  }
  // Cleared first, so that an exit without a value returns nothing rather than a value set
  // earlier.
  cret_clear();
  const char *v = skip_blanks(tok_rest());
  if (*v) {
    // A period followed by a digit starts a number: ".5" goes to the value parser below, while
    // ".x" is taken as a reference.
    if (v[0] == '.' && !(v[1] >= '0' && v[1] <= '9')) {
      double x;
      const char *text;
      cls_key obj;
      int type;
      while (*v == '.') ++v;
      // A reference that names an object returns the object itself.
      const char *path = v;
      // The prefix decides where the search starts: with it the path is resolved globally, without
      // it in the current context.
      const bool global = cls_strip_global(&path);
      cls_key named = CLS_NULL;
      if (global ? cls_resolve(path, &type, &named) : cls_resolve_in_context(path, &type, &named)) {
        // Doubles and strings are returned by value even when the path names a stored item; other
        // types are returned as a reference to the item itself.
        if (type == CLS_DOUBLE) {
          cret_set_num(cls_get_double(named));
        } else if (const char *s = type == CLS_STRING ? cls_get_string(named, nullptr) : nullptr) {
          if (cret_set_text(s, s + strlen(s))) return err_report(4050);
        } else {
          cret_set_objref(named);
        }
        cmd_leave_source = 1;
        return 0;
      }
      // Reached when the path names no item, for example when it has to be evaluated as a call.
      if (int rc = cls_eval_ref(v, &x, &text, &obj, &type)) return rc;
      // A double or string comes back as a new item: its value is taken.
      if (obj && (cls_typeof(obj) == CLS_DOUBLE || cls_typeof(obj) == CLS_STRING)) {
        cls_value_out(&x, &text, obj);
        (void)cls_unlink(obj);
        // With obj cleared, the tests below move on to the text or the number instead of returning
        // a reference to the released item.
        obj = CLS_NULL;
      }
      if (obj) {
        cret_set_objref(obj);
      } else if (text) {
        if (cret_set_text(text, text + strlen(text))) return err_report(4050);
      } else {
        cret_set_num(x);
      }
    } else {
      // A literal, an initialiser or an expression, built as an item and
      // taken into the slot.
      cls_key k;
      // Parsed as if it stood to the right of "=", with type 0 so that the value may be of any
      // type. tok_rest only looked ahead, so the tokenizer is still in front of the value.
      if (int rc = cls_value_parse(&k, "=", 0, CLS_NULL, false)) return rc;
      int type;
      const char *s = cls_get_string(k, &type);
      // The code is kept rather than returned at once, so that the temporary item is unlinked
      // before a failure is reported.
      int rc = 0;
      if (type == CLS_DOUBLE) cret_set_num(cls_get_double(k));
      else if (s) rc = cret_set_text(s, s + strlen(s));
      else cret_set_objref(k);
      // A double or string has been handed over by value and its item is no longer needed. Any
      // other item is what the returned reference designates, so it must stay.
      if (type == CLS_DOUBLE || s) (void)cls_unlink(k);
      if (rc) return err_report(950);
    }
  }
  cmd_leave_source = 1;
  return 0;
}

// class free [path ...]
int class_free() {
  // strtok_r writes into the text it splits, so it works on a copy.
  const std::string rest = tok_rest();
  std::vector<char> buf(rest.begin(), rest.end());
  buf.push_back('\0');
  char *save = nullptr;
  for (char *w = strtok_r(buf.data(), " ", &save); w; w = strtok_r(nullptr, " ", &save)) {
    if (match_abbrev(w, "context", 7) || match_abbrev(w, "_all", 4)) {
      cls_clear_all();
      return 0;
    }
    // Stops at the first path that fails: if b fails in "free a b c", a is already gone and c is
    // kept.
    if (int rc = cls_drop(w, true)) return rc;
  }
  return 0;
}

// class nameof PATH KIND[n] and class nameoflocal KIND[n]
int class_nameof(bool local) {
  rret_clear();
  std::string first = tok_next(tok_chars_min);
  if (first.empty()) return err_report(4012);
  const char *kinds[] = {"classmv", "instancemv", "dynamicmv"};
  const char *f = first.c_str();
  while (*f == '.') ++f;
  // A kind in first place means that no path was given, so "nameof classmv[2]" is handled like
  // nameoflocal, in the current context.
  for (const char *k : kinds)
    if (strncmp(f, k, strlen(k)) == 0) local = true;
  char name[CLS_NAME_MAX + 1];
  int rc;
  if (local) {
    // The first token has already been consumed and may be only part of the text, so it is joined
    // again with what follows it.
    const std::string text = first + tok_rest();
    rc = cls_member_name_at(skip_blanks(text.c_str()), name);
  } else {
    int type;
    cls_key key;
    cls_resolve_in_context(first.c_str(), &type, &key);
    if (!key || !cls_lookup(key, &type, nullptr, nullptr)) return err_report(4010);
    if (type != CLS_INSTANCE && type != CLS_CLASSTYPE) return err_report(4014);
    // The member is looked up with the named object as context. The old context is put back before
    // rc is tested, so an error cannot leave the other object current.
    const cls_context_state saved = cls_ctx;
    if ((rc = cls_set_context(key))) return rc;
    rc = cls_member_name_at(skip_blanks(tok_rest()), name);
    cls_ctx = saved;
  }
  if (rc) return err_report(rc);
  return rret_setstr("name", name);
}

// class _dmm PATH
int class_dmm() {
  // Returns an item's raw data with its length, type, name and key as results. Once one result
  // fails to be stored the rest are skipped, and that code is returned.
  const std::string path = tok_next(tok_chars_min);
  int type;
  cls_key key;
  void *d = cls_resolve_in_context(path.c_str(), &type, &key);
  if (!d) return err_paragraph(path.c_str(), 4012, true);
  rret_clear();
  uint32_t size;
  char name[CLS_NAME_MAX + 1];
  (void)cls_lookup(key, &type, &size, name);
  char buf[32];
  int rc = 0;
  if (type == CLS_DOUBLE) {
    rc = rret_setnum("data", cls_get_double(key));
  } else {
    const char *bytes = static_cast<const char *>(d);
    // The bytes need not end in a zero within the item, so the item's size bounds the scan.
    rc = rret_setstr("data", std::string(bytes, strnlen(bytes, size)).c_str());
  }
  if (!rc) rc = rret_setnum("length", size);
  if (!rc) rc = rret_setnum("type", type);
  if (!rc) rc = rret_setstr("name", name);
  // The key is given in hexadecimal without a prefix: key 255 reads "ff".
  snprintf(buf, sizeof buf, "%x", key);
  if (!rc) rc = rret_setstr("key", buf);
  return rc;
}

// class pgmdir NAME
int class_pgmdir() {
  rret_clear();
  std::string name = tok_next(tok_chars_min);
  const char *n = name.c_str();
  while (*n == '.') ++n;
  if (!*n || *skip_blanks(tok_rest()) || name_check(n, true)) return err_report(198);
  std::string names;
  char pname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, pname, PROG_TYPE, &attr); o;
       o = obj_iterate(o, pname, PROG_TYPE, &attr)) {
    if (strcmp(static_cast<prog_record *>(o)->owner, n) != 0) continue;
    const std::string item = std::string(names.empty() ? "." : " .") + pname;
    // Programs a and b give ".a .b". A name that would reach the limit is left out, but the walk
    // goes on, so a shorter one found later can still be added.
    if (names.size() + item.size() < (size_t)STR_MAX_LEN * 4) names += item;
  }
  return rret_setstr("names", names.c_str());
}

// class try: the self-test of classes t and t2.
int class_try() {
  if (int rc = cls_new_named(nullptr, "x", "t", true)) return rc;
  const cls_key x = cls_find_key("x");
  if (int rc = cls_setmember_object(x, "myt2", "t2", nullptr)) return rc;
  return cls_member_clear(x, "myt2");
}

// class nuvra CMD ...: the built-in command, whatever programs exist.
int class_nuvra() {
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return err_report(198);
  cmd_set_word(word.c_str());
  const CmdEntry *e = cmd_lookup(cmd_word);
  // The handler is called directly, without going through cmd_dispatch. Dispatch is used only when
  // the table has no entry for the word or the entry has no handler.
  if (!e || !e->handler) return cmd_dispatch();
  return e->handler();
}

// class inspect NAME, class inspect class NAME, class inspect classtype
int class_inspect() {
  const std::string w = tok_next(tok_chars_min);
  if (w == "classtype") return 0;
  if (w == "class") {
    const std::string name = tok_next(tok_chars_min);
    return cls_inspect(name.c_str());
  }
  return cls_describe(w.c_str());
}

// Runs one subcommand from the tokenizer, for the class command, for _cls and for the lines of a
// _cls block. Empty lines and lines starting with a star succeed without effect, as does undo.
int subcommand() {
  if (!executing) return 0;
  const std::string w = tok_next(tok_chars_min);
  const char *word = w.c_str();
  if (!*word) return 0;
  if (word[0] == '.') return cls_dot_line();
  if (word[0] == '*') return 0;
  if (match_abbrev(word, "exit", 4)) return class_exit();
  if (match_abbrev(word, "free", 4)) return class_free();
  if (match_abbrev(word, "inspect", 7)) return class_inspect();
  if (match_abbrev(word, "modify", 6)) return class_modify();
  if (match_abbrev(word, "nameoflocal", 11)) return class_nameof(true);
  if (match_abbrev(word, "nameof", 6)) return class_nameof(false);
  if (match_abbrev(word, "new", 3)) return class_new();
  if (match_abbrev(word, "set", 3)) return class_set();
  if (match_abbrev(word, "nuvra", 5)) return class_nuvra();
  if (match_abbrev(word, "toplevel", 8)) return cls_list_names();
  if (match_abbrev(word, "try", 3)) return class_try();
  if (match_abbrev(word, "undo", 4)) return 0;
  if (match_abbrev(word, "_dmm", 4)) return class_dmm();
  if (match_abbrev(word, "pgmdir", 6)) return class_pgmdir();
  out_line_in(OUT_ERROR, {"not a class definition or subcommand"});
  return 198;
}

}  // namespace

// Handles three forms. "double x = 5" gives a type word and then the name; "x = 5" leaves the type
// to the value; "t y" declares y as an instance of class t. With "class t y" the word class is
// dropped and the rest is treated like "t y".
int cls_decl_parse(cls_key *key, char *name, const char *tok) {
  *key = CLS_NULL;
  name[0] = '\0';
  if (!executing) return -1;
  if (!*tok || tok[0] == '*') return -1;
  static const struct {
    const char *word;
    int type;
  } types[] = {{"double", CLS_DOUBLE}, {"number", CLS_DOUBLE}, {"string", CLS_STRING},
               {"class", CLS_INSTANCE}, {"code", CLS_CODE},    {"array", CLS_ARRAY}};
  int type = -1;
  for (const auto &t : types)
    if (strcmp(tok, t.word) == 0) type = t.type;
  std::string word;
  if (type >= 0) {
    word = tok_next(tok_chars_min);
    if (word.empty() || strchr("=:", word[0])) {
      out_line_in(OUT_ERROR, {"attribute declaration requires a name"});
      return 198;
    }
  } else {
    word = tok;
    // The character after a bare word decides its meaning: before "=" or ":" it is the member's
    // name, and otherwise it is a class name.
    const char c = *skip_blanks(tok_rest());
    type = c == '=' || c == ':' ? 0 : CLS_INSTANCE;
  }
  const char *w = word.c_str();
  (void)cls_strip_global(&w);
  if (int rc = cls_namecheck(type != CLS_INSTANCE, w, true)) return rc;
  cls_key classtype = CLS_NULL;
  std::string member = w;
  if (type == CLS_INSTANCE) {
    (void)cls_find_class(&classtype, w);
    if (!classtype) return err_paragraph(w, 4018, true);
    // The word after the class names the member. If an operator or nothing follows, as in "class t
    // = ...", the member takes the class's own name, and the operator is put back to be read
    // below.
    const std::string next = tok_next(tok_chars_min);
    if (next.empty() || strchr("=:", next[0])) {
      if (!next.empty()) tok_unget();
    } else {
      member = next;
      if (int rc = cls_namecheck(true, member.c_str(), true)) return rc;
    }
  }
  // Checked before the copy, so the copy never cuts a name short: 32 characters pass and 33 give
  // 4011.
  if (member.size() > CLS_NAME_MAX) return err_report(4011);
  snprintf(name, CLS_NAME_MAX + 1, "%s", member.c_str());
  // A token that is no operator is put back for the value parser, which then gets an empty
  // operator.
  std::string eq = tok_next(tok_chars_min);
  if (eq != "=" && eq != ":") {
    if (!eq.empty()) tok_unget();
    eq.clear();
  }
  return cls_value_parse(key, eq.c_str(), type, classtype, true);
}

bool cls_class_being_defined(cls_key classtype) {
  return std::find(defining.begin(), defining.end(), classtype) != defining.end();
}

int class_cmd() {
  tok_skip_blanks();
  // Saved before the period is skipped, because a subcommand has to see the line from its start: a
  // leading period is how subcommand recognises a dot line.
  tok_state saved;
  tok_save(&saved);
  tok_skip_char('.');
  const std::string tok = tok_next(tok_chars_min);
  std::string name;
  if (tok != "{") {
    name = tok;
    // Only a valid name directly followed by "{" starts a definition. In "class free x" the token
    // after free is x, so the position is restored and the line runs as a subcommand. The name
    // check is silent here because failing it is normal.
    const bool named = !name.empty() && cls_namecheck(false, name.c_str(), false) == 0 &&
                       strcmp(tok_next(tok_chars_min), "{") == 0;
    if (!named) {
      tok_restore(&saved);
      return subcommand();
    }
    if (int rc = name_reserved_check(name.c_str())) return rc;
  } else {
    // Without a name the class is called after the owner of the running program, which is only
    // accepted while a file found by autoloading runs.
    if (!autoload_depth || !prog_owner[0]) {
      out_line_in(OUT_ERROR, {"class command must be followed by a ",
                              "name or command must appear in an class-file."});
      return 198;
    }
    name = prog_owner;
  }
  const int rc = definition(name.c_str());
  tok_set(cmd_line + strlen(cmd_line));  // the body's own texts are gone
  return rc;
}

int cls_cmd() {
  const std::string tok = tok_next(tok_chars_min);
  if (!tok.empty() && tok[0] == '{') {
    const int rc = read_body(tok_rest(), false, CLS_NULL);
    tok_set(cmd_line + strlen(cmd_line));
    return rc;
  }
  if (!tok.empty()) tok_unget();
  const int rc = subcommand();
  // Return values do not survive _cls, whereas class_cmd leaves them in place so that the value of
  // class exit reaches the caller.
  cret_clear();
  return rc;
}
