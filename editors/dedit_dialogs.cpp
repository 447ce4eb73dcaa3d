// The Data Editor's less frequent actions: Variable Properties, the
// grid's and the cell box's context menus with their value-label
// submenus, the frame's command numbers, and the grid font dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialog/builtin/labeldlg.h"
#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/output/output.h"
#include "w/fontdefaults.h"
#include "w/fontprefs.h"
#include "w/prefsdlg.h"

// The value-label editor over the session's frame.
static void open_label_editor() {
  // With no editor open the frame is passed as 0.
  const EditorState *e = dedit_state();
  (void)labeldlg_open(e ? e->frame : 0);
}
void (*dedit_label_editor_hook)() = open_label_editor;

namespace {

// Dereferences without a check, so each entry point tests dedit_state() before it reaches code
// that calls this.
EditorState &st() { return *dedit_state(); }

constexpr size_t FIELD_MAX = 244;  // characters read from each field
// These caps bound the menus when they are built and also the command ranges that
// dedit_grid_menu_choose decodes, so both ends must change together.
constexpr int MENU_VALUES_MAX = 100, MENU_SETS_MAX = 100;

// Serves as the text of entry 0 in dedit_label_sets and is compared again when a menu choice is
// applied.
const char *const NONE = "<None>";

// Gives 0 when the current column lies past the last variable; callers must test for that before
// indexing var_table with v - 1.
int current_var() { return dedit_position_var(dedit_current_position()); }

bool obs_exists() {
  const int32_t o = dedit_current_obs();
  return o >= 1 && o <= dataset.N;
}

// Whether the selection, if any, covers one column.
bool one_column() {
  // No selection counts as one column, because the action then falls on the current cell.
  const EditorSelection &sel = dedit_selection();
  return sel.state == 0 || sel.first_column == sel.last_column;
}

bool clipboard_has_text() {
  std::string t;
  return ui().clipboard_get_text && ui().clipboard_get_text(&t) && !t.empty();
}

// The variable's value-label set becomes name ("" none) and is echoed.
void attach_labels(int v, const std::string &name) {
  // Variables are numbered from 1 and the tables from 0, so v must be at least 1. A name longer
  // than the field is cut to fit it.
  snprintf(var_table.label_names[v - 1], sizeof var_table.label_names[v - 1], "%s", name.c_str());
  data_touch();
  // Attaching origin to foreign echoes "- label values foreign origin"; detaching ends the line
  // after the variable's name.
  const std::string line = "- label values " + std::string(var_table.names[v - 1]) + (name.empty() ? "" : " " + name);
  out_line_in(OUT_TEXT, {line.c_str()});
  out_flush();
  dedit_invalidate();
}

std::string cut(const std::string &t) { return t.substr(0, FIELD_MAX); }

// Command 0 marks an entry that cannot be chosen itself, such as a submenu's parent: find_item
// does not match it and dedit_grid_menu_choose ignores it.
DeditMenuItem item(const char *text, int command, bool enabled = true) {
  DeditMenuItem i;
  i.text = text;
  i.command = command;
  i.enabled = enabled;
  return i;
}

DeditMenuItem separator() {
  DeditMenuItem i;
  i.separator = true;
  return i;
}

// Starts from a disabled entry and returns it bare when the current cell has no value label to
// offer. With a selection the title and the values are still built, but the entry stays disabled.
DeditMenuItem select_value_menu() {
  DeditMenuItem m = item("Select Value from Value Label", 0, false);
  const int v = current_var();
  // The test of v has to come before the label name is read, since v is 0 past the last column.
  if (!one_column() || !st().editing || !obs_exists() || !v || !var_table.label_names[v - 1][0]) return m;
  const char *set_name = var_table.label_names[v - 1];
  m.text += std::string(" '") + set_name + "'";
  m.enabled = dedit_selection().state == 0;
  const ValueLabelSet *set = vlab_find(set_name);
  const int32_t n = vlab_n(set);
  // A set of more than 100 values gets one disabled line in place of its values. That also keeps
  // DCMD_SELECT_VALUE + i, with i from 0 to 99, inside the range that dedit_grid_menu_choose
  // accepts.
  if (n > MENU_VALUES_MAX) {
    m.submenu.push_back(item("<Unable to display all the values>", 0, false));
    return m;
  }
  // A string cell is not read as a number; system missing stands in for its value in the
  // comparison below.
  const double current = type_is_str(var_table.types[v - 1]) ? sys_missing : data_getnum(v, dedit_current_obs());
  for (int32_t i = 0; i < n; ++i) {
    char text[256];
    double value;
    vlab_entry_dbl(set, i, text, sizeof text, &value);
    char line[300];
    // The number in the last parentheses is what dedit_grid_menu_choose reads back and stores, so
    // this layout and that parsing must stay in step.
    snprintf(line, sizeof line, "%s (%d)", text, (int)value);
    DeditMenuItem e = item(line, DCMD_SELECT_VALUE + i);
    e.checked = value == current;
    m.submenu.push_back(e);
  }
  return m;
}

// Offered for an existing numeric variable while editing. Unlike the value menu, it stays enabled
// with a selection, provided the selection covers one column.
DeditMenuItem assign_label_menu() {
  DeditMenuItem m = item("Assign Value Label to Variable", 0, false);
  const int v = current_var();
  if (!one_column() || !st().editing || !obs_exists() || !v || type_is_str(var_table.types[v - 1])) return m;
  m.text += std::string(" '") + var_table.names[v - 1] + "'";
  m.enabled = true;
  const std::vector<std::string> sets = dedit_label_sets();
  const std::string used = var_table.label_names[v - 1];
  // Entry 0 is "<None>", so the inclusive bound leaves room for 100 real sets, with commands
  // running from DCMD_ASSIGN_LABEL to DCMD_ASSIGN_LABEL + 100.
  for (size_t k = 0; k < sets.size() && (int)k <= MENU_SETS_MAX; ++k) {
    DeditMenuItem e = item(sets[k].c_str(), DCMD_ASSIGN_LABEL + (int)k);
    e.checked = k == 0 ? used.empty() : sets[k] == used;
    m.submenu.push_back(e);
  }
  return m;
}

// Searches depth first, testing an entry before its submenu. The result points into the caller's
// vector and is valid as long as that vector is neither changed nor destroyed.
const DeditMenuItem *find_item(const std::vector<DeditMenuItem> &items, int command) {
  for (const DeditMenuItem &i : items) {
    if (!i.separator && i.command == command && command != 0) return &i;
    if (const DeditMenuItem *s = find_item(i.submenu, command)) return s;
  }
  return nullptr;
}

}  // namespace

