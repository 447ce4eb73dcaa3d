// The fake back end's dialog controls: a table of their state beside the
// fake's windows, which keep each control's text, enabled and visible
// flags.
#include "w/uifakectl.h"

#include <algorithm>

#include "w/uifake.h"
#include "w/vardrop.h"

// Serves the control operations of dialog code from memory and lets a test play the user. Code
// under test calls through OPS, whose entries look a control up with ctl and its text with
// text_of, so both tables must hold the id. The ui_fake_ functions at the end act on the same
// state as typing, pasting, selecting and clicking would. A combo box is two controls linked by
// id, and text operations on the box are sent to its edit field.
void (*ui_fake_ctl_notify)(UiId window, int code) = nullptr;
// Countdown to one refused create: 1 refuses the next, 3 lets two through and refuses the third.
// At 0 nothing is refused.
int ui_fake_ctl_refusals = 0;

namespace {

std::map<UiId, FakeControl> controls;

// An entry stays in controls after its window is destroyed, so the window is checked too. A null
// result makes the operations on a dead id do nothing or give a default.
FakeControl *ctl(UiId id) {
  auto it = controls.find(id);
  if (it == controls.end()) return nullptr;
  auto w = ui_fake().windows.find(id);
  if (w == ui_fake().windows.end() || w->second.destroyed) return nullptr;
  return &it->second;
}

FakeWindow *fwin(UiId id) {
  auto w = ui_fake().windows.find(id);
  return w == ui_fake().windows.end() || w->second.destroyed ? nullptr : &w->second;
}

std::string *text_of(UiId id) {
  FakeWindow *w = fwin(id);
  return w ? &w->text : nullptr;
}

void record(const char *name, UiId id, const std::string &arg = "") {
  ui_fake().calls.push_back(std::string(name) + "(" + std::to_string(id) +
                            (arg.empty() ? "" : "," + arg) + ")");
}

UiId create(UiId parent, int kind, UiRect r, const char *text) {
  UiFake &f = ui_fake();
  record("ctl_create", parent, std::to_string(kind));
  // Refused after the call is recorded but before a window is added, so a refusal leaves a trace
  // in calls and no state behind.
  if (ui_fake_ctl_refusals > 0 && --ui_fake_ctl_refusals == 0) return 0;
  const UiId id = f.add_window("control", parent);
  FakeWindow &w = f.windows[id];
  w.control_kind = kind;
  w.x = r.x, w.y = r.y, w.cx = r.cx, w.cy = r.cy;
  w.text = text ? text : "";
  w.tab_stop = kind != UI_DLG_GROUPBOX && kind != UI_DLG_FRAME && kind != UI_DLG_HIDDEN &&
               kind != UI_DLG_STATIC && kind != UI_DLG_TEXTBOX && kind != UI_DLG_UPDOWN;
  if (kind == UI_DLG_HIDDEN) w.visible = false;
  FakeControl &c = controls[id];
  c.kind = kind;
  if (kind == UI_DLG_COMBO || kind == UI_DLG_DROPDOWN) {
    // The edit field is a child of the combo box; the combo keeps no text.
    const UiId e = f.add_window("edit", id);
    // Adding to a std::map leaves references to other elements valid, so w can still be read and
    // cleared after the edit field's window is added.
    FakeWindow &ew = f.windows[e];
    ew.control_kind = UI_DLG_EDIT;
    ew.text = w.text;
    ew.x = 0, ew.y = 0, ew.cx = r.cx, ew.cy = 20;
    controls[e].kind = UI_DLG_EDIT;
    // The links run both ways: edit lets text calls on the box find the field, and combo marks the
    // field as not standing alone, which keeps set_text from notifying for it.
    controls[e].combo = id;
    controls[id].edit = e;
    w.text.clear();
  }
  return id;
}

int list_add(UiId id, const char *text) {
  FakeControl *c = ctl(id);
  if (!c) return -1;
  c->items.push_back(text ? text : "");
  return (int)c->items.size() - 1;
}

bool list_delete(UiId id, int index) {
  FakeControl *c = ctl(id);
  if (!c || index < 0 || (size_t)index >= c->items.size()) return false;
  c->items.erase(c->items.begin() + index);
  // Indexes above the deleted one move down. With 1, 3 and 4 selected, deleting 3 leaves 1 and 3,
  // the latter being the old 4.
  std::set<int> kept;
  for (int s : c->selected)
    if (s != index) kept.insert(s > index ? s - 1 : s);
  c->selected = kept;
  if (c->current == index) c->current = -1;
  else if (c->current > index) --c->current;
  return true;
}

void list_reset(UiId id) {
  if (FakeControl *c = ctl(id)) {
    c->items.clear();
    c->selected.clear();
    c->current = -1;
  }
}

// An index past the end fails and changes nothing, while a negative one clears the choice and
// succeeds. In a multiple-choice list the item joins those already selected.
bool list_set_current(UiId id, int index) {
  FakeControl *c = ctl(id);
  if (!c) return false;
  if (index >= (int)c->items.size()) return false;
  if (index < 0) {
    c->current = -1;
    c->selected.clear();
    return true;
  }
  c->current = index;
  if (c->kind != UI_DLG_LIST_MULTI) c->selected.clear();
  c->selected.insert(index);
  // A drop-down list shows the item it has chosen.
  if (c->kind == UI_DLG_DROPLIST)
    if (std::string *t = text_of(id)) *t = c->items[(size_t)index];
  return true;
}

const UiControlOps OPS = {
    .create = create,
    .combo_edit = [](UiId id) {
      const FakeControl *c = ctl(id);
      return c ? c->edit : UiId(0);
    },
    .set_text = [](UiId id, const char *text) {
      // Records the id the caller gave, even a dead one or a combo box whose text goes to its edit
      // field.
      record("ctl_set_text", id, text ? text : "");
      FakeControl *c = ctl(id);
      const UiId target = c && c->edit ? c->edit : id;
      if (std::string *t = text_of(target)) *t = text ? text : "";
      FakeControl *e = ctl(target);
      // -1 stands for the end of the text, so new text puts the caret after its last character.
      if (e) e->sel_start = e->sel_end = -1;
      // A plain text field tells its page of the new text (768: changed).
      if (e && e->kind == UI_DLG_EDIT && !e->combo && ui_fake_ctl_notify) ui_fake_ctl_notify(target, 768);
    },
    .text = [](UiId id, std::string *out) {
      FakeControl *c = ctl(id);
      const UiId target = c && c->edit ? c->edit : id;
      const std::string *t = text_of(target);
      *out = t ? *t : "";
      return t != nullptr;
    },
    .edit_limit = [](UiId id, int n) {
      if (FakeControl *c = ctl(id)) c->limit = n;
    },
    .edit_password = [](UiId id, bool on) {
      if (FakeControl *c = ctl(id)) c->password = on;
    },
    .edit_selection = [](UiId id, int *s, int *e) {
      // With no selection set, both ends are the text's length: "abc" gives 3 and 3.
      const FakeControl *c = ctl(id);
      const std::string *t = text_of(id);
      const int len = t ? (int)t->size() : 0;
      *s = c && c->sel_start >= 0 ? c->sel_start : len;
      *e = c && c->sel_end >= 0 ? c->sel_end : len;
    },
    .edit_set_selection = [](UiId id, int s, int e) {
      if (FakeControl *c = ctl(id)) c->sel_start = s, c->sel_end = e;
    },
    .set_check = [](UiId id, int state) {
      if (FakeControl *c = ctl(id)) c->check = state;
    },
    .check = [](UiId id) {
      const FakeControl *c = ctl(id);
      return c ? c->check : 0;
    },
    .list_add = list_add,
    .list_delete = list_delete,
    .list_reset = list_reset,
    .list_count = [](UiId id) {
      const FakeControl *c = ctl(id);
      return c ? (int)c->items.size() : 0;
    },
    .list_item = [](UiId id, int index, std::string *out) {
      const FakeControl *c = ctl(id);
      if (!c || index < 0 || (size_t)index >= c->items.size()) return false;
      *out = c->items[(size_t)index];
      return true;
    },
    .list_current = [](UiId id) {
      const FakeControl *c = ctl(id);
      return c ? c->current : -1;
    },
    .list_set_current = list_set_current,
    .list_selected = [](UiId id, std::vector<int> *out) {
      out->clear();
      // The selection is a std::set, so the indexes come out in ascending order.
      if (const FakeControl *c = ctl(id)) out->assign(c->selected.begin(), c->selected.end());
    },
    .list_drop_width = [](UiId id, int px) {
      if (FakeControl *c = ctl(id)) c->drop_width = px;
    },
    .set_align = [](UiId id, int align) {
      if (FakeControl *c = ctl(id)) c->align = align;
    },
    .updown_attach = [](UiId arrows, UiId field, int32_t low, int32_t high) {
      if (FakeControl *c = ctl(arrows)) c->buddy = field, c->low = low, c->high = high;
    },
    .swatch_color = [](UiId id, int32_t rgb) {
      if (FakeControl *c = ctl(id)) c->swatch = rgb;
    },
    .vardrop_open = [](UiId field, bool varname) {
      record("vardrop_open", field, varname ? "1" : "0");
      return vardrop_may_open();
    },
};

}  // namespace

