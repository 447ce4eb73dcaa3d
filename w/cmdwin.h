// The Command window's console layer: submitting its text into the key
// queue, the history walk over the Review entries, its keys, the guarded
// paste, and the key-queue fallback of every operation when there is no
// Command window.  The window itself (a plain-text edit control) registers
// its operations here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the console layer needs of the Command window's edit control; the
// texts are in the engine's code page.
struct CmdWinOps {
  std::string (*text)();
  // Selects everything and replaces it (undo allowed).
  void (*replace_all)(const char *text);
  // Replaces the selection or inserts at the caret (undo allowed).
  void (*insert)(const char *text);
  void (*clear)();
  int (*caret)();
  bool (*selection_empty)();
  // Brings the window forward and gives its control the focus.
  void (*activate)();
  // Scrolls the Results window: one of the CMDWIN_SCROLL requests.
  void (*scroll_results)(int request);
};

enum CmdWinScroll : int { CMDWIN_PAGE_UP, CMDWIN_PAGE_DOWN, CMDWIN_LINE_UP, CMDWIN_LINE_DOWN };

// Keys of the Command window that cmdwin_keydown acts on.
enum CmdWinKey : int {
  CMDKEY_TAB = 1, CMDKEY_PAGE_UP, CMDKEY_PAGE_DOWN, CMDKEY_ESCAPE, CMDKEY_UP, CMDKEY_DOWN,
  CMDKEY_CTRL_R, CMDKEY_F1,  // F1 .. F9 follow
  CMDKEY_BREAK = CMDKEY_F1 + 9,  // Ctrl+Break
};

// The control's text limit.
constexpr int CMDWIN_TEXT_LIMIT = 32767;

// Registers the window's operations; null when it goes.
void cmdwin_register(const CmdWinOps *ops);
bool cmdwin_exists();
// Index of the Review entry shown (-1 none); set once a line was submitted.
extern int cmdwin_history_pos;
extern bool cmdwin_submitted;

// The control's text; "" without a Command window.
std::string cmdwin_text();
void cmdwin_set_text(const char *text);
void cmdwin_submit();
void cmdwin_insert_text(const char *text);
void cmdwin_activate();
// Whether the control has the keyboard focus, and a non-empty selection.
bool cmdwin_focused();
bool cmdwin_has_selection();
// The length of the control's first line.
int cmdwin_line_length();
// Gives the control the Command window's font (w/fontdefaults).
void cmdwin_apply_font();
// The font chooser over the Command window's font; a chosen font is saved
// under "Command" and shown at once.
void cmdwin_choose_font();
// `set cmdtitle`: the Command window's title flag (saved at exit as
// "Hastitle"), then the Command window brought forward.
void cmdwin_set_title_flag(bool on);
// Resets the history position before a line is read.
void cmdwin_show(bool force);
// Enter typed in the control: during a raw-key wait 13 alone; otherwise the
// text without blanks, tabs and line ends at both ends, then 13, and the
// control emptied.  The whole submission is refused (one beep, nothing
// pushed, the text kept) when text and Enter do not fit in the key queue.
// True when the control was emptied.
bool cmdwin_enter();
// The keys of the table above (shift and ctrl held as given); false when the
// key was not one of them.
bool cmdwin_keydown(int key, bool shift);
// The guarded paste of the control: true when held - selected + pasted stays
// below the text limit.
bool cmdwin_paste_fits(size_t held, size_t selected, size_t pasted);
