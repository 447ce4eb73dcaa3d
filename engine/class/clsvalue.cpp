// Class values: literals, expressions, references and array initialisers
// parsed into new items of the class store, the defaults of declarations,
// and the type checks between a value and its declared type.
#include "engine/class/clsvalue.h"

#include <cstring>
#include <iterator>
#include <string>

#include "engine/class/clsitem.h"
#include "engine/class/clsmember.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

// The index is the type code, so the order is fixed: 1 is double, 6 array, 13 blob. Code 0, an
// untyped value, has the empty name.
constexpr const char *type_names[] = {"",         "double",    "string", "class",   "code",
                                      "key",      "array",     "classtype", "attribute",
                                      "context",  "arraynode", "encoding", "tmpstring", "blob"};

const char *skip_blanks(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool only_blanks(const char *p) { return *skip_blanks(p) == '\0'; }

// What a value came to before its item is built.
struct Parsed {
  // parse_text sets one kind: number, text or object_given. build looks at object_given first,
  // since a null object with that flag set is a valid NULLKEY and not a lack of value.
  bool have_number = false;
  double number = 0;
  bool have_text = false;
  std::string text;
  cls_key object = CLS_NULL;
  bool object_given = false;  // a reference named an object (or NULLKEY)
  bool built = false;         // the object is a new array of an initialiser
  int ref_type = 0;
};

// Returns the code it reported, so that a caller can pass it straight up. Callers clear their key
// first.
int type_mismatch(int item_type, int declared) {
  (void)err_report(4027);
  out_line_in(OUT_ERROR, {"     may not assign ", cls_type_name(item_type), " to ",
                          cls_type_name(declared)});
  return 4027;
}

// The default value of a declaration without one.
int default_value(cls_key *key, int type, cls_key classtype) {
  // Nothing is reported through err_report here; cls_value_parse does that for codes other than
  // 198. Type 0 has no default and ends in 198.
  switch (type) {
    case CLS_DOUBLE:
      return cls_new_double(key, nullptr, sys_missing);
    case CLS_STRING:
      return cls_new_string(key, nullptr, "");
    case CLS_INSTANCE:
      return cls_copy(key, classtype, false);
    case CLS_ARRAY:
      return cls_array_new(key, nullptr, CLS_FANOUT);
    case CLS_CODE:
      out_line_in(OUT_ERROR, {"No codes yet"});
      return 198;
    default:
      return 198;
  }
}

// Declared early because values nest: parse_text calls this for a brace, and this calls
// cls_value_parse for each element that is not empty.
int parse_initialiser(cls_key *key, const char *text);

// The value of text (which starts at the value itself).
int parse_text(Parsed *v, const char *text, int *type) {
  text = skip_blanks(text);
  // A dot before a digit starts a number, so .5 falls through to the expression branch while .a.b
  // is read as a reference.
  if (text[0] == '.' && !(text[1] >= '0' && text[1] <= '9')) {
    const char *path = text;
    while (*path == '.' || *path == ' ') ++path;
    const char *s = nullptr;
    if (int rc = cls_eval_ref(path, &v->number, &s, &v->object, &v->ref_type)) return rc;
    // The outputs are tested in order: an object wins, then a string, and with neither the number
    // is the result.
    if (v->object) {
      v->object_given = true;
      v->ref_type = cls_typeof(v->object);
    } else if (s) {
      v->have_text = true;
      v->text = s;
    } else {
      v->have_number = true;
    }
    // Written back through the pointer so that build sees the blob type. A type that was declared
    // is left alone.
    if (v->ref_type == CLS_BLOB && *type == 0) *type = CLS_BLOB;
    return 0;
  }
  // The object stays null with object_given set, which build accepts for every declared type. More
  // text after the word sends it on to the expression branch.
  if (strncmp(text, "NULLKEY", 7) == 0 && only_blanks(text + 7)) {
    v->object_given = true;
    return 0;
  }
  if (text[0] == '"' || (text[0] == '`' && text[1] == '"')) {
    const bool compound = text[0] == '`';
    const char *close = compound ? txt_match_close(text) : strchr(text + 1, '"');
    // Only a literal that is the whole value is taken here; "a" + "b" has text after the first
    // closing quote and must be compiled as an expression.
    if (close && only_blanks(close + 1)) {
      v->have_text = true;
      // For `"ab"' the match is the final apostrophe at offset 5, so the text runs from offset 2
      // up to, not including, offset 4.
      v->text.assign(text + (compound ? 2 : 1), close - (compound ? 1 : 0));
      return 0;
    }
  }
  if (text[0] == '{') {
    // built marks an array made here, which build must release if the declared type turns out not
    // to be an array.
    v->object_given = v->built = true;
    const int rc = parse_initialiser(&v->object, text);
    return rc;
  }
  // An expression.
  std::string line(text);
  // The expression compiler reads from the tokenizer, so the caller's state is saved and put back
  // on success and failure alike.
  tok_fullstate saved;
  tok_save_all(&saved);
  // The compile may add literals to the pools. The counts go back only after the evaluation, while
  // the compiled expression is no longer needed.
  const int32_t nlit = numeric_literal_count, slit = string_literal_used;
  tok_set(line.c_str());
  CompiledExpr rec;
  int rc = expr_compile(&rec, EXPR_REQ_ANY, false, false);
  if (!rc && !only_blanks(tok_rest())) rc = err_report(198);
  if (!rc) {
    if (rec.result_kind == EXPR_STRING) {
      char buf[STR_SLOT_SIZE];
      eval_expr_string(&rec, 1, buf);
      cls_key k;
      // A string result that spells the key of an existing item stands for that object; if it does
      // not parse, or no item has the key, it stays plain text.
      if (strncmp(buf, "__key(", 6) == 0 && !cls_parse_keytext(&k, buf) && cls_item_of(k)) {
        v->object = k;
        v->object_given = true;
      } else {
        v->have_text = true;
        v->text = buf;
      }
    } else {
      v->have_number = true;
      v->number = eval_expr_double(&rec, 1);
    }
  }
  numeric_literal_count = nlit;
  string_literal_used = slit;
  tok_restore_all(&saved);
  return rc;
}

// Builds the item of a parsed value and checks it against the declared type.
int build(cls_key *key, const Parsed &v, int type, cls_key classtype) {
  if (v.object_given) {
    *key = v.object;
    // A null key skips both the class and the type check.
    if (!*key) return 0;
    if (type == CLS_INSTANCE && classtype) {
      // The lookup works on a copy, because cls_deref_rc takes the key by pointer and the caller
      // must get the key as it was given.
      cls_key obj = *key;
      cls_item *it;
      cls_instance inst;
      if (cls_deref_rc(&obj, &it) || !cls_instance_read(obj, &inst) ||
          !cls_inherits(inst.classtype, classtype)) {
        (void)cls_unlink(*key);  // a new object nothing holds is released
        *key = CLS_NULL;
        (void)err_report(4019);
        out_line_in(OUT_ERROR, {"     may not assign instances of incompatible classes"});
        return 4019;
      }
    }
    const int t = cls_typeof(*key);
    if (type != 0 && t != type) {
      // Only an array built from an initialiser is released here; an object found through a
      // reference is merely dropped from the result.
      if (v.built) (void)cls_unlink(*key);
      *key = CLS_NULL;
      return type_mismatch(t, type);
    }
    return 0;
  }
  // An untyped value becomes a double only when it is a number below the missing values. A missing
  // number becomes a string item, with empty text.
  if (type == 0) type = v.have_number && v.number < sys_missing ? CLS_DOUBLE : CLS_STRING;
  int rc;
  // The item is made from what the value is, not from what was declared: text for a double member
  // still builds a string, and the comparison below then turns it into 4027.
  if (type == CLS_DOUBLE) {
    rc = v.have_text ? cls_new_string(key, nullptr, v.text.c_str())
                     : cls_new_double(key, nullptr, v.number);
  } else if (type == CLS_STRING) {
    rc = v.have_number && v.number < sys_missing ? cls_new_double(key, nullptr, v.number)
                                                 : cls_new_string(key, nullptr, v.text.c_str());
  } else {
    // A plain number or text cannot fill a class, code, array or blob member.
    return err_report(4026);
  }
  if (rc) return err_report(rc);
  const int t = cls_typeof(*key);
  if (t != type) {
    (void)cls_unlink(*key);
    *key = CLS_NULL;
    return type_mismatch(t, type);
  }
  return 0;
}

int parse_initialiser(cls_key *key, const char *text) {
  if (int rc = cls_array_new(key, nullptr, CLS_FANOUT)) return err_report(rc);
  // Each failure after this point leaves through here, so the partly filled array is released and
  // the caller sees a null key.
  auto fail = [&](int rc) {
    (void)cls_array_free(*key);
    *key = CLS_NULL;
    return rc;
  };
  const char *p = text + 1;
  // The index advances for empty elements too: {1,,3} fills positions 0 and 2 and puts nothing at
  // 1.
  for (int32_t index = 0;; ++index) {
    p = skip_blanks(p);
    if (!*p) return 0;  // complete at the end of the line
    const char *start = p, *end;
    bool bracketed = false;
    // Quoted and bracketed elements are skipped as a unit so that commas and braces inside them do
    // not split them.
    if (*p == '[' || *p == '"' || *p == '`') {
      const char *close = txt_match_close(p);
      if (!close) return fail(err_report(4030));
      bracketed = *p == '[';
      end = close + 1;
      p = skip_blanks(end);
    } else {
      while (*p && *p != ',' && *p != '}') ++p;
      end = p;
    }
    // Only a quoted or bracketed element can fail here: "a"+"b" stops at the plus sign and gives
    // 4030, whereas ["a"+"b"] is accepted.
    if (*p != ',' && *p != '}' && *p) return fail(err_report(4030));
    // Brackets are stripped but quotes stay, since the element is parsed again as a value. A
    // nested array is therefore written [{2,3}].
    std::string element(bracketed ? start + 1 : start, bracketed ? end - 1 : end);
    while (!element.empty() && element.back() == ' ') element.pop_back();
    if (!element.empty()) {
      cls_key e;
      tok_fullstate saved;
      tok_save_all(&saved);
      tok_set(element.c_str());
      const int rc = cls_value_parse(&e, "=", 0, CLS_NULL, false);
      tok_restore_all(&saved);
      if (rc) return fail(rc);
      if (e) {
        // An element that could not be stored has no holder, so it is released before the array
        // is.
        if (int prc = cls_array_put(*key, index, e)) {
          (void)cls_unlink(e);
          return fail(err_report(prc));
        }
      }
    }
    if (!*p) return 0;
    if (*p == '}') return only_blanks(p + 1) ? 0 : fail(err_report(4030));
    ++p;  // the comma
  }
}

}  // namespace

