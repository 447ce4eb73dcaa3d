// return and sreturn, and the result listings.  Posting from a program is
// refused unless the program's results class is the one of the store.
#include "engine/interp/returncmd.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The printing class is switched per piece; the caller's comes back.
struct ClassKeeper {
  // Taken at construction and put back by the destructor, so an early return for an error or Break
  // also restores the caller's class.
  unsigned char saved = out_class;
  ~ClassKeeper() { out_class = saved; }
};

// Anything but e() and s() gets the letter r, the pending returns included.
char store_letter(int which) { return which == RES_E ? 'e' : which == RES_S ? 's' : 'r'; }

// A number as listed: "%18.0g" without its leading blanks, in the result
// class.
void print_number(double x) {
  char buf[OUT_MSGBUF_SIZE];
  numfmt_number_to(buf, "%18.0g", x);
  out_class = OUT_RESULT;
  // The class is left at OUT_TEXT, not at what it was before, so callers can go on with plain text
  // right after the number.
  out_text(txt_skip_spaces(buf));
  out_class = OUT_TEXT;
}

// ---- the full listing -------------------------------------------------------

struct Store {
  int which;
  int num_kind, str_kind, mat_kind;  // 0 when the store has none
  // Walks the fast slots by index until it returns false; null when the store has none, so test it
  // before calling.
  bool (*slot)(int, const char **, double *);
};

Store store_of(int which) {
  if (which == RES_E) return {which, RES_ENUM, RES_ESTR, RES_EMAT, eret_slot};
  if (which == RES_S) return {which, 0, RES_SSTR, 0, nullptr};
  return {which, RES_RNUM, RES_RSTR, RES_RMAT, rret_slot};
}

void section_head(const char *title) {
  out_class = OUT_TEXT;
  out_newline();
  out_text(title);
  out_newline();
}

int list_scalars(const Store &st) {
  const char *name;
  double value;
  // Probing slot 0 tells whether the fast slots hold anything, so the heading appears only when a
  // line will follow. For s() there is no slot function and the kind is 0, which ends the function
  // here, before any object is iterated.
  const bool any_slot = st.slot && st.slot(0, &name, &value);
  if (!any_slot && !res_kind_any(st.num_kind)) return 0;
  section_head("scalars:");
  // Numbers can sit in two places: the fast slots come first, then the named objects that took the
  // overflow or a spill.
  for (int i = 0; st.slot && st.slot(i, &name, &value); ++i) {
    res_name_column(store_letter(st.which), name, '=');
    out_space();
    print_number(value);
    out_newline();
    if (poll_step()) return 1;
  }
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, st.num_kind, &attr); o;
       o = obj_iterate(o, oname, st.num_kind, &attr)) {
    memcpy(&value, o, sizeof value);
    res_name_column(store_letter(st.which), oname, '=');
    out_space();
    print_number(value);
    out_newline();
    if (poll_step()) return 1;
  }
  return 0;
}

int list_macros(const Store &st, char *buf) {
  if (!res_kind_any(st.str_kind)) return 0;
  section_head("macros:");
  // Room for the text after the 25 characters of the name column, the quotes and the dots. With a
  // linesize of 80, w is 51: a text of 50 characters is shown whole, one of 51 is cut and closed
  // with two dots. The limits keep w usable on very narrow or very wide lines.
  int w = linesize - 29;
  if (w < 10) w = 10;
  if (w > 246) w = 246;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, st.str_kind, &attr); o;
       o = obj_iterate(o, oname, st.str_kind, &attr)) {
    const char *text = static_cast<const char *>(o);
    const bool cut = strlen(text) > (size_t)(w - 1);
    txt_lcopy(buf, text, cut ? w : line_capacity);
    res_name_column(store_letter(st.which), oname, ':');
    out_text("\"");
    out_class = OUT_RESULT;
    out_text(buf);
    out_class = OUT_TEXT;
    out_text(cut ? "..\"" : "\"");
    out_newline();
    if (poll_step()) return 1;
  }
  return 0;
}

