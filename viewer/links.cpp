// Viewer links and history: a link's words give its kind, its "##" and "|"
// parts the mark and the Viewer that shows it; dialog and command kinds run
// at once, page kinds fill a new help line store through the page generator
// and become an entry of the Viewer's history.
#include "viewer/links.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "dialog/builtin/builtincmd.h"
#include "dialog/runtime/dlgsvc.h"
#include "viewer/vdialogs.h"
#include "editors/dataedit.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "tovi/compiler/frontend/runner.h"
#include "viewer/find.h"
#include "viewer/hlstore.h"
#include "viewer/pagegen.h"
#include "viewer/viewerset.h"
#include "w/gui.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/msgbox.h"
#include "w/prefsdlg.h"
#include "w/winsets.h"

// One flag for all Viewers: while a link runs or a page is generated, further links, history
// steps, refreshes and Viewer menu commands are refused.
bool help_busy = false;
ViewerLinkHooks viewer_link_hooks;

namespace {

// Called by viewer_goto only when there is no main frame; goto_user is handed back to it
// unchanged.
viewer_goto_tap_fn goto_tap = nullptr;
void *goto_user = nullptr;

// The first word of a link is compared whole and with its case, so each spelling needs a row of
// its own, such as browse and browser for kind 9.
struct LinkWord {
  const char *word;
  int kind;
};
// In the order they are compared.
constexpr LinkWord LINK_WORDS[] = {
    {"adorm", 10},    {"back", 11},      {"clearmore", 8},  {"netfrom_d", 4}, {"nfdialog", 4},
    {"rnethelp", 18}, {"nuvra", 21},     {"tovicmd", 23},   {"file", 19},     {"view", 19},
    {"help", 12},     {"search", 14},    {"news", 20},      {"browse", 9},    {"browser", 9},
    {"web", 9},       {"net", 15},       {"ado", 16},       {"update", 17},   {"view_d", 7},
    {"vdialog", 7},   {"help_d", 2},     {"cdialog", 2},    {"search_d", 5},  {"sdialog", 5},
    {"net_d", 3},     {"nsdialog", 3},   {"ado_d", 1},      {"asdialog", 1},  {"update_d", 6},
    {"ufdialog", 6},  {"netpref_d", 26}, {"dialog", 25},
};

// Strips spaces only; a tab at either end stays.
std::string trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The selection and the find match refer to lines of the page that may be replaced, so both are
// dropped here. Every way out of viewer_run_link and load_page must reach busy_end, or no Viewer
// would take a link again.
void busy_begin(Viewer *v) {
  help_busy = true;
  viewer_enable_button(v, VB_REFRESH, false);
  pane_clear_selection(&v->pane);
  v->find.match = false;
}

void busy_end(Viewer *v) {
  help_busy = false;
  if (v) viewer_enable_button(v, VB_REFRESH, true);
}

UiId owner_of(const Viewer *v) { return v ? v->frame : 0; }

void engine_busy_box(const Viewer *v) {
  (void)stopbox_owned(BOX_STOP, owner_of(v), "Nuvra is busy and cannot accept your request",
                      "or there is a --more-- in the Results window.", "Please try again later.");
}

// A Viewer named by a link: an open one of the name, else a new one that
// takes the name ("_new": a new unnamed one every time).
Viewer *named_viewer(const std::string &name) {
  // "_new" skips the lookup and is not stored as a name. A name that begins with "#" can find an
  // open Viewer, but a new one does not take it over.
  if (name != "_new")
    if (Viewer *v = viewer_find(name.c_str())) return v;
  Viewer *v = viewer_new();
  if (name != "_new" && name[0] != '#') snprintf(v->name, sizeof v->name, "%s", name.c_str());
  return v;
}

// Kind 25: a built-in dialog by its whole text, else NAME[, message(M)
// name(N)] opened through the dialog system.
void open_dialog_link(const std::string &text) {
  if (dlg_builtin_open(text.c_str()) == 0) return;
  const size_t comma = text.find(',');
  std::string name = trimmed(text.substr(0, comma)), message, instance;
  if (comma != std::string::npos) {
    const std::string rest = text.substr(comma + 1);
    // Returns true with out untouched when the word is absent, and false when the word has no "("
    // right behind it or no closing ")". A false result drops the link without a message. For
    // "mydlg, message(abc) name(x)" the three texts are mydlg, abc and x.
    auto paren = [&](const char *word, size_t keep, std::string *out) {
      const size_t at = rest.find(word);
      if (at == std::string::npos) return true;
      const size_t open = at + strlen(word);
      if (open >= rest.size() || rest[open] != '(') return false;
      const size_t close = rest.find(')', open + 1);
      if (close == std::string::npos) return false;
      *out = rest.substr(open + 1, std::min(close - open - 1, keep));
      return true;
    };
    if (!paren("message", 253, &message) || !paren("name", 31, &instance)) return;
  }
  if (!dispatch_hooks.dlg_open) return;
  if (int rc = dispatch_hooks.dlg_open(name.c_str(), instance.c_str(), message.c_str()))
    (void)dlg_invoke_error(rc, text.c_str());
}

// Kinds 21 to 24: the command, after confirmation for 22 and 24, queued
// whole with its Enter, or not at all.
void queue_command_link(Viewer *v, int kind, const std::string &command) {
  // Only the two asking kinds show the box, and any answer but OK, which is 0, queues nothing.
  if (kind == LINK_NUVRA_ASK || kind == LINK_TOVI_ASK) {
    if (stopbox_owned(BOX_QUESTION, owner_of(v), "About to execute the following command:",
                      command.c_str(), "OK to continue, Cancel to abort") != 0)
      return;
  }
  std::string line;
  // The prefix takes the command to the right interpreter. A Nuvra command clicked while tovi
  // waits at its prompt becomes "tovi nuvra ...", and a tovi command clicked while no command runs
  // becomes "tovi ...". In the other cases the command already suits the prompt and goes in as it
  // is.
  if (cmd_busy && (kind == LINK_NUVRA || kind == LINK_NUVRA_ASK) && tovi_at_prompt)
    line = "tovi nuvra ";
  else if (!cmd_busy && (kind == LINK_TOVI || kind == LINK_TOVI_ASK))
    line = "tovi ";
  line += command;
  (void)keyq_push_command(line.c_str());
}

// The text that a link dialog's answer makes, and the kind it runs as.
bool dialog_link(Viewer *v, int *kind, std::string *text) {
  std::string typed;
  const bool modal = *kind == LINK_HELP_D || *kind == LINK_SEARCH_D;
  if (modal) (void)gui_modal_begin_end(v->frame, true, 0);
  const bool ok = viewer_link_hooks.link_dialog && viewer_link_hooks.link_dialog(*kind, &typed);
  // The modal state is ended before the answer is looked at, so a cancelled dialog ends it as
  // well.
  if (modal) (void)gui_modal_begin_end(v->frame, false, 0);
  if (!ok) return false;
  // Both the kind and the text are rewritten, so that viewer_run_link goes on as if the page link
  // itself had been clicked. For the ado dialog the answer "abc" becomes the text , find("abc").
  switch (*kind) {
    case LINK_ADO_D: *kind = LINK_ADO; *text = ", find(\"" + typed + "\")"; break;
    case LINK_HELP_D: *kind = LINK_HELP; *text = typed; break;
    case LINK_NET_D:
    case LINK_SEARCH_D: *kind = LINK_SEARCH; *text = typed; break;
    case LINK_NETFROM_D: *kind = LINK_NET; *text = "from \"" + typed + "\""; break;
    case LINK_UPDATE_D: *kind = LINK_UPDATE; *text = "from \"" + typed + "\""; break;
    default: *kind = LINK_VIEW; *text = "\"" + typed + "\""; break;
  }
  return true;
}

// By the word table, 14 to 20 are search, net, ado, update, rnethelp, file or view, and news.
bool is_page_kind(int kind) { return kind == LINK_ADORM || kind == LINK_HELP || (kind >= 14 && kind <= 20); }

void not_found_box(const Viewer *v, const std::string &target) {
  const std::string t = "No entries found for search on \"" + target + "\".";
  (void)stopbox_owned(BOX_STOP, owner_of(v), t.c_str());
}

// A new empty page store made the pane's line source.
void pane_take_store(Viewer *v, hlstore *store) {
  v->pane.help_store = store;
  v->pane.newest = hlstore_count(store);
  v->pane.top = 0;
  v->pane.last_was_final = 1;
}

// Loads the page of a page kind as the entry after the current one (in
// place when refreshing).
bool load_page(ViewerLinkContext *ctx, int kind, const ViewerLinkParts &parts) {
  Viewer *v = ctx->viewer;
  const bool refresh = ctx->refresh;
  if (parts.target.size() > (size_t)VIEWER_TARGET_MAX) {
    // A target that does not fit is refused whole: cut, it would name
    // another file or topic.
    (void)stopbox_owned(BOX_STOP, owner_of(v), "name too long", parts.target.c_str());
    busy_end(v);
    return false;
  }
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
  if (!v->history) v->history = new (std::nothrow) viewer_history;
  viewer_history *h = v->history;
  if (!h) {
    (void)stopbox_owned(BOX_STOP, owner_of(v), "Unable to allocate memory necessary for Viewer");
    busy_end(v);
    return false;
  }
  // A full history loses its entry 1, and entry 0, the first page, is kept. The others move down
  // one place, and cur goes back by one so that the increment below lands on the last slot again.
  if (v->frame && !refresh && h->cur == VIEWER_HISTORY_MAX - 1) {
    hlstore_delete(h->entries[1].store);
    std::move(h->entries + 2, h->entries + VIEWER_HISTORY_MAX, h->entries + 1);
    // The move copies the store pointer, so the last slot must be emptied or two entries would
    // refer to one store.
    h->entries[VIEWER_HISTORY_MAX - 1] = history_entry{};
    --h->cur;
    --h->last;
  }
  // The page being left has its file closed but kept; viewer_show_entry opens it again on Back or
  // when this load fails.
  hlstore *previous = v->pane.help_store;
  hlstore_suspend(previous);
  if (v->frame && !refresh && h->cur >= 0) {
    // Back and Forward return to this scroll position. A refresh takes it from saved_top instead.
    h->entries[h->cur].top = v->pane.top;
    h->entries[h->cur].count = v->pane.newest;
  }
  // Moved on before the page exists, so each failure below has to take it back, except in a
  // refresh, which stays on its entry.
  if (!refresh) ++h->cur;
  const int cur = h->cur;
  hlstore *store = hlstore_new(HLSTORE_RECORD_MAX);
  if (!store) {
    (void)stopbox_owned(BOX_STOP, owner_of(v), "Unable to allocate memory necessary for Viewer");
    if (!refresh) --h->cur;
    viewer_show_entry(v, h->cur);
    busy_end(v);
    return false;
  }
  pane_take_store(v, store);
  // The generator is told that a link is relative when a net page follows a net page, or a package
  // removal follows an ado page.
  const int before = cur > 0 ? h->entries[cur - 1].kind : 0;
  const bool relative = cur > 0 && ((kind == LINK_NET && before == LINK_NET) ||
                                    (kind == LINK_ADORM && before == LINK_ADO));
  (void)viewer_net_take_request();
  int result = viewer_page_generate(v, kind, parts.target.c_str(), relative);
  if (!result) {
    // What the link made stays on screen while a box asks or tells about
    // it: the command box names it meanwhile.
    v->loading = history_entry{};
    v->loading.kind = (uint8_t)kind;
    snprintf(v->loading.text, sizeof v->loading.text, "%s", parts.target.c_str());
    snprintf(v->loading.mark, sizeof v->loading.mark, "%s", parts.mark.c_str());
    v->loading_shown = true;
    if (viewer_window_changed) viewer_window_changed(v);
    if (ui().set_wait_cursor) ui().set_wait_cursor(false);
    // Only a missing help topic offers the keyword search; other kinds just report that nothing
    // was found.
    if (kind == LINK_HELP) {
      const std::string q = "A help file for \"" + parts.target +
                            "\" was not found.\nDo you wish to do a keyword search on \"" +
                            parts.target + "\"?";
      if (stopbox_caption(BOX_QUESTION_NO, owner_of(v), "Search?", q.c_str()) == 0) {
        // The failed attempt may have left lines in the store, so it is emptied before the search
        // page is written. The reset returns true on failure, hence the negation.
        if (!hlstore_reset(store)) pane_take_store(v, store);
        result = viewer_page_generate(v, LINK_SEARCH, parts.target.c_str(), false);
        // The entry is then recorded as a search, so a refresh repeats the search and not the help
        // topic.
        if (result) kind = LINK_SEARCH;
        else not_found_box(v, parts.target);
      }
    } else {
      not_found_box(v, parts.target);
    }
    v->loading_shown = false;
  }
  if (!result) {
    hlstore_delete(store);
    // The pane must let go of the deleted store first, because viewer_show_entry suspends whatever
    // store the pane still points at.
    v->pane.help_store = nullptr;
    if (!refresh) --h->cur;
    if (refresh) v->refreshing = false;
    viewer_show_entry(v, h->cur);
    busy_end(v);
    return false;
  }
  history_entry &e = h->entries[cur];
  // The slot may hold the old version of a refreshed page or a page that Forward would have
  // reached. Its store is deleted only now that the new page is there, so a failed link leaves
  // both intact.
  if (e.store && e.store != store && (refresh || (cur > 0 && cur <= h->last)))
    hlstore_delete(e.store);
  // If generating the page left a request text, that text is kept in place of the link's target,
  // and a later refresh runs it.
  const std::string request = viewer_net_take_request();
  e = history_entry{};
  e.count = hlstore_count(store);
  // For these two kinds the generator's result is kept as the location that viewer_show_entry
  // restores; for the others it only tells success.
  e.net_location = kind == LINK_NET || kind == LINK_NEWS ? result : 0;
  e.store = store;
  e.kind = (uint8_t)kind;
  snprintf(e.text, sizeof e.text, "%s", request.empty() ? parts.target.c_str() : request.c_str());
  snprintf(e.mark, sizeof e.mark, "%s", parts.mark.c_str());
  h->last = std::max(h->last, cur);
  if (!refresh) {
    viewer_enable_button(v, VB_BACK, cur > 0);
    viewer_enable_button(v, VB_FORWARD, false);
  }
  int32_t top = 0;
  if (refresh) {
    // The saved position wins over the mark, so a refreshed page does not jump back to the place
    // its link named.
    top = v->saved_top;
    v->refreshing = false;
  } else if (!parts.mark.empty()) {
    top = viewer_find_mark(v, parts.mark.c_str());
  }
  // A mark that is not on the page gives -1, which becomes 0, the top of the page.
  v->pane.top = std::max(top, 0);
  v->pane.newest = e.count;
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
  busy_end(v);
  // A new Viewer gets its window only after its first page has loaded, so a link that fails opens
  // no empty window.
  if (!v->frame) {
    viewer_show_window(v);
    findbar_create(v);
  }
  viewer_update_page(v);
  return true;
}

}  // namespace

