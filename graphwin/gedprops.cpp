// The Graph Editor's "Object properties" toolbar: the sets of controls by
// object kind, each control's row (shape, caption, style list, member), the
// fill of lists and fields from the class store and the command line each
// control queues for the graph editing programs.
#include "graphwin/gedprops.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "dialog/runtime/dlgjoin.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/interp/frontend.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/stypop.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uibackend.h"
#include "w/toolbars.h"

// The first text is the menu label, the second the argument that gedprops_grid_item puts into
// gridedit(). Order matters: gedprops_build numbers the items from 33061 by position, and
// gedprops_grid_item turns the id back into the same position. The empty pair at the end stops the
// loop that builds the menu, so it must stay last.
const std::pair<const char *, const char *> grid_expand_items[7] = {
    {"Left 1 cell", "Expand left 1"},          {"Right 1 cell", "Expand right 1"},
    {"Above 1 cell", "Expand above 1"},        {"Below 1 cell", "Expand below 1"},
    {"Span full horizontal", "Expand horizontal"}, {"Span full vertical", "Expand vertical"},
    {"", ""}};
// Laid out like the expand table, but numbered from 33071. An item added here also needs the bound
// of 4 in gedprops_grid_item raised, since that bound keeps the closing empty pair from being
// taken as a command.
const std::pair<const char *, const char *> grid_contract_items[5] = {
    {"Left 1 cell", "Contract left 1"}, {"Right 1 cell", "Contract right 1"},
    {"Above 1 cell", "Contract above 1"}, {"Below 1 cell", "Contract below 1"}, {"", ""}};

