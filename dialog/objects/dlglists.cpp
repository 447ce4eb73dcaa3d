// Dynamic lists: the contents text is read with the command tokenizer
// (saved and restored around it), matched against the list keywords, and
// the entries stored as strings in arrays of the dialog object whose names
// then replace the contents (and, by kind, the values) text.
#include "dialog/objects/dlglists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/estim/constraint.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estholds.h"
#include "engine/matrix/matstore.h"
#include "graphics/core/stypop.h"

namespace {

// Numbers run from 0 to 299, so one prefix can give a dialog at most 300 arrays before
// dlg_numbered_array returns 1001.
constexpr int NUMBERED_MAX = 300;
constexpr int CONSTRAINT_OBJTYPE = 13;
// One less than the buffer size, 5399 characters with DLG_VALUE_SIZE at 5400. The e() branch of
// gather adds the byte for the NUL back when it sizes its buffer.
constexpr size_t WORDS_MAX = DLG_VALUE_SIZE - 1;  // text split into words

// The order matters: has_values tests the range K_MATRIX to K_SQUARE, so the five matrix kinds
// must stay adjacent and a new kind must not be put between them unless it fills values too.
enum list_kind {
  K_LIST,
  K_MATRIX,
  K_VECTOR,
  K_COLUMN,
  K_ROW,
  K_SQUARE,
  K_SCALAR,
  K_GLOBAL,
  K_CONSTRAINT,
  K_ESTIMATES,
  K_VALUELABELS,
  K_STYLE,
  K_GRAPHS,
  K_CHAR,
  K_ERETURN
};

struct keyword {
  const char *word;
  int min;  // shortest accepted prefix; 0: only the whole word
  list_kind kind;
  const char *style;  // the style list's name
};

// match returns the first entry that fits, so a new abbreviation must not also fit an earlier
// entry. "col" reaches column, while "colors" fails there at the fourth letter and goes on to its
// own entry, which takes only the whole word.
const keyword KEYWORDS[] = {
    {"list", 4, K_LIST, nullptr},
    {"matrix", 3, K_MATRIX, nullptr},
    {"vector", 3, K_VECTOR, nullptr},
    {"column", 3, K_COLUMN, nullptr},
    {"row", 3, K_ROW, nullptr},
    {"square", 2, K_SQUARE, nullptr},
    {"scalar", 3, K_SCALAR, nullptr},
    {"global", 3, K_GLOBAL, nullptr},
    {"constraint", 6, K_CONSTRAINT, nullptr},
    {"estimates", 3, K_ESTIMATES, nullptr},
    {"valuelabels", 8, K_VALUELABELS, nullptr},
    {"symbols", 0, K_STYLE, "symbol"},
    {"symbolsizes", 0, K_STYLE, "symbolsize"},
    {"linepatterns", 0, K_STYLE, "linepattern"},
    {"linewidths", 0, K_STYLE, "linewidth"},
    {"connecttypes", 0, K_STYLE, "connectstyle"},
    {"textsizes", 0, K_STYLE, "gsize"},
    {"justification", 0, K_STYLE, "horizontal"},
    {"alignment", 0, K_STYLE, "vertical_text"},
    {"margin", 0, K_STYLE, "margin"},
    {"clockpos", 0, K_STYLE, "clockdir"},
    {"tickposition", 7, K_STYLE, "tickposition"},
    {"yesno", 0, K_STYLE, "yesno"},
    {"angles", 0, K_STYLE, "anglestyle"},
    {"compass", 0, K_STYLE, "compass2dir"},
    {"bygraph", 0, K_STYLE, "bygraphstyle"},
    {"colors", 0, K_STYLE, "color"},
    {"schemes", 0, K_STYLE, "scheme"},
    {"graphs", 0, K_GRAPHS, nullptr},
    {"intensity", 0, K_STYLE, "intensity"},
    {"char", 4, K_CHAR, nullptr},
    {"ereturn", 4, K_ERETURN, nullptr},
};

// With a minimum, the word must be a prefix of the keyword and at least that long: "tickpos" has
// the 7 letters tickposition asks for, "tickpo" has not. An empty word matches nothing, since it
// is shorter than every nonzero minimum and equal to no keyword.
const keyword *match(const std::string &w) {
  for (const keyword &k : KEYWORDS) {
    const size_t n = strlen(k.word);
    if (k.min == 0
            ? w == k.word
            : w.size() >= (size_t)k.min && w.size() <= n && !strncmp(w.c_str(), k.word, w.size()))
      return &k;
  }
  return nullptr;
}

// These kinds show one text and pass on another, so cr_lists gives them a second array for the
// values. For the others the shown entry is itself the value, and the values text is left alone.
bool has_values(list_kind k) {
  return (k >= K_MATRIX && k <= K_SQUARE) || k == K_CONSTRAINT || k == K_STYLE;
}

// What the contents text asked for.
struct request {
  // The default also covers text that starts with no keyword: read_request returns 0 with K_LIST
  // still set, and cr_lists then leaves the contents as they were written.
  list_kind kind = K_LIST;
  const keyword *key = nullptr;
  // Set by a leading "_" on the keyword. It makes style_list leave out the "Default" entry.
  bool underscore = false;
  std::string written;  // the keyword as written, "_" included
  std::string name;     // the e() result, or owner and characteristic
  std::string charname;
};

// Reads the request from the parse string; 0 or the failing code.
int read_request(char *contents, request *rq) {
  // The second character alone decides the letter form. cr_lists has turned away empty text by
  // now, so index 1 is at worst the NUL.
  if (contents[1] == '(') {
    if (contents[0] != 'e') return 133;
    char *close = strchr(contents + 2, ')');
    if (close) *close = 0;
    rq->kind = K_ERETURN;
    // Takes at most 32 characters of the name. Without a ")" the name runs to the end of the text.
    rq->name.assign(contents + 2, 0, 32);
    return 0;
  }
  std::string w = tok_next(tok_chars_std);
  // Kept before the "_" is removed, because array names are built from it: "symbols" gives
  // _dc_symbols and "_symbols" gives _dc__symbols, so the lists with and without "Default" never
  // share an array.
  rq->written = w;
  if (!w.empty() && w[0] == '_') {
    rq->underscore = true;
    w.erase(0, 1);
  }
  const keyword *k = match(w);
  if (!k) return 0;
  rq->key = k;
  rq->kind = k->kind;
  switch (k->kind) {
    case K_LIST: {
      // The block's name replaces the whole text, so "list foo" becomes "foo". No array is built
      // for it here.
      const std::string block = tok_next(tok_chars_std);
      txt_lcopy(contents, block.c_str(), (int)DLG_LIST_CONTENTS_SIZE);
      return 0;
    }
    case K_CHAR: {
      char owner[33], cname[33];
      if (int rc = char_parse_ref(owner, cname, false, false)) return rc;
      rq->name = owner;
      rq->charname = cname;
      return 0;
    }
    case K_ERETURN: {
      rq->name = tok_next(tok_chars_std);
      return name_check(rq->name.c_str(), true);
    }
    default: return 0;
  }
}

// The array member name of the dialog (made when absent), emptied.
int named_array(cls_key dialog, const std::string &name, cls_key *array) {
  // An array that exists already is returned with its entries still in it. Callers that need it
  // empty run empty_array on it afterwards.
  cls_key k = cls_member_key(dialog, name.c_str());
  if (!k) {
    if (int rc = cls_setmember_array(dialog, name.c_str())) return rc;
    k = cls_member_key(dialog, name.c_str());
  }
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  *array = k;
  return 0;
}

// Pops from the end until the last index is negative. store overwrites by index and never
// shortens, so skipping this would leave the tail of a longer old list behind.
int empty_array(cls_key a) {
  while (cls_array_lastindex(a) >= 0)
    if (int rc = cls_array_pop(a)) return rc;
  return 0;
}

// Splits text at every blank: two blanks give an empty entry; the text
// after the last blank counts when not empty.
std::vector<std::string> split_words(const std::string &text) {
  // For "a  b " the result is "a", "" and "b": the second blank closes an empty entry, and nothing
  // is left after the last one. Empty text gives no entries.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// contents[i] and values[i] belong together. A kind for which has_values is true must use the
// two-argument add throughout, or the two arrays stop lining up.
struct entries {
  std::vector<std::string> contents, values;
  void add(const std::string &c) { contents.push_back(c); }
  void add(const std::string &c, const std::string &v) {
    contents.push_back(c);
    values.push_back(v);
  }
};

void matrices(list_kind kind, entries *e) {
  // The current matrix type is global state, set to the user type while the matrices are opened
  // and put back after the loop. A return from inside the loop would leave it changed.
  const int32_t saved = mat_cur_type;
  mat_cur_type = MAT_USER_TYPE;
  char name[33];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, name, MAT_USER_TYPE, &attr); o;
       o = obj_iterate(o, name, MAT_USER_TYPE, &attr)) {
    MatrixView v;
    mat_open(name, &v);
    if (!v.hdr) continue;
    // The shape tests overlap: a 1 by 1 matrix is listed under all five kinds, a 3 by 1 under
    // matrix, vector and column, and a 2 by 3 under matrix alone.
    const bool keep = kind == K_MATRIX || (kind == K_VECTOR && (v.rows == 1 || v.cols == 1)) ||
                      (kind == K_COLUMN && v.cols == 1) || (kind == K_ROW && v.rows == 1) ||
                      (kind == K_SQUARE && v.rows == v.cols);
    if (!keep) continue;
    char text[64];
    // The dimensions are for display only. A 3 by 2 matrix A is shown as "A[3,2]" and its value is
    // "A".
    std::snprintf(text, sizeof text, "%s[%d,%d]", name, v.rows, v.cols);
    e->add(text, name);
  }
  mat_cur_type = saved;
}

