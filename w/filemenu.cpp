// File > Open, Open Graph, Do, Filename, Save and Save As.  Every file name
// goes into its command through cmdquote_path, so that quotes, "$" and
// backquotes in it cannot change the command.
#include "w/filemenu.h"

#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/interp/macros.h"
#include "engine/session/paths.h"
#include "w/cmdquote.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

bool ask(int kind, const char *title, const Filters &filters, const char *initial,
         const char *ext, bool must_exist, UiFileDialogResult *out) {
  if (!ui().file_dialog) return false;
  UiFileDialogRequest req;
  req.kind = kind;
  req.title = title;
  req.filters = filters;
  req.initial_name = initial;
  req.default_ext = ext;
  req.must_exist = must_exist;
  req.overwrite_prompt = kind == UI_FILE_SAVE;
  return ui().file_dialog(req, out) && !out->paths.empty();
}

// Pushes head, the quoted name and tail, then Enter, as typed; refused
// whole when it does not fit.
bool push(const std::string &head, const std::string &name, const std::string &tail) {
  std::string quoted;
  if (cmdquote_path(name, quoted) != 0) return false;
  return keyq_push_command((head + quoted + tail).c_str());
}

const Filters all_files = {{"All Files (*.*)", "*.*"}};

Filters with_all(std::initializer_list<std::pair<std::string, std::string>> first) {
  Filters f(first);
  f.insert(f.end(), all_files.begin(), all_files.end());
  return f;
}

}  // namespace

void file_open_data() {
  const bool changed = data_change_count != 0;
  if (changed && stopbox(3, "Data in memory have changed since last save.",
                         "Do you wish to continue and loose unsaved data? ") != 0)
    return;
  UiFileDialogResult r;
  if (!ask(UI_FILE_OPEN, changed ? "Clear Current Data and Use New Data" : "Use New Data",
           with_all({{"Nuvra Data (*.dta)", "*.dta"}}), "*.dta", "dta", true, &r))
    return;
  (void)push("use ", r.paths[0], ", clear");
}

void file_open_graph() {
  UiFileDialogResult r;
  if (!ask(UI_FILE_OPEN, "Open Nuvra Graph", with_all({{"Nuvra Graph (*.gph)", "*.gph"}}), "*.gph",
           "gph", true, &r))
    return;
  (void)push("graph use ", r.paths[0], "");
}

void file_do() {
  UiFileDialogResult r;
  if (!ask(UI_FILE_OPEN, "Select Batch File to Do", with_all({{"Do Files (*.do)", "*.do"}}), "*.do",
           "do", true, &r))
    return;
  (void)push("do ", r.paths[0], "");
}

void file_filename() {
  UiFileDialogResult r;
  if (!ask(UI_FILE_OPEN, "Choose File Name",
           with_all({{"Data Files (*.dta)", "*.dta"},
                     {"Do Files (*.do)", "*.do"},
                     {"Ado Files (*.ado)", "*.ado"},
                     {"Graph files (*.gph)", "*.gph"}}),
           "*.dta", "dta", false, &r))
    return;
  std::string quoted;
  if (cmdquote_path(r.paths[0], quoted) != 0) return;
  cmdwin_insert_text((" " + quoted + " ").c_str());
}

void file_save_data() {
  char name[1024];
  macro_get("S_FN", name, sizeof name);
  if (!name[0]) {
    (void)file_save_data_as();
    return;
  }
  if (stopbox(3, "Overwrite existing file?", name) != 0) return;
  (void)push("save ", name, ", replace");
}

bool file_save_data_as() {
  UiFileDialogResult r;
  if (!ask(UI_FILE_SAVE, "Save Nuvra Data File",
           with_all({{"Nuvra Data (*.dta)", "*.dta"}, {"Nuvra 9 Data (*.dta)", "*.dta"}}), "*.dta",
           "dta", false, &r))
    return false;
  // Whether the file is there decides ", replace"; the probe creates
  // nothing.
  const bool exists = file_exists(r.paths[0].c_str()) != 0;
  return push(r.filter == 1 ? "saveold " : "save ", r.paths[0], exists ? ", replace" : "");
}
