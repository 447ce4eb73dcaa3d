// The fake back end's table and its main frame's operations, each of which
// records its call and keeps the state a test looks at.
#include "w/uifake.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "w/bridge.h"
#include "w/fontprefs.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uifakectl.h"
#include "w/varclick.h"

// Answers the console layer's back end calls from one shared state object, so that a test can
// script what the user does and read afterwards what was asked for. ui_fake_install resets that
// state and puts the FAKE table in force; the main frame's table is handed out only while has_main
// is set. Windows are plain records made by add_window and reached through win, which treats a
// destroyed one as absent. Calls are mostly logged as text by rec, while input and dialog answers
// are taken from the front of queues that have to be filled before the code under test asks. The
// rules of the window list are not repeated here: the winlist functions run over these records
// through HOST.
static UiFake fake;

UiFake &ui_fake() { return fake; }

UiId UiFake::add_window(const char *kind, UiId parent) {
  // Ids rise with each window, and a destroyed window keeps its record, so an old id is not handed
  // to a new window before the next install.
  UiId id = next_id++;
  FakeWindow &w = windows[id];
  w.kind = kind;
  w.parent = parent;
  return id;
}

// Compares the name together with its opening bracket, so "idle" counts "idle(3)" but would not
// count "idle_more(3)".
int UiFake::count(const std::string &name) const {
  return (int)std::count_if(calls.begin(), calls.end(), [&](const std::string &c) {
    return c.compare(0, name.size() + 1, name + "(") == 0;
  });
}

