// The bridge: each function takes the main frame's operations from the
// back end in force and asks one of them; without a main window, or where
// the window is not built, it does nothing and answers none.
#include "w/bridge.h"

#include "engine/output/pane.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"
#include "w/fontprefs.h"
#include "w/bootstrap.h"
#include "w/keyqueue.h"
#include "w/winpos.h"
#include "graphwin/gedstate.h"

// Passes requests from the engine to the windows, mostly through the template reach, which looks
// up the frame's operation table and calls one entry if it is present. Functions that do more than
// forward build their work from several such calls, as in opening or closing a graph window. The
// state kept here outlives single calls: the show state of the main window, the lock behind the
// numbered title, the data counter last shown, the table of click callbacks and the start of a
// walk over graph views. Document titles are built on gui_base_title, so that text has to be
// computed first.
unsigned char gui_automation_mode = 0;
int gui_initial_show = 0;
int gui_main_state = GUI_SHOWN;

void gui_show_main(int state) {
  // Recorded before the frame is looked up, so the requested state is kept even when there is no
  // window to apply it to yet.
  gui_main_state = state;
  if (const UiFrameOps *f = ui_frame(); f && f->frame_show && console_windows.main)
    f->frame_show(console_windows.main, state == GUI_HIDDEN      ? (int)UI_HIDE
                                        : state == GUI_MINIMISED ? (int)UI_SHOW_MINIMIZED
                                                                 : (int)UI_SHOW_NORMAL);
}
void gui_delete_fonts() {}

int gui_os_family = 1;

void results_set_linegap(int pixels) {
  pane_results.linegap = pixels;
  gui_invalidate_results();
}
int results_get_linegap() { return pane_results.linegap; }

void results_choose_font() {
  if (!font_choose(&pane_results.font, true)) return;
  gui_invalidate_results();
}

// A saved position outside 8 to 32 becomes 32; none keeps the current one.
void varwin_prefs_load(const char *subkey) {
  char buf[16];
  if (!reg_read_setting(subkey, "vlblpos", "", buf, sizeof buf) || !buf[0]) return;
  int32_t v;
  if (parse_int(buf, &v) != 0) return;
  // Both ends fall back to 32 rather than to the nearer limit: a stored 7 gives 32, as does 40,
  // while 8 and 32 are kept.
  varlabelpos = v < 8 || v > 32 ? 32 : v;
}

void varwin_prefs_save(const char *subkey) { (void)pref_write_int(subkey, "vlblpos", varlabelpos); }

// ---- reaching the frame --------------------------------------------------------

// Calls the frame operation op with the arguments; its "none" (0, false,
// nothing) without a main window or without the operation.
template <class Fn, class... A>
static auto reach(Fn UiFrameOps::*op, A... args) {
  using R = decltype((*(Fn) nullptr)(args...));
  // Looked up on each call and not cached, so a frame that appears or goes away is noticed by the
  // next call.
  const UiFrameOps *f = ui_frame();
  // R() is a zero value for numbers, handles and flags and is also valid when R is void, so one
  // template serves operations with and without a result.
  if (!f || !(f->*op)) return R();
  return (f->*op)(args...);
}

void gui_activate_command() { reach(&UiFrameOps::activate_command); }
void gui_set_title(const char *text) { reach(&UiFrameOps::set_title, text); }

void gui_set_document_title(const char *name) {
  const UiFrameOps *f = ui_frame();
  if (!f) return;
  if (name && *name) {
    // With the base title "2 - Nuvra/Core 10.0" and the name "auto", the window reads "2 -
    // Nuvra/Core 10.0 - auto".
    std::string title = std::string(gui_base_title) + " - " + name;
    reach(&UiFrameOps::set_title, title.c_str());
    reach(&UiFrameOps::set_document_name, name);
  } else {
    reach(&UiFrameOps::set_title, (const char *)gui_base_title);
    reach(&UiFrameOps::set_document_name, "");
  }
}

