// The controls of dialog pages on widgets: text fields, buttons, check
// boxes that never toggle themselves, frames, the three forms of combo box
// (the regular one an edit field over an always-open list) and list boxes.
#pragma once
#include "w/uicontrols.h"

const UiControlOps *qdlg_control_ops();
