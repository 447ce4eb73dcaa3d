// The bridge between a graph and its class-system objects: the current
// graph's name kept in ._Gr_Global.current_graph, the dirty flag
// .NAME.dirty, and the gdi(name) and _gedi(text) macro queries.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphjitter.h"
#include "graphwin/graphwin.h"
#include "platform/settings_store.h"

namespace {

constexpr const char CURRENT_GRAPH[] = "._Gr_Global.current_graph";

// With cap 0 nothing is written, not even a terminator. The "%s" keeps percent signs in names
// literal, and longer text is cut to cap - 1 characters.
void put(char *out, size_t cap, const char *text) {
  if (cap) snprintf(out, cap, "%s", text);
}

// The format pads the number to 18 columns; the blanks are dropped so that the expansion is just
// the number. Yes-or-no values come through as 1 or 0.
void put_num(char *out, size_t cap, double v) {
  char buf[64];
  numfmt_number_to(buf, "%18.0g", v);
  std::string s;
  for (const char *p = buf; *p; ++p)
    if (*p != ' ') s += *p;
  put(out, cap, s.c_str());
}

// A word of the query text, a leading double quote skipped.
std::string query_word(const char *chars) {
  std::string w = tok_next(chars);
  if (!w.empty() && w[0] == '"') w.erase(0, 1);
  return w;
}

}  // namespace

void gph_clear_current_name() {
  const cls_key k = cls_find_key(CURRENT_GRAPH);
  // The name is emptied only where the member exists; nothing is created here.
  if (k != CLS_NULL) (void)cls_set_string(k, "");
}

// Never null: a missing member and one without a string both give "", so callers can pass the
// result straight on.
const char *gph_current_name() {
  const cls_key k = cls_find_key(CURRENT_GRAPH);
  if (k == CLS_NULL) return "";
  int type;
  const char *s = cls_get_string(k, &type);
  return s ? s : "";
}

// A null context and an empty name both count as having no name.
bool gph_has_name(const GraphContext *ctx) { return ctx && ctx->name[0]; }

bool gph_is_dirty(const GraphContext *ctx) {
  if (!ctx) return false;
  // For a graph named Graph the path is ".Graph.dirty".
  const std::string path = std::string(".") + ctx->name + ".dirty";
  const cls_key k = cls_find_key(path.c_str());
  // Only a stored value of exactly 1 counts as dirty; a graph without the member, or with another
  // value in it, gives false.
  return k != CLS_NULL && cls_get_double(k) == 1;
}

void gph_set_dirty(const GraphContext *ctx, bool flag) {
  if (!ctx) return;
  const std::string path = std::string(".") + ctx->name + ".dirty";
  const cls_key k = cls_find_key(path.c_str());
  // A graph whose object has no dirty member is skipped silently, and gph_is_dirty goes on giving
  // false for it.
  if (k != CLS_NULL) (void)cls_set_double(k, flag ? 1 : 0);
}

