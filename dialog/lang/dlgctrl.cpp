// The control statements of DIALOG blocks (one record layout and one option
// set per kind) and the position values that they and POSITION read:
// numbers, "." for the builder's default, "@" for the previous value,
// relative values after "+" or "-", and DEFINE names.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/lang/dlgopts.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "engine/class/clsobject.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"

// ---- positions ----------------------------------------------------------------------

// One coordinate from its text; prev is this coordinate's previous value.
// Sums are taken in 64 bits: a value outside the 32-bit range is refused.
static int position_value(const char *text, int32_t prev, int32_t *out) {
  // The default marker is stored like any other value, so an "@" in the next position repeats it.
  if (strcmp(text, ".") == 0) {
    *out = DLG_POS_DEFAULT;
    return 0;
  }
  if (strcmp(text, "@") == 0) {
    *out = prev;
    return 0;
  }
  // A leading sign always means relative, so a negative absolute coordinate cannot be written
  // directly. With a previous value of 10, "+5" gives 15 and "-5" gives 5.
  const bool relative = text[0] == '+' || text[0] == '-';
  // Only the plus is skipped, because from_chars does not accept one. A minus stays and makes n
  // negative, so the sum below serves both signs.
  const char *digits = text[0] == '+' ? text + 1 : text;
  const char *end = digits + strlen(digits);
  int64_t n = 0;
  // Refuses an empty text, a lone "+" and a doubled plus such as "++5".
  if (digits == end || *digits == '+') return 198;
  const auto [p, ec] = std::from_chars(digits, end, n);
  // The number must use up the whole text: "12a" stops at the "a" and is refused, as is a lone
  // "-".
  if (ec != std::errc() || p != end) return 198;
  const int64_t v = relative ? (int64_t)prev + n : n;
  if (v < INT32_MIN || v > INT32_MAX) return 198;
  *out = (int32_t)v;
  return 0;
}

// Reads four words in the order x, y, cx, cy. Each coordinate refers back to the same coordinate
// of the previous position, not to the one read just before it.
int dlg_read_position(dlg_position *pos, dlg_resource *res) {
  int32_t *const prev[4] = {&dlg_prevpos.x, &dlg_prevpos.y, &dlg_prevpos.cx, &dlg_prevpos.cy};
  int32_t v[4];
  for (int i = 0; i < 4; ++i) {
    std::string word = tok_next(tok_chars_name);
    // The name is replaced before the word is interpreted, so a DEFINE may stand for "@" or "+5"
    // as well as for a plain number. The replacement is made once and is not looked up again.
    if (const char *def = cls_member_string(res->defs, word.c_str())) word = def;
    if (int rc = position_value(word.c_str(), *prev[i], &v[i])) return rc;
  }
  *pos = {v[0], v[1], v[2], v[3]};
  // Reached only when all four values are good, so a refused position leaves the previous one
  // unchanged for later statements.
  dlg_prevpos = *pos;
  return 0;
}

// ---- options shared by the kinds -------------------------------------------------------

// error, default, option, tooltip and memory; a null field is not read.
static void common(DlgOpts &o, char (&error)[129], char (*dflt)[81], char (*option)[33],
                   char (*tooltip)[512], unsigned char *nomemory) {
  // The parameters are references and pointers to whole arrays, so sizeof gives the field's real
  // size here. With plain char pointers it would give the size of a pointer.
  o.text("error", 1, error, sizeof error);
  if (dflt) o.text("default", 7, *dflt, sizeof *dflt);
  if (option) o.text("option", 2, *option, sizeof *option);
  if (tooltip) o.text("tooltip", 1, *tooltip, sizeof *tooltip);
  if (nomemory) *nomemory = DlgOpts::nomemory();
}

