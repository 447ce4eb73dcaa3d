// The Command window's console layer: submission into the key queue with
// room for the whole command, the Review history walk, the function-key
// macros, and the key-queue fallback when there is no Command window.
#include "w/cmdwin.h"

#include <csignal>
#include <vector>

#include "engine/tables/varcomplete.h"
#include "w/bootstrap.h"
#include "w/fontdefaults.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/pump.h"
#include "w/uibackend.h"
#include "w/winprefs.h"

namespace {
const CmdWinOps *ops = nullptr;

// Text of blanks alone gives "", so Enter on it still submits an empty command.
std::string trimmed(const std::string &t) {
  const char *blank = " \t\r\n";
  const size_t a = t.find_first_not_of(blank);
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(blank) - a + 1);
}

bool push_whole(const std::string &text) { return keyq_push_command(text.c_str()); }

// Replaces the whole text with Review entry n; false when there is none.
bool show_entry(int n) {
  if (n < 0 || !console_hooks.review_get) return false;
  std::vector<char> entry(KEYQ_LINE_MAX + 1);
  // The position moves only after the entry was fetched, so Page Up past the oldest entry leaves
  // both the text and the position as they were.
  if (!console_hooks.review_get(n, entry.data(), entry.size())) return false;
  ops->replace_all(entry.data());
  cmdwin_history_pos = n;
  return true;
}
}  // namespace

int cmdwin_history_pos = -1;
bool cmdwin_submitted = false;

// Keeps the pointer, not a copy, so the table must stay alive until null is registered. Callers
// test only activate and scroll_results for null; the other operations must be supplied.
void cmdwin_register(const CmdWinOps *o) { ops = o; }
bool cmdwin_exists() { return ops != nullptr; }

std::string cmdwin_text() { return ops ? ops->text() : std::string(); }

void cmdwin_set_text(const char *text) {
  if (ops) {
    ops->replace_all(text);
    return;
  }
  keyq_push_key(24);
  keyq_push_string(text);
}

void cmdwin_submit() {
  if (!ops) {
    keyq_push_key(13);
    return;
  }
  std::string t = ops->text();
  // Unlike cmdwin_enter, this path keeps leading and trailing blanks and cuts overlong text to
  // KEYQ_LINE_MAX bytes.
  if (t.size() > KEYQ_LINE_MAX) t.resize(KEYQ_LINE_MAX);
  // A refused push returns before the clear, so the user's text is not lost.
  if (!push_whole(t)) return;
  ops->clear();
  cmdwin_submitted = true;
}

void cmdwin_insert_text(const char *text) {
  if (ops)
    ops->insert(text);
  else
    keyq_push_string(text);
}

void cmdwin_activate() {
  if (ops && ops->activate) ops->activate();
}

void cmdwin_set_title_flag(bool on) {
  cmdwin_has_title = on;
  cmdwin_activate();
}

void cmdwin_apply_font() {
  if (console_windows.command_edit) ui().window_set_font(console_windows.command_edit, &font_command);
}

void cmdwin_choose_font() {
  if (!font_choose(&font_command, false)) return;
  font_write_prefs("Command", &font_command);
  cmdwin_apply_font();
}

bool cmdwin_focused() {
  const UiId e = console_windows.command_edit;
  // The test of e matters: without it a missing control (0) would equal a focus of 0 and count as
  // focused.
  return ops && e && ui().window_focused && ui().window_focused() == e;
}

bool cmdwin_has_selection() { return ops && !ops->selection_empty(); }

int cmdwin_line_length() {
  if (!ops) return 0;
  const std::string t = ops->text();
  const size_t end = t.find_first_of("\r\n");
  return (int)(end == std::string::npos ? t.size() : end);
}

// With the position at -1, the next Page Up shows entry 0. The argument has no effect here.
void cmdwin_show(bool) { cmdwin_history_pos = -1; }

bool cmdwin_enter() {
  // Tested before ops, so a raw-key wait gets its Enter even without a Command window; the
  // control's text is left alone.
  if (keyq.raw_wait) {
    keyq_push_key(13);
    return false;
  }
  if (!ops) return false;
  if (!push_whole(trimmed(ops->text()))) return false;
  ops->clear();
  cmdwin_submitted = true;
  return true;
}

// The history walk runs on cmdwin_history_pos: from -1, two Page Ups show entries 0 and 1, a Page
// Down returns to 0, and one more empties the control and restores -1.
bool cmdwin_keydown(int key, bool shift) {
  if (!ops) return false;
  switch (key) {
    case CMDKEY_PAGE_UP:
    case CMDKEY_CTRL_R:
      // Shift turns only Page Up into scrolling; Ctrl+R walks the history with or without it.
      if (shift && key == CMDKEY_PAGE_UP) {
        if (ops->scroll_results) ops->scroll_results(CMDWIN_PAGE_UP);
      } else {
        (void)show_entry(cmdwin_history_pos + 1);
      }
      return true;
    case CMDKEY_PAGE_DOWN:
      if (shift) {
        if (ops->scroll_results) ops->scroll_results(CMDWIN_PAGE_DOWN);
      } else if (cmdwin_history_pos > 0) {
        (void)show_entry(cmdwin_history_pos - 1);
      } else {
        cmdwin_history_pos = -1;
        ops->clear();
      }
      return true;
    case CMDKEY_ESCAPE: ops->clear(); return true;
    case CMDKEY_BREAK:
      // As the console's interrupt does: a Break, or one held back while
      // Break is disallowed, without a message.
      break_signal_handler(SIGINT);
      return true;
    case CMDKEY_TAB:
      // With an empty selection the completion of the variable name before
      // the caret goes in at the caret.
      if (ops->selection_empty()) {
        char done[VARNAME_COMPLETE_OUT];
        const std::string t = ops->text();
        varname_complete(t.c_str(), done, ops->caret());
        if (done[0]) ops->insert(done);
      }
      return true;
    case CMDKEY_UP:
    case CMDKEY_DOWN:
      // Plain arrows are reported as not handled; only the shifted ones scroll the Results window.
      if (!shift) return false;
      if (ops->scroll_results)
        ops->scroll_results(key == CMDKEY_UP ? CMDWIN_LINE_UP : CMDWIN_LINE_DOWN);
      return true;
    default: break;
  }
  // Macro numbers run from 351 for F1 to 359 for F9; CMDKEY_BREAK is the next key value and lies
  // outside this range.
  if (key >= CMDKEY_F1 && key < CMDKEY_F1 + 9) {
    char buf[FKEY_BUF];
    fkey_expand(buf, 351 + key - CMDKEY_F1);
    std::string t = buf;
    // A macro ending in a line end runs at once. That byte is dropped because cmdwin_submit
    // supplies the Enter, and it submits the control's whole text, including what stood around the
    // inserted macro.
    const bool submit = !t.empty() && (t.back() == 10 || t.back() == 13);
    if (submit) t.pop_back();
    ops->insert(t.c_str());
    if (submit) cmdwin_submit();
    return true;
  }
  return false;
}

bool cmdwin_paste_fits(size_t held, size_t selected, size_t pasted) {
  // The selection is part of the held text and is replaced by the paste. With 100 held and 40
  // selected, 32706 bytes fit (total 32766), but 32707 reach the limit and are refused.
  return held - selected + pasted < (size_t)CMDWIN_TEXT_LIMIT;
}
