// The window placement table: where each kind of console window opens.
// Filled with defaults from the screen and the fonts at start, overwritten
// by the saved records, updated by the windows as they move, and saved at
// exit as comma-separated records under the settings subkey "Nuvra".
#pragma once
#include <cstdint>

constexpr int WINPOS_KINDS = 12;
// Window kinds.
enum : int {
  WIN_TEXT = 0,       // Results window (child frame), "TextWin"
  WIN_CMD = 1,        // Command window, "CmdWin"
  WIN_LOG = 2,        // log window, "LogWin"
  WIN_GPH = 3,        // Graph window, "GphWin"
  WIN_GPHBRO = 4,     // Graph window with the object browser, "GphBroWin"
  WIN_HLP = 5,        // Viewer, "HlpWin"
  WIN_EDT = 6,        // Data Editor, "EdtWin"
  WIN_DOE = 7,        // Do-file Editor, "DoeWin"
  WIN_SPARE = 8,      // defaults only, no record
  WIN_REV = 9,        // Review window, "RevWinNF"
  WIN_VAR = 10,       // Variables window, "VarWinNF"
  WIN_TEXTF = 11,     // floating Results frame, "TextWinf"
};

struct WindowPlacement {
  int16_t show, x, y, cx, cy;
};

struct WindowPlacementTable {
  WindowPlacement entry[WINPOS_KINDS];
  int16_t main[4];         // "NuvraWin": x, y, cx, cy
  int32_t scrollbar_width;  // measured by winpos_measure
  int32_t frame_border;     // 0..100, else 8
  int32_t caption_height;
  bool large_screen;        // wider than 801 and taller than 601 pixels
};
extern WindowPlacementTable winpos;

// The record name of a kind; null for the spare kind and out of range.
const char *winpos_record_name(int kind);

// Stores all five values of the entry (kinds outside the table: nothing).
void winpos_set(int kind, int show, int x, int y, int cx, int cy);
// Kinds 3 and 4 only: x and y go to both, the rest to the given kind, so
// the two graph kinds share one position.
void winpos_set_graph(int kind, int show, int x, int y, int cx, int cy);
// Reads the five values; an unknown kind gives zeros.
void winpos_get(int kind, int16_t *show, int16_t *x, int16_t *y, int16_t *cx, int16_t *cy);

// Writes count values as "v1,v2,..." into the record under "Nuvra".
void winrec_write(const int16_t *values, int count, const char *record);
// Reads the record (up to 79 characters) and stores up to count values in
// order; stops at the end, where no "," follows, or at a field that is no
// number or does not fit 16 bits: the values from there keep what they held.
// Returns the number of values stored.
int winrec_read(int16_t *values, int count, const char *record);
// The same over a record's text (the reading part).
int winrec_parse(int16_t *values, int count, const char *text);

// What the default layout depends on: the screen, the system's version,
// whether styles are in effect, and the measured window sizes.
struct WinMetrics {
  int32_t screen_w, screen_h;
  int32_t os_major;    // 6 or later: the larger main window
  bool styles;         // visual styles in effect
  int32_t w80, h30;    // width for 80 Results columns, height for 30 lines
  int32_t viewer_w80;  // width for 80 Viewer columns
  int32_t statusbar_h;
};

// What a measuring window reports: its outer and client sizes with and
// without the vertical scroll bar, the status bar's height, and the text
// metrics of the Results and Viewer fonts.
struct WinMeasureInput {
  int32_t window_w, window_h;          // outer size of the measuring window
  int32_t client_w, client_h;          // client size without the scroll bar
  int32_t client_w_scrollbar;          // client width with the scroll bar shown
  int32_t statusbar_h;
  int32_t char_width, char_height, line_gap;  // Results font and pane gap
  int32_t viewer_char_width;
};
// The measuring arithmetic: stores the scroll-bar width, frame border and
// caption height in the table and gives W80, H30, the Viewer's W80 and the
// status bar's height.
void winpos_measure_compute(const WinMeasureInput &in, WinMetrics *out);

// The initial size of a docking pane: Command 200 x 65, Variables and
// Review 280 x 120 on a large screen (asked of the back end once while not
// known to be large), else 130 x 120, a Viewer 300 x 300.
void winpos_pane_size(int pane_id, int32_t *cx, int32_t *cy);

// Fills the table and "NuvraWin" with the default layout for m.
void winpos_defaults(const WinMetrics &m);