// "help regress" gives kind 12 and the text "regress". A first word that is not in the table
// leaves the text whole, so "regress" alone is a help topic, or a file when view_default is set.
int viewer_parse_link(std::string *text, bool view_default) {
  std::string t = trimmed(text->substr(0, LINK_TEXT_MAX));
  const size_t blank = t.find(' ');
  const std::string word = t.substr(0, blank);
  const std::string rest = blank == std::string::npos ? "" : trimmed(t.substr(blank + 1));
  int kind = 0;
  for (const LinkWord &w : LINK_WORDS)
    if (word == w.word) {
      kind = w.kind;
      break;
    }
  if (!kind) {
    *text = t;
    return view_default ? LINK_VIEW : LINK_HELP;
  }
  switch (kind) {
    case 10: case 14: case 19: case 25:
      // These kinds need an argument. The bare word is taken as a help topic, so "search" alone
      // opens the help for search.
      if (rest.empty()) {
        *text = word;
        return LINK_HELP;
      }
      *text = rest;
      return kind;
    case 9: case 12: case 15: case 16: case 17: case 18: case 21: case 23:
      *text = rest;
      return kind;
    default:
      // The remaining kinds take no text, and whatever followed the word is dropped.
      text->clear();
      return kind;
  }
}

void viewer_split_link(const std::string &text, ViewerLinkParts *out) {
  *out = ViewerLinkParts{};
  // The last "##" counts, and a "|" means something only behind it. "help regress##options|_new"
  // gives the target "help regress", the mark "options" and the Viewer name "_new"; without "##"
  // the whole text is the target.
  const size_t hashes = text.rfind("##");
  out->target = text.substr(0, hashes);
  if (hashes == std::string::npos) return;
  std::string mark = text.substr(hashes + 2, 70);
  const size_t bar = mark.rfind('|');
  if (bar != std::string::npos) {
    out->name = mark.substr(bar + 1, VIEWER_NAME_MAX);
    mark.resize(bar);
  }
  out->mark = mark.substr(0, VIEWER_MARK_MAX);
}