// onclickon/clickon and onclickoff/clickoff: the short form only when the
// long one is empty.
static void click_actions(DlgOpts &o, char (&on)[179], char (&off)[179]) {
  o.text("onclickon", 9, on, sizeof on);
  // When both forms are given, the short one stays unread and is left for finish to deal with.
  if (!*on) o.text("clickon", 7, on, sizeof on);
  o.text("onclickoff", 10, off, sizeof off);
  if (!*off) o.text("clickoff", 8, off, sizeof off);
}

static void selchange(DlgOpts &o, char (&text)[179], char (&list)[33]) {
  o.text("onselchange", 11, text, sizeof text);
  // The list name is read only if no onselchange text was given, so the two are alternatives, not
  // a pair.
  if (!*text) o.text("onselchangelist", 15, list, sizeof list, 1);
}

// left, center, right: the first given sets the alignment; the others are
// then not read, so a second is refused.
static int32_t alignment() {
  // The results are 0 for left, 1 for center and 2 for right; with none of them given the text is
  // left aligned.
  if (DlgOpts::given("left", 4)) return 0;
  if (DlgOpts::given("center", 6)) return 1;
  if (DlgOpts::given("right", 5)) return 2;
  return 0;
}

// A spinner limit as a 32-bit integer: truncated toward zero, a value beyond
// the range held at its limit.
static int32_t saturate(double x) {
  // NaN fails both comparisons below and would reach the cast, whose result is then undefined, so
  // it is caught first. For the rest, 2.9 gives 2, -2.9 gives -2 and 3e9 gives INT32_MAX.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return (int32_t)std::trunc(x);
}

// min or max: the value reference's number when it gives a text, else the
// fallback.
static int32_t spinner_limit(DlgOpts &o, const char *name, int32_t fallback) {
  // The option holds a value reference, not a number, so it is read as text and then evaluated.
  char spec[81];
  o.text(name, 3, spec, sizeof spec);
  if (!*spec) return fallback;
  char out[5400];
  const double x = dlg_value_of(spec, out, sizeof out);
  // The text in out decides whether there is a value, not x, because a limit of 0 is valid and
  // cannot be told from a failure by the number alone.
  return *out ? saturate(x) : fallback;
}

// ---- the kinds --------------------------------------------------------------------------

static void opts_checkbox(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_checkbox *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  r->groupbox = DlgOpts::given("groupbox", 8);
  click_actions(o, r->onclickon, r->onclickoff);
}

static void opts_button(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_button *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, nullptr, nullptr, &r->tooltip, nullptr);
  o.text("onpush", 6, r->onpush, sizeof r->onpush);
  // The action for another platform's older systems is read and ignored.
  char ignored[179];
  // Reading the option is what makes it accepted; its text goes no further than this local buffer.
  o.text("onpush98", 8, ignored, sizeof ignored);
  // The name push is only looked for when onpush gave nothing.
  if (!*r->onpush) o.text("push", 4, r->onpush, sizeof r->onpush);
}

static void opts_text(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_text *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, nullptr, nullptr, nullptr, nullptr);
  r->align = alignment();
}

// This kind does not go through common, so not even the error option is read for it.
static void opts_textbox(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_textbox *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  r->align = alignment();
}

static void opts_radio(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_radio *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  // Stores 1 for first, 3 for last and 2 otherwise. If first is given, last is not read.
  if (DlgOpts::given("first", 1)) {
    r->loc = 1;
  } else if (DlgOpts::given("last", 2)) {
    r->loc = 3;
  } else {
    (void)DlgOpts::sw("middle", 1, 0);
    r->loc = 2;
  }
  click_actions(o, r->onclickon, r->onclickoff);
}

static void opts_groupbox(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_groupbox *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, nullptr, nullptr, nullptr, nullptr);
}

static void opts_edit(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_edit *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  r->max = opt_int("max", 3, -1);
  r->numonly = DlgOpts::given("numonly", 7);
  r->password = DlgOpts::given("password", 8);
  o.text("onclick", 7, r->onclick, sizeof r->onclick);
  o.text("onchange", 8, r->onchange, sizeof r->onchange);
  o.text("onreturnkey", 11, r->onreturnkey, sizeof r->onreturnkey);
}

