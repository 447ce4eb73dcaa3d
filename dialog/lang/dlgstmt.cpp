// The statements of a dialog file other than the controls: POSITION,
// DEFINE, SYNCHRONOUS_ONLY, MODAL, INCLUDE, the six buttons, the block
// openers DIALOG, SCRIPT, LIST and PROGRAM, their BEGIN lines and the lines
// of each block body up to END.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/lang/dlgopts.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "engine/class/clsobject.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/paths.h"

// The standard set less "@", "-" and "+": a DEFINE value such as @cx, +10 or
// -5 is one word.
static const char define_chars[] = " \\\"'`~:;,<>/?!|#$%^&*()=[]{}";

int dlg_read_name(char *dst) {
  const char *w = tok_next(tok_chars_std);
  // The check runs before the copy, so a refused word leaves dst untouched. The copy keeps at most
  // 32 characters and the terminator, which means a caller's buffer must hold 33 bytes.
  if (name_check(w, false)) return 198;
  std::snprintf(dst, 33, "%s", w);
  return 0;
}

// 101 when a word follows on the line.
static int nothing_more() { return *tok_next(tok_chars_std) ? 101 : 0; }

void *dlg_zalloc(size_t size) {
  void *p = mem_alloc((uint32_t)size);
  if (p) std::memset(p, 0, size);
  return p;
}

// The zeroed block stands in for a constructor: texts start empty, counts at 0 and line tables
// null. T must therefore stay a plain record without members that need construction.
template <class T>
static T *new_record() {
  return static_cast<T *>(dlg_zalloc(sizeof(T)));
}

// ---- POSITION, flags, DEFINE, INCLUDE -------------------------------------------

static int stmt_position(dlg_resource *res) {
  if (res->has_position) {
    dlg_debug_msg("POSITION already defined");
    return 110;
  }
  // The flag goes up only after all four values are read. dlg_parse_file tests it at the end, and
  // because it belongs to the resource, a second POSITION in an include file is refused too.
  if (int rc = dlg_read_position(&res->position, res)) return rc;
  res->has_position = 1;
  return 0;
}

static int stmt_synchronous(dlg_resource *res) {
  res->synchronous_only = 1;
  return 0;
}

static int stmt_modal(dlg_resource *res) {
  res->modal = 1;
  return 0;
}

// The value is settled when the line is read: first the @ words, from the last position read, then
// an earlier DEFINE of that name, then the word itself. After a position of 10 20 100 12, "DEFINE
// a @cx" stores "100", "DEFINE b a" stores "100" as well, and "DEFINE c +10" stores the text "+10"
// without adding anything.
int dlg_stmt_define(dlg_resource *res) {
  char name[33];
  if (int rc = dlg_read_name(name)) return rc;
  const std::string word = tok_next(define_chars);
  std::string text;
  auto num = [](int32_t v) { return std::to_string(v); };
  if (word == "@x") {
    text = num(dlg_prevpos.x);
  } else if (word == "@y") {
    text = num(dlg_prevpos.y);
  } else if (word == "@cx" || match_abbrev(word.c_str(), "@xsize", 3)) {
    text = num(dlg_prevpos.cx);
  } else if (word == "@cy" || match_abbrev(word.c_str(), "@ysize", 3)) {
    text = num(dlg_prevpos.cy);
  } else if (const char *v = cls_member_string(res->defs, word.c_str())) {
    // text takes its own copy, so redefining a name from its own value does not read from the
    // member being set.
    text = v;
  } else {
    text = word;
  }
  if (int rc = nothing_more()) return rc;
  return dlg_set_str(res->defs, name, text.c_str());
}

