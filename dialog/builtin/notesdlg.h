// The notes editor: the notes of the dataset or of one variable shown two at
// a time, paged with "<" and ">", added and dropped through the notes
// command (echoed and run), changed directly.  The state lives here; the
// windows' front end shows it and calls the actions, as tests do.
#pragma once
#include <string>

#include "w/uibackend.h"

struct notes_panel {
  bool on = false;
  int number = 0;  // the note shown (the panel's "value")
  std::string title, text;
};

struct notes_dlg_state {
  bool open = false;
  int var = 0;      // 0 the dataset, k the k-th variable
  int current = 1;  // the note of the top panel
  std::string owner, title;
  notes_panel top, bottom;
  bool next_on = false, prev_on = false;
  bool done = false;
};
const notes_dlg_state &notes_dlg();

// The editor's window (440 x 362 pixels, its panels 146 apart), set by the
// front end; null: no window.
struct NotesDlgView {
  bool (*create)(UiId owner, const char *title);
  void (*refresh)();
  void (*destroy)();
};
extern const NotesDlgView *notes_dlg_view;

// The note text box: caption "Add Note" or "Modify Note", the text (in: the
// note to change, "" for a new one; out: what OK took) and the most
// characters the field takes.  False for Cancel or an empty field.
struct NotesTextForm {
  std::string caption, text;
  int limit = 0;
};
extern bool (*notes_text_form)(NotesTextForm *form);

// 111 without variables; else the editor for the dataset.
[[nodiscard]] int notes_dlg_open();
// The editor for variable start (0 or below: the dataset) owned by owner,
// until it is closed; 0.
int notes_dlg_run(int start, UiId owner);

// The number in "note0", -1 when missing, empty, 0 or 10000 and above.
int notes_count(const char *owner);

enum NotesShow : int { NOTES_NEXT, NOTES_PREVIOUS, NOTES_CURRENT };
void notes_show(int mode);
// Buttons.
void notes_add();
void notes_next();
void notes_prev();
void notes_drop(bool bottom);
void notes_modify(bool bottom);
void notes_close();