// True only when a page was loaded. Dialogs, commands, the browser and Back return false even when
// they did their work, so false is not by itself a failure.
bool viewer_run_link(ViewerLinkContext *ctx, const char *text, int kind) {
  Viewer *v = ctx->viewer;
  if (!v) return false;
  v->newline = true;
  if (help_busy) return false;
  busy_begin(v);
  ViewerLinkParts parts;
  viewer_split_link(text ? text : "", &parts);
  // The busy state is ended on the first Viewer and begun on the named one, so that the right
  // Refresh button comes back. The context is changed as well: viewer_goto must learn which Viewer
  // has the page, and a refresh of the first Viewer is no refresh of the other.
  if (!parts.name.empty() && parts.name != v->name) {
    busy_end(v);
    v = ctx->viewer = named_viewer(parts.name);
    ctx->refresh = false;
    busy_begin(v);
  }
  // A kind of -1 reads an unknown first word as a help topic and -2 as a file to view. A kind that
  // is not negative comes from the link itself, and its text is not parsed again.
  if (kind < 0) {
    if (trimmed(parts.target).empty()) {
      busy_end(v);
      return false;
    }
    kind = viewer_parse_link(&parts.target, kind == -2);
  }
  if (gui_editing_mode == 3 && (kind == LINK_ADORM || (kind >= 15 && kind <= 25))) {
    (void)stopbox_owned(BOX_STOP, owner_of(v), "This task cannot be performed while editing a Nuvra graph.");
    busy_end(v);
    return false;
  }
  // Must come before the tests below, because the dialog's answer turns the kind into a page kind,
  // and that kind has to pass the busy check.
  if (kind >= LINK_ADO_D && kind <= LINK_VIEW_D) {
    if (!dialog_link(v, &kind, &parts.target)) {
      busy_end(v);
      return false;
    }
  }
  if (kind == LINK_NETPREF) {
    prefs_dialog_open(4);
    busy_end(v);
    return false;
  }
  switch (kind) {
    case LINK_CLEARMORE:
      keyq_end_raw_wait();
      busy_end(v);
      return false;
    case LINK_BROWSE:
      if (viewer_link_hooks.browser_open) viewer_link_hooks.browser_open(parts.target.c_str());
      busy_end(v);
      return false;
    case LINK_ADORM:
      if (stopbox_owned(BOX_QUESTION, owner_of(v), "Uninstall package?") != 0) {
        busy_end(v);
        return false;
      }
      break;
    case LINK_BACK:
      // The busy state has to end first, since history_step does nothing while help_busy is set.
      busy_end(v);
      if (v->frame && v->button_on[VB_BACK]) viewer_back(v);
      return false;
    default:
      break;
  }
  if (kind == LINK_ADORM || kind == LINK_HELP || (kind >= 14 && kind <= 24)) {
    // Help and search pages open even while a command runs. The other kinds here must wait, unless
    // the running command is tovi waiting at its prompt.
    if (cmd_busy && !tovi_at_prompt && (kind == LINK_ADORM || kind >= 15)) {
      engine_busy_box(v);
      busy_end(v);
      return false;
    }
  }
  if (kind >= LINK_NUVRA && kind <= LINK_TOVI_ASK) {
    queue_command_link(v, kind, parts.target);
    busy_end(v);
    return false;
  }
  if (kind == LINK_DIALOG) {
    open_dialog_link(parts.target);
    busy_end(v);
    return false;
  }
  if (!is_page_kind(kind)) {
    char msg[48];
    snprintf(msg, sizeof msg, "Unknown link type: %d", kind);
    (void)stopbox_owned(BOX_STOP, owner_of(v), msg);
    busy_end(v);
    return false;
  }
  return load_page(ctx, kind, parts);
}

