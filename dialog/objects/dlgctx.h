// The context of one dialog control: the keys of its control, page and
// dialog objects and the ids of their windows, completed from whatever the
// caller has; the getters that read a member of a dialog object by name;
// the control kind of a class; and the text that names a control in
// messages.
#pragma once
#include <cstdint>

#include "engine/class/clsstore.h"

using UiId = uint32_t;

// Unset fields hold the null key or 0.
struct ctrlinfo {
  cls_key cck;  // the control object
  cls_key dck;  // its page (a d_dialog instance)
  cls_key rck;  // the dialog (a d_resource instance)
  UiId hc;      // the control's window (member cwnd)
  UiId hp;      // the page window (_dlg_dwnd)
  UiId hr;      // the dialog's top window (_dlg_hwnd)
  int32_t kind;
  int32_t ctrlid;
};

void ctrlinfo_init(ctrlinfo *ci);
// Completes the record in one pass; when it stays incomplete and quiet is
// 0, a stop box says which fields were found.
void ctrlinfo_resolve(ctrlinfo *ci, unsigned char quiet);

// The member's value; the system missing value when absent or no double.
double dlg_get_num(cls_key obj, const char *member);
// The bytes of a blob member; null when absent or no blob.
const void *dlg_get_ptr(cls_key obj, const char *member);
// The 4-byte id or key held in a blob member; 0 without one.
uint32_t dlg_get_id(cls_key obj, const char *member);
// The same for a path in the current class context (a member of the
// current object first, then from the top level); a path not wholly
// resolved counts as not found.
double dlg_cur_get_num(const char *path);
// The key of the item at path in the current class context; null unless
// the whole path was resolved.
cls_key dlg_cur_key(const char *path);
// "" when nothing is found; null when the item is not a string.
const char *dlg_cur_get_str(const char *path);
const void *dlg_cur_get_ptr(const char *path);

// True for an instance of d_dialog (a page).
bool dlg_is_page(cls_key key);
// The control kind code of the instance's class; 0 for others.
int32_t dlg_ctrl_kind(cls_key key);
// The text naming the control at path from obj: its error() text, else its
// label; title (170 bytes) receives the tab title of the page when the
// path is page.control.
const char *dlg_ctrl_errlabel(cls_key obj, const char *path, char *title);
