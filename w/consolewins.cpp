// The console Review and Variables windows of a bootstrap without framework
// windows: making them at their placement entries, the Review list's refill
// and clicks, and the Variables list's label column and clicks.
#include "w/consolewins.h"

#include <algorithm>

#include "dialog/builtin/notesdlg.h"
#include "engine/interp/frontend.h"
#include "engine/session/settings.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/varwin.h"
#include "w/winpos.h"

UiId (*console_review_make)(UiRect r, const std::vector<std::string> &lines) = nullptr;
UiId (*console_vars_make)(UiRect r) = nullptr;
bool (*console_main_visible)() = nullptr;

namespace {

// Stays set after the window goes, so that a window made later lists the history.
bool review_made_once = false;

UiRect entry_rect(int kind, int16_t *show) {
  int16_t x, y, cx, cy;
  winpos_get(kind, show, &x, &y, &cx, &cy);
  return UiRect{x, y, cx, cy};
}

// Shared by both windows: make, move or leave the window of kind.
bool create(int kind, bool force, UiId *window, UiId (*make)(UiRect)) {
  int16_t show = 0;
  const UiRect r = entry_rect(kind, &show);
  const bool main_shown = !console_main_visible || console_main_visible();
  // force overrides only the entry's shown flag; a hidden main window or a missing maker still
  // prevents the making.
  if ((show || force) && !*window && main_shown && make) {
    *window = make(r);
    // Records the window as shown, so one made by force comes back from its entry next time. A
    // failed make leaves the entry unchanged.
    if (*window) winpos_set(kind, 1, r.x, r.y, r.cx, r.cy);
  } else if (*window && show && ui().window_move) {
    // force alone does not move an existing window; its entry must say shown.
    ui().window_move(*window, r);
  }
  return *window != 0;
}

void forget(int kind, UiId *window) {
  *window = 0;
  int16_t show = 0;
  // The stored rectangle is read back first, so only the shown flag changes and a later window
  // opens in the same place.
  const UiRect r = entry_rect(kind, &show);
  winpos_set(kind, 0, r.x, r.y, r.cx, r.cy);
  cmdwin_activate();
}

UiId make_review(UiRect r) {
  const std::vector<std::string> lines =
      review_made_once ? review_console_lines() : std::vector<std::string>{};
  // Set after the lines were chosen; set earlier, the first window would list the history instead
  // of starting empty.
  review_made_once = true;
  return console_review_make ? console_review_make(r, lines) : 0;
}

UiId make_vars(UiRect r) { return console_vars_make ? console_vars_make(r) : 0; }

}  // namespace

bool review_create(bool force) {
  return create(WINPOS_REVIEW_NF, force, &console_windows.review, make_review);
}

bool varwin_create(bool force) {
  return create(WINPOS_VARS_NF, force, &console_windows.variables, make_vars);
}

void review_console_destroyed() { forget(WINPOS_REVIEW_NF, &console_windows.review); }
void varwin_console_destroyed() { forget(WINPOS_VARS_NF, &console_windows.variables); }

std::vector<std::string> review_console_lines() {
  std::vector<std::string> lines;
  char buf[1024];
  // Entry 0 is the most recent, so counting down yields oldest first. Numbers without an entry,
  // and entries of spaces alone, are skipped.
  for (int n = std::min<int32_t>(reventries, 50); n >= 0; --n)
    if (review_get(n, buf, sizeof buf) && std::string(buf).find_first_not_of(' ') != std::string::npos)
      lines.push_back(buf);
  return lines;
}

// Works without a Command window too: both calls then go to the key queue, the second as Enter.
void review_console_click(const std::string &line, bool double_click) {
  cmdwin_set_text(line.c_str());
  if (double_click) cmdwin_submit();
}

int varwin_console_label_column() { return varlabelpos + 3; }

std::string varwin_console_name(const std::string &name) {
  return name.size() > (size_t)varlabelpos ? name.substr(0, (size_t)varlabelpos) : name;
}

int32_t varwin_console_shown() {
  const VarSource &src = varwin_source();
  const int32_t n = src.count ? src.count() : 0;
  const int32_t marker = src.marker ? src.marker() : 0;
  // The marker is a 1-based variable number, and one outside 1 to n hides nothing. With 5
  // variables and marker 3, 4 rows are shown.
  return marker >= 1 && marker <= n ? n - 1 : n;
}

int32_t varwin_console_row_variable(int32_t row) {
  if (row < 0 || row >= varwin_console_shown()) return 0;
  const int32_t marker = varwin_source().marker ? varwin_source().marker() : 0;
  // Rows from the marker's place on skip over it: with marker 3, rows 0, 1, 2, 3 are variables 1,
  // 2, 4, 5. A marker beyond the count never meets the test, since row is already bounded.
  return marker >= 1 && row + 1 >= marker ? row + 2 : row + 1;
}

void varwin_console_click(const std::string &name) {
  varwin_send_to_click_target((" " + name).c_str());
}

int varwin_console_notes(int variable, UiId owner) {
  const int32_t n = varwin_source().count ? varwin_source().count() : 0;
  // The editor takes 1-based numbers, with 0 for the dataset, so variable 0 is passed as 1.
  const int rc = notes_dlg_run(variable >= 0 && variable < n ? variable + 1 : 0, owner);
  if (rc == 0) keyq_push_key(13);
  return rc;
}

std::string varwin_console_menu_text(int variable, bool *enabled) {
  const int32_t n = varwin_source().count ? varwin_source().count() : 0;
  // Checked against the full count, marker included, so variable is an index into the dataset and
  // not a shown row.
  if (variable < 0 || variable >= n) {
    *enabled = n > 0;
    return "Define Notes for Data...";
  }
  VarRow row;
  // Reached only when count gave a positive number, so a source that supplies count must supply
  // row as well.
  varwin_source().row(variable + 1, &row);
  *enabled = true;
  return "Define Notes for Variable '" + row.name + "'...";
}
