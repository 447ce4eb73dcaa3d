// Viewer links: parsing a link's words into its kind, choosing the Viewer
// that shows it, running its dialog or command, and loading pages into a
// Viewer's history of 20 with Back, Forward and Refresh; the `view` command.
#pragma once
#include <cstdint>
#include <string>

struct Viewer;

// Link kinds, the numbers laid into laid-out lines.
enum : int {
  LINK_ADO_D = 1, LINK_HELP_D = 2, LINK_NET_D = 3, LINK_NETFROM_D = 4, LINK_SEARCH_D = 5,
  LINK_UPDATE_D = 6, LINK_VIEW_D = 7, LINK_CLEARMORE = 8, LINK_BROWSE = 9, LINK_ADORM = 10,
  LINK_BACK = 11, LINK_HELP = 12, LINK_HELPB = 13, LINK_SEARCH = 14, LINK_NET = 15,
  LINK_ADO = 16, LINK_UPDATE = 17, LINK_RNETHELP = 18, LINK_VIEW = 19, LINK_NEWS = 20,
  LINK_NUVRA = 21, LINK_NUVRA_ASK = 22, LINK_TOVI = 23, LINK_TOVI_ASK = 24, LINK_DIALOG = 25,
  LINK_NETPREF = 26,
};

// The link text that a kind's words are parsed from.
constexpr int LINK_TEXT_MAX = 255;

// The kind of a link's first word (kind 19 with view_default, else 12, when
// it is no link word); text becomes the link's argument.
int viewer_parse_link(std::string *text, bool view_default);

// A link text's target, its mark after the last "##" (at most 32
// characters) and the Viewer name after the last "|" of the mark part.
struct ViewerLinkParts {
  std::string target, mark, name;
};
void viewer_split_link(const std::string &text, ViewerLinkParts *out);

// The link in progress: the Viewer that runs it (a named link moves it to
// another Viewer) and whether it reloads the page shown.
struct ViewerLinkContext {
  Viewer *viewer;
  bool refresh;
};
// The whole action of a link; true when a page was loaded.
bool viewer_run_link(ViewerLinkContext *ctx, const char *text, int kind);

// The index of the first line of the page whose markers hold mark, or -1.
int32_t viewer_find_mark(Viewer *viewer, const char *mark);
// Makes history entry index the page shown (negative: nothing).
void viewer_show_entry(Viewer *viewer, int index);
void viewer_back(Viewer *viewer);
void viewer_forward(Viewer *viewer);
void viewer_refresh(Viewer *viewer);

// The link laid into a pane's line (an index of the pane) at a column: its
// text and kind; false where there is none.
struct OutputPane;
bool viewer_link_at(const OutputPane *pane, int32_t line, int32_t col, std::string *text,
                    int *kind);

// The status-bar text of a link under the mouse.
std::string viewer_link_status(int kind, const char *text);

// What links reach that other windows own; each left null does nothing
// (a dialog then counts as cancelled).
struct ViewerLinkHooks {
  // The dialogs of link kinds 1 to 7: true with the typed text, false when
  // cancelled.
  bool (*link_dialog)(int kind, std::string *typed) = nullptr;
  // Opens an address in the web browser.
  void (*browser_open)(const char *url) = nullptr;
};
extern ViewerLinkHooks viewer_link_hooks;

// The menu commands of the Viewers: 80 a new Viewer with the contents, 187
// every Viewer closed, 4000 to 4999 the Viewer of that Window-menu item
// brought forward.
void viewer_menu_command(int id);
// Hands the Viewers' commands to the menu dispatcher and the Viewers'
// records to the main frame's Viewer panes (new, open a topic, show, close,
// the topic shown).
void viewer_hooks_install();

// view [TOPIC | FILE [, asis qtag help adopath]]
[[nodiscard]] int view_cmd();
