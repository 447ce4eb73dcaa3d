// File > Log and Translate: the Begin dialog with its append question, the
// log button's action choice, and the Translate form.  Every file name goes
// into its command through cmdquote_path.
#include "w/logdlg.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "engine/output/logcmd.h"
#include "engine/session/settings.h"
#include "viewer/viewer.h"
#include "w/cmdquote.h"
#include "w/filemenu.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

// Turns menu ids and dialog answers about the unnamed log into command text. log_menu_command
// reads the log's state, then either refuses with a stop box, opens a dialog, or queues a command
// such as "log off". Queuing does not run anything: the log's state changes only once the line
// reader has taken the text and the engine has run it. The translate path loops over its form
// until the fields pass translate_check and both names can be quoted. It needs translate_form set
// beforehand, and it also updates the session's linesize.
bool (*translate_form)(TranslateFields *fields) = nullptr;

namespace {

constexpr int TRANSLATE_MIN = 40, TRANSLATE_MAX = 255;

// The current Viewer shows the file as a view-file link.
void view_file(const std::string &path) {
  const std::string link = "\"" + path + "\"";
  viewer_goto(viewer_get(), link.c_str(), 19);
}

// Returns the id of the chosen radio, or -1 when the back end has no choice dialog. The preset
// 1103 is the View entry, so each caller's list must contain that id. Callers treat an id they did
// not offer as a cancel.
int choose(const char *text, std::vector<std::pair<int, std::string>> radios) {
  if (!ui().choice_dialog) return -1;
  UiChoiceDialog d;
  d.caption = "Nuvra Log Options";
  d.text = text;
  d.radios = std::move(radios);
  d.preset = 1103;
  bool check = false;
  return ui().choice_dialog(d, &check);
}

// The extension of the last component of path, "" when it has none.
std::string extension(const std::string &path) {
  // A dot counts only after the last slash: "logs.d/run" gives "", "logs.d/run.a.log" gives "log".
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

// Differs from a non-empty extension() for a name ending in a dot: "run." has a dot but an empty
// extension, so log_begin_dialog leaves the name alone and states the format.
bool has_dot(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

void log_begin_dialog() {
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_SAVE, "Begin logging Nuvra output",
                {{"Formatted Log (*.qtag)", "*.qtag"}, {"Log (*.log)", "*.log"}, {"All Files (*.*)", "*.*"}},
                "Untitled.qtag", "qtag", false, &r))
    return;
  std::string name = r.paths[0];
  std::string options;
  struct stat st;
  if (stat(name.c_str(), &st) == 0) {
    const int a = choose("Log file already exists:", {{1103, "&View existing file (read-only)"},
                                                      {1104, "&Append to existing file"},
                                                      {1105, "&Overwrite existing file"}});
    if (a == 1103) {
      view_file(name);
      return;
    }
    if (a == 1104)
      options = ", append";
    else if (a == 1105)
      options = ", replace";
    else
      return;
  }
  if (has_dot(name)) {
    const std::string ext = extension(name);
    const char *format = nullptr;
    // The filter index follows the order of the list given to file_ask: 0 qtag, 1 log, 2 all
    // files. A format is named only where the extension disagrees with the filter, so "run.txt"
    // under filter 1 gets " text".
    if (r.filter == 0 && ext != "qtag") format = " qtag";
    if (r.filter == 1 && ext != "log") format = " text";
    if (r.filter >= 2 && ext != "qtag" && ext != "log") format = " qtag";
    if (format) {
      // Options need one comma in front: ", append" becomes ", append qtag", while empty options
      // become ", qtag".
      if (options.empty() || options[0] != ',') options.insert(0, ",");
      options += format;
    }
  } else {
    name += r.filter == 1 ? ".log" : ".qtag";
  }
  (void)file_push_quoted("log using ", name, options);
}

int log_options_dialog() {
  const char *path = nullptr;
  // State 0 means no log, 1 logging, 2 suspended; path is used only after the 0 case has returned.
  const int state = log_unnamed_state(&path);
  if (state == 0) return -1;
  const int a = choose("Select action for current log:",
                       {{1103, "&View snapshot of log file"},
                        {1104, "&Close log file"},
                        state == 1 ? std::pair<int, std::string>{1105, "&Suspend log file"}
                                   : std::pair<int, std::string>{1106, "&Resume suspended log file"}});
  switch (a) {
    case 1103: view_file(path); return -1;
    case 1104: return 111;
    case 1105: return 112;
    case 1106: return 113;
    default: return -1;
  }
}

void log_menu_command(int id) {
  const int state = log_unnamed_state(nullptr);
  if (id == 79) {
    // The toolbar id is replaced by a menu id and falls into the same switch: 110 without a log,
    // else the dialog's choice.
    id = state ? log_options_dialog() : 110;
    if (id < 0) return;
  }
  switch (id) {
    case 110:
      if (state)
        (void)stopbox(0, "Logging already on");
      else
        log_begin_dialog();
      break;
    case 111:
      if (state)
        (void)keyq_push_command("log close");
      else
        (void)stopbox(0, "There is no log to close");
      break;
    case 112:
      if (state == 0)
        (void)stopbox(0, "There is no log to suspend");
      else if (state == 2)
        (void)stopbox(0, "Logging is already suspended");
      else
        (void)keyq_push_command("log off");
      break;
    case 113:
      if (state == 0)
        (void)stopbox(0, "There is no log to resume");
      else if (state == 1)
        (void)stopbox(0, "Logging is not suspended");
      else
        (void)keyq_push_command("log on");
      break;
    case 115: translate_dialog(); break;
    default: break;
  }
}

int translate_check(const TranslateFields &f, int *width) {
  if (f.input.empty()) {
    (void)stopbox(0, "Must specify input file");
    return 198;
  }
  if (f.output.empty()) {
    (void)stopbox(0, "Must specify output file");
    return 198;
  }
  // Empty or non-numeric text converts to 0 and so fails the range test; 40 and 255 themselves
  // pass. *width is written only on success.
  const long w = std::strtol(f.width.c_str(), nullptr, 10);
  if (w < TRANSLATE_MIN || w > TRANSLATE_MAX) {
    char text[64];
    std::snprintf(text, sizeof text, "Line width must be between %d and %d", TRANSLATE_MIN,
                  TRANSLATE_MAX);
    (void)stopbox(0, text);
    return 198;
  }
  *width = (int)w;
  return 0;
}

bool translate_browse(int button, std::string *field) {
  UiFileDialogResult r;
  // Any button other than 87 is taken as the output one; on cancel *field keeps its old text.
  const bool input = button == 87;
  const bool ok =
      input ? file_ask(UI_FILE_OPEN, "Choose Input File Name",
                       {{"Formatted Log (*.qtag)", "*.qtag"}, {"All Files (*.*)", "*.*"}}, "*.qtag",
                       "dta", false, &r)
            : file_ask(UI_FILE_SAVE, "Choose Output File Name",
                       {{"Log (*.log)", "*.log"}, {"All Files (*.*)", "*.*"}}, "*.log", "log", false,
                       &r);
  if (!ok) return false;
  *field = r.paths[0];
  return true;
}

void translate_dialog() {
  if (!translate_form) return;
  // Declared outside the loop so that a refused form comes back with what the user typed.
  TranslateFields f;
  f.width = std::to_string(linesize);
  while (translate_form(&f)) {
    int width = 0;
    if (translate_check(f, &width) != 0) continue;
    std::string in, out;
    // The whole command is refused when either name cannot be quoted.
    if (cmdquote_path(f.input, in) != 0 || cmdquote_path(f.output, out) != 0) continue;
    // The width outlives this command: it becomes the session's line size and the form's next
    // starting value.
    linesize = width;
    char tail[80];
    std::snprintf(tail, sizeof tail, ", replace linesize(%d) translator(qtag2log)", width);
    (void)keyq_push_command(("translate " + in + " " + out + tail).c_str());
    return;
  }
}
