// Frames, group boxes and list boxes.  A list box's items come from a list
// of the dialog; its value follows the selection (the values of every
// selected item, joined by blanks, in a list of multiple selection), built
// as a whole string.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlglists.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

// The table of control operations may be null, so the code tests it before use. Many places also
// test the single operation they need, since an entry may be null too.
const UiControlOps *ops() { return ui().controls; }

bool multiple(cls_key obj) { return dlg_get_num(obj, "multiselect") == 1; }

// Printed whatever debug says, in the current class, without a line end.
void say(const char *text) { (void)out_text(text); }

// ---- frame and group box ---------------------------------------------------------------

int frame_setposition() { return ctl_setposition_named("frame_setposition"); }
int groupbox_setposition() { return ctl_setposition_named("groupbox_setposition"); }
int groupbox_setlabel() { return ctl_setlabel_member("groupbox_setlabel", true); }

// ---- list box -------------------------------------------------------------------------

// The value of item k: its entry in the values list, else in the contents
// list, else its own text.
std::string item_value(const ctrlinfo *ctx, int k) {
  // The window's item index doubles as the index into both lists, so the lists and the window must
  // keep the same order. values comes first, so an item can show one text and deliver another.
  for (const char *m : {"values", "contents"}) {
    const cls_key list = dlg_list_array(ctx, m);
    // Indexes start at 0 and a list may be shorter than the window. With two values and three
    // contents, items 0 and 1 take their value from values, while item 2 (last index 1 is below 2)
    // falls through to contents.
    if (list && cls_array_lastindex(list) >= k) return cls_array_text_at(list, k);
  }
  std::string t;
  // Reached for an item that neither list covers, such as one added by listbox_additem past their
  // ends. The result stays empty if the text cannot be read.
  if (ops() && ops()->list_item) (void)ops()->list_item(ctx->hc, k, &t);
  return t;
}

// Adds the contents in list order, so that a window index is also a list index, as item_value
// expects. Nothing is cleared first: a second call would append, which is why listbox_repop
// empties the window beforehand.
void fill(const ctrlinfo *ctx) {
  const cls_key list = dlg_list_array(ctx, "contents");
  if (!list || !ops() || !ops()->list_add) return;
  for (int32_t i = 0; i <= cls_array_lastindex(list); ++i)
    (void)ops()->list_add(ctx->hc, cls_array_text_at(list, i));
  // The start value goes through the same path as a user's selection, so value is rebuilt from the
  // item found and the selection's action may already run while the list is being filled.
  if (const char *v = cls_member_string(ctx->cck, "value")) (void)listbox_select_value(ctx, v);
}

// An index of -1 stands for no selection. A refusal by the window is then accepted and value is
// still rebuilt; a refused index of 0 or more returns false with value and action untouched.
bool set_selection(const ctrlinfo *ctx, int index) {
  const bool ok = ops() && ops()->list_set_current && ops()->list_set_current(ctx->hc, index);
  if (!ok && index >= 0) return false;
  (void)listbox_selchange(ctx);
  return true;
}

// The selection into value; the current index (a multiple list: the last
// selected, else the caret).
int sync_value(const ctrlinfo *ctx) {
  // Without a value member there is nothing to keep in step, and listbox_selchange goes on with
  // index -1.
  if (!cls_member_key(ctx->cck, "value")) return -1;
  const int cur = ops() && ops()->list_current ? ops()->list_current(ctx->hc) : -1;
  if (!multiple(ctx->cck)) {
    (void)dlg_set_str(ctx->cck, "value", cur >= 0 ? item_value(ctx, cur).c_str() : "");
    return cur;
  }
  std::vector<int> sel;
  if (ops() && ops()->list_selected) ops()->list_selected(ctx->hc, &sel);
  // Sorting puts the values in list order whatever order the window reports, and makes sel.back()
  // the highest index. Items 4 and 1 selected give the value of 1, a blank and the value of 4, and
  // the result is 4.
  std::sort(sel.begin(), sel.end());
  std::string value;
  for (int k : sel) {
    if (!value.empty()) value += ' ';
    value += item_value(ctx, k);
  }
  (void)dlg_set_str(ctx->cck, "value", value.c_str());
  return sel.empty() ? cur : sel.back();
}