// Other instances' windows cannot be listed on every display server, so
// each instance holds a lock on a slot file title-N for the title it took:
// a held slot is a window whose title begins with that candidate.
static int title_slot_fd = -1;

// Instances see each other's slots only when they arrive at the same directory here. The runtime
// directory is taken only when it is an absolute path; otherwise the temporary directory is used,
// and /tmp when that is empty.
static std::string title_slot_dir() {
  const char *run = getenv("XDG_RUNTIME_DIR");
  std::string base = run && run[0] == '/' ? run : tmp_dir();
  if (base.empty()) base = "/tmp";
  if (base.back() != '/') base += '/';
  return base + "nuvra";
}

// Takes slot n; false when another instance holds it.  A slot that cannot
// be made at all counts as free, so the title still comes out.
static bool take_title_slot(const std::string &dir, int n) {
  std::string path = dir + "/title-" + std::to_string(n);
  // The lock belongs to the open file, which a started program would otherwise inherit and keep
  // held after this instance ends; O_CLOEXEC prevents that. O_NOFOLLOW refuses a symbolic link in
  // the slot's place.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  // LOCK_NB makes a held slot answer at once instead of waiting for the other instance to exit.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may change it. Only EWOULDBLOCK means that another holder
    // exists; other failures count the slot as free.
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  // The descriptor stays open to keep the lock. The system drops the lock when the process ends,
  // however it ends, so a slot file left on disk does not by itself reserve a number.
  title_slot_fd = fd;
  return true;
}

void gui_unique_title(char *buf, size_t size, const char *base) {
  if (!buf || size == 0) return;
  // The old slot is released first. A second open of the same file conflicts with a lock held by
  // this very process, so without this a repeated call would number the title past itself.
  if (title_slot_fd >= 0) close(title_slot_fd), title_slot_fd = -1;
  const std::string dir = title_slot_dir();
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
  }
  // With slots 1 and 2 held elsewhere, the loop writes the plain base, then "2 - base", and stops
  // at "3 - base" when slot 3 is taken. The text is written before each attempt, so buf already
  // holds the right title on return; at 9999 the search ends whether or not that slot is free.
  for (int n = 1;; ++n) {
    if (n == 1) std::snprintf(buf, size, "%s", base);
    else std::snprintf(buf, size, "%i - %s", n, base);
    if (take_title_slot(dir, n) || n >= 9999) return;
  }
}

void gui_maximize_results_child() { reach(&UiFrameOps::maximize_results_child); }
void gui_restore_persistent_viewers() { reach(&UiFrameOps::restore_persistent_viewers); }
UiId gui_viewer_pane_create(int x, int y, int cx, int cy) {
  return reach(&UiFrameOps::viewer_pane_create, x, y, cx, cy);
}
UiId gui_first_docked_viewer() { return reach(&UiFrameOps::first_docked_viewer); }
UiId gui_next_docked_viewer(UiId w) { return reach(&UiFrameOps::next_docked_viewer, w); }
void gui_close_docked_viewer(UiId w) { reach(&UiFrameOps::close_docked_viewer, w); }
bool gui_viewer_docked_visible(UiId w) { return reach(&UiFrameOps::viewer_docked_visible, w); }
void gui_docked_viewer_placement(int *x, int *y, int *cx, int *cy, UiId w) {
  *x = *y = *cx = *cy = 0;
  // The outputs are zeroed beforehand, so a caller reads an empty rectangle, not stale values,
  // when the operation cannot be reached.
  reach(&UiFrameOps::docked_viewer_placement, w, x, y, cx, cy);
}
void gui_set_docked_viewer_title(UiId w, const char *text) {
  reach(&UiFrameOps::set_docked_viewer_title, w, text);
}
void gui_close_pane_of_window(UiId w) { reach(&UiFrameOps::close_pane_of_window, w); }

