// Dialog windows.  The windows are the back end's; what the window
// procedures of the original kept as window properties (the window active
// before, the pages, the tab control) is kept here, per dialog window, and
// every window carries its object's key as user data.
#include "dialog/runtime/dlgwindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/controls/expbuilder.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/checks.h"
#include "engine/interp/pipeline.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/msgbox.h"
#include "w/varclick.h"
#include "w/winsvc.h"

// Builds a dialog window from its dialog object, answers what the back end reports about it, and
// takes it down again. create_resource runs the PREINIT actions, works out place and size, makes
// the window with its tab control, buttons, pages and controls, shows it and then runs the
// POSTINIT actions. Reports arrive by window id and are looked up in a map of live windows; an
// unknown id is ignored. Closing moves the id from that map to a set that dlg_watch_closed
// consults. The placement state below is shared by successive dialogs, so that each new one can
// start from where the last one stood.
dlg_placement_state dlg_placement;

namespace {

// A dialog window's own record.
struct window_rec {
  cls_key dialog;
  UiId before;  // the window active before it was made
};
// Being in this map is what makes an id a live dialog window. An entry is added before the
// window's children are made and removed before the window is destroyed.
std::map<UiId, window_rec> windows;
// Windows closed or being closed; ids are not given twice.
std::set<UiId> closed;

// Null when the back end has no dialog table. create_resource tests this once at its start, and
// the code it calls relies on that.
const UiDialogOps *ops() { return ui().dialog; }

constexpr const char *BUTTON_MEMBERS[] = {"_dlg_btnok",    "_dlg_btncancel", "_dlg_btnsubmit",
                                          "_dlg_btnreset", "_dlg_btnhelp",   "_dlg_btncopy"};

cls_key deref(cls_key k) {
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

// Takes two lookups: the dialog's member holds the button's name, and that name is again a member
// of the dialog. A missing or empty name gives null.
cls_key button_object(cls_key dialog, const char *member) {
  const char *name = cls_member_string(dialog, member);
  return name && *name ? deref(cls_member_key(dialog, name)) : CLS_NULL;
}

bool has_any_button(cls_key dialog) {
  // Looks only at whether a member exists, so room for the button row can be reserved even if the
  // object it names is not found later.
  for (const char *m : BUTTON_MEMBERS)
    if (cls_member_key(dialog, m)) return true;
  return false;
}

// The pages of a dialog in member order.
std::vector<std::pair<std::string, cls_key>> pages_of(cls_key dialog) {
  std::vector<std::pair<std::string, cls_key>> out;
  for (auto &m : dlg_instance_members(dialog))
    if (dlg_is_page(m.second)) out.push_back(m);
  return out;
}

// Runs two scripts and then a program, in that order. The results are dropped, so an action that
// is missing or fails does not stop the dialog from opening.
void run_actions(const ctrlinfo *ci, const std::string &a, const std::string &b,
                 const std::string &c) {
  (void)handle_message(ci, ("script " + a).c_str());
  (void)handle_message(ci, ("script " + b).c_str());
  (void)handle_message(ci, ("program " + c).c_str());
}

// Remembers which target variable clicks go to at this moment, so that dlg_window_close can put it
// back. An existing member is overwritten and a missing one is added. Pages get a copy too, but
// closing reads only the dialog's.
void store_click_target(cls_key obj) {
  VarClickTarget t;
  gui_get_varclick_target(&t);
  const VarClickSaved s = varclick_save(t);
  if (const cls_key k = cls_member_key(obj, "_dlg_vwtarget"))
    (void)cls_set_blob(k, &s, sizeof s);
  else
    (void)cls_setmember_blob(obj, "_dlg_vwtarget", &s, sizeof s);
}

UiRect window_rect(UiId w) {
  UiRect r{0, 0, 0, 0};
  // If the given window has no rectangle, that of id 0 is tried; if that fails as well, the result
  // stays all zero.
  if (ops()->window_rect && !ops()->window_rect(w, &r) && w) (void)ops()->window_rect(0, &r);
  return r;
}

// The position of a new dialog window (steps of the placement: centring,
// the stored position, cascading, graph frames).
void place(cls_key dk, UiId parent, bool center, const int32_t pos[4], int32_t P, int32_t B,
           int32_t *px, int32_t *py) {
  const int32_t cx = pos[2], cy = pos[3];
  // A dialog centred now stands at the centre: the cascade starts after it.
  const bool centred = center || dlg_placement.x == -1;
  // An x of -1 in the shared state means that there is no place to cascade from yet.
  if (centred) {
    const UiRect r = window_rect(parent);
    // With a parent at 100 that is 1000 wide and a dialog 400 wide, x becomes 100 + 300 = 400.
    dlg_placement.x = r.x + (r.cx - cx) / 2;
    dlg_placement.y = r.y + (r.cy - (cy + 100)) / 2;
  }
  int32_t x = dlg_placement.x, y = dlg_placement.y;
  bool given = false;
  double sx, sy;
  // A stored position wins over both the centre and the cascade. On first opening, -1, -1 is
  // stored so that the member exists; dlg_window_moved replaces it with the real place once the
  // window is shown.
  if (dlg_get_position(dk, &sx, &sy) == 0) {
    x = (int32_t)sx, y = (int32_t)sy;
    given = true;
  } else {
    (void)dlg_set_position(dk, -1, -1);
    const cls_key parent_dlg =
        dlg_get_num(dk, "_dlg_isChild") == 1
            ? deref(cls_find_key(dlg_member_text(dk, "_parent").c_str()))
            : CLS_NULL;
    // A child dialog starts from its parent dialog's place unless that is still the -1, -1 mark.
    // given stays false, so the offset below still applies to it.
    if (parent_dlg && dlg_get_position(parent_dlg, &sx, &sy) == 0 && sx != -1 && sy != -1) {
      x = (int32_t)sx, y = (int32_t)sy;
      (void)dlg_set_position(dk, sx, sy);
    }
  }
  if (dlg_get_num(dk, "_dlg_reset") != 1 && !given && !centred) {
    constexpr int32_t D = 25;
    UiRect a{0, 0, 0, 0};
    if (ops()->work_area) (void)ops()->work_area(x, y, &a);
    const int32_t right = a.x + a.cx, bottom = a.y + a.cy;
    // Steps 25 right and down from the last place, or returns to the corner of the work area when
    // too little would remain visible. Half the width is tested: with a work area 1920 wide and a
    // dialog 400 wide, x = 1700 gives 1925, past 1895, so it wraps, while x = 100 moves on to 125.
    if (x + cx / 2 + D >= right - D || y + cy / 2 + P + B + D + 30 >= bottom - D || x < a.x ||
        y < a.y) {
      x = a.x, y = a.y;
    } else {
      x += D, y += D;
    }
    if (parent && gui_is_graph_frame(parent)) {
      // 40000 marks that no dialog over a graph frame has been placed yet. The first is centred on
      // the frame; later ones reuse that place instead of the cascade step just computed.
      if (dlg_placement.graph_y == 40000) {
        const UiRect r = window_rect(parent);
        dlg_placement.graph_x = r.x + (r.cx - cx) / 2;
        dlg_placement.graph_y = r.y + (r.cy - cy) / 2;
      }
      x = dlg_placement.graph_x, y = dlg_placement.graph_y;
    } else if (dlg_get_num(dk, "_dlg_isChild") != 1) {
      // Child dialogs leave the shared place alone, so opening one does not shift the next
      // top-level dialog.
      dlg_placement.x = x, dlg_placement.y = y;
    }
  }
  *px = x, *py = y;
}

// The owner of the window: the parent (0: the back end's main window
// when windows float, else none); a child's is its parent dialog's window
// when that dialog is modal.
UiId owner_of(cls_key dk, UiId parent) {
  if (dlg_get_num(dk, "_dlg_isChild") == 1) {
    // _parent holds a name, so the parent dialog is looked up anew and may be gone; then, as for a
    // parent that is not modal, the child has no owner.
    const cls_key p = deref(cls_find_key(dlg_member_text(dk, "_parent").c_str()));
    if (p && dlg_get_num(p, "_dlg_modal") == 1) return dlg_get_id(p, "_dlg_hwnd");
    return 0;
  }
  return parent;
}

void destroy_window(UiId w) {
  if (w && ops()->destroy) ops()->destroy(w);
}

// The dialog window's windows (tab control, buttons, pages with their
// controls); false when one cannot be made.
bool make_children(UiId hr, cls_key dk, const UiRect &client) {
  // On false the windows made so far are left as they are; create_resource then destroys the
  // dialog window. Coordinates here are relative to the client area.
  const auto pages = pages_of(dk);
  const double sx = dlg_dpi_scale_x(), sy = dlg_dpi_scale_y();
  int32_t band = has_any_button(dk) ? (int32_t)std::trunc(30 * sy) : 0;
  int dot_cx = 0, dot_cy = 0;
  (void)dlg_text_extent(hr, ".", &dot_cx, &dot_cy);
  int32_t ox = 8, oy = dot_cy + 16;
  // A single page starts higher, as no row of tabs needs room above it. The extra 3 matches the 3
  // that create_resource adds to P for one page. It also makes band nonzero without buttons, so
  // the block below then runs and finds none.
  if (pages.size() == 1) {
    oy = 8;
    band += 3;
  }
  UiId tab = 0;
  if (!pages.empty() && ops()->tab_create) {
    tab = ops()->tab_create(hr, {5, 5, client.cx - 9, client.cy - band - 5});
    if (!tab || dlg_set_id(dk, "_dlg_thwnd", tab)) return false;
    if (ui().window_set_ctrl_id) ui().window_set_ctrl_id(tab, DLG_ID_OTHER);
    dlg_set_gui_font(tab);
  }
  if (band) {
    const int32_t row = client.cy - band + 4, h = (int32_t)std::trunc(20 * sy);
    const int32_t W = (int32_t)std::trunc(80 * sx);
    // The text buttons are set from the right edge, and each counts those that stand after it.
    // With a width of 400, W = 80 and all three present, OK is at 146, Cancel at 231 and Submit at
    // 316; OK alone moves to 316.
    const int nc = cls_member_key(dk, "_dlg_btncancel") ? 1 : 0;
    const int ns = cls_member_key(dk, "_dlg_btnsubmit") ? 1 : 0;
    struct text_button {
      const char *member;
      int id;
      int32_t x;
    } text[] = {{"_dlg_btnok", DLG_ID_OK, client.cx - (nc + ns + 1) * (W + 5) + 1},
                {"_dlg_btncancel", DLG_ID_CANCEL, client.cx - (ns + 1) * (W + 5) + 1},
                {"_dlg_btnsubmit", DLG_ID_SUBMIT, client.cx - W - 4}};
    for (const text_button &t : text) {
      const cls_key b = button_object(dk, t.member);
      if (!b) continue;
      const UiId w = ops()->button_create(hr, t.id, 0, {t.x, row, W, h},
                                          dlg_member_text(b, "label").c_str());
      if (!w || dlg_set_id(b, "cwnd", w)) return false;
      // The button's key travels with its window, which is how dlg_window_command gets from the
      // pressed window to the object.
      if (ui().window_set_data) ui().window_set_data(w, b);
      dlg_set_gui_font(w);
    }
    struct picture_button {
      const char *member;
      int btnid;
      const char *tip;
    } pictures[] = {{"_dlg_btnhelp", 5, "Help"},
                    {"_dlg_btnreset", 4, "Reset"},
                    {"_dlg_btncopy", 6, "Copy Command to Clipboard"}};
    // Picture buttons run from the left edge in steps of 25. x advances only for a button that was
    // made, so an absent one leaves no gap.
    int32_t x = 5;
    for (const picture_button &p : pictures) {
      const cls_key b = button_object(dk, p.member);
      if (!b) continue;
      const UiId w = ops()->button_create(hr, DLG_ID_OTHER, p.btnid, {x, row, 20, h}, "");
      if (!w || dlg_set_id(b, "cwnd", w)) return false;
      if (ui().window_set_data) ui().window_set_data(w, b);
      dlg_tooltip_create(w, b, p.tip);
      x += 25;
    }
  }
  const void *raw = dlg_get_ptr(dk, "pos");
  int32_t pos[4];
  // Copies 16 bytes without a test, relying on create_resource having checked the blob's size
  // before the call.
  std::memcpy(pos, raw, sizeof pos);
  const UiRect scaled = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  int k = 0;
  UiId first = 0;
  for (const auto &[name, pk] : pages) {
    const std::string label = dlg_member_text(pk, "label");
    const UiId pw = ops()->page_create(hr, {ox, oy, scaled.cx, scaled.cy}, label.c_str());
    if (!pw) return false;
    if (ui().window_set_data) ui().window_set_data(pw, pk);
    if (dlg_set_id(pk, "_dlg_dwnd", pw)) return false;
    store_click_target(pk);
    // Numbering starts again on every page, so a control's id is unique within its page but not
    // within the dialog.
    int id = DLG_ID_FIRST_CONTROL;
    // No radio group stays open past its page, whatever becomes of it.
    dlg_radio_group_reset();
    bool built = true;
    // One control that cannot be made fails the whole dialog. The loop is left by break rather
    // than by return so that the radio group is reset on this path too.
    for (const auto &[cname, ck] : dlg_instance_members(pk))
      if (!dlg_create_control(pw, pk, ck, id++)) {
        built = false;
        break;
      }
    dlg_radio_group_reset();
    if (!built) return false;
    if (pages.size() > 1) {
      if (ops()->tab_insert && tab)
        ops()->tab_insert(tab, k, dlg_member_text(pk, "tabtitle").c_str(), pw);
      // The number saved here is what dlg_window_tab_changed compares with the index of the chosen
      // tab. A lone page gets neither a tab nor a number.
      if (dlg_set_num(pk, "tabindex", k)) return false;
    }
    if (!first) first = pw;
    ++k;
  }
  // Only the first page is shown while building; dlg_window_tab_changed shows the others when
  // their tab is chosen.
  if (first) {
    if (ops()->show) ops()->show(first, true);
    if (ui().window_focus) ui().window_focus(first);
  }
  return true;
}

}  // namespace

// ---- controls -----------------------------------------------------------------------

namespace {

// Fits editbutton_create to the signature of the table below by fixing its last three arguments.
bool exp_create(UiId page_window, cls_key control, int id) {
  return editbutton_create(page_window, control, id, 80, 20, DLG_EXP_CAPACITY);
}

}  // namespace

// Indexed by the number from dlg_ctrl_kind. A null slot is a kind without a creator, and the size
// of 19 must stay in step with the limit of 18 in dlg_create_control.
dlg_control_create_fn dlg_control_creators[19] = {
    nullptr,
    chk_create,                 // 1 checkbox
    btn_create,                 // 2 button
    text_create,                // 3 text
    rad_create,                 // 4 radio
    groupbox_create,            // 5 group box
    edit_create,                // 6 edit
    listbox_create,             // 7 list box
    combobox_create,            // 8 combo box
    color_create,               // 9 colour
    vl_create,                  // 10 variable list
    spinner_create,             // 11 spinner
    browse_create,              // 12 browse
    exp_create,                 // 13 expression
    frame_create,               // 14 frame
    nullptr,
    nullptr,
    nullptr,
    textbox_create,             // 18 text box
};

bool dlg_create_control(UiId page_window, cls_key page, cls_key control, int id) {
  (void)page;
  const int32_t kind = dlg_ctrl_kind(control);
  if (debug) {
    char text[64];
    std::snprintf(text, sizeof text, "Creating class %x of type %d\n", control, kind);
    // The output class is saved and restored, so the debug line does not change how the caller's
    // following output is marked.
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    (void)out_text(text);
    out_class = cls;
  }
  // Refuses numbers outside the table as well as the null slots such as 15 to 17; make_children
  // turns that false into a dialog that does not open.
  if (kind <= 0 || kind > 18 || !dlg_control_creators[kind]) return false;
  return dlg_control_creators[kind](page_window, control, id);
}

// ---- create_resource -----------------------------------------------------------------

UiId create_resource(cls_key dk, UiId parent, bool center) {
  // Returns the window's id, or 0 on failure. Failures before the window is attempted return 0
  // silently; those in making it or its children also show a box.
  if (!ops() || !ops()->window_create) return 0;
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = dk;
  // Kept from entry, so that the flags get their old values back after each group of actions,
  // whatever the actions did to them.
  const unsigned char busy = cmd_busy, top = eng_toplevel_running;
  // Actions of a dialog a command opens may run commands at once.
  const bool by_command =
      dlg_get_num(dk, "_dlg_dialog_cmd_call") == 1 && dlg_get_num(dk, "_dlg_asynchronous") == 0;
  auto group = [&](auto &&run) {
    if (by_command) cmd_busy = 0, eng_toplevel_running = 0;
    run();
    cmd_busy = busy, eng_toplevel_running = top;
  };
  group([&] { run_actions(&ci, "PREINIT", "PREINIT_SCRIPT", "PREINIT_PROGRAM"); });
  // Read after the PREINIT actions, so pages that these add or remove are taken into account.
  const auto pages = pages_of(dk);
  if (cls_setmember_array(dk, "_dlg_tablist")) return 0;
  const cls_key tablist = deref(cls_member_key(dk, "_dlg_tablist"));
  // An array left from an earlier opening still holds the old page names and is emptied first. The
  // break prevents an endless loop if an entry cannot be removed.
  while (cls_array_lastindex(tablist) >= 0)
    if (cls_array_pop(tablist)) break;
  for (const auto &p : pages)
    if (cls_array_push_string(tablist, p.first.c_str())) return 0;
  if (pages.empty()) return 0;
  group([&] {
    for (const auto &p : pages)
      run_actions(&ci, p.first + "_PREINIT", p.first + "_PREINIT_SCRIPT",
                  p.first + "_PREINIT_PROGRAM");
  });
  const double sy = dlg_dpi_scale_y();
  const bool many = pages.size() > 1;
  const int32_t T = many ? 29 : 5;
  const int32_t P = (int32_t)std::trunc(10 * sy) + (many ? 0 : 3);
  const int32_t B = has_any_button(dk) ? (int32_t)std::trunc(30 * sy) : 0;
  constexpr int32_t M = 10;  // 8 and the two borders
  const void *raw = dlg_get_ptr(dk, "pos");
  uint32_t size = 0;
  // The comma expression calls cls_get_blob just for the size. Anything under four 4-byte integers
  // is refused before the copy, here and for make_children.
  if (!raw || (cls_get_blob(cls_member_key(dk, "pos"), &size), size < 16)) return 0;
  int32_t pos[4];
  std::memcpy(pos, raw, sizeof pos);
  int32_t x, y;
  place(dk, parent, center, pos, P, B, &x, &y);
  const UiId owner = owner_of(dk, parent);
  // Stored before the window exists, because dlg_window_moved reads it to tell whether the dialog
  // belongs to a graph frame.
  if (dlg_set_id(dk, "_dlg_parenthwnd", owner)) return 0;
  const UiRect scaled = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  // At scale 1 a page of 300 by 200 in a dialog with buttons gives a width of 321; the height is
  // 200 + 29 + 30 + 10 = 269 with several pages and 200 + 5 + 30 + 13 = 248 with one. The computed
  // x and y stand in only for a coordinate left at its default, each on its own.
  const UiRect client{pos[0] == DLG_POS_DEFAULT ? x : pos[0] - M,
                      pos[1] == DLG_POS_DEFAULT ? y : pos[1], scaled.cx + 2 * M + 1,
                      scaled.cy + T + B + P};
  const char *title = dlg_first_page_label(dk);
  // Asked before the new window exists, since that one will take the focus; dlg_window_close goes
  // back to this window.
  const UiId before = ui().window_focused ? ui().window_focused() : 0;
  const bool child = dlg_get_num(dk, "_dlg_isChild") == 1;
  UiId hr = ops()->window_create(owner, client, title ? title : "", child);
  if (hr) {
    closed.erase(hr);  // a back end made anew may give an id again
    // Registered before the children are made, so that reports arriving meanwhile find their
    // dialog.
    windows[hr] = {dk, before};
    if (ui().window_set_data) ui().window_set_data(hr, dk);
    bool ok = dlg_set_id(dk, "_dlg_hwnd", hr) == 0;
    if (ok) store_click_target(dk);
    if (ok) ok = make_children(hr, dk, {0, 0, client.cx, client.cy});
    if (!ok) {
      // Removed from the map before it is destroyed, so that reports sent during the destruction
      // find no record.
      windows.erase(hr);
      destroy_window(hr);
      hr = 0;
    }
  }
  if (!hr) {
    (void)stopbox(BOX_STOP, "Insufficient resources to load dialog");
    return 0;
  }
  if (ops()->show) ops()->show(hr, true);
  // Records the first position explicitly rather than waiting for a move report, which also
  // advances the cascade for the next dialog.
  dlg_window_moved(hr, client.x, client.y);
  win_activate(hr);
  // Set only now, so the POSTINIT actions know the window while the PREINIT ones ran without it.
  ci.hr = hr;
  group([&] {
    for (const auto &p : pages)
      run_actions(&ci, p.first + "_POSTINIT", p.first + "_POSTINIT_SCRIPT",
                  p.first + "_POSTINIT_PROGRAM");
    run_actions(&ci, "POSTINIT", "POSTINIT_SCRIPT", "POSTINIT_PROGRAM");
  });
  // Closing discards the dialog's objects, so dk must not be used past this point. The id is still
  // returned although its window is gone.
  if (!windows.count(hr)) return hr;  // an action closed it
  // by_command was read from this member at the start, so it can be cleared only after the last
  // actions; the next opening then starts without it.
  if (dlg_set_num(dk, "_dlg_dialog_cmd_call", 0))
    dlg_debug_msg("create_resource unable to set dialog_cmd_call");
  gui_refresh_window_list();
  return hr;
}

// ---- what the windows report ---------------------------------------------------------

bool dlg_is_dialog_window(UiId window) { return window && windows.count(window) != 0; }

void dlg_window_command(UiId hr, int id, UiId button) {
  auto it = windows.find(hr);
  if (it == windows.end()) return;
  const cls_key dk = it->second.dialog;
  // The pressed window identifies its button through its user data. This is the only way for the
  // picture buttons, which share one identifier; the three text buttons can also be found by id,
  // as when dlg_key_default passes no window.
  cls_key bk = button && ui().window_data ? deref(ui().window_data(button)) : CLS_NULL;
  if (!bk || !cls_isa(bk, "d_rsrcbtn")) {
    const char *member = id == DLG_ID_OK       ? "_dlg_btnok"
                         : id == DLG_ID_CANCEL ? "_dlg_btncancel"
                         : id == DLG_ID_SUBMIT ? "_dlg_btnsubmit"
                                               : nullptr;
    bk = member ? button_object(dk, member) : CLS_NULL;
  }
  if (bk) dlg_button_pressed(dk, bk);
}

void dlg_window_close_box(UiId hr) {
  // The expression builder is asked first, and a true answer ends the matter here.
  if (expdlg_close_box(hr)) return;
  auto it = windows.find(hr);
  if (it == windows.end()) return;
  const cls_key dk = it->second.dialog;
  // The close box acts as Cancel, except in a dialog that has OK but no Cancel, where it acts as
  // OK.
  if (!cls_member_key(dk, "_dlg_btncancel") && cls_member_key(dk, "_dlg_btnok"))
    dlg_press_ok(hr, dk);
  else
    dlg_press_cancel(hr, dk);
}

void dlg_window_tab_changed(UiId hr, int index) {
  auto it = windows.find(hr);
  if (it == windows.end()) return;
  for (const auto &[name, pk] : pages_of(it->second.dialog))
    if (dlg_get_num(pk, "tabindex") == index)
      if (const UiId pw = dlg_get_id(pk, "_dlg_dwnd"); pw && ops()->show) ops()->show(pw, true);
}

void dlg_window_moved(UiId hr, int x, int y) {
  auto it = windows.find(hr);
  if (it == windows.end()) return;
  const cls_key dk = it->second.dialog;
  (void)dlg_set_position(dk, x, y);
  // Mirrors the last step of place: dialogs over a graph frame share one place, other top-level
  // ones feed the cascade, and child dialogs change neither. If a dialog is dragged to x = 600,
  // the next new one starts at 625, room permitting.
  const UiId owner = dlg_get_id(dk, "_dlg_parenthwnd");
  if (owner && gui_is_graph_frame(owner))
    dlg_placement.graph_x = x, dlg_placement.graph_y = y;
  else if (dlg_get_num(dk, "_dlg_isChild") != 1)
    dlg_placement.x = x, dlg_placement.y = y;
}

void dlg_window_close(UiId hr) {
  auto it = windows.find(hr);
  // The second test stops a close that arrives while this one is still under way, which is why the
  // id enters the set before anything is taken down.
  if (it == windows.end() || closed.count(hr)) return;
  closed.insert(hr);
  // A copy, because the record is still needed after the map entry has been erased.
  const window_rec rec = it->second;
  const cls_key dk = rec.dialog;
  // The click target and the window ids below are read from the dialog's members, so both steps
  // must come before dlg_discard_objects.
  if (const void *saved = dlg_get_ptr(dk, "_dlg_vwtarget")) {
    VarClickSaved s;
    std::memcpy(&s, saved, sizeof s);
    const VarClickTarget t = varclick_load(s);
    gui_set_varclick_target(&t);
  }
  for (const auto &[name, pk] : pages_of(dk)) destroy_window(dlg_get_id(pk, "_dlg_dwnd"));
  destroy_window(dlg_get_id(dk, "_dlg_thwnd"));
  dlg_discard_objects(dk);
  win_activate_next(hr);
  // The key in the user data no longer names a dialog, so it is cleared before the window can
  // report again.
  if (ui().window_set_data) ui().window_set_data(hr, 0);
  windows.erase(hr);
  destroy_window(hr);
  // Comes last, so that the window used before the dialog ends up active, whatever
  // win_activate_next chose.
  if (rec.before && rec.before != hr) win_activate(rec.before);
}

// To be taken before running something that may close the dialog: afterwards the window's id could
// no longer be read from the object.
dlg_watch dlg_watch_of(cls_key dialog) { return {dialog, dlg_get_id(dialog, "_dlg_hwnd")}; }

bool dlg_watch_closed(const dlg_watch &w) {
  // The window test comes first, as it does not touch the object. The second test covers a dialog
  // that had no window, by checking that the key still names a dialog object.
  if (w.window && closed.count(w.window)) return true;
  return cls_typeof(w.dialog) != CLS_INSTANCE || !cls_isa(w.dialog, "d_resource");
}

cls_key dlg_dialog_of(cls_key obj) {
  // Follows a reference first. A page leads to its dialog through _dlg_resource, which keeps the
  // key as a 4-byte id; an object that is neither a dialog nor a page, such as a control, gives
  // null.
  obj = deref(obj);
  if (cls_typeof(obj) != CLS_INSTANCE) return CLS_NULL;
  if (cls_isa(obj, "d_resource")) return obj;
  if (dlg_is_page(obj)) return deref(dlg_get_id(obj, "_dlg_resource"));
  return CLS_NULL;
}
