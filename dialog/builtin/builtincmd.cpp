// The built-in dialog commands: six ask the main window for one of its own
// dialogs, three open the data dialogs of this folder.
#include "dialog/builtin/builtincmd.h"

#include <cstring>

#include "dialog/builtin/labeldlg.h"
#include "dialog/builtin/notesdlg.h"
#include "dialog/builtin/odbcload.h"
#include "dialog/builtin/builtinrun.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/mainloop.h"
#include "w/gui.h"
#include "w/uibackend.h"

void (*dlg_builtin_opener)(const char *name) = nullptr;

namespace {

// Main-window commands of the six.
constexpr int CMD_ABOUT = 144, CMD_DO = 142, CMD_SEARCH = 121, CMD_LOG = 79, CMD_SAVE = 161,
              CMD_USE = 160;

void main_command(int id) {
  if (const UiFrameOps *f = ui_frame(); f && f->command) f->command(id);
}

struct Builtin {
  const char *name;
  int (*open)();
};

constexpr Builtin builtins[] = {
    {"about_dlg", [] { return main_command(CMD_ABOUT), 0; }},
    {"do_dlg", [] { return main_command(CMD_DO), 0; }},
    {"search_dlg", [] { return main_command(CMD_SEARCH), 0; }},
    {"labeldefine_dlg", [] { return labeldlg_open(0); }},
    {"notes_dlg", [] { return notes_dlg_open(); }},
    {"log_dlg",
     [] {
       // The log dialog runs commands of its own: the engine is not busy
       // while it is up.
       const unsigned char busy = cmd_busy;
       cmd_busy = 0;
       main_command(CMD_LOG);
       cmd_busy = busy;
       if (!busy) gui_set_ready();
       return 0;
     }},
    {"odbcload_dlg", [] { return odbcload_dlg_open(); }},
    {"save_dlg", [] { return main_command(CMD_SAVE), 0; }},
    {"use_dlg", [] { return main_command(CMD_USE), 0; }},
};

}  // namespace

int dlg_builtin_open(const char *name) {
  if (!name) return 1;
  for (const Builtin &b : builtins)
    if (strcmp(b.name, name) == 0) {
      if (dlg_builtin_opener) {
        dlg_builtin_opener(name);
        return 0;
      }
      return b.open();
    }
  return 1;
}

int dlg_builtin_cmd() {
  if (builtin_no_windows()) return err_report(8002);
  if (tok_skip_spaces()[0]) return err_report(198);
  return dlg_builtin_open(cmd_word);
}