// The dimensions text of a matrix, " r x c".
void print_dims(const void *m) {
  int32_t rows = 0, cols = 0;
  mat_dims(m, &rows, &cols);
  char buf[40];
  snprintf(buf, sizeof buf, " %d x %d", rows, cols);
  out_class = OUT_RESULT;
  out_text(buf);
  out_class = OUT_TEXT;
}

int list_matrices(const Store &st) {
  if (!st.mat_kind) return 0;
  // The posted b and V are held by the estimation code, not as named objects of the e() matrix
  // kind. They are tested apart, or the section would be missing when they are the only matrices.
  const bool posted = st.which == RES_E && (est_posted_b() || est_posted_V());
  if (!posted && !res_kind_any(st.mat_kind)) return 0;
  section_head("matrices:");
  if (st.which == RES_E) {
    const struct {
      const void *m;
      const char *name;
    } est[] = {{est_posted_b(), "b"}, {est_posted_V(), "V"}};
    for (const auto &e : est) {
      // Either of the two may be posted without the other.
      if (!e.m) continue;
      res_name_column('e', e.name, ':');
      print_dims(e.m);
      out_newline();
    }
  }
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, st.mat_kind, &attr); o;
       o = obj_iterate(o, oname, st.mat_kind, &attr)) {
    res_name_column(store_letter(st.which), oname, ':');
    print_dims(o);
    out_newline();
    if (poll_step()) return 1;
  }
  return 0;
}

int list_all(int which, char *buf) {
  const Store st = store_of(which);
  // The sections run in a fixed order and a nonzero code, which is a Break, skips all that follow,
  // the functions section included.
  int rc = list_scalars(st);
  if (!rc) rc = list_macros(st, buf);
  if (!rc) rc = list_matrices(st);
  if (!rc && which == RES_E && eret_has_sample()) {
    section_head("functions:");
    res_name_column('e', "sample", ' ');
    out_newline();
  }
  return rc;
}

// ---- the named listing ----------------------------------------------------------

void display_name(char *out, size_t size, int which, const char *name) {
  snprintf(out, size, "%c(%s)", store_letter(which), name);
}

void list_named_one(int which, const char *name) {
  char shown[OBJ_NAME_MAX + 8];
  display_name(shown, sizeof shown, which, name);
  // The find leaves its result in res_cursor, and the res_found_ readers and the payload below
  // take it from there. Another res_find before they run would make them show a different result.
  const int found = res_find(which, name);
  // Names of up to 9 characters line up: a name of 1 character gets 8 blanks, one of 9 gets none.
  const int pad = 9 - (int)strlen(name);
  out_class = OUT_TEXT;
  if (found == RES_NUMBER) {
    out_text("scalar ");
    out_text(shown);
    out_spaces(pad);
    out_text("=  ");
    print_number(res_found_num());
  } else if (found == RES_STRING) {
    out_text("local ");
    out_text(shown);
    out_spaces(pad);
    out_text(": \"");
    out_class = OUT_RESULT;
    out_text(res_found_str());
    out_class = OUT_TEXT;
    out_text("\"");
  } else {
    // Reached for every find code other than number and string. The caller has already refused
    // absent names, so the cursor is expected to hold a matrix here.
    out_text("matrix ");
    out_text(shown);
    out_spaces(pad);
    out_text(":");
    print_dims(res_cursor.payload);
  }
  out_newline();
}

}  // namespace

void res_name_column(char letter, const char *name, char sep) {
  const size_t n = strlen(name);
  char sepbuf[4] = {' ', sep, ' ', 0};
  char line[64];
  if (n <= 17) {
    // The padding, the letter, two parentheses and the name add up to 22: a name of 5 characters
    // gets 14 blanks, then 8 characters.
    snprintf(line, sizeof line, "%*s%c(%s)", (int)(19 - n), "", letter, name);
  } else {
    snprintf(line, sizeof line, "  %c(%.17s", letter, name);
    out_text(line);
    out_newline();
    char rest[40];
    // The second line carries the characters after the 17th. A name of 20 characters puts 17 on
    // the first line and 3 on this one, which is then filled with blanks to 22 so that sep stays
    // in its column.
    snprintf(rest, sizeof rest, "    %s)", name + 17);
    snprintf(line, sizeof line, "%-22s", rest);
  }
  out_text(line);
  out_text(sepbuf);
}