const char *cls_type_name(int type) {
  return type >= 0 && type < (int)std::size(type_names) ? type_names[type] : "";
}

const char *txt_match_close(const char *text) {
  // Empty text, or text that starts with no opening character, gives back its own start and not
  // null.
  if (!*text) return text;
  const char open = text[0];
  if (!strchr("\"([`{", open)) return text;
  int compound = 0, paren = 0, bracket = 0, brace = 0;
  bool quoted = false;
  for (const char *p = text; *p; ++p) {
    if (quoted) {
      if (*p == '"') quoted = false;
    } else if (p[0] == '`' && p[1] == '"') {
      ++compound;
      // Both characters of a compound quote are consumed together, or its double quote would be
      // taken for the start of a plain string.
      ++p;
    } else if (p[0] == '"' && p[1] == '\'' && compound > 0) {
      --compound;
      ++p;
    } else if (*p == '"') {
      quoted = true;
    } else {
      paren += *p == '(' ? 1 : *p == ')' ? -1 : 0;
      bracket += *p == '[' ? 1 : *p == ']' ? -1 : 0;
      brace += *p == '{' ? 1 : *p == '}' ? -1 : 0;
    }
    // The first point where every count is back to zero decides. In ([)] that is the final
    // bracket, which does not close a parenthesis, so the result is null.
    if (!quoted && !compound && !paren && !bracket && !brace) {
      const char c = *p;
      const bool closes = (open == '"' && c == '"') || (open == '(' && c == ')') ||
                          (open == '[' && c == ']') || (open == '`' && c == '\'') ||
                          (open == '{' && c == '}');
      return closes ? p : nullptr;
    }
  }
  return nullptr;
}

