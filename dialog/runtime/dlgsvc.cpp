// The services of the dialog controls.  Methods work on the class
// system's current object and find its members by plain name; windows are
// ids of the back end's handle table, kept in 4-byte blob members.
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/setcmd.h"
#include "w/uicontrols.h"
#include "w/fontprefs.h"
#include "w/menutable.h"
#include "w/msgbox.h"
#include "w/winsvc.h"

// Carries out what the dialog controls have in common, changing the current class object first and
// its window second. A text method takes its argument from the tokenizer and rewrites the value
// member; store then shows the result through dlg_show_text, which raises the flag below. Window
// calls go through function pointers of the back end, and many are tested first because a back end
// may leave them out. Most results are int codes with 0 for success. The file-wide text_window
// picks the window that store writes to, and dlg_value_method changes it for the length of one
// call.
bool dlg_ignore_change = false;
std::vector<dlg_sent_command> dlg_sent_commands;

namespace {

// An absent member gives id 0, which the callers take as "no window". The id is copied with memcpy
// because a blob is raw bytes with no promised alignment.
UiId cur_window(const char *member = "cwnd") {
  const void *p = dlg_cur_get_ptr(member);
  uint32_t id = 0;
  if (p) memcpy(&id, p, sizeof id);
  return id;
}

// Starts from the window id alone and lets ctrlinfo_resolve fill in the rest. A part that could
// not be found stays 0, so callers test hr or dck before using it.
ctrlinfo from_window(UiId hc) {
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.hc = hc;
  ctrlinfo_resolve(&ci, 1);
  return ci;
}

// ---- current-control state -------------------------------------------------------

int set_state(const char *routine, const char *member, double x) {
  // The member must already exist as a double; it is neither created nor converted here. The
  // routine name serves only the debug text.
  const cls_key k = dlg_cur_key(member);
  std::string msg = std::string(routine) + " " + member + " not found";
  if (!k || cls_typeof(k) != CLS_DOUBLE) {
    dlg_debug_msg(msg.c_str());
    return 111;
  }
  if (cls_set_double(k, x)) {
    msg = std::string(routine) + " set_num failure";
    dlg_debug_msg(msg.c_str());
    return 111;
  }
  return 0;
}

// ---- text methods -----------------------------------------------------------------

// The current control's value, a string item: 0, 111 or 4010.
int value_item(cls_key *k, std::string *text) {
  *k = dlg_cur_key("value");
  if (!*k) return 111;
  const char *s = cls_get_string(*k, nullptr);
  if (!s) return 4010;
  *text = s;
  return 0;
}


// The window member the text methods show their result in.
const char *text_window = "cwnd";

// The text is cut first, so the object and the window receive the same characters. The window is
// touched only after the object took the value, so a failed store leaves the old text on screen.
int store(cls_key k, std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  if (int rc = cls_set_string(k, text.c_str())) return err_report(rc);
  if (const UiId w = cur_window(text_window)) dlg_show_text(w, text.c_str());
  return 0;
}

// A selection offset: a missing or out-of-range one is the end.
size_t offset(const char *member, size_t len) {
  // Written as !(x >= 0) so that a NaN also counts as out of range. With a length of 5, offsets -1
  // and 7 both give 5, while 2.9 gives 2.
  const double x = dlg_cur_get_num(member);
  if (is_missing(x) || !(x >= 0) || x > (double)len) return len;
  return (size_t)x;
}

// Replaces the selection iStart..iEnd by the argument (with the blanks
// smartinsert adds), cut so that the whole fits the capacity; the
// selection moves by what was inserted.
int insert(size_t capacity, bool smart) {
  cls_key k;
  std::string value;
  if (int rc = value_item(&k, &value)) return rc;
  const std::string arg = dlg_word();
  // An empty argument ends here, so it does not delete the selected text.
  if (arg.empty()) return 0;
  size_t s = offset("iStart", value.size()), e = offset("iEnd", value.size());
  // The two members may come in either order; unswapped, e - s below would wrap around as an
  // unsigned number.
  if (s > e) std::swap(s, e);
  std::string ins = arg;
  if (smart) {
    // With the value "onetwo", both offsets 3 and the argument "x", a blank is added on both sides
    // and the result is "one x two". No blank is added at the very start or end of the value, nor
    // beside an existing one.
    if (arg.front() != ' ' && s > 0 && value[s - 1] != ' ') ins.insert(0, 1, ' ');
    if (arg.back() != ' ' && e < value.size() && value[e] != ' ') ins.push_back(' ');
  }
  // Only the inserted text gives way to the capacity, not the text around the selection. With
  // capacity 10, 8 characters and selection 2..4, kept is 6 and at most 4 characters go in. The
  // comparison before the subtraction prevents an unsigned wrap when kept already exceeds the
  // capacity. The smart blanks are added before this cut, so the trailing one is the first to go.
  const size_t kept = value.size() - (e - s);
  ins.resize(std::min(ins.size(), capacity > kept ? capacity - kept : 0));
  const std::string result = value.substr(0, s) + ins + value.substr(e);
  if (int rc = store(k, result, capacity)) return rc;
  const cls_key obj = cls_ctx.context;
  if (int rc = dlg_set_num(obj, "iStart", (double)(s + ins.size()))) return rc;
  return dlg_set_num(obj, "iEnd", (double)(e + ins.size()));
}

// ---- lists --------------------------------------------------------------------------

}  // namespace

