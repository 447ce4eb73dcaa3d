// The Graph Editor frame's commands: the table of their texts, the update
// rule of each as the graph's editor state and class objects decide, and
// the actions, which submit command lines, send graph events, open the
// editing dialogs, run the class programs' context items or switch tools.
#include "graphwin/gedframecmd.h"

#include <cstring>

#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/interp/frontend.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"
#include "w/menudispatch.h"

// The menu name and the tool are also used as logic: gedcmd_update and gedcmd_run choose their
// branch by the menu text, and a nonzero tool selects the tool rule. The order of rows does not
// matter for lookup. A command number without a row here, such as GEDCMD_CONTEXTUAL, is refused by
// both.
const GedCmdDef GEDCMD_TABLE[] = {
    {GEDCMD_UNDO, "Edit", "&Undo\tCtrl-Z", "Undo", 0},
    {GEDCMD_REDO, "Edit", "&Redo\tCtrl-Y", "Redo", 0},
    {GEDCMD_COPY, "Edit", "&Copy Graph\tCtrl+C", "Copy Graph", 0},
    {GEDCMD_RENAME, "Edit", "R&ename Graph...", "Rename Graph", 0},
    {GEDCMD_SCHEME, "Edit", "&Apply New Scheme...", "Apply New Scheme", 0},
    {GEDCMD_PREFS, "Edit", "Pre&ferences...", "Preferences", 0},
    {GEDCMD_HIDE, "Object", "&Hide/Show", "Hide Object", 0},
    {GEDCMD_DELETE, "Object", "D&elete\tDel", "Delete Object", 0},
    {GEDCMD_LOCK, "Object", "&Lock/Unlock Object", "Lock Object", 0},
    {GEDCMD_LOCKPOS, "Object", "L&ock/Unlock position", "Lock/Unlock position", 0},
    {GEDCMD_PROPS, "Object", "O&bject Properties", "Object Properties", 0},
    {GEDCMD_OBSPROPS, "Object", "Ob&servation Properties", "Observation Properties", 0},
    {GEDCMD_TICKPROPS, "Object", "&Tick/Label Properties", "Tick Properties", 0},
    {GEDCMD_ADDTICK, "Object", "&Add Tick", "Add Tick", 0},
    {GEDCMD_UNLOCKALL, "Object", "&Unlock All Objects", "Unlock All Objects", 0},
    {GEDCMD_DESELECT, "Object", "&Deselect\tCtrl-D", "Deselect Object", 0},
    {GEDCMD_TITLES, "Graph", "&Titles", "Titles", 0},
    {GEDCMD_SIZE, "Graph", "Graph &Size", "Graph Size", 0},
    {GEDCMD_ASPECT, "Graph", "Aspect &Ratio", "Aspect Ratio", 0},
    {GEDCMD_REGION, "Graph", "&Graph Region Properties", "Graph Region Properties", 0},
    {GEDCMD_BYCOMBINE, "Graph", "&By/Combine Organization", "By/Combine Organization", 0},
    {GEDCMD_PLOTREGION, "Graph", "&Plot Region Properties", "Plot Region Properties", 0},
    {GEDCMD_REFLINES, "Graph", "&Add Reference Lines", "Add Reference Lines", 0},
    {GEDCMD_LEGEND, "Graph", "&Legend Properties", "Legend Properties", 0},
    {GEDCMD_XAXIS, "Graph", "&X Axis Properties", "X Axis Properties", 0},
    {GEDCMD_YAXIS, "Graph", "&Y Axis Properties", "Y Axis Properties", 0},
    {GEDCMD_POINTER, "Tools", "&Pointer Tool\tCtrl-K", "Pointer", GED_TOOL_POINTER},
    {GEDCMD_ADDTEXT, "Tools", "Add &Text Tool\tCtrl-T", "Add Text", GED_TOOL_TEXT},
    {GEDCMD_ADDLINE, "Tools", "Add &Line Tool\tCtrl-L", "Add Line", GED_TOOL_LINE},
    {GEDCMD_ADDMARKER, "Tools", "Add &Marker Tool\tCtrl-M", "Add Marker", GED_TOOL_MARKER},
    {GEDCMD_GRIDEDIT, "Tools", "&Grid Edit Tool\tCtrl-G", "Grid Edit", GED_TOOL_GRID},
    {GEDCMD_BROWSER, "Tools", "&Hide Object Browser", "Hide Object Browser", 0},
    {GEDCMD_HELP_EDITOR, "Help", "&Graph Editor", "Graph Editor", 0},
    {GEDCMD_HELP_ADVICE, "Help", "A&dvice", "Advice", 0},
    {GEDCMD_HELP_CONTENTS, "Help", "&Contents", "Contents", 0},
    {GEDCMD_HELP_SEARCH, "Help", "&Search...", "Search", 0},
    {GEDCMD_HELP_COMMAND, "Help", "Nuvra C&ommand...", "Nuvra Command", 0},
};
// Other files see the array without its size, so the count is worked out here, where the rows are
// known.
const int GEDCMD_COUNT = (int)(sizeof GEDCMD_TABLE / sizeof GEDCMD_TABLE[0]);

