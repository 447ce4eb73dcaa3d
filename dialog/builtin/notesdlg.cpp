// The notes editor's state and actions.  Notes are the characteristics
// note1, note2, ... of their owner, counted in note0; a missing or empty one
// is a dropped note.
#include "dialog/builtin/notesdlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dialog/builtin/builtinrun.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/macexpand.h"
#include "engine/output/output.h"
#include "w/msgbox.h"

// Shows the existing notes of one owner two at a time and lets the buttons add, change, drop and
// page through them. notes_dlg_run resets the shared state, fills the panels through notes_show
// and waits until done is set. Adding and dropping run a nested notes command, while a change
// writes the characteristic directly; after a successful action notes_show searches the store
// again. Numbers without a note are skipped, so the two panels may hold notes 2 and 5.
const NotesDlgView *notes_dlg_view = nullptr;
bool (*notes_text_form)(NotesTextForm *form) = nullptr;

namespace {

constexpr int NOTES_MAX = 10000;

notes_dlg_state st;

std::string note_name(int k) { return "note" + std::to_string(k); }

std::string note_text(int k) {
  // A missing note and an empty one both come out as "", which lets note_exists treat them alike.
  const char *t = char_text(st.owner.c_str(), note_name(k).c_str());
  return t ? t : "";
}

bool note_exists(int k) { return !note_text(k).empty(); }

// The first existing note from a up to b; 0 none.
int search_up(int a, int b) {
  // Starting at 1 or above keeps note0, the counter, from being taken for a note.
  for (int k = std::max(a, 1); k <= b; ++k)
    if (note_exists(k)) return k;
  return 0;
}

// The first existing note from a down to 1; 0 none.
int search_down(int a) {
  // A start of 0 finds nothing, which notes_show relies on after stepping back from note 1.
  for (int k = a; k >= 1; --k)
    if (note_exists(k)) return k;
  return 0;
}

void refresh() {
  if (notes_dlg_view && notes_dlg_view->refresh) notes_dlg_view->refresh();
}

void fill_panel(notes_panel &p, int k) {
  p.on = true;
  p.number = k;
  p.title = note_name(k);
  p.text = note_text(k);
}

// The first " TS " becomes the date and time stamp.
std::string stamp(const std::string &text) {
  // The blanks on both sides are part of the match, so a TS at the very start or end of the text
  // stays as typed.
  const size_t at = text.find(" TS ");
  if (at == std::string::npos) return text;
  char date[16], time[16];
  std::string out = text.substr(0, at) + now_text(date, false) + " " + now_text(time, true);
  // Skips the four characters of the match. The blank after the stamp is put back only when more
  // text follows.
  const std::string rest = text.substr(at + 4);
  if (!rest.empty()) out += " " + rest;
  return out;
}

void notes_store(bool added, const std::string &text, int number) {
  if (text.empty()) return;
  // The notes command picks the number of a new note itself, so number matters only for a change.
  if (added) {
    (void)builtin_run_command(("notes " + st.owner + ": " + text).c_str(), true);
    return;
  }
  const std::string t = stamp(text);
  // When the store refuses the text, nothing is printed.
  if (char_set(st.owner.c_str(), note_name(number).c_str(), t.c_str())) return;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_text_asis(("- " + note_name(number) + " for '" + st.owner + "' modified to \"" + t +
                       "\"")
                          .c_str());
  (void)out_newline();
  out_flush();
  out_class = saved;
}

// The box for a new note (text empty) or for a change of note number: 0
// when a note was stored, 1 otherwise.
int edit_text(const std::string &text, int number) {
  if (number <= 0 || !notes_text_form) return 1;
  NotesTextForm f;
  f.caption = text.empty() ? "Add Note" : "Modify Note";
  f.text = text;
  // A new note's command, "notes OWNER: TEXT", must fit a command line.
  const int64_t prefix = (int64_t)strlen("notes : ") + (int64_t)st.owner.size();
  // One character is kept for the terminating zero. For owner _dta the prefix is 8 + 4 = 12, so a
  // new note may have line_capacity - 13 characters; a changed one is not sent as a command and
  // may have line_capacity - 1.
  f.limit = (int)std::max<int64_t>(0, (int64_t)line_capacity - 1 - (text.empty() ? prefix : 0));
  if (!notes_text_form(&f) || f.text.empty()) return 1;
  if ((int64_t)f.text.size() > f.limit) f.text.resize((size_t)f.limit);
  notes_store(text.empty(), f.text, number);
  return 0;
}

int drop_panel(const notes_panel &p) {
  const std::string q = "Are you sure you wish to drop " + note_name(p.number) + "?";
  // Only an answer of 0 goes on to the drop; any other counts as a refusal.
  if (stopbox(BOX_QUESTION, q.c_str()) != 0) return 1;
  return builtin_run_command(
      ("notes drop " + st.owner + " in " + std::to_string(p.number)).c_str(), true);
}

}  // namespace