// Hands out the live table, which can include entries whose windows are destroyed.
std::map<UiId, FakeControl> &ui_fake_controls() { return controls; }
const UiControlOps *ui_fake_control_ops() { return &OPS; }
void ui_fake_controls_reset() {
  controls.clear();
  ui_fake_ctl_refusals = 0;
}

bool ui_fake_type_char(UiId field, char c) {
  FakeControl *f = ctl(field);
  std::string *t = text_of(field);
  if (!f || !t) return false;
  const int len = (int)t->size();
  // Stored positions are not checked when set, so they are cut to the text's length here. Each
  // negative end means the end of the text on its own: 0 and -1 select everything.
  int s = f->sel_start >= 0 ? std::min(f->sel_start, len) : len;
  int e = f->sel_end >= 0 ? std::min(f->sel_end, len) : len;
  if (s > e) std::swap(s, e);
  if (c == 8) {  // Backspace
    // With nothing selected, Backspace widens the range to the character before the caret; at
    // position 0 it erases nothing and still returns true.
    if (s == e && s > 0) --s;
    t->erase((size_t)s, (size_t)(e - s));
    f->sel_start = f->sel_end = s;
    return true;
  }
  // The selected characters are replaced, so they don't count. With limit 5 and "hello", a bare
  // caret gives 6 and is refused; with two characters selected it gives 4 and passes.
  if (f->limit >= 0 && len - (e - s) + 1 > f->limit) return false;
  t->replace((size_t)s, (size_t)(e - s), 1, c);
  f->sel_start = f->sel_end = s + 1;
  return true;
}