ctrlinfo cur() { return dlg_ctx_of(cls_ctx.context); }

// Reads the argument of setvalue. A quoted token is taken literally without its leading quote;
// otherwise the token is put back and the whole rest of the statement is evaluated, so an
// expression of several tokens works.
std::string argument() {
  const char *t = tok_next(tok_chars_std);
  if (t[0] == '"') return t + 1;
  (void)tok_unget();
  const std::string rest = tok_rest();
  std::string out(DLG_VALUE_SIZE, '\0');
  dlg_eval_default(rest.c_str(), out.data());
  // Returning through c_str() ends the string at the first null character; returning out itself
  // would carry the buffer's full DLG_VALUE_SIZE characters.
  return out.c_str();
}

int listbox_setvalue_external() {
  const ctrlinfo ci = cur();
  if (!cls_member_key(ci.cck, "value")) {
    dlg_debug_msg("listbox_setvalue_external value not found");
    return 111;
  }
  // The argument is read before the window is tested, so it is consumed from the statement even
  // when there is no list on screen to change.
  const std::string text = argument();
  if (!ci.hc) return 0;
  // An unknown text is not an error in itself: a single list turns to item 0 and a multiple one to
  // no selection. This branch is taken when the window refuses the index.
  if (!listbox_select_value(&ci, text.c_str())) {
    dlg_debug_msg("listbox_setvalue_external value not found");
    return 111;
  }
  return 0;
}

int listbox_setlabel() { return ctl_setlabel_member("listbox_setlabel", true); }

int listbox_additem() {
  const ctrlinfo ci = cur();
  const std::string text = dlg_word();
  if (!ci.hc || !ops()) {
    dlg_debug_msg("listbox_additem cwnd not found");
    return 0;
  }
  // The text goes to the window alone; the contents and values lists are not changed here. A
  // negative result means that the item was not added.
  if (ops()->list_add(ci.hc, text.c_str()) < 0) {
    say("Error in adding the string to List control");
    return 1;
  }
  // When nothing is selected after the addition, as with the first item of an empty list, item 0
  // becomes the selection. That also sets value and runs the selection's action through
  // set_selection.
  if (ops()->list_count(ci.hc) > 0 && ops()->list_current(ci.hc) < 0 && !set_selection(&ci, 0)) {
    say("Error in selecting default list item");
    return 1;
  }
  return 0;
}

int listbox_delitem() {
  const ctrlinfo ci = cur();
  const std::string text = dlg_word();
  if (!ci.hc || !ops()) {
    dlg_debug_msg("listbox_delitem cwnd not found");
    return 0;
  }
  // A negative index means that no item matched; this is reported as a debug message only, and the
  // method still returns 0.
  if (const int i = dlg_list_find(ci.hc, text, true); i >= 0) {
    (void)ops()->list_delete(ci.hc, i);
    return 0;
  }
  dlg_debug_msg("listbox_delitem listbox already empty");
  return 0;
}

int listbox_clearall() {
  const ctrlinfo ci = cur();
  if (ci.hc && ops() && ops()->list_reset)
    ops()->list_reset(ci.hc);
  else
    dlg_debug_msg("listbox_clearall cwnd not found");
  return 0;
}

int listbox_repop() {
  const ctrlinfo ci = cur();
  if (!ci.hc) {
    dlg_debug_msg("listbox_repop cwnd not found");
    return 111;
  }
  // Gives a member's text, empty if it has none, cut to the length given: a contents_spec of 70
  // characters is passed on as its first 65.
  auto text = [&](const char *m, size_t cut) {
    const char *s = cls_member_string(ci.cck, m);
    std::string t = s ? s : "";
    if (t.size() > cut) t.resize(cut);
    return t;
  };
  // The lists are refilled before the window is touched, so an error returns with the old items
  // still shown. Only then is the window cleared and filled from the new lists.
  if (int rc = cr_lists_refill(ci.rck, text("contents_spec", 65).c_str(), text("values_spec", 65).c_str(),
                               text("contents", 5399).c_str(), text("values", 5399).c_str()))
    return rc;
  (void)listbox_clearall();
  fill(&ci);
  return 0;
}