int res_debug_list() {
  std::vector<char> buf((size_t)line_bufsize);
  for (int which : {RES_R, RES_E, RES_S}) {
    out_class = OUT_TEXT;
    char head[8];
    snprintf(head, sizeof head, "%c():", store_letter(which));
    out_text(head);
    out_newline();
    // A Break in one store ends the whole listing; the later stores are not shown.
    if (int rc = list_all(which, buf.data())) return rc;
  }
  return 0;
}

int res_list_cmd(int which) {
  LineBuffer buf;
  if (!buf.p) return 9710;
  ClassKeeper keep;
  tok_state start;
  // The position is kept because the names are read twice, once to check them and once to list
  // them.
  tok_save(&start);
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] == 0) return list_all(which, buf.p);
  if (tok_is(tok, "_all")) {
    // The word _all must stand alone; a further word after it is an error, not a name to list.
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    return list_all(which, buf.p);
  }
  // Every name is checked and found before anything is listed.
  tok_restore(&start);
  while ((tok = tok_next(tok_chars_std))[0]) {
    if (int rc = name_check(tok, true)) return rc;
    // With the names checked in this pass, a bad or absent third name gives its error before the
    // first two have been printed.
    if (res_find(which, tok) == RES_ABSENT) {
      char shown[OBJ_NAME_MAX + 8];
      display_name(shown, sizeof shown, which, tok);
      return err_notfound(shown);
    }
  }
  tok_restore(&start);
  while ((tok = tok_next(tok_chars_std))[0] && !break_pending) list_named_one(which, tok);
  return break_pending ? 1 : 0;
}

// ---- return -------------------------------------------------------------

namespace {

// The console and do-files run with class 0, so posting is refused there as well; rc is the code
// of the store concerned, 151 for r() and 153 for s().
int need_class(uint8_t cls, int rc) { return prog_results_class == cls ? 0 : err_report(rc); }

// Words after a subcommand that takes none: "WORD not allowed", 101.
int nothing_more() {
  const char *tok = tok_next(tok_chars_std);
  return tok[0] ? err_notallowed(tok) : 0;
}

}  // namespace

int res_scalar_parse(char *name, double *value) {
  const char *tok = tok_next(tok_chars_name);
  // An equals sign in first place means the name was left out, as in "= 2".
  if (tok[0] == 0 || tok_is(tok, "=")) return err_report(198);
  if (int rc = name_check(tok, true)) return rc;
  // The copy has no bound of its own, so name_check must come first, and it must be made before
  // cmd_parse reads further tokens.
  strcpy(name, tok);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.exp_kind = 0;
  // The modes above have to be set before this call. It leaves the expression in weight_spec.exp
  // and the range in obs_range, from which the value is then computed.
  if (int rc = cmd_parse()) return rc;
  *value = eval_expr_double(&weight_spec.exp, obs_range.first);
  return 0;
}

