// General Preferences: the snapshot taken when the sheet opens, the
// controls' immediate actions, Apply (which writes the changed window and
// update settings at once) and Cancel (which puts back every setting in
// memory and re-applies the frame's).
#include "w/prefsdlg.h"

#include <cstdlib>
#include <cstring>

#include "engine/output/pane.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "net/httpclient.h"
#include "net/netprefs.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/uibackend.h"

// Opening the sheet records the current settings, and the controls then change the live globals
// directly, some of them also telling the frame at once. Apply compares the globals with the
// record to decide which preferences to write, and Cancel copies the record back. The record is
// taken once per opening and Apply does not renew it, so Cancel after Apply still returns to the
// values at opening. The front end plugs in through the three hooks, each of which may be null.
bool (*prefs_sheet_show)(int page) = nullptr;
void (*prefs_viewers_changed)() = nullptr;
void (*prefs_dataedit_changed)() = nullptr;
bool dataedit_autopreserve = false, dataedit_copy_names = false, dataedit_copy_labels = false;

const char *const prefs_scheme_names[6] = {"Black background", "White background",
                                           "Blue background",  "Custom 1",
                                           "Custom 2",         "Custom 3"};

namespace {

constexpr const char *SET_W = "set_w";
constexpr int USER_SCHEMES = 3;  // schemes 3 to 5

struct PaneSnap {
  int32_t scheme = 0, linegap = 0;
  // Only the user's schemes are kept, so a change to schemes 0 to 2 would survive Cancel.
  SchemeEntry user[USER_SCHEMES][PANE_CLASSES];
};

struct Snapshot {
  NetProxy proxy;
  unsigned char update_query = 0, update_prompt = 0;
  int32_t update_interval = 0;
  bool autopreserve = false, names = false, labels = false;
  uint32_t string_color = 0, label_color = 0;
  int32_t scrollbufsize = 0;
  unsigned char floatwindows = 0, floatresults = 0, locksplitters = 0, dockingguides = 0,
                dockable = 0, pinnable = 0, persistfv = 0, persistvtopic = 0;
  PaneSnap panes[2];
};

Snapshot snap;
bool sheet_open = false;
// Set once Apply has pushed a floating setting to the frame; it tells Cancel whether the frame
// needs undoing too.
bool float_applied = false;
// Handed to the colour dialog by both colour pickers, so they share one set; it is not part of the
// snapshot.
uint32_t custom_colours[16];

void write_if(const char *name, int32_t now, int32_t then, bool always = false) {
  // The result is dropped: a failed write leaves the setting in force in memory.
  if (now != then || always) (void)pref_write_int(SET_W, name, now);
}

void apply_schemes() {
  // Choosing or editing a scheme changes only the pane's record; this step puts it into effect,
  // followed by the repaint of Results and open Viewers.
  for (int p = 0; p < 2; ++p) pane_apply_scheme(prefs_pane(p));
  gui_invalidate_results();
  if (prefs_viewers_changed) prefs_viewers_changed();
}

// Does not check entry; callers must pass 0 to PANE_CLASSES - 1. The reference is into the scheme
// selected now, so it must be fetched again after a scheme change.
SchemeEntry &entry_of(int page, int entry) {
  OutputPane *p = prefs_pane(page);
  return p->schemes[p->scheme][entry];
}

// Reads leading digits only: "12abc" gives 12, and an empty or non-numeric field gives 0.
int32_t number(const std::string &text) { return (int32_t)std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

// Swaps the outer bytes and drops the top one: 0x112233 becomes 0x332211, and a second call turns
// it back.
uint32_t bgr_to_rgb(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

bool prefs_is_open() { return sheet_open; }

void prefs_dialog_open(int page) {
  if (sheet_open) return;
  float_applied = false;
  sheet_open = true;
  // Must come before the sheet is shown, since some controls act as soon as they are clicked.
  prefs_snapshot();
  // Without a front end this counts as OK, so nothing is restored. OK itself applies nothing here;
  // the sheet's controls have to call prefs_apply.
  const bool ok = prefs_sheet_show ? prefs_sheet_show(page) : true;
  if (!ok) prefs_restore();
  sheet_open = false;
}

OutputPane *prefs_pane(int page) {
  // Any page but the Viewer's gives the Results pane; the loops over 0 and 1 rely on these being
  // the two colour pages.
  return page == PREFS_VIEWER ? &pane_template_viewer : &pane_results;
}

void prefs_snapshot() {
  snap.proxy = net_proxy;
  snap.update_query = update_query;
  snap.update_prompt = update_prompt;
  snap.update_interval = update_interval;
  snap.autopreserve = dataedit_autopreserve;
  snap.names = dataedit_copy_names;
  snap.labels = dataedit_copy_labels;
  snap.string_color = dataedit_string_color;
  snap.label_color = dataedit_label_color;
  snap.scrollbufsize = scrollbufsize;
  snap.floatwindows = floatwindows;
  snap.floatresults = floatresults;
  snap.locksplitters = locksplitters;
  snap.dockingguides = dockingguides;
  snap.dockable = dockable;
  snap.pinnable = pinnable;
  snap.persistfv = persistfv;
  snap.persistvtopic = persistvtopic;
  for (int p = 0; p < 2; ++p) {
    const OutputPane *pane = prefs_pane(p);
    snap.panes[p].scheme = pane->scheme;
    snap.panes[p].linegap = pane->linegap;
    // Starts at row 3 and copies three whole rows, schemes 3 to 5, so it depends on the rows being
    // contiguous and of the same width as the snapshot's.
    std::memcpy(snap.panes[p].user, pane->schemes[3], sizeof snap.panes[p].user);
  }
}

void prefs_apply() {
  apply_schemes();
  write_if("update_query", update_query, snap.update_query);
  write_if("update_prompt", update_prompt, snap.update_prompt);
  write_if("update_interval", update_interval, snap.update_interval);
  // Once floating has been applied, every later Apply writes and pushes it again. A value set back
  // to its opening state equals the snapshot, yet must replace what the earlier Apply wrote.
  if (floatwindows != snap.floatwindows || float_applied) {
    write_if("floatwindows", floatwindows, snap.floatwindows, true);
    gui_set_float_windows(floatwindows != 0);
    float_applied = true;
  }
  // A change of floatwindows just above sets float_applied, so floatresults is then written and
  // pushed as well, even if unchanged.
  if (floatresults != snap.floatresults || float_applied) {
    write_if("floatresults", floatresults, snap.floatresults, true);
    gui_set_float_results(floatresults != 0);
    float_applied = true;
  }
  write_if("locksplitters", locksplitters, snap.locksplitters);
  write_if("dockingguides", dockingguides, snap.dockingguides);
  write_if("dockable", dockable, snap.dockable);
  write_if("pinnable", pinnable, snap.pinnable);
  write_if("persistfv", persistfv, snap.persistfv);
  write_if("persistvtopic", persistvtopic, snap.persistvtopic);
}

void prefs_restore() {
  net_proxy = snap.proxy;
  update_query = snap.update_query;
  update_prompt = snap.update_prompt;
  update_interval = snap.update_interval;
  dataedit_autopreserve = snap.autopreserve;
  dataedit_copy_names = snap.names;
  dataedit_copy_labels = snap.labels;
  scrollbufsize = snap.scrollbufsize;
  // Compared before copying so that open Data Editors are told only when a colour really differs.
  if (dataedit_string_color != snap.string_color || dataedit_label_color != snap.label_color) {
    dataedit_string_color = snap.string_color;
    dataedit_label_color = snap.label_color;
    if (prefs_dataedit_changed) prefs_dataedit_changed();
  }
  if (floatwindows != snap.floatwindows) {
    floatwindows = snap.floatwindows;
    // Floating reaches the frame only through Apply; without one, restoring the variable is
    // enough.
    if (float_applied) gui_set_float_windows(floatwindows != 0);
  }
  if (floatresults != snap.floatresults) {
    floatresults = snap.floatresults;
    if (float_applied) gui_set_float_results(floatresults != 0);
  }
  // Unlike floating, this box acts on the frame when clicked, so undoing it must always tell the
  // frame.
  if (locksplitters != snap.locksplitters) {
    locksplitters = snap.locksplitters;
    gui_lock_splitters(locksplitters != 0);
  }
  if (dockingguides != snap.dockingguides) {
    dockingguides = snap.dockingguides;
    gui_set_docking_guides(dockingguides != 0);
  }
  dockable = snap.dockable;
  // The frame and the settings agree again: pinning goes back to the frame.
  if (pinnable != snap.pinnable) {
    pinnable = snap.pinnable;
    gui_set_pinnable(pinnable != 0);
  }
  persistfv = snap.persistfv;
  persistvtopic = snap.persistvtopic;
  for (int p = 0; p < 2; ++p) {
    OutputPane *pane = prefs_pane(p);
    pane->linegap = snap.panes[p].linegap;
    pane->scheme = snap.panes[p].scheme;
    std::memcpy(pane->schemes[3], snap.panes[p].user, sizeof snap.panes[p].user);
  }
  // Has to follow the loop, which puts back only the records, not what is on screen.
  apply_schemes();
}

bool prefs_scheme_editable(int page) { return prefs_pane(page)->scheme >= 3; }

void prefs_choose_scheme(int page, int scheme) {
  if (scheme < 0 || scheme >= PANE_SCHEMES) return;
  // Only selects the scheme; the panes change their look at the next apply_schemes.
  prefs_pane(page)->scheme = scheme;
}

void prefs_set_style(int page, int entry, bool underline, bool on) {
  if (entry < 0 || entry >= PANE_CLASSES) return;
  // Edits whichever scheme is selected, built-in ones included; the caller keeps to
  // prefs_scheme_editable.
  SchemeEntry &e = entry_of(page, entry);
  (underline ? e.underline : e.bold) = on ? 1 : 0;
}

uint32_t prefs_entry_colour(int page, int entry) {
  const SchemeEntry &e = entry_of(page, entry);
  return ((uint32_t)e.red << 16) | ((uint32_t)e.green << 8) | (uint32_t)e.blue;
}

bool prefs_pick_colour(int page, int entry) {
  if (entry < 0 || entry >= PANE_CLASSES || !ui().color_dialog) return false;
  uint32_t c;
  // c is set only when the dialog is accepted, so a cancelled one leaves the entry untouched.
  if (!ui().color_dialog(prefs_entry_colour(page, entry), custom_colours, &c)) return false;
  SchemeEntry &e = entry_of(page, entry);
  e.red = (int32_t)((c >> 16) & 0xFF);
  e.green = (int32_t)((c >> 8) & 0xFF);
  e.blue = (int32_t)(c & 0xFF);
  return true;
}

void prefs_set_linegap(int page, const std::string &text) {
  prefs_pane(page)->linegap = (int32_t)std::strtoul(text.c_str(), nullptr, 10);
}

void prefs_set_dataedit_flags(bool autopreserve, bool names, bool labels) {
  dataedit_autopreserve = autopreserve;
  dataedit_copy_names = names;
  dataedit_copy_labels = labels;
}

bool prefs_pick_dataedit_colour(int which) {
  if (!ui().color_dialog) return false;
  uint32_t &slot = which == 0 ? dataedit_string_color : dataedit_label_color;
  uint32_t c;
  // The dialog works in 0xRRGGBB while the slot holds 0x00BBGGRR, hence a conversion on the way in
  // and another on the way out.
  if (!ui().color_dialog(bgr_to_rgb(slot), custom_colours, &c)) return false;
  slot = bgr_to_rgb(c);
  if (prefs_dataedit_changed) prefs_dataedit_changed();
  return true;
}

void prefs_click_locksplitters(bool on) {
  locksplitters = on ? 1 : 0;
  gui_lock_splitters(on);
}

void prefs_click_docking(bool dock, bool guides) {
  dockable = dock ? 1 : 0;
  // Guides need docking: dock off with guides ticked stores 0 for both.
  dockingguides = dock && guides ? 1 : 0;
  gui_set_docking_guides(dockingguides != 0);
}

void prefs_click_pinnable(bool on) {
  pinnable = on ? 1 : 0;
  gui_set_pinnable(on);
}

void prefs_windowing_apply(const std::string &scrollback) {
  int32_t n = number(scrollback);
  // Clamps rather than refuses: an empty field or "2000" gives 10000, and "600000" gives 500000.
  scrollbufsize = n < 10000 ? 10000 : n > 500000 ? 500000 : n;
}

bool prefs_click_proxy(bool on) {
  net_proxy.use = on;
  // Authorization cannot stay on without the proxy; ticking the proxy leaves authorization as it
  // was.
  if (!on) net_proxy.auth = false;
  return net_proxy.auth;
}

bool prefs_click_proxy_auth(bool on) {
  net_proxy.auth = on;
  if (on) net_proxy.use = true;
  return net_proxy.use;
}

void prefs_internet_apply(const PrefsInternetFields &f) {
  // An empty field calls no setter, so the value in force stays.
  if (!f.user.empty()) http_set_proxy_user(f.user.c_str());
  if (!f.password.empty()) http_set_proxy_password(f.password.c_str());
  if (!f.host.empty()) http_set_proxy_host(f.host.c_str());
  char *end = nullptr;
  const long port = std::strtol(f.port.c_str(), &end, 10);
  // The whole field must be a number: "8080" is taken, while "80a" stops at the "a" and leaves the
  // port alone.
  if (!f.port.empty() && end && *end == 0) http_set_proxy_port((int)port);
  update_query = f.update_query ? 1 : 0;
  update_prompt = f.update_prompt ? 1 : 0;
  const int32_t days = number(f.interval);
  // Out of range falls back to 7 rather than to the nearest limit: "200" gives 7, "180" stays, and
  // an empty field gives 0.
  update_interval = days < 0 || days > 180 ? 7 : days;
}