// The array a control's member names: a member of the dialog, else a path.
cls_key dlg_list_array(const ctrlinfo *ctx, const char *member) {
  // The member holds the name of a list, not the list itself, hence the second lookup. The
  // dialog's own members are tried first and so win over an object of the same name elsewhere.
  const char *name = cls_member_string(ctx->cck, member);
  if (!name || !*name) return CLS_NULL;
  cls_key k = cls_member_key(ctx->rck, name);
  if (!k) k = dlg_find_key(name);
  // The key found may be a reference, so it is followed before its type is tested.
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k && cls_typeof(k) == CLS_ARRAY ? k : CLS_NULL;
}

// ---- tooltips -----------------------------------------------------------------------

void dlg_tooltip_create(UiId window, cls_key control, const char *text) {
  if (!text || !*text || !window) return;
  if (ui().window_set_tooltip) ui().window_set_tooltip(window, text);
  // The tooltip is the window's own: it stands as its own tooltip window.
  (void)dlg_set_id(control, "_TOOLHWND", window);
}

void dlg_tooltip_set(UiId window, cls_key control, const char *text) {
  // An empty text returns before anything is cleared, so the present tooltip stays.
  if (!text || !*text) return;
  // The old tooltip is cleared before the new one is made. In the other order the new text would
  // be wiped whenever both belong to the same window.
  if (const uint32_t old = dlg_get_id(control, "_TOOLHWND"); old && ui().window_set_tooltip)
    ui().window_set_tooltip(old, "");
  dlg_tooltip_create(window, control, text);
}

void dlg_tooltip_apply(UiId window, cls_key control) {
  if (const char *tip = cls_member_string(control, "tooltip")) dlg_tooltip_set(window, control, tip);
}

// ---- focus and keys -------------------------------------------------------------------

bool dlg_focus_leave(UiId control_window, UiId new_focus) {
  // Climbs at most three parents from new_focus looking for the control's dialog window. A control
  // on a page needs two steps (page, then dialog), which leaves one for a window nested inside a
  // control. With new_focus 0 the loop does not run and the answer is true.
  const ctrlinfo ci = from_window(control_window);
  if (!ci.hr) return false;
  UiId w = new_focus;
  for (int up = 0; up < 3 && w; ++up) {
    w = ui().window_parent ? ui().window_parent(w) : 0;
    if (w == ci.hr) return false;
  }
  return true;
}

bool dlg_tab_next(UiId window, int key, bool shift) {
  if (key != 9 || !ui().window_sibling || !ui().window_tab_stop) return false;
  // The siblings are taken as a ring: the walk ends when it comes back to the starting window, or
  // at 0 if the back end has no next one.
  for (UiId w = ui().window_sibling(window, shift); w && w != window;
       w = ui().window_sibling(w, shift)) {
    if (ui().window_tab_stop(w)) {
      ui().window_focus(w);
      return true;
    }
  }
  return ui().window_tab_stop(window);  // the focus stays where it is
}