void gdi_query(const char *name, char *out, size_t cap) {
  // Emptying the output first makes an unknown name expand to nothing, since the function then
  // falls through to its end.
  put(out, cap, "");
  const std::string n = name;
  const GraphContext *c = gdi_current;
  // Answered before the test for a current gdi graph because it asks gph_current instead, so it
  // works while gdi_current is null.
  if (n == "topwindow") {
    const GraphContext *top = gph_current();
    put(out, cap, top ? top->name : "");
    return;
  }
  if (!c) {
    // Without a graph, every name other than topwindow gives "1", including unknown ones.
    put(out, cap, "1");
    return;
  }
  // Pairs a query name with a pointer to a member of the context, so another plain double register
  // needs only a row in the table.
  struct Reg {
    const char *name;
    double GraphContext::*field;
  };
  static const Reg regs[] = {{"xalpha", &GraphContext::xalpha}, {"xbeta", &GraphContext::xbeta},
                             {"yalpha", &GraphContext::yalpha}, {"ybeta", &GraphContext::ybeta},
                             {"gbeta", &GraphContext::gbeta},   {"jitterseed", &GraphContext::jitterseed},
                             {"xsize", &GraphContext::xsize},   {"ysize", &GraphContext::ysize}};
  for (const Reg &r : regs)
    if (n == r.name) return put_num(out, cap, c->*r.field);
  // The new seed is only reported; the context's own jitterseed isn't changed here.
  if (n == "newjitterseed") return put_num(out, cap, gph_random_seed());
  if (n == "xmetric") return put_num(out, cap, c->page_width);
  if (n == "ymetric") return put_num(out, cap, c->page_height);
  if (n == "xtransform" || n == "ytransform") {
    const int t = n[0] == 'x' ? c->xtransform : c->ytransform;
    // The codes are those that TRANSFORMS gives the xtransform and ytransform subcommands: 1
    // linear, 2 ln.
    return put(out, cap, t == 1 ? "linear" : t == 2 ? "ln" : "unknown");
  }
  // An axis is reversed when its lower bound is above its upper one: bounds of 10 and 0 give 1,
  // equal bounds give 0.
  if (n == "xreverse") return put_num(out, cap, c->xmin > c->xmax);
  if (n == "yreverse") return put_num(out, cap, c->ymin > c->ymax);
  if (n == "xcur") return put_num(out, cap, c->cur_x);
  if (n == "ycur") return put_num(out, cap, c->cur_y);
  // The order has to match the elements of the context's text_box, since the index of the name
  // picks the value.
  static const char *const text_box[] = {"x0text", "y0text", "x1text", "y1text"};
  for (int i = 0; i < 4; ++i)
    if (n == text_box[i]) return put_num(out, cap, c->text_box[i]);
  if (n == "maybedraw") return put(out, cap, c->device_on ? "yes" : "no");
  // The context stores the opposite sense, so the answer is turned round.
  if (n == "record") return put(out, cap, c->record_off ? "no" : "yes");
}

void gedi_query(const char *text, char *out, size_t cap) {
  put(out, cap, "");
  // The graph is found through the name in the class store, not through gdi_current, so the two
  // query functions can answer about different graphs.
  GraphContext *c = gph_find_by_name(gph_current_name());
  if (!c) return;
  if (strcmp(text, "mode") == 0) return put_num(out, cap, c->ged.tool_mode);
  if (strcmp(text, "dragable") == 0) return put_num(out, cap, c->ged.drag_mode);
  if (strcmp(text, "dragging") == 0) return put_num(out, cap, c->ged.drag_active);
  // The queries below run the tokenizer over their own text, so its state is saved first and put
  // back at the end. A return between the two would leave the caller's line lost.
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(text);
  const std::string word = tok_next(tok_chars_std);
  if (word == "browser") {
    if (tok_is(tok_next(tok_chars_std), "nameof")) {
      const std::string obj = query_word(" \"");
      // The graph's own object, or one the class store holds; otherwise no
      // object is asked about.
      const bool known = obj == c->name || cls_find_key(obj.c_str()) != CLS_NULL;
      std::string buf(cap ? cap : 1, '\0');
      gui_browser_object_path(c, known ? obj.c_str() : "", buf.data(), buf.size());
      put(out, cap, buf.c_str());
    }
  } else if (word == "pref") {
    const std::string first = query_word(tok_chars_std);
    const std::string setting = tok_next(tok_chars_std);
    // An empty first word gives an empty subkey; otherwise the prefix is added, so "x" becomes
    // "gedi_x".
    const std::string subkey = first.empty() ? "" : "gedi_" + first;
    std::string buf(cap ? cap : 1, '\0');
    // The output is written only when the read reports success; otherwise it stays empty from the
    // start of the function.
    if (reg_read_setting(subkey.c_str(), setting.c_str(), "", buf.data(), buf.size()))
      put(out, cap, buf.c_str());
  }
  tok_restore_all(&saved);
}
