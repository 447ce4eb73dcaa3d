// Where a click on a variable name in the Variables window goes: the
// Command window while it has the focus, a dialog's variable field while it
// has it.
#pragma once
#include <cstdint>

#include "w/uibackend.h"

struct VarClickTarget {
  char title[81];                                  // at most 80 characters
  void (*insert)(const char *text, UiId window);   // none: clicks go nowhere
  UiId window;
};

// A click target as a window keeps it while another is current: the
// callback as an index of the table of callbacks seen (0 for none), the
// window as its id, so that a stored record holds no pointer.
struct VarClickSaved {
  char title[81];
  int32_t callback;
  UiId window;
};
VarClickSaved varclick_save(const VarClickTarget &t);
VarClickTarget varclick_load(const VarClickSaved &s);
