// The combo box: items from a list of the dialog, its value the values
// entry of the chosen item (or the text of its edit field), and a
// selection action for every choice or one per item.  In append mode a
// choice adds its value to the field's text.  Texts are whole strings; one
// longer than the control holds is refused with a beep, never cut.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlglists.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/core/errors.h"
#include "engine/interp/tokenizer.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

enum form { REGULAR, DROPDOWN, DROPLIST };

// When both members are 1, dropdown wins over dropdownlist.
form form_of(cls_key obj) {
  if (dlg_get_num(obj, "dropdown") == 1) return DROPDOWN;
  if (dlg_get_num(obj, "dropdownlist") == 1) return DROPLIST;
  return REGULAR;
}

bool append_mode(cls_key obj) { return dlg_get_num(obj, "appendtxt") == 1; }

const UiControlOps *ops() { return ui().controls; }

// The text each combo box's edit field had after the last change the
// control saw (the user's typing, a choice, the program's text): a choice
// in append mode adds to it.
std::map<UiId, std::string> shown;

// Writes the field and its record together, so that append_choice later adds to what is really
// shown. The record is keyed by the combo box's window, not the field's. A drop list has no cwnd2,
// so for it this does nothing.
void show_field(const ctrlinfo *ctx, const std::string &text) {
  const UiId field = dlg_get_id(ctx->cck, "cwnd2");
  if (!field) return;
  if (ops() && ops()->set_text) ops()->set_text(field, text.c_str());
  shown[ctx->hc] = text;
}

// A negative index from list_add, or no list_add at all, counts as failure.
int addstring(const ctrlinfo *ctx, const char *text) {
  if (ops() && ops()->list_add && ops()->list_add(ctx->hc, text) >= 0) return 0;
  dlg_error_msg("Error in adding the string to ComboBox control");
  return 111;
}

void fill(const ctrlinfo *ctx) {
  const cls_key list = dlg_list_array(ctx, "contents");
  if (!list) return;
  // The last index is included, and the first failure ends the loop, so the error is reported once
  // and not for each remaining item.
  for (int32_t i = 0; i <= cls_array_lastindex(list); ++i)
    if (addstring(ctx, cls_array_text_at(list, i))) break;
}

// The result is -1 when the platform layer offers no list_current.
int current(const ctrlinfo *ctx) {
  return ops() && ops()->list_current ? ops()->list_current(ctx->hc) : -1;
}

void set_current(const ctrlinfo *ctx, int index) {
  if (ops() && ops()->list_set_current) (void)ops()->list_set_current(ctx->hc, index);
}

// The control's text: its edit field's, or the chosen item's.
std::string control_text(const ctrlinfo *ctx) {
  const UiId field = dlg_get_id(ctx->cck, "cwnd2");
  return dlg_window_text(field ? field : ctx->hc);
}

// Puts a whole text into the control, then brings the value member and the selection action into
// line with it. initial is true just for the call from combobox_create. A text over the capacity
// changes nothing and runs no action.
bool put_value(const ctrlinfo *ctx, std::string text, bool initial) {
  if (text.size() > DLG_COMBO_CAPACITY) {
    ui().beep();
    return false;
  }
  const form f = form_of(ctx->cck);
  int32_t index = -1;
  // A plain combo box is not searched and keeps index -1, as does a drop-down while it is being
  // created. A drop list must show one of its items, so a text without a match selects item 0.
  if (f == DROPLIST || (f == DROPDOWN && !initial)) {
    index = dlg_list_index(ctx, &text);
    if (f == DROPLIST && index < 0) index = 0;
  }
  if (dlg_get_id(ctx->cck, "cwnd2")) {
    // The old selection is dropped before the field is written, so that the new text is what
    // remains in the field.
    if (index < 0 && !initial) set_current(ctx, -1);
    show_field(ctx, text);
  }
  if (f == DROPLIST || index >= 0) set_current(ctx, index);
  (void)combobox_setvalue(ctx, false);
  (void)combobox_selchange(ctx);
  return true;
}

