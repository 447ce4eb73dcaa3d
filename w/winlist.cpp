// The window list and the modal lock over the front end's windows: the
// counts make nested states and windows disabled beforehand come out as
// they were.
#include "w/winlist.h"

#include <algorithm>

#include "editors/dataedit.h"
#include "engine/session/settings.h"
#include "w/menubar.h"

namespace {

// Disables the listed windows around a modal state and enables them again through the host's
// callbacks. Both lock functions hand lock() a request naming a stack: the first entry disables
// the treated windows, deeper entries disable only the previous owner, and the last exit undoes
// the first. Minimize and restore work as a pair and pass their state through the list.
WinListEntry *find(WinList &list, UiId w) {
  for (WinListEntry &e : list.entries)
    if (e.window == w) return &e;
  return nullptr;
}

struct LockRequest {
  std::vector<UiId> *stack;
  UiId keep;
  bool entering, viewers_too, main_too, editors_too;
};

// The last exit has to bring the same keep and flags as the first entry: both filter through here,
// and a difference would take down a count that the entry never set.
bool treated(const WinListHost &host, const LockRequest &r, UiId w) {
  if (w == r.keep) return false;
  switch (host.kind(w)) {
    case WK_PANE_VIEWER: return r.viewers_too;
    case WK_MAIN: return r.main_too;
    case WK_DOEDIT: return r.editors_too;
    case WK_FLOAT_RESULTS: return false;
    default: return true;
  }
}

void lock(WinList &list, const WinListHost &host, const LockRequest &r) {
  std::vector<UiId> &stack = *r.stack;
  if (r.entering) {
    // The outer owner already holds the others disabled, so no count changes. With A on the stack,
    // entering B disables A; leaving B pops it and enables A again.
    if (!stack.empty()) {
      host.set_enabled(stack.back(), false);
      stack.push_back(r.keep);
      return;
    }
    list.saved_dockable = dockable;
    dockable = 0;
    for (WinListEntry &e : list.entries) {
      if (!treated(host, r, e.window)) continue;
      // Must be asked before set_enabled below, which would make the window look disabled
      // beforehand. An enabled window gets 0 and is enabled on exit; a disabled one goes from 1 to
      // 2, returns to 1 and stays disabled.
      if (host.enabled(e.window))
        e.disable_count = 0;
      else
        ++e.disable_count;
      host.set_enabled(e.window, false);
    }
    stack.push_back(r.keep);
    return;
  }
  if (!stack.empty()) stack.pop_back();
  if (!stack.empty()) {
    host.set_enabled(stack.back(), true);
    return;
  }
  dockable = list.saved_dockable;
  for (WinListEntry &e : list.entries) {
    if (!treated(host, r, e.window)) continue;
    const int32_t c = e.disable_count;
    e.disable_count = c - 1;
    if (c == 0) host.set_enabled(e.window, true);
  }
}

}  // namespace

void winlist_refresh(WinList &list, const WinListHost &host, UiId first,
                     const std::vector<UiId> &candidates) {
  std::vector<WinListEntry> fresh;
  auto take = [&](UiId w) {
    if (!w) return;
    for (const WinListEntry &e : fresh)
      if (e.window == w) return;
    // The old entries stay until the move at the end, so a window listed before keeps its count
    // even if a lock has it disabled now.
    const WinListEntry *old = find(list, w);
    fresh.push_back({w, old ? old->disable_count : host.enabled(w) ? 0 : 1});
  };
  take(first);
  for (UiId w : candidates) take(w);
  list.entries = std::move(fresh);
}

bool winlist_add(WinList &list, const WinListHost &host, UiId w) {
  if (!w || find(list, w)) return false;
  list.entries.push_back({w, host.enabled(w) ? 0 : 1});
  return true;
}

bool winlist_remove(WinList &list, UiId w) {
  auto it = std::find_if(list.entries.begin(), list.entries.end(),
                         [w](const WinListEntry &e) { return e.window == w; });
  if (it == list.entries.end()) return false;
  list.entries.erase(it);
  return true;
}

bool winlist_has(const WinList &list, UiId w) {
  return std::any_of(list.entries.begin(), list.entries.end(),
                     [w](const WinListEntry &e) { return e.window == w; });
}

void winlist_modal_begin_end(WinList &list, const WinListHost &host, UiId keep, bool entering,
                             bool viewers_too) {
  lock(list, host, {&list.modal_stack, keep, entering, viewers_too, true, true});
}

void winlist_lock_for_editor(WinList &list, const WinListHost &host, UiId keep, bool on) {
  menubar_enable(!on);
  // The main window with its panes goes too: nothing of it takes input
  // while the editor holds the session.
  lock(list, host, {&list.editor_stack, keep, on, false, true, false});
}

void winlist_dialog_modal(WinList &list, const WinListHost &host, UiId w, bool on) {
  const UiId parent = w ? host.parent(w) : 0;
  WinListEntry *e = parent ? find(list, parent) : nullptr;
  if (!e) return;
  // The count lets a lock run inside the dialog: a parent at 0 goes to 1 here, to 2 when the lock
  // finds it disabled, back to 1 at the lock's end, and to 0 when the dialog closes.
  e->disable_count += on ? 1 : -1;
  host.set_enabled(parent, !on);
}

std::vector<UiId> winlist_of_kind(const WinList &list, const WinListHost &host, int kind) {
  std::vector<UiId> out;
  for (const WinListEntry &e : list.entries)
    if (host.kind(e.window) == kind) out.push_back(e.window);
  return out;
}

void winlist_minimize(WinList &list, const WinListHost &host) {
  list.dockable_turned_on = false;
  if (!dockable) {
    dockable = 1;
    list.dockable_turned_on = true;
  }
  list.floated_panes.clear();
  host.floating_panes(&list.floated_panes);
  for (int pane : list.floated_panes) host.toggle_pane(pane);
  list.minimized.clear();
  for (const WinListEntry &e : list.entries) {
    const int k = host.kind(e.window);
    if (k != WK_RESOURCE && k != WK_GRAPH) continue;
    list.minimized.push_back(e.window);
    host.show(e.window, UI_SHOW_MINIMIZED);
  }
  if (dataedit_is_open()) {
    if (UiId d = host.dataedit_window()) host.show(d, UI_SHOW_MINIMIZED);
    host.hide_command();
  }
}

void winlist_restore(WinList &list, const WinListHost &host) {
  // A pane may have gone since the minimize, hence the check. The panes are toggled before
  // dockable goes back, the reverse of the order in winlist_minimize.
  for (int pane : list.floated_panes)
    if (host.pane_exists(pane)) host.toggle_pane(pane);
  list.floated_panes.clear();
  if (list.dockable_turned_on) {
    dockable = 0;
    list.dockable_turned_on = false;
  }
  for (UiId w : list.minimized) host.show(w, UI_SHOW_NORMAL);
  list.minimized.clear();
  if (dataedit_is_open()) {
    if (UiId d = host.dataedit_window()) host.show(d, UI_SHOW_NORMAL);
    host.hide_command();
  }
}
