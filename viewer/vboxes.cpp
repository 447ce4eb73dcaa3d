// The Viewer's command box and search box: the command box shows the page
// on screen as the command that makes it, Enter in either box runs a link,
// and the two small menus of the boxes.
#include "viewer/vboxes.h"

#include "viewer/links.h"
#include "viewer/vdialogs.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"

// Turns a Viewer's page into command text and typed text back into links. The text built here can
// be entered again: viewer_command_enter hands it to viewer_goto with kind -1, so the command word
// in it decides. The search box instead adds a suffix for its mode and always goes in as
// LINK_SEARCH. Both Enter functions drop the text while help_busy is set.
std::string viewer_command_text(const Viewer *viewer) {
  const viewer_history *h = viewer ? viewer->history : nullptr;
  if (!viewer || (!viewer->loading_shown && (!h || h->cur < 0))) return "";
  // A page still loading is not in the history yet, so its own entry wins; otherwise the test
  // above has ruled out a negative cur.
  const history_entry &e = viewer->loading_shown ? viewer->loading : h->entries[h->cur];
  const std::string t = e.text;
  std::string s;
  switch (e.kind) {
    case LINK_ADORM: s = "adorm " + t; break;
    case LINK_HELP: s = "help " + t; break;
    case LINK_SEARCH: s = "search " + t; break;
    case LINK_NET: s = "net " + t; break;
    case LINK_ADO: s = "ado " + t; break;
    case LINK_UPDATE: s = "update " + t; break;
    case LINK_VIEW: s = "view " + t; break;
    case LINK_RNETHELP: s = "rnethelp " + t; break;
    case LINK_NEWS: s = "news"; break;
    default: s = t; break;
  }
  // Text "regress" of kind LINK_HELP with the mark "options" gives "help regress##options".
  if (e.mark[0]) s += std::string("##") + e.mark;
  return s;
}

void viewer_command_enter(Viewer *viewer, const std::string &text) {
  if (help_busy || !viewer) return;
  (void)viewer_goto(viewer, text.c_str(), -1);
}

std::string viewer_search_text(int mode, const std::string &text) {
  if (mode == 1) return text + ", net";
  if (mode == 2) return text + ", all";
  return text;
}

void viewer_search_enter(Viewer *viewer, const std::string &text) {
  if (help_busy || !viewer) return;
  viewer_keyword_preset = 0;
  (void)viewer_goto(viewer, viewer_search_text(viewer->search_mode, text).c_str(), LINK_SEARCH);
}

const ViewerMenuItem viewer_search_menu_items[3] = {
    {"Search documentation and FAQs", 33116},
    {"Search net resources", 33117},
    {"Search all", 33118},
};

// The commands run in the order of the modes, so 33117 gives 1, which viewer_search_text turns
// into ", net".
int viewer_search_mode_of(int command) { return command >= 33116 && command <= 33118 ? command - 33116 : -1; }

const ViewerMenuItem viewer_edit_menu_items[6] = {
    {"Cu&t\tCtrl+X", 166}, {"&Copy\tCtrl+C", 146}, {"&Paste\tCtrl+V", 147},
    {"Cle&ar\tDel", 103},  {nullptr, 0},            {"Select A&ll\tCtrl+A", 102},
};

// Select All needs neither a selection nor a clipboard, so it falls to the default.
bool viewer_edit_item_enabled(int command, bool selection, bool can_paste) {
  switch (command) {
    case 166:
    case 146:
    case 103: return selection;
    case 147: return can_paste;
    default: return true;
  }
}