int return_add() {
  const char *name;
  double value;
  // Fast slots have no object to move, so each is posted as a new pending number. A failure
  // returns before r() is touched, though slots already copied stay pending.
  for (int i = 0; rret_slot(i, &name, &value); ++i) {
    if (retpend_find(name) != RES_ABSENT) continue;
    if (int rc = retpend_setnum(name, value)) return rc;
  }
  // An object whose name is already pending is dropped, not moved, so no
  // name is ever pending twice.
  const int32_t l = local_level;
  // The level is part of the kind, which keeps the returns of nested programs apart: at level 2
  // numbers go to kind 66, strings to 130 and matrices to 194.
  const struct {
    int from, to;
  } moves[] = {
      {RES_RNUM, l + RETPEND_NUM}, {RES_RSTR, l + RETPEND_STR}, {RES_RMAT, l + RETPEND_MAT},
      {RES_RCOLS, l + RETPEND_COLS}, {RES_RROWS, l + RETPEND_ROWS},
  };
  // The matrix parts move with their values, so they are decided by the
  // values' names before any of them moves.
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (int kind : {RES_RNUM, RES_RSTR, RES_RMAT}) {
    void *o = obj_iterate(nullptr, oname, kind, &attr);
    while (o) {
      // The successor is fetched first because o may be deleted below, and the iteration needs a
      // live object to go on from.
      void *next = obj_iterate(o, oname, kind, &attr);
      const char *name = obj_head(o)->name;
      // The slots copied above count as pending by now, so a named object sharing a slot's name is
      // dropped and the slot's value wins.
      if (retpend_find(name) != RES_ABSENT) {
        // Row and column names are separate objects. Left behind, they would be moved too and end
        // up beside the pending result that kept the name.
        if (kind == RES_RMAT)
          for (int part : {RES_RROWS, RES_RCOLS})
            if (void *p = obj_lookup(name, part)) obj_delete(p);
        obj_delete(o);
      }
      o = next;
    }
  }
  for (const auto &m : moves) obj_movetype(m.from, m.to);
  // Must follow the moves: the objects no longer have r() kinds by then, so clearing does not take
  // them along. Done earlier, it would delete the results being handed over.
  rret_clear();
  return poll_step();
}

int return_cmd() {
  const char *tok = tok_next(tok_chars_std);
  // The minimum lengths keep local and list apart: "loc" is local, "li" is list, while "l" and
  // "lo" match neither and end in 198.
  if (match_abbrev(tok, "local", 3)) {
    if (int rc = need_class(RCLASS_R, 151)) return rc;
    return macro_define_cmd(MACDEF_RETURN);
  }
  if (match_abbrev(tok, "scalar", 3)) {
    if (int rc = need_class(RCLASS_R, 151)) return rc;
    char name[OBJ_NAME_MAX + 1];
    double value;
    if (int rc = res_scalar_parse(name, &value)) return rc;
    // The value goes to the pending returns of the level, so r() itself does not change until the
    // program's source ends or return add runs.
    return retpend_setnum(name, value);
  }
  if (match_abbrev(tok, "matrix", 3)) {
    if (int rc = need_class(RCLASS_R, 151)) return rc;
    return ret_matrix_cmd(0);
  }
  if (match_abbrev(tok, "dir", 3)) {
    if (int rc = nothing_more()) return rc;
    return 9999;
  }
  // No class is needed to list, so this works at the console too. It shows r(), not the pending
  // returns.
  if (match_abbrev(tok, "list", 2)) return res_list_cmd(RES_R);
  if (match_abbrev(tok, "drop", 4)) {
    if (int rc = need_class(RCLASS_R, 151)) return rc;
    return 9999;
  }
  // Unlike posting, clearing asks for no results class, but it refuses any further word.
  if (match_abbrev(tok, "clear", 5)) {
    if (int rc = nothing_more()) return rc;
    retpend_clear();
    return 0;
  }
  if (match_abbrev(tok, "add", 3)) {
    if (int rc = need_class(RCLASS_R, 151)) return rc;
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    return return_add();
  }
  return err_report(198);
}

// Because s() holds only strings, there is no scalar or matrix subcommand here; such words fall
// through to 198.
int sreturn_cmd() {
  const char *tok = tok_next(tok_chars_std);
  if (match_abbrev(tok, "local", 3)) {
    if (int rc = need_class(RCLASS_S, 153)) return rc;
    return macro_define_cmd(MACDEF_SRETURN);
  }
  if (match_abbrev(tok, "drop", 4)) {
    if (int rc = need_class(RCLASS_S, 153)) return rc;
    return 9999;
  }
  if (match_abbrev(tok, "list", 2)) return res_list_cmd(RES_S);
  if (match_abbrev(tok, "clear", 5)) {
    if (int rc = nothing_more()) return rc;
    sret_clear();
    return 0;
  }
  return err_report(198);
}
