// The Review window's rows and queues, kept here without any window so that
// the list view only shows them: numbering, return codes filled in when the
// next line is read, the drop of the oldest 1 % of a full list, sorting and
// the actions on selected rows.
#include "w/review.h"

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <numeric>

#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/settings.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/listsel.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

#include <unistd.h>

namespace {

// A command recorded before it has a row. The number is fixed at recording, so the row keeps its
// place in the sequence however late it goes in.
struct Pending {
  int32_t number;
  std::string command;
};

std::vector<ReviewRow> rows;
// Runs parallel to rows, one colour per index. Insertions and removals touch both vectors; a sort
// moves only rows, so recolour must follow it.
std::vector<uint32_t> colours;
int32_t counter = 0;
int32_t max_entries = 5000;
bool list_exists = false;
int sort_column = 0;
bool sort_ascending = true;
std::deque<Pending> pending_commands;
// Return codes that came in before the list existed, paired from the front with pending_commands.
// The newest command's code may still be outstanding, so this queue can be one shorter.
std::deque<std::string> pending_rcs;
std::deque<Pending> pushed_commands;
// The number of the run command whose return code the next line read
// brings; 0 when the line read last was not recorded (a silent line).
int32_t rc_owed = 0;
const ReviewObserver *observer = nullptr;

// Stands in when no observer is set. Its callbacks are all null, so callers test the callback
// alone and never the observer pointer.
ReviewObserver none;
const ReviewObserver &obs() { return observer ? *observer : none; }

std::string rc_text(int rc) { return rc == 0 ? std::string() : std::to_string(rc); }

bool failing(const std::string &rc) { return !rc.empty() && rc != "-"; }

void recolour() {
  colours.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) colours[i] = failing(rows[i].rc) ? REVIEW_RED : REVIEW_BLACK;
  // The last index is inclusive, so an empty list must not be reported: it would give the range 0
  // to -1.
  if (!rows.empty() && obs().changed) obs().changed(0, (int32_t)rows.size() - 1);
}

void remove_rows(int32_t first, int32_t last) {
  // An empty range is normal input: clearing an empty list asks for 0 to -1.
  if (first > last) return;
  if (obs().remove_begin) obs().remove_begin(first, last);
  rows.erase(rows.begin() + first, rows.begin() + last + 1);
  colours.erase(colours.begin() + first, colours.begin() + last + 1);
  if (obs().remove_end) obs().remove_end();
}

int64_t as_int(const std::string &s) { return std::strtoll(s.c_str(), nullptr, 10); }

void insert_entry(int32_t number, const std::string &command, const std::string &rc) {
  // Number order has to be back before anything else happens here: the drop below takes rows from
  // index 0 as the oldest, and the new row is appended as the newest.
  if (sort_column != 0 || !sort_ascending) review_sort_by(0, true);
  int32_t count = (int32_t)rows.size();
  if (count >= max_entries) {
    // A full list drops its oldest 1 % at once.
    int32_t drop = 0;
    while ((double)max_entries * 0.99 < (double)(count - drop)) ++drop;
    // With a maximum of 5000 and 5000 rows, drop stops at 50, since 4950 remaining rows no longer
    // exceed 99 %. At least one row goes even for a small maximum: 1 gives a drop of 1.
    remove_rows(0, drop - 1);
    recolour();
    // Read again after the removal, because insert_begin must name the index the new row will
    // really have.
    count = (int32_t)rows.size();
  }
  if (obs().insert_begin) obs().insert_begin(count);
  rows.push_back({number, command, rc});
  colours.push_back(failing(rc) ? REVIEW_NEW_RED : REVIEW_BLACK);
  if (obs().insert_end) obs().insert_end();
}

std::vector<int32_t> in_order(const std::vector<int32_t> &sel) { return rows_in_order(sel, rows.size()); }

// Each command and Enter into the key queue, the whole lot or nothing.
void submit_all(const std::vector<std::string> &commands) {
  size_t need = 0;
  // One more than the text for each command's Enter: "a" and "bc" need 2 + 3 = 5.
  for (const std::string &c : commands) need += c.size() + 1;
  if (need > keyq_room()) {
    ui().beep();
    return;
  }
  for (const std::string &c : commands) (void)keyq_push_command(c.c_str());
}

}  // namespace

