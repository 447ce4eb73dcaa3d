// The two graph preferences sheets without a toolkit: Graph Preferences
// (General, Printer, Clipboard) and the old-graph sheet of `oldgprefs`
// (Graph Window, Printer, Clipboard, Schemes).  Controls change the settings
// records at once; OK and Apply redraw every graph window; Cancel puts back
// the copies kept when the sheet opened.  The front end builds the pages and
// calls the operations below from their controls, by control number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "w/uibackend.h"

// Pages, in the order the two sheets show them.
enum GprefsPage : int {
  GP_GENERAL = 0,
  GP_PRINTER,
  GP_CLIPBOARD,
  OG_WINDOW,
  OG_PRINTER,
  OG_CLIPBOARD,
  OG_SCHEMES,
  GP_PAGES
};

// The front end's sheet: the pages first to last (old: the four of the
// old sheet, else the three), with an Apply button only when apply is set;
// returns when the sheet is closed.  Null: nothing is shown.
extern void (*gprefs_sheet_show)(bool old, bool apply, UiId parent);

// ---- field rules ------------------------------------------------------------------
// An integer field: stored only when the text is a whole number from lo to
// hi (leading and trailing blanks allowed); false keeps *out.
bool gprefs_int_field(const char *text, int32_t lo, int32_t hi, int32_t *out);
// A real field: the first 80 characters, a number without missing values;
// false keeps *out.
bool gprefs_real_field(const char *text, double *out);
// An inch size: a real field from 0.5 to 20 (the range gprefs set keeps),
// since the page fitting divides by it.
bool gprefs_size_field(const char *text, double *out);
// "%.3f".
std::string gprefs_real_text(double v);

// ---- the sheets -------------------------------------------------------------------
// Graph Preferences over owner: nothing while it is open already.
void gph_prefs_dialog(UiId owner);
bool gprefs_sheet_is_open();
// The old-graph sheet over the main window.
[[nodiscard]] int oldgprefs_cmd();
// Every graph window redrawn with the current settings, none raised.
void gprefs_redraw_all();
// Cancel or the close box; OK or Apply (the graphs are redrawn).
void gprefs_cancelled();
void gprefs_applied();

// ---- the pages --------------------------------------------------------------------
// The text limit of a number field (0: not a field of the page) and its
// text as the page shows it at opening.
int gprefs_field_limit(int page, int control);
std::string gprefs_field_text(int page, int control);
// A number field edited: stores it when valid.  True when the edit makes
// the sheet changed (Apply available).
bool gprefs_edit(int page, int control, const char *text);
// A box or radio button clicked with its new state; true when the sheet is
// changed.
bool gprefs_click(int page, int control, bool checked);
// A box or radio button's state at opening.
bool gprefs_checked(int page, int control);
// Whether a control is enabled now (the sizes follow "Use size from graph
// file"; the Schemes page's controls the scheme shown).
bool gprefs_enabled(int page, int control);

// A list's entries and selection at opening (fonts are the front end's).
std::vector<std::string> gprefs_list_entries(int page, int control);
int gprefs_list_selection(int page, int control);
// The font face the page's font list selects (of the page's record).
const char *gprefs_font(int page);
// A list's selection changed (index and its text); true when the sheet is
// changed.
bool gprefs_select(int page, int control, int index, const char *text);

// The General page's scheme list, read from __STYLES.scheme and
// __STYLES_LABEL.scheme when the page opens; forgotten when it closes.
void gprefs_general_open();
void gprefs_general_close();

// The Schemes page: the scheme it shows (kept between openings) and a
// pen's colour as 0xRRGGBB; a colour button runs the colour chooser for its
// pen and is true when the pen took a colour.
int gprefs_pen_scheme();
uint32_t gprefs_pen_colour(int pen);
bool gprefs_pick_pen_colour(UiId owner, int button);
