// The value-label editor's state and actions.  Changes go to the value-label
// store at once; each prints the command that would have made it.
#include "dialog/builtin/labeldlg.h"

#include <cstring>

#include "dialog/builtin/builtinrun.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/msgbox.h"

// Keeps one editor state and changes it through the click, define, add, modify and drop actions,
// which write to the value-label store and then bring the lists back in step with it.
// labeldlg_open resets the state, collects the set names and blocks in builtin_wait until
// something sets done. The form hooks supply the user's input, and a null one acts like Cancel.
// The view hooks only show the state, so an action must finish changing it before it calls
// refresh.
const LabelDlgView *labeldlg_view = nullptr;
bool (*labeldlg_define_form)(std::string *name) = nullptr;
bool (*labeldlg_value_form)(LabelValueForm *form) = nullptr;
int (*labeldlg_drop_form)(const LabelDropForm &form) = nullptr;

namespace {

// Used both when a chosen set has no entries and when the window cannot be created.
constexpr int END_NO_VALUES = 1001;

labeldlg_state st;
// The last name clicked and whether that click left it selected. A second click on the same name
// deselects it, a third selects it again.
int last_name = -1;
bool name_flag = false;
// The same pair for the rows, driving the toggle in labeldlg_click_row.
int last_row = -1;
bool row_flag = false;

void refresh() {
  if (labeldlg_view && labeldlg_view->refresh) labeldlg_view->refresh();
}

void echo(const std::string &cmd) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_text(cmd.c_str());
  (void)out_newline();
  // Flushed before the class is put back, so the surrounding output keeps its own style.
  out_flush();
  out_class = saved;
}

// The name selection stays, so labeldlg_add_modify can call this and then load_values for the same
// set. Row indexes mean nothing once the rows are gone, hence the reset of last_row and its flag.
void clear_values() {
  st.rows.clear();
  st.row_sel = -1;
  last_row = -1;
  row_flag = false;
  st.drop_on = st.add_on = st.modify_on = false;
}

// Only marks the end: the loop in labeldlg_open sees done after its current wait returns.
void end_editor(int code) {
  st.end_code = code;
  st.done = true;
}

// Needs a valid name_sel, and appends to the rows, so clear_values must run first. Row i is entry
// i of the set, which labeldlg_drop relies on when it deletes by row number.
void load_values() {
  const std::string &name = st.names[(size_t)st.name_sel];
  const ValueLabelSet *set = vlab_find(name.c_str());
  const int32_t n = vlab_n(set);
  if (n <= 0) return end_editor(END_NO_VALUES);
  for (int32_t i = 0; i < n; ++i) {
    const char *text = nullptr;
    int32_t code = 0;
    vlab_entry(set, i, &text, &code);
    // Twelve columns show every value that may carry a label whole
    // (-2147483647 among them), so that Modify and Drop act on the value
    // listed.
    char buf[64];
    numfmt_number_to(buf, "%12.0g", cvt_long_to_dbl(code));
    // The format pads on the left to its width. The blanks are skipped because this text is later
    // parsed again and put into the echoed commands, so 5 is kept as "5".
    const char *v = buf;
    while (*v == ' ') ++v;
    st.rows.push_back({v, text ? text : ""});
  }
  st.drop_on = st.add_on = true;
}

// The pointer goes into st.names and dies when that vector changes, so callers copy the string
// before they act.
const std::string *selected_name() {
  return st.name_sel >= 0 ? &st.names[(size_t)st.name_sel] : nullptr;
}

// Erasing shifts the later indexes, so the remembered click is forgotten too.
void remove_selected_name() {
  if (st.name_sel >= 0) st.names.erase(st.names.begin() + st.name_sel);
  st.name_sel = -1;
  last_name = -1;
  name_flag = false;
}

void delete_set(const std::string &name) {
  if (void *o = obj_lookup(name.c_str(), VLAB_OBJTYPE)) obj_delete(o);
}

// name_sel must be set before load_values, which reads the name through it.
void select_name(int index) {
  st.name_sel = last_name = index;
  name_flag = true;
  clear_values();
  load_values();
}

// The value typed: false when it does not parse or may not carry a label.
bool label_value(const std::string &text, double *x) {
  // parse_real returns nonzero on failure, hence the negation. x is used only after it has parsed.
  return !parse_real(text.c_str(), x, true) && vlab_checkvalue(*x, false) == 0;
}

}  // namespace

