// The Variables window's rows kept without any window: the refresh that
// compares each variable's four texts with the row shown and touches only
// the rows that differ, the click target, and the list's keys and menu.
#include "w/varwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialog/builtin/notesdlg.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "w/bootstrap.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/listsel.h"
#include "w/menudispatch.h"
#include "w/msgbox.h"

namespace {

// Keeps the texts of the dataset's variables in one shared list, brings it up to date from a
// replaceable source and tells a replaceable observer what changed. The key, mouse and menu
// functions take the view's selected indexes, pass them through in_order against the current list
// and act on the names found there, which go to the click target, a dialog or a drop command.
// Indexes into the list are 0-based and leave out the marker, while the source numbers variables
// from 1 and includes it.
std::vector<VarRow> rows;
const VarObserver *observer = nullptr;
const VarSource *source = nullptr;
const VarTextOps *text_ops = nullptr;
VarClickTarget target{};
VarObserver none;
const VarObserver &obs() { return observer ? *observer : none; }

// The estimation-sample marker's name.
constexpr char MARKER[] = "(e)";

// Without a names table the count is 0, which keeps the refresh from asking engine_row for
// anything.
int32_t engine_count() { return var_table.names ? var_table.count : 0; }

int32_t engine_marker() {
  const int32_t n = engine_count();
  for (int32_t v = n; v >= 1; --v)
    if (std::strcmp(var_table.names[v - 1], MARKER) == 0) return v;
  return 0;
}

void engine_row(int32_t v, VarRow *out) {
  char label[128];
  out->name.assign(var_table.names[v - 1]);
  out->label.assign(varlab_get_n(v, label, sizeof label));
  out->type.assign(type_name(var_table.types[v - 1]));
  out->format.assign(var_table.formats[v - 1]);
}

const VarSource ENGINE = {engine_count, engine_marker, engine_row};
const VarSource &src() { return source ? *source : ENGINE; }

std::vector<int32_t> in_order(const std::vector<int32_t> &sel) { return rows_in_order(sel, rows.size()); }

void insert_command_text(const char *text, UiId) { cmdwin_insert_text(text); }

}  // namespace

void varwin_set_observer(const VarObserver *o) { observer = o; }
void varwin_set_source(const VarSource *s) { source = s; }
const VarSource &varwin_source() { return src(); }
void varwin_set_text_ops(const VarTextOps *ops) { text_ops = ops; }
const std::vector<VarRow> &varwin_rows() { return rows; }

void varwin_reset() {
  if (obs().clear_begin) obs().clear_begin();
  rows.clear();
  if (obs().clear_end) obs().clear_end();
}

void varwin_refresh() {
  const int32_t count = src().count();
  // The first test avoids dividing by zero. With 10 rows shown, a count of 4 rebuilds and 5 does
  // not; the reset comes before first_new is read, so that all rows then count as new.
  if (!rows.empty() && (double)count / (double)rows.size() < 0.5) varwin_reset();
  const int32_t marker = src().marker();
  const int32_t shown = count - (marker > 0 ? 1 : 0);
  // Rows from first_new on are beyond the list and are added at the end.
  const int32_t first_new = (int32_t)rows.size();
  // Held back until after insert_begin, which must be heard while the list still has its old
  // length.
  std::vector<VarRow> added;
  std::vector<int32_t> changed;
  VarRow now;
  for (int32_t r = 1; r <= shown; ++r) {
    const int32_t v = marker > 0 && r >= marker ? r + 1 : r;
    src().row(v, &now);
    if (r - 1 < first_new) {
      VarRow &old = rows[(size_t)(r - 1)];
      if (old.name == now.name && old.label == now.label && old.type == now.type &&
          old.format == now.format)
        continue;
      old = std::move(now);
      now = VarRow();
      changed.push_back(r - 1);
    } else {
      added.push_back(std::move(now));
      now = VarRow();
    }
  }
  // Ends here, with no wait cursor, when no text differs and no rows are left over.
  if (changed.empty() && added.empty() && shown >= first_new) return;
  if (obs().busy) obs().busy(true);
  // These rows already hold their new texts, and their indexes lie below shown, so neither adding
  // nor removing rows moves them.
  for (int32_t r : changed)
    if (obs().changed) obs().changed(r);
  if (!added.empty()) {
    if (obs().insert_begin) obs().insert_begin(first_new, first_new + (int32_t)added.size() - 1);
    std::move(added.begin(), added.end(), std::back_inserter(rows));
    if (obs().insert_end) obs().insert_end();
  }
  // Never true after an insertion: added rows mean that shown was above first_new, and the list
  // now has exactly shown rows.
  if ((int32_t)rows.size() > shown) {
    if (obs().remove_begin) obs().remove_begin(shown, (int32_t)rows.size() - 1);
    rows.resize((size_t)shown);
    if (obs().remove_end) obs().remove_end();
  }
  if (obs().busy) obs().busy(false);
}

// ---- the click target ---------------------------------------------------------

void varwin_default_click_target() {
  varwin_clear_click_target(&target);
  std::snprintf(target.title, sizeof target.title, "%s", "Command Window");
  target.insert = insert_command_text;
  // The window id is read once, at this call, so a Command window made later needs another call.
  target.window = console_windows.command_edit;
}

void varwin_clear_click_target(VarClickTarget *t) {
  if (!t) return;
  t->title[0] = 0;
  t->insert = nullptr;
  t->window = 0;
}

void varwin_set_click_target(const VarClickTarget *t) {
  if (t)
    target = *t;
  else
    varwin_clear_click_target(&target);
}