const GedCmdDef *gedcmd_def(int id) {
  for (const GedCmdDef &d : GEDCMD_TABLE)
    if (d.id == id) return &d;
  return nullptr;
}

namespace {

// These commands take their text and action from the context item bound to them. Unlock All and
// Deselect share the Object menu but are left out, as they have rules of their own.
bool is_object_command(int id) {
  switch (id) {
    case GEDCMD_HIDE: case GEDCMD_DELETE: case GEDCMD_LOCK: case GEDCMD_LOCKPOS:
    case GEDCMD_PROPS: case GEDCMD_OBSPROPS: case GEDCMD_TICKPROPS: case GEDCMD_ADDTICK:
      return true;
    default: return false;
  }
}

// The first context item bound to the command.
const GraphContextItem *bound_item(const GedCmdEnv &env, int id) {
  // The result points into the caller's list and holds only as long as that list is unchanged.
  if (!env.items) return nullptr;
  for (const GraphContextItem &it : env.items->items)
    if (it.menu_command == id) return &it;
  return nullptr;
}

// Once this is true, env.ctx is not null, so callers may read the graph's state without another
// test.
bool live(const GedCmdEnv &env) { return env.has_view && env.ctx && env.editing; }

// The class object at ".NAME..." (a graph member path), dereferenced.
cls_key object_at(const std::string &path) {
  cls_key k = cls_find_key(path.c_str());
  // The key is passed by address and may be replaced, so what is returned is the key after
  // dereferencing. A missing path gives 0, which callers test.
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}
// A missing object and one without a string both give "", so callers can compare or append the
// result without a null test.
std::string string_at(const std::string &path) {
  cls_key k = object_at(path);
  if (!k) return "";
  int type = 0;
  const char *s = cls_get_string(k, &type);
  return s ? s : "";
}
std::string class_of(cls_key obj) {
  char buf[40] = "";
  if (!obj || !cls_classname(obj, buf)) return "";
  return buf;
}

bool graph_is_pie(const GraphContext *ctx) {
  const std::string g = ctx->name;
  cls_key obj = object_at(g);
  if (!obj) return false;
  // A by-graph is judged by its first member: for a graph "G" of class bygraph_g, the class of
  // "G.graphs[1]" decides.
  if (class_of(obj) == "bygraph_g") obj = object_at(g + ".graphs[1]");
  return class_of(obj) == "piegraph_g";
}

bool has_plotregion(const GraphContext *ctx) {
  // The name alone is not enough: an object called plotregion1 of another class does not count.
  cls_key m = object_at(std::string(ctx->name) + ".plotregion1");
  return m && class_of(m) == "plotregion";
}

bool graph_enabled(int id, const GraphContext *ctx) {
  const std::string g = ctx->name;
  switch (id) {
    case GEDCMD_ASPECT: return !graph_is_pie(ctx);
    case GEDCMD_BYCOMBINE: return string_at(g + "._dialog") == "bygraph";
    case GEDCMD_PLOTREGION:
    case GEDCMD_REFLINES: return has_plotregion(ctx);
    case GEDCMD_LEGEND: {
      cls_key k = object_at(g + ".legend.draw_view.istrue");
      // The type is checked before the number is read, and only a value of exactly 1 enables the
      // command.
      return k && cls_typeof(k) == 1 && cls_get_double(k) == 1;
    }
    case GEDCMD_XAXIS: return object_at(g + ".xaxis1") != 0;
    case GEDCMD_YAXIS: return object_at(g + ".yaxis1") != 0;
    // Titles, Graph Size and Graph Region need nothing particular in the graph.
    default: return true;
  }
}

void echoed(const std::string &line) { submit_command(line.c_str(), ged_echo()); }

// The Graph menu's selection of an object: the browser shows it, the
// view has the focus, and the class programs are told.
void select_object(GraphContext *ctx, const std::string &object) {
  ged_browser_selected(ctx, object.c_str());
  (void)ged_browser_select(ctx, object.c_str(), ged_echo());
}

// Each case settles three things: the object to select, the dialog to open and the dialog's
// arguments. The two calls at the end use them in that order, so the object is selected before its
// dialog opens.
void run_graph_command(int id, GraphContext *ctx) {
  const std::string g = ctx->name;
  // The graph itself is the object unless a case below replaces it with a member.
  std::string object = g, dialog, args;
  switch (id) {
    case GEDCMD_TITLES: case GEDCMD_SIZE: case GEDCMD_ASPECT: case GEDCMD_REGION:
    case GEDCMD_BYCOMBINE: {
      static const struct {
        int id;
        const char *mode;
      } modes[] = {{GEDCMD_TITLES, "title"}, {GEDCMD_SIZE, "size"}, {GEDCMD_ASPECT, "aspect"},
                   {GEDCMD_REGION, "region"}, {GEDCMD_BYCOMBINE, "organization"}};
      for (const auto &m : modes)
        if (m.id == id) args = g + " MODE(" + m.mode + ")";
      // One dialog serves all five commands and MODE() tells them apart. For a graph "G" whose
      // _dialog is "bygraph", By/Combine opens gr_ed_bygraph with "G MODE(organization)".
      dialog = "gr_ed_" + string_at(g + "._dialog");
      break;
    }
    case GEDCMD_PLOTREGION:
    case GEDCMD_REFLINES:
      object = g + ".plotregion1";
      // Here the name comes from the plot region's own dialog member, not from the graph's
      // _dialog. Both commands open the same dialog; reference lines only add MODE(refline).
      dialog = "gr_ed_" + string_at(object + ".dialog");
      args = id == GEDCMD_PLOTREGION ? object : object + " MODE(refline)";
      break;
    case GEDCMD_LEGEND:
      object = g + ".legend";
      dialog = "gr_ed_legend";
      args = object;
      break;
    // Left for the two axes. Every id other than GEDCMD_XAXIS is taken as the Y axis, so a new
    // Graph command in the table needs its own case above.
    default:
      object = g + (id == GEDCMD_XAXIS ? ".xaxis1" : ".yaxis1");
      dialog = "gr_ed_axis";
      args = object;
      break;
  }
  select_object(ctx, object);
  (void)ged_show_dialog(ctx, dialog.c_str(), args.c_str());
}

std::string undo_text(const char *base, const char *tab, const char *text) {
  // With the text "add line", "&Undo" and "\tCtrl-Z" give "&Undo - add line\tCtrl-Z"; with an
  // empty text, "&Undo\tCtrl-Z". The tooltip passes an empty tab part. The text must not be null.
  if (!text[0]) return std::string(base) + tab;
  return std::string(base) + " - " + text + tab;
}

}  // namespace

