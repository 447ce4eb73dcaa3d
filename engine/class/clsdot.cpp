// Dot commands: a line whose command word starts with a period assigns to,
// declares, or calls a member function of a class object; the class
// subcommands modify, new and set reach the same code.  Logged lines go to
// the __LOG array of the object they name.
#include "engine/class/clsdot.h"

#include <cstring>
#include <string>

#include "engine/class/clsitem.h"
#include "engine/class/clscmd.h"
#include "engine/class/clsmember.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/class/clsvalue.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// These words must match the type table in cls_decl_parse. A word missing here would make
// cls_dot_line treat the declaration as a path to assign to or evaluate.
bool type_word(const std::string &w) {
  return w == "double" || w == "number" || w == "string" || w == "class" || w == "code" ||
         w == "array";
}

}  // namespace

int cls_rebind(cls_key owner, cls_key value) {
  int type;
  uint32_t size;
  char *d = static_cast<char *>(cls_lookup(owner, &type, &size, nullptr));
  if (!d || type != CLS_KEY) return 4028;
  const cls_key old = cls_key_at(d);
  // The new target is counted before the old one is released. When both are the same item with a
  // count of 1, it goes to 2 and back to 1; the other order would pass through 0 and could release
  // it.
  cls_incref(value);
  memcpy(d, &value, sizeof value);
  return old ? cls_decref(old) : 0;
}

void cls_log_line(const char *line) {
  // Level 2 logs all lines, level 1 only those entered while no program runs.
  if (!(cls_log_level == 2 || (cls_log_level == 1 && !prog_running))) return;
  while (*line == ' ' || *line == '\t' || *line == '.') ++line;
  if (!*line) return;
  // For ".x.y = 3" the leading period is dropped, the name ends at the next one, and ".y = 3" is
  // added to x.__LOG. A line that is a bare name, or whose name is longer than 32 characters, is
  // not logged.
  const char *e = strpbrk(line, ".[= \n");
  if (!e || e - line > CLS_NAME_MAX) return;
  const std::string path = std::string(line, e) + ".__LOG";
  const cls_key log = cls_find_key(path.c_str());
  if (!log || cls_typeof(log) != CLS_ARRAY) return;
  // A failure is printed but not returned, so the line itself still runs.
  if (int rc = cls_array_push_string(log, e)) {
    (void)err_paragraph("Log error", rc, true);
  }
}

int cls_declare_global(const char *tok) {
  cls_key value;
  char name[CLS_NAME_MAX + 1];
  int rc = cls_decl_parse(&value, name, tok);
  if (rc == -1) return 0;
  if (rc) return rc;
  // The name is known only after the whole declaration has been parsed, so the value already
  // exists by now and has to be released when the name is taken.
  if (cls_find_name(name, nullptr, nullptr, nullptr)) {
    (void)cls_unlink(value);
    return err_paragraph(name, 4031, true);
  }
  // The binding created below holds the value's key, and this count stands for it. If the binding
  // cannot be made, the count is given back.
  cls_incref(value);
  const int32_t depth = cls_state.member_depth;
  cls_state.member_depth = 0;
  cls_key binding;
  rc = cls_create(CLS_KEY, name, sizeof value, &value, &binding);
  cls_state.member_depth = depth;
  if (rc) {
    (void)cls_decref(value);
    return err_report(rc);
  }
  return 0;
}

int cls_assign() {
  std::string path = tok_next(tok_chars_min);
  if (path.empty()) return 198;
  // Set before the right side is parsed and tested afterwards: if it has been cleared by then, the
  // value is a reference that plain "=" may not assign.
  cls_copy_flag = true;
  bool byref = false;
  // "a.ref" becomes "a" and binds by reference. The path must be longer than the suffix, so ".ref"
  // alone is not shortened.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ref") == 0) {
    path.resize(path.size() - 4);
    byref = true;
  }
  const char *p = path.c_str();
  const bool global = cls_strip_global(&p);
  cls_key owner, key, classkey;
  int32_t index;
  int type;
  // Nothing is reported here, because the callers differ: cls_dot_line turns a missing target into
  // a declaration, class_modify into error 4012.
  if (!cls_resolve_target(p, &owner, &index, &key, &type, &classkey, global)) return -1;
  const std::string op = tok_next(tok_chars_min);
  cls_key value;
  // An element reached by an index takes any value.
  if (index >= 0 && !path.empty() && path.back() == ']' && cls_typeof(owner) == CLS_ARRAY) {
    if (int rc = cls_value_parse(&value, op.c_str(), 0, CLS_NULL, false)) return rc;
    if (!cls_item_of(owner)) {
      (void)cls_unlink(value);
      return err_report(4028);
    }
    if (int rc = cls_array_set(owner, index, value)) return err_report(rc);
    return 0;
  }
  if (op == ":") byref = true;
  if (int rc = cls_value_parse(&value, op.c_str(), type, classkey, false)) return rc;
  // Evaluating the right side can run programs that free the target's owner, so the owner is
  // looked up again before anything is stored.
  if (owner && !cls_item_of(owner)) {
    (void)cls_unlink(value);
    return err_report(4028);
  }
  if (!byref) {
    if (!cls_copy_flag) {
      out_line_in(OUT_ERROR, {"= assigment of a reference is not allowed"});
      cls_copy_flag = true;
      return 9999;
    }
    if (!value) return err_report(4026);
    if (int rc = cls_rekey(value, key)) return err_report(rc);
    return 0;
  }
  const int otype = cls_typeof(owner);
  if (otype == CLS_ARRAY && index >= 0) {
    if (int rc = cls_array_set(owner, index, value)) return err_report(rc);
    return 0;
  }
  if (int rc = cls_rebind(owner, value)) {
    (void)cls_unlink(value);
    return err_report(rc);
  }
  return 0;
}

