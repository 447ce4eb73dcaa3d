// General Preferences: one sheet of five pages over settings owned
// elsewhere (the Results and Viewer colour schemes and line gaps, the Data
// Editor's options, the frame's docking and floating, the proxy and the
// update check).  Some controls act at once, the rest on Apply or OK;
// Cancel puts back everything as it was when the sheet opened.  The front
// end shows the sheet and calls the operations below from its controls.
#pragma once
#include <cstdint>
#include <string>

struct OutputPane;

// Pages, in order.
enum : int { PREFS_RESULTS = 0, PREFS_VIEWER = 1, PREFS_DATAEDIT = 2, PREFS_WINDOWING = 3,
             PREFS_INTERNET = 4, PREFS_PAGES = 5 };

// The sheet of the front end: shown owned by the main window on page,
// running until it is closed; true for OK, false for Cancel or the close
// box.  Null: nothing is shown.
extern bool (*prefs_sheet_show)(int page);
// Told after a scheme was applied so that open Viewers repaint; and when
// a Data Editor colour changed.  Null: nothing.
extern void (*prefs_viewers_changed)();
extern void (*prefs_dataedit_changed)();

// The Data Editor's colours are kept as 0x00BBGGRR: the same colour as
// 0xRRGGBB (either way round).
uint32_t bgr_to_rgb(uint32_t c);

// The Data Editor's options the sheet edits.
extern bool dataedit_autopreserve, dataedit_copy_names, dataedit_copy_labels;

// Opens the sheet on a page; a second request while it is open does nothing.
void prefs_dialog_open(int page);
bool prefs_is_open();
// The snapshot of every setting the sheet can change; Apply and Cancel.
void prefs_snapshot();
void prefs_apply();
void prefs_restore();

// Colour pages (PREFS_RESULTS or PREFS_VIEWER): the record they edit.
OutputPane *prefs_pane(int page);
// The six names of the scheme list.
extern const char *const prefs_scheme_names[6];
// Only the user's schemes (3 to 5) have their buttons and boxes enabled.
bool prefs_scheme_editable(int page);
void prefs_choose_scheme(int page, int scheme);
void prefs_set_style(int page, int entry, bool underline, bool on);
// A colour button: the colour dialog from the entry's colour; true when
// the entry took a new one.
bool prefs_pick_colour(int page, int entry);
// An entry's colour in the current scheme as 0xRRGGBB.
uint32_t prefs_entry_colour(int page, int entry);
void prefs_set_linegap(int page, const std::string &text);

// The Data Editor page: the three boxes at once; the colour buttons
// ("Strings" 0, "Labels" 1).
void prefs_set_dataedit_flags(bool autopreserve, bool names, bool labels);
bool prefs_pick_dataedit_colour(int which);

// The Windowing page's boxes, acting at once.  dockable: the dock box and
// the guides box as they stand; the guides box is enabled only while dock
// is ticked.
void prefs_click_locksplitters(bool on);
void prefs_click_docking(bool dock, bool guides);
void prefs_click_pinnable(bool on);
// Its Apply: the scroll-back size from the field (10,000 to 500,000).
void prefs_windowing_apply(const std::string &scrollback);

// The Internet page: the proxy box (clearing it clears authorization) and
// the authorization box (ticking it ticks the proxy box); each returns the
// other box's state.
bool prefs_click_proxy(bool on);
bool prefs_click_proxy_auth(bool on);
struct PrefsInternetFields {
  std::string host, port, user, password, interval;
  bool update_query = false, update_prompt = false;
};
void prefs_internet_apply(const PrefsInternetFields &f);
