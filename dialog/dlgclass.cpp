// The dialog system's registry of built-in classes.  The dialog classes are
// not built yet, so no name is one of them.
#include "dialog/dlgclass.h"

int dlg_builtin_class(const char *name) {
  (void)name;
  return 0;
}
