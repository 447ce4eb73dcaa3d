// Opening and closing dialogs by command and from the windows: the
// `_dialog` command, dlg_open, the dialog that fits the last estimation,
// loading a dialog file into its object and the open-dialog table, showing
// it, and the copies of dialog objects under temporary names that showing,
// Submit and Reset keep.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/class/clsstore.h"
#include "w/uibackend.h"

struct dlg_resource;

// Longest instance name: a name of the class store.
constexpr int DLG_NAME_MAX = 32;

[[nodiscard]] int dialog_cmd();

// Opens a dialog from the windows (menus, Viewer links, the Variables
// window, the Graph Editor): loads rsrc under base + "_dlg" (base empty: the
// resource name) and shows it.  301 after a box when predict, estat or mfx
// find no estimation; a synchronous-only dialog while the engine is busy
// shows the busy box and gives 0.
[[nodiscard]] int dlg_open(const char *rsrc, const char *base, bool debug, const char *message,
                           UiId owner, bool center);

// The dialog of the last estimation for predict, estat and mfx into out (33
// bytes); false when there is none.
bool dlg_predict_name(char *out);
bool dlg_estat_name(char *out);
bool dlg_mfx_name(char *out);

// Reads res->name into a resource and builds the object res->instance,
// entering it in the open-dialog table.  from_gui: opened by the windows
// (9100 for a synchronous-only dialog while the engine is busy); child: a
// child dialog.  The busy flag, the parse state and the cursor are as they
// were on every exit; a failed build drops the half-made dialog object.
[[nodiscard]] int dlg_load(dlg_resource *res, bool debug, bool from_gui, bool child,
                           const char *message);
// Shows the dialog object instance (its window is brought forward when it
// has one): 111 without the object; with a back end that makes no windows,
// the batch-mode note and 0, the object kept.
[[nodiscard]] int dlg_show(const char *instance, bool reset, UiId owner, bool center);

// "_dlg__N" with the smallest free N from 0 to 100000 into buf (13 bytes);
// true when every one is taken.
bool dlg_temp_name(char *buf);
// A copy of src (its declared doubles and texts, its instance members
// copied in turn) as the member name of dst, or at the top level when dst
// is null; null on failure.
cls_key dlg_clone_object(cls_key src, cls_key dst, const char *name);
// A copy under a free temporary name, left in name (13 bytes); null when
// none is free.
cls_key dlg_backup_object(cls_key obj, char *name);
// The values of src's instance members of classname (or derived) into the
// members of the same name of dst, made when absent.
void dlg_copy_persistent(cls_key src, cls_key dst, const char *classname);

// The instance members of obj added at run time, with their names, in order.
std::vector<std::pair<std::string, cls_key>> dlg_instance_members(cls_key obj);
// The object a path names from the top level, key items followed; null
// for an empty path or none.
cls_key dlg_object(const std::string &path);
// The text of a string member, "" when absent.
std::string dlg_member_text(cls_key obj, const char *member);