void review_set_observer(const ReviewObserver *o) { observer = o; }
const std::vector<ReviewRow> &review_rows() { return rows; }
uint32_t review_row_colour(int32_t row) {
  return row >= 0 && row < (int32_t)colours.size() ? colours[(size_t)row] : REVIEW_BLACK;
}
int32_t review_counter() { return counter; }
int32_t review_max_entries() { return max_entries; }
int review_sort_column() { return sort_column; }
bool review_sort_ascending() { return sort_ascending; }

void review_list_created(int last_rc) {
  // Must be set before review_set_rc, which otherwise only queues the code and leaves the waiting
  // commands without rows.
  list_exists = true;
  review_set_rc(last_rc);
  max_entries = reventries;
  review_sort_by(0, true);
}

void review_reset_all() {
  if (obs().reset_begin) obs().reset_begin();
  rows.clear();
  colours.clear();
  if (obs().reset_end) obs().reset_end();
  counter = 0;
  max_entries = reventries;
  list_exists = false;
  sort_column = 0;
  sort_ascending = true;
  pending_commands.clear();
  pending_rcs.clear();
  pushed_commands.clear();
  rc_owed = 0;
}

void review_add_command(const char *text, bool executed) {
  // Run and pushed commands draw from one sequence. A pushed one waits in its queue until the next
  // review_set_rc, which gives it a row with "-" after the run command's code is settled.
  const int32_t number = ++counter;
  if (!executed) {
    pushed_commands.push_back({number, text});
    return;
  }
  rc_owed = number;
  if (list_exists)
    insert_entry(number, text, "");
  else
    pending_commands.push_back({number, text});
}

void review_set_max_entries(int32_t n) {
  if (n < 1) n = 1;
  // Leaves n - 1 rows, so the next entry fits without a drop: with 10 rows and n = 4, indexes 0 to
  // 6 go and 3 rows stay.
  if ((int32_t)rows.size() >= n) remove_rows(0, (int32_t)rows.size() - n);
  recolour();
  max_entries = n;
}

// The return code is that of the line read last; a line that was not
// recorded (a menu's or the Graph Editor's silent command) gives none, so
// that its failure marks no row of another command.
void review_set_rc(int last_rc) {
  const std::string rc = rc_text(last_rc);
  const int32_t owner = rc_owed;
  // Cleared on every call, so one code settles at most one command, and a second call with nothing
  // recorded between changes no row's code.
  rc_owed = 0;
  if (!list_exists) {
    if (owner && !pending_commands.empty()) pending_rcs.push_back(rc);
    return;
  }
  for (size_t n = pending_rcs.size(); n > 0 && !pending_commands.empty(); --n) {
    Pending p = std::move(pending_commands.front());
    pending_commands.pop_front();
    insert_entry(p.number, p.command, pending_rcs.front());
    pending_rcs.pop_front();
  }
  pending_rcs.clear();
  if (!pending_commands.empty()) {
    Pending p = std::move(pending_commands.front());
    pending_commands.pop_front();
    insert_entry(p.number, p.command, rc);
  } else if (owner) {
    if (sort_column != 0 || !sort_ascending) review_sort_by(0, true);
    // The owner's row, unless it was deleted meanwhile.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (it->number == owner) {
        it->rc = rc;
        recolour();
        break;
      }
  }
  // Comes last so that numbers stay ascending: if command 7 pushed command 8, row 7 already stands
  // when 8 is appended.
  for (size_t n = pushed_commands.size(); n > 0; --n) {
    Pending p = std::move(pushed_commands.front());
    pushed_commands.pop_front();
    insert_entry(p.number, p.command, "-");
  }
}