// Runs the link and then settles which Viewers stay: the one in the context may differ from the
// one passed in when the link named another.
bool viewer_goto(Viewer *viewer, const char *link, int kind) {
  if (!viewer) return false;
  if (!ui_frame()) {
    // No Viewer window can open: the tap sees the link.
    if (goto_tap) goto_tap(goto_user, link, kind);
    viewer_discard(viewer);
    return false;
  }
  ViewerLinkContext ctx{viewer, viewer->refreshing};
  // Read before the link runs, because load_page clears the Viewer's own flag.
  const bool refresh = ctx.refresh;
  const bool loaded = viewer_run_link(&ctx, link, kind);
  // viewer_refresh goes on using its Viewer after a false result, so viewer_discard must not free
  // a Viewer that is on screen.
  if (!loaded) {
    if (ctx.viewer != viewer) viewer_discard(ctx.viewer);
    viewer_discard(viewer);
    return false;
  }
  Viewer *v = ctx.viewer;
  if (v != viewer) viewer_discard(viewer);
  if (!v->frame) {
    // The main frame made no pane for it: nothing can show the page.
    viewer_discard(v);
    return false;
  }
  if (!refresh && v->history) {
    viewer_history *h = v->history;
    // A new page cuts off what Forward could reach. The stores are deleted with their files and
    // the slots emptied, so no entry is left pointing at a deleted store.
    for (int i = h->cur + 1; i <= h->last; ++i) {
      hlstore_delete(h->entries[i].store);
      h->entries[i] = history_entry{};
    }
    h->last = h->cur;
    viewer_enable_button(v, VB_FORWARD, false);
  }
  return true;
}

