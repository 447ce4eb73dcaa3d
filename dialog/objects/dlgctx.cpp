// The control context and the member getters.  Windows carry their
// object's key as user data, and a control window's parent is its page
// window, whose parent is the dialog's window; the resolver walks that
// tree and the members that hold windows and keys, once, in a fixed order.
#include "dialog/objects/dlgctx.h"

#include <cstdio>
#include <cstring>

#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/text.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

namespace {

// The backend's hooks are optional function pointers, so each wrapper tests its own before
// calling. A missing hook yields 0, which ctrlinfo_resolve reads as "not found" and tries again
// from another member.
uint32_t win_data(UiId id) { return ui().window_data ? ui().window_data(id) : 0; }
UiId win_parent(UiId id) { return ui().window_parent ? ui().window_parent(id) : 0; }
int win_ctrl_id(UiId id) { return ui().window_ctrl_id ? ui().window_ctrl_id(id) : 0; }

// The item a path names in the current context, null unless all of the
// path was used.
cls_key cur_key(const char *path, int *type) {
  // The resolver needs somewhere to write a type, but on success that value is replaced by the
  // type of the key itself. After a failure type may hold whatever the resolver left, so callers
  // test the key first.
  cls_key key = CLS_NULL;
  *type = 0;
  if (!path || !cls_resolve_in_context(path, type, &key)) return CLS_NULL;
  *type = cls_typeof(key);
  return key;
}

// Maps a class name to its control kind code. Several names may share a code: d_string and
// d_pstring both give 16. The search is linear and stops at the first exact match.
struct kind_row {
  const char *name;
  int32_t kind;
};
const kind_row KINDS[] = {
    {"d_checkbox", 1}, {"d_button", 2},  {"d_text", 3},      {"d_radio", 4},
    {"d_groupbox", 5}, {"d_frame", 14},  {"d_edit", 6},      {"d_listbox", 7},
    {"d_combobox", 8}, {"d_color", 9},   {"d_varlist", 10},  {"d_spinner", 11},
    {"d_browse", 12},  {"d_exp", 13},    {"d_boolean", 15},  {"d_string", 16},
    {"d_pboolean", 15}, {"d_double", 17}, {"d_pdouble", 17}, {"d_pstring", 16},
    {"d_textbox", 18},
};

}  // namespace

// Must run before ctrlinfo_resolve on a fresh record: a nonzero field counts there as supplied by
// the caller and is never looked up again.
void ctrlinfo_init(ctrlinfo *ci) { *ci = {CLS_NULL, CLS_NULL, CLS_NULL, 0, 0, 0, 0, 0}; }

// Each step fills a field only if it is still empty and its source is known, so the order matters.
// Starting from hc alone, the chain is cck from the window data, hp from the parent, dck from hp,
// hr from its parent, and rck from hr. Starting from cck alone, cwnd supplies hc first and the
// rest follows.
void ctrlinfo_resolve(ctrlinfo *ci, unsigned char quiet) {
  if (!ci->cck && ci->hc) ci->cck = win_data(ci->hc);
  if (!ci->hc && ci->cck) ci->hc = dlg_get_id(ci->cck, "cwnd");
  if (!ci->hp && ci->hc) ci->hp = win_parent(ci->hc);
  if (!ci->dck && ci->hp) ci->dck = win_data(ci->hp);
  if (!ci->hr && ci->hp) ci->hr = win_parent(ci->hp);
  if (!ci->rck && ci->hr) ci->rck = win_data(ci->hr);
  if (!ci->hr && ci->rck) ci->hr = dlg_get_id(ci->rck, "_dlg_hwnd");
  // Without a top window, the page's _dlg_resource member still leads to the dialog. make_page
  // stores the dialog's key there; it is followed to the object before being kept.
  if (!ci->rck && ci->dck) {
    cls_key k = dlg_get_id(ci->dck, "_dlg_resource");
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    ci->rck = k;
  }
  if (!ci->hp && ci->dck) ci->hp = dlg_get_id(ci->dck, "_dlg_dwnd");
  if (!ci->kind && ci->cck) ci->kind = dlg_ctrl_kind(ci->cck);
  if (!ci->ctrlid && ci->hc) ci->ctrlid = win_ctrl_id(ci->hc);
  // Completeness covers the three keys and three windows. A kind or ctrlid of 0 raises no message.
  if ((ci->cck && ci->dck && ci->rck && ci->hc && ci->hp && ci->hr) || quiet) return;
  char text[128];
  snprintf(text, sizeof text, "cck=%x dck=%x rck=%x hc=%x hp=%x hr=%x", ci->cck, ci->dck,
           ci->rck, ci->hc, ci->hp, ci->hr);
  (void)stopbox(BOX_STOP, "ctrlinfo couldn't fully resolve!", text);
}

