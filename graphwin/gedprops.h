// The Graph Editor's "Object properties" toolbar without a toolkit: the
// control set of every object kind, the control each id makes filled from
// the selected object's class objects, and the command line that each
// control's use queues for the graph editing programs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphwin/gedstate.h"

// ---- control sets ------------------------------------------------------------------
constexpr int GEDPROPS_NOTHING_RESOURCE = 212;
constexpr int GEDPROPS_NOTHING_ID = 32918;
constexpr int GEDPROPS_KINDS = 28;

// The kind codes are ged_object_kind_b's.
struct GedPropSet {
  int kind;  // 0 for the "Nothing selected" set
  int resource;
  int ids[6];
  int count;
};
// The set of a kind code; the "Nothing selected" set outside 1 to 28.
const GedPropSet &gedprops_set_of_kind(int kind);
// Registers every set's ids as the toolbar resource of its number.
void gedprops_register_resources();

// ---- the selection the toolbar stands for -------------------------------------------
// What the Graph Editor's state holds of the object that the toolbar was
// raised for, as `_gedi toolbar` left it.
struct GedSelection {
  GraphContext *ctx = nullptr;  // the graph (the Axis rule's dialog is owned by its frame)
  std::string graph;   // the graph's class-store name
  std::string object;  // toolbar_object: the object's path without the leading dot
  std::string type;    // toolbar_type: the kind word without its key prefix
  int32_t kind = 0;    // toolbar_kind
  int32_t index = -1;  // toolbar_index: the element, -1 for the whole object
  bool is_key = false, is_key2 = false;
  std::string key_view;  // toolbar_key_view: the legend key's own path
  int debug_level = 0;   // above 2 the lines are echoed
};

// The frame's memory of the list positions last shown or chosen, by id;
// -1 is none.  Never cleared: each fill overwrites its own id's entry.
using GedShownIndex = std::map<int, int32_t>;

// ---- controls ------------------------------------------------------------------------
enum GedControlShape : int {
  GED_LIST = 1,     // a caption and a drop-down list without edit field
  GED_FIELD,        // a caption and a one-line text field
  GED_BUTTON,       // a caption-only push button
  GED_CHECK,        // a caption-only button with a checked state
  GED_LABEL,        // a caption-only label
  GED_MENU,         // a caption-only button with a menu of items
};

// The control an id makes: what the front end shows.
struct GedControl {
  int id = 0;
  GedControlShape shape = GED_BUTTON;
  std::string caption, tooltip;
  std::string qualifier;  // the tick set of an axis list or of Show grid
  std::vector<std::string> entries;
  int32_t selected = -1;  // the list position shown, -1 none
  std::string text;       // a field's text
  int32_t width = 0;      // pixels; 0 is the toolkit's own width
  bool group = false;     // a separator before the control
  bool stretched = false, hidden = false, disabled = false, checked = false;
  std::vector<std::pair<int, std::string>> items;  // a menu's ids and texts
};

// How the front end measures: the pixel extent of a caption in the frame's
// font, and the horizontal scale of the screen (at least 1.0).
struct GedMeasure {
  int32_t (*extent)(const char *text, void *data) = nullptr;
  void *data = nullptr;
  double scale = 1.0;
};

// Makes the control of an id for the selection: 1 with *out filled, or 0
// when the toolkit's default control stands there instead (no selection,
// an id without a row, or a class object the control needs is absent).
// Filled lists write their id's entry of shown.
[[nodiscard]] int gedprops_build(int id, const GedSelection *sel, GedShownIndex *shown,
                                 const GedMeasure &measure, GedControl *out);
// The string-table text of an id: description and tooltip after "\n";
// "" for an id without one.
const char *gedprops_id_text(int id);

// ---- actions -------------------------------------------------------------------------
// Each queues at most one line for the graph editing programs (two for
// Plottype) and answers how many it queued; nothing without a selection.
// A line that would not fit the key queue with its Enter is refused whole.

// A list entry chosen by the user (position from 0); qualifier is the
// list's own.
int gedprops_list_chosen(int id, int32_t position, const std::string &qualifier,
                         const GedSelection *sel, GedShownIndex *shown);
// A field's text confirmed.  A Scale outside (0, 100) shows the stop box
// owned by owner and puts into *restore the text the field must show again
// (restore is left empty otherwise).
int gedprops_field_confirmed(int id, const std::string &text, const GedSelection *sel,
                             uint32_t owner, std::string *restore);
// A button pressed (" More... ", Rotate, Sort, Axis rule) or Show grid
// now checked or not, with its qualifier.
int gedprops_button(int id, bool checked, const std::string &qualifier, const GedSelection *sel);
// A grid-edit menu item (ids 33060 to 33079), echoed above debug level 2.
int gedprops_grid_item(int id, int debug_level);

// The selection of a graph's editor state (ged_debug_level included);
// false, leaving *out, without a context.
bool gedprops_selection(GraphContext *ctx, GedSelection *out);

// The grid editor's items {menu text, argument}, each table ended by a
// pair with an empty text.
extern const std::pair<const char *, const char *> grid_expand_items[7];
extern const std::pair<const char *, const char *> grid_contract_items[5];

// ---- tools ---------------------------------------------------------------------------
enum GedCursor : int { GED_CURSOR_ARROW = 0, GED_CURSOR_IBEAM = 1, GED_CURSOR_CROSS = 2 };
struct GedToolPress {
  int32_t tool = GED_TOOL_POINTER;  // the view's tool after the press
  GedCursor cursor = GED_CURSOR_ARROW;
  bool repaint = false;       // redraw the view now
  bool invalidate = false;    // invalidate the whole view
};
// The tool buttons Add Text (32910), Add Marker (33028) and Grid Edit
// (32913) on a graph: its tool becomes the requested one, or the pointer
// when that one is active already, and ".GRAPH.ModeChange" tells the graph.
// False for another id or no graph.
bool gedprops_tool_press(GraphContext *ctx, int id, GedToolPress *out);

// ---- helpers -------------------------------------------------------------------------
// A list position from a 1-based style index: trunc(value) - 1 when the
// value lies in 1 to count, else -1 (also for a missing value).
int32_t gedprops_position(double value, int32_t count);