const labeldlg_state &labeldlg() { return st; }

bool labeldlg_name_ok(const char *name) {
  // Refusing a name already in the store keeps Define from working on an existing set.
  return name_check(name, false) == 0 && !vlab_find(name);
}

bool labeldlg_name_accept(const char *name) {
  if (strchr(name, ' ')) {
    (void)stopbox(BOX_STOP, "Label names may not contain spaces!");
    return false;
  }
  return true;
}

bool labeldlg_value_ok(const char *value, const char *text) {
  if (!value[0] || !text[0]) return false;
  double x = 0;
  if (parse_real(value, &x, true)) return false;
  return vlab_checkvalue(x, true) == 0;
}

bool labeldlg_value_accept(const char *value, const char *text) {
  if (strchr(value, ' ') || strchr(text, ' ')) {
    (void)stopbox(BOX_STOP, "Values and text may not contain spaces!");
    return false;
  }
  return true;
}

int labeldlg_open(UiId owner) {
  if (builtin_no_windows()) return err_report(8002);
  if (st.open) return 0;
  // Comes after the check of st.open, so a nested call cannot wipe the state of the running
  // editor.
  st = labeldlg_state{};
  st.open = true;
  st.owner = owner;
  last_name = last_row = -1;
  name_flag = row_flag = false;
  char name[33];
  // A null object starts the walk. Each call fills name and returns the object from which the next
  // call goes on.
  for (void *o = obj_iterate(nullptr, name, VLAB_OBJTYPE, nullptr); o;
       o = obj_iterate(o, name, VLAB_OBJTYPE, nullptr))
    st.names.emplace_back(name);
  if (labeldlg_view && labeldlg_view->create && !labeldlg_view->create(owner)) {
    st.open = false;
    return err_report(END_NO_VALUES);
  }
  while (!st.done)
    if (!builtin_wait()) break;
  if (labeldlg_view && labeldlg_view->destroy) labeldlg_view->destroy();
  st.open = false;
  // A plain close leaves end_code 0, while an empty set picked in the list gives 1001 here.
  return st.end_code ? err_report(st.end_code) : 0;
}

void labeldlg_close() { end_editor(0); }

// With name 2 selected, clicking 2 empties the value list and leaves nothing selected, while
// clicking 4 clears the old values and loads those of 4.
void labeldlg_click_name(int index) {
  if (index < 0 || index >= (int)st.names.size()) return;
  // Dropped up front so that the deselecting branch leaves no name selected; select_name sets it
  // again.
  st.name_sel = -1;
  if (index != last_name) {
    name_flag = false;
    clear_values();
  }
  if (index == last_name && name_flag) {
    name_flag = false;
    clear_values();
  } else {
    select_name(index);
  }
  last_name = index;
  refresh();
}

// A new row, or the same row after it was deselected, becomes selected and enables Modify. A
// repeated click on the selected row undoes that.
void labeldlg_click_row(int row) {
  if (row < 0 || row >= (int)st.rows.size()) {
    st.modify_on = false;
  } else if (row != last_row || !row_flag) {
    st.row_sel = row;
    row_flag = true;
    st.modify_on = true;
  } else {
    st.row_sel = -1;
    row_flag = false;
    st.modify_on = false;
  }
  if (row >= 0 && row < (int)st.rows.size()) last_row = row;
  refresh();
}

// Nothing is stored until both forms are accepted and the value passes label_value, so cancelling
// either one leaves the store as it was.
void labeldlg_define() {
  std::string name;
  if (!labeldlg_define_form || !labeldlg_define_form(&name)) return;
  LabelValueForm f;
  f.after_define = true;
  if (!labeldlg_value_form || !labeldlg_value_form(&f)) return;
  double x = 0;
  if (!label_value(f.value, &x)) return;
  ValueLabelSet *set = vlab_create(name.c_str(), 0, 0);
  if (!set) {
    (void)stopbox(BOX_STOP, "Unable to define new label!");
    return;
  }
  if (!vlab_insert(set, x, 0, f.text.c_str())) {
    // Takes the new set out again, since an empty set would end the editor when selected.
    delete_set(name);
    (void)stopbox(BOX_STOP, "Unable to add value label for", f.value.c_str());
    return;
  }
  st.names.push_back(name);
  echo("- label define " + name + " " + f.value + " \"" + f.text + "\"");
  select_name((int)st.names.size() - 1);
  refresh();
  // Goes straight on to adding further values to the new set, unless loading it has ended the
  // editor.
  if (!st.done) labeldlg_add_modify(false);
}