namespace {

// ---- the sets ------------------------------------------------------------------------
constexpr GedPropSet SETS[] = {
    {0, 212, {32918}, 1},
    {1, 208, {32956, 32921, 32961, 32962, 32976}, 5},
    {2, 216, {32956, 32940, 32938, 32939, 32941}, 5},
    {3, 209, {32956, 32968, 32969, 32970, 32971}, 5},
    {4, 223, {32956, 32965, 32966, 32967, 33026}, 5},
    {5, 222, {32956, 32972, 32974, 32973, 32975}, 5},
    {6, 232, {32956, 32972, 32974, 32989, 32975}, 5},
    {7, 210, {32931, 32922, 32930, 32932}, 4},
    {8, 204, {32926, 32925, 32927, 32915, 32929}, 5},
    {9, 211, {32920, 32991, 32992, 32993, 33000}, 5},
    {10, 217, {32950, 32951, 32952, 32953, 32954}, 5},
    {11, 246, {33053, 33054, 33055, 33056}, 4},
    {12, 228, {33008, 33009, 33010, 33007, 33011}, 5},
    {13, 233, {33008, 33009, 33027, 33025, 33007, 33011}, 6},
    {14, 227, {33001, 33002, 33004, 33005, 33006}, 5},
    {15, 229, {33013, 33014, 33012}, 3},
    {16, 224, {32956, 32977, 32980, 32978, 32981, 32979}, 6},
    {17, 226, {32994, 32995, 32996, 32999, 32998}, 5},
    {18, 231, {32956, 33020, 33021, 33022, 33023, 33019}, 6},
    {19, 230, {32956, 33015, 33016, 33017, 33018, 33019}, 6},
    {20, 240, {33029, 33030, 33031}, 3},
    {21, 241, {33034, 33032, 33033, 33035}, 4},
    {22, 242, {33038, 33037, 33036}, 3},
    {23, 243, {33039, 33040, 33041, 33042}, 4},
    {24, 244, {33043, 33044, 33046, 33047, 33122, 33045}, 6},
    {25, 248, {33043, 33044, 33046, 33047, 33045}, 5},
    {26, 245, {33049, 33050, 33051, 33048, 33052}, 5},
    {27, 247, {33060, 33070}, 2},
    {28, 225, {32956, 32983, 32984, 32985, 32986}, 5},
};
// gedprops_set_of_kind uses the kind directly as the index into SETS, so the entry for kind k must
// stand at position k and no kind may be left out. This check catches a wrong number of entries
// but not a wrong order.
static_assert(sizeof SETS / sizeof SETS[0] == GEDPROPS_KINDS + 1);

// ---- the control rows ----------------------------------------------------------------
enum RowShape : int {
  // The shape selects the branch of gedprops_build that makes the control. The list shapes differ
  // in where the entries and the current position come from, not in how the control looks: each of
  // them goes through make_list, except R_EXPLODE for a selection with is_key2.
  R_LIST, R_PLOTTYPE, R_DOTCOLOR, R_ORIENT, R_EXPLODE, R_FIELD_NUM, R_FIELD_TEXT,
  R_BUTTON, R_CHECK, R_MORE, R_LABEL, R_MENU
};
// When a row's other member (and command) holds.
enum Variant : int { V_NONE, V_KEY2, V_RCONNECTED };
// Extras of fields.
enum : int {
  // The extras are bits and may be combined: 33027 carries X_FIRST_PIE | X_BELOW_MISSING, which is
  // 48. Only make_field reads them, so they have no effect on a row of another shape. A new extra
  // needs the next free power of two.
  X_STRETCH = 1,      // stretched over the free width
  X_GLOBAL = 2,       // disabled and hidden for an object beginning "_Gr_Global"
  X_LESS20 = 4,       // the width less 20 after it is set
  X_PIE = 8,          // hidden and disabled on a pie graph
  X_FIRST_PIE = 16,   // the same when the graph's first graph is a pie graph
  X_BELOW_MISSING = 32,  // the text only for a value below the missing value
};

// Describes how one control is built and where its current value is read. The command it sends
// stands apart in CMDS under the same id, so a change of member here usually needs the matching
// change of template there.
struct Row {
  int id;
  RowShape shape;
  const char *caption;
  // Name of the style list, used twice: under __STYLES_LABEL for the entries shown and under
  // __STYLES for the name sent when an entry is chosen.
  const char *list = "";
  // For a list this is a path without its leading "style.", which fill_style_combo adds along with
  // any index or qualifier. For a field it is a whole path with "%s" in place of the object.
  const char *member = "";
  // Full member paths, including "style.", that must all hold the same style before the list shows
  // a current entry. Unused slots stay null, and the first null ends the set.
  const char *joint[3] = {};
  Variant variant = V_NONE;
  const char *alt_member = "";
  const char *alt_joint[3] = {};
  // Chooses how fill_style_combo forms the path. A qualified row inserts the object's dlg_major, a
  // direct row uses the member as it stands, and qualified wins if both are set. The group flag is
  // only passed on to the control.
  bool qualified = false, direct = false, group = false;
  const char *tooltip = "";
  // Width of a field's input part before scaling; make_field adds the width of the caption to it.
  int n = 0;
  int extra = 0;
};

constexpr Row list(int id, const char *caption, const char *list, const char *member) {
  Row r{id, R_LIST, caption};
  r.list = list;
  r.member = member;
  return r;
}
// Takes a finished row by value and returns the changed copy, so the helpers can be nested within
// the constant table. These paths are compared on the object itself, even when the current entry
// is read from obs_styles.
constexpr Row joint(Row r, const char *a, const char *b, const char *c = nullptr) {
  r.joint[0] = a;
  r.joint[1] = b;
  r.joint[2] = c;
  return r;
}
// Gives the row a second member and a second joint set. The alternative set replaces the first one
// entirely: with a and b left null, as for 33018, no joint comparison is made while the variant
// holds.
constexpr Row variant(Row r, Variant v, const char *member, const char *a = nullptr,
                      const char *b = nullptr) {
  r.variant = v;
  r.alt_member = member;
  r.alt_joint[0] = a;
  r.alt_joint[1] = b;
  return r;
}
constexpr Row field(int id, RowShape shape, const char *caption, const char *member, int n,
                    int extra = 0) {
  Row r{id, shape, caption};
  r.member = member;
  r.n = n;
  r.extra = extra;
  return r;
}
constexpr Row button(int id, const char *caption, const char *tooltip) {
  Row r{id, R_BUTTON, caption};
  r.tooltip = tooltip;
  return r;
}
constexpr Row more(int id) { return Row{id, R_MORE, " More... "}; }

constexpr const char *ROTATE_TIP =
    "Cycle through over categories including having one category in the legend";

// Ids must be unique, because row_of returns the first match, and must lie within the range that
// row_of tests. Most rows come from the helpers above; the lambdas called in place set flags for
// which the helpers have no parameter, while keeping the table a compile-time constant.
constexpr Row ROWS[] = {
    field(32915, R_FIELD_TEXT, "  Text:", "%s.text", 120, X_STRETCH | X_GLOBAL),
    Row{32918, R_LABEL, " Nothing selected "},
    button(32920, "  Axis rule... ", "Determines the number of ticks and their relative positions"),
    list(32921, "  Color:", "color", "line.color"),
    list(32922, "  Size:", "gsize", "label.textstyle.size"),
    Row{32924, R_LABEL, " Nothing selected "},
    list(32925, "  Size:", "gsize", "size"),
    list(32926, "  Color:", "color", "color"),
    list(32927, "  Margin:", "margin", "margin"),
    more(32929),
    list(32930, "  Position:", "clockdir", "label.position"),
    list(32931, "  Color:", "color", "label.textstyle.color"),
    more(32932),
    list(32938, "  Size:", "symbolsize", "marker.size"),
    list(32939, "  Symbol:", "symbol", "marker.symbol"),
    joint(list(32940, "  Color:", "color", "marker.fillcolor"), "style.marker.fillcolor",
          "style.marker.linestyle.color"),
    more(32941),
    joint(list(32950, "  Color:", "color", "linestyle.color"), "style.linestyle.color",
          "style.headstyle.fillcolor", "style.headstyle.linestyle.color"),
    list(32951, "  Width:", "linewidth", "linestyle.width"),
    list(32952, "  Arrow head:", "arrowdir", "headpos"),
    list(32953, "  Arrow size:", "symbolsize", "headstyle.size"),
    more(32954),
    Row{32956, R_PLOTTYPE, "  Plottype:"},
    list(32961, "  Width:", "linewidth", "line.width"),
    list(32962, "  Pattern:", "linepattern", "line.pattern"),
    list(32965, "  Color:", "color", "area.linestyle.color"),
    list(32966, "  Width:", "linewidth", "area.linestyle.width"),
    list(32967, "  Pattern:", "linepattern", "area.linestyle.pattern"),
    joint(list(32968, "  Color:", "color", "area.shadestyle.color"), "style.area.shadestyle.color",
          "style.area.linestyle.color"),
    list(32969, "  Intensity:", "intensity", "area.shadestyle.intensity"),
    list(32970, "  Outline width:", "linewidth", "area.linestyle.width"),
    more(32971),
    joint(list(32972, "  Color:", "color", "area.shadestyle.color"), "style.area.shadestyle.color",
          "style.area.linestyle.color"),
    field(32973, R_FIELD_NUM, "  Width:", "%s.bar_size", 40),
    list(32974, "  Outline Width:", "linewidth", "area.linestyle.width"),
    more(32975),
    more(32976),
    joint(list(32977, "  Color:", "color", "area.linestyle.color"), "style.area.linestyle.color",
          "style.marker.fillcolor", "style.marker.linestyle.color"),
    list(32978, "  Width:", "linewidth", "area.linestyle.width"),
    more(32979),
    list(32980, "  Size:", "symbolsize", "marker.size"),
    list(32981, "  Pattern:", "linepattern", "area.linestyle.pattern"),
    joint(list(32983, "  Color:", "color", "marker.fillcolor"), "style.marker.fillcolor",
          "style.marker.linestyle.color"),
    list(32984, "  Size:", "symbolsize", "marker.size"),
    list(32985, "  Symbol:", "symbol", "marker.symbol"),
    more(32986),
    list(32989, "  Width:", "symbolsize", "marker.size"),
    [] {
      // Qualified, so with dlg_major "y" the value is read from
      // style.ystyle.tickstyle.textstyle.size.styledex. The command in CMDS puts the same
      // qualifier before "style" in its own text.
      Row r = list(32991, "  Label size:", "gsize", "tickstyle.textstyle.size");
      r.qualified = r.group = true;
      return r;
    }(),
    [] {
      Row r = list(32992, "  Label angle:", "anglestyle", "tickangle");
      r.qualified = true;
      return r;
    }(),
    [] {
      Row r{32993, R_CHECK, " Show grid "};
      r.qualified = r.group = true;
      return r;
    }(),
    list(32994, "  Color:", "color", "linestyle.color"),
    list(32995, "  Width:", "linewidth", "linestyle.width"),
    list(32996, "  Pattern:", "linepattern", "linestyle.pattern"),
    more(32998),
    field(32999, R_FIELD_NUM, "  Value:", "%s.z", 80),
    more(33000),
    field(33001, R_FIELD_NUM, "  Columns:", "%s.style.cols.val", 40),
    list(33002, "  Label size:", "gsize", "labelstyle.size"),
    list(33003, "  Key width:", "gsize", "key_xsize"),
    list(33004, "  Color:", "color", "boxstyle.shadestyle.color"),
    list(33005, "  Outline color:", "color", "boxstyle.linestyle.color"),
    more(33006),
    field(33007, R_FIELD_TEXT, "  Title:", "%s.title.text", 120, X_STRETCH),
    list(33008, "  Color:", "color", "boxstyle.shadestyle.color"),
    field(33009, R_FIELD_NUM, "  Scale:", "%s.gmetric_mult", 60, X_LESS20),
    field(33010, R_FIELD_NUM, "  Aspect ratio:", "%s.style.aspect_ratio.val", 40, X_PIE),
    more(33011),
    more(33012),
    [] {
      Row r = joint(list(33013, "  Color:", "color", "boxstyle.shadestyle.color"),
                    "style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color");
      r.tooltip = "Sets fill and outline colors";
      return r;
    }(),
    list(33014, "  Margin:", "margin", "margin"),
    joint(list(33015, "  Color:", "color", "marker.fillcolor"), "style.marker.fillcolor",
          "style.marker.linestyle.color", "style.line.color"),
    list(33016, "  Size:", "symbolsize", "marker.size"),
    list(33017, "  Symbol:", "symbol", "marker.symbol"),
    variant(list(33018, "  Width:", "linewidth", "line.width"), V_RCONNECTED,
            "area.linestyle.width"),
    more(33019),
    joint(list(33020, "  Color:", "color", "marker.fillcolor"), "style.marker.fillcolor",
          "style.marker.linestyle.color", "style.area.linestyle.color"),
    list(33021, "  Size:", "symbolsize", "marker.size"),
    list(33022, "  Symbol:", "symbol", "marker.symbol"),
    list(33023, "  Width:", "linewidth", "area.linestyle.width"),
    more(33024),
    field(33025, R_FIELD_NUM, "  Columns:", "%s.cols", 40, X_LESS20),
    more(33026),
    field(33027, R_FIELD_NUM, "  Aspect ratio:", "%s.graphs[1].style.aspect_ratio.val", 40,
          X_FIRST_PIE | X_BELOW_MISSING),
    variant(joint(list(33029, "  Color:", "color", "shadestyle.color"), "style.shadestyle.color",
                  "style.linestyle.color"),
            V_KEY2, "area.shadestyle.color", "style.area.shadestyle.color",
            "style.area.linestyle.color"),
    variant(list(33030, "  Intensity:", "intensity", "shadestyle.intensity"), V_KEY2,
            "area.shadestyle.intensity"),
    more(33031),
    list(33032, "  Size:", "symbolsize", "marker.size"),
    list(33033, "  Symbol:", "symbol", "marker.symbol"),
    joint(list(33034, "  Color:", "color", "marker.linestyle.color"),
          "style.marker.linestyle.color", "style.marker.fillcolor"),
    more(33035),
    more(33036),
    Row{33037, R_DOTCOLOR, "  Color:", "color"},
    [] {
      // Direct, because the dot type lies under grstyle and not under style: the path read is the
      // object followed by grstyle.dottype.styledex, without regard to the element index.
      Row r = list(33038, "  Type:", "dottypestyle", "grstyle.dottype");
      r.direct = true;
      return r;
    }(),
    variant(joint(list(33039, "  Color:", "color", "pstyle.area.shadestyle.color"),
                  "style.pstyle.area.shadestyle.color", "style.pstyle.area.linestyle.color"),
            V_KEY2, "area.shadestyle.color", "style.area.shadestyle.color",
            "style.area.linestyle.color"),
    variant(list(33040, "  Intensity:", "intensity", "pstyle.area.shadestyle.intensity"), V_KEY2,
            "area.shadestyle.intensity"),
    variant(list(33041, "  Width:", "linewidth", "pstyle.area.linestyle.width"), V_KEY2,
            "area.linestyle.width"),
    more(33042),
    joint(list(33043, "  Color:", "color", "boxstyle.shadestyle.color"),
          "style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color"),
    list(33044, "  Margin:", "margin", "margin"),
    more(33045),
    Row{33046, R_ORIENT, "  Orientation:"},
    button(33047, " Rotate ", ROTATE_TIP),
    button(33048, " Sort ", "Sort descending"),
    joint(list(33049, "  Color:", "color", "boxstyle.shadestyle.color"),
          "style.boxstyle.shadestyle.color", "style.boxstyle.linestyle.color"),
    list(33050, "  Margin:", "margin", "margin"),
    button(33051, " Rotate ", ROTATE_TIP),
    more(33052),
    joint(list(33053, "  Color:", "color", "shadestyle.color"), "style.shadestyle.color",
          "style.linestyle.color"),
    list(33054, "  Intensity:", "intensity", "shadestyle.intensity"),
    [] {
      // Built as a list row and then given its own shape, so that gedprops_build can swap it for a
      // hidden button when is_key2 is set. Otherwise it is filled like any other direct style
      // list.
      Row r = list(33055, "  Explode:", "gsize", "explode");
      r.shape = R_EXPLODE;
      r.direct = true;
      return r;
    }(),
    more(33056),
    Row{33060, R_MENU, "  Expand Cell"},
    Row{33070, R_MENU, "  Contract Cell"},
    button(33122, " Sort ", "Sort descending "),
};

const Row *row_of(int id) {
  // These bounds are the lowest and highest ids in ROWS. A row added outside them would never be
  // found until the range is widened.
  if (id < 32915 || id > 33122) return nullptr;
  for (const Row &r : ROWS)
    if (r.id == id) return &r;
  return nullptr;
}

// ---- the command rows ----------------------------------------------------------------
enum Form : int {
  // The form fixes which arguments a template takes and in which order, and which entry point
  // accepts it. gedprops_list_chosen, gedprops_field_confirmed and gedprops_button each handle
  // their own forms and return 0 for the others, so an id passed to the wrong one queues nothing.
  F_STYLE,         // list style edit with the template
  F_PLOTTYPE,
  F_AXIS,          // direct: object, qualifier, name
  F_LEGEND_LABEL,  // direct: (object, name) wrapped, then jindex
  F_LEGEND,        // direct: object, object, name
  F_ORIENT,        // bar graph, object, "no" or "yes"
  F_DOTTYPE,       // template formatted with object, object, index first
  F_DOTCOLOR,
  F_FIELD_OT,      // object, text
  F_FIELD_OT_J,    // object, text, then jindex
  F_FIELD_OOT,     // object, object, text
  F_FIELD_OOT_SET, // the same, nothing for an empty text
  F_SCALE,         // object, text for a number in (0, 100)
  F_SHOWGRID,      // object, qualifier, "yes" or "no"
  F_BARGRAPH,      // bar graph, object
  F_MORE,
  F_AXISRULE,
};
// Ties a control id to the command it sends. Forms that build their text in code, such as
// F_PLOTTYPE, F_DOTCOLOR and F_MORE, leave the template empty.
struct Cmd {
  int id;
  Form form;
  const char *fmt = "";
  // Must be filled in for each F_STYLE row that has a variant in ROWS, since gedprops_list_chosen
  // takes this text without a fallback whenever the variant holds.
  const char *alt = "";  // with the row's variant
};

// The templates for styles may repeat "%s" freely, because with_name puts the one chosen name into
// each of them. Here that sets fill and outline to the same colour, which is also what the joint
// members of these rows compare.
constexpr const char *AREA_COLOR =
    "style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))";
constexpr const char *MARKER_COLOR =
    "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))";
constexpr const char *BOX_COLOR =
    "style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))";
// Unlike the style templates, this one goes through fill, where each "%s" takes its own argument:
// first the bar graph, then the selected object.
constexpr const char *BAR_ROTATE =
    "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.GraphEdit, cmd(_set_rotate))";
constexpr const char *BAR_SORT =
    "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.GraphEdit, cmd(_set_sort_height 0))";
constexpr const char *ASPECT =
    "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.SetAspectRatio %s)";

// The F_STYLE texts hold only the edit itself; apply_list_style adds "_gm_dlg_edits, object(...)"
// before it and any jindex after it. Templates of the direct forms carry the whole line, apart
// from F_LEGEND_LABEL, which is wrapped in gedprops_list_chosen. Labels and menus have no entry
// here, so cmd_of gives null for them.
constexpr Cmd CMDS[] = {
    // textbox
    {32926, F_STYLE, "style(color(%s))"},
    {32925, F_STYLE, "style(size(%s))"},
    {32927, F_STYLE, "style(margin(%s))"},
    {32915, F_FIELD_OT, "_gm_dlg_edits, object(%s) setstrarray(text %s)"},
    // line
    {32956, F_PLOTTYPE},
    {32921, F_STYLE, "style(line(color(%s)))"},
    {32961, F_STYLE, "style(line(width(%s)))"},
    {32962, F_STYLE, "style(line(pattern(%s)))"},
    // area
    {32968, F_STYLE, AREA_COLOR},
    {32969, F_STYLE, "style(area(shadestyle(intensity(%s))))"},
    {32970, F_STYLE, "style(area(linestyle(width(%s))))"},
    // markerlabel
    {32931, F_STYLE, "style(label(textstyle(color(%s))))"},
    {32922, F_STYLE, "style(label(textstyle(size(%s))))"},
    {32930, F_STYLE, "style(label(position(%s)))"},
    // axis
    {32920, F_AXISRULE},
    {32991, F_AXIS, "_gm_dlg_edits, object(%s) style(%sstyle(tickstyle(textstyle(size(%s)))))"},
    {32992, F_AXIS, "_gm_dlg_edits, object(%s) style(%sstyle(tickangle(%s)))"},
    {32993, F_SHOWGRID, "_gm_dlg_edits, object(%s) style(draw_%s_grid(%s))"},
    // scatter, sunflower
    {32940, F_STYLE, MARKER_COLOR},
    {32938, F_STYLE, "style(marker(size(%s)))"},
    {32939, F_STYLE, "style(marker(symbol(%s)))"},
    // arrow
    {32950, F_STYLE,
     "style(linestyle(color(%s))) style(headstyle(fillcolor(%s)))"
     " style(headstyle(linestyle(color(%s))))"},
    {32951, F_STYLE, "style(linestyle(width(%s)))"},
    {32952, F_STYLE, "style(headpos(%s))"},
    {32953, F_STYLE, "style(headstyle(size(%s)))"},
    // bar, barm
    {32972, F_STYLE, AREA_COLOR},
    {32974, F_STYLE, "style(area(linestyle(width(%s))))"},
    {32973, F_FIELD_OT_J, "_gm_dlg_edits, object(%s) set(bar_size %s)"},
    {32989, F_STYLE, "style(marker(size(%s)))"},
    // spike, rcap, rline
    {32965, F_STYLE, "style(area(linestyle(color(%s))))"},
    {32966, F_STYLE, "style(area(linestyle(width(%s))))"},
    {32967, F_STYLE, "style(area(linestyle(pattern(%s))))"},
    // pcarrow
    {32977, F_STYLE,
     "style(area(linestyle(color(%s)))) style(marker(fillcolor(%s)))"
     " style(marker(linestyle(color(%s))))"},
    {32980, F_STYLE, "style(marker(size(%s)))"},
    {32978, F_STYLE, "style(area(linestyle(width(%s))))"},
    {32981, F_STYLE, "style(area(linestyle(pattern(%s))))"},
    // dot
    {32983, F_STYLE, MARKER_COLOR},
    {32984, F_STYLE, "style(marker(size(%s)))"},
    {32985, F_STYLE, "style(marker(symbol(%s)))"},
    // refline
    {32994, F_STYLE, "style(linestyle(color(%s)))"},
    {32995, F_STYLE, "style(linestyle(width(%s)))"},
    {32996, F_STYLE, "style(linestyle(pattern(%s)))"},
    {32999, F_FIELD_OT, "_gm_dlg_edits, object(%s) set(z %s)"},
    // legend
    {33001, F_FIELD_OOT,
     "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.Edit, style(cols(%s)) style(rows(0)) keepstyles)"},
    {33002, F_LEGEND_LABEL, "cmd(_gm_edit .%s.Edit, style(labelstyle(size(%s))))"},
    {33004, F_LEGEND,
     "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.Edit, keepstyles)"
     " style(boxstyle(shadestyle(color(%s))))"},
    {33005, F_LEGEND,
     "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.Edit, keepstyles)"
     " style(boxstyle(linestyle(color(%s))))"},
    {33003, F_STYLE, "style(key_xsize(%s))"},
    // graph, bygraph
    {33008, F_STYLE, "style(boxstyle(shadestyle(color(%s))))"},
    {33009, F_SCALE, "_gm_dlg_edits, object(%s) set(gmetric_mult %s)"},
    {33010, F_FIELD_OOT, ASPECT},
    {33027, F_FIELD_OOT_SET, ASPECT},
    {33025, F_FIELD_OOT,
     "_gm_dlg_edits, object(%s) style(aspect_pos(north))"
     " cmd(_gm_edit .%s.Edit , cmd(.set_cols = %s) cmd(.set_rows = 0))"},
    {33007, F_FIELD_OT, "_gm_dlg_edits, object(%s.title) setstrarray(text %s)"},
    // plotregion, grid
    {33013, F_STYLE, BOX_COLOR},
    {33014, F_STYLE, "style(margin(%s))"},
    // connected, rconnected, dropline
    {33015, F_STYLE,
     "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(line(color(%s)))"},
    {33016, F_STYLE, "style(marker(size(%s)))"},
    {33017, F_STYLE, "style(marker(symbol(%s)))"},
    {33018, F_STYLE, "style(line(width(%s)))", "style(area(linestyle(width(%s))))"},
    {33020, F_STYLE,
     "style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))"
     " style(area(linestyle(color(%s))))"},
    {33021, F_STYLE, "style(marker(size(%s)))"},
    {33022, F_STYLE, "style(marker(symbol(%s)))"},
    {33023, F_STYLE, "style(area(linestyle(width(%s))))"},
    // rectangle
    {33029, F_STYLE, "style(shadestyle(color(%s))) style(linestyle(color(%s)))", AREA_COLOR},
    {33030, F_STYLE, "style(shadestyle(intensity(%s)))", "style(area(shadestyle(intensity(%s))))"},
    // marker
    {33034, F_STYLE, MARKER_COLOR},
    {33032, F_STYLE, "style(marker(size(%s)))"},
    {33033, F_STYLE, "style(marker(symbol(%s)))"},
    // dotplotline
    {33038, F_DOTTYPE,
     "cmd(_gm_edit .%s.grstyle.editstyle dottype(%%s) editcopy)"
     " epilog(_gedi toolbar dotplotline %s %i)"},
    {33037, F_DOTCOLOR},
    // boxplot
    {33039, F_STYLE,
     "style(pstyle(area(shadestyle(color(%s))))) style(pstyle(area(linestyle(color(%s)))))",
     AREA_COLOR},
    {33040, F_STYLE, "style(pstyle(area(shadestyle(intensity(%s)))))",
     "style(area(shadestyle(intensity(%s))))"},
    {33041, F_STYLE, "style(pstyle(area(linestyle(width(%s)))))",
     "style(area(linestyle(width(%s))))"},
    // barregion, boxregion, dotregion
    {33043, F_STYLE, BOX_COLOR},
    {33049, F_STYLE, BOX_COLOR},
    {33044, F_STYLE, "style(margin(%s))"},
    {33050, F_STYLE, "style(margin(%s))"},
    {33046, F_ORIENT,
     "_gm_dlg_edits, object(%s) cmd(_gm_edit .%s.GraphEdit, cmd(_set_horizontal %s))"},
    {33047, F_BARGRAPH, BAR_ROTATE},
    {33051, F_BARGRAPH, BAR_ROTATE},
    {33122, F_BARGRAPH, BAR_SORT},
    {33048, F_BARGRAPH, BAR_SORT},
    // pieslice
    {33053, F_STYLE, "style(shadestyle(color(%s))) style(linestyle(color(%s)))"},
    {33054, F_STYLE, "style(shadestyle(intensity(%s)))"},
    {33055, F_STYLE, "set(explode %s)"},
    // every " More... "
    {32929, F_MORE}, {32932, F_MORE}, {32941, F_MORE}, {32954, F_MORE}, {32971, F_MORE},
    {32975, F_MORE}, {32976, F_MORE}, {32979, F_MORE}, {32986, F_MORE}, {32998, F_MORE},
    {33000, F_MORE}, {33006, F_MORE}, {33011, F_MORE}, {33012, F_MORE}, {33019, F_MORE},
    {33024, F_MORE}, {33026, F_MORE}, {33031, F_MORE}, {33035, F_MORE}, {33036, F_MORE},
    {33042, F_MORE}, {33045, F_MORE}, {33052, F_MORE}, {33056, F_MORE},
};

const Cmd *cmd_of(int id) {
  for (const Cmd &c : CMDS)
    if (c.id == id) return &c;
  return nullptr;
}

// Whether the row's other member and command hold for the selection.
bool variant_holds(Variant v, const GedSelection &sel) {
  // Used both when a list is filled and when a choice is sent. Asking the same question in both
  // places keeps the member that is displayed and the member that is edited the same.
  return (v == V_KEY2 && sel.is_key2) || (v == V_RCONNECTED && sel.type == "rconnected");
}

// ---- text ----------------------------------------------------------------------------
// fmt with each "%s" and "%i" replaced by the next argument in turn and
// "%%" by "%"; the arguments go in as they are, so a "%" in them is text.
std::string fill(const char *fmt, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (const char *p = fmt; *p; ++p) {
    // Tested before the placeholders, so "%%s" comes out as a literal "%s" and takes no argument.
    // F_DOTTYPE depends on this: "dottype(%%s)" survives the first pass as "dottype(%s)" and
    // with_name fills in the style name later.
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'i') && arg != args.end()) {
      out.append(arg->data(), arg->size());
      ++arg;
      ++p;
    } else {
      // Also reached for a placeholder left over once the arguments are used up; it is then copied
      // unchanged rather than dropped.
      out += *p;
    }
  }
  return out;
}

