// Where a click on a variable name in the Variables window goes: the
// Command window while it has the focus, a dialog's variable field while it
// has it.
#pragma once
#include "w/uibackend.h"

struct VarClickTarget {
  char title[81];                                  // at most 80 characters
  void (*insert)(const char *text, UiId window);   // none: clicks go nowhere
  UiId window;
};