static void opts_listbox(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_listbox *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  r->multiselect = (unsigned char)DlgOpts::sw("multiselect", 5, 11);
  o.text("contents", 4, r->contents, sizeof r->contents);
  o.text("values", 3, r->values, sizeof r->values, 1);
  o.text("ondblclick", 10, r->ondblclick, sizeof r->ondblclick);
  selchange(o, r->onselchange, r->onselchangelist);
}

static void opts_combobox(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_combobox *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  o.text("contents", 4, r->contents, sizeof r->contents);
  o.text("values", 3, r->values, sizeof r->values, 1);
  r->dropdownlist = DlgOpts::given("dropdownlist", 9);
  // With dropdownlist none of the words below is read, and dropdown and append stay as the
  // allocation left them.
  if (!r->dropdownlist) {
    r->dropdown = DlgOpts::given("dropdown", 8);
    // Spelling out regular changes nothing in the record; it is read only so that it is accepted.
    if (!r->dropdown) (void)DlgOpts::sw("regular", 7, 0);
    r->append = DlgOpts::given("append", 6);
  }
  selchange(o, r->onselchange, r->onselchangelist);
}

static void opts_color(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_color *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  o.text("onchange", 8, r->onchange, sizeof r->onchange);
}

// variant: VARNAME (one name, no allowcat).
static void opts_varlist(void *p, DlgOpts &o, bool varname) {
  auto *r = static_cast<dlg_ctl_varlist *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  // For VARNAME the option is left unread rather than ignored, so finish sees it as left over.
  if (!varname) r->allowcat = DlgOpts::given("allowcat", 8);
  r->allowts = DlgOpts::given("allowts", 7);
  r->varname = varname ? 1 : 0;
}

static void opts_spinner(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_spinner *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  o.text("onchange", 8, r->onchange, sizeof r->onchange);
  r->min = spinner_limit(o, "min", 0);
  r->max = spinner_limit(o, "max", 100);
  // Raises the upper limit rather than refusing the pair: min of 150 with no max meets the
  // fallback of 100, and max becomes 150.
  if (r->max < r->min) r->max = r->min;
  // Needs both default_ from common and the final min, so it comes last. A spinner with min 5 and
  // no default gets "literal 5".
  if (!*r->default_) std::snprintf(r->default_, sizeof r->default_, "literal %d", r->min);
}

static void opts_browse(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_browse *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  r->buttonwidth = opt_int("buttonwidth", 7, 75);
  o.text("dialogtitle", 8, r->dialogtitle, sizeof r->dialogtitle);
  r->save = DlgOpts::given("save", 4);
  o.text("filter", 6, r->filter, sizeof r->filter);
  o.text("defext", 6, r->defext, sizeof r->defext);
  o.text("onchange", 8, r->onchange, sizeof r->onchange);
  r->multiselect = DlgOpts::given("multiselect", 5);
}

static void opts_exp(void *p, DlgOpts &o, bool) {
  auto *r = static_cast<dlg_ctl_exp *>(p);
  o.text("label", 1, r->label, sizeof r->label);
  common(o, r->error, &r->default_, &r->option, &r->tooltip, &r->nomemory);
  r->buttonwidth = opt_int("buttonwidth", 7, 75);
  o.text("dialogtitle", 8, r->dialogtitle, sizeof r->dialogtitle);
  o.text("onchange", 8, r->onchange, sizeof r->onchange);
}

// These two templates give every record type accessors of the same signature, so the table can
// hold them and dlg_control_stmt can fill name and position without knowing the type.
template <class R>
static char *name_of(void *p) {
  return static_cast<R *>(p)->name;
}
template <class R>
static dlg_position *pos_of(void *p) {
  return &static_cast<R *>(p)->pos;
}

// The keywords in the order they are compared, with the record each fills.
struct CtlKind {
  const char *keyword;
  int32_t kind;
  size_t size;
  char *(*name)(void *);
  dlg_position *(*pos)(void *);
  void (*options)(void *, DlgOpts &, bool);
  bool variant;
};