void varwin_get_click_target(VarClickTarget *out) {
  if (out) *out = target;
}

void varwin_send_to_click_target(const char *text) {
  if (!target.insert) return;
  target.insert(text, target.window);
  if (text_ops && text_ops->focus) text_ops->focus(target.window);
}

void varwin_append_to_click_target(const char *name) {
  if (!target.window || !text_ops || !text_ops->get || !text_ops->set) return;
  std::string t = text_ops->get(target.window);
  // Only the old text is cut, so the result may pass 511 bytes by the blank and the name.
  if (t.size() > 511) t.resize(511);
  t += ' ';
  t += name;
  text_ops->set(target.window, t.c_str());
}

// ---- keys, mouse and menu ---------------------------------------------------------

void varwin_click(const std::vector<int32_t> &selected, int32_t focused) {
  const std::vector<int32_t> sel = in_order(selected);
  if (sel.size() != 1) return;
  const int32_t r = std::binary_search(sel.begin(), sel.end(), focused) ? focused : sel[0];
  varwin_append_to_click_target(rows[(size_t)r].name.c_str());
}

void varwin_space(const std::vector<int32_t> &selected) {
  // Each call reads the text back and writes it again, so the names pile up: x with a and b
  // selected becomes x a b.
  for (int32_t r : in_order(selected)) varwin_append_to_click_target(rows[(size_t)r].name.c_str());
}

void varwin_enter() {
  cmdwin_submit();
  cmdwin_activate();
}

void varwin_char(const char *text) {
  if (keyq.raw_wait) {
    keyq_push_string(text);
    return;
  }
  const std::string held = cmdwin_text() + ' ';
  // Setting the text replaces all of it, so it must come before the typed character goes in.
  cmdwin_set_text(held.c_str());
  cmdwin_activate();
  cmdwin_insert_text(text);
}

void varwin_notes(const std::vector<int32_t> &selected, bool for_data) {
  int var = 0;
  if (!for_data) {
    const std::vector<int32_t> sel = in_order(selected);
    if (sel.size() != 1) return;
    // Looked up by name, since a row's index differs from its variable's number and the dataset
    // may have changed since the last refresh.
    var = var_index(rows[(size_t)sel[0]].name.c_str());
    // 0 would open the dataset's notes, so a name that is not found must stop here.
    if (var <= 0) return;
  }
  (void)notes_dlg_run(var, 0);
}

void varwin_dialog(int id, const std::vector<int32_t> &selected) {
  const std::vector<int32_t> sel = in_order(selected);
  if (sel.size() != 1) return;
  const VarRow &r = rows[(size_t)sel[0]];
  switch (id) {
    case VARWIN_RENAME: menu_open_dialog(0, "variable_rename", "", r.name.c_str()); break;
    case VARWIN_RELABEL: {
      // The compound quotes keep a label with blanks or quotes of its own in one argument, as in
      // mpg `"Miles per gallon"'.
      const std::string arg = r.name + " `\"" + r.label + "\"'";
      menu_open_dialog(0, "variable_relabel", "", arg.c_str());
      break;
    }
    case VARWIN_FORMAT: menu_open_dialog(0, "format_chooser", "", r.name.c_str()); break;
    default: break;
  }
}

void varwin_drop(const std::vector<int32_t> &selected) {
  const std::vector<int32_t> sel = in_order(selected);
  if (sel.empty()) return;
  std::string list;
  for (int32_t r : sel) list += rows[(size_t)r].name + ' ';
  std::string question;
  if (sel.size() == 1) {
    // The blank after a single name would show inside the question's quotes; with several names
    // the list is not shown and keeps it.
    list.pop_back();
    question = "Are you sure you want to drop variable '" + list + "'?";
  } else {
    question = "Are you sure you want to drop " + std::to_string(sel.size()) + " variables?";
  }
  // Only an answer of 0 submits the command; the rows themselves stay until a later refresh finds
  // the variables gone.
  if (stopbox(3, question.c_str()) != 0) return;
  (void)keyq_push_command(("drop " + list).c_str());
}

std::string varwin_menu_text(int id, const std::vector<int32_t> &selected) {
  const std::vector<int32_t> sel = in_order(selected);
  const bool one = sel.size() == 1;
  const std::string name = sel.empty() ? "" : rows[(size_t)sel[0]].name;
  switch (id) {
    case VARWIN_RENAME: return one ? "Rename '" + name + "'..." : "Rename Variable...";
    case VARWIN_RELABEL:
      return one ? "Edit Variable Label for '" + name + "'..." : "Edit Variable Label...";
    case VARWIN_FORMAT: return one ? "Format '" + name + "'..." : "Format Selected Variable...";
    case VARWIN_DROP: return one ? "Drop '" + name + "'" : "Drop Selected Variables";
    case VARWIN_NOTES_VAR:
      return one ? "Define Notes for '" + name + "'..." : "Define Notes for Selected Variable...";
    case VARWIN_NOTES_DATA: return "Define Notes for Data...";
    case VARWIN_FONT: return "&Font...";
    default: return "";
  }
}

bool varwin_menu_enabled(int id, const std::vector<int32_t> &selected) {
  const size_t n = in_order(selected).size();
  switch (id) {
    case VARWIN_DROP: return n > 0;
    case VARWIN_NOTES_DATA: return !rows.empty();
    case VARWIN_FONT: return true;
    // The one-variable items, and any unknown id, need exactly one row, the same condition on
    // which varwin_dialog and varwin_notes act.
    default: return n == 1;
  }
}
