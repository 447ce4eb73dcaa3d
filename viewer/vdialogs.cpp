// The Viewer's small dialogs and the texts they keep, the file and folder
// choosers of their Browse buttons, the Help-menu commands and the launch
// of the desktop's browser.
#include "viewer/vdialogs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/output/logcmd.h"
#include "net/websearch.h"
#include "viewer/links.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

// Runs each small dialog by filling a ViewerDialogForm, passing it to the front end's
// viewer_dialog_form and cleaning what comes back; only an accepted text that is not empty
// replaces the kept one. Dialog links reach viewer_link_dialog through the hooks that
// viewer_dialogs_install sets. Help-menu commands go the other way, from a command number to a
// viewer_goto call, and the web commands end in open_in_browser. The kept texts and the keyword
// preset are shared by all Viewers and last until viewer_dialogs_reset.
extern char **environ;

bool (*viewer_dialog_form)(ViewerDialogForm *form) = nullptr;
bool (*viewer_desktop_open)(const char *target) = nullptr;
int viewer_keyword_preset = 0;

namespace {

// The texts kept between uses; the two site dialogs share one, which starts
// as the maker's web site.
std::string kw_text, command_text, ado_text, view_text, site_text;
bool site_set = false;

// The address is fetched at the first use, not at program start, and again after a reset clears
// site_set. Since both site dialogs keep their text here, a site typed in one is offered by the
// other.
std::string &site() {
  if (!site_set) site_text = net_site_address(), site_set = true;
  return site_text;
}

// Applied on the way in and on the way out, so a front end that does not limit its box still
// cannot make a kept text longer than 255 characters.
std::string capped(const std::string &s) { return s.substr(0, VIEWER_DIALOG_TEXT_MAX); }

// A one-line dialog over the kept text: true with the cleaned text, which
// is then kept.
bool one_line(const char *resource, const char *caption, const char *prompt, int browse,
              std::string *kept, std::string *text) {
  if (!viewer_dialog_form) return false;
  ViewerDialogForm f{resource, caption, prompt, browse, false, capped(*kept), 0};
  if (!viewer_dialog_form(&f)) return false;
  std::string typed = capped(f.text);
  // A blank answer counts as Cancel, and the kept text stays as it was.
  if (!viewer_dialog_clean(&typed)) return false;
  *kept = typed;
  *text = typed;
  return true;
}

}  // namespace

void viewer_dialogs_reset() {
  kw_text.clear(), command_text.clear(), ado_text.clear(), view_text.clear(), site_text.clear();
  site_set = false;
  viewer_keyword_preset = 0;
}

bool viewer_dialog_clean(std::string *text) {
  // Only the space character counts as a blank here; a tab at either end stays.
  const size_t first = text->find_first_not_of(' ');
  if (first == std::string::npos) {
    text->clear();
    return false;
  }
  *text = text->substr(first, text->find_last_not_of(' ') - first + 1);
  // The size test keeps a lone quote from being taken as a pair. Two quotes with nothing between
  // them become empty and give false, while blanks inside the quotes are kept.
  if (text->size() >= 2 && text->front() == '"' && text->back() == '"') *text = text->substr(1, text->size() - 2);
  return !text->empty();
}

int viewer_dialog_keyword(std::string *text, int preset) {
  // Stored before the form opens, so a cancelled search leaves it set: after a cancelled net
  // search, LINK_SEARCH_D opens with net resources checked too.
  viewer_keyword_preset = preset;
  if (!viewer_dialog_form) return 0;
  ViewerDialogForm f{"LOOKSRCH", "Keyword Search", "Keywords:", 0, true, capped(kw_text),
                     preset ? VDLG_NET : VDLG_DOCS};
  if (!viewer_dialog_form(&f)) return 0;
  std::string typed = capped(f.text);
  if (!viewer_dialog_clean(&typed)) return 0;
  // Kept before the suffix is added; otherwise the next opening would show "words, net" and a
  // second suffix could follow it.
  kw_text = typed;
  viewer_keyword_preset = 0;
  if (f.choice == VDLG_NET) typed += ", net";
  else if (f.choice == VDLG_ALL) typed += ", all";
  *text = typed;
  return LINK_SEARCH;
}

bool viewer_dialog_command(std::string *text) {
  return one_line("COMMAND", "Nuvra command", "Command:", 0, &command_text, text);
}
bool viewer_dialog_adosearch(std::string *text) {
  return one_line("ADOSRCH", "Search Installed Programs", "Search for:", 0, &ado_text, text);
}
bool viewer_dialog_netfrom(std::string *text) {
  return one_line("NETFROM", "Choose Download Site", "Site URL (or directory):", 87, &site(), text);
}
bool viewer_dialog_updfrom(std::string *text) {
  return one_line("UPDFROM", "Choose Official Update Site", "Site URL (or directory):", 87, &site(), text);
}
bool viewer_dialog_view(std::string *text) {
  return one_line("VIEW", "Choose File to View", "File or URL:", 86, &view_text, text);
}

