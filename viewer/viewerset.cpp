// The set of open Viewers in the order their windows were made, their
// numbers and names, the titles of their pages and their items in the
// Window menu's Viewer submenu.
#include "viewer/viewerset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "viewer/hlstore.h"
#include "w/bridge.h"
#include "w/menubar.h"
#include "w/menutable.h"
#include "w/winpos.h"
#include "w/winsvc.h"

// Keeps the list of Viewers that have a window and takes each record from creation to release.
// viewer_new makes a record outside the list; viewer_show_window gives it a frame, a place in the
// list and a menu slot. viewer_destroy ends a listed Viewer and viewer_discard one that never got
// a window; both free the page stores and tell viewer_record_freed before the delete. Closing is
// refused while help_busy is set, but viewer_set_clear does not look at that flag.
void (*viewer_window_changed)(Viewer *viewer) = nullptr;
void (*viewer_record_freed)(Viewer *viewer) = nullptr;

namespace {

std::vector<Viewer *> open_viewers;  // Viewers with a window, in order
int32_t next_id = 1;
bool menu_slots[VIEWER_MENU_SLOTS];

// The Close All Viewers command of the Viewer submenu.
constexpr int CMD_CLOSE_VIEWERS = 187;

// Takes the lowest free slot: with 4000 and 4002 in use the next id is 4001. With all of them
// taken it gives 0, and the Viewer goes without a menu item.
int menu_slot_take() {
  for (int i = 0; i < VIEWER_MENU_SLOTS; ++i)
    if (!menu_slots[i]) {
      menu_slots[i] = true;
      return VIEWER_MENU_FIRST + i;
    }
  return 0;
}

void menu_item_set(Viewer *v, const std::string &title) {
  if (!v->menu_id) return;
  menu_window_item_set(menubar_submenu(MENU_SUB_VIEWER), v->menu_id, title, {CMD_CLOSE_VIEWERS});
}

void menu_item_remove(Viewer *v) {
  if (!v->menu_id) return;
  // Id 4002 frees slot 2. Zeroing menu_id afterwards keeps a second call from freeing a slot that
  // another Viewer has taken since.
  menu_slots[v->menu_id - VIEWER_MENU_FIRST] = false;
  menu_window_item_remove(menubar_submenu(MENU_SUB_VIEWER), v->menu_id, {CMD_CLOSE_VIEWERS});
  v->menu_id = 0;
}

void history_free(Viewer *v) {
  if (!v->history) return;
  // Runs to last and not to cur, as the pages ahead of the current one hold stores too. With both
  // indexes at -1 a second call finds nothing, which viewer_close_one needs, since it gets here
  // twice.
  for (int i = 0; i <= v->history->last && i < VIEWER_HISTORY_MAX; ++i) {
    hlstore_delete(v->history->entries[i].store);
    v->history->entries[i].store = nullptr;
  }
  v->history->cur = v->history->last = -1;
}

const char *kind_word(int kind) {
  switch (kind) {
    case 10: return "adorm";
    case 12: return "help";
    case 14: return "search";
    case 15: return "net";
    case 16: return "ado";
    case 17: return "update";
    case 18: return "rnethelp";
    case 19: return "view";
    default: return "UNKNOWN";
  }
}

}  // namespace

Viewer *viewer_new() {
  auto *v = new Viewer;
  v->pane = pane_template_viewer;
  v->pane.kind = 1;
  v->pane.out = nullptr;
  v->pane.ring = nullptr;
  v->pane.help_store = nullptr;
  v->pane.uses_help_store = 1;
  v->pane.top = v->pane.newest = 0;
  pane_clear_selection(&v->pane);
  pane_apply_scheme(&v->pane);
  int32_t largest = 0;
  // With 1 and 3 open the new number is 4, so a gap is not filled. Records without a window are
  // not counted.
  for (const Viewer *o : open_viewers) largest = std::max(largest, o->number);
  v->number = largest + 1;
  v->id = next_id++;
  pane_template_viewer = v->pane;
  return v;
}

Viewer *viewer_get() {
  Viewer *v = viewer_first();
  return v ? v : viewer_new();
}

Viewer *viewer_first() { return open_viewers.empty() ? nullptr : open_viewers.front(); }

void *viewer_foreach(void *(*fn)(Viewer *viewer, void *arg), void *arg) {
  // Walks a copy, so fn may close the Viewer it is given without upsetting the loop.
  const std::vector<Viewer *> each = open_viewers;
  for (Viewer *v : each)
    if (void *r = fn(v, arg)) return r;
  return nullptr;
}

Viewer *viewer_find(const char *name) {
  if (!name) return nullptr;
  for (Viewer *v : open_viewers) {
    // A named Viewer answers only to its name; "#2" finds number 2 only while that one has no
    // name.
    if (v->name[0] ? strcmp(v->name, name) == 0
                   : name[0] == '#' && std::to_string(v->number) == name + 1)
      return v;
  }
  return nullptr;
}

int viewer_count() { return (int)open_viewers.size(); }

Viewer *viewer_of_window(UiId window) {
  if (!window) return nullptr;
  for (Viewer *v : open_viewers)
    if (v->frame == window) return v;
  return nullptr;
}

Viewer *viewer_from_menu_id(int id) {
  for (Viewer *v : open_viewers)
    if (v->menu_id && v->menu_id == id) return v;
  return nullptr;
}