// A choice in append mode: the chosen value joins the text the field had.
void append_choice(const ctrlinfo *ctx, int index) {
  const UiId field = dlg_get_id(ctx->cck, "cwnd2");
  if (!field || index < 0) return;
  // The record is used because the field itself may already show the chosen item instead of the
  // text it had before.
  const std::string old = shown[ctx->hc];
  std::string item;
  if (ops() && ops()->list_item) (void)ops()->list_item(ctx->hc, index, &item);
  dlg_list_value(ctx, &item);
  std::string combined = old;
  // With "a b" in the field, choosing "c" gives "a b c"; a field that already ends in a blank gets
  // no second one. An item equal to the whole old text is not added again.
  if (item != old) {
    if (!combined.empty() && combined.back() != ' ') combined += ' ';
    combined += item;
  }
  if (combined.size() > DLG_COMBO_CAPACITY) {
    ui().beep();
    // A refused choice still goes through show_field, which puts the old text back in place of the
    // chosen item.
    combined = old;
  }
  show_field(ctx, combined);
  // As the page hears of the field's change.
  (void)combobox_setvalue(ctx, true);
}

// ---- methods -------------------------------------------------------------------------

ctrlinfo cur() { return dlg_ctx_of(cls_ctx.context); }

int combobox_additem() {
  const ctrlinfo ci = cur();
  // The word is read before the window is checked, so the argument is consumed even when the call
  // fails.
  const std::string text = dlg_word();
  if (!ci.hc) {
    dlg_debug_msg("combobox_additem cwnd not found");
    return 111;
  }
  return addstring(&ci, text.c_str()) ? 1 : 0;
}

// Adds to the stored value, not to the field's text, and shows the result in the field. A drop
// list ignores the call, and a result over the capacity beeps; both return 0, so neither counts as
// an error to the caller.
int combobox_append() {
  const ctrlinfo ci = cur();
  if (!ci.hc || form_of(ci.cck) == DROPLIST) return 0;
  const cls_key k = cls_member_key(ci.cck, "value");
  if (!k) {
    dlg_debug_msg("combobox_append value not found");
    return 111;
  }
  const char *v = cls_get_string(k, nullptr);
  if (!v) return err_report(4010);
  const std::string text = v + dlg_word();
  if (text.size() > DLG_COMBO_CAPACITY) {
    ui().beep();
    return 0;
  }
  if (int rc = cls_set_string(k, text.c_str())) return err_report(rc);
  show_field(&ci, text);
  return 0;
}

// prepend, insert and smartinsert through the value methods, refused when
// the whole would pass the capacity.
template <dlg_value_op OP>
int text_method() {
  // Indexed by the operation; the first two places belong to set and append, which have no
  // instance here.
  static constexpr const char *names[] = {"", "", "combo_prepend value not found",
                                          "combo_insert value not found",
                                          "combo_smartinsert value not found"};
  const ctrlinfo ci = cur();
  if (!ci.hc || form_of(ci.cck) == DROPLIST) return 0;
  const char *v = cls_member_string(ci.cck, "value");
  // The word is read just to measure it, then put back for dlg_value_method to read.
  const std::string arg = dlg_word();
  (void)tok_unget();
  // A smart insert is counted with two extra blanks: a value of 5 characters and a word of 3 need
  // room for 10.
  const size_t blanks = OP == DLG_VALUE_SMARTINSERT ? 2 : 0;
  // On refusal the word is read once more, so that it does not stay behind in the input.
  if (v && strlen(v) + arg.size() + blanks > DLG_COMBO_CAPACITY) {
    (void)dlg_word();
    ui().beep();
    return 0;
  }
  const int rc = dlg_value_method(OP, DLG_COMBO_CAPACITY, "cwnd2");
  // A combo box's field sends its page no change notice of its own.
  dlg_ignore_change = false;
  if (rc == 111) dlg_debug_msg(names[OP]);
  // The operation wrote the field without show_field, so the record is taken afresh from the
  // control.
  if (rc == 0) shown[ci.hc] = control_text(&ci);
  return rc;
}

// Empties the list, the field and its record, and then the value. Without a window it stops at
// once with 0 and leaves the value alone; a missing value member is found after the control has
// been cleared.
int combobox_clearall() {
  const ctrlinfo ci = cur();
  if (!ci.hc) {
    dlg_debug_msg("combobox_clearall cwnd not found");
    return 0;
  }
  if (ops() && ops()->list_reset) ops()->list_reset(ci.hc);
  show_field(&ci, "");
  if (!cls_member_key(ci.cck, "value")) {
    dlg_debug_msg("combobox_clearall value not found");
    return 111;
  }
  return dlg_set_str(ci.cck, "value", "");
}