namespace {

std::string arg_text(const char *s) { return s ? s : "null"; }
std::string arg_text(bool b) { return b ? "true" : "false"; }
std::string arg_text(int v) { return std::to_string(v); }
// Ids need an overload of their own: an unsigned argument converts equally well to bool and to
// int, and the call would be ambiguous.
std::string arg_text(UiId v) { return std::to_string(v); }
// Addresses differ from run to run, so a record tells only whether there was a pointer.
std::string arg_text(const void *p) { return p ? "ptr" : "null"; }

// Logs one call as its name and its arguments in brackets: rec("show_pane", 60001, true) adds
// "show_pane(60001,true)". Texts go in as they are, without quotes, so a comma inside a text looks
// like one between arguments.
template <class... A>
void rec(const char *name, A... args) {
  std::string c = std::string(name) + "(";
  // The fold below runs from left to right, which keeps the arguments in order and puts a comma
  // before each one but the first; without arguments the record is "beep()".
  bool first = true;
  ((c += (first ? "" : ","), c += arg_text(args), first = false), ...);
  fake.calls.push_back(c + ")");
}

// Null for an id that has no record and for a destroyed window. The setters below log first and
// then ask here, so a call on a dead window is recorded but changes nothing.
FakeWindow *win(UiId id) {
  auto it = fake.windows.find(id);
  return it == fake.windows.end() || it->second.destroyed ? nullptr : &it->second;
}

// ---- the back end -----------------------------------------------------------------

void fake_pump(bool block) {
  // Counted before anything else, so turns that do not block show up too.
  ++fake.pump_turns;
  // A turn that does not block leaves both the scripted actions and the input in their queues.
  if (!block) return;
  if (!fake.turns.empty()) {
    // Scripted actions go before input, one a turn. The action is moved out and its place removed
    // before it runs, because it may queue further actions or pump again itself.
    const std::function<void()> action = std::move(fake.turns.front());
    fake.turns.pop_front();
    action();
    return;
  }
  if (fake.input.empty()) {
    // Nothing more will come: the end of the console's input.
    fake.input_over = true;
    // The end of the input queues key 13 as well, so a reader that blocked for a key is given one.
    keyq_push_key(13);
    return;
  }
  // One entry of the script for each blocking turn; the rest waits for later turns.
  keyq_push_string(fake.input.front().c_str());
  fake.input.pop_front();
}

// Stays true once the input has ended, so a caller that polls before it pumps still gets to see
// the end.
bool fake_ready() { return !fake.input.empty() || fake.input_over; }
bool fake_ended() { return fake.input_over; }
void fake_drain() {
  ++fake.drains;
  // The hook lets a test act in the middle of a long computation, where drain is called in place
  // of pump.
  if (fake.on_drain) fake.on_drain();
}
void fake_beep() { rec("beep"); }

int fake_box(int kind, const char *caption, const char *text) {
  // The log holds the kind and the text only; the caption and the owner at that moment are kept in
  // boxes.
  rec("message_box", kind, text);
  fake.boxes.push_back({kind, caption ? caption : "", text ? text : "", msgbox_owner()});
  if (!fake.box_answers.empty()) {
    int a = fake.box_answers.front();
    fake.box_answers.pop_front();
    return a;
  }
  // Without a scripted answer a stop box (0, 4) gives 1, a question (3, 5) gives 1, which is No,
  // and a note gives 0.
  return kind == 0 || kind == 4 ? 1 : kind == 3 || kind == 5 ? 1 : 0;
}

bool fake_clip_set(const char *text) {
  // A refused text leaves the earlier clipboard contents in place.
  if (fake.clipboard_refuses) return false;
  fake.clipboard = text ? text : "";
  return true;
}
bool fake_clip_get(std::string *out) {
  *out = fake.clipboard;
  // True even when the clipboard is empty: the fake does not tell an empty text from none.
  return true;
}
// The callback and its user pointer are dropped, so the timer does not fire by itself. It is still
// a window record, which gives it an id that fake_timer_stop can mark as destroyed.
UiId fake_timer(int ms, void (*)(void *), void *) {
  rec("timer_start", ms);
  return fake.add_window("timer");
}
void fake_timer_stop(UiId id) {
  rec("timer_stop", id);
  if (FakeWindow *w = win(id)) w->destroyed = true;
}
void fake_metrics(WinMetrics *m) { *m = fake.metrics; }
void fake_classic() {
  rec("set_classic_style");
  fake.classic = true;
}
void fake_status(const char *text) {
  rec("status_set", text);
  fake.status = text ? text : "";
}
UiId fake_control(UiId parent, int kind, UiRect r, const char *text) {
  // The rectangle is left out of the log and can be read from the window's record.
  rec("control_create", parent, kind, text);
  UiId id = fake.add_window("control", parent);
  FakeWindow &w = fake.windows[id];
  w.control_kind = kind;
  w.x = r.x, w.y = r.y, w.cx = r.cx, w.cy = r.cy;
  w.text = text ? text : "";
  return id;
}
void fake_set_text(UiId id, const char *text) {
  rec("control_set_text", id, text);
  if (FakeWindow *w = win(id)) w->text = text ? text : "";
}
void fake_set_value(UiId id, int v) {
  rec("control_set_value", id, v);
  if (FakeWindow *w = win(id)) w->value = v;
}
void fake_set_enabled(UiId id, bool on) {
  rec("control_set_enabled", id, on);
  if (FakeWindow *w = win(id)) w->enabled = on;
}
void fake_set_visible(UiId id, bool on) {
  rec("control_set_visible", id, on);
  if (FakeWindow *w = win(id)) w->visible = on;
}
void fake_destroy(UiId id) {
  rec("control_destroy", id);
  if (FakeWindow *w = win(id)) w->destroyed = true;
}
void fake_font(UiId id, const FontDesc *f) {
  // A negative height is logged and kept as its absolute value, so -13 and 13 both read as 13
  // pixels. The font itself must not be null.
  rec("window_set_font", id, (const char *)f->face, (int)(f->height < 0 ? -f->height : f->height));
  if (FakeWindow *w = win(id)) {
    w->font_face = f->face;
    w->font_pixels = f->height < 0 ? -f->height : f->height;
  }
}
void fake_repaint(UiId id) { rec("repaint", id); }

// ---- the main frame -----------------------------------------------------------------

// The frame's windows of a kind, the graph frames most of all.
UiId topmost_graph_frame() {
  // Searched from the newest frame back, past destroyed ones, which stay in the list. Topmost
  // therefore means created last: activating or showing a frame does not change the answer.
  for (auto it = fake.graph_frames.rbegin(); it != fake.graph_frames.rend(); ++it)
    if (win(*it)) return *it;
  return 0;
}

std::vector<UiId> views_of(UiId frame) {
  std::vector<UiId> v;
  // Taken afresh from the window records on each call, so closing a view needs no other
  // bookkeeping.
  for (auto &[id, w] : fake.windows)
    if (!w.destroyed && w.kind == "graphview" && w.parent == frame) v.push_back(id);
  return v;
}

int fake_kind(UiId id) {
  const FakeWindow *w = win(id);
  // A destroyed or unknown window has no kind of its own, and neither has a name outside the
  // table, such as "dialog", "pane" or "graphview".
  if (!w) return WK_OTHER;
  static const std::pair<const char *, int> kinds[] = {
      {"main", WK_MAIN},         {"floatpane", WK_PANE_MAIN},         {"floatviewer", WK_PANE_VIEWER},
      {"doedit", WK_DOEDIT},     {"floatresults", WK_FLOAT_RESULTS}, {"graphframe", WK_GRAPH},
      {"resource", WK_RESOURCE}};
  for (auto [name, kind] : kinds)
    if (w->kind == name) return kind;
  return WK_OTHER;
}

// The window list's view of the fake: each winlist call below gets this table and through it reads
// and changes the records. Its entries have no state of their own, so they work on whatever the
// last install left in fake.
const WinListHost HOST = {
    .kind = fake_kind,
    .enabled = [](UiId id) { FakeWindow *w = win(id); return w && w->enabled; },
    .set_enabled = [](UiId id, bool on) {
      if (FakeWindow *w = win(id)) w->enabled = on;
    },
    .parent = [](UiId id) { FakeWindow *w = win(id); return w ? w->parent : UiId(0); },
    .show = [](UiId id, int show) {
      // Logged under the same name as the frame table's own frame_show, so a count of "frame_show"
      // covers both ways of showing a window.
      rec("frame_show", id, show);
      if (FakeWindow *w = win(id)) w->show = show;
    },
    .floating_panes = [](std::vector<int> *out) { *out = fake.floating_panes; },
    .toggle_pane = [](int pane) {
      rec("toggle_pane", pane);
      // A listed pane is taken out and an unlisted one is added, so two toggles of the same pane
      // bring back the set it began with.
      auto it = std::find(fake.floating_panes.begin(), fake.floating_panes.end(), pane);
      if (it == fake.floating_panes.end())
        fake.floating_panes.push_back(pane);
      else
        fake.floating_panes.erase(it);
    },
    .pane_exists = [](int pane) { return pane >= 60001 && pane <= 60003; },
    .dataedit_window = [] { return UiId(0); },
    .hide_command = [] { rec("hide_command"); },
};

// The window list's rebuild: the floating Results frame or the main frame
// first, then every window of a listed kind in the order made.
void fake_refresh() {
  UiId first = fake.main;
  std::vector<UiId> rest;
  for (auto &[id, w] : fake.windows) {
    if (w.destroyed) continue;
    // A living floating Results frame takes the first place from the main frame; were there
    // several, the last one met would have it.
    if (w.kind == "floatresults") first = id;
    const int k = fake_kind(id);
    // Dialogs are asked for by name because fake_kind answers WK_OTHER for them. The window chosen
    // as first is not left out of rest.
    if (k != WK_OTHER || w.kind == "dialog") rest.push_back(id);
  }
  winlist_refresh(fake.winlist, HOST, first, rest);
}

// The active child of each graph frame (its view).
std::map<UiId, UiId> active_view;

// Entries are functions without captures, so the state they share is reached through fake and
// active_view. Plain queries such as pane_window, viewer_pane_of, graph_view_count and frame_rect
// are not logged, and neither are changes to the window list by add and remove. The designated
// names have to follow the order of UiFrameOps, or the table does not compile.
const UiFrameOps FRAME = {
    .idle = [](int count) { rec("idle", count); return 0; },
    .set_title = [](const char *t) { rec("set_title", t); fake.title = t ? t : ""; },
    .attention = [](const char *t, bool on) { rec("attention", t, on ? 1 : 0); },
    .set_document_name = [](const char *n) { rec("set_document_name", n); fake.document_name = n; },
    .maximize_results_child = [] { rec("maximize_results_child"); },
    .restore_persistent_viewers = [] { rec("restore_persistent_viewers"); },
    .viewer_pane_create = [](int x, int y, int cx, int cy) {
      rec("viewer_pane_create", x, y, cx, cy);
      UiId id = fake.add_window("viewer", fake.main);
      // Derived from the window id, so window 7 gets pane 61007, clear of the fixed panes 60001 to
      // 60003.
      fake.viewer_panes[id] = 61000 + (int)id;
      return id;
    },
    .first_docked_viewer = [] { rec("first_docked_viewer"); return UiId(0); },
    .next_docked_viewer = [](UiId w) { rec("next_docked_viewer", w); return UiId(0); },
    .close_docked_viewer = [](UiId w) { rec("close_docked_viewer", w); },
    .viewer_docked_visible = [](UiId w) { rec("viewer_docked_visible", w); return false; },
    .docked_viewer_placement = [](UiId w, int *, int *, int *, int *) { rec("docked_viewer_placement", w); },
    .set_docked_viewer_title = [](UiId w, const char *t) { rec("set_docked_viewer_title", w, t); },
    .close_pane_of_window = [](UiId w) { rec("close_pane_of_window", w); },
    .pane_window = [](int pane) {
      // Pane ids map to slots from 0: 60001 is slot 0, 60002 slot 1 and 60003 slot 2. The
      // existence checks of the Variables and Review views below read slots 1 and 2 directly.
      return pane >= 60001 && pane <= 60003 ? fake.panes[pane - 60001] : UiId(0);
    },
    .viewer_pane_of = [](UiId w) {
      auto it = fake.viewer_panes.find(w);
      return it == fake.viewer_panes.end() ? 0 : it->second;
    },
    .show_pane = [](int pane, bool show) { rec("show_pane", pane, show); },
    .activate_command = [] { rec("activate_command"); },
    .cycle_pane_focus = [](bool fwd) { rec("cycle_pane_focus", fwd); },
    .focused_pane_window = [] { rec("focused_pane_window"); return UiId(0); },
    .refresh_window_list = [] {
      rec("refresh_window_list");
      fake_refresh();
    },
    .add_to_window_list = [](UiId w) { return winlist_add(fake.winlist, HOST, w); },
    .remove_from_window_list = [](UiId w) { return winlist_remove(fake.winlist, w); },
    .editor_lock = [](UiId w, bool on) {
      rec("editor_lock", w, on);
      winlist_lock_for_editor(fake.winlist, HOST, w, on);
    },
    .modal_begin_end = [](UiId w, bool e, int f) {
      rec("modal_begin_end", w, e, f);
      // The log keeps the flags as given, while the window list is told only whether the Viewers
      // bit is set.
      winlist_modal_begin_end(fake.winlist, HOST, w, e, (f & MODAL_VIEWERS_TOO) != 0);
      return 0;
    },
    .dialog_modal_set = [](UiId w, bool on) {
      rec("dialog_modal_set", w, on);
      winlist_dialog_modal(fake.winlist, HOST, w, on);
    },
    .set_docking_guides = [](bool on) { rec("set_docking_guides", on); },
    .set_pinnable = [](bool on) { rec("set_pinnable", on); },
    .lock_splitters = [](bool on) { rec("lock_splitters", on); },
    .set_float_windows = [](bool on) { rec("set_float_windows", on); },
    .set_float_results = [](bool on) { rec("set_float_results", on); },
    .invalidate_results = [] { rec("invalidate_results"); },
    .close_all_graphs = [] {
      rec("close_all_graphs");
      // Each listed graph frame gets a record of its own after the call's; the frames are not
      // destroyed, so they are still there afterwards.
      for (UiId g : winlist_of_kind(fake.winlist, HOST, WK_GRAPH)) rec("close_graphs", g);
    },
    .fill_print_menu = [](UiId m) { rec("fill_print_menu", m); },
    .load_window_settings_set = [](const char *n) { rec("load_window_settings_set", n); },
    .save_window_settings_set = [](const char *n) { rec("save_window_settings_set", n); },
    .set_bar_state = [](int i, bool on) { rec("set_bar_state", i, on); },
    .translate_accel = [](UiId w, int k, int m) { rec("translate_accel", w, k, m); return 0; },
    .review_exists = [] { return fake.panes[2] != 0; },
    .review_add = [](const char *t, int e) { rec("review_add", t, e); },
    .review_set_max = [](int n) { rec("review_set_max", n); },
    .review_set_rc = [] { rec("review_set_rc"); },
    .review_reset_columns = [] { rec("review_reset_columns"); },
    .review_reload_font = [] { rec("review_reload_font"); },
    .review_font = [](FontDesc *out) {
      rec("review_font");
      *out = FontDesc{};
      return true;
    },
    .vars_exists = [] { return fake.panes[1] != 0; },
    .vars_refresh = [] {
      rec("vars_refresh");
      // Counted besides being logged, so the number of refreshes outlasts a test that clears the
      // calls.
      ++fake.vars_refreshes;
    },
    .vars_font = [](FontDesc *out) {
      rec("vars_font");
      *out = FontDesc{};
      return true;
    },
    .vars_clear_click_target = [](VarClickTarget *t) {
      rec("vars_clear_click_target", (const void *)t);
      *t = VarClickTarget{};
    },
    .vars_set_click_target = [](const VarClickTarget *t) {
      rec("vars_set_click_target", (const void *)t);
      // Copied, so the caller's target may go away afterwards; vars_get_click_target hands back
      // this copy.
      fake.click_target = *t;
    },
    .vars_get_click_target = [](VarClickTarget *out) {
      rec("vars_get_click_target");
      *out = fake.click_target;
    },
    .vars_click_send = [](const char *t) { rec("vars_click_send", t); },
    .vars_reset_columns = [] { rec("vars_reset_columns"); },
    .vars_reload_font = [] { rec("vars_reload_font"); },
    .graph_frame_topmost = [] { return topmost_graph_frame(); },
    .graph_frame_create = [](bool owned) {
      rec("graph_frame_create", owned);
      // A frame without owner has parent 0, so destroying the main frame does not take it along.
      UiId id = fake.add_window("graphframe", owned ? fake.main : 0);
      fake.windows[id].owned = owned;
      fake.graph_frames.push_back(id);
      return id;
    },
    .graph_frame_of = [](UiId w) {
      // A record does not know its own id, so w follows x up the parents. For view 9 in frame 8
      // the first step sets w to 8, the second finds the graph frame and answers 8; a parent that
      // is 0 or destroyed ends the walk with 0.
      for (FakeWindow *x = win(w); x; x = win(x->parent))
        if (x->kind == "graphframe") return w;
        else w = x->parent;
      return UiId(0);
    },
    .graph_view_create = [](UiId frame, const char *name, void *ctx, char *title, size_t size) {
      rec("graph_view_create", frame, name, (const void *)ctx);
      UiId id = fake.add_window("graphview", frame);
      fake.windows[id].text = name;
      // A title the caller has already filled in is kept. An empty one becomes, for the name "g1",
      // "Graph - g1", cut to the size of the buffer.
      if (title && size && !title[0]) std::snprintf(title, size, "Graph - %s", name);
      // A new view becomes the active one of its frame at once.
      active_view[frame] = id;
      return id;
    },
    .graph_view_count = [](UiId frame) { return (int)views_of(frame).size(); },
    .graph_active_view = [](UiId frame) { return win(active_view[frame]) ? active_view[frame] : UiId(0); },
    .graph_next_child = [](UiId frame) {
      std::vector<UiId> v = views_of(frame);
      if (v.empty()) return UiId(0);
      // With views 5, 6 and 7, active 6 leads to 7 and active 7 back to 5. If the active view has
      // been closed it is not found, and the first view is taken.
      auto it = std::find(v.begin(), v.end(), active_view[frame]);
      UiId next = it == v.end() || it + 1 == v.end() ? v.front() : *(it + 1);
      active_view[frame] = next;
      return next;
    },
    .graph_close_child = [](UiId view) {
      rec("graph_close_child", view);
      // The frame's active view is not moved on. When the closed view was the active one,
      // graph_active_view answers 0 until graph_next_child or a new view sets another.
      if (FakeWindow *w = win(view)) w->destroyed = true;
    },
    .graph_print = [](void *ctx) { rec("graph_print", (const void *)ctx); },
    .doedit_create = [] {
      rec("doedit_create");
      return fake.add_window("doedit");
    },
    .doedit_open_file = [](UiId frame, const char *path) {
      rec("doedit_open_file", frame, path);
      // The path is only noted as the window's text; no file is touched, and the answer is true
      // for a missing one too.
      if (FakeWindow *w = win(frame)) w->text = path;
      return true;
    },
    .doedit_activate = [](UiId window) { rec("doedit_activate", window); },
    .frame_rect = [](UiId frame, int *x, int *y, int *cx, int *cy, bool *max) {
      FakeWindow *w = win(frame);
      // The five results are left untouched when the window is gone.
      if (!w) return false;
      *x = w->x, *y = w->y, *cx = w->cx, *cy = w->cy, *max = w->maximized;
      return true;
    },
    .frame_move = [](UiId frame, int x, int y, int cx, int cy) {
      rec("frame_move", frame, x, y, cx, cy);
      if (FakeWindow *w = win(frame)) w->x = x, w->y = y, w->cx = cx, w->cy = cy;
    },
    .frame_show = [](UiId frame, int show) {
      rec("frame_show", frame, show);
      if (FakeWindow *w = win(frame)) w->show = show;
    },
    .frame_destroy = [](UiId frame) {
      rec("frame_destroy", frame);
      if (FakeWindow *w = win(frame)) w->destroyed = true;
      // The frame's direct children go with it; windows further down keep their own state.
      for (auto &[id, w] : fake.windows)
        if (w.parent == frame) w.destroyed = true;
    },
    .window_activate = [](UiId window) { rec("window_activate", window); },
    .window_close = [](UiId window) {
      rec("window_close", window);
      if (FakeWindow *w = win(window)) w->destroyed = true;
    },
    // Made when first asked for, so that the ids of the other windows stay.
    .results_frame = [] {
      if (!fake.results_frame) fake.results_frame = fake.add_window("resultsframe", fake.main);
      return fake.results_frame;
    },
    .command = [](int id) { rec("command", id); },
};

// Dialog windows: "resource" (a dialog's top window, its client area as
// x, y, cx, cy), "tab", "page" and "button" windows inside it.
UiId fake_dialog_part(const char *kind, UiId parent, UiRect r, const char *text) {
  const UiId id = fake.add_window(kind, parent);
  FakeWindow &w = fake.windows[id];
  w.x = r.x, w.y = r.y, w.cx = r.cx, w.cy = r.cy;
  w.text = text ? text : "";
  // Dialog windows are made hidden, as the interface asks. button_create turns its button visible
  // again, so that showing the dialog is enough.
  w.visible = false;
  return id;
}

const UiDialogOps DIALOG = {
    .window_create = [](UiId owner, UiRect r, const char *title, bool child) {
      rec("dialog_window_create", owner, title, child);
      const UiId id = fake_dialog_part("resource", owner, r, title);
      // For a dialog window owned holds the child flag; the owner itself is kept as the parent.
      fake.windows[id].owned = child;
      return id;
    },
    .tab_create = [](UiId dialog, UiRect r) {
      rec("dialog_tab_create", dialog, (int)r.x, (int)r.y, (int)r.cx, (int)r.cy);
      return fake_dialog_part("tab", dialog, r, "");
    },
    .tab_insert = [](UiId tab, int index, const char *text, UiId page) {
      rec("dialog_tab_insert", tab, index, text, page);
      if (FakeWindow *w = win(tab)) {
        // The place is limited to the end of the list: index 5 in a tab control of 2 tabs appends
        // at 2, and a negative index, being huge as size_t, appends too. Texts and pages are
        // inserted by the same rule so that one index fits both lists.
        w->tabs.insert(w->tabs.begin() + std::min<size_t>((size_t)index, w->tabs.size()), text);
        w->tab_pages.insert(w->tab_pages.begin() + std::min<size_t>((size_t)index, w->tab_pages.size()), page);
      }
    },
    .tab_set_text = [](UiId tab, int index, const char *text) {
      rec("dialog_tab_set_text", tab, index, text);
      // An index outside the tabs is logged and otherwise ignored.
      if (FakeWindow *w = win(tab); w && index >= 0 && (size_t)index < w->tabs.size())
        w->tabs[(size_t)index] = text;
    },
    .tab_select = [](UiId tab, int index) {
      rec("dialog_tab_select", tab, index);
      // Only the number is kept: the pages are neither shown nor hidden, and the index is not
      // checked against the tabs.
      if (FakeWindow *w = win(tab)) w->tab_sel = index;
    },
    .page_create = [](UiId dialog, UiRect r, const char *caption) {
      rec("dialog_page_create", dialog, caption);
      return fake_dialog_part("page", dialog, r, caption);
    },
    .button_create = [](UiId dialog, int id, int btnid, UiRect r, const char *text) {
      rec("dialog_button_create", dialog, id, btnid, text);
      const UiId b = fake_dialog_part("button", dialog, r, text);
      fake.windows[b].ctrlid = id;
      fake.windows[b].btnid = btnid;
      fake.windows[b].visible = true;
      return b;
    },
    .set_title = [](UiId window, const char *text) {
      rec("dialog_set_title", window, text);
      if (FakeWindow *w = win(window)) w->text = text ? text : "";
    },
    .show = [](UiId window, bool on) {
      rec("dialog_show", window, on);
      if (FakeWindow *w = win(window)) w->visible = on;
    },
    .destroy = [](UiId window) {
      rec("dialog_destroy", window);
      // Child dialogs are "resource" windows too and survive their parent here, so each has to be
      // destroyed by a call of its own.
      for (auto &[id, w] : fake.windows)
        if (w.parent == window && w.kind != "resource") w.destroyed = true;
      if (FakeWindow *w = win(window)) w->destroyed = true;
    },
    .window_rect = [](UiId window, UiRect *out) {
      // Window 0 stands for the main window; without one the answer is false and *out is
      // unchanged.
      const FakeWindow *w = win(window ? window : fake.main);
      if (!w) return false;
      *out = {w->x, w->y, w->cx, w->cy};
      return true;
    },
    .work_area = [](int, int, UiRect *out) {
      *out = fake.work_area;
      return true;
    },
};

uint32_t fake_data(UiId id) {
  FakeWindow *w = win(id);
  return w ? w->data : 0;
}
UiId fake_parent(UiId id) {
  FakeWindow *w = win(id);
  return w ? w->parent : 0;
}
int fake_ctrl_id(UiId id) {
  FakeWindow *w = win(id);
  return w ? w->ctrlid : 0;
}
// Siblings in the order of their ids.
UiId fake_sibling(UiId id, bool backward) {
  FakeWindow *w = win(id);
  // A window without parent has no siblings, which the interface reports as 0.
  if (!w || !w->parent) return 0;
  std::vector<UiId> sibs;
  for (auto &[k, v] : fake.windows)
    if (!v.destroyed && v.parent == w->parent) sibs.push_back(k);
  // The window is sure to be found, since it is alive and has the parent the list was made for.
  const auto at = std::find(sibs.begin(), sibs.end(), id) - sibs.begin();
  const auto n = (long)sibs.size();
  // Going back adds n - 1 in place of taking 1 away, so the sum stays at or above 0: among 3
  // siblings, back from 0 is 2 and on from 2 is 0. An only child gets itself. Hidden and disabled
  // siblings count as well.
  return sibs[(size_t)((at + (backward ? n - 1 : 1)) % n)];
}
bool fake_tab_stop(UiId id) {
  FakeWindow *w = win(id);
  return w && w->tab_stop && w->visible && w->enabled;
}
bool fake_extent(UiId id, const char *text, int *cx, int *cy) {
  // Every byte is taken as char_cx wide, so 5 characters at a width of 6 measure 30 by char_cy.
  // Unlike the log, the measuring needs a text that is not null.
  rec("text_extent", id, text);
  *cx = fake.char_cx * (int)strlen(text);
  *cy = fake.char_cy;
  return true;
}

// Null without a main window, which ui_frame passes on, so callers can be tried in the state
// before the frame exists.
const UiFrameOps *fake_frame() { return fake.has_main ? &FRAME : nullptr; }

// The back end is set by address, so the table is static and lasts as long as the program.
// about_box is not named and keeps its null default.
const UiBackend FAKE = {
    .name = "fake",
    .pump = fake_pump,
    .drain = fake_drain,
    .input_ready = fake_ready,
    .input_ended = fake_ended,
    .beep = fake_beep,
    .message_box = fake_box,
    .clipboard_set_text = fake_clip_set,
    .clipboard_get_text = fake_clip_get,
    .timer_start = fake_timer,
    .timer_stop = fake_timer_stop,
    .metrics = fake_metrics,
    .set_classic_style = fake_classic,
    .status_set = fake_status,
    .control_create = fake_control,
    .control_set_text = fake_set_text,
    .control_set_value = fake_set_value,
    .control_set_enabled = fake_set_enabled,
    .control_set_visible = fake_set_visible,
    .control_destroy = fake_destroy,
    .window_set_font = fake_font,
    .repaint = fake_repaint,
    .frame = fake_frame,
    .window_data = fake_data,
    .window_set_data = [](UiId id, uint32_t data) {
      if (FakeWindow *w = win(id)) w->data = data;
    },
    .window_parent = fake_parent,
    .window_ctrl_id = fake_ctrl_id,
    .window_set_ctrl_id = [](UiId id, int ctrlid) {
      if (FakeWindow *w = win(id)) w->ctrlid = ctrlid;
    },
    .window_focus = [](UiId id) {
      rec("window_focus", id);
      // Taken as given: neither the window's existence nor its enabled state is checked.
      fake.focus = id;
    },
    .window_focused = [] { return fake.focus; },
    .window_sibling = fake_sibling,
    .window_tab_stop = fake_tab_stop,
    .window_enabled = [](UiId id) {
      const FakeWindow *w = win(id);
      // Window 0 and destroyed windows count as enabled here, whereas HOST's enabled answers false
      // for them.
      return !w || w->enabled;
    },
    .window_set_tooltip = [](UiId id, const char *text) {
      rec("window_set_tooltip", id, text);
      if (FakeWindow *w = win(id)) w->tooltip = text ? text : "";
    },
    .edit_has_selection = [](UiId id) {
      const FakeWindow *w = win(id);
      return w && w->selection;
    },
    .set_wait_cursor = [](bool on) {
      rec("set_wait_cursor", on);
      fake.wait_cursor = on;
    },
    .text_extent = fake_extent,
    .screen_dpi = [](int *x, int *y) { *x = fake.dpi_x, *y = fake.dpi_y; },
    .window_move = [](UiId id, UiRect r) {
      rec("window_move", id, (int)r.x, (int)r.y, (int)r.cx, (int)r.cy);
      if (FakeWindow *w = win(id)) w->x = r.x, w->y = r.y, w->cx = r.cx, w->cy = r.cy;
    },
    .menu_changed = [](UiId menu) { rec("menu_changed", menu); },
    .menu_attach = [](UiId bar) { rec("menu_attach", bar); },
    .menu_track = [](UiId menu, int x, int y, int align) { rec("menu_track", menu, x, y, align); },
    .file_dialog = [](const UiFileDialogRequest &req, UiFileDialogResult *out) {
      rec("file_dialog", req.kind, req.title.c_str());
      fake.file_requests.push_back(req);
      // Without a scripted answer the dialog counts as cancelled; the request has been kept by
      // then and can still be examined.
      if (fake.file_answers.empty()) return false;
      FakeFileAnswer a = fake.file_answers.front();
      fake.file_answers.pop_front();
      // An answer with an empty path is a scripted cancel: it uses up its place in the queue, so
      // later dialogs still get the answers meant for them.
      if (a.path.empty()) return false;
      out->paths = {a.path};
      out->paths.insert(out->paths.end(), a.more.begin(), a.more.end());
      out->filter = a.filter;
      return true;
    },
    .exit_save_dialog = [](const char *message, const char *caption) {
      rec("exit_save_dialog", message, caption);
      // 2 is Cancel, so an exit that was not scripted is called off.
      if (fake.exit_answers.empty()) return 2;
      const int a = fake.exit_answers.front();
      fake.exit_answers.pop_front();
      return a;
    },
    .yes_no_cancel_box = [](UiId owner, const char *caption, const char *text) {
      rec("yes_no_cancel_box", owner, text, caption);
      // Draws on the same queue as exit_save_dialog, so answers must be queued in the order in
      // which the two kinds of box will appear.
      if (fake.exit_answers.empty()) return 2;
      const int a = fake.exit_answers.front();
      fake.exit_answers.pop_front();
      return a;
    },
    .dialog = &DIALOG,
    // The fake has no events: it blocks on the descriptor alone.
    .wait_fd = [](int fd) {
      rec("wait_fd");
      pollfd p{fd, POLLIN, 0};
      // Waits without limit and starts again only when a signal broke in; another error ends the
      // wait.
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
    },
    .choice_dialog = [](const UiChoiceDialog &req, bool *check) {
      rec("choice_dialog", req.caption.c_str());
      fake.choices.push_back(req);
      *check = req.check;
      // The box has a queue of its own, used up by one for each dialog, even one whose choice is
      // then a cancel.
      if (!fake.check_answers.empty()) *check = fake.check_answers.front(), fake.check_answers.pop_front();
      // With nothing scripted the preset button is the answer, as if OK were pressed at once.
      if (fake.choice_answers.empty()) return req.preset;
      const int a = fake.choice_answers.front();
      fake.choice_answers.pop_front();
      return a;
    },
    .color_dialog = [](uint32_t initial, uint32_t *custom, uint32_t *out) {
      rec("color_dialog", (int)initial);
      // The 16 colours are copied before the edit below, so a test sees what the caller passed in.
      fake.custom_colors_seen.emplace_back(custom, custom + 16);
      if (!fake.custom_color_edits.empty()) {
        const std::pair<int, uint32_t> e = fake.custom_color_edits.front();
        fake.custom_color_edits.pop_front();
        // The mask keeps the slot within the 16 colours, 17 becoming 1. The edit comes before the
        // answer is looked at, so it stays even when the dialog is then cancelled.
        custom[e.first & 15] = e.second;
      }
      if (fake.color_answers.empty()) return false;
      // Wider than a colour, so that a negative number can mean cancel while each 32-bit value
      // remains a possible answer.
      const int64_t a = fake.color_answers.front();
      fake.color_answers.pop_front();
      if (a < 0) return false;
      *out = (uint32_t)a;
      return true;
    },
    .font_dialog = [](const FontDesc &initial, bool fixed_only, FontDesc *out) {
      rec("font_dialog", initial.face, (int)initial.height, fixed_only);
      if (fake.font_answers.empty()) return false;
      const FontDesc a = fake.font_answers.front();
      fake.font_answers.pop_front();
      // An empty face name is a scripted cancel and leaves *out alone.
      if (!a.face[0]) return false;
      *out = a;
      return true;
    },
    .controls = ui_fake_control_ops(),
};

}  // namespace

void ui_fake_install(bool with_main) {
  // Assigned over rather than made anew elsewhere, so a reference from ui_fake stays good, while
  // references to its windows or queued entries do not.
  fake = UiFake();
  // The active views live outside UiFake and would otherwise carry over to frames of the next test
  // that get the same ids.
  active_view.clear();
  ui_fake_controls_reset();
  if (with_main) {
    fake.has_main = true;
    // Made before the panes, which take its id as their parent.
    fake.main = fake.add_window("main");
    for (int i = 0; i < 3; ++i) fake.panes[i] = fake.add_window("pane", fake.main);
  }
  // Last, so the back end comes into force with its state ready.
  ui_set_backend(&FAKE);
}

// Only the table is changed: the recorded calls and windows can still be read until the next
// install.
void ui_fake_remove() { ui_set_backend(nullptr); }

// Lets a test run the winlist functions directly on the same windows that the frame's entries work
// on.
const WinListHost &ui_fake_winlist_host() { return HOST; }