int listbox_forceselchange() {
  const ctrlinfo ci = cur();
  if (ci.hc) (void)listbox_selchange(&ci);
  return 0;
}

}  // namespace

// ---- frame and group box -------------------------------------------------------------------

bool frame_create(UiId page, cls_key obj, int id) {
  return ctl_create_common(page, obj, id, {UI_DLG_FRAME, 0, DLG_POS_DEFAULT, false}) != 0;
}

bool groupbox_create(UiId page, cls_key obj, int id) {
  return ctl_create_common(page, obj, id, {UI_DLG_GROUPBOX, 0, DLG_POS_DEFAULT, true}) != 0;
}

cls_handler frame_resolve(const char *p) {
  // new and destructor have rows that do nothing, so that both names resolve to a handler here.
  static const dlg_method_row table[] = {{"new", nothing},        {"destructor", nothing},
                                     {"enable", ctl_enable},  {"disable", ctl_disable},
                                     {"show", ctl_show},      {"hide", ctl_hide},
                                     {"setposition", frame_setposition}};
  return dlg_method_lookup(table, p);
}

cls_handler groupbox_resolve(const char *p) {
  static const dlg_method_row table[] = {{"new", nothing},        {"destructor", nothing},
                                     {"enable", ctl_enable},  {"disable", ctl_disable},
                                     {"show", ctl_show},      {"hide", ctl_hide},
                                     {"setlabel", groupbox_setlabel},
                                     {"setposition", groupbox_setposition}};
  return dlg_method_lookup(table, p);
}

// ---- list box ------------------------------------------------------------------------------

bool listbox_create(UiId page, cls_key obj, int id) {
  // The kind of window is fixed here from multiselect, while sync_value reads the member again at
  // each selection. Changing the member later does not change the window.
  const int kind = multiple(obj) ? UI_DLG_LIST_MULTI : UI_DLG_LIST;
  if (!ctl_create_common(page, obj, id, {kind, 0, 100, false})) return false;
  // The context is taken after the window has been made, because fill adds the items through its
  // hc.
  const ctrlinfo ci = dlg_ctx_of(obj);
  fill(&ci);
  return true;
}

bool listbox_select_value(const ctrlinfo *ctx, const char *value) {
  std::string text = value ? value : "";
  int32_t index = dlg_list_index(ctx, &text);
  // A single list falls back to its first item when the value is not found; a multiple list keeps
  // the negative index, which set_selection treats as clearing the selection.
  if (index < 0 && !multiple(ctx->cck)) index = 0;
  return set_selection(ctx, index);
}

bool listbox_selchange(const ctrlinfo *ctx) {
  // value is brought up to date before the action is looked up and run, so the action sees the new
  // selection. The result is false when there is no action to run.
  const int k = sync_value(ctx);
  std::string action;
  if (!dlg_selchange_action(ctx, k, &action)) return false;
  return handle_message(ctx, action.c_str());
}

bool listbox_dblclick(const ctrlinfo *ctx) { return dlg_run_event(ctx, "ondblclick"); }

cls_handler listbox_resolve(const char *p) {
  static const dlg_method_row table[] = {{"new", nothing},
                                     {"destructor", nothing},
                                     {"enable", ctl_enable},
                                     {"disable", ctl_disable},
                                     {"show", ctl_show},
                                     {"hide", ctl_hide},
                                     {"setlabel", listbox_setlabel},
                                     {"setvalue", listbox_setvalue_external},
                                     {"additem", listbox_additem},
                                     {"delitem", listbox_delitem},
                                     {"clearlist", listbox_clearall},
                                     {"repopulate", listbox_repop},
                                     {"forceselchange", listbox_forceselchange},
                                     {"setposition", ctl_setposition},
                                     {"setfocus", ctl_setfocus}};
  return dlg_method_lookup(table, p);
}