void names_of_type(int type, entries *e) {
  char name[33];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, name, type, &attr); o; o = obj_iterate(o, name, type, &attr))
    e->add(name);
}

void constraints(entries *e) {
  char name[33];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, name, CONSTRAINT_OBJTYPE, &attr); o;
       o = obj_iterate(o, name, CONSTRAINT_OBJTYPE, &attr)) {
    // Constraint objects are named by their number, so the name is converted to look up the text.
    // Constraint 3 with the text "a=b" is shown as "3: a=b" and has the value "3".
    const char *text = constraint_text((int32_t)std::atol(name));
    const std::string t = text ? text : "";
    std::string c = std::string(name) + ": " + t.substr(0, 33);
    if (t.size() > 32) c += "...";
    e->add(c, name);
  }
}

// Entries of a style list, loaded from the style files along the ado path
// when no one has loaded it yet (schemes are files of their own
// extension); 4012 when its arrays are not there even then.
int style_list(const request &rq, entries *e) {
  const std::string base = rq.key->style;
  if (base == "scheme") (void)gstyle_lookup_ext("__STYLES", "scheme", ".scheme");
  else (void)gstyle_lookup("__STYLES", base.c_str());
  // Names and labels are two arrays with matching indexes. The labels become the contents and the
  // names become the values.
  const cls_key names = cls_find_key(("__STYLES." + base).c_str());
  const cls_key labels = cls_find_key(("__STYLES_LABEL." + base).c_str());
  if (!names || !labels) return 4012;
  cls_key n = names, l = labels;
  (void)cls_deref(&n, nullptr, nullptr, nullptr);
  (void)cls_deref(&l, nullptr, nullptr, nullptr);
  if (!rq.underscore) e->add("Default", "");
  // The fixed entries come before those of the style files, so for "colors" index 0 is "Default"
  // with an empty value, index 1 is "Custom", and the first loaded color is at index 2.
  if (base == "color" || base == "margin") e->add("Custom", "custom");
  for (int32_t i = 0; i <= cls_array_lastindex(n); ++i) {
    const char *sn = cls_array_text_at(n, i);
    const char *sl = cls_array_text_at(l, i);
    // A missing text is stored as an empty string and not skipped, which keeps contents and values
    // the same length.
    e->add(sl ? sl : "", sn ? sn : "");
  }
  return 0;
}