// Puts "<None>" at index 0 and the stored sets from index 1 on; the dialog and the menu both rely
// on index 0 meaning no set.
std::vector<std::string> dedit_label_sets() {
  std::vector<std::string> sets{NONE};
  char name[33];
  int32_t attr;
  // Each returned pointer is handed back as the place to continue from, starting from null and
  // ending at null.
  for (void *p = obj_iterate(nullptr, name, VLAB_OBJTYPE, &attr); p; p = obj_iterate(p, name, VLAB_OBJTYPE, &attr))
    sets.emplace_back(name);
  return sets;
}

DeditVarProps dedit_varprops_fill() {
  EditorState &s = st();
  // dedit_edit_box_key clears this flag when Ctrl goes up. A key released while the dialog has the
  // focus would not arrive there, so the flag is cleared beforehand.
  s.ctrl_down = 0;
  DeditVarProps p;
  const int v = current_var();
  // Past the last variable this is the name proposed for a new one, while the label and the format
  // stay empty.
  p.name = dedit_column_name(s.current_column);
  if (v) {
    char buf[96];
    p.label = varlab_get_n(v, buf, sizeof buf);
    p.format = var_table.formats[v - 1];
  }
  p.sets = dedit_label_sets();
  // Stays 0, meaning no set, when the variable has none or its set is not in the list.
  p.selected = 0;
  if (v)
    for (size_t k = 1; k < p.sets.size(); ++k)
      if (p.sets[k] == var_table.label_names[v - 1]) p.selected = (int)k;
  p.labels_enabled = v && !type_is_str(var_table.types[v - 1]);
  p.fields_enabled = s.editing != 0;
  return p;
}