bool dlg_key_default(cls_key control, UiId dialog_window, int key, bool shift) {
  if (key != 13 && key != 27) return false;
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.cck = control;
  ci.hr = dialog_window;
  ctrlinfo_resolve(&ci, 1);
  // If resolving gave no dialog object, the dialog window's user data supplies it, since
  // create_resource stores the object's key there.
  const cls_key rck = ci.rck ? ci.rck : (ci.hr && ui().window_data ? ui().window_data(ci.hr) : 0);
  if (!ci.hr || !rck) return false;
  const char *member = key == 27 ? "_dlg_btncancel" : shift ? "_dlg_btnsubmit" : "_dlg_btnok";
  const int id = key == 27 ? 98 : shift ? 99 : 97;
  // Without the member for this key nothing is sent, and false leaves the key to the caller.
  if (!cls_member_key(rck, member)) return false;
  // The button's id is read from the dialog object before the command runs, because a command can
  // end in dlg_window_close, which discards that object. The command itself passes 0 as the
  // button, so dlg_window_command finds it by the identifier.
  dlg_sent_commands.push_back({ci.hr, id, dlg_get_id(rck, member)});
  dlg_window_command(ci.hr, id, 0);
  return true;
}

bool dlg_click_activate(UiId control_window) {
  const ctrlinfo ci = from_window(control_window);
  if (!ci.hr) return false;
  win_activate(ci.hr);
  return true;
}

void dlg_note_focus(UiId control_window) {
  const ctrlinfo ci = from_window(control_window);
  if (ci.dck) (void)dlg_set_id(ci.dck, "_dlg_lastfocused", control_window);
}

void dlg_check_button(const ctrlinfo *ctx, int state) {
  // The control table's own setter is preferred; a back end without one gets the state as a plain
  // control value.
  if (!ctx->hc) return;
  if (ui().controls && ui().controls->set_check)
    ui().controls->set_check(ctx->hc, state);
  else
    ui().control_set_value(ctx->hc, state);
}

void dlg_show_text(UiId window, const char *text) {
  // Raised before the text is replaced, because the change notice can arrive while the call is
  // still running. Nothing in this function lowers it again.
  dlg_ignore_change = true;
  if (ui().controls && ui().controls->set_text)
    ui().controls->set_text(window, text);
  else
    ui().control_set_text(window, text);
}

int dlg_value_method(dlg_value_op op, size_t capacity, const char *window_member) {
  // The text methods have no window parameter, so the target is passed through this variable. It
  // keeps the pointer, not a copy, so window_member must stay valid until the method returns.
  text_window = window_member;
  int rc = 0;
  switch (op) {
    case DLG_VALUE_SET: rc = dlg_value_set(capacity); break;
    case DLG_VALUE_APPEND: rc = dlg_value_append(capacity); break;
    case DLG_VALUE_PREPEND: rc = dlg_value_prepend(capacity); break;
    case DLG_VALUE_INSERT: rc = dlg_value_insert(capacity); break;
    case DLG_VALUE_SMARTINSERT: rc = dlg_value_smartinsert(capacity); break;
  }
  // Put back after success and failure alike; otherwise a later direct call of a text method would
  // draw in the wrong window.
  text_window = "cwnd";
  return rc;
}

int ctl_setfocus() {
  if (const UiId w = cur_window(); w && ui().window_focus) ui().window_focus(w);
  return 0;
}

// These four change only the member of the object; the window itself is not touched here.
int disable_curcontrol() { return set_state("disable_curcontrol", "disabled", 1); }
int enable_curcontrol() { return set_state("enable_curcontrol", "disabled", 0); }
int hide_curcontrol() { return set_state("hide_curcontrol", "hidden", 1); }
int show_curcontrol() { return set_state("show_curcontrol", "hidden", 0); }

// ---- text methods -----------------------------------------------------------------------