size_t ui_fake_paste(UiId field, const std::string &text) {
  FakeControl *f = ctl(field);
  std::string *t = text_of(field);
  if (!f || !t) return 0;
  const int len = (int)t->size();
  int s = f->sel_start >= 0 ? std::min(f->sel_start, len) : len;
  int e = f->sel_end >= 0 ? std::min(f->sel_end, len) : len;
  if (s > e) std::swap(s, e);
  size_t n = text.size();
  // Unlike typing, a paste is cut to the room left. With limit 5 and "hello" selected from 1 to 3,
  // room is 2, so "abc" yields "hablo" and returns 2. The max with 0 covers text already over the
  // limit, since set_text doesn't apply it.
  if (f->limit >= 0) n = std::min(n, (size_t)std::max(0, f->limit - (len - (e - s))));
  t->replace((size_t)s, (size_t)(e - s), text.substr(0, n));
  f->sel_start = f->sel_end = s + (int)n;
  return n;
}

void ui_fake_select(UiId field, int start, int end) {
  if (FakeControl *f = ctl(field)) f->sel_start = start, f->sel_end = end;
}

void ui_fake_list_click(UiId list, int index) {
  FakeControl *c = ctl(list);
  if (!c || index < 0 || (size_t)index >= c->items.size()) return;
  record("ctl_list_click", list, std::to_string(index));
  if (c->kind == UI_DLG_LIST_MULTI) {
    // A click toggles: erase returns 0 when the item was not selected, and only then is it
    // inserted. The current item moves either way.
    if (!c->selected.erase(index)) c->selected.insert(index);
    c->current = index;
    return;
  }
  c->current = index;
  c->selected = {index};
  if (c->edit)
    if (std::string *t = text_of(c->edit)) *t = c->items[(size_t)index];
  if (c->kind == UI_DLG_DROPLIST)
    if (std::string *t = text_of(list)) *t = c->items[(size_t)index];
}