// Every "%s" of a template becomes the style name.
std::string with_name(const std::string &tmpl, const std::string &name) {
  std::string out;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    // Near the end of the text compare looks at fewer than two characters, which cannot equal
    // "%s", so a final "%" is copied as it is.
    if (tmpl.compare(i, 2, "%s") == 0) {
      out += name;
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

// Six significant digits at most, without trailing zeros: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06".
std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string int_text(int32_t v) { return std::to_string(v); }

// ---- the class store -----------------------------------------------------------------
cls_key find(const std::string &path) { return cls_find_key(path.c_str()); }

// A member's double; false when the member does not exist.
bool find_double(const std::string &path, double *out) {
  const cls_key k = find(path);
  // Leaves *out untouched, which lets a caller preset a default and ignore the result, as the
  // orientation list does with sys_missing.
  if (k == CLS_NULL) return false;
  *out = cls_get_double(k);
  return true;
}

// A string member's text; false when it does not exist or is no string.
bool find_string(const std::string &path, std::string *out) {
  const cls_key k = find(path);
  int type = 0;
  const char *s = k == CLS_NULL ? nullptr : cls_get_string(k, &type);
  if (!s) return false;
  *out = s;
  return true;
}

// The strings of an array, following a key item to its target; false when
// there is no array.
bool array_texts(const std::string &path, std::vector<std::string> *out) {
  cls_key k = find(path);
  if (k == CLS_NULL) return false;
  int type = 0;
  // cls_deref may move k on to the target, so the calls below must use k as it stands after this
  // test and not the key found from the path.
  if (!cls_deref(&k, &type, nullptr, nullptr) || type != CLS_ARRAY) return false;
  out->clear();
  const int32_t last = cls_array_lastindex(k);
  for (int32_t i = 0; i <= last; ++i) {
    int t = 0;
    const char *s = cls_get_string(cls_array_get(k, i), &t);
    // An element without a string becomes an empty entry instead of being skipped. Skipping it
    // would shift the later positions, and the position is what links labels, names and styledex
    // values.
    out->push_back(s ? s : "");
  }
  return true;
}

// The style name at a position of a style list; false when the list or
// the element is absent.
bool style_name(const std::string &list, int32_t position, std::string *out) {
  std::vector<std::string> names;
  if (!array_texts("__STYLES." + list, &names)) return false;
  // Positions here count from 0, as the entries of a list control do, while styledex values count
  // from 1; gedprops_position makes the change between the two.
  if (position < 0 || (size_t)position >= names.size()) return false;
  *out = names[(size_t)position];
  return true;
}

// The labels of a style list, loading the list first when load is set.
bool style_labels(const char *list, bool load, std::vector<std::string> *out) {
  // The result of the load is ignored on purpose: if the list is still not there, array_texts
  // returns false and the caller gives up. Labels and names are taken to run in parallel, because
  // a position picked among the labels is later used to look up the name.
  if (load) (void)gstyle_lookup("__STYLES", list);
  return array_texts(std::string("__STYLES_LABEL.") + list, out);
}

// The truncated styledex of a member path of the object, as a double (no
// conversion to an integer, so a missing value compares safely).
bool styledex(const GedSelection &sel, const std::string &member, double *out) {
  if (!find_double(sel.object + "." + member + ".styledex", out)) return false;
  *out = std::trunc(*out);
  return true;
}

// Whether all the members share one style (the same truncated styledex).
bool members_share_style(const GedSelection *sel, const char *const *members, int count) {
  // With a count of 0 and a selection the result is true, so callers must deal with an empty set
  // themselves. A member that cannot be read counts as a difference. Truncating first means that
  // 3.2 and 3.7 are the same style.
  if (!sel) return false;
  double first = 0;
  for (int i = 0; i < count; ++i) {
    double v;
    if (!styledex(*sel, members[i], &v)) return false;
    if (i == 0)
      first = v;
    else if (v != first)
      return false;
  }
  return true;
}

// ---- queueing --------------------------------------------------------------------------
// The line and its Enter (and the silent marker) go in whole or not at all.
// 1 when the line was queued whole, 0 when the key queue had no room.
int queue(const std::string &line, bool visible) { return submit_command(line.c_str(), visible) ? 1 : 0; }

// At debug level 3 and above the edit commands are queued visibly. The " More... " command is the
// exception and is queued silently at each level.
bool echoed(const GedSelection &sel) { return sel.debug_level >= 3; }

// ---- building ----------------------------------------------------------------------------
int32_t extent(const GedMeasure &m, const char *text) {
  return m.extent ? m.extent(text, m.data) : 0;
}
int32_t scaled(const GedMeasure &m, int n) {
  // A scale below 1 is raised to 1, so controls never shrink under their base width. At a scale of
  // 1.25, the 95 of a list becomes 118.75 and is cut to 118.
  const double s = m.scale >= 1.0 ? m.scale : 1.0;
  return (int32_t)std::trunc(n * s);
}

void make_list(const Row &row, const GedMeasure &m, GedControl *c) {
  // Sets only shape, caption and width. The width is the measured caption plus a fixed part for
  // the box, and does not depend on the entries, which are filled in afterwards.
  c->shape = GED_LIST;
  c->caption = row.caption;
  c->width = extent(m, row.caption) + scaled(m, 95);
}

void set_shown(GedShownIndex *shown, int id, int32_t position) {
  if (shown) (*shown)[id] = position;
}

// A style list: its labels as entries and the object's current one.
int fill_style_combo(const Row &row, const GedSelection &sel, GedShownIndex *shown,
                     GedControl *c) {
  // Gives up before anything is recorded in shown, so a list that could not be loaded leaves the
  // earlier entry for this id as it was.
  if (!style_labels(row.list, true, &c->entries)) return 0;
  const bool alt = variant_holds(row.variant, sel);
  const char *member = alt ? row.alt_member : row.member;
  // Member and joint set are switched together. Taking one from the variant and the other from the
  // plain row would compare styles that the command does not edit.
  const char *const *members = alt ? row.alt_joint : row.joint;
  int count = 0;
  while (count < 3 && members[count]) ++count;
  std::string path;
  // For the member marker.size, the path is style.marker.size when no element is selected and
  // obs_styles[2].marker.size when the index is 2. A qualified row needs dlg_major to exist and
  // fails without it. The qualifier is kept in the control because the command for the row needs
  // it again.
  if (row.qualified) {
    if (!find_string(sel.object + ".dlg_major", &c->qualifier)) return 0;
    path = "style." + c->qualifier + "style." + member;
  } else if (row.direct) {
    path = member;
  } else if (sel.index < 0) {
    path = std::string("style.") + member;
  } else {
    path = "obs_styles[" + int_text(sel.index) + "]." + member;
  }
  // Stays -1, meaning no current entry, when the joint members differ. This is still a success:
  // the list is shown with nothing selected, and choosing any entry then sets all of them. Only a
  // missing styledex at the path itself makes the fill fail.
  int32_t position = -1;
  if (count == 0 || members_share_style(&sel, members, count)) {
    double v;
    if (!find_double(sel.object + "." + path + ".styledex", &v)) return 0;
    position = gedprops_position(v, (int32_t)c->entries.size());
  }
  c->selected = position;
  set_shown(shown, row.id, position);
  return 1;
}

// The Plottype list, whose style list is named after the
// class of the object's member type.
int fill_plottype_combo(const Row &row, const GedSelection &sel, GedShownIndex *shown,
                        GedControl *c) {
  const cls_key type = find(sel.object + ".type");
  if (type == CLS_NULL) return 0;
  char cls[CLS_NAME_MAX + 1] = "";
  // The class name is the name of the style list, so an empty name is refused as well as a failed
  // call. gedprops_list_chosen finds its list in the same way, which keeps the entries and the
  // names sent in step.
  if (!cls_classname(type, cls) || !cls[0]) return 0;
  if (!style_labels(cls, false, &c->entries)) return 0;
  double v;
  if (!find_double(sel.object + ".type.styledex", &v)) return 0;
  c->selected = gedprops_position(v, (int32_t)c->entries.size());
  set_shown(shown, row.id, c->selected);
  return 1;
}

// The colour members of a dot-plot line by its dot type.
struct DotMembers {
  const char *members[2];
  int count;
};
// The order follows dot_color_template: these are the members read for the current colour, and the
// templates there write the same ones. An unknown type gives a count of 0 and null members, which
// the caller has to test for.
DotMembers dot_members(int32_t type) {
  switch (type) {
    case 1:
      return {{"grstyle.dots_ptstyle.linestyle.color", "grstyle.dots_ptstyle.fillcolor"}, 2};
    case 2:
      return {{"grstyle.dot_linestyle.color", nullptr}, 1};
    case 3:
      return {{"grstyle.dot_areastyle.shadestyle.color", "grstyle.dot_areastyle.linestyle.color"},
              2};
    default:
      return {{nullptr, nullptr}, 0};
  }
}

// The dot type of a dot-plot line; false when its member is absent.  A
// value outside the int32_t range counts as no known type.
bool dot_type(const GedSelection &sel, int32_t *out) {
  double v;
  if (!styledex(sel, "grstyle.dottype", &v)) return false;
  *out = (std::isfinite(v) && v >= 1 && v <= 3) ? (int32_t)v : 0;
  return true;
}

// The colour list of a dot-plot line.  Its entry records -1
// so that any choice counts as a change.
int fill_dottype_color_combo(const Row &row, const GedSelection &sel, GedShownIndex *shown,
                             GedControl *c) {
  if (!style_labels("color", true, &c->entries)) return 0;
  int32_t type;
  if (!dot_type(sel, &type)) return 0;
  const DotMembers dm = dot_members(type);
  c->selected = -1;
  // For an unknown dot type the count is 0 and the comparison is true, so the null test inside is
  // what makes the fill fail. When the members have different colours the list is still built,
  // with nothing selected.
  if (members_share_style(&sel, dm.members, dm.count)) {
    double v;
    if (!dm.members[0] || !styledex(sel, dm.members[0], &v)) return 0;
    c->selected = gedprops_position(v, (int32_t)c->entries.size());
  }
  set_shown(shown, row.id, -1);
  return 1;
}

int make_field(const Row &row, const GedSelection &sel, const GedMeasure &m, GedControl *c) {
  c->shape = GED_FIELD;
  c->caption = row.caption;
  // The input part grows with the display scale, but the 20 taken off below for X_LESS20 does not.
  // At a scale of 1.5 a base of 60 gives 90, then 70, plus the caption.
  c->width = extent(m, row.caption) + scaled(m, row.n);
  const std::string path = fill(row.member, {sel.object});
  if (row.shape == R_FIELD_TEXT) {
    const cls_key k = find(path);
    if (k != CLS_NULL) {
      // The vector starts filled with zeros, so the text is empty if the join writes nothing. Its
      // size is also the limit on how much of a long text the field can show.
      std::vector<char> buf(5400);
      (void)dlg_join_string_array(k, buf.data(), buf.size());  // 912 keeps what fitted
      c->text = buf.data();
    }
  } else {
    const double v = cls_get_double(find(path));
    if (!(row.extra & X_BELOW_MISSING) || v < sys_missing) c->text = number_text(v);
  }
  if (row.extra & X_STRETCH) c->stretched = true;
  if (row.extra & X_LESS20) c->width -= 20;
  // The ten characters compared are exactly the length of "_Gr_Global", so this is a test of the
  // beginning and also holds for longer object names.
  if ((row.extra & X_GLOBAL) && sel.object.compare(0, 10, "_Gr_Global") == 0)
    c->hidden = c->disabled = true;
  if (row.extra & (X_PIE | X_FIRST_PIE)) {
    // X_PIE tests the graph itself and X_FIRST_PIE its member graphs[1]. If that key does not
    // exist, the field stays visible and enabled.
    const std::string g = sel.graph + (row.extra & X_FIRST_PIE ? ".graphs[1]" : "");
    const cls_key k = find(g);
    if (k != CLS_NULL && cls_isa(k, "piegraph_g")) c->hidden = c->disabled = true;
  }
  return 1;
}

}  // namespace

// ---- sets -------------------------------------------------------------------------------

const GedPropSet &gedprops_set_of_kind(int kind) {
  // Any kind out of range, including 0, falls back to the first set, whose only control is the "
  // Nothing selected " label. The returned reference is to static data and stays valid.
  return kind >= 1 && kind <= GEDPROPS_KINDS ? SETS[kind] : SETS[0];
}

void gedprops_register_resources() {
  // Only the first count ids are passed on, so the count in each SETS entry must equal the number
  // of ids written there. A count too small would silently drop the last controls.
  for (const GedPropSet &s : SETS)
    toolbar_resource_register(s.resource, std::vector<int>(s.ids, s.ids + s.count));
}

// The same text stands twice with a line break between the copies. An id without a text gives an
// empty string and not null, so the result can be used without a test.
const char *gedprops_id_text(int id) {
  switch (id) {
    case GEDPROPS_NOTHING_ID: return "Nothing selected\nNothing selected";
    case 32910: return "Add Text\nAdd Text";
    case 33028: return "Add Marker\nAdd Marker";
    case 32913: return "Grid Edit\nGrid Edit";
    default: return "";
  }
}

// Takes a snapshot of the toolbar state and the debug level, so later changes in the context do
// not reach it. Only the ctx pointer is shared, and the context must outlive the selection if that
// pointer is used. On failure *out is left as it was.
bool gedprops_selection(GraphContext *ctx, GedSelection *out) {
  if (!ctx || !out) return false;
  const GraphEditState &s = ctx->ged;
  GedSelection sel;
  sel.ctx = ctx;
  sel.graph = ctx->name;
  sel.object = s.toolbar_object;
  sel.type = s.toolbar_type;
  sel.kind = s.toolbar_kind;
  sel.index = s.toolbar_index;
  sel.is_key = s.toolbar_is_key != 0;
  sel.is_key2 = s.toolbar_is_key2 != 0;
  sel.key_view = s.toolbar_key_view;
  sel.debug_level = ged_debug_level;
  *out = std::move(sel);
  return true;
}

int32_t gedprops_position(double value, int32_t count) {
  // Missing values are large finite numbers at or above sys_missing, so the finite test alone
  // would let them through. Both tests come before the conversion to an integer.
  if (!std::isfinite(value) || value >= sys_missing) return -1;
  const double t = std::trunc(value);
  // With a count of 5, the value 3.7 becomes 3 and gives position 2, while 0.9 becomes 0 and 6 is
  // too large, so both of these give -1.
  if (t < 1 || t > count) return -1;
  return (int32_t)t - 1;
}

// ---- building ----------------------------------------------------------------------------

int gedprops_build(int id, const GedSelection *sel, GedShownIndex *shown,
                   const GedMeasure &measure, GedControl *out) {
  if (!sel || !out) return 0;
  const Row *row = row_of(id);
  if (!row) return 0;
  // The control is built in a local object and moved to *out only at the end, so a failure leaves
  // the caller's control unchanged. A result of 0 means that the id is unknown, the selection is
  // absent, or something the control needs was not found in the class store.
  GedControl c;
  c.id = id;
  c.caption = row->caption;
  c.tooltip = row->tooltip;
  c.group = row->group;
  int ok = 1;
  switch (row->shape) {
    case R_LIST:
      make_list(*row, measure, &c);
      ok = fill_style_combo(*row, *sel, shown, &c);
      break;
    case R_EXPLODE:
      if (sel->is_key2) {
        // Resetting the control also clears the caption and tooltip taken from the row. Returning
        // a hidden button counts as success, so the id still has a control even though no explode
        // value is read.
        c = GedControl{};
        c.id = id;
        c.shape = GED_BUTTON;
        c.hidden = c.disabled = true;
      } else {
        make_list(*row, measure, &c);
        ok = fill_style_combo(*row, *sel, shown, &c);
      }
      break;
    case R_PLOTTYPE:
      make_list(*row, measure, &c);
      ok = fill_plottype_combo(*row, *sel, shown, &c);
      break;
    case R_DOTCOLOR:
      make_list(*row, measure, &c);
      ok = fill_dottype_color_combo(*row, *sel, shown, &c);
      break;
    case R_ORIENT: {
      make_list(*row, measure, &c);
      c.entries = {"Vertical", "Horizontal"};
      std::string bar;
      if (!find_string(sel->object + ".bargraph.bargraph", &bar)) {
        ok = 0;
        break;
      }
      // The default matters because the lookup may fail without the build failing. The value 0
      // gives 1 and so "Vertical" at position 0; 1 gives "Horizontal" at position 1; a missing
      // value is still missing after the addition and gives -1.
      double v = sys_missing;
      (void)find_double(bar + ".horizontal.istrue", &v);
      c.selected = gedprops_position(v + 1, 2);
      set_shown(shown, id, c.selected);
      break;
    }
    case R_FIELD_NUM:
    case R_FIELD_TEXT:
      ok = make_field(*row, *sel, measure, &c);
      break;
    case R_BUTTON:
    case R_MORE:
      c.shape = GED_BUTTON;
      if (row->shape == R_MORE) c.tooltip = "Extended Properties";
      break;
    // Both the qualifier and the state are required. With dlg_major "x" the state is read from
    // style.draw_x_grid.istrue, and gedprops_button later puts the qualifier into draw_%s_grid in
    // the command.
    case R_CHECK: {
      c.shape = GED_CHECK;
      double v;
      if (!find_string(sel->object + ".dlg_major", &c.qualifier) ||
          !find_double(sel->object + ".style.draw_" + c.qualifier + "_grid.istrue", &v)) {
        ok = 0;
        break;
      }
      // The low byte of the truncated value; a value beyond the integers is
      // taken as not checked.
      c.checked = std::isfinite(v) && std::fabs(v) < 2147483648.0 &&
                  ((int64_t)std::trunc(v) & 0xff) != 0;
      break;
    }
    case R_LABEL:
      c.shape = GED_LABEL;
      break;
    case R_MENU: {
      c.shape = GED_MENU;
      const bool expand = id == 33060;
      const auto *items = expand ? grid_expand_items : grid_contract_items;
      // The empty label of the closing pair ends the loop. The ids follow straight on from the
      // menu's own id: 33060 has items from 33061, and 33070 has items from 33071.
      for (int k = 0; items[k].first[0]; ++k)
        c.items.emplace_back((expand ? 33061 : 33071) + k, items[k].first);
      break;
    }
  }
  if (!ok) return 0;
  *out = std::move(c);
  return 1;
}

// ---- actions -------------------------------------------------------------------------------
namespace {

// Steps 1 and 2 of a list edit: false for no choice or the entry shown;
// otherwise the choice is recorded.
bool take_choice(int id, int32_t position, GedShownIndex *shown) {
  // Choosing the entry already shown sends nothing, which spares a redundant edit. With a null
  // shown there is no record to compare with, and any position from 0 up is accepted.
  if (position < 0) return false;
  if (shown) {
    const auto it = shown->find(id);
    if (it != shown->end() && it->second == position) return false;
    (*shown)[id] = position;
  }
  return true;
}

std::string jindex(const GedSelection &sel) {
  // Starts with a blank so that it can be appended directly to a finished line. An index of 4
  // gives " jindex(4)", a negative one gives nothing and the edit applies to the whole object.
  return sel.index >= 0 ? " jindex(" + int_text(sel.index) + ")" : "";
}

// The list style edit: the template with the chosen style name, for the
// selected object, with the element index when there is one.
int apply_list_style(int id, const std::string &tmpl, const char *list, int32_t position,
                     const GedSelection &sel, GedShownIndex *shown) {
  // The name replaces "%s" in the template first, and the result then goes into the line as an
  // argument that is not scanned again. For object g.p1, name red and index 4, the template
  // style(line(color(%s))) gives: _gm_dlg_edits, object(g.p1) style(line(color(red))) jindex(4)
  if (!take_choice(id, position, shown)) return 0;
  std::string name;
  if (!style_name(list, position, &name)) return 0;
  const std::string line =
      fill("_gm_dlg_edits, object(%s) %s", {sel.object, with_name(tmpl, name)}) + jindex(sel);
  return queue(line, echoed(sel));
}

// The template of the colour list of a dot-plot line by its dot type.
std::string dot_color_template(const GedSelection &sel, int32_t type) {
  static const char *const FIRST[] = {"", "dots_ptstyle(linestyle(color(%s)))",
                                      "dot_linestyle(color(%s))",
                                      "dot_areastyle(shadestyle(color(%s)))"};
  static const char *const SECOND[] = {nullptr, "dots_ptstyle(fillcolor(%s))", nullptr,
                                       "dot_areastyle(linestyle(color(%s)))"};
  // Keeps the index within the four entries of both tables. Types 1 and 3 have a second phrase and
  // so produce two cmd() parts, one for each colour member; type 2 has a single colour and
  // produces one.
  const int t = type >= 1 && type <= 3 ? type : 0;
  // The phrases keep their "%s" for the style name.
  std::string out = "cmd(_gm_edit ." + sel.object + ".grstyle.editstyle " + FIRST[t] + " editcopy)";
  if (SECOND[t])
    out += " cmd(_gm_edit ." + sel.object + ".grstyle.editstyle " + SECOND[t] + " editcopy)";
  return out;
}

}  // namespace

// Position counts from 0 in the entries that gedprops_build supplied. The result is the number of
// command lines queued: 0 when nothing changed or something was missing, and 2 when a plot type
// change goes through in full.
int gedprops_list_chosen(int id, int32_t position, const std::string &qualifier,
                         const GedSelection *sel, GedShownIndex *shown) {
  if (!sel) return 0;
  const Cmd *cmd = cmd_of(id);
  const Row *row = row_of(id);
  if (!cmd || !row) return 0;
  const bool vis = echoed(*sel);
  std::string name;
  switch (cmd->form) {
    case F_STYLE: {
      const char *tmpl = variant_holds(row->variant, *sel) ? cmd->alt : cmd->fmt;
      return apply_list_style(id, tmpl, row->list, position, *sel, shown);
    }
    case F_DOTTYPE: {
      // The first pass settles the object and index for the epilog but leaves one "%s" for the
      // style name. Object g.p and index 2 end the template with: epilog(_gedi toolbar dotplotline
      // g.p 2)
      const std::string tmpl = fill(cmd->fmt, {sel->object, sel->object, int_text(sel->index)});
      return apply_list_style(id, tmpl, row->list, position, *sel, shown);
    }
    case F_DOTCOLOR: {
      int32_t type;
      // The type is read again at the moment of the choice, not remembered from when the list was
      // built, so the command addresses the members that belong to the current dot type.
      if (!dot_type(*sel, &type)) return 0;
      return apply_list_style(id, dot_color_template(*sel, type), "color", position, *sel, shown);
    }
    case F_PLOTTYPE: {
      // The class is resolved before take_choice, so a failure here does not mark the entry as
      // shown and the same choice can be made again.
      const cls_key type = find(sel->object + ".type");
      if (type == CLS_NULL) return 0;
      char cls[CLS_NAME_MAX + 1] = "";
      if (!cls_classname(type, cls)) return 0;
      if (!take_choice(id, position, shown)) return 0;
      if (!style_name(cls, position, &name)) return 0;
      int n = queue(fill("_gm_dlg_edits, object(%s) set(type %s)", {sel->object, name}), vis);
      // Selects the object again in the browser after its type was set. It must come second in the
      // queue, and it is skipped when the first line found no room, so no selection is sent
      // without its edit.
      if (n) n += queue(fill(".%s.BrowserSelect %s", {sel->graph, sel->object}), vis);
      return n;
    }
    case F_AXIS:
    case F_LEGEND:
    case F_LEGEND_LABEL: {
      if (!take_choice(id, position, shown)) return 0;
      if (!style_name(row->list, position, &name)) return 0;
      // The three forms differ only in their arguments. F_AXIS needs the qualifier found when the
      // control was built, F_LEGEND names the object twice, and F_LEGEND_LABEL is the one that can
      // carry an element index.
      if (cmd->form == F_AXIS) return queue(fill(cmd->fmt, {sel->object, qualifier, name}), vis);
      if (cmd->form == F_LEGEND)
        return queue(fill(cmd->fmt, {sel->object, sel->object, name}), vis);
      return queue(fill("_gm_dlg_edits, object(%s) %s",
                        {sel->object, fill(cmd->fmt, {sel->object, name})}) +
                       jindex(*sel),
                   vis);
    }
    case F_ORIENT: {
      if (!take_choice(id, position, shown)) return 0;
      std::string bar;
      if (!find_string(sel->object + ".bargraph.bargraph", &bar)) return 0;
      // Position 0 is "Vertical", hence "no" for _set_horizontal. The edit is addressed to the bar
      // graph, while the selected object is named inside cmd().
      return queue(fill(cmd->fmt, {bar, sel->object, position == 0 ? "no" : "yes"}), vis);
    }
    default:
      return 0;
  }
}

// Returns 1 when a line was queued. The text goes into the command as typed, without quoting or
// reformatting. *restore is cleared at the start and gets a text only when the scale is refused,
// so an empty string tells the caller that there is nothing to put back.
int gedprops_field_confirmed(int id, const std::string &text, const GedSelection *sel,
                             uint32_t owner, std::string *restore) {
  if (restore) restore->clear();
  if (!sel) return 0;
  const Cmd *cmd = cmd_of(id);
  if (!cmd) return 0;
  const bool vis = echoed(*sel);
  switch (cmd->form) {
    case F_FIELD_OT:
      return queue(fill(cmd->fmt, {sel->object, text}), vis);
    case F_FIELD_OT_J:
      return queue(fill(cmd->fmt, {sel->object, text}) + jindex(*sel), vis);
    case F_FIELD_OOT_SET:
      // An emptied field queues nothing for this form and then shares the code below. The plain
      // F_FIELD_OOT form sends its line even with an empty text.
      if (text.empty()) return 0;
      [[fallthrough]];
    case F_FIELD_OOT:
      return queue(fill(cmd->fmt, {sel->object, sel->object, text}), vis);
    case F_SCALE: {
      double v;
      // A nonzero result from parse_real means that the text is no number. The range is written as
      // a negated "inside" test so that a NaN is refused too. Both ends are excluded: 0 and 100
      // are refused, 99.9 passes.
      if (parse_real(text.c_str(), &v, false) || !(v > 0 && v < 100)) {
        (void)stopbox_owned(0, owner, "\"Scale:\" out of range.",
                            "Value must be greater than 0 and less than 100.");
        // The value comes from the class store and not from the field, so the caller can show what
        // is really in force.
        if (restore) *restore = number_text(cls_get_double(find(sel->object + ".gmetric_mult")));
        return 0;
      }
      return queue(fill(cmd->fmt, {sel->object, text}), vis);
    }
    default:
      return 0;
  }
}

int gedprops_button(int id, bool checked, const std::string &qualifier, const GedSelection *sel) {
  if (!sel) return 0;
  const Cmd *cmd = cmd_of(id);
  if (!cmd) return 0;
  switch (cmd->form) {
    case F_MORE: {
      // A key is opened through its view and never gets an index. Any other object gets its
      // element index after a blank, so index 3 gives "gr_ed_db", the object and then 3.
      std::string obj = sel->is_key ? sel->key_view : sel->object;
      if (!sel->is_key && sel->index >= 0) obj += " " + int_text(sel->index);
      return queue("gr_ed_db " + obj, false);
    }
    case F_SHOWGRID:
      return queue(fill(cmd->fmt, {sel->object, qualifier, checked ? "yes" : "no"}), echoed(*sel));
    case F_BARGRAPH: {
      std::string bar;
      if (!find_string(sel->object + ".bargraph.bargraph", &bar)) return 0;
      return queue(fill(cmd->fmt, {bar, sel->object}), echoed(*sel));
    }
    case F_AXISRULE:
      // The dialog's own result is for the dialog system to report.
      (void)ged_show_dialog(sel->ctx, "gr_ed_axis_rule", sel->object.c_str());
      // Zero because no command line was queued, whether or not the dialog appeared; the result
      // counts queued lines only.
      return 0;
    default:
      return 0;
  }
}

// Takes the debug level directly because it works without a selection. The ids of the menus
// themselves, 33060 and 33070, lie outside both ranges and queue nothing.
int gedprops_grid_item(int id, int debug_level) {
  const char *arg = nullptr;
  if (id >= 33061 && id <= 33069) {
    const int k = id - 33061;
    // Ids from 33067 to 33069 fall in the range but have no item, so arg stays null. As an
    // example, 33063 gives k = 2 and the line: _gm_dlg_edits , gridedit(Expand above 1)
    if (k < 6) arg = grid_expand_items[k].second;
  } else if (id >= 33071 && id <= 33079) {
    const int k = id - 33071;
    if (k < 4) arg = grid_contract_items[k].second;
  }
  if (!arg) return 0;
  return queue(fill("_gm_dlg_edits , gridedit(%s)", {arg}), debug_level >= 3);
}

bool gedprops_tool_press(GraphContext *ctx, int id, GedToolPress *out) {
  if (!ctx) return false;
  int32_t tool;
  GedCursor cursor;
  switch (id) {
    case 32910: tool = GED_TOOL_TEXT; cursor = GED_CURSOR_IBEAM; break;
    case 33028: tool = GED_TOOL_MARKER; cursor = GED_CURSOR_CROSS; break;
    case 32913: tool = GED_TOOL_GRID; cursor = GED_CURSOR_ARROW; break;
    default: return false;
  }
  GedToolPress p;
  // Pressing the button of the active tool switches back to the pointer. This must be worked out
  // before ged_set_tool_mode is called, since it depends on the mode that was active until now.
  p.tool = ctx->ged.tool_mode == tool ? GED_TOOL_POINTER : tool;
  if (p.tool == tool) {
    // Runs only when a tool is switched on. On return to the pointer, cursor and repaint keep the
    // defaults of GedToolPress.
    p.cursor = cursor;
    p.repaint = id != 32913;
  }
  // Set for the grid tool whether it is being switched on or off, unlike repaint, which is set
  // only when the text or marker tool is switched on.
  p.invalidate = id == 32913;
  ged_set_tool_mode(ctx, p.tool);
  (void)ged_mode_change(ctx, ged_debug_level > 2);
  // The mode has already been changed at this point, so passing a null out only drops the
  // description of the press and does not cancel it.
  if (out) *out = p;
  return true;
}