int dlg_value_set(size_t capacity) {
  // The old value is fetched only to make sure that there is a string item to write to.
  cls_key k;
  std::string value;
  if (int rc = value_item(&k, &value)) return rc;
  const char *t = tok_next(tok_chars_std);
  std::string text;
  // A token that opens with a double quote is literal text and is used from its second character
  // on. Anything else is an expression: the token is handed back so that tok_rest returns the
  // expression whole.
  if (t[0] == '"') {
    text = t + 1;
    if (text.size() > DLG_VALUE_SIZE) text.resize(DLG_VALUE_SIZE);
  } else {
    tok_unget();
    const std::string rest = tok_rest();
    // The vector starts zeroed, so the text is empty if the evaluation writes nothing.
    std::vector<char> out(DLG_VALUE_SIZE);
    dlg_eval_default(rest.c_str(), out.data());
    text = out.data();
  }
  return store(k, text, capacity);
}

int dlg_value_append(size_t capacity) {
  cls_key k;
  std::string value;
  if (int rc = value_item(&k, &value)) return rc;
  std::string arg = dlg_word();
  // Only the room left after the old value is filled: with capacity 10 and 8 characters present, a
  // 5-character argument loses its last 3.
  arg.resize(std::min(arg.size(), capacity > value.size() ? capacity - value.size() : 0));
  return store(k, value + arg, capacity);
}

int dlg_value_prepend(size_t capacity) {
  cls_key k;
  std::string value;
  if (int rc = value_item(&k, &value)) return rc;
  const std::string arg = dlg_word();
  // Here the old value gives way instead, since store cuts the joined text at its end: with
  // capacity 5, "xyz" put before "abc" becomes "xyzab".
  return store(k, arg + value, capacity);
}

int dlg_value_insert(size_t capacity) { return insert(capacity, false); }
int dlg_value_smartinsert(size_t capacity) { return insert(capacity, true); }

// ---- lists ------------------------------------------------------------------------------

void dlg_list_value(const ctrlinfo *ctx, std::string *text) {
  // The two lists run in parallel and are matched by index: with contents Low, High and values 1,
  // 2 the text "High" becomes "2". A text that is not in contents is left as it is.
  const cls_key contents = dlg_list_array(ctx, "contents"), values = dlg_list_array(ctx, "values");
  if (!contents || !values) return;
  const int32_t i = cls_array_index_of(contents, text->c_str());
  if (i >= 0) *text = cls_array_text_at(values, i);
}

int32_t dlg_list_index(const ctrlinfo *ctx, std::string *text) {
  // The way back from dlg_list_value: in the same example "2" gives index 1 and the text becomes
  // "High". The values list is searched first, so a text found in both lists is read as a value.
  const cls_key contents = dlg_list_array(ctx, "contents"), values = dlg_list_array(ctx, "values");
  if (values) {
    const int32_t i = cls_array_index_of(values, text->c_str());
    if (i >= 0) {
      if (contents) *text = cls_array_text_at(contents, i);
      return i;
    }
  }
  return contents ? cls_array_index_of(contents, text->c_str()) : -1;
}

int dlg_index_value(const ctrlinfo *ctx, int32_t index, std::string *text, bool contents_only) {
  text->clear();
  // This also catches the -1 that dlg_list_index returns for a text in neither list.
  if (index < 0) {
    dlg_debug_msg("index2value failed; index <0");
    return 1;
  }
  const cls_key contents = dlg_list_array(ctx, "contents");
  const cls_key values = contents_only ? CLS_NULL : dlg_list_array(ctx, "values");
  // The choice is made per list, not per entry: once there is a values list, contents is not
  // consulted for an index that values lacks.
  const cls_key list = values ? values : contents;
  if (!list) return 1;
  *text = cls_array_text_at(list, index);
  return text->empty() ? 1 : 0;
}

bool dlg_longest_content(UiId control_window, std::string *text) {
  const ctrlinfo ci = from_window(control_window);
  const cls_key contents = dlg_list_array(&ci, "contents");
  text->clear();
  if (!contents) return false;
  for (int32_t i = 0; i <= cls_array_lastindex(contents); ++i) {
    const std::string s = cls_array_text_at(contents, i);
    // A strict comparison keeps the first of several equally long entries. Length is counted in
    // bytes, not in drawn width.
    if (s.size() > text->size()) *text = s;
  }
  return true;
}

// ---- positions ------------------------------------------------------------------------------