double dlg_get_num(cls_key obj, const char *member) {
  const cls_key k = cls_member_key(obj, member);
  return k ? cls_get_double(k) : sys_missing;
}

// The blob's length is not passed on, so the caller must already know the layout and size of the
// member.
const void *dlg_get_ptr(cls_key obj, const char *member) {
  const cls_key k = cls_member_key(obj, member);
  return k ? cls_get_blob(k, nullptr) : nullptr;
}

// A blob shorter than four bytes counts as absent, and of a longer one the first four bytes are
// used. A stored 0 cannot be told from a missing member. Copying with memcpy puts no alignment
// demand on the blob.
uint32_t dlg_get_id(cls_key obj, const char *member) {
  const cls_key k = cls_member_key(obj, member);
  uint32_t size = 0;
  const void *p = k ? cls_get_blob(k, &size) : nullptr;
  uint32_t id = 0;
  if (p && size >= sizeof id) memcpy(&id, p, sizeof id);
  return id;
}

cls_key dlg_cur_key(const char *path) {
  int type;
  return cur_key(path, &type);
}

double dlg_cur_get_num(const char *path) {
  int type;
  const cls_key k = cur_key(path, &type);
  return k ? cls_get_double(k) : sys_missing;
}

const char *dlg_cur_get_str(const char *path) {
  int type;
  const cls_key k = cur_key(path, &type);
  if (!k) return "";
  return type == CLS_STRING ? cls_get_string(k, nullptr) : nullptr;
}

const void *dlg_cur_get_ptr(const char *path) {
  int type;
  const cls_key k = cur_key(path, &type);
  return k && type == CLS_BLOB ? cls_get_blob(k, nullptr) : nullptr;
}

// Compares the class name itself, after the type test has ruled out keys that are not instances.
bool dlg_is_page(cls_key key) {
  char name[CLS_NAME_MAX + 1];
  return cls_typeof(key) == CLS_INSTANCE && !strcmp(cls_classname(key, name), "d_dialog");
}

int32_t dlg_ctrl_kind(cls_key key) {
  if (cls_typeof(key) != CLS_INSTANCE) return 0;
  char name[CLS_NAME_MAX + 1];
  if (!cls_classname(key, name)[0]) return 0;
  for (const kind_row &r : KINDS)
    if (!strcmp(name, r.name)) return r.kind;
  return 0;
}

// title is emptied first, so it stays empty when the control is not found, the path has no dot or
// the page has no tabtitle. For main.name the copy is cut at the first dot and main is looked up
// from obj. The returned text is never null.
const char *dlg_ctrl_errlabel(cls_key obj, const char *path, char *title) {
  constexpr int TITLE_SIZE = 170;
  title[0] = '\0';
  const cls_key ctl = cls_find_key_from(obj, path);
  if (!ctl) return "";
  char page[TITLE_SIZE];
  txt_lcopy(page, path, TITLE_SIZE);
  if (char *dot = strchr(page, '.')) {
    *dot = '\0';
    if (const cls_key pk = cls_find_key_from(obj, page))
      if (const char *tab = cls_member_string(pk, "tabtitle")) txt_lcopy(title, tab, TITLE_SIZE);
  }
  const char *error = cls_member_string(ctl, "error");
  if (error && *error) return error;
  const char *label = cls_member_string(ctl, "label");
  return label ? label : "";
}