bool gedcmd_update(int id, const GedCmdEnv &env, GedCmdUi *ui) {
  const GedCmdDef *def = gedcmd_def(id);
  // An unknown id leaves *ui untouched.
  if (!def) return false;
  *ui = GedCmdUi{};
  // The result starts disabled and unchecked with the table's texts, so the branches below set
  // only what differs.
  ui->text = def->text;
  ui->tooltip = def->tooltip;
  // A graph given without an active view is ignored from here on.
  GraphContext *ctx = env.has_view ? env.ctx : nullptr;
  if (is_object_command(id)) {
    // With no bound item the command stays disabled under its table text. With one, the item's
    // text replaces both menu text and tooltip.
    if (const GraphContextItem *it = live(env) ? bound_item(env, id) : nullptr) {
      ui->enabled = true;
      ui->text = it->text;
      ui->tooltip = it->text;
    }
    return true;
  }
  // Tested before the menu because the browser command is also under Tools: its tool is 0, so it
  // passes on to the switch below.
  if (def->tool) {
    ui->enabled = live(env);
    // A tool shows as checked only while it is enabled, even if the graph still holds that mode.
    ui->checked = ui->enabled && ctx->ged.tool_mode == def->tool;
    return true;
  }
  if (std::strcmp(def->menu, "Graph") == 0) {
    // Without a view the first two go grey, the rest keep their state
    // unless the editor is stopped.
    if (!ctx) {
      if (id == GEDCMD_ASPECT || id == GEDCMD_BYCOMBINE || !env.editing) ui->enabled = false;
      else ui->keep = true;
      return true;
    }
    // The editing test comes first, so the class objects are looked up only while the editor runs.
    ui->enabled = env.editing && graph_enabled(id, ctx);
    return true;
  }
  switch (id) {
    case GEDCMD_UNDO:
    case GEDCMD_REDO: {
      const bool undo = id == GEDCMD_UNDO;
      // Otherwise both stay disabled with the plain table text, without the name of the last
      // action.
      if (ctx && env.editing) {
        const char *text = undo ? ctx->ged.undo_text : ctx->ged.redo_text;
        ui->enabled = undo ? ctx->ged.undo_available : ctx->ged.redo_available;
        ui->text = undo_text(undo ? "&Undo" : "&Redo", undo ? "\tCtrl-Z" : "\tCtrl-Y", text);
        ui->tooltip = undo_text(undo ? "Undo" : "Redo", "", text);
      }
      // Done for Undo alone, so updating both commands refreshes the title once. It runs with the
      // editor stopped too, and an unnamed graph is shown as "Graph".
      if (undo && ctx) gui_update_graph_title(ctx, ctx->name[0] ? ctx->name : "Graph");
      return true;
    }
    case GEDCMD_RENAME:
    case GEDCMD_SCHEME:
      if (!ctx) {
        ui->keep = true;
      } else if (env.graph_count < 1) {
        ui->enabled = false;
      } else {
        // Both need a named graph. A scheme can be applied only while the editor is stopped;
        // renaming is allowed in either state.
        ui->enabled = ctx->name[0] != 0 && !(id == GEDCMD_SCHEME && env.editing);
      }
      return true;
    case GEDCMD_COPY:
    case GEDCMD_PREFS:
      ui->enabled = ctx != nullptr;
      return true;
    case GEDCMD_UNLOCKALL: ui->enabled = env.editing; return true;
    case GEDCMD_DESELECT:
      // Kinds 0 and -1 both count as nothing to deselect.
      ui->enabled = live(env) && ctx->ged.toolbar_kind != 0 && ctx->ged.toolbar_kind != -1;
      return true;
    case GEDCMD_BROWSER:
      ui->enabled = env.editing;
      // The check follows the pane even when the command is disabled, while the text names what
      // choosing it would do next.
      ui->checked = !env.browser_closed;
      ui->text = env.browser_closed ? "&Show Object Browser" : "&Hide Object Browser";
      ui->tooltip = env.browser_closed ? "Show Object Browser" : "Hide Object Browser";
      return true;
    default:
      // Help: always available.
      ui->enabled = true;
      return true;
  }
}

