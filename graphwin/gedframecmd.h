// The Graph Editor frame's Edit, Object, Graph, Tools and Help commands
// without a toolkit: one table of commands with their resource texts, the
// update rule of each (enabled, checked, text, tooltip) and its action on
// the frame's active graph.  The front end supplies what it alone knows
// (the active view, the frame's mode, the browser pane) and applies the
// results to its menus and toolbars.
#pragma once
#include <string>

struct GraphContext;
struct GraphContextItems;

// Command numbers.
enum : int {
  GEDCMD_UNDO = 33081, GEDCMD_REDO = 33082, GEDCMD_COPY = 57634, GEDCMD_RENAME = 33083,
  GEDCMD_SCHEME = 33121, GEDCMD_PREFS = 32839,
  GEDCMD_HIDE = 33087, GEDCMD_DELETE = 33088, GEDCMD_LOCK = 33124, GEDCMD_LOCKPOS = 33125,
  GEDCMD_PROPS = 33092, GEDCMD_OBSPROPS = 33127, GEDCMD_TICKPROPS = 33126, GEDCMD_ADDTICK = 33095,
  GEDCMD_UNLOCKALL = 33123, GEDCMD_DESELECT = 33086,
  GEDCMD_TITLES = 33096, GEDCMD_SIZE = 33097, GEDCMD_ASPECT = 33098, GEDCMD_REGION = 33099,
  GEDCMD_BYCOMBINE = 33100, GEDCMD_PLOTREGION = 33101, GEDCMD_REFLINES = 33102,
  GEDCMD_LEGEND = 33103, GEDCMD_XAXIS = 33119, GEDCMD_YAXIS = 33120,
  GEDCMD_POINTER = 32914, GEDCMD_ADDLINE = 32909, GEDCMD_ADDTEXT = 32910, GEDCMD_ADDMARKER = 33028,
  GEDCMD_GRIDEDIT = 32913, GEDCMD_BROWSER = 33108,
  GEDCMD_HELP_EDITOR = 33111, GEDCMD_HELP_ADVICE = 33135, GEDCMD_HELP_CONTENTS = 33112,
  GEDCMD_HELP_SEARCH = 33113, GEDCMD_HELP_COMMAND = 33114,
  GEDCMD_CONTEXTUAL = 32915,
};

// What the update of a command sees.
struct GedCmdEnv {
  GraphContext *ctx = nullptr;              // the active view's graph (null: none)
  bool has_view = false;                    // the frame has an active graph view
  bool editing = false;                     // the frame's Graph Editor is started
  int graph_count = 0;                      // graph windows of the frame
  const GraphContextItems *items = nullptr;  // the active view's context items
  bool browser_closed = true;               // the Object Browser pane is closed
};

// What the update decides.  keep: the item's state stays as it was (only
// text may be given).
struct GedCmdUi {
  bool enabled = false, checked = false, keep = false;
  std::string text, tooltip;
};

// One command of the menus: its menu, resource text, shortcut text (for
// the tests and the toolbar), and the tool it sets (0 none).
struct GedCmdDef {
  int id;
  const char *menu;  // "Edit", "Object", "Graph", "Tools", "Help"
  const char *text;  // the resource text, "\t" before the shortcut
  const char *tooltip;
  int tool;
};
extern const GedCmdDef GEDCMD_TABLE[];
extern const int GEDCMD_COUNT;
const GedCmdDef *gedcmd_def(int id);

// The update of a command: false when the command is not in the table
// (the front end leaves it alone).  Undo's update also refreshes the
// graph's title.
bool gedcmd_update(int id, const GedCmdEnv &env, GedCmdUi *ui);

// What an action asks of the front end beyond the engine.
struct GedCmdHost {
  // The context item of that id run by the active view.
  void (*run_item)(void *host, int item_id) = nullptr;
  // The tool became the view's: its cursor and a redraw at once.
  void (*tool_set)(void *host, int tool) = nullptr;
  // show: refresh the browser and show the pane; else close it.
  void (*show_browser)(void *host, bool show) = nullptr;
  // The graph document's own commands (Copy, Preferences).
  void (*document)(void *host, int id) = nullptr;
  void *host = nullptr;
};

// Runs a command of the table; false when it is not one.
bool gedcmd_run(int id, const GedCmdEnv &env, const GedCmdHost &host);

// The view's tool becomes tool, or the pointer when it is the tool already;
// then the ModeChange event.  Nothing without a context.
void gedcmd_set_tool(GraphContext *ctx, int tool);
