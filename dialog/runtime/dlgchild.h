// Child dialogs: a dialog opened by another through `create CHILD`, linked
// to its opener by a d_child member there, numbered by one counter per
// family in the family's first dialog, and the methods of the link.
#pragma once
#include "engine/class/clscall.h"

// The CHILD form of a dialog's create method: name [AS member] [, allowsubmit
// allowcopy nomodal message()], the tokenizer standing after CHILD.
[[nodiscard]] int dlg_create_child();
// The method resolver of d_child.
cls_handler child_resolve(const char *method);