// The entries of the request; *skip when nothing is built (a numeric e()).
int gather(const request &rq, entries *e, bool *skip) {
  *skip = false;
  switch (rq.kind) {
    case K_MATRIX:
    case K_VECTOR:
    case K_COLUMN:
    case K_ROW:
    case K_SQUARE: matrices(rq.kind, e); return 0;
    case K_SCALAR: names_of_type(SCALAR_OBJTYPE, e); return 0;
    case K_GLOBAL: names_of_type(MACRO_GLOBAL_TYPE, e); return 0;
    case K_VALUELABELS: names_of_type(VLAB_OBJTYPE, e); return 0;
    case K_CONSTRAINT: constraints(e); return 0;
    case K_ESTIMATES:
      for (int s = 0; s <= EST_HOLD_SYSTEM_SLOT; ++s)
        if (const char *n = held_name(s); n && *n) e->add(n);
      return 0;
    case K_STYLE: return style_list(rq, e);
    case K_GRAPHS: {
      const char *list = cls_member_string(cls_find_key("_Gr_Global"), "graphlist");
      for (const std::string &w : split_words(list ? list : "")) e->add(w);
      return 0;
    }
    case K_CHAR: {
      // The buffer starts out zeroed, so it reads as empty text, and gives no entries, if the
      // characteristic puts nothing in it.
      std::vector<char> buf(DLG_VALUE_SIZE);
      (void)char_get_n(rq.name.c_str(), rq.charname.c_str(), buf.data(), buf.size());
      for (const std::string &w : split_words(buf.data())) e->add(w);
      return 0;
    }
    case K_ERETURN: {
      // An absent result is skipped just like a numeric one. res_found_text below takes no name
      // and reads the result this call found, so no other lookup may come between them.
      if (eret_find(rq.name.c_str()) != RES_STRING) {
        *skip = true;
        return 0;
      }
      std::vector<char> buf(WORDS_MAX + 1);
      (void)res_found_text(buf.data(), buf.size());
      for (const std::string &w : split_words(buf.data())) e->add(w);
      return 0;
    }
    case K_LIST: return 0;
  }
  return 0;
}