void gui_show_pane(UiId window, bool show) {
  // A zero window must stop here: a pane that is not built also answers 0 below, and the two would
  // compare equal.
  if (!ui_frame() || !window) return;
  int pane = 0;
  for (int id : {PANE_REVIEW, PANE_VARIABLES, PANE_COMMAND})
    if (reach(&UiFrameOps::pane_window, id) == window) {
      pane = id;
      break;
    }
  // The three console panes are tried first; only then is the window looked up as a Viewer's. If
  // that gives 0 as well, nothing is shown or closed.
  if (!pane) pane = reach(&UiFrameOps::viewer_pane_of, window);
  if (pane) reach(&UiFrameOps::show_pane, pane, show);
}

void gui_focus_command() {
  if (reach(&UiFrameOps::pane_window, (int)PANE_COMMAND)) reach(&UiFrameOps::activate_command);
}

void gui_cycle_pane_focus(bool forward) { reach(&UiFrameOps::cycle_pane_focus, forward); }
UiId gui_focused_pane_window() { return reach(&UiFrameOps::focused_pane_window); }
void gui_refresh_window_list() { reach(&UiFrameOps::refresh_window_list); }
bool gui_add_to_window_list(UiId w) { return reach(&UiFrameOps::add_to_window_list, w); }
bool gui_remove_from_window_list(UiId w) { return reach(&UiFrameOps::remove_from_window_list, w); }
void gui_editor_lock(UiId w, bool on) { reach(&UiFrameOps::editor_lock, w, on); }
int gui_modal_begin_end(UiId w, bool entering, int flags) {
  return reach(&UiFrameOps::modal_begin_end, w, entering, flags);
}
void gui_dialog_modal_set(UiId w, bool on) { reach(&UiFrameOps::dialog_modal_set, w, on); }
void gui_set_docking_guides(bool on) { reach(&UiFrameOps::set_docking_guides, on); }
void gui_set_pinnable(bool on) { reach(&UiFrameOps::set_pinnable, on); }
void gui_lock_splitters(bool on) { reach(&UiFrameOps::lock_splitters, on); }
void gui_set_float_windows(bool on) { reach(&UiFrameOps::set_float_windows, on); }
void gui_set_float_results(bool on) { reach(&UiFrameOps::set_float_results, on); }
void gui_invalidate_results() { reach(&UiFrameOps::invalidate_results); }
void gui_close_all_graphs() { reach(&UiFrameOps::close_all_graphs); }
void gui_fill_print_menu(UiId menu) { reach(&UiFrameOps::fill_print_menu, menu); }

// A result of 0 says only that the request was handed to the frame; whether the set was loaded is
// not reported.
int gui_prefs_load_set(const char *name) {
  if (!name || !*name || !ui_frame()) return 1;
  reach(&UiFrameOps::load_window_settings_set, name);
  return 0;
}

int gui_prefs_save_set(const char *name) {
  if (!name || !*name || !ui_frame()) return 1;
  reach(&UiFrameOps::save_window_settings_set, name);
  return 0;
}

void gui_set_bar_state(int index, bool on) { reach(&UiFrameOps::set_bar_state, index, on); }
int gui_translate_accel(UiId w, int key, int modifiers) {
  return reach(&UiFrameOps::translate_accel, w, key, modifiers);
}

// ---- Review and Variables views ----------------------------------------------------

void gui_review_add(const char *text, int executed) {
  reach(&UiFrameOps::review_add, text, executed);
}
void gui_review_set_max(int count) { reach(&UiFrameOps::review_set_max, count); }
void gui_review_set_rc() { reach(&UiFrameOps::review_set_rc); }
void gui_review_reset_columns() { reach(&UiFrameOps::review_reset_columns); }
bool gui_review_font(FontDesc *out) {
  // The existence test comes first, so without the view the font is not asked for and out is left
  // as it was.
  return reach(&UiFrameOps::review_exists) && reach(&UiFrameOps::review_font, out);
}
bool gui_vars_font(FontDesc *out) {
  return reach(&UiFrameOps::vars_exists) && reach(&UiFrameOps::vars_font, out);
}

// The data-change counter seen at the last refresh of the Variables window.
static int32_t vars_seen_change = -1;

