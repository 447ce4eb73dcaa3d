// The open-dialog table: names fill the slots from the front without holes;
// every loop runs over the first maxdb slots.
#include "dialog/dlgtable.h"

#include <cstring>

#include "dialog/objects/dlgctx.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/text.h"
#include "engine/session/settings.h"
#include "w/msgbox.h"

namespace {

char names[DLG_TABLE_SIZE][DLG_TABLE_NAME];
// Number of filled slots and also the index where the next name goes, so it must change together
// with names.
int count = 0;

// Clamps maxdb to the array: -3 gives 0, 50 gives 50, 900 gives 500.
int used_slots() { return maxdb < 0 ? 0 : maxdb > DLG_TABLE_SIZE ? DLG_TABLE_SIZE : maxdb; }

// 1 open, 0 closed, -1 no object of that name.
int entry_state(const char *name) {
  const cls_key k = cls_find_key(name);
  if (!k) return -1;
  return cls_member_key(k, "_dlg_hwnd") ? 1 : 0;
}

// The first slot whose object is in state (0 closed, -1 gone); -1 when none.
int find_state(int state) {
  // New names go to the end and removal keeps the order, so the lowest match is the one entered
  // earliest.
  for (int i = 0; i < used_slots(); ++i)
    if (names[i][0] && entry_state(names[i]) == state) return i;
  return -1;
}

}  // namespace

// Forgets the names only; the objects they refer to are not dropped here.
void dlgtab_clear() {
  std::memset(names, 0, sizeof names);
  count = 0;
}

void dlgtab_cancel_all() {
  for (int i = 0; i < used_slots(); ++i) {
    if (!names[i][0]) continue;
    cls_key k = cls_find_key(names[i]);
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    const UiId hr = k ? dlg_get_id(k, "_dlg_hwnd") : 0;
    // Entries without a live dialog window are passed over: their objects stay, and only their
    // names go in the final clear.
    if (!hr || !dlg_is_dialog_window(hr)) continue;
    // A copy is taken so that the drop after Cancel still has the right name even if the slot has
    // changed by then.
    char name[DLG_TABLE_NAME];
    txt_lcopy(name, names[i], sizeof name);
    dlg_press_cancel(hr, k);
    (void)cls_drop(name, false);
  }
  dlgtab_clear();
}

int dlgtab_count_open() {
  int n = 0;
  for (int i = 0; i < used_slots(); ++i)
    if (names[i][0] && entry_state(names[i]) == 1) ++n;
  return n;
}

int dlgtab_count_names() {
  int n = 0;
  for (int i = 0; i < used_slots(); ++i)
    if (names[i][0]) ++n;
  return n;
}

bool dlgtab_contains(const char *name) {
  for (int i = 0; i < used_slots(); ++i)
    if (names[i][0] && !strcmp(names[i], name)) return true;
  return false;
}

int dlgtab_find_closed() {
  if (const int i = find_state(0); i >= 0) return i;
  (void)stopbox(0, "This error box should never appear.", "If you see it, call Halvex tech support",
                "and report dialog error 1057.");
  return -1;
}

void dlgtab_remove_at(int i) {
  if (i < 0 || i >= count || i >= used_slots()) return;
  (void)cls_drop(names[i], false);
  // With three names and i = 0, slot 1 moves to 0 and slot 2 to 1; slot 2 is then emptied and
  // count becomes 2.
  for (int j = i; j + 1 < count; ++j) std::memcpy(names[j], names[j + 1], DLG_TABLE_NAME);
  names[count - 1][0] = 0;
  --count;
}

void dlgtab_remove(const char *name) {
  for (int i = 0; i < used_slots(); ++i)
    if (names[i][0] && !strcmp(names[i], name)) {
      dlgtab_remove_at(i);
      // Stops here because the slots have moved, and name may itself point into the table.
      return;
    }
}

void dlgtab_add(const char *name) {
  if (!name || !*name || dlgtab_contains(name)) return;
  if (count >= used_slots()) {
    // Closed dialogs are given up before names whose object is gone; an open one is never evicted.
    int i = find_state(0);
    if (i < 0) i = find_state(-1);
    // Every entry is on the screen: the box says so and the table stays full.
    if (i < 0 && (i = dlgtab_find_closed()) < 0) return;
    dlgtab_remove_at(i);
  }
  txt_lcopy(names[count], name, DLG_TABLE_NAME);
  ++count;
}

// The pointer leads into the table, so a later removal or clear changes the text behind it.
const char *dlgtab_name(int i) { return i >= 0 && i < DLG_TABLE_SIZE ? names[i] : ""; }