int combobox_delitem() {
  const ctrlinfo ci = cur();
  const std::string text = dlg_word();
  if (!ci.hc) {
    dlg_debug_msg("combobox_delitem cwnd not found");
    return 111;
  }
  if (const int i = dlg_list_find(ci.hc, text, false); i >= 0) {
    (void)ops()->list_delete(ci.hc, i);
    return 0;
  }
  dlg_debug_msg("combobox_delitem combobox empty");
  return 111;
}

int combobox_forceselchange() {
  const ctrlinfo ci = cur();
  // Goes in as a program's selection, not a user's, so in append mode no text joins the field.
  if (ci.hc) (void)combobox_selchange(&ci);
  return 0;
}

int combobox_repop() {
  const ctrlinfo ci = cur();
  if (!ci.hc) {
    dlg_debug_msg("combobox_repop cwnd not found");
    return 111;
  }
  // A member that is absent or has no string is passed on as an empty text.
  auto text = [&](const char *m) {
    const char *s = cls_member_string(ci.cck, m);
    return s ? s : "";
  };
  // The lists are rebuilt first, so a failure leaves the control with its old items, text and
  // value.
  if (int rc = cr_lists_refill(ci.rck, text("contents_spec"), text("values_spec"), text("contents"),
                               text("values")))
    return rc;
  (void)combobox_clearall();
  // The cleared control is filled from the new contents. Nothing is selected here and no selection
  // action runs.
  fill(&ci);
  return 0;
}

int combobox_setvalue_external() {
  const ctrlinfo ci = cur();
  if (!cls_member_key(ci.cck, "value")) {
    dlg_debug_msg("combobox_setvalue_external value not found");
    return 111;
  }
  const char *t = tok_next(tok_chars_std);
  std::string text;
  // A quoted token is taken as it stands after its quote; otherwise the token is put back and the
  // whole rest is evaluated as an expression.
  if (t[0] == '"') {
    text = t + 1;
  } else {
    (void)tok_unget();
    const std::string rest = tok_rest();
    std::string out(DLG_VALUE_SIZE, '\0');
    dlg_eval_default(rest.c_str(), out.data());
    text = out.c_str();
  }
  // The value member is written through put_value, so without a window the argument is read but
  // nothing is stored. A text refused for its length still returns 0.
  if (ci.hc) (void)put_value(&ci, text, false);
  return 0;
}

int combobox_setlabel() { return ctl_setlabel_member("edit_setlabel", false); }
int combobox_setposition() { return ctl_setposition_named("combobox_setposition"); }

}  // namespace

bool combobox_create(UiId page, cls_key obj, int id) {
  const form f = form_of(obj);
  const char *value = cls_member_string(obj, "value");
  const int kind = f == DROPDOWN ? UI_DLG_DROPDOWN : f == DROPLIST ? UI_DLG_DROPLIST : UI_DLG_COMBO;
  const UiId w = ctl_create_common(page, obj, id, {kind, 0, f == REGULAR ? 20 : 100, false},
                                   value ? value : "");
  if (!w) return false;
  // A drop list has no field to type in, so it gets no cwnd2; the other methods tell the forms
  // apart by that.
  if (f != DROPLIST) {
    const UiId field = ops() && ops()->combo_edit ? ops()->combo_edit(w) : 0;
    if (field) {
      if (ui().window_set_data) ui().window_set_data(field, obj);
      // If the field cannot be kept, the combo box is destroyed again and creation fails.
      if (!ctl_keep_window(obj, field, "cwnd2", "wndproc2")) {
        ctl_destroy_window(w);
        return false;
      }
      if (ops()->edit_limit) ops()->edit_limit(field, (int)DLG_COMBO_CAPACITY);
    }
  }
  const ctrlinfo ci = dlg_ctx_of(obj);
  // Seeds the record, so that a first choice in append mode joins the starting value.
  shown[w] = value ? value : "";
  fill(&ci);
  // Comes after fill, because put_value may look up and select an item. It also runs the selection
  // action, so creating the control can run program code. A starting value over the capacity skips
  // this step without a beep.
  if (value && strlen(value) <= DLG_COMBO_CAPACITY) (void)put_value(&ci, value, true);
  std::string longest;
  // Widens the list to its longest item, measured once the items are in: a text 120 wide gives
  // 150.
  if (f != REGULAR && dlg_longest_content(w, &longest) && ops()->list_drop_width) {
    int cx = 0, cy = 0;
    (void)dlg_text_extent(w, longest.c_str(), &cx, &cy);
    ops()->list_drop_width(w, cx + 30);
  }
  return true;
}