void viewer_set_goto_tap(viewer_goto_tap_fn fn, void *user) {
  goto_tap = fn;
  goto_user = user;
}

int32_t viewer_find_mark(Viewer *v, const char *mark) {
  if (!v || !mark || !*mark) return -1;
  hlstore *s = v->pane.help_store;
  const int32_t n = hlstore_count(s);
  for (int32_t i = 1; i <= n; ++i) {
    const unsigned char *line = hlstore_get_line(s, i, nullptr);
    if (line && markers_have(qline_markers(line), mark)) return i - 1;
  }
  return -1;
}

void viewer_show_entry(Viewer *v, int index) {
  if (!v || !v->history || index < 0 || index > v->history->last) return;
  history_entry &e = v->history->entries[index];
  // Closes the file of the page being left, so that of a Viewer's history only the page shown
  // keeps a descriptor. When both are the same store it must stay open.
  if (v->pane.help_store && v->pane.help_store != e.store) hlstore_suspend(v->pane.help_store);
  (void)hlstore_resume(e.store);
  v->pane.help_store = e.store;
  v->pane.top = e.top;
  v->pane.newest = e.count;
  v->pane.last_was_final = 1;
  if (e.kind == LINK_NET || e.kind == LINK_NEWS) net_location_restore(e.net_location);
  viewer_update_page(v);
}