// The counter alone misses a change after which it is back at the value seen
// last (0 after a use, save or clear), so the dataset's own flag, set by
// every change of the variables' set, order, names, types, formats or
// labels, forces the refresh too.
void gui_vars_refresh() {
  if (data_change_count == vars_seen_change && !dataset.vars_changed && !data_refresh_requested) return;
  // The counter and both flags are settled before the view is refreshed, so a change marked during
  // the refresh is still pending at the next call.
  vars_seen_change = data_change_count;
  dataset.vars_changed = false;
  data_refresh_requested = false;
  reach(&UiFrameOps::vars_refresh);
}

void gui_clear_varclick_target(VarClickTarget *t) {
  reach(&UiFrameOps::vars_clear_click_target, t);
}
void gui_set_varclick_target(const VarClickTarget *t) {
  reach(&UiFrameOps::vars_set_click_target, t);
}
void gui_get_varclick_target(VarClickTarget *out) {
  *out = VarClickTarget{};
  reach(&UiFrameOps::vars_get_click_target, out);
}
void gui_varclick_send(const char *text) { reach(&UiFrameOps::vars_click_send, text); }

// The callbacks of click targets seen so far; an index stands for each.
static std::vector<void (*)(const char *, UiId)> varclick_callbacks;

// Replaces the callback pointer with a number that varclick_load turns back. Numbers start at 1,
// leaving 0 for a target without a callback. The table only grows, so a number stays valid for the
// life of the process, but it means nothing in another one.
VarClickSaved varclick_save(const VarClickTarget &t) {
  VarClickSaved s{};
  std::memcpy(s.title, t.title, sizeof s.title);
  s.title[sizeof s.title - 1] = '\0';
  s.window = t.window;
  if (t.insert) {
    auto it = std::find(varclick_callbacks.begin(), varclick_callbacks.end(), t.insert);
    // Inserting at the end appends, and the returned iterator remains usable even if the vector
    // moved its storage.
    if (it == varclick_callbacks.end()) it = varclick_callbacks.insert(it, t.insert);
    s.callback = (int32_t)(it - varclick_callbacks.begin()) + 1;
  }
  return s;
}

VarClickTarget varclick_load(const VarClickSaved &s) {
  VarClickTarget t{};
  std::memcpy(t.title, s.title, sizeof t.title);
  t.title[sizeof t.title - 1] = '\0';
  t.window = s.window;
  // A number that is zero, negative or beyond the table leaves insert null, so callers must allow
  // for a target without a callback.
  if (s.callback > 0 && (size_t)s.callback <= varclick_callbacks.size())
    t.insert = varclick_callbacks[(size_t)s.callback - 1];
  return t;
}

// Graph frames come with the graph window's frame; until then no window is
// one.  The debug level is the Graph Editor's.
bool gui_is_graph_frame(UiId) { return false; }
int gui_gedi_debug_level() { return ged_debug_level; }
void gui_vars_reset_columns() { reach(&UiFrameOps::vars_reset_columns); }

// ---- graph and Do-file Editor windows ------------------------------------------------

static void run_idle() {
  // Calls the idle work with 0, 1, 2 and so on until it returns 0, so a callback that never does
  // would keep this loop running.
  if (!idle_callback) return;
  for (int count = 0; idle_callback(count) != 0; ++count) {
  }
}