static double scale(bool x) {
  // 96 dots per inch is scale 1, and also the default without a screen_dpi hook. The scale does
  // not drop below 1: 144 gives 1.5, but 72 still gives 1.
  int dx = 96, dy = 96;
  if (ui().screen_dpi) ui().screen_dpi(&dx, &dy);
  return std::max(1.0, (x ? dx : dy) / 96.0);
}
double dlg_dpi_scale_x() { return scale(true); }
double dlg_dpi_scale_y() { return scale(false); }

UiRect dlg_scale_rect(UiRect r) {
  const double sx = dlg_dpi_scale_x(), sy = dlg_dpi_scale_y();
  // Each number is cut toward zero on its own: at scale 1.25 a 5 becomes 6 and a -5 becomes -6.
  return {(int32_t)std::trunc(r.x * sx), (int32_t)std::trunc(r.y * sy),
          (int32_t)std::trunc(r.cx * sx), (int32_t)std::trunc(r.cy * sy)};
}

int dlg_parse_position(dlg_position *pos) {
  // Starting from the present coordinates is what lets "." keep one; it still counts as given,
  // because continue passes through the loop's increment.
  int32_t v[4] = {pos->x, pos->y, pos->cx, pos->cy};
  int given = 0;
  for (; given < 4; ++given) {
    const std::string t = tok_next(tok_chars_name);
    if (t.empty()) break;
    if (t == ".") continue;
    int n;
    if (parse_int(t.c_str(), &n)) return 198;
    v[given] = n;
  }
  if (given < 2 || given == 3) return 198;
  if (given == 4) {
    // Trailing words need checking only after four coordinates; with fewer, the loop stopped
    // because the input had ended.
    if (int rc = cmd_no_args(false)) return rc;
    pos->cx = v[2];
    pos->cy = v[3];
  }
  // pos is written only after every check has passed, so an error leaves it unchanged.
  pos->x = v[0];
  pos->y = v[1];
  return 0;
}

int ctl_setposition() { return ctl_setposition_named("ctl_setposition"); }

int dlg_update_position(const char *routine, dlg_position *pos) {
  const cls_key k = dlg_cur_key("pos");
  if (!k) {
    dlg_debug_msg((std::string(routine) + " pos key not found").c_str());
    return 111;
  }
  uint32_t size = 0;
  const void *p = cls_get_blob(k, &size);
  if (!p || size < sizeof(dlg_position)) {
    dlg_debug_msg((std::string(routine) + " pos not found").c_str());
    return 111;
  }
  memcpy(pos, p, sizeof *pos);
  // The blob is rewritten only if the arguments parsed, so a bad command leaves the stored
  // position alone.
  if (int rc = dlg_parse_position(pos)) return rc;
  if (int rc = cls_set_blob(k, pos, sizeof *pos)) return err_report(rc);
  return 0;
}

int ctl_setposition_named(const char *routine) {
  dlg_position pos;
  if (int rc = dlg_update_position(routine, &pos)) return rc;
  // The object keeps dialog units and scaling happens only on the way to the window, so repeated
  // moves do not add up rounding or scale.
  if (const UiId w = cur_window()) dlg_move_scaled(w, pos);
  return 0;
}

void dlg_move_scaled(UiId window, const dlg_position &pos) {
  dlg_move_window(window, dlg_scale_rect({pos.x, pos.y, pos.cx, pos.cy}));
}

void dlg_move_window(UiId window, UiRect r) {
  if (ui().window_move) ui().window_move(window, r);
}

int dlg_set_position(cls_key dialog, double x, double y) {
  cls_key p;
  // Stops at the first failure, so an error may leave xloc already changed and yloc not.
  if (int rc = dlg_make_member(dialog, "_dlg_POSITION", "d_position", &p)) return rc;
  if (int rc = dlg_set_num(p, "xloc", x)) return rc;
  return dlg_set_num(p, "yloc", y);
}

int dlg_get_position(cls_key dialog, double *x, double *y) {
  const cls_key p = cls_member_key(dialog, "_dlg_POSITION");
  // On 111 neither *x nor *y is written, so the caller must test the result before reading them.
  if (!p || cls_typeof(p) != CLS_INSTANCE) return 111;
  *x = dlg_get_num(p, "xloc");
  *y = dlg_get_num(p, "yloc");
  return 0;
}