// Takes size and both accessors from one type name, so that the three columns cannot disagree.
#define DLG_KIND(R) sizeof(R), name_of<R>, pos_of<R>
// VARLIST and VARNAME share kind, record and options function and differ only in variant; FILE is
// a second keyword for BROWSE. FRAME has its own record but is filled by opts_groupbox, so its
// layout must match dlg_ctl_groupbox in the fields written there.
static const CtlKind ctl_kinds[] = {
    {"CHECKBOX", DLG_CHECKBOX, DLG_KIND(dlg_ctl_checkbox), opts_checkbox, false},
    {"BUTTON", DLG_BUTTON, DLG_KIND(dlg_ctl_button), opts_button, false},
    {"TEXT", DLG_TEXT, DLG_KIND(dlg_ctl_text), opts_text, false},
    {"TEXTBOX", DLG_TEXTBOX, DLG_KIND(dlg_ctl_textbox), opts_textbox, false},
    {"RADIO", DLG_RADIO, DLG_KIND(dlg_ctl_radio), opts_radio, false},
    {"GROUPBOX", DLG_GROUPBOX, DLG_KIND(dlg_ctl_groupbox), opts_groupbox, false},
    {"FRAME", DLG_FRAME, DLG_KIND(dlg_ctl_frame), opts_groupbox, false},
    {"EDIT", DLG_EDIT, DLG_KIND(dlg_ctl_edit), opts_edit, false},
    {"LISTBOX", DLG_LISTBOX, DLG_KIND(dlg_ctl_listbox), opts_listbox, false},
    {"COMBOBOX", DLG_COMBOBOX, DLG_KIND(dlg_ctl_combobox), opts_combobox, false},
    {"COLOR", DLG_COLOR, DLG_KIND(dlg_ctl_color), opts_color, false},
    {"VARLIST", DLG_VARLIST, DLG_KIND(dlg_ctl_varlist), opts_varlist, false},
    {"VARNAME", DLG_VARLIST, DLG_KIND(dlg_ctl_varlist), opts_varlist, true},
    {"SPINNER", DLG_SPINNER, DLG_KIND(dlg_ctl_spinner), opts_spinner, false},
    {"BROWSE", DLG_BROWSE, DLG_KIND(dlg_ctl_browse), opts_browse, false},
    {"FILE", DLG_BROWSE, DLG_KIND(dlg_ctl_browse), opts_browse, false},
    {"EXP", DLG_EXP, DLG_KIND(dlg_ctl_exp), opts_exp, false},
};
#undef DLG_KIND

// Name, position and options are read in the order they stand on the line, each step only if the
// one before succeeded. def is written only on success and then holds the record; on failure it is
// untouched.
int dlg_control_stmt(dlg_resource *res, dlg_ctrldef *def) {
  const char *w = tok_next(tok_chars_std);
  const CtlKind *k = nullptr;
  // The loop does not stop at a match, so if two rows matched, the later one would be used.
  for (const CtlKind &c : ctl_kinds)
    if (tok_is(w, c.keyword)) k = &c;
  if (!k) return 198;
  void *rec = dlg_zalloc(k->size);
  if (!rec) return 909;
  int rc = dlg_read_name(k->name(rec));
  if (!rc) rc = dlg_read_position(k->pos(rec), res);
  if (!rc) rc = cmd_parse_options_only(true);
  if (!rc) {
    // Built only after the options have been parsed, since its readers work on that result.
    DlgOpts o;
    k->options(rec, o, k->variant);
    // The options functions return nothing, so an error met while reading them can only come out
    // here.
    rc = o.finish();
  }
  if (rc) {
    // The record is still owned here on every failure after its allocation, so this one place
    // frees it.
    mem_free(rec);
    return rc;
  }
  def->kind = k->kind;
  def->def = rec;
  return 0;
}
