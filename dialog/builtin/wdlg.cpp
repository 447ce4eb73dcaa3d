// The programmable dialog box: wdctl fills the control table, wdlg shows the
// box and waits in the engine's wait until it closes, wdupdate refreshes the
// controls from their macros.  Every user action goes through the wdlg_
// action routines below, whether it comes from the box's widgets or a test.
#include "dialog/builtin/wdlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dialog/builtin/builtinrun.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "w/bridge.h"
#include "w/gui.h"
#include "w/menubar.h"
#include "w/pump.h"

const WdlgView *wdlg_view = nullptr;

namespace {

// The widest rectangle a widget takes.
constexpr int64_t WIDGET_MAX = 16777215;
constexpr int TITLE_MAX = 244;
constexpr int BAR_STATE_A = 7, BAR_STATE_B = 8;

enum Special : int { SP_DEFAULT = 0, SP_HELP = 1, SP_ESCAPE = 2 };
constexpr const char *special_names[3] = {"default", "help", "escape"};

struct WdlgBox {
  wdlg_control table[WDLG_MAX_CONTROLS];
  wdlg_live live[WDLG_MAX_CONTROLS];
  int count = 0;
  int special[3] = {-1, -1, -1};  // index of each special button, -1 none
  bool shown = false, looping = false;
  std::vector<int> order;  // focus order: every control but the statics
  int focus_pos = 0;
  int base_h = 0, base_v = 0;  // 0: taken from the back end at each show
  int saved_x = 0, saved_y = 0;
  bool first_show = true;
  int last_rc = 0;
  bool focus_moving = false;
};

WdlgBox box;

bool is_radio(int kind) { return kind == WDLG_RADBEGIN || kind == WDLG_RADIO || kind == WDLG_RADEND; }
bool is_combo(int kind) { return kind >= WDLG_SCOMBO && kind <= WDLG_MCOMBO; }
bool is_edit(int kind) { return kind == WDLG_EDIT || kind == WDLG_PASSWORD; }
bool is_mform(int kind) { return kind == WDLG_MCOMBO || kind == WDLG_MSIMPLE; }

// A token in the caller's class of characters; "" at the end.
std::string next(const char *chars) { return tok_next(chars); }

// Double quotes dropped; a single ampersand dropped, a doubled one kept once;
// at most 39 characters.
void store_label(char (&dst)[40], const std::string &src, bool ampersands) {
  std::string out;
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '"') continue;
    if (ampersands && c == '&') {
      if (i + 1 < src.size() && src[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  snprintf(dst, sizeof dst, "%.39s", out.c_str());
}

// An integer of the whole token with an optional sign.
bool int_token(const std::string &t, int *out) {
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return false;
  const long long v = strtoll(t.c_str(), nullptr, 10);
  *out = (int)std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  return true;
}

int read_int(int *out) {
  const std::string t = next(tok_chars_name);
  if (t.empty()) return err_report(198);
  if (!int_token(t, out)) return err_notfound(t.c_str());
  return 0;
}

int read_macro_name(char (&dst)[40]) {
  const std::string t = next(tok_chars_name);
  if (t.empty()) return err_report(198);
  const std::string name = t[0] == '"' ? t.substr(1) : t;
  if (int rc = name_check(name.c_str(), true)) return rc;
  store_label(dst, name, false);
  return 0;
}

int read_label(char (&dst)[40]) {
  const std::string t = next(tok_chars_min);
  if (t.empty()) return err_report(198);
  store_label(dst, t, true);
  return 0;
}

int read_rect(wdlg_control &c) {
  for (int *v : {&c.x, &c.y, &c.w, &c.h})
    if (int rc = read_int(v)) return rc;
  return 0;
}

// The macro's whole text, its name cut at blanks at both ends.
std::string macro_value(const char *name) {
  std::string n(name);
  n.erase(0, n.find_first_not_of(' '));
  n.erase(n.find_last_not_of(' ') + 1);
  if (n.empty()) return "";
  const char *t = macro_find(n.c_str());
  return t ? t : "";
}

void set_macro(const char *name, const std::string &text) { (void)macro_set(name, text.c_str()); }

void refresh(int i) {
  if (wdlg_view && wdlg_view->refresh) wdlg_view->refresh(i);
}

// The most characters an edit takes: its maxlen, else the macro limit.
size_t edit_limit(const wdlg_control &c) {
  return c.param > 0 ? (size_t)c.param : (size_t)WDLG_TEXT_MAX;
}

int64_t to_px(int v, int base, int div) {
  return std::clamp<int64_t>((int64_t)v * base / div, -WIDGET_MAX, WIDGET_MAX);
}

// ---- control state from and into macros --------------------------------------------

void check_set(int i, bool from_macro) {
  const std::string v = macro_value(box.table[i].macro);
  bool on = !v.empty() && v[0] != '0';
  if (!from_macro) on = !on;
  set_macro(box.table[i].macro, on ? "1" : "0");
  box.live[i].checked = on;
  refresh(i);
}

// The index of the radbegin that starts i's group (i itself for a radbegin).
int group_start(int i) {
  while (i > 0 && box.table[i].kind != WDLG_RADBEGIN) --i;
  return i;
}

void check_only(int first, int chosen) {
  for (int j = first; j < box.count; ++j) {
    const int k = box.table[j].kind;
    if (!is_radio(k)) continue;
    if (j > first && k == WDLG_RADBEGIN) break;
    const bool on = j == chosen;
    if (box.live[j].checked != on) {
      box.live[j].checked = on;
      refresh(j);
    }
    if (k == WDLG_RADEND) break;
  }
}

// n 0: a click on i; n > 0: the group ending at radend i has n buttons.
void radio_set(int i, int n) {
  const int first = group_start(i);
  if (n == 0) {
    int pos = 1;
    for (int j = first + 1; j <= i; ++j)
      if (is_radio(box.table[j].kind)) ++pos;
    if (box.table[i].kind == WDLG_RADBEGIN) pos = 1;
    check_only(first, i);
    set_macro(box.table[i].macro, std::to_string(pos));
    return;
  }
  int v = 1;
  if (!int_token(macro_value(box.table[i].macro), &v)) v = 1;
  v = std::clamp(v, 1, n);
  int pos = 0, chosen = first;
  for (int j = first; j <= i; ++j)
    if (is_radio(box.table[j].kind) && ++pos == v) {
      chosen = j;
      break;
    }
  check_only(first, chosen);
  set_macro(box.table[i].macro, std::to_string(v));
}

// Splits the list macro at the separator: pieces before a separator are
// items even when empty; the last piece only when it is not empty.
void fill_list(int i) {
  const wdlg_control &c = box.table[i];
  const char sep = c.param ? (char)c.param : ' ';
  const std::string list = macro_value(c.text);  // read whole
  std::vector<std::string> &items = box.live[i].items;
  items.clear();
  size_t start = 0;
  for (size_t p; (p = list.find(sep, start)) != std::string::npos; start = p + 1)
    items.push_back(list.substr(start, p - start));
  if (start < list.size()) items.push_back(list.substr(start));
}

void store_text(int i) { set_macro(box.table[i].macro, box.live[i].text); }

// The radio groups set from their radend macros.
void set_radio_groups() {
  int n = 0;
  for (int i = 0; i < box.count; ++i) {
    const int k = box.table[i].kind;
    if (k == WDLG_RADBEGIN) n = 1;
    else if (k == WDLG_RADIO || k == WDLG_RADEND) ++n;
    if (k == WDLG_RADEND && n > 0) {
      radio_set(i, n);
      n = 0;
    }
  }
}

bool static_has_text(const wdlg_control &c) {
  return c.kind == WDLG_STATIC && c.param != WDLG_SS_FILL && c.param != WDLG_SS_BLACKFRAME &&
         c.param != WDLG_SS_GRAYFRAME && c.param != WDLG_SS_WHITEFRAME;
}

// Every control's state at show time, before its widgets exist.
void create_controls() {
  box.order.clear();
  box.focus_pos = 0;
  for (int i = 0; i < box.count; ++i) {
    const wdlg_control &c = box.table[i];
    wdlg_live &l = box.live[i];
    l = wdlg_live{};
    l.rect = {(int32_t)to_px(c.x, box.base_h, 5), (int32_t)to_px(c.y, box.base_v, 8),
              (int32_t)to_px(c.w, box.base_h, 5), (int32_t)to_px(c.h, box.base_v, 8)};
    if (is_edit(c.kind)) l.text = macro_value(c.macro).substr(0, edit_limit(c));
    else if (static_has_text(c) || is_combo(c.kind)) l.text = macro_value(c.macro);
    if (c.kind == WDLG_CHECK) check_set(i, true);
    if (is_combo(c.kind)) fill_list(i);
    if (c.kind != WDLG_STATIC) box.order.push_back(i);
  }
  set_radio_groups();
}

void forget_specials() {
  for (int &s : box.special) s = -1;
}

void close_box() {
  if (!box.shown) return;
  box.shown = false;
  box.looping = false;
  if (wdlg_view && wdlg_view->destroy) wdlg_view->destroy();
  forget_specials();
}

void focus_index(int index) {
  if (wdlg_view && wdlg_view->focus) wdlg_view->focus(index, is_edit(box.table[index].kind));
}

void focus_next() {
  if (box.order.empty()) return;  // a box of statics: nothing takes the focus
  box.focus_pos = (box.focus_pos + 1) % (int)box.order.size();
  box.focus_moving = true;
  focus_index(box.order[(size_t)box.focus_pos]);
  box.focus_moving = false;
}

void set_focus_pos(int index) {
  for (size_t p = 0; p < box.order.size(); ++p)
    if (box.order[p] == index) box.focus_pos = (int)p;
}

// The command in the button's macro, run nested in the waiting wdlg.
int run_button(int i) {
  char name[33];
  snprintf(name, sizeof name, "%.32s", box.table[i].macro);
  if (char *b = strchr(name, ' ')) *b = 0;
  int32_t len = 0;
  const char *cmd = macro_find_len(name, &len);
  return builtin_run_command(cmd ? cmd : "", false);
}

// ---- wdctl ------------------------------------------------------------------------

int options_label_kind(wdlg_control &c) {
  for (std::string t; !(t = next(tok_chars_std)).empty();) {
    if (t == "left") c.param |= WDLG_LEFTTEXT;
    else if (t != "right") return err_notallowed(t.c_str());
  }
  if (c.kind == WDLG_RADBEGIN || c.kind == WDLG_RADEND) c.param |= WDLG_GROUP;
  return 0;
}

int options_button(wdlg_control &c) {
  for (std::string t; !(t = next(tok_chars_std)).empty();) {
    int s = -1;
    for (int k = 0; k < 3; ++k)
      if (t == special_names[k]) s = k;
    if (s < 0) return err_notallowed(t.c_str());
    if (box.special[s] >= 0) return err_name(3, special_names[s]);
    box.special[s] = box.count;
    if (s == SP_DEFAULT) c.param |= WDLG_DEFAULT;
  }
  return 0;
}

int options_combo(wdlg_control &c) {
  const char *p = tok_skip_blanks();
  size_t n = 0;
  while (p[n] && p[n] != ' ') ++n;
  const std::string t(p, n);
  tok_set(p + n);
  if (t.empty()) return 0;
  if (t.size() == 8 && t.compare(0, 6, "parse(") == 0 && t[7] == ')') {
    c.param = (unsigned char)t[6];
    return next(tok_chars_std).empty() ? 0 : err_notallowed(tok_buf);
  }
  return err_notallowed(t.c_str());
}

int options_edit(wdlg_control &c) {
  for (std::string t; !(t = next(tok_chars_std)).empty();) {
    if (t == "maxlen") {
      int v = 0;
      if (int rc = read_int(&v)) return rc;
      c.param = std::max(v, 0);
    } else if (t == "password") {
      c.kind = WDLG_PASSWORD;
    } else {
      return err_notallowed(t.c_str());
    }
  }
  return 0;
}

int options_static(wdlg_control &c) {
  static constexpr std::pair<const char *, int> styles[] = {
      {"left", WDLG_SS_LEFT},        {"right", WDLG_SS_RIGHT},         {"center", WDLG_SS_CENTER},
      {"fill", WDLG_SS_FILL},        {"blackframe", WDLG_SS_BLACKFRAME},
      {"grayframe", WDLG_SS_GRAYFRAME}, {"whiteframe", WDLG_SS_WHITEFRAME}};
  const std::string t = next(tok_chars_std);
  if (t.empty()) return 0;
  bool found = false;
  for (const auto &[name, style] : styles)
    if (t == name) c.param = style, found = true;
  if (!found) return err_notallowed(t.c_str());
  const std::string extra = next(tok_chars_std);
  return extra.empty() ? 0 : err_notallowed(extra.c_str());
}

struct KindWord {
  const char *name;
  int kind;
};
constexpr KindWord kind_words[] = {
    {"check", WDLG_CHECK},   {"radbegin", WDLG_RADBEGIN}, {"radio", WDLG_RADIO},
    {"radend", WDLG_RADEND}, {"button", WDLG_BUTTON},     {"scombo", WDLG_SCOMBO},
    {"ssimple", WDLG_SSIMPLE}, {"msimple", WDLG_MSIMPLE}, {"mcombo", WDLG_MCOMBO},
    {"edit", WDLG_EDIT},     {"static", WDLG_STATIC}};

int define_control(const std::string &word) {
  int kind = 0;
  for (const KindWord &k : kind_words)
    if (word == k.name) kind = k.kind;
  if (!kind) return err_notallowed(word.c_str());
  wdlg_control c;
  c.kind = kind;
  int rc = 0;
  if (kind == WDLG_CHECK || is_radio(kind) || kind == WDLG_BUTTON) {
    if (!(rc = read_label(c.text)) && !(rc = read_rect(c)) && !(rc = read_macro_name(c.macro)))
      rc = kind == WDLG_BUTTON ? options_button(c) : options_label_kind(c);
  } else if (is_combo(kind)) {
    if (!(rc = read_macro_name(c.text)) && !(rc = read_rect(c)) && !(rc = read_macro_name(c.macro)))
      rc = options_combo(c);
  } else if (kind == WDLG_EDIT) {
    if (!(rc = read_rect(c)) && !(rc = read_macro_name(c.macro))) rc = options_edit(c);
  } else {
    if (!(rc = read_macro_name(c.macro)) && !(rc = read_rect(c))) rc = options_static(c);
  }
  if (rc) return rc;
  box.table[box.count++] = c;
  return 0;
}

}  // namespace

int wdlg_count() { return box.count; }
const wdlg_control &wdlg_table(int index) { return box.table[index]; }
wdlg_live &wdlg_state_of(int index) { return box.live[index]; }
bool wdlg_shown() { return box.shown; }
const std::vector<int> &wdlg_focus_order() { return box.order; }
int wdlg_focus_pos() { return box.focus_pos; }
void wdlg_set_base_units(int h, int v) { box.base_h = h, box.base_v = v; }

void wdlg_reset() {
  close_box();
  box.count = 0;
  forget_specials();
  box.first_show = true;
  box.saved_x = box.saved_y = 0;
  box.last_rc = 0;
}

int wdctl_cmd() {
  if (builtin_no_windows()) return err_report(8002);
  if (box.shown)
    return err_line("You cannot define dialog controls while a dialog is on the screen", 198);
  const std::string word = next(tok_chars_std);
  if (word.empty()) return err_report(198);
  if (word == "clear") {
    const std::string extra = next(tok_chars_std);
    if (!extra.empty()) return err_notallowed(extra.c_str());
    box.count = 0;
    forget_specials();
    return 0;
  }
  if (box.count >= WDLG_MAX_CONTROLS) return err_line("too many dialog controls", 1000);
  return define_control(word);
}

int wdupdate(bool quiet) {
  if (builtin_no_windows()) return quiet ? 0 : err_report(8002);
  if (!box.shown) {
    if (!quiet) {
      const unsigned char saved = out_class;
      out_class = OUT_TEXT;
      (void)out_text("There is no dialog to update.");
      (void)out_newline();
      out_class = saved;
    }
    return 651;
  }
  for (int i = 0; i < box.count; ++i) {
    const wdlg_control &c = box.table[i];
    wdlg_live &l = box.live[i];
    if (c.kind == WDLG_CHECK) {
      check_set(i, true);
    } else if (static_has_text(c)) {
      l.text = macro_value(c.macro);
      refresh(i);
    } else if (is_edit(c.kind)) {
      l.text = macro_value(c.macro).substr(0, edit_limit(c));
      refresh(i);
    } else if (is_combo(c.kind)) {
      fill_list(i);
      l.text = macro_value(c.macro);
      store_text(i);
      refresh(i);
    }
  }
  set_radio_groups();
  return 0;
}

int wdupdate_cmd() {
  const std::string extra = next(tok_chars_std);
  if (!extra.empty()) return err_notallowed(extra.c_str());
  return wdupdate(false);
}

int wdlg_cmd() {
  if (builtin_no_windows()) return err_report(8002);
  tok_state start;
  tok_save(&start);
  if (next(tok_chars_std) == "update") return wdupdate(false);
  tok_restore(&start);
  if (box.shown) return err_line("There is already a dialog on the screen", 198);
  box.last_rc = 0;
  const std::string t = next(tok_chars_min);
  if (t.empty()) return err_line("You must specify a title for the dialog", 198);
  const std::string title = (t[0] == '"' ? t.substr(1) : t).substr(0, TITLE_MAX);
  int x = 0, y = 0, w = 0, h = 0;
  bool auto_x = false, auto_y = false;
  for (auto [v, dot] : {std::pair{&x, &auto_x}, std::pair{&y, &auto_y}}) {
    const std::string s = next(tok_chars_name);
    if (s.empty()) return err_report(198);
    if (s == ".") *dot = true;
    else if (!int_token(s, v)) return err_notfound(s.c_str());
  }
  if (int rc = read_int(&w)) return rc;
  if (int rc = read_int(&h)) return rc;
  if (const std::string extra = next(tok_chars_std); !extra.empty())
    return err_notallowed(extra.c_str());

  box.focus_moving = false;
  const int saved_h = box.base_h, saved_v = box.base_v;
  if (!box.base_h || !box.base_v) {
    int cx = 0, cy = 0;
    const char *sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (ui().text_extent && ui().text_extent(0, sample, &cx, &cy) && cx > 0 && cy > 0) {
      if (!box.base_h) box.base_h = (cx / 26 + 1) / 2;
      if (!box.base_v) box.base_v = cy;
    }
    if (!box.base_h) box.base_h = 6;
    if (!box.base_v) box.base_v = 13;
  }
  if (const UiFrameOps *f = ui_frame(); f && f->show_pane) f->show_pane(PANE_COMMAND, false);
  const int saved_level = modal_loop_level;
  modal_loop_level = 2;
  gui_set_busy();

  if (box.first_show) {
    UiRect main{0, 0, 0, 0};
    if (ui().dialog && ui().dialog->window_rect) (void)ui().dialog->window_rect(0, &main);
    if (auto_x) x = (main.cx - w) / 2;
    if (auto_y) y = (main.cy - h) / 2;
  } else {
    if (auto_x) x = box.saved_x;
    if (auto_y) y = box.saved_y;
  }
  x = std::max(x, 0);
  y = std::max(y, 0);
  box.first_show = false;

  create_controls();
  box.shown = box.looping = true;
  box.saved_x = x, box.saved_y = y;
  const UiRect rect{x, y, (int32_t)to_px(w, box.base_h, 5), (int32_t)to_px(h, box.base_v, 8)};
  if (wdlg_view && wdlg_view->create && !wdlg_view->create(title.c_str(), rect)) {
    box.shown = box.looping = false;
  }
  menubar_enable(false);
  gui_set_bar_state(BAR_STATE_A, false);
  gui_set_bar_state(BAR_STATE_B, false);
  wdlg_bring_forward();

  while (box.looping)
    if (!builtin_wait()) break;
  close_box();

  menubar_enable(true);
  gui_set_bar_state(BAR_STATE_A, true);
  gui_set_bar_state(BAR_STATE_B, true);
  if (const UiFrameOps *f = ui_frame(); f && f->show_pane) f->show_pane(PANE_COMMAND, true);
  modal_loop_level = saved_level;
  gui_set_ready();
  gui_focus_command();
  box.count = 0;
  forget_specials();
  box.base_h = saved_h, box.base_v = saved_v;

  ret_clear_slots();
  const double rx = std::max(box.saved_x, 0), ry = std::max(box.saved_y, 0);
  const SlotResult results[] = {{"x", 1, rx}, {"y", 2, ry}};
  if (int rc = ret_post_slots(results, 2)) return rc;
  return box.last_rc;
}

void wdlg_bring_forward() {
  if (!box.shown) return;
  if (wdlg_view && wdlg_view->raise) wdlg_view->raise();
  if (box.order.empty()) return;
  box.focus_moving = true;
  focus_index(box.order[(size_t)box.focus_pos]);
  box.focus_moving = false;
}

void wdlg_text_changed(int index, const char *text) {
  if (!box.shown || index < 0 || index >= box.count) return;
  const wdlg_control &c = box.table[index];
  if (!is_edit(c.kind) && !is_combo(c.kind)) return;
  box.live[index].text = text;
  if (is_edit(c.kind) && box.live[index].text.size() > edit_limit(c))
    box.live[index].text.resize(edit_limit(c));
  store_text(index);
}

void wdlg_combo_pick(int index, const char *item) {
  if (!box.shown || index < 0 || index >= box.count || !is_combo(box.table[index].kind)) return;
  wdlg_live &l = box.live[index];
  if (is_mform(box.table[index].kind) && l.text != item) l.text = l.text + " " + item;
  else l.text = item;
  refresh(index);
  store_text(index);
}

void wdlg_click(int index) {
  if (!box.shown || index < 0 || index >= box.count) return;
  set_focus_pos(index);
  switch (box.table[index].kind) {
    case WDLG_CHECK: check_set(index, false); break;
    case WDLG_BUTTON: {
      box.last_rc = run_button(index);
      if (!box.shown) return;
      (void)wdupdate(true);
      if (box.last_rc >= 3000 && box.last_rc <= 3099) close_box();
      break;
    }
    case WDLG_RADBEGIN:
    case WDLG_RADIO:
    case WDLG_RADEND:
      if (!box.focus_moving) radio_set(index, 0);
      break;
    default: break;
  }
}

bool wdlg_key(int index, int key) {
  if (!box.shown || index < 0 || index >= box.count) return false;
  const int kind = box.table[index].kind;
  const bool text_kind = is_edit(kind) || is_combo(kind);
  auto press = [](int special) {
    if (box.special[special] < 0) return false;
    wdlg_click(box.special[special]);
    return true;
  };
  switch (key) {
    case WDLG_KEY_TAB: focus_next(); return true;
    case WDLG_KEY_ENTER:
      if (kind == WDLG_BUTTON) {
        wdlg_click(index);
        return true;
      }
      if (!text_kind) return false;
      if (!press(SP_DEFAULT)) focus_next();
      return true;
    case WDLG_KEY_ESC: (void)press(SP_ESCAPE); return text_kind;
    case WDLG_KEY_F1: (void)press(SP_HELP); return text_kind;
    default: return false;
  }
}

void wdlg_focus_set(int index) {
  if (box.shown && !box.focus_moving) set_focus_pos(index);
}

void wdlg_moved(int x, int y) {
  if (box.shown) box.saved_x = x, box.saved_y = y;
}

void wdlg_close() { close_box(); }