// Writes entry i at index i and stops at the first failure, with the earlier entries already
// stored.
int store(cls_key a, const std::vector<std::string> &items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (int rc = cls_array_set_string(a, (int32_t)i, items[i].c_str())) return rc;
  return 0;
}

}  // namespace

int dlg_numbered_array(cls_key dialog, const char *prefix, char *name, cls_key *array) {
  for (int i = 0; i < NUMBERED_MAX; ++i) {
    // The 37 bytes hold a prefix of up to 33 characters, three digits and the NUL.
    std::snprintf(name, 37, "%s%d", prefix, i);
    if (cls_member_key(dialog, name)) continue;
    if (int rc = cls_setmember_array(dialog, name)) return rc;
    cls_key k = cls_member_key(dialog, name);
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    *array = k;
    return 0;
  }
  // The name is cleared so that the caller is not left with the last one tried, which belongs to
  // another member.
  name[0] = 0;
  return 1001;
}

int cr_lists(cls_key dialog, char *contents, char *values, bool refill, const char *contents_array,
             const char *values_array) {
  // Read before the contents are looked at, so a dialog without the version gives 111 even for an
  // empty list.
  const double version = dlg_get_num(dialog, "_dlg_version");
  if (is_missing(version)) {
    dlg_debug_msg("cr_lists did not get version key");
    return 111;
  }
  if (!contents || !*contents) return 0;
  request rq;
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(contents);
  int rc = read_request(contents, &rq);
  // Restored before rc is tested, so the caller's parse position also survives a request that
  // fails.
  tok_restore_all(&saved);
  if (rc) return rc;
  if (rq.kind == K_LIST) return 0;

  entries e;
  bool skip;
  // All entries are collected before any array is made, so a failure or a skip here leaves the
  // dialog object and both texts as they were.
  if ((rc = gather(rq, &e, &skip))) return rc;
  if (skip) return 0;

  const bool values_kind = has_values(rq.kind);
  // From version 900 on, style and graph lists have one array per written keyword, which controls
  // of the same dialog share. Other kinds, and older dialogs, get a new numbered array for each
  // control.
  const bool keyword_named = version >= 900 && (rq.kind == K_STYLE || rq.kind == K_GRAPHS);
  char cname[37] = {}, vname[37] = {};
  cls_key ca = CLS_NULL, va = CLS_NULL;
  // Picks the array for one side, contents or values. A refill uses the caller's array, or the
  // keyword-named one if none was given, and empties it. A first build takes _dc_ or _dv_ plus the
  // keyword when keyword_named, otherwise the next free _dclst_ or _dvlst_ number.
  auto choose = [&](const char *given, const char *prefix, const char *numbered, char *name,
                    cls_key *a) -> int {
    if (refill && given) {
      txt_lcopy(name, given, 37);
      if (int r = named_array(dialog, name, a)) return r;
      return empty_array(*a);
    }
    if (keyword_named || (refill && !given)) {
      txt_lcopy(name, (std::string(prefix) + rq.written).c_str(), 37);
      if (int r = named_array(dialog, name, a)) return r;
      return refill ? empty_array(*a) : 0;
    }
    return dlg_numbered_array(dialog, numbered, name, a);
  };
  if ((rc = choose(contents_array, "_dc_", "_dclst_", cname, &ca))) return rc;
  if (values_kind && (rc = choose(values_array, "_dv_", "_dvlst_", vname, &va))) return rc;
  // Arrays reused by a second control hold that control's entries already.
  if (!refill && keyword_named) {
    if ((rc = empty_array(ca))) return rc;
    if (va && (rc = empty_array(va))) return rc;
  }
  if ((rc = store(ca, e.contents))) return rc;
  if (va && (rc = store(va, e.values))) return rc;

  // The texts change only after both arrays are filled, so a failed store never leaves a control
  // naming a half-built list.
  txt_lcopy(contents, cname, (int)DLG_LIST_CONTENTS_SIZE);
  // For a style list, a values text the dialog wrote itself is kept. The other kinds with values
  // always have theirs replaced.
  if (values_kind && (rq.kind != K_STYLE || !values[0]))
    txt_lcopy(values, vname, (int)DLG_LIST_VALUES_SIZE);
  return 0;
}

int cr_lists_new(cls_key dialog, char *contents, char *values) {
  return cr_lists(dialog, contents, values, false, nullptr, nullptr);
}

int cr_lists_refill(cls_key dialog, const char *contents_spec, const char *values_spec,
                    const char *contents_array, const char *values_array) {
  // contents_spec and values_spec are copied whole, so that the control's members stay as they are.
  char c[DLG_LIST_CONTENTS_SIZE], v[DLG_LIST_VALUES_SIZE];
  txt_lcopy(c, contents_spec ? contents_spec : "", sizeof c);
  txt_lcopy(v, values_spec ? values_spec : "", sizeof v);
  // The array names that cr_lists writes go into the local copies and are dropped on return. Only
  // the arrays themselves carry the result.
  return cr_lists(dialog, c, v, true, contents_array, values_array);
}