void gedcmd_set_tool(GraphContext *ctx, int tool) {
  if (!ctx) return;
  // Choosing the line tool while it is active goes back to the pointer; choosing the pointer
  // always gives the pointer. The mode is stored before the event is sent.
  ctx->ged.tool_mode = ctx->ged.tool_mode == tool ? GED_TOOL_POINTER : tool;
  (void)ged_mode_change(ctx, ged_echo());
}

bool gedcmd_run(int id, const GedCmdEnv &env, const GedCmdHost &host) {
  const GedCmdDef *def = gedcmd_def(id);
  // False means only that the id is unknown. A known command returns true even when it has nothing
  // to act on.
  if (!def) return false;
  GraphContext *ctx = env.has_view ? env.ctx : nullptr;
  // Help and the browser command come before the test for a graph because they work without one.
  if (std::strcmp(def->menu, "Help") == 0) {
    // The number sent is not always the command's own: Advice is 33135 in the table but goes out
    // as 119.
    static const struct {
      int id, sent;
    } help[] = {{GEDCMD_HELP_EDITOR, 33111}, {GEDCMD_HELP_ADVICE, 119}, {GEDCMD_HELP_CONTENTS, 120},
                {GEDCMD_HELP_SEARCH, 121},   {GEDCMD_HELP_COMMAND, 122}};
    for (const auto &h : help)
      if (h.id == id) dispatch_menu_command(0, h.sent, 0);
    return true;
  }
  if (id == GEDCMD_BROWSER) {
    // The closed state is passed as the show flag: a closed pane is shown, an open one is closed.
    if (env.editing && host.show_browser) host.show_browser(host.host, env.browser_closed);
    return true;
  }
  // Everything below acts on the active graph.
  if (!ctx) return true;
  const std::string g = ctx->name;
  if (is_object_command(id)) {
    if (!env.editing) return true;
    // The binding is looked up again at this moment, so an item that has gone runs nothing. The
    // host gets the item's own id, not the command number.
    if (const GraphContextItem *it = bound_item(env, id); it && host.run_item)
      host.run_item(host.host, it->item_id);
    return true;
  }
  if (std::strcmp(def->menu, "Graph") == 0) {
    run_graph_command(id, ctx);
    return true;
  }
  switch (id) {
    // Undo and redo go through the command line rather than changing the graph here.
    case GEDCMD_UNDO: echoed("gr_undo"); break;
    case GEDCMD_REDO: echoed("gr_redo"); break;
    case GEDCMD_RENAME: (void)ged_show_dialog(ctx, "gr_ed_rename", ctx->name); break;
    case GEDCMD_SCHEME: (void)ged_show_dialog(ctx, "gr_ed_scheme", ctx->name); break;
    case GEDCMD_COPY:
    case GEDCMD_PREFS:
      if (host.document) host.document(host.host, id);
      break;
    // For a graph "G" the line submitted is ".G.UnlockAll".
    case GEDCMD_UNLOCKALL: echoed("." + g + ".UnlockAll"); break;
    case GEDCMD_DESELECT: (void)ged_clear_selection_event(ctx, ged_echo()); break;
    case GEDCMD_POINTER:
      ctx->ged.tool_mode = GED_TOOL_POINTER;
      (void)ged_mode_change(ctx, ged_echo());
      // The mode is read again after the event, so the host changes its cursor only if the pointer
      // is still the tool.
      if (ctx->ged.tool_mode == GED_TOOL_POINTER && host.tool_set) host.tool_set(host.host, GED_TOOL_POINTER);
      break;
    case GEDCMD_ADDLINE:
      gedcmd_set_tool(ctx, GED_TOOL_LINE);
      // If the line tool was active already, gedcmd_set_tool has switched to the pointer, and
      // tool_set is not called.
      if (ctx->ged.tool_mode == GED_TOOL_LINE && host.tool_set) host.tool_set(host.host, GED_TOOL_LINE);
      break;
    default:
      // Add Text, Add Marker and Grid Edit are the object toolbar's
      // actions.
      break;
  }
  return true;
}