int cls_value_parse(cls_key *key, const char *tok, int type, cls_key classtype, bool decl) {
  *key = CLS_NULL;
  const char *text = skip_blanks(tok_rest());
  // Without = or : the rest of the line must be blank; the value is then the default, if this is a
  // declaration.
  if (tok[0] != '=' && tok[0] != ':' && *text) return 198;
  // The type-word form: .double or .string, optionally .new or .copy.
  if (text[0] == '.') {
    const char *w = text;
    while (*w == '.' || *w == ' ') ++w;
    const char *e = w;
    while (*e && *e != '.' && *e != ' ') ++e;
    const std::string word(w, e);
    if (word == "double" || word == "string") {
      const int t = word == "double" ? CLS_DOUBLE : CLS_STRING;
      // The word supplies the type of an untyped member, but may not contradict a declared one:
      // .string for a double member gives 4019.
      if (type == 0) type = t;
      else if (type != t) return err_report(4019);
      // The suffix is checked and then skipped: ".double.new 5" goes on with the text 5 and type
      // double.
      if (*e == '.') {
        const char *m = e + 1, *me = m;
        while (*me && *me != ' ') ++me;
        const std::string more(m, me);
        if (more != "new" && more != "copy") return err_report(198);
        e = me;
      }
      text = skip_blanks(e);
    }
  }
  if (!*text) {
    if (!decl) return err_report(4026);
    const int rc = default_value(key, type, classtype);
    return rc == 198 || rc <= 0 ? rc : err_report(rc);
  }
  Parsed v;
  if (int rc = parse_text(&v, text, &type)) return rc;
  // The value was taken whole: the tokenizer goes to the end of the line.
  tok_set(text + strlen(text));
  return build(key, v, type, classtype);
}