// ---- others ------------------------------------------------------------------------------

static cls_key first_page(cls_key dialog) {
  const cls_key dyn = cls_dynamic_members(dialog);
  for (int32_t i = 0; i <= cls_array_lastindex(dyn); ++i) {
    // Entries may be references and are followed before the page test; the first page in array
    // order wins.
    cls_key k = cls_array_get(dyn, i);
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    if (dlg_is_page(k)) return k;
  }
  return CLS_NULL;
}

const char *dlg_first_page_label(cls_key dialog) {
  const cls_key page = first_page(dialog);
  return page ? cls_member_string(page, "label") : nullptr;
}

int dlg_set_first_page_label(cls_key dialog, const char *text) {
  const cls_key page = first_page(dialog);
  return page ? dlg_set_str(page, "label", text) : 111;
}

int dlg_invoke_error(int rc, const char *name) {
  if (rc == 1000 || rc == 301) return rc;
  // snprintf cuts a long name to fit the line instead of overrunning it. The code is returned
  // unchanged, so a caller can pass this call's result straight on.
  char line1[96], line2[32];
  snprintf(line1, sizeof line1, "Unable to invoke %s dialog", name);
  snprintf(line2, sizeof line2, "(error %d)", rc);
  (void)stopbox(BOX_STOP, line1, line2);
  return rc;
}

void dlg_set_wait_cursor(bool on) {
  if (ui().set_wait_cursor) ui().set_wait_cursor(on);
}

UiId dlg_tab_brush(UiId, UiId) { return 0; }

void dlg_menu_copypaste(UiId edit_window, UiId menu) {
  // Menu 0 is refused first, so it cannot match if the tag lookup gives 0 as well.
  if (!menu || menu != menu_by_tag("nvEdit")) return;
  const bool selected = ui().edit_has_selection && ui().edit_has_selection(edit_window);
  std::string clip;
  const bool text = ui().clipboard_get_text && ui().clipboard_get_text(&clip) && !clip.empty();
  menu_enable_id(menu, 146, selected);
  menu_enable_id(menu, 147, text);
}

FontDesc dlg_gui_font_desc() {
  FontDesc f{};
  f.height = -11;
  f.weight = 400;
  snprintf(f.face, sizeof f.face, "Liberation Sans");
  return f;
}

void dlg_set_gui_font(UiId window) {
  const FontDesc f = dlg_gui_font_desc();
  if (ui().window_set_font) ui().window_set_font(window, &f);
}

bool dlg_text_extent(UiId window, const char *text, int *cx, int *cy) {
  *cx = *cy = 0;
  // The sizes are already 0 by now, so a caller that ignores the result, as make_children does,
  // still reads defined numbers.
  return ui().text_extent && ui().text_extent(window, text, cx, cy);
}

int dlg_quote_list(cls_key array, char *buf, size_t size) {
  if (size) buf[0] = '\0';
  // The texts are collected before any is quoted, because the quoting depends on how many there
  // are: a lone a stays a, while a and b become "a" "b".
  std::vector<std::string> texts;
  for (int32_t i = 0; i <= cls_array_lastindex(array); ++i) {
    const cls_key e = cls_array_get(array, i);
    if (!e) continue;
    const char *s = cls_get_string(e, nullptr);
    texts.push_back(s ? s : cls_array_text_at(array, i));
  }
  std::string out;
  for (const std::string &t : texts) {
    const bool compound = t.find_first_of("\"()") != std::string::npos;
    std::string piece = compound ? "`\"" + t + "\"'" : texts.size() > 1 ? "\"" + t + "\"" : t;
    if (!out.empty()) piece.insert(0, 1, ' ');
    // The 1 is for the closing null, and the piece already includes its separating blank. The
    // result "a" "b" has 7 characters and so needs a size of 8. Since buf is written only after
    // the loop, 912 leaves it as the empty string set at the top.
    if (out.size() + piece.size() + 1 > size) return 912;
    out += piece;
  }
  memcpy(buf, out.c_str(), out.size() + 1);
  return 0;
}