int dlg_stmt_include(dlg_resource *res) {
  // dlg_push_file does not check the depth itself, so this test keeps its write inside readers.
  // The dialog file counts as one of the ten.
  if (res->depth >= DLG_MAX_FILES) return err_report(1000);
  const char *w = tok_next(tok_chars_std);
  if (name_check(w, true)) return 198;
  char name[33];
  std::snprintf(name, sizeof name, "%s", w);
  if (int rc = nothing_more()) return rc;
  char path[4096];
  if (!adopath_find(name, "idlg", 1, path, sizeof path)) return 601;
  // The parser state is not reset: the line loop goes on with the new file's lines as if they
  // stood in place of the INCLUDE line, inside the same open block, and returns to this file at
  // the end of that one.
  return dlg_push_file(res, path);
}

// ---- buttons ----------------------------------------------------------------------

// The buttons in the order of their statements, with their defaults.
struct ButtonKind {
  const char *keyword;
  // Pointers to members let stmt_button serve all the buttons. A null uaction marks the one that
  // reads a view option in place of uaction and target.
  dlg_button dlg_resource::*record;
  unsigned char dlg_resource::*flag;
  const char *label, *uaction, *target;
};

static constexpr ButtonKind button_kinds[] = {
    {"OK", &dlg_resource::ok, &dlg_resource::has_ok, "OK", "command", "nuvra"},
    {"SUBMIT", &dlg_resource::submit, &dlg_resource::has_submit, "Submit", "command", "nuvra"},
    {"CANCEL", &dlg_resource::cancel, &dlg_resource::has_cancel, "Cancel", "", ""},
    {"RESET", &dlg_resource::reset, &dlg_resource::has_reset, "RESET", "_dlg_reset", ""},
    {"HELP", &dlg_resource::help, &dlg_resource::has_help, "HELP", nullptr, ""},
    {"COPY", &dlg_resource::copy, &dlg_resource::has_copy, "COPY", "command", "clipboard"},
};

static int stmt_button(dlg_resource *res, const ButtonKind &k) {
  if (res->*k.flag) return 110;
  // Setting the flag before the rest is parsed does no harm, since a failing statement makes
  // dlg_read release the whole resource.
  res->*k.flag = 1;
  dlg_button &b = res->*k.record;
  b = dlg_button{};
  if (int rc = dlg_read_name(b.name)) return rc;
  if (int rc = cmd_parse_options_only(true)) return rc;
  DlgOpts o;
  o.text("label", 1, b.label, sizeof b.label);
  if (k.uaction) {
    o.text("uaction", 7, b.uaction, DLG_SCRIPT_LINE_MAX + 1);
    o.text("target", 6, b.target, sizeof b.target);
  } else {
    char view[DLG_SCRIPT_LINE_MAX + 1];
    o.text("view", 4, view, sizeof view);
    std::string v = *view ? view : "help contents";
    while (!v.empty() && v.back() == ' ') v.pop_back();
    // The target is made to end in "|_new", with "##" put before it when the text has none: "help
    // x" becomes "help x##|_new", and "help x##m" becomes "help x##m|_new". The longest case is
    // 178 characters plus 7 plus the terminator, exactly the 186 bytes of uaction.
    v += v.find("##") != std::string::npos ? "|_new" : "##|_new";
    std::snprintf(b.uaction, sizeof b.uaction, "%s", v.c_str());
  }
  // Defaults are filled in after reading, so an option given with empty text gets the default just
  // like an absent one.
  if (!*b.label) std::snprintf(b.label, sizeof b.label, "%s", k.label);
  if (k.uaction && !*b.uaction) std::snprintf(b.uaction, sizeof b.uaction, "%s", k.uaction);
  if (!k.uaction) b.target[0] = 0;
  else if (!*b.target) std::snprintf(b.target, sizeof b.target, "%s", k.target);
  return o.finish();
}

// ---- block openers -------------------------------------------------------------------

