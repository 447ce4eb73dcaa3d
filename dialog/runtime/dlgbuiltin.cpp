// The names of the built-in dialogs, and opening one of them.
#include "dialog/runtime/dlgbuiltin.h"

#include <cstring>

void (*dlg_builtin_opener)(const char *name) = nullptr;

int dlg_builtin_open(const char *name) {
  static constexpr const char *names[] = {"about_dlg",  "do_dlg",       "search_dlg",
                                          "labeldefine_dlg", "notes_dlg", "log_dlg",
                                          "odbcload_dlg", "save_dlg", "use_dlg"};
  if (!name) return 1;
  for (const char *n : names)
    if (strcmp(n, name) == 0) {
      if (dlg_builtin_opener) dlg_builtin_opener(name);
      return 0;
    }
  return 1;
}
