// The text pane that shows the laid-out lines of a stream: its record (the
// Results pane keeps its scroll-back in a line ring), its colour schemes,
// size and selection.  On a terminal it renders lines with terminal
// attributes and rewrites the unfinished line; elsewhere it prints plain
// lines; in a batch run it shows nothing.
#pragma once
#include <cstdint>
#include <cstdio>

#include "w/fontprefs.h"

struct LineRing;
struct hlstore;

// Applied colour and look of one style class.
struct PaneClassStyle {
  int32_t red, blue, green;
  uint32_t packed;  // red + green * 256 + blue * 65536
  unsigned char bold, underline;
};

// One class of a colour scheme.
struct SchemeEntry {
  int32_t red, blue, green;
  unsigned char bold, underline;
};

constexpr int PANE_SCHEMES = 6;
constexpr int PANE_CLASSES = 8;


struct PaneSelection {
  unsigned char active;
  int32_t anchor_line, anchor_col, end_line, end_col;
  int32_t drag_row, drag_col;
  int32_t link_line, link_index;
};

struct OutputPane {
  int32_t kind;                 // -1 unset, 0 Results, 1 Viewer
  FILE *out;                    // where the lines are shown; null: nowhere
  unsigned char terminal;       // out is a terminal
  unsigned char utf8;           // the terminal takes UTF-8
  unsigned char follow_end;
  unsigned char last_was_final; // 0 while a partial line or prompt is shown
  int32_t newest;               // number of the newest stored line
  unsigned char truecolor;      // the terminal takes 24-bit colours
  int32_t top;                  // line shown in the first row
  int32_t rows, columns;
  int32_t linegap, cell_height, font_height, cell_width;
  int32_t left_margin, top_margin;
  int32_t timer_id;
  char group[16];               // preference group and title
  PaneClassStyle styles[PANE_CLASSES];
  SchemeEntry schemes[PANE_SCHEMES][PANE_CLASSES];
  int32_t scheme;
  FontDesc font;               // stored only; the front end chooses it
  LineRing *ring;               // the Results pane's line store
  unsigned char uses_help_store;
  hlstore *help_store;          // a Viewer's page: the line source when set
  PaneSelection sel;
};

extern OutputPane pane_results;
extern OutputPane pane_template_results;
extern OutputPane pane_template_viewer;

// Called after the Results pane stored a line: the window front end asks
// for a repaint (coalesced by its toolkit).  None by default.
extern void (*pane_results_changed)();

void pane_init(OutputPane *pane);
// Sets up both templates: kinds, groups, timers, schemes and linegaps.
void pane_template_init();
// Shows the pane on out (null: nowhere), telling a terminal and its
// encoding and colour depth from a file.
void pane_attach(OutputPane *pane, FILE *out);
// Gives the pane a line ring of `size` bytes (10000 when that much cannot
// be had); false when not even that can be had.  pane_release frees it.
bool pane_ring_make(OutputPane *pane, int32_t size);
void pane_release(OutputPane *pane);
// The stream sink of a pane.
int pane_stream_sink(void *pane, const unsigned char *line, int code);
// A new size in pixels: rows and columns of whole cells; the Results pane
// passes them on to `pagesize`, `linesize` and the results stream.
void pane_on_size(OutputPane *pane, int height, int width);
// The cell of a pane without a font: 10 by 10 pixels and the linegap.
void pane_cell_default(OutputPane *pane);
// The lowest line number the pane can show in its first row.
int32_t pane_lowest_top(const OutputPane *pane);
// The stored line of row index n (from 0; line n + 1 of the ring or of the
// help line store), or null.
const unsigned char *pane_line(const OutputPane *pane, int32_t n);
void pane_select_all(OutputPane *pane);
void pane_clear_selection(OutputPane *pane);

// Colour schemes and preferences.
void pane_scheme_reset(OutputPane *pane);
void pane_default_scheme(OutputPane *pane);
void pane_apply_scheme(OutputPane *pane);
void pane_copy_template_colours(OutputPane *pane);
void pane_read_prefs(OutputPane *pane);
void pane_write_prefs(const OutputPane *pane);
void pane_read_font(OutputPane *pane);
void pane_write_font(const OutputPane *pane);
void pane_default_font(OutputPane *pane);
// `scrollbufsize` from the group (10000..500000, else 32000), and back.
void scrollbuf_read(const char *group);
void scrollbuf_write(const char *group);

// Print colours.
struct PrintColours {
  PaneClassStyle styles[PANE_CLASSES];
  SchemeEntry schemes[4][PANE_CLASSES];
  int32_t scheme;
  char group[16];
};
void print_scheme_defaults(PrintColours *pc);
void print_scheme_select_first(PrintColours *pc);
void print_apply_scheme(PrintColours *pc);
void print_read_prefs(PrintColours *pc);
void print_write_prefs(const PrintColours *pc);

// On a terminal: the size now, and again after each SIGWINCH (checked by
// pane_check_terminal_size, which the sink and the key wait call).
void pane_watch_terminal_size(OutputPane *pane);
void pane_check_terminal_size(OutputPane *pane);
