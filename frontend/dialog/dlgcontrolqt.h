// The window handling every dialog control shares on Qt widgets: the
// subclassing of a control's widget is an event filter that records the
// focus, tells the dialog when the focus leaves it, activates the dialog on
// a click, walks the page's tab order on Tab and hands Enter and Escape to
// the dialog's default keys.
#pragma once
#include "engine/class/clsstore.h"
#include "w/uibackend.h"

// Installs the filter on the control's widget; the filter's handle id, 0
// when the widget is not there.
UiId qdlg_subclass_window(UiId window, cls_key control);
