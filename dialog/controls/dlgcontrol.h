// The control base class d_control: its methods (postnew applies a
// control's default; setdefault, setoption, settooltip, withvalue), the
// colour parser of colour defaults, and the create steps that every
// control kind shares, described by the kind's shape.
#pragma once
#include <cstdint>

#include "dialog/objects/dlgctx.h"
#include "engine/class/clscall.h"
#include "w/uibackend.h"

// The resolver of d_control's member programs.
cls_handler ctl_resolve(const char *program);

[[nodiscard]] int ctl_postnew();
[[nodiscard]] int control_setdefault();
[[nodiscard]] int control_setoption();
[[nodiscard]] int control_settooltip();
[[nodiscard]] int control_withvalue();

// "R G B" (the first 11 characters), each part an integer from 0 to 255
// separated by one blank; false for anything else.
bool color_parse_rgb(const char *text, int rgb[3]);

// Runs the unparsed rest of the method call as a gaction line in ctx, the
// value text put in place of its first at sign; prefix names the caller in
// the debug trace.  0, 198 when the action failed, 909 out of memory.  The
// caller has checked that the rest holds an at sign.
[[nodiscard]] int dlg_run_withvalue(const char *prefix, const ctrlinfo *ctx, const char *value);

// What a kind's create routine adds to the common steps.
struct ctl_shape {
  int ui_kind;         // UiControlKind of the main window
  int32_t default_cx;  // width for "." (0: the kind has none)
  int32_t default_cy;  // height for "."
  bool shows_label;    // the window's text is the label
};

// The front end's subclassing of a control window: the id of what it
// installed (stored as wndproc), 0 when it installed nothing.
extern UiId (*dlg_subclass_window)(UiId window, cls_key control);

// The common create steps on the control object obj: its window as a child
// of parent at pos (defaults written back, scaled), tooltip, cwnd, user data,
// font, subclassing, then disabled and hidden applied and made 0 or 1.
// The window, or 0 (nothing left behind) when it cannot be made or kept.
UiId ctl_create_common(UiId parent, cls_key obj, int ctrlid, const ctl_shape &shape);
// The same with text as the window's text.
UiId ctl_create_common(UiId parent, cls_key obj, int ctrlid, const ctl_shape &shape,
                       const char *text);

// The steps one by one.  A window of a kind (UiControlKind, or a dialog
// control's UiDlgControlKind) inside parent with the identifier, the
// object's key as user data and the GUI font; 0 when none is made.
UiId ctl_make_window(UiId parent, int kind, UiRect r, const char *text, int ctrlid, cls_key obj);
void ctl_destroy_window(UiId window);
// Stores the window in member (cwnd, cwnd2) and subclasses it, the filter
// in proc (wndproc, wndproc2); false, the window destroyed, on failure.
bool ctl_keep_window(cls_key obj, UiId window, const char *member, const char *proc);
// disabled and hidden applied to the windows (w2 may be 0), and made 0
// unless exactly 1.
void ctl_apply_state(cls_key obj, UiId w, UiId w2);
// pos with the kind's defaults for "." written back; false without pos.
bool ctl_read_pos(cls_key obj, int32_t default_cx, int32_t default_cy, int32_t pos[4]);