// Copies the control's state into the value member. event is true when the field changed by typing
// or an appended choice; then the record is renewed and a drop-down runs onselchange. put_value
// and selchange pass false, since the action is selchange's task.
int combobox_setvalue(const ctrlinfo *ctx, bool event) {
  const cls_key obj = ctx->cck;
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg("combobox_setvalue value not found");
    return 111;
  }
  const form f = form_of(obj);
  if (f != DROPLIST || append_mode(obj)) {
    std::string t = control_text(ctx);
    // Recorded before dlg_list_value may replace the text by its values entry: the record holds
    // what the field shows, the value what the program reads.
    if (event) shown[ctx->hc] = t;
    if (f != DROPLIST) dlg_list_value(ctx, &t);
    if (int rc = dlg_set_str(obj, "value", t.c_str())) return rc;
    if (f == DROPDOWN && event) (void)dlg_run_event(ctx, "onselchange");
    return 0;
  }
  std::string t;
  // A drop list outside append mode goes by the selected index. If that yields no text, the value
  // stays as it was.
  if (dlg_index_value(ctx, current(ctx), &t, false) == 0) {
    dlg_list_value(ctx, &t);
    return dlg_set_str(obj, "value", t.c_str());
  }
  dlg_debug_msg("combobox_setvalue error 5");
  return 111;
}

namespace {

// The selection event; user: a choice the user made, which in append mode
// joins the field's text.
bool selchange(const ctrlinfo *ctx, bool user) {
  const cls_key obj = ctx->cck;
  const int index = current(ctx);
  std::string t;
  // Append mode runs no action from here. The value first becomes that of the chosen item; for a
  // user's choice append_choice then overwrites it with the combined text.
  if (append_mode(obj)) {
    if (dlg_index_value(ctx, index, &t, false) == 0) (void)dlg_set_str(obj, "value", t.c_str());
    if (user) append_choice(ctx, index);
    return true;
  }
  (void)combobox_setvalue(ctx, false);
  std::string action;
  if (!dlg_selchange_action(ctx, index, &action)) return false;
  // The value is set from the selected index before the action runs, so the action reads the new
  // choice.
  if (dlg_index_value(ctx, index, &t, false) == 0) (void)dlg_set_str(obj, "value", t.c_str());
  return handle_message(ctx, action.c_str());
}

}  // namespace

bool combobox_selchange(const ctrlinfo *ctx) { return selchange(ctx, false); }
bool combobox_choose(const ctrlinfo *ctx) { return selchange(ctx, true); }

// Both "new" and "destructor" lead to a handler that does nothing: the window is made by
// combobox_create, not by a method.
cls_handler combobox_resolve(const char *p) {
  static const dlg_method_row table[] = {{"additem", combobox_additem},
               {"append", combobox_append},
               {"clearlist", combobox_clearall},
               {"destructor", nothing},
               {"disable", ctl_disable},
               {"delitem", combobox_delitem},
               {"enable", ctl_enable},
               {"forceselchange", combobox_forceselchange},
               {"hide", ctl_hide},
               {"insert", text_method<DLG_VALUE_INSERT>},
               {"new", nothing},
               {"prepend", text_method<DLG_VALUE_PREPEND>},
               {"repopulate", combobox_repop},
               {"setfocus", ctl_setfocus},
               {"show", ctl_show},
               {"setlabel", combobox_setlabel},
               {"setposition", combobox_setposition},
               {"setvalue", combobox_setvalue_external},
               {"smartinsert", text_method<DLG_VALUE_SMARTINSERT>}};
  return dlg_method_lookup(table, p);
}