bool viewer_link_dialog(int kind, std::string *typed) {
  switch (kind) {
    case LINK_ADO_D: return viewer_dialog_adosearch(typed);
    case LINK_HELP_D: return viewer_dialog_command(typed);
    // The net link forces preset 1, while LINK_SEARCH_D below passes on whatever preset was left.
    case LINK_NET_D: return viewer_dialog_keyword(typed, 1) != 0;
    case LINK_NETFROM_D: return viewer_dialog_netfrom(typed);
    case LINK_SEARCH_D: return viewer_dialog_keyword(typed, viewer_keyword_preset) != 0;
    case LINK_UPDATE_D: return viewer_dialog_updfrom(typed);
    case LINK_VIEW_D: return viewer_dialog_view(typed);
    default: return false;
  }
}

// ---- the choosers ----------------------------------------------------------------------

namespace {

// Takes the first path only. On Cancel, without a chooser, or with a path over 254 characters,
// text is not touched.
bool chosen(const UiFileDialogRequest &req, std::string *text) {
  UiFileDialogResult res;
  if (!ui().file_dialog || !ui().file_dialog(req, &res) || res.paths.empty()) return false;
  // A path that does not fit the dialog's box is refused, never cut.
  if (res.paths[0].empty() || res.paths[0].size() > 254) return false;
  *text = res.paths[0];
  return true;
}

}  // namespace

bool browse_file(std::string *text) {
  UiFileDialogRequest req;
  req.kind = UI_FILE_OPEN;
  req.title = "Choose File Name";
  req.initial_name = "*.qtag";
  req.default_ext = "dta";
  req.filters = {{"QTAG Files (*.qtag)", "*.qtag"}, {"Log Files (*.log)", "*.log"},
                 {"Do Files (*.do)", "*.do"},       {"Ado Files (*.ado)", "*.ado"},
                 {"Text Files (*.txt)", "*.txt"},   {"All Files (*.*)", "*.*"}};
  req.overwrite_prompt = true;
  // The dialog may change the current directory: it is put back.
  char cwd[4096];
  // When the current directory cannot be read there is nothing to go back to, and the chdir below
  // is skipped.
  const bool have_cwd = getcwd(cwd, sizeof cwd) != nullptr;
  const bool ok = chosen(req, text);
  if (have_cwd) (void)!chdir(cwd);
  return ok;
}

bool browse_folder(std::string *text) {
  UiFileDialogRequest req;
  req.kind = UI_FILE_FOLDER;
  req.title = "Select a folder:";
  return chosen(req, text);
}

// ---- the Help menu ------------------------------------------------------------------

namespace {

void run_help(Viewer *v, const char *link, int kind) {
  if (v) (void)viewer_goto(v, link, kind);
}

}  // namespace

void help_menu_command(int command) {
  // Tested before any viewer_get or viewer_new, so a refused command leaves no new record behind.
  if (help_busy) return;
  // Rows of a dialog kind carry an empty link because the user's typed text supplies it. A command
  // without a row does nothing.
  static const struct {
    int command;
    const char *link;
    int kind;
  } table[] = {
      {119, "advice", LINK_HELP},      {120, "contents", LINK_HELP},   {121, "", LINK_SEARCH_D},
      {122, "", LINK_HELP_D},          {123, "whatsnew", LINK_HELP},   {124, "", LINK_UPDATE},
      {125, "net_mnu", LINK_HELP},     {132, "news", LINK_NEWS},       {173, "dta_contents", LINK_HELP},
      {33111, "graph_editor", LINK_HELP},
  };
  // The one command that makes a new Viewer for its page; 119 shows the same page in the first
  // open one.
  if (command == 80) return run_help(viewer_new(), "advice", LINK_HELP);
  if (command == 114 || command == 118) {
    // The file dialog starts at the open log, and then keeps what it had.
    const std::string kept = view_text;
    const char *log = nullptr;
    if (log_unnamed_state(&log) != 0 && log && log[0]) view_text = log;
    run_help(viewer_get(), "", LINK_VIEW_D);
    view_text = kept;
    return;
  }
  for (const auto &row : table)
    if (row.command == command) return run_help(viewer_get(), row.link, row.kind);
}

void help_menu_advice() {
  if (help_busy) return;
  run_help(viewer_get(), "advice", LINK_HELP);
}

void help_menu_web(int command) {
  // Asked for afresh and not taken from site_text, which the user may have changed in a site
  // dialog.
  const std::string home = net_site_address();
  if (command == 126) open_in_browser(home.c_str());
  else if (command == 127) open_in_browser((home + "/support/").c_str());
  else if (command == 128) open_in_browser((home + "/support/faqs/").c_str());
}

// ---- the browser ----------------------------------------------------------------------

void open_in_browser(const char *target) {
  if (viewer_desktop_open && viewer_desktop_open(target)) return;
  // The target is one element of the argument vector: no shell sees it.
  char prog[] = "xdg-open";
  // The argument vector needs writable characters, so the target is copied; the copy lives until
  // the wait below is over.
  std::string arg = target;
  char *argv[] = {prog, arg.data(), nullptr};
  pid_t pid;
  int status = 0;
  bool ok = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) == 0;
  if (ok) {
    pid_t r;
    // A signal can interrupt the wait while the launcher still runs. Without the retry that would
    // count as a failure and leave the child unreaped.
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Started is not enough: a launcher that exits with 3 or is killed by a signal also brings up
    // the box.
    ok = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (!ok) (void)stopbox(BOX_STOP, "Could not launch browser.");
}

void viewer_dialogs_install() {
  viewer_link_hooks.link_dialog = viewer_link_dialog;
  viewer_link_hooks.browser_open = open_in_browser;
}
