// Bringing up the Review and Variables windows, and the Review window's
// whole-contents copy and save.
#include <cerrno>
#include <string>

#include "engine/session/filereplace.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/consolewins.h"
#include "w/filemenu.h"
#include "w/msgbox.h"
#include "w/review.h"
#include "w/uibackend.h"
#include "w/varwin.h"
#include "w/winsvc.h"

namespace {

// Shows the pane that holds window and gives the window the focus.
void show_and_focus(UiId window) {
  if (!window) return;
  gui_show_pane(window, true);
  win_activate(window);
}

std::string all_lines() {
  std::string text;
  for (const ReviewRow &r : review_rows()) text += r.command + "\r\n";
  return text;
}

}  // namespace

// Without a framework window the console layer makes its own.
void review_show() {
  if (!console_windows.review) (void)review_create(true);
  show_and_focus(console_windows.review);
}

void varwin_open() {
  if (!console_windows.variables) (void)varwin_create(true);
  show_and_focus(console_windows.variables);
}

bool review_contents_enabled() { return !review_rows().empty(); }

bool review_copy_contents() {
  if (ui().clipboard_set_text(all_lines().c_str())) return true;
  (void)stopbox(0, "The Window clipboard will not accept",
                "the amount of data you are trying to paste");
  return false;
}

bool review_save_contents() {
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_SAVE, "Save Nuvra Do File", {{"Do Files (*.do)", "*.do"}}, "*.do", "do",
                false, &r))
    return false;
  const char *path = r.paths[0].c_str();
  int err = 0;
  if (file_replace_write(path, all_lines(), FILE_USER_MODE, &err) == 0) return true;
  const char *first = "File error, could not save Review contents:";
  if (err == ENOENT || err == ENOTDIR)
    first = "Path or file not found:";
  else if (err == EACCES || err == EISDIR || err == EROFS || err == EPERM)
    first = "File is read only or is a directory:";
  else if (err == EMFILE || err == ENFILE)
    first = "Too many open files:";
  (void)stopbox(0, first, path);
  return false;
}
