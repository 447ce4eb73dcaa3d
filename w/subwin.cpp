// `subwin` (`window manage`) and `printgr`.  The subcommands are a table of
// words with their minimum abbreviations (the length of the word where it
// must be given whole); each reaches the windows through the bridge, so
// that at a terminal they do nothing and return 0.
#include "w/subwin.h"

#include <cstring>
#include <string>

#include "dialog/builtin/wdlg.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/window.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/pump.h"
#include "w/winsvc.h"

namespace {

// The frame's command ids these commands send.
constexpr int CMD_PRINT_GRAPH = 148;

struct Word {
  const char *name;
  int minlen;  // 0: the whole word
  int (*run)();
};

bool is(const std::string &word, const char *name, int minlen) {
  return match_abbrev(word.c_str(), name, minlen ? minlen : (int)strlen(name));
}

// Runs the entry of table that word names; 198 for no word, 101 for
// another one.
template <size_t N>
int run_word(const Word (&table)[N], const std::string &word) {
  if (word.empty()) return err_report(198);
  for (const Word &w : table)
    if (is(word, w.name, w.minlen)) return w.run();
  return err_notallowed(word.c_str());
}

std::string next_word() { return tok_next(tok_chars_std); }

// 0 at the end of the command, else 101 for the word found.
int no_more() {
  const std::string extra = next_word();
  return extra.empty() ? 0 : err_notallowed(extra[0] == '"' ? extra.c_str() + 1 : extra.c_str());
}

const UiFrameOps *frame() { return ui_frame(); }

void frame_command(int id) {
  if (const UiFrameOps *f = frame(); f && f->command) f->command(id);
}

// The first Do-file Editor window in z-order, 0 for none.
UiId first_doedit() {
  if (!menu_hooks.doedit_windows) return 0;
  const auto editors = menu_hooks.doedit_windows();
  return editors.empty() ? 0 : editors.front().first;
}

// ---- close, rename, forward --------------------------------------------------------

int close_pane(UiId window) {
  if (int rc = no_more()) return rc;
  gui_show_pane(window, false);
  return 0;
}

const Word close_words[] = {
    {"graph", 0, wm_close_graph},
    {"log", 0, wm_close_viewer},
    {"help", 0, wm_close_viewer},
    {"viewer", 0, wm_close_viewer},
    {"review", 0, [] { return close_pane(console_windows.review); }},
    {"variables", 0, [] { return close_pane(console_windows.variables); }},
    {"doeditor", 0, [] {
       if (int rc = no_more()) return rc;
       const UiId w = first_doedit();
       if (const UiFrameOps *f = frame(); w && f && f->window_close) f->window_close(w);
       return 0;
     }},
};

const Word rename_words[] = {{"graph", 0, wm_rename_graph}};

void activate(UiId window) {
  if (const UiFrameOps *f = frame(); window && f && f->window_activate) f->window_activate(window);
}

const Word forward_words[] = {
    {"results", 7, [] {
       if (const UiFrameOps *f = frame(); f && f->results_frame) activate(f->results_frame());
       return 0;
     }},
    {"graph", 0, wm_forward_graph},
    {"command", 7, [] {
       if (modal_loop_level == 0) cmdwin_activate();
       return 0;
     }},
    {"review", 6, [] {
       gui_show_pane(console_windows.review, true);
       return 0;
     }},
    {"variables", 8, [] {
       gui_show_pane(console_windows.variables, true);
       return 0;
     }},
    {"log", 0, wm_forward_viewer},
    {"help", 0, wm_forward_viewer},
    {"viewer", 0, wm_forward_viewer},
    {"dialog", 6, [] {
       wdlg_bring_forward();
       return 0;
     }},
    // Restored when minimised, raised, the focus in its text.
    {"doeditor", 8, [] {
       gui_doedit_activate(first_doedit());
       return 0;
     }},
};

int forward() {
  const std::string word = next_word();
  if (word.empty()) return 0;
  return run_word(forward_words, word);
}

// ---- the main window ------------------------------------------------------------

int main_show(int state) {
  if (int rc = no_more()) return rc;
  gui_show_main(state);
  return 0;
}

int maintitle() {
  const std::string word = next_word();
  const bool quoted = !word.empty() && word[0] == '"';
  const std::string title = quoted ? word.substr(1) : word;
  if (title.empty()) return err_report(198);
  if (int rc = no_more()) return rc;
  const char *text = !quoted && title == "reset" ? gui_default_title : title.c_str();
  snprintf(gui_base_title, sizeof gui_base_title, "%s", text);
  gui_set_title(gui_base_title);
  return 0;
}

const Word update_words[] = {{"variable", 8, [] {
                                if (int rc = no_more()) return rc;
                                if (console_windows.variables && ui().repaint)
                                  ui().repaint(console_windows.variables);
                                return 0;
                              }}};

const Word prefs_words[] = {
    {"load", 4, wm_prefs_load},
    {"save", 4, wm_prefs_save},
    {"default", 7, [] {
       frame_command(CMD_FACTORY);
       return 0;
     }},
};

int print_log() {
  if (version > 600) return err_notallowed("log");
  return wm_print_viewer();
}

const Word print_words[] = {
    {"graph", 5, [] {
       frame_command(CMD_PRINT_GRAPH);
       return 0;
     }},
    {"viewer", 4, wm_print_viewer},
    {"log", 0, print_log},
};

// ---- position and size ------------------------------------------------------------

// The frame a word names: the current graph's, the Results frame, the
// Viewer's pane frame; *known false for another word.
UiId target_frame(const std::string &word, bool *known) {
  *known = true;
  const UiFrameOps *f = frame();
  if (is(word, "graph", 5)) return f && f->graph_frame_topmost ? f->graph_frame_topmost() : 0;
  if (is(word, "results", 5)) return f && f->results_frame ? f->results_frame() : 0;
  if (is(word, "viewer", 5) || is(word, "help", 4)) return gui_first_docked_viewer();
  *known = false;
  return 0;
}

// Reads a number of digits alone into *v: 198 when missing, 101 for
// another word.
int read_number(int *v) {
  // Read with the free set, so that a sign stays in the word and is
  // refused with it.
  const std::string word = tok_next(tok_chars_min);
  if (word.empty()) return err_report(198);
  if (text_has_nondigit(word.c_str()) || word.size() > 9) return err_notallowed(word.c_str());
  *v = std::stoi(word);
  return 0;
}

// Moves (x, y) and sizes (cx, cy) the frame; -1 keeps the position or the
// size.
void move_frame(UiId window, int x, int y, int cx, int cy) {
  const UiFrameOps *f = frame();
  if (!window || !f || !f->frame_rect || !f->frame_move) return;
  UiRect now{};
  int nx, ny, ncx, ncy;
  bool maximized;
  if (!f->frame_rect(window, &nx, &ny, &ncx, &ncy, &maximized)) return;
  now = {nx, ny, ncx, ncy};
  const UiRect r = window_move_rect(now, x, y, cx, cy);
  f->frame_move(window, r.x, r.y, r.cx, r.cy);
}

// position WINDOW x y [cx cy], size WINDOW cx cy, plotarea graph cx cy.
int place(bool position, bool graph_only) {
  const std::string word = next_word();
  if (word.empty()) return err_report(198);
  bool known;
  const UiId window = target_frame(word, &known);
  if (!known || (graph_only && !is(word, "graph", 5))) return err_notallowed(word.c_str());
  int a, b;
  if (int rc = read_number(&a)) return rc;
  if (int rc = read_number(&b)) return rc;
  int cx = -1, cy = -1;
  if (position && tok_skip_spaces()[0]) {
    if (int rc = read_number(&cx)) return rc;
    if (int rc = read_number(&cy)) return rc;
  }
  if (int rc = no_more()) return rc;
  if (position)
    move_frame(window, a, b, cx, cy);
  else
    move_frame(window, -1, -1, a, b);
  return 0;
}

template <size_t N>
int sub(const Word (&table)[N]) {
  return run_word(table, next_word());
}

const Word subcommands[] = {
    {"close", 0, [] { return sub(close_words); }},
    {"rename", 0, [] { return sub(rename_words); }},
    {"forward", 7, forward},
    {"minimize", 8, [] { return main_show(GUI_MINIMISED); }},
    {"restore", 7, [] { return main_show(GUI_SHOWN); }},
    {"maintitle", 0, maintitle},
    {"update", 6, [] { return sub(update_words); }},
    {"prefs", 5, [] { return sub(prefs_words); }},
    {"print", 5, [] { return sub(print_words); }},
    {"position", 5, [] { return place(true, false); }},
    {"size", 4, [] { return place(false, false); }},
    {"plotarea", 4, [] { return place(false, true); }},
    {"associate", 0, [] {
       if (dispatch_hooks.register_file_types) dispatch_hooks.register_file_types(true);
       return 0;
     }},
};

}  // namespace

int subwin_cmd() {
  if (eng_batch_flag) return err_report(8002);
  return run_word(subcommands, next_word());
}

int printgr_cmd() {
  if (eng_batch_flag) return err_report(8002);
  const UiFrameOps *f = frame();
  if (f && f->graph_frame_topmost && f->graph_frame_topmost()) frame_command(CMD_PRINT_GRAPH);
  return 0;
}