void review_sort_by(int column, bool ascending) {
  sort_column = column < 0 || column >= REVIEW_COLUMNS ? 0 : column;
  sort_ascending = ascending;
  if (obs().reset_begin) obs().reset_begin();
  // Reads sort_column when called, so the column must be stored before sorting. Codes compare as
  // integers, 9 before 111; "" and "-" both count as 0 and tie.
  auto less = [](const ReviewRow &a, const ReviewRow &b) {
    switch (sort_column) {
      case 1: return a.command < b.command;
      case 2: return as_int(a.rc) < as_int(b.rc);
      default: return a.number < b.number;
    }
  };
  // Descending swaps the arguments instead of reversing the result, so that rows with equal keys
  // keep their previous relative order in both directions.
  if (ascending)
    std::stable_sort(rows.begin(), rows.end(), less);
  else
    std::stable_sort(rows.begin(), rows.end(), [&](const ReviewRow &a, const ReviewRow &b) { return less(b, a); });
  if (obs().reset_end) obs().reset_end();
  recolour();
}

void review_header_click(int column) {
  review_sort_by(column, column == sort_column ? !sort_ascending : true);
}

std::string review_selected_text(const std::vector<int32_t> &sel) {
  std::string out;
  for (int32_t r : in_order(sel)) out += rows[(size_t)r].command + "\r\n";
  return out;
}

void review_delete_rows(const std::vector<int32_t> &sel) {
  const std::vector<int32_t> order = in_order(sel);
  // From the highest index down, since each removal shifts the rows after it: of rows 2 and 5,
  // removing 2 first would turn 5 into 4.
  for (auto it = order.rbegin(); it != order.rend(); ++it) remove_rows(*it, *it);
  recolour();
}

void review_clear_all() {
  remove_rows(0, (int32_t)rows.size() - 1);
  counter = 0;
}

bool review_copy(const std::vector<int32_t> &sel, bool cut) {
  const std::string text = review_selected_text(sel);
  if (!ui().clipboard_set_text || !ui().clipboard_set_text(text.c_str())) {
    (void)stopbox(0, "The Window clipboard will not accept",
                  "the amount of data you are trying to paste");
    return false;
  }
  // Reached only once the clipboard has taken the text, so a refused cut loses no rows.
  if (cut) review_delete_rows(sel);
  return true;
}

void review_click(const std::vector<int32_t> &sel) {
  const std::vector<int32_t> order = in_order(sel);
  if (order.size() == 1)
    cmdwin_set_text(rows[(size_t)order[0]].command.c_str());
  else
    cmdwin_set_text("");
}

void review_double_click(int32_t row) {
  if (row < 0 || row >= (int32_t)rows.size() || rows[(size_t)row].command.empty()) return;
  submit_all({rows[(size_t)row].command});
  cmdwin_set_text("");
}

void review_space(const std::vector<int32_t> &sel) {
  const std::vector<int32_t> order = in_order(sel);
  // An empty selection leaves the Command window as it is, whereas review_click empties it.
  if (order.empty()) return;
  std::string text;
  for (int32_t r : order) {
    // Rows "a" and "b" give "a ", a newline, then "b ", with no newline at the end.
    if (!text.empty()) text += '\n';
    text += rows[(size_t)r].command + ' ';
  }
  cmdwin_set_text(text.c_str());
}

void review_run(const std::vector<int32_t> &sel) {
  std::vector<std::string> commands;
  for (int32_t r : in_order(sel)) commands.push_back(rows[(size_t)r].command);
  submit_all(commands);
  cmdwin_set_text("");
}

int review_save(const char *path, const std::vector<int32_t> &sel, bool all) {
  std::vector<int32_t> which = sel;
  // With all set, sel is ignored and replaced by every index from 0 up.
  if (all) {
    which.resize(rows.size());
    std::iota(which.begin(), which.end(), 0);
  }
  const int rc = file_replace_write(path, review_selected_text(which), FILE_USER_MODE, nullptr);
  if (rc) (void)stopbox(0, "Could not save contents of Review window to: ", path);
  return rc;
}

bool review_menu_enabled(int id, size_t selected) {
  switch (id) {
    case REVIEW_SELECT_ALL:
    case REVIEW_CLEAR_ALL:
    case REVIEW_SAVE_ALL: return !rows.empty();
    case REVIEW_FONT: return true;
    // The remaining items, such as cut, copy and delete, act on selected rows and so need at least
    // one.
    default: return selected > 0;
  }
}