UiId gui_graph_open(bool new_window, GraphContext *context, const int16_t *position,
                    const char *name, char *title, size_t title_size) {
  if (!ui_frame()) return 0;
  int16_t show, px, py, pcx, pcy;
  // The stored placement supplies the size in every case, and the corner too unless position
  // overrides it.
  winpos_get(WIN_GPHBRO, &show, &px, &py, &pcx, &pcy);
  int x = position ? position[0] : px, y = position ? position[1] : py, cx = pcx, cy = pcy;
  bool maximized = false;
  // A request for a new window skips the search, and the zero handle then leads into the same
  // creation path as when no frame exists.
  UiId frame = new_window ? 0 : reach(&UiFrameOps::graph_frame_topmost);
  if (!frame) {
    frame = reach(&UiFrameOps::graph_frame_create, floatwindows != 0);
    if (!frame) return 0;
    reach(&UiFrameOps::frame_move, frame, x, y, cx, cy);
    // Only a newly made frame records its placement here. A reused one has its present rectangle
    // read instead, replacing the stored values.
    winpos_set_graph(WIN_GPHBRO, show, x, y, cx, cy);
  } else {
    (void)reach(&UiFrameOps::frame_rect, frame, &x, &y, &cx, &cy, &maximized);
  }
  run_idle();
  // A reused frame that was maximised is shown maximised again, so adding a graph does not shrink
  // it.
  reach(&UiFrameOps::frame_show, frame, maximized ? (int)UI_SHOW_MAXIMIZED : (int)UI_SHOW_NORMAL);
  if (!context || !name || !title) return frame;
  UiId view = reach(&UiFrameOps::graph_view_create, frame, name, (void *)context, title, title_size);
  if (!view) return 0;
  // The rectangle is applied again after the frame is shown and the view is made, so the chosen
  // placement holds even if either step altered it.
  reach(&UiFrameOps::frame_move, frame, x, y, cx, cy);
  run_idle();
  return view;
}

UiId gui_graph_frame_of(UiId w) { return reach(&UiFrameOps::graph_frame_of, w); }

// The child the walk of gui_graph_next_view started at.
static UiId graph_walk_start = 0;

// Call with more false to start, then with more true until 0 comes back. The start is one shared
// variable, so two walks cannot be interleaved, and the starting view must stay open for its
// return to be recognised.
UiId gui_graph_next_view(UiId frame, bool more) {
  if (!ui_frame()) return 0;
  if (!more) {
    graph_walk_start = reach(&UiFrameOps::graph_active_view, frame);
    return graph_walk_start;
  }
  UiId next = reach(&UiFrameOps::graph_next_child, frame);
  // If the children come round as 11, 12, 13 and 12 is active, the walk gives 12, 13, 11; the next
  // step meets 12 again and ends with 0. A frame with a single view ends on its second call.
  if (!next || next == graph_walk_start) {
    graph_walk_start = 0;
    return 0;
  }
  return next;
}

void gui_graph_close_view(UiId view) {
  UiId frame = reach(&UiFrameOps::graph_frame_of, view);
  if (!frame) return;
  // With other views left, only this child goes and the frame stays, so no placement is recorded.
  if (reach(&UiFrameOps::graph_view_count, frame) > 1) {
    reach(&UiFrameOps::graph_close_child, view);
    return;
  }
  int x = 0, y = 0, cx = 0, cy = 0;
  bool maximized = false;
  // The rectangle has to be read while the frame still exists and before it is minimised below, so
  // that the next graph window opens where this one stood. If it cannot be read, the stored
  // placement is kept.
  if (reach(&UiFrameOps::frame_rect, frame, &x, &y, &cx, &cy, &maximized))
    winpos_set_graph(WIN_GPHBRO, 1, x, y, cx, cy);
  reach(&UiFrameOps::frame_show, frame, (int)UI_SHOW_MINIMIZED);
  reach(&UiFrameOps::frame_destroy, frame);
}

void gui_graph_print(GraphContext *context) { reach(&UiFrameOps::graph_print, (void *)context); }

UiId gui_doedit_open(const char *path) {
  UiId frame = reach(&UiFrameOps::doedit_create);
  if (!frame) return 0;
  int16_t show, x, y, cx, cy;
  winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
  reach(&UiFrameOps::frame_move, frame, (int)x, (int)y, (int)cx, (int)cy);
  // The frame is shown in its normal state whatever show value the placement holds. The result of
  // opening the file is not used, so a caller gets the frame's handle even when the file could not
  // be opened.
  reach(&UiFrameOps::frame_show, frame, (int)UI_SHOW_NORMAL);
  (void)reach(&UiFrameOps::doedit_open_file, frame, path && *path ? path : "");
  return frame;
}

void gui_doedit_activate(UiId window) {
  if (window) reach(&UiFrameOps::doedit_activate, window);
}