namespace {

// Back (step -1) and Forward (+1): the page next to the current one shown
// from its store; an `ado` page is made again, as packages may have changed.
void history_step(Viewer *v, int step) {
  if (!v || !v->history || help_busy) return;
  viewer_history *h = v->history;
  if (step < 0 ? h->cur <= 0 : h->cur >= h->last) return;
  // Making an ado page again needs the engine, so a running command refuses the step here, before
  // anything has changed.
  if (h->entries[h->cur + step].kind == LINK_ADO && cmd_busy) {
    engine_busy_box(v);
    return;
  }
  h->entries[h->cur].top = v->pane.top;
  h->entries[h->cur].count = v->pane.newest;
  pane_clear_selection(&v->pane);
  v->find.match = false;
  h->cur += step;
  viewer_enable_button(v, VB_BACK, h->cur > 0);
  viewer_enable_button(v, VB_FORWARD, h->cur < h->last);
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
  viewer_show_entry(v, h->cur);
  history_entry &e = h->entries[h->cur];
  // The reset returns true on failure, and the page is then not made again.
  if (e.kind == LINK_ADO && !hlstore_reset(e.store)) {
    const int32_t top = e.top;
    pane_take_store(v, e.store);
    // Keeps links and history steps out while the page is written, as viewer_run_link does for new
    // pages.
    help_busy = true;
    (void)viewer_page_generate(v, LINK_ADO, e.text, false);
    help_busy = false;
    e.count = hlstore_count(e.store);
    // The list may have become shorter: a top of 40 with 25 lines left becomes 24, and an empty
    // page gives 0.
    e.top = std::min(top, std::max(e.count - 1, 0));
  }
  // Needed once more because pane_take_store set the pane's top to 0.
  v->pane.top = e.top;
  v->pane.newest = e.count;
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
  viewer_update_page(v);
}

}  // namespace