// Puts the command word back, logs the line before it runs, then picks one of three forms: a type
// word declares, a path followed by "=" or ":" assigns, and anything else is evaluated as a
// reference or call.
int cls_dot_line() {
  (void)tok_unget();
  tok_skip_blanks();
  cls_log_line(tok_rest());
  tok_skip_char('.');
  int rc = 0;
  if (*skip_blanks(tok_rest())) {
    tok_state at_path;
    tok_save(&at_path);
    const std::string tok = tok_next(tok_chars_min);
    const char c = *skip_blanks(tok_rest());
    if (type_word(tok)) {
      rc = cls_declare_global(tok.c_str());
    } else if (c == '=' || c == ':') {
      tok_restore(&at_path);
      rc = cls_assign();
      if (rc == -1) {
        // For "b.ref = a" with no b, the tokenizer goes back to the path, reads it again and cuts
        // it to "b", which leaves it in front of "=" as cls_declare_global needs.
        tok_restore(&at_path);
        // A new name bound by reference (NAME.ref = ...) names the object.
        std::string again = tok_next(tok_chars_min);
        if (again.size() > 4 && again.compare(again.size() - 4, 4, ".ref") == 0)
          again.resize(again.size() - 4);
        rc = cls_declare_global(again.c_str());
      }
    } else {
      const std::string ref = std::string(tok) + tok_rest();
      double x;
      const char *s;
      cls_key obj;
      int type;
      rc = cls_eval_ref(ref.c_str(), &x, &s, &obj, &type);
      // The result of a call used as a command has no receiver, so an object it returned is
      // unlinked if its key is still valid.
      if (!rc && obj && cls_item_of(obj)) (void)cls_unlink(obj);
      // The evaluation worked on a copy of the text, so the tokenizer is moved to the end of the
      // line by hand.
      tok_set(cmd_line + strlen(cmd_line));
    }
  }
  cret_clear();
  return rc;
}

int cls_exec_on(const char *line, cls_key obj) {
  while (*line == '.' || *line == ' ') ++line;
  const cls_context_state saved = cls_ctx;
  if (!cls_item_of(obj)) return err_report(4010);
  if (int rc = cls_set_context(obj)) return rc;
  // One token is read after this because cls_dot_line begins by putting a token back.
  tok_set(line);
  (void)tok_next(tok_chars_min);
  const int rc = cls_dot_line();
  cls_ctx = saved;
  return rc;
}

int class_modify() {
  tok_skip_blanks();
  cls_log_line(tok_rest());
  // Copied before cls_assign consumes the line, so the error can name the target: "x.y = 3" gives
  // "x.y".
  const std::string rest = tok_rest();
  const int rc = cls_assign();
  if (rc != -1) return rc;
  // A target that does not exist changes nothing.
  const size_t e = rest.find_first_of(" =:");
  return err_paragraph(rest.substr(0, e).c_str(), 4012, true);
}

int class_new() {
  tok_skip_blanks();
  cls_log_line(tok_rest());
  const std::string tok = tok_next(tok_chars_min);
  if (tok.empty()) return 0;
  return cls_declare_global(tok.c_str());
}

int class_set() {
  const std::string word = tok_next(tok_chars_min);
  if (word.empty()) return 0;
  auto refuse = [](const std::string &w) {
    out_line_in(OUT_ERROR, {w.c_str(), " is not a class subcommand of \"", "set", "\""});
    return 198;
  };
  if (!match_abbrev(word.c_str(), "logging", 3)) return refuse(word);
  const std::string mode = tok_next(tok_chars_min);
  // Giving no mode is accepted and leaves the level unchanged.
  if (mode.empty()) return 0;
  if (match_abbrev(mode.c_str(), "on", 2)) cls_log_level = 1;
  else if (match_abbrev(mode.c_str(), "off", 3)) cls_log_level = 0;
  else if (match_abbrev(mode.c_str(), "allon", 3)) cls_log_level = 2;
  else return refuse(mode);
  return 0;
}