// Works on the column that is current now, not on one remembered in props, so the current cell
// must not move between filling and applying.
void dedit_varprops_apply(const DeditVarProps &props) {
  EditorState &s = st();
  snprintf(s.props_name, sizeof s.props_name, "%s", cut(props.name).c_str());
  snprintf(s.props_label, sizeof s.props_label, "%s", cut(props.label).c_str());
  snprintf(s.props_format, sizeof s.props_format, "%s", cut(props.format).c_str());
  const int v = current_var();
  // The index is checked against the list because it comes back from the front end.
  if (v && props.labels_enabled && props.selected >= 0 && (size_t)props.selected < props.sets.size()) {
    const std::string set = props.selected == 0 ? "" : props.sets[(size_t)props.selected];
    // An unchanged set is skipped, so it neither echoes a command nor touches the data. This runs
    // before the rename below, so an echoed command carries the variable's old name.
    if (set != var_table.label_names[v - 1]) attach_labels(v, set);
  }
  dedit_focus_frame();
  const int32_t p = dedit_current_position();
  // The view's place is taken before the changes, because dedit_after_change compares it with the
  // new one to decide how to scroll.
  const int32_t old_top = s.top_row, old_left = s.left_column;
  // The bitwise operator runs all three changes even when one of them reports nothing, and merges
  // their flags for a single refresh.
  const int flags = ed_rename(p, s.props_name) | ed_varlabel(p, s.props_label) | ed_format(p, s.props_format);
  if (flags) {
    s.changed = 1;
    dedit_layout(1);
  }
  dedit_after_change(flags, old_top, old_left);
}

// Returns 1 when the dialog's values were applied and -1 otherwise, including when the fields were
// shown but could not be edited.
int dedit_varprops_dialog() {
  if (!dedit_state()) return -1;
  const DeditHost *h = dedit_host();
  if (!h || !h->varprops_dialog) return -1;
  DeditVarProps props = dedit_varprops_fill();
  if (h->varprops_dialog(st().frame, &props) != 1 || !props.fields_enabled) return -1;
  dedit_varprops_apply(props);
  return 1;
}

// Copy has to stay the first entry, because dedit_edit_menu_states reads its state from index 0.
std::vector<DeditMenuItem> dedit_grid_menu_items() {
  const EditorState &s = st();
  const bool any = dedit_selection().state != 0;
  const int v = current_var();
  std::string box;
  int a = 0, n = 0;
  const DeditHost *h = dedit_host();
  // Without a front end to read the box, the text stays empty and n stays 0, so Copy then depends
  // on the selection alone.
  if (h && h->edit_box_get && s.frame) h->edit_box_get(s.frame, &box, &a, &n);
  std::vector<DeditMenuItem> items;
  items.push_back(item("&Copy", DCMD_COPY, any || n > 0 || !box.empty()));
  items.push_back(item("&Paste", DCMD_PASTE, s.editing && !any && !s.subset && clipboard_has_text()));
  items.push_back(separator());
  DeditMenuItem var = item("&Variable", 0);
  const bool column_ok = obs_exists() && v != 0;
  // Properties does not require editing: dedit_varprops_fill disables the fields in that case and
  // the dialog's result is dropped.
  var.submenu.push_back(item("&Properties", DCMD_PROPERTIES, one_column() && column_ok));
  var.submenu.push_back(separator());
  const bool shape_ok = s.editing && !any && column_ok;
  // The commands 2, 5 and 6 are button numbers, which dedit_frame_command passes unchanged to
  // dedit_button.
  var.submenu.push_back(item("&Sort", 2, shape_ok));
  var.submenu.push_back(item("&Hide", 5, shape_ok));
  var.submenu.push_back(item("&Delete...", 6, shape_ok));
  items.push_back(var);
  items.push_back(separator());
  items.push_back(select_value_menu());
  items.push_back(assign_label_menu());
  items.push_back(item("Define/&Modify Value Labels...", DCMD_LABELS, s.editing != 0));
  DeditMenuItem hide = item("Hide All Value Labels", DCMD_HIDE_LABELS);
  // The entry says Hide, so its tick is the reverse of show_labels.
  hide.checked = !s.show_labels;
  items.push_back(hide);
  items.push_back(separator());
  items.push_back(item("P&references...", DCMD_PREFERENCES));
  items.push_back(item("&Font...", DCMD_FONT));
  return items;
}

