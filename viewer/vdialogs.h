// The Viewer's small dialogs (keyword search, command, installed-programs
// search, download and update sites, file to view) with the texts they keep
// between uses, the file and folder choosers behind their Browse buttons,
// the Help-menu commands and the web browser.
#pragma once
#include <string>

// One small dialog as a window front end shows it: caption, prompt, an
// optional Browse button (86 a file, 87 a folder) and, for the keyword
// search, the radio buttons 1103 documentation, 1104 net resources and
// 1106 all.  text holds the kept text on opening and the typed one after
// OK; choice the radio button checked.
struct ViewerDialogForm {
  const char *resource;  // LOOKSRCH, COMMAND, ADOSRCH, NETFROM, UPDFROM, VIEW
  const char *caption;
  const char *prompt;
  int browse = 0;
  bool radios = false;
  std::string text;
  int choice = 0;
};
constexpr int VIEWER_DIALOG_TEXT_MAX = 255;
constexpr int VDLG_DOCS = 1103, VDLG_NET = 1104, VDLG_ALL = 1106;

// The form of the window front end: shows it modally and answers true for
// OK, false for Cancel.  Null: every dialog counts as cancelled.
extern bool (*viewer_dialog_form)(ViewerDialogForm *form);

// What OK makes of a typed text: leading and trailing blanks dropped, then
// one pair of surrounding double quotes; false when nothing is left.
bool viewer_dialog_clean(std::string *text);

// The keyword search with the preset choice (0 documentation, else net
// resources): 14 with "words", "words, net" or "words, all" in text, or 0
// when cancelled.  An accepted choice resets the preset to documentation.
int viewer_dialog_keyword(std::string *text, int preset);
// The one-line dialogs: true with the cleaned typed text (the text each
// keeps for its next opening).
bool viewer_dialog_command(std::string *text);
bool viewer_dialog_adosearch(std::string *text);
bool viewer_dialog_netfrom(std::string *text);
bool viewer_dialog_updfrom(std::string *text);
bool viewer_dialog_view(std::string *text);
// The keyword search's preset choice, kept between uses.
extern int viewer_keyword_preset;
// Every kept text and the preset as at start.
void viewer_dialogs_reset();
// The dialog of a dialog link kind (1 to 7) as the links run it: the text
// that the link's kind is built from.  False when cancelled.
bool viewer_link_dialog(int kind, std::string *typed);

// The file chooser of the file-to-view dialog and the folder chooser of
// the site dialogs: the chosen path (at most 254 characters) into text.
bool browse_file(std::string *text);
bool browse_folder(std::string *text);

// Help-menu commands (nothing while the help system is busy): the table of
// links, the advice page, and the maker's web pages 126-128.
void help_menu_command(int command);
void help_menu_advice();
void help_menu_web(int command);

// Opens an address or file in the desktop's browser: the window front
// end's opener when it has one and it succeeds, else xdg-open started with
// the target as one argument (never through a shell); a launcher that
// cannot be started or fails shows "Could not launch browser.".
void open_in_browser(const char *target);
// The window front end's opener (the desktop's URL handler); true when it
// opened the target.
extern bool (*viewer_desktop_open)(const char *target);
// Installs the dialogs and the browser as the links' hooks.
void viewer_dialogs_install();