static int stmt_dialog(dlg_resource *res) {
  if (res->npages >= DLG_MAX_PAGES) return 1001;
  auto *page = new_record<dlg_page>();
  if (!page) return 909;
  int rc = dlg_read_name(page->name);
  if (!rc) rc = cmd_parse_options_only(true);
  if (!rc) {
    DlgOpts o;
    o.text("title", 2, page->title, sizeof page->title);
    // label is a second name for title and is read only while title is empty. When both are given,
    // label is left untaken and finish reports it.
    if (!*page->title) o.text("label", 1, page->title, sizeof page->title);
    o.text("tabtitle", 3, page->tabtitle, sizeof page->tabtitle);
    rc = o.finish();
  }
  // Until it is put in the table the page is known only here, so a failure must free it here.
  if (rc) {
    mem_free(page);
    return rc;
  }
  res->pages[res->npages] = page;
  res->state = DLG_ST_DIALOG_BEGIN;
  return 0;
}

// SCRIPT, LIST and PROGRAM: a named record at the next free place.
template <class T, int N>
static int open_block(dlg_resource *res, T *(&table)[N], int32_t count, int32_t next_state) {
  // N comes from the table's own type, so the limit follows the array size. count is not raised
  // here; the body functions look for the open record at that same index.
  if (count >= N) return 1001;
  T *rec = new_record<T>();
  if (!rec) return 909;
  int rc = dlg_read_name(rec->name);
  if (!rc) rc = nothing_more();
  if (rc) {
    mem_free(rec);
    return rc;
  }
  table[count] = rec;
  res->state = next_state;
  return 0;
}

static int stmt_script(dlg_resource *res) {
  return open_block(res, res->scripts, res->nscripts, DLG_ST_SCRIPT_BEGIN);
}
static int stmt_list(dlg_resource *res) {
  return open_block(res, res->lists, res->nlists, DLG_ST_LIST_BEGIN);
}
static int stmt_program(dlg_resource *res) {
  return open_block(res, res->programs, res->nprograms, DLG_ST_PROGRAM_BEGIN);
}

// ---- the top-level table ------------------------------------------------------------

struct TopStatement {
  const char *keyword;
  // Called with the keyword already read, so the handler's first word is the one after it.
  int (*handler)(dlg_resource *);
};

static constexpr TopStatement top_statements[] = {
    {"POSITION", stmt_position},
    {"DEFINE", dlg_stmt_define},
    {"SYNCHRONOUS_ONLY", stmt_synchronous},
    {"MODAL", stmt_modal},
    {"INCLUDE", dlg_stmt_include},
    {"DIALOG", stmt_dialog},
    {"SCRIPT", stmt_script},
    {"LIST", stmt_list},
    {"PROGRAM", stmt_program},
};

int dlg_statement(dlg_resource *res) {
  const char *w = tok_next(tok_chars_std);
  for (const TopStatement &s : top_statements)
    if (tok_is(w, s.keyword)) return s.handler(res);
  for (const ButtonKind &k : button_kinds)
    if (tok_is(w, k.keyword)) return stmt_button(res, k);
  return 198;
}

// ---- block bodies ---------------------------------------------------------------------

// The rest of the line from its first word, trailing blanks removed.
static char *body_text() {
  // dlg_state_line has already taken the first word to look for END, so it is put back before the
  // rest is fetched. The trimming changes the line in place, which is why add_line stores a copy.
  tok_unget();
  return txt_trim(const_cast<char *>(tok_rest()));
}

// Appends a copy of text to a block's lines: 1001 when the block is full,
// 1004 when the text is longer than most, 909 when memory is refused.
static int add_line(char **lines, int32_t *count, int32_t capacity, const char *text,
                    size_t most) {
  if (*count >= capacity) return 1001;
  const size_t n = strlen(text);
  // A text of exactly the limit passes: 178 characters fit a script line, 179 give 1004.
  if (n > most) return 1004;
  char *copy = static_cast<char *>(mem_alloc((uint32_t)n + 1));
  if (!copy) return 909;
  std::memcpy(copy, text, n + 1);
  lines[(*count)++] = copy;
  return 0;
}

// END: the block open at index *count is counted; back to the top level.
static int end_block(dlg_resource *res, int32_t *count) {
  // With no pages yet, the open one sits at index 0; END makes the count 1 and the next opener
  // uses index 1. Words after END are not looked at.
  ++*count;
  res->state = DLG_ST_TOP;
  return 0;
}