// Must be given the same items that were shown, since a value or a set name is recovered from the
// entry's text and not from its number.
void dedit_grid_menu_choose(int command, const std::vector<DeditMenuItem> &items) {
  if (!dedit_state() || command == 0) return;
  EditorState &s = st();
  if (command >= DCMD_SELECT_VALUE && command < DCMD_SELECT_VALUE + MENU_VALUES_MAX) {
    const DeditMenuItem *i = find_item(items, command);
    if (!i || i->checked) return;
    // From "Yes (sure) (1)" the last ")" and what follows are cut, then the text after the last
    // "(" is taken, giving "1". Searching from the end lets the label itself contain parentheses.
    std::string text = i->text;
    const size_t close = text.rfind(')');
    if (close != std::string::npos) text.resize(close);
    const size_t open = text.rfind('(');
    const std::string value = open == std::string::npos ? "" : text.substr(open + 1);
    // A store that changes nothing returns 0 and needs no refresh.
    if (value.empty() || !dedit_store_current(value)) return;
    dedit_focus_frame();
    dedit_layout(2);
    dedit_invalidate();
    return;
  }
  // The upper bound is inclusive, matching the loop in assign_label_menu.
  if (command >= DCMD_ASSIGN_LABEL && command <= DCMD_ASSIGN_LABEL + MENU_SETS_MAX) {
    const DeditMenuItem *i = find_item(items, command);
    const int v = current_var();
    if (!i || !v) return;
    attach_labels(v, i->text == NONE ? "" : i->text);
    return;
  }
  if (command == DCMD_HIDE_LABELS) {
    s.show_labels = (uint8_t)!s.show_labels;
    dedit_invalidate();
    return;
  }
  dedit_frame_command(command);
}

void dedit_grid_menu(int x, int y) {
  if (!dedit_state()) return;
  // Without a selection the click first makes the cell under the pointer current. An existing
  // selection is left alone so that the menu applies to it.
  if (dedit_selection().state == 0) {
    dedit_mouse_down(x, y, false);
    dedit_mouse_up();
  }
  const DeditHost *h = dedit_host();
  if (!h || !h->menu_popup) return;
  // Built after the simulated click, so that the entries describe the cell just made current.
  const std::vector<DeditMenuItem> items = dedit_grid_menu_items();
  const int chosen = h->menu_popup(st().frame, items);
  dedit_grid_menu_choose(chosen, items);
}

void dedit_edit_menu_states(bool *copy, bool *paste) {
  *copy = *paste = false;
  if (!dedit_state()) return;
  const std::vector<DeditMenuItem> items = dedit_grid_menu_items();
  *copy = items[0].enabled;
  // The shell's Paste does not look at the view being a subset.
  *paste = st().editing && dedit_selection().state == 0 && clipboard_has_text();
}

std::vector<DeditMenuItem> dedit_edit_box_menu_items(bool has_selection) {
  // Works with no editor open as well; Paste is then disabled.
  const bool editing = dedit_state() && st().editing;
  return {item("Cu&t\tCtrl+X", DCMD_CUT, has_selection),
          item("&Copy\tCtrl+C", DCMD_COPY, has_selection),
          item("&Paste\tCtrl+V", DCMD_PASTE, editing && clipboard_has_text()),
          item("Cle&ar\tDel", DCMD_CLEAR, has_selection),
          separator(),
          item("Select A&ll\tCtrl+A", DCMD_SELECT_ALL),
          separator(),
          item("P&references...", DCMD_PREFERENCES),
          item("&Font...", DCMD_FONT)};
}

void dedit_frame_command(int command) {
  if (!dedit_state()) return;
  switch (command) {
    case 2:
    case 5:
    // dedit_button ignores a disabled button, so a menu command is held to the same conditions as
    // the bar.
    case 6: dedit_button(command); break;
    case DCMD_COPY:
    case 769: dedit_copy(); break;
    case DCMD_PASTE:
    case 770: dedit_paste(); break;
    case DCMD_PROPERTIES: (void)dedit_varprops_dialog(); break;
    case DCMD_LABELS:
      // The repaint below happens even when the label editor was not opened.
      if (st().editing && dedit_label_editor_hook) dedit_label_editor_hook();
      dedit_invalidate();
      break;
    case DCMD_FONT: dedit_choose_font(); break;
    case DCMD_PREFERENCES: prefs_dialog_open(2); break;
    default: break;
  }
}

void dedit_choose_font() {
  if (!dedit_state() || !ui().font_dialog) return;
  EditorState &s = st();
  FontDesc chosen = font_editor;
  // Cancelling leaves the font in use untouched, because the dialog writes to a copy.
  if (!ui().font_dialog(font_editor, true, &chosen)) return;
  font_editor = chosen;
  s.grid_logfont = &font_editor;
  const DeditHost *h = dedit_host();
  // The present metrics are the fallback when the front end cannot measure the font.
  int fh = s.text_height, fw = s.char_width, bh = 0, bw = 0;
  if (h && h->measure) h->measure(s.grid_logfont, &fh, &fw, &bh, &bw);
  s.text_height = fh;
  s.char_width = fw;
  // Mode 2 recounts the rows and columns that fit the new metrics and clamps the current cell to
  // them.
  dedit_layout(2);
  dedit_invalidate();
  if (h && h->relayout && s.frame) h->relayout(s.frame);
}