void viewer_show_window(Viewer *v) {
  if (!v || v->frame) return;
  int16_t show, x, y, cx, cy;
  winpos_get(WIN_HLP, &show, &x, &y, &cx, &cy);
  // Only the position comes from the first Viewer; width and height stay those of winpos_get.
  if (Viewer *first = viewer_first()) {
    int fx = x, fy = y, fcx = cx, fcy = cy;
    gui_docked_viewer_placement(&fx, &fy, &fcx, &fcy, first->frame);
    x = (int16_t)fx;
    y = (int16_t)fy;
    int32_t sx = 0, sy = 0;
    (void)screen_is_large(&sx, &sy);
    win_cascade_fit(&x, &y, cx, cy, 20, 20, UiRect{0, 0, sx, sy});
  }
  const UiId frame = gui_viewer_pane_create(x, y, cx, cy);
  // The record is still outside the list and without a slot, so viewer_discard can free it.
  if (!frame) return;
  v->frame = frame;
  open_viewers.push_back(v);
  v->menu_id = menu_slot_take();
  pane_template_viewer = v->pane;
  // The template outlives this Viewer and must not point at a store that goes with its history.
  pane_template_viewer.help_store = nullptr;
  gui_refresh_window_list();
  viewer_enable_button(v, VB_BACK, v->history && v->history->cur > 0);
  viewer_enable_button(v, VB_FORWARD, v->history && v->history->cur < v->history->last);
  viewer_enable_button(v, VB_REFRESH, true);
}

void viewer_free_history(Viewer *v) {
  if (!v) return;
  history_free(v);
  v->pane.help_store = nullptr;
}

void viewer_destroy(Viewer *v) {
  if (!v || help_busy) return;
  menu_item_remove(v);
  history_free(v);
  // Off the list before viewer_record_freed is called, so a lookup made from there no longer finds
  // the record.
  open_viewers.erase(std::remove(open_viewers.begin(), open_viewers.end(), v), open_viewers.end());
  if (viewer_record_freed) viewer_record_freed(v);
  delete v->history;
  delete v;
}

void viewer_discard(Viewer *v) {
  // A record with a frame is in open_viewers, and freeing it here would leave a dangling pointer
  // there.
  if (!v || v->frame) return;
  history_free(v);
  if (viewer_record_freed) viewer_record_freed(v);
  delete v->history;
  delete v;
}

void viewer_close_one(Viewer *v) {
  if (!v || help_busy) return;
  // Read now because viewer_destroy deletes the record. If the pane's closing then calls
  // viewer_frame_closed, no Viewer is found and nothing is freed twice.
  const UiId frame = v->frame;
  viewer_free_history(v);
  viewer_destroy(v);
  gui_close_docked_viewer(frame);
}

void viewer_close(const char *name) {
  // The loop has to watch help_busy: viewer_close_one then removes nothing, and the list would
  // never empty.
  if (!name || strcmp(name, "_all") == 0) {
    while (!open_viewers.empty() && !help_busy) viewer_close_one(open_viewers.back());
    return;
  }
  viewer_close_one(viewer_find(name));
}

void viewer_close_others(Viewer *keep) {
  const std::vector<Viewer *> each = open_viewers;
  for (Viewer *v : each)
    if (v != keep) viewer_close_one(v);
}

void viewer_frame_closed(UiId window) {
  if (Viewer *v = viewer_of_window(window)) {
    viewer_free_history(v);
    viewer_destroy(v);
  }
}

void viewer_activate(Viewer *v, bool print) {
  if (!v || !v->frame) return;
  gui_show_pane(v->frame, true);
  (void)print;
}

std::string viewer_title_text(const Viewer *v) {
  std::string desc;
  if (v->history && v->history->cur >= 0) {
    const history_entry &e = v->history->entries[v->history->cur];
    const std::string t = e.text;
    if (t == "whatsnew") desc = "What's New?";
    else if (t == "advice") desc = "Advice on Help";
    else if (t == "contents") desc = "Help Contents";
    else if (t == "news") desc = "Latest Nuvra News";
    else desc = std::string(kind_word(e.kind)) + " " + t;
  }
  // The longest title fits: 498 characters of text, "rnethelp" and a blank, a 32-character name
  // and the fixed parts make 551.
  char buf[VIEWER_TEXT_SIZE + 64];
  if (v->name[0]) snprintf(buf, sizeof buf, "Viewer (%s) [%s]", v->name, desc.c_str());
  else snprintf(buf, sizeof buf, "Viewer (#%d) [%s]", v->number, desc.c_str());
  return buf;
}

void viewer_set_title(Viewer *v) {
  if (!v) return;
  v->title = viewer_title_text(v);
  if (!v->frame) return;
  gui_set_docked_viewer_title(v->frame, v->title.c_str());
  menu_item_set(v, v->title);
}

void viewer_enable_button(Viewer *v, int command, bool on) {
  // An unchanged state returns early, so the front end is told only of real changes.
  if (!v || command < 0 || command >= VB_COUNT || v->button_on[command] == on) return;
  v->button_on[command] = on;
  if (v->frame && viewer_window_changed) viewer_window_changed(v);
}

void viewer_update_page(Viewer *v) {
  if (!v) return;
  viewer_set_title(v);
  if (!v->frame) return;
  if (ui().repaint) ui().repaint(v->frame);
  if (viewer_window_changed) viewer_window_changed(v);
}

void viewer_menu_slots_clear() { std::fill(std::begin(menu_slots), std::end(menu_slots), false); }

void viewer_set_clear() {
  const std::vector<Viewer *> each = open_viewers;
  for (Viewer *v : each) {
    menu_item_remove(v);
    history_free(v);
    if (viewer_record_freed) viewer_record_freed(v);
    delete v->history;
    delete v;
  }
  open_viewers.clear();
  viewer_menu_slots_clear();
  next_id = 1;
}