const notes_dlg_state &notes_dlg() { return st; }

int notes_count(const char *owner) {
  const char *t = char_text(owner, "note0");
  if (!t || !t[0]) return -1;
  // Text that is no number gives 0 and so ends up as -1.
  const long n = strtol(t, nullptr, 10);
  return n <= 0 || n >= NOTES_MAX ? -1 : (int)n;
}

// Picks the top note by mode, then the next existing one for the bottom. With notes 1 to 5 and
// current 1, NOTES_NEXT shows 2 and 3, with both paging buttons on.
void notes_show(int mode) {
  st.top = notes_panel{};
  st.bottom = notes_panel{};
  st.next_on = st.prev_on = false;
  const int n = notes_count(st.owner.c_str());
  if (n <= 0) return refresh();
  st.current = std::clamp(st.current, 1, n);
  // At the last number every mode steps back, so that the last note lands in the bottom panel:
  // with 5 notes, current 5 shows 4 and 5.
  if (st.current == n) mode = NOTES_PREVIOUS;
  int t = 0;
  if (mode == NOTES_PREVIOUS) t = search_down(--st.current);
  else if (mode == NOTES_NEXT) t = search_up(++st.current, n);
  else t = search_up(st.current, n);
  if (t) st.current = t;
  int b = search_up(st.current + 1, n);
  // Exactly one of the two was found. If it is the bottom one it moves to the top: with a single
  // note, stepping back gives t = 0 and b = 1, and note 1 ends up alone in the top panel.
  if ((t != 0) != (b != 0)) {
    if (!t) t = b;
    b = search_up(t + 1, n);
  }
  int f = 0;
  if (t) {
    fill_panel(st.top, t);
    st.current = t;
    // The first existing note; when it is already on top, there is nothing to page back to.
    f = search_up(1, t);
  }
  if (b) fill_panel(st.bottom, b);
  st.prev_on = f && f != t;
  st.next_on = b && b != n;
  refresh();
}

int notes_dlg_open() {
  if (builtin_no_windows()) return err_report(8002);
  if (var_table.count == 0) return err_report(111);
  return notes_dlg_run(0, 0);
}

int notes_dlg_run(int start, UiId owner) {
  if (st.open) return 0;
  st = notes_dlg_state{};
  st.open = true;
  // A start beyond the last variable means the last one; 0 or below means the dataset, whose owner
  // name is _dta.
  st.var = std::clamp(start, 0, var_table.count);
  st.current = 1;
  st.owner = st.var ? var_table.names[st.var - 1] : "_dta";
  st.title = st.var ? "Define Notes for variable '" + st.owner + "'" : "Define Notes for Data";
  // Without a view or create hook the editor still runs. Only a create that returns false skips
  // the loop.
  if (!notes_dlg_view || !notes_dlg_view->create || notes_dlg_view->create(owner, st.title.c_str())) {
    notes_show(NOTES_CURRENT);
    while (!st.done)
      if (!builtin_wait()) break;
    if (notes_dlg_view && notes_dlg_view->destroy) notes_dlg_view->destroy();
  }
  st.open = false;
  return 0;
}

void notes_add() {
  const int c = notes_count(st.owner.c_str());
  // No notes yet is reported as -1, which must count as 0 so that the first note gets number 1.
  const int n = c > 0 ? c : 0;
  if (edit_text("", n + 1) == 0) {
    // Moves to the new note; once it is the last number, notes_show puts it in the bottom panel
    // with the one before it on top.
    st.current = n + 1;
    notes_show(NOTES_PREVIOUS);
  }
}

void notes_next() { notes_show(NOTES_NEXT); }
void notes_prev() { notes_show(NOTES_PREVIOUS); }

void notes_drop(bool bottom) {
  const notes_panel &p = bottom ? st.bottom : st.top;
  if (!p.on) return;
  // After the top note goes, the view steps back to an earlier one; after the bottom note goes,
  // the top stays. A refused or failed drop leaves the panels alone.
  if (drop_panel(p) == 0) notes_show(bottom ? NOTES_CURRENT : NOTES_PREVIOUS);
}

void notes_modify(bool bottom) {
  const notes_panel p = bottom ? st.bottom : st.top;
  if (!p.on) return;
  if (edit_text(p.text, p.number) == 0) notes_show(NOTES_CURRENT);
}

void notes_close() { st.done = true; }