// Add repeats with empty fields until its form is cancelled or a step fails. Modify makes one
// change and returns.
void labeldlg_add_modify(bool modify) {
  const std::string *sel = selected_name();
  if (!sel) return;
  if (modify && st.row_sel < 0) return;
  const std::string name = *sel;
  LabelValueForm f;
  f.modify = modify;
  if (modify) {
    f.value = st.rows[(size_t)st.row_sel].value;
    f.text = st.rows[(size_t)st.row_sel].text;
  }
  for (;;) {
    if (!labeldlg_value_form || !labeldlg_value_form(&f)) return;
    double x = 0;
    if (!label_value(f.value, &x)) return;
    ValueLabelSet *set = vlab_find(name.c_str());
    if (!set) return;
    // A value found gives its entry number; a missing one gives -1 minus the place where it
    // belongs. Place 3 comes back as -4, and pos below turns that into 3 again.
    int32_t at = vlab_lookup(set, x, nullptr, 0);
    const std::string cmd = "- label define " + name + " " + f.value + " \"" + f.text + "\", " +
                            (modify ? "modify" : "add");
    std::string old_text;
    if (modify && at >= 0) {
      // The old entry goes first, and comes back when the new one cannot
      // be put in.
      const char *t = nullptr;
      vlab_entry(set, at, &t, nullptr);
      old_text = t ? t : "";
      // The set pointer is taken anew from the deletion, and the old one is not used afterwards.
      if (!(set = vlab_delete_entry(set, at))) return;
      // With the entry gone, this lookup gives the negative form that pos needs.
      at = vlab_lookup(set, x, nullptr, 0);
    } else if (at >= 0) {
      char msg[64];
      snprintf(msg, sizeof msg, "Value %d already exists!", (int)x);
      (void)stopbox(BOX_STOP, msg, "Choose Modify to change an existing value");
      // Emptied so that the form comes up blank for another try.
      f.value.clear();
      f.text.clear();
      continue;
    }
    const int32_t pos = -1 - at;
    if (!vlab_insert(set, x, pos, f.text.c_str())) {
      if (modify) (void)vlab_insert(set, x, pos, old_text.c_str());
      (void)stopbox(BOX_STOP, "Unable to add value/modify label for", f.value.c_str());
      return;
    }
    echo(cmd);
    // load_values appends, so without this the old rows would be listed twice.
    clear_values();
    load_values();
    refresh();
    if (modify || st.done) return;
    f.value.clear();
    f.text.clear();
  }
}

void labeldlg_drop() {
  const std::string *sel = selected_name();
  if (!sel) return;
  // Copied because removing the name from the list destroys the string that sel points to, and the
  // name is still needed.
  const std::string name = *sel;
  const bool has_row = st.row_sel >= 0;
  std::string value;
  if (has_row) {
    value = st.rows[(size_t)st.row_sel].value;
    if (value.empty()) return;
  }
  if (!vlab_find(name.c_str())) return;
  LabelDropForm f;
  f.name_text = "Drop label name \"" + name + "\"";
  f.value_enabled = has_row;
  if (has_row) f.value_text = "Drop value  " + value;
  const int r = labeldlg_drop_form ? labeldlg_drop_form(f) : 0;
  std::string cmd;
  if (r == 1) {
    cmd = "- label drop " + name;
    delete_set(name);
    clear_values();
    remove_selected_name();
  } else if (r == 2 && has_row) {
    cmd = "- label define " + name + " " + value + " \"\", modify";
    // Works because rows and entries share one numbering.
    ValueLabelSet *set = vlab_delete_entry(vlab_find(name.c_str()), st.row_sel);
    if (set) {
      st.rows.erase(st.rows.begin() + st.row_sel);
      st.row_sel = -1;
      last_row = -1;
      row_flag = false;
      st.modify_on = false;
      // Dropping the last value drops the whole set, so no empty set stays in the list to end the
      // editor when clicked.
      if (vlab_n(set) == 0) {
        delete_set(name);
        clear_values();
        remove_selected_name();
      }
    }
  } else if (r == 3) {
    cmd = "- label drop _all";
    obj_delete_type(VLAB_OBJTYPE);
    clear_values();
    st.names.clear();
    st.name_sel = last_name = -1;
    name_flag = false;
  } else {
    return;
  }
  echo(cmd);
  refresh();
}