static int body_script(dlg_resource *res, const char *w) {
  dlg_script *s = res->scripts[res->nscripts];
  if (tok_is(w, "END")) return end_block(res, &res->nscripts);
  // INCLUDE has no special meaning in a script or list body; such a line is stored as text.
  return add_line(s->lines, &s->nlines, DLG_MAX_SCRIPT_LINES, body_text(), DLG_SCRIPT_LINE_MAX);
}

// One pair of enclosing quotes, plain or compound, comes off a list item.
static void strip_item_quotes(char *t) {
  size_t n = strlen(t);
  // The length tests keep one quote from serving as both ends. For "abc" with its quotes n is 5,
  // so 3 characters move down and the terminator goes to index 3. Only the two ends are compared,
  // so quotes inside the item stay.
  if (n > 1 && t[0] == '"' && t[n - 1] == '"') {
    std::memmove(t, t + 1, n - 2);
    t[n - 2] = 0;
  } else if (n > 3 && t[0] == '`' && t[1] == '"' && t[n - 2] == '"' && t[n - 1] == '\'') {
    std::memmove(t, t + 2, n - 4);
    t[n - 4] = 0;
  }
}

static int body_list(dlg_resource *res, const char *w) {
  dlg_list *l = res->lists[res->nlists];
  if (tok_is(w, "END")) return end_block(res, &res->nlists);
  char *text = body_text();
  // Quotes come off before the length is checked, so the limit of 127 applies to the bare item.
  strip_item_quotes(text);
  return add_line(l->items, &l->nitems, DLG_MAX_LIST_ITEMS, text, DLG_LIST_ITEM_MAX);
}

static int body_program(dlg_resource *res, const char *w) {
  dlg_program *p = res->programs[res->nprograms];
  if (tok_is(w, "INCLUDE")) return dlg_stmt_include(res);
  if (tok_is(w, "END")) return end_block(res, &res->nprograms);
  return add_line(p->lines, &p->nlines, DLG_MAX_PROGRAM_LINES, body_text(),
                  DLG_PROGRAM_LINE_MAX);
}

static int body_dialog(dlg_resource *res, const char *w) {
  dlg_page *page = res->pages[res->npages];
  if (tok_is(w, "INCLUDE")) return dlg_stmt_include(res);
  if (tok_is(w, "END")) return end_block(res, &res->npages);
  if (tok_is(w, "DEFINE")) return dlg_stmt_define(res);
  // Tested after END, so a page holding all 200 controls can still be closed.
  if (page->ncontrols >= DLG_MAX_CONTROLS) return 1001;
  auto *def = new_record<dlg_ctrldef>();
  if (!def) return 909;
  // dlg_control_stmt reads the control's keyword itself, so the word goes back first.
  tok_unget();
  if (int rc = dlg_control_stmt(res, def)) {
    mem_free(def);
    return rc;
  }
  page->controls[page->ncontrols++] = def;
  return 0;
}

// The BEGIN line after an opener: "BEGIN" alone.
static int begin_line(dlg_resource *res, const char *w) {
  if (!tok_is(w, "BEGIN")) return 198;
  if (int rc = nothing_more()) return rc;
  // This relies on each BEGIN state being numbered just before its body state, as 3 and 4 or 9 and
  // 10; the enum must keep that order.
  ++res->state;
  return 0;
}

// Blank lines and lines starting with "*" are dropped by the line loop before this point, in block
// bodies too, so they neither reach a block nor count towards its capacity.
int dlg_state_line(dlg_resource *res) {
  const char *w = tok_next(tok_chars_std);
  switch (res->state) {
    case DLG_ST_SCRIPT: return body_script(res, w);
    case DLG_ST_LIST: return body_list(res, w);
    case DLG_ST_PROGRAM: return body_program(res, w);
    case DLG_ST_DIALOG: return body_dialog(res, w);
    default: return begin_line(res, w);
  }
}
