// The `_gedi` command: the graph editing programs' one way to set the Graph
// Editor state of the current graph, drive its browser, right menu,
// toolbar and frame, keep preferences and open dialogs.  Every argument is
// read and checked before anything is stored.
#include "graphwin/gedicmd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"

namespace {

// The three separator sets: words, signed numbers and class paths.
const char *const WORD = tok_chars_std;
const char *const NUMBER = tok_chars_name;
const char *const NAME = tok_chars_min;

// Longest preference key and name, and value.
constexpr size_t PREF_KEY_MAX = 96, PREF_VALUE_MAX = 498;
// Longest dialog name, and argument text of a dialog.
constexpr size_t DIALOG_NAME_MAX = 32, DIALOG_ARGS_MAX = 5399;

std::string next(const char *chars) { return tok_next(chars); }

// A leading double quote skipped.
std::string skip_quote(std::string w) {
  if (!w.empty() && w[0] == '"') w.erase(0, 1);
  return w;
}

// Quotes removed: the leading one, and a closing one at the word's end.
std::string unquote(std::string w) {
  if (!w.empty() && w[0] == '"') {
    w.erase(0, 1);
    if (!w.empty() && w.back() == '"') w.pop_back();
  }
  return w;
}

int nothing_more() { return cmd_parse_options_only(false); }

bool all_digits(const std::string &w) {
  if (w.empty()) return false;
  for (unsigned char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

// A word of digits only with a value lo to hi.
bool small_number(const std::string &w, int lo, int hi, int *out) {
  if (!all_digits(w) || w.size() > 9) return false;
  const int v = std::atoi(w.c_str());
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The leading integer of a word after an optional sign; 0 without digits.
// Held to the 32-bit range.
int64_t leading_int(const std::string &w) {
  size_t i = 0;
  bool neg = false;
  if (i < w.size() && (w[i] == '-' || w[i] == '+')) neg = w[i++] == '-';
  int64_t v = 0;
  for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i)
    v = std::min<int64_t>(v * 10 + (w[i] - '0'), (int64_t)INT32_MAX + 1);
  v = neg ? -v : v;
  return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// An integer of the number set; false when it is none.
bool read_int(int32_t *v) { return parse_int(next(NUMBER).c_str(), v) == 0; }

// A real of the number set, missing values allowed; the word kept for the
// message.
bool read_real(double *v, std::string *word = nullptr) {
  const std::string w = next(NUMBER);
  if (word) *word = w;
  return !parse_real(w.c_str(), v, true);
}

// A 1-based number as a 0-based index; false outside the 32-bit range.
bool minus_one(int32_t n, int32_t *out) {
  const int64_t v = (int64_t)n - 1;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = (int32_t)v;
  return true;
}

// An object argument: a class path of the name set, a leading quote
// skipped, "." or an existing object; false (word still set) otherwise.
bool object_arg(std::string *word) {
  *word = skip_quote(next(NAME));
  if (*word == ".") return true;
  return !word->empty() && cls_find_key(word->c_str()) != CLS_NULL;
}

// The flag of "redo", "undo" and "pending": the value truncated, tested in
// double arithmetic so that no value is out of range.
bool truthy(double v) { return std::trunc(v) != 0.0; }

// ---- subcommands ---------------------------------------------------------------------------

int sub_debug() {
  const std::string w = next(WORD);
  int level = 0;
  if (!w.empty() && !small_number(w, 0, 4, &level)) return err_notallowed(w.c_str());
  if (int rc = nothing_more()) return rc;
  ged_set_debug(level);
  return 0;
}

int sub_dragable(GraphContext *ctx) {
  const std::string w = next(WORD);
  const int64_t n = leading_int(w);
  if (n < 0 || n > 3) return err_notallowed(w.c_str());
  if (int rc = nothing_more()) return rc;
  ged_set_drag_mode(ctx, (int)n);
  return 0;
}

int sub_mode(GraphContext *ctx) {
  const std::string w = next(WORD);
  int mode = 0;
  if (!small_number(w, 1, 6, &mode)) return err_notallowed(w.c_str());
  if (int rc = nothing_more()) return rc;
  ged_set_tool_mode(ctx, mode);
  return 0;
}

int sub_extent(GraphContext *ctx) {
  const std::string type = unquote(next(WORD));
  const std::string name = unquote(next(WORD));
  // The kind field holds 33 characters: a longer type is refused, never cut.
  if (type.size() >= GED_KIND_SIZE) return err_notallowed(type.c_str());
  if (!name.empty() && cls_find_key(name.c_str()) == CLS_NULL) return err_notallowed(name.c_str());
  int32_t box[4];
  for (int32_t &b : box) {
    std::string w;
    double v;
    // A value outside the coordinates' range has no integer: refused.
    if (!read_real(&v, &w) || !(v > (double)INT32_MIN - 1 && v < (double)INT32_MAX + 1))
      return err_notallowed(w.c_str());
    b = (int32_t)v;
  }
  if (int rc = nothing_more()) return rc;
  ged_set_extent(ctx, type.c_str(), name.c_str(), box[0], box[1], box[2], box[3]);
  return 0;
}

int sub_plotextent(GraphContext *ctx) {
  int32_t a, b, n[4] = {0, 0, 0, 0};
  if (!read_int(&a)) return 198;
  const std::string type = unquote(next(WORD));
  if (!read_int(&b) || !read_int(&n[0]) || !read_int(&n[1])) return 198;
  if (a != 1 && (!read_int(&n[2]) || !read_int(&n[3]))) return 198;
  double r[5];
  for (double &v : r)
    if (!read_real(&v)) return 198;
  int32_t g = 0;
  if (!read_int(&g)) g = 0;
  int32_t var[4], obs;
  for (int i = 0; i < 4; ++i)
    if (!minus_one(n[i], &var[i])) return 198;
  if (!minus_one(g, &obs)) return 198;
  if (type.size() >= GED_OBJECT_SIZE) return 198;
  int kind = ged_object_kind_a(type.c_str());
  if (kind <= 0) kind = GED_KIND_SCATTER;
  ged_set_plot_extent(ctx, type.c_str(), kind, b, var, r, r[4], obs);
  return 0;
}

int sub_mlabelextent(GraphContext *ctx) {
  int32_t a, b, n[4] = {0, 0, 0, 0};
  if (!read_int(&a) || !read_int(&b) || !read_int(&n[0]) || !read_int(&n[1])) return 198;
  if ((a == 3 || a == 4) && (!read_int(&n[2]) || !read_int(&n[3]))) return 198;
  double r[4];
  for (double &v : r)
    if (!read_real(&v)) return 198;
  double x = 0, y = 0;
  int32_t g = 0, h = 0;
  if (a == 1 || a == 3) {
    if (!read_real(&x) || !read_real(&y)) return 198;
    if (!read_int(&g)) g = 0;
  } else if (a == 2 || a == 4) {
    if (!read_real(&x) || !read_int(&h)) return 198;
  }
  int32_t var[4], obs, clock;
  for (int i = 0; i < 4; ++i)
    if (!minus_one(n[i], &var[i])) return 198;
  if (!minus_one(g, &obs) || !minus_one(h, &clock)) return 198;
  ged_set_mlabel_extent(ctx, b, var, r, x, y, clock, obs);
  return 0;
}

int sub_pointonobject(GraphContext *ctx) {
  double xy[2];
  for (double &v : xy) {
    std::string w;
    if (!read_real(&v, &w)) return err_notallowed(w.c_str());
  }
  if (int rc = nothing_more()) return rc;
  ged_point_on_object(ctx, xy[0], xy[1]);
  return 0;
}

int sub_pref(GraphContext *ctx) {
  const std::string group = skip_quote(next(NAME));
  const std::string name = skip_quote(next(NAME));
  const std::string value = skip_quote(next(NAME));
  const std::string key = "gedi_" + group;
  if (key.size() > PREF_KEY_MAX || name.size() > PREF_KEY_MAX || value.size() > PREF_VALUE_MAX)
    return 1;
  (void)ged_pref_write(ctx, key.c_str(), name.c_str(), value.c_str());
  return 0;
}

int sub_prefclear(GraphContext *ctx) {
  const std::string group = skip_quote(next(NAME));
  const std::string name = skip_quote(next(NAME));
  const std::string key = "gedi_" + group;
  if (key.size() > PREF_KEY_MAX || name.size() > PREF_KEY_MAX) return 1;
  (void)ged_pref_clear(ctx, key.c_str(), name.c_str());
  return 0;
}

// "redo" and "undo": a flag and a text.
int sub_history(GraphContext *ctx, bool redo) {
  double flag;
  std::string w;
  if (!read_real(&flag, &w)) return err_notallowed(w.c_str());
  const std::string text = unquote(next(WORD));
  if (int rc = nothing_more()) return rc;
  (redo ? ged_set_redo : ged_set_undo)(ctx, truthy(flag), text.c_str());
  return 0;
}

int sub_rightmenu(GraphContext *ctx) {
  const std::string w = next(WORD);
  if (w == "clear") {
    ged_rightmenu_clear(ctx);
    return 0;
  }
  if (w == "add") {
    int32_t n, index;
    if (!read_int(&n) || !minus_one(n, &index)) return 198;
    const std::string text = skip_quote(next(NAME));
    const std::string kind = skip_quote(next(NAME));
    const std::string command = skip_quote(next(NAME));
    ged_rightmenu_add(ctx, index, text.c_str(), kind.c_str(), command.c_str());
    return 0;
  }
  if (w == "show") {
    ged_rightmenu_show(ctx);
    return 0;
  }
  return 199;
}

int sub_show(GraphContext *ctx) {
  if (int rc = nothing_more()) return rc;
  ged_show(ctx);
  return 0;
}

int sub_showdialog(GraphContext *ctx) {
  const std::string dialog = next(WORD);
  // A longer name is refused: a cut one could open another dialog.
  if (dialog.size() > DIALOG_NAME_MAX) return err_notallowed(dialog.c_str());
  std::string object;
  if (!object_arg(&object)) return err_notallowed(object.c_str());
  std::string args = object;
  for (std::string w = next(WORD); !w.empty(); w = next(WORD)) {
    w = skip_quote(w);
    if (args.size() + 1 + w.size() > DIALOG_ARGS_MAX) break;
    args += ' ';
    args += w;
  }
  return ged_show_dialog(ctx, dialog.c_str(), args.c_str());
}

int sub_stopeditor(GraphContext *ctx) {
  gph_set_dirty(ctx, false);
  gui_graph_toggle_editor(ctx);
  return 0;
}

int sub_toolbar(GraphContext *ctx) {
  GraphEditState &s = ctx->ged;
  std::string type = skip_quote(next(WORD));
  const bool key2 = type.rfind("key_2_", 0) == 0, key = !key2 && type.rfind("key_", 0) == 0;
  s.toolbar_is_key2 = key2;
  s.toolbar_is_key = key;
  if (key2) type.erase(0, 6);
  else if (key) type.erase(0, 4);
  const int kind = ged_object_kind_b(type.c_str());
  if (type.empty() || kind < 0) {
    s.toolbar_kind = 0;
    return err_notallowed(type.c_str());
  }
  if (type == "none") {
    ged_set_toolbar(ctx, "none", "", -1);
    return 0;
  }
  std::string object;
  if (!object_arg(&object)) return err_notallowed(object.c_str());
  if (key || key2) {
    // Neither path is cut: one that does not fit its field is refused.
    if (object.size() >= sizeof s.toolbar_key_view ||
        object.size() + 5 >= sizeof s.toolbar_object)
      return err_notallowed(object.c_str());
    std::snprintf(s.toolbar_key_view, sizeof s.toolbar_key_view, "%s", object.c_str());
    object += ".view";
  }
  const std::string w = next(NUMBER);
  const int32_t index = w.empty() ? -1 : (int32_t)leading_int(w);
  if (int rc = nothing_more()) return rc;
  ged_set_toolbar(ctx, type.c_str(), object.c_str(), index);
  return 0;
}

int sub_cursor(GraphContext *ctx) {
  const std::string w = next(WORD);
  if (w != "busy" && w != "standard") return 199;
  ged_set_busy(ctx, w == "busy");
  return 0;
}

int sub_pending(GraphContext *ctx) {
  double v;
  std::string w;
  if (!read_real(&v, &w)) return err_notallowed(w.c_str());
  ctx->ged.pending = truthy(v);
  return nothing_more();
}

int sub_transform(GraphContext *ctx, bool is_x) {
  const std::string w = next(WORD);
  if (w != "linear" && w != "log") return err_notallowed(w.c_str());
  if (int rc = nothing_more()) return rc;
  ged_set_transform(ctx, is_x, w == "linear" ? 1 : 2);
  return 0;
}

int sub_dirtychanged(GraphContext *ctx) {
  gui_update_graph_title(ctx, ctx->name);
  return 0;
}

int sub_browser(GraphContext *ctx) {
  const std::string w = next(WORD);
  std::string object;
  if (w == "append") {
    const std::string path = skip_quote(next(NAME));
    if (!object_arg(&object)) return err_notallowed(object.c_str());
    int32_t hide, lock;
    if (!read_int(&hide) || !read_int(&lock)) return 198;
    ged_browser_append(ctx, path.c_str(), object.c_str(), hide, lock);
    return 0;
  }
  if (w == "modify") {
    if (!object_arg(&object)) return err_notallowed(object.c_str());
    const std::string what = skip_quote(next(NAME));
    int32_t value;
    if (!read_int(&value)) return 198;
    ged_browser_modify(ctx, object.c_str(), what.c_str(), value);
    return 0;
  }
  if (w == "reinit") {
    ged_browser_reinit(ctx);
    return 0;
  }
  if (w == "refresh") {
    ged_browser_refresh(ctx);
    return 0;
  }
  if (w != "delete" && w != "selected" && w != "altsel") return 199;
  if (!object_arg(&object)) return err_notallowed(object.c_str());
  if (w == "delete") ged_browser_delete(ctx, object.c_str());
  else if (w == "selected") ged_browser_selected(ctx, object.c_str());
  else ged_browser_altsel(ctx, object.c_str());
  return 0;
}

struct Sub {
  const char *word;
  int (*run)(GraphContext *ctx);
};

// In the order the words are compared.
constexpr Sub SUBS[] = {
    {"browser", sub_browser},
    {"dragable", sub_dragable},
    {"extent", sub_extent},
    {"gridinit",
     [](GraphContext *ctx) {
       if (int rc = nothing_more()) return rc;
       ged_grid_init(ctx);
       return 0;
     }},
    {"mode", sub_mode},
    {"plotextent", sub_plotextent},
    {"mlabelextent", sub_mlabelextent},
    {"pointonobject", sub_pointonobject},
    {"pref", sub_pref},
    {"prefclear", sub_prefclear},
    {"redo", [](GraphContext *ctx) { return sub_history(ctx, true); }},
    {"rightmenu", sub_rightmenu},
    {"show", sub_show},
    {"showdialog", sub_showdialog},
    {"starteditor",
     [](GraphContext *ctx) {
       gui_graph_toggle_editor(ctx);
       return 0;
     }},
    {"stopeditor", sub_stopeditor},
    {"toolbar", sub_toolbar},
    {"cursor", sub_cursor},
    {"pending", sub_pending},
    {"undo", [](GraphContext *ctx) { return sub_history(ctx, false); }},
    {"xtransform", [](GraphContext *ctx) { return sub_transform(ctx, true); }},
    {"ytransform", [](GraphContext *ctx) { return sub_transform(ctx, false); }},
    {"dirtychanged", sub_dirtychanged},
};

}  // namespace

int gedi_cmd() {
  if (ged_debug_level == 2 || ged_debug_level == 4) {
    out_class = OUT_INPUT;
    out_text(cmd_line ? cmd_line : "");
    out_newline();
    out_flush();
  }
  const std::string word = next(WORD);
  if (word == "debug") return sub_debug();
  GraphContext *ctx = gph_find_by_name(gph_current_name());
  // Without the current graph's window every line succeeds and does nothing.
  if (!ctx || !ctx->window) return 0;
  for (const Sub &s : SUBS)
    if (word == s.word) return s.run(ctx);
  return 199;
}