void viewer_back(Viewer *v) { history_step(v, -1); }
void viewer_forward(Viewer *v) { history_step(v, 1); }

void viewer_refresh(Viewer *v) {
  if (!v || !v->history || v->history->cur < 0 || help_busy) return;
  const history_entry &e = v->history->entries[v->history->cur];
  // Text and kind are copied because load_page overwrites this very entry while the link runs.
  std::string link = e.text;
  if (e.mark[0]) link += std::string("##") + e.mark;
  // viewer_goto reads this flag into its context, and load_page then replaces the current entry
  // and scrolls to saved_top. It must not stay set after a failure, or the next link would
  // overwrite the current page instead of adding one.
  v->refreshing = true;
  v->saved_top = v->pane.top;
  const int kind = e.kind;
  if (!viewer_goto(v, link.c_str(), kind)) {
    v->refreshing = false;
    (void)stopbox_owned(BOX_STOP, owner_of(v), "Could not refresh");
    return;
  }
  if (v->history->cur == 0) viewer_enable_button(v, VB_BACK, false);
}

// False when the line, its link runs or a run at the column is missing; text is set only when the
// result is true.
bool viewer_link_at(const OutputPane *pane, int32_t line, int32_t col, std::string *text,
                    int *kind) {
  const unsigned char *l = pane_line(pane, line);
  const unsigned char *links = l ? qline_links(l) : nullptr;
  int index = -1;
  const unsigned char *run = links ? outrun_find(links, col, &index) : nullptr;
  if (!run) return false;
  const char *data = outrun_data(run, kind);
  *text = data ? data : "";
  return true;
}

std::string viewer_link_status(int kind, const char *text) {
  static constexpr const char *fixed[] = {
      nullptr, "dialog (ado search)", "dialog (command)", "dialog (net search)",
      "dialog (net from)", "dialog (search)", "dialog (update from)", "dialog (view)",
      "clear --more-- condition"};
  const std::string t = text ? text : "";
  // Kinds 1 to 8 index the table directly, which is why its place 0 is an unused null. Kinds that
  // are not listed below, such as browse and the command kinds, show their bare text.
  if (kind >= 1 && kind <= 8) return fixed[kind];
  switch (kind) {
    case -1: return "";
    case 10: return "adorm " + t;
    case 11: return "back";
    case 12: return "help " + t;
    case 14: return "search " + t;
    case 15: return "net " + t;
    case 16: return "ado " + t;
    case 17: return "update " + t;
    case 18: return "rnethelp " + t;
    case 19: return "view " + t;
    case 20: return "news";
    case 25: return "dialog " + t;
    case 26: return "dialog (Internet Preferences)";
    default: return t;
  }
}

namespace {

// The rest of the parse string in the first Viewer (the contents for none),
// the executing flag clear meanwhile.
void view_rest() {
  // With the flag set, viewer_run_link would refuse most page kinds, as the view command itself
  // counts as a running command. The old value is put back afterwards, and only a caller outside
  // any command sets the ready state.
  const unsigned char busy = cmd_busy;
  cmd_busy = 0;
  const std::string rest = trimmed(txt_skip_spaces(tok_rest()));
  if (rest.empty()) {
    Viewer *v = viewer_first();
    (void)viewer_goto(v ? v : viewer_new(), "contents", LINK_HELP);
  } else {
    (void)viewer_goto(viewer_get(), rest.c_str(), -2);
  }
  cmd_busy = busy;
  if (!busy) gui_set_ready();
}

}  // namespace

// An id other than these two is taken as that of a Viewer in the menu, which is brought up.
void viewer_menu_command(int id) {
  if (help_busy) return;
  // New Viewer: a new Viewer at the topic "viewer", its window shown when
  // the page is found.
  if (id == 80) (void)viewer_goto(viewer_new(), "viewer", LINK_HELP);
  else if (id == 187) viewer_close("_all");
  else viewer_activate(viewer_from_menu_id(id), false);
}

void viewer_hooks_install() {
  dispatch_hooks.viewer_command = viewer_menu_command;
  dispatch_hooks.help_command = [](int id) {
    if (id == CMD_HELP_CONTEXT) help_menu_advice();
    else if (id >= 126 && id <= 128) help_menu_web(id);
    else help_menu_command(id);
  };
  viewer_dialogs_install();
  viewer_pane_hooks.make = []() -> void * { return viewer_new(); };
  // The kind -1 lets the topic be a full link such as "search word", with a plain word taken as a
  // help topic.
  viewer_pane_hooks.open = [](void *v, const char *topic) {
    return viewer_goto(static_cast<Viewer *>(v), topic, -1);
  };
  viewer_pane_hooks.show = [](void *v) { viewer_show_window(static_cast<Viewer *>(v)); };
  viewer_pane_hooks.destroy = viewer_frame_closed;
  viewer_pane_hooks.topic = [](UiId frame, std::string *out) {
    const Viewer *v = viewer_of_window(frame);
    // A Viewer that has no page yet has no topic; out is then left as it was.
    if (!v || !v->history || v->history->cur < 0) return false;
    const history_entry &e = v->history->entries[v->history->cur];
    *out = viewer_link_status(e.kind, e.text).substr(0, LINK_TEXT_MAX);
    return true;
  };
}

int view_cmd() {
  if (eng_batch_mode) return err_report(8002);
  // Returns 0, so a busy help system gives a message but no error to the command or do-file that
  // asked.
  if (help_busy) {
    out_text("help system busy -- cannot complete request\n");
    return 0;
  }
  view_rest();
  return 0;
}

// Does the work of view_cmd for a dialog: a refusal gives 1, with a box in place of the text, and
// in batch mode nothing is shown.
int viewer_dialog_help() {
  if (eng_batch_mode) return 1;
  if (help_busy) {
    (void)stopbox(BOX_STOP, "The help system is busy.", "Please try your request again later.");
    return 1;
  }
  view_rest();
  return 0;
}
