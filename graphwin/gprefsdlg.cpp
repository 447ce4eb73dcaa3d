// The graph preferences sheets: the copies kept while a sheet is open, the
// number fields of every page as one table, the lists, boxes and colour
// buttons of the pages, and the redraw of every graph window.
#include "graphwin/gprefsdlg.h"

#include <cstdio>
#include <cstring>

#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/checks.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/stypop.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/graphwin.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/winsvc.h"

// Sits between the front end's two sheets and the global settings records. The front end passes a
// page and a control number; number fields are found in FIELDS, while lists, boxes and fonts go
// through record_of or a switch on the page, and accepted input lands in the live records at once.
// Both ways of opening a sheet call keep() first, wait in gprefs_sheet_show, call put_back() if
// gprefs_cancelled ran meanwhile, and then redraw the graph windows. The shared pen_scheme decides
// which scheme record the Schemes page reads and writes.
void (*gprefs_sheet_show)(bool old, bool apply, UiId parent) = nullptr;

namespace {

constexpr const char *SET_W = "set_w";
// Text limits in characters: 3 holds the upper bound 500, 4 holds 9999, and 7 has room for the
// largest size as gprefs_real_text prints it, "20.000".
constexpr int MAG_LIMIT = 3, RES_LIMIT = 4, REAL_LIMIT = 7;
// Index of "Custom 1" in PEN_SCHEME_NAMES; scheme_editable refuses the schemes below it, 0 to 2.
constexpr int FIRST_CUSTOM = 3;

// What a sheet puts back on Cancel.
struct Kept {
  char scheme[SCHEME_MAX + 1];
  unsigned char printcolor, copycolor, autotabgraphs;
  GphScreenSettings screen;
  GphExportSettings printer;
  GphWmfSettings wmf;
  GphScheme schemes[GPH_NSCHEMES];
};
// One set of copies serves both sheets, so a second keep() before put_back() replaces the state to
// return to.
Kept kept;
bool sheet_open = false, cancelled = false;
int pen_scheme = 0;  // the Schemes page's, kept between openings
// Handed to the colour chooser at each call and not part of Kept, so put_back leaves it alone.
uint32_t custom_colours[16];
// The General page's scheme list: names and labels, both present or none.
bool have_schemes = false;
// Entry i of both lists belongs to the same scheme, so an index into the labels shown also picks
// the name to store.
std::vector<std::string> scheme_names, scheme_labels;

// A setting newly offered by a page has to be copied here and in put_back, or Cancel would leave
// it changed.
void keep() {
  std::memcpy(kept.scheme, scheme, sizeof kept.scheme);
  kept.printcolor = printcolor;
  kept.copycolor = copycolor;
  kept.autotabgraphs = autotabgraphs;
  kept.screen = gexp_screen;
  kept.printer = gexp_printer;
  kept.wmf = gexp_wmf;
  std::memcpy(kept.schemes, gph_schemes, sizeof kept.schemes);
  // A Cancel of the previous sheet would otherwise still count and undo the changes made in this
  // one.
  cancelled = false;
}

// Restores the records in memory and writes nothing to the settings store. pen_scheme is left out,
// so the scheme shown on the Schemes page survives a Cancel.
void put_back() {
  std::memcpy(scheme, kept.scheme, sizeof kept.scheme);
  printcolor = kept.printcolor;
  copycolor = kept.copycolor;
  autotabgraphs = kept.autotabgraphs;
  gexp_screen = kept.screen;
  gexp_printer = kept.printer;
  gexp_wmf = kept.wmf;
  std::memcpy(gph_schemes, kept.schemes, sizeof kept.schemes);
}

GraphContext *redraw_one(GraphContext *ctx, void *) {
  // Set before the redraw, which must find it there: refreshing all graphs is not meant to raise
  // any of them.
  ctx->no_activate = 1;
  gph_window_redraw(ctx);
  return nullptr;
}

// ---- the number fields ------------------------------------------------------------
enum FieldKind { F_INT, F_REAL, F_SIZE };
// lo and hi count for F_INT alone; the real kinds carry 0, 0, and F_SIZE has its range in
// gprefs_size_field. The accessor that matches kind must be set, since gprefs_edit and
// gprefs_field_text call it without a null test.
struct Field {
  int page, control;
  FieldKind kind;
  int32_t lo, hi;
  // The stored value: one of the two, found at the time of use.
  int32_t *(*ival)();
  double *(*dval)();
};

// Reads pen_scheme at each call, which is why the table holds functions and not addresses: control
// 1050 edits another record as soon as another scheme is chosen.
int32_t *symmag(int i) { return &gph_schemes[pen_scheme].symmag[i]; }

// The cast hides the declared type of the member, so a field listed with IV must be a 32-bit
// integer.
#define IV(expr) [] { return (int32_t *)&(expr); }, nullptr
#define DV(expr) nullptr, [] { return &(expr); }
// Two rows may share storage: control 1003 of GP_PRINTER and of OG_PRINTER both edit
// gexp_printer.mag, so a change in one sheet shows in the other.
const Field FIELDS[] = {
    {GP_PRINTER, 1003, F_INT, 1, 500, IV(gexp_printer.mag)},
    {GP_PRINTER, 1004, F_INT, 1, 500, IV(gexp_printer.xmag)},
    {GP_PRINTER, 1005, F_INT, 1, 500, IV(gexp_printer.ymag)},
    {GP_PRINTER, 1006, F_REAL, 0, 0, DV(gexp_printer.lmargin)},
    {GP_PRINTER, 1007, F_REAL, 0, 0, DV(gexp_printer.tmargin)},
    {GP_CLIPBOARD, 1003, F_INT, 1, 500, IV(gexp_wmf.mag)},
    {GP_CLIPBOARD, 1004, F_INT, 1, 500, IV(gexp_wmf.xmag)},
    {GP_CLIPBOARD, 1005, F_INT, 1, 500, IV(gexp_wmf.ymag)},
    {GP_CLIPBOARD, 1006, F_INT, 1, 9999, IV(gexp_wmf.resx)},
    {GP_CLIPBOARD, 1007, F_INT, 1, 9999, IV(gexp_wmf.resy)},
    {OG_WINDOW, 1001, F_SIZE, 0, 0, DV(gexp_screen.xsize)},
    {OG_WINDOW, 1002, F_SIZE, 0, 0, DV(gexp_screen.ysize)},
    {OG_PRINTER, 1001, F_SIZE, 0, 0, DV(gexp_printer.xsize)},
    {OG_PRINTER, 1002, F_SIZE, 0, 0, DV(gexp_printer.ysize)},
    {OG_PRINTER, 1003, F_INT, 1, 500, IV(gexp_printer.mag)},
    {OG_PRINTER, 1004, F_INT, 1, 500, IV(gexp_printer.xmag)},
    {OG_PRINTER, 1005, F_INT, 1, 500, IV(gexp_printer.ymag)},
    {OG_PRINTER, 1006, F_REAL, 0, 0, DV(gexp_printer.lmargin)},
    {OG_PRINTER, 1007, F_REAL, 0, 0, DV(gexp_printer.tmargin)},
    {OG_CLIPBOARD, 1001, F_SIZE, 0, 0, DV(gexp_wmf.xsize)},
    {OG_CLIPBOARD, 1002, F_SIZE, 0, 0, DV(gexp_wmf.ysize)},
    {OG_CLIPBOARD, 1003, F_INT, 1, 500, IV(gexp_wmf.mag)},
    {OG_CLIPBOARD, 1004, F_INT, 1, 500, IV(gexp_wmf.xmag)},
    {OG_CLIPBOARD, 1005, F_INT, 1, 500, IV(gexp_wmf.ymag)},
    {OG_CLIPBOARD, 1006, F_INT, 1, 9999, IV(gexp_wmf.resx)},
    {OG_CLIPBOARD, 1007, F_INT, 1, 9999, IV(gexp_wmf.resy)},
    // The symbol fields in the order of their controls: All, x, O, o, S,
    // T, d, p; the record keeps All, O, o, S, T, d, p, x.
    {OG_SCHEMES, 1050, F_INT, 1, 500, [] { return symmag(0); }, nullptr},
    {OG_SCHEMES, 1051, F_INT, 1, 500, [] { return symmag(7); }, nullptr},
    {OG_SCHEMES, 1052, F_INT, 1, 500, [] { return symmag(1); }, nullptr},
    {OG_SCHEMES, 1053, F_INT, 1, 500, [] { return symmag(2); }, nullptr},
    {OG_SCHEMES, 1054, F_INT, 1, 500, [] { return symmag(3); }, nullptr},
    {OG_SCHEMES, 1055, F_INT, 1, 500, [] { return symmag(4); }, nullptr},
    {OG_SCHEMES, 1056, F_INT, 1, 500, [] { return symmag(5); }, nullptr},
    {OG_SCHEMES, 1057, F_INT, 1, 500, [] { return symmag(6); }, nullptr},
};
#undef IV
#undef DV

// Both numbers are needed, as controls repeat across pages: 1003 is a magnification of the printer
// on one page and of the metafile on another. Null means that the control is not a number field.
const Field *field_of(int page, int control) {
  for (const Field &f : FIELDS)
    if (f.page == page && f.control == control) return &f;
  return nullptr;
}

// The record of a page: pen scheme, sizes and their box, font face.
struct PageRecord {
  int32_t *scheme;
  uint8_t *usegphsize;
  char *fontface;
};
// The General page shares the screen record with the old Graph Window page. OG_SCHEMES and unknown
// pages get null pointers, so a caller checks the page or fontface before using them.
PageRecord record_of(int page) {
  switch (page) {
    case GP_GENERAL:
    case OG_WINDOW: return {&gexp_screen.scheme, &gexp_screen.usegphsize, gexp_screen.fontface};
    case GP_PRINTER:
    case OG_PRINTER:
      return {&gexp_printer.scheme, &gexp_printer.usegphsize, gexp_printer.fontface};
    case GP_CLIPBOARD:
    case OG_CLIPBOARD: return {&gexp_wmf.scheme, &gexp_wmf.usegphsize, gexp_wmf.fontface};
    default: return {nullptr, nullptr, nullptr};
  }
}
bool old_record_page(int page) { return page == OG_WINDOW || page == OG_PRINTER || page == OG_CLIPBOARD; }

const char *const PEN_SCHEME_NAMES[GPH_NSCHEMES] = {"Black background", "White background",
                                                    "Monochrome",       "Custom 1",
                                                    "Custom 2",         "Custom 3"};
const char *const COLOUR_MAPS[5] = {"Automatic", "As-is", "Grayscale 1", "Grayscale 2",
                                    "Grayscale 3"};

bool scheme_editable() { return pen_scheme >= FIRST_CUSTOM && pen_scheme < GPH_NSCHEMES; }

// A face longer than GEXP_FONT_SIZE - 1 bytes is cut to fit, and null text stores an empty face.
void copy_face(char *dst, const char *text) {
  std::snprintf(dst, GEXP_FONT_SIZE, "%s", text ? text : "");
}

}  // namespace

// ---- field rules ------------------------------------------------------------------
bool gprefs_int_field(const char *text, int32_t lo, int32_t hi, int32_t *out) {
  if (!text) return false;
  // A whole number and nothing after it but blanks.
  const char *p = text;
  while (*p == ' ') ++p;
  // p stays on the first character while q runs over sign and digits, so " 12 " is parsed as "12";
  // "12a" and "1 2" are refused where the blanks end.
  const char *q = p;
  if (*q == '+' || *q == '-') ++q;
  // Refuses empty text and a sign standing alone.
  if (*q < '0' || *q > '9') return false;
  while (*q >= '0' && *q <= '9') ++q;
  const char *end = q;
  while (*end == ' ') ++end;
  if (*end) return false;
  int32_t v = 0;
  // The length counts the sign and leading zeros: ten characters pass, eleven are refused even if
  // their value would be in range.
  if (parse_int(std::string(p, q).c_str(), &v) != 0 || q - p > 10) return false;
  // out is often the live setting itself, so it is written only after this last test; a refused
  // text leaves the old value in force.
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool gprefs_real_field(const char *text, double *out) {
  if (!text) return false;
  // Parsed into a local, because the setting must keep its value when the parser reports failure.
  double v = 0;
  // At most the first 80 characters are read.
  if (parse_real_n(text, strnlen(text, 80), &v, false)) return false;
  *out = v;
  return true;
}

bool gprefs_size_field(const char *text, double *out) {
  double v = 0;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too. "0.5"
  // and "20" pass, "0.49" does not.
  if (!gprefs_real_field(text, &v) || !(v >= 0.5 && v <= 20.0)) return false;
  *out = v;
  return true;
}

// Rounds for display: 0.12345 shows as "0.123". The stored value keeps its full precision until
// the field is edited.
std::string gprefs_real_text(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

// ---- the sheets -------------------------------------------------------------------
bool gprefs_sheet_is_open() { return sheet_open; }

void gprefs_redraw_all() { (void)gph_window_iterate(redraw_one, nullptr); }

// Only raises the flag; the copies go back after gprefs_sheet_show has returned.
void gprefs_cancelled() { cancelled = true; }

// The kept copies are not renewed here, so a Cancel after Apply still returns to the state at
// opening.
void gprefs_applied() { gprefs_redraw_all(); }

void gph_prefs_dialog(UiId owner) {
  // Without windows (the terminal and batch) nothing opens.
  if (sheet_open || !gprefs_sheet_show) return;
  // Set before anything is shown, so that a second request while the sheet is up returns at the
  // test above.
  sheet_open = true;
  GraphContext *cur = gph_current();
  // Is 0 when there is no current graph with a view; the sheet then has no Apply button and
  // belongs to owner.
  const UiId graph = graphwin_view_of(cur);
  keep();
  (void)gui_modal_begin_end(graph, true, 1);
  gprefs_sheet_show(false, graph != 0, graph ? graph : owner);
  (void)gui_modal_begin_end(graph, false, 1);
  if (graph) gph_activate_current();
  // Settings are written on the way out without Cancel, so what Apply showed and Cancel took back
  // never reaches the store.
  if (cancelled) {
    put_back();
  } else {
    (void)reg_write_setting(SET_W, "scheme", scheme);
    (void)pref_write_int(SET_W, "printcolor", printcolor);
    (void)pref_write_int(SET_W, "copycolor", copycolor);
    (void)pref_write_int(SET_W, "autotabgraphs", autotabgraphs);
  }
  // Comes after put_back, so a cancelled sheet leaves the windows drawn with the restored
  // settings.
  gprefs_redraw_all();
  sheet_open = false;
}

int oldgprefs_cmd() {
  if (!gprefs_sheet_show) return 0;
  const UiId graph = graphwin_view_of(gph_current());
  // The same keep and put_back bracket as the other sheet, but nothing is written to the settings
  // store, and the result is 0 even after Cancel.
  keep();
  gprefs_sheet_show(true, graph != 0, 0);
  if (cancelled) put_back();
  gprefs_redraw_all();
  return 0;
}

// ---- the pages --------------------------------------------------------------------
int gprefs_field_limit(int page, int control) {
  const Field *f = field_of(page, control);
  if (!f) return 0;
  if (f->kind != F_INT) return REAL_LIMIT;
  // The bound picks the width: 500 gives 3 characters, 9999 gives 4.
  return f->hi > 500 ? RES_LIMIT : MAG_LIMIT;
}

std::string gprefs_field_text(int page, int control) {
  const Field *f = field_of(page, control);
  if (!f) return "";
  if (f->kind == F_INT) return std::to_string(*f->ival());
  return gprefs_real_text(*f->dval());
}

bool gprefs_edit(int page, int control, const char *text) {
  // Runs on each edit, so a half-typed text may be stored on the way: a size typed as "12" is
  // first 1, then 12. Text that fails its rule leaves the last good value.
  const Field *f = field_of(page, control);
  if (f) {
    switch (f->kind) {
      case F_INT: (void)gprefs_int_field(text, f->lo, f->hi, f->ival()); break;
      case F_REAL: (void)gprefs_real_field(text, f->dval()); break;
      case F_SIZE: (void)gprefs_size_field(text, f->dval()); break;
    }
  }
  // Every edit of a page's field makes the sheet changed.
  return page != GP_GENERAL;
}

bool gprefs_checked(int page, int control) {
  const PageRecord r = record_of(page);
  switch (page) {
    case GP_GENERAL: return control == 1015 && autotabgraphs;
    case GP_PRINTER: return control == 1102 && gexp_printer.preview;
    // The two radio buttons show one flag from opposite sides: 1101 is on when copyasemf is set,
    // 1102 when it is clear.
    case GP_CLIPBOARD: return control == 1101 ? gexp_wmf.copyasemf : control == 1102 && !gexp_wmf.copyasemf;
    case OG_WINDOW:
    case OG_PRINTER:
    case OG_CLIPBOARD:
      if (control == 1101) return *r.usegphsize;
      if (control == 1102 && page == OG_WINDOW) return gexp_screen.dithick;
      if (control == 1102 && page == OG_PRINTER) return gexp_printer.preview;
      return false;
    default: return false;
  }
}

bool gprefs_click(int page, int control, bool checked) {
  const PageRecord r = record_of(page);
  const uint8_t on = checked ? 1 : 0;
  switch (page) {
    case GP_GENERAL:
      if (control == 1015) autotabgraphs = on;
      return true;
    case GP_PRINTER:
      if (control != 1102) return false;
      gexp_printer.preview = on;
      return true;
    case GP_CLIPBOARD:
      // The radio pair sets the copy format without making the sheet changed.
      if (control == 1101 || control == 1102) gexp_wmf.copyasemf = control == 1101 && checked;
      return false;
    case OG_WINDOW:
    case OG_PRINTER:
    case OG_CLIPBOARD:
      if (control == 1101) {
        *r.usegphsize = on;
        return true;
      }
      if (control == 1102 && page == OG_WINDOW) {
        gexp_screen.dithick = on;
        return true;
      }
      if (control == 1102 && page == OG_PRINTER) {
        gexp_printer.preview = on;
        return true;
      }
      return false;
    default: return false;
  }
}

// The two sizes are locked while usegphsize is on. On the Schemes page 1049 stays enabled for the
// built-in schemes, or there would be no way back to a custom one.
bool gprefs_enabled(int page, int control) {
  if (old_record_page(page) && (control == 1001 || control == 1002))
    return !*record_of(page).usegphsize;
  if (page == OG_SCHEMES && control != 1049) return scheme_editable();
  return true;
}

std::vector<std::string> gprefs_list_entries(int page, int control) {
  if (page == GP_GENERAL && control == 1040) return have_schemes ? scheme_labels : std::vector<std::string>{};
  if ((page == GP_PRINTER || page == GP_CLIPBOARD) && control == 1041)
    return {std::begin(COLOUR_MAPS), std::end(COLOUR_MAPS)};
  if ((old_record_page(page) && control == 1040) || (page == OG_SCHEMES && control == 1049))
    return {std::begin(PEN_SCHEME_NAMES), std::end(PEN_SCHEME_NAMES)};
  if (page == OG_SCHEMES && control >= 1040 && control <= 1048) {
    std::vector<std::string> v;
    for (int i = 1; i <= 9; ++i) v.push_back(std::to_string(i));
    return v;
  }
  return {};
}

int gprefs_list_selection(int page, int control) {
  if (page == GP_GENERAL && control == 1040) {
    if (!have_schemes) return -1;
    // A current scheme missing from the list shows as the first entry; if a name occurs twice, the
    // later one is selected.
    int sel = 0;
    for (size_t i = 0; i < scheme_names.size(); ++i)
      if (scheme_names[i] == scheme) sel = (int)i;
    return sel;
  }
  if (page == GP_PRINTER && control == 1041) return printcolor;
  if (page == GP_CLIPBOARD && control == 1041) return copycolor;
  if (old_record_page(page) && control == 1040) return *record_of(page).scheme;
  if (page == OG_SCHEMES && control == 1049) return pen_scheme;
  // Lists 1040 to 1048 stand for pens 1 to 9, and the stored 1 to 9 becomes the index 0 to 8.
  // Control 1042 with a stored 4 selects index 3 of pen 3.
  if (page == OG_SCHEMES && control >= 1040 && control <= 1048)
    return gph_schemes[pen_scheme].pens[control - 1039][3] - 1;
  return -1;
}

const char *gprefs_font(int page) {
  const PageRecord r = record_of(page);
  return r.fontface ? r.fontface : "";
}

bool gprefs_select(int page, int control, int index, const char *text) {
  const PageRecord r = record_of(page);
  // The font list is 1041 on the General and old record pages and 1040 on the new Printer and
  // Clipboard pages, where 1041 holds the colour map. Comparing two truths covers both: GP_PRINTER
  // with 1040 gives false == false, a font list.
  const bool font_list = (control == 1041) == (page == GP_GENERAL || old_record_page(page));
  if (page == OG_SCHEMES) {
    if (control == 1049 && index >= 0 && index < GPH_NSCHEMES) pen_scheme = index;
    else if (control >= 1040 && control <= 1048 && index >= 0 && index < 9)
      gph_schemes[pen_scheme].pens[control - 1039][3] = index + 1;
    return true;
  }
  // The Schemes page was dealt with above, so this stops pages that have no record.
  if (!r.fontface) return false;
  if (font_list && (control == 1040 || control == 1041)) {
    copy_face(r.fontface, text);
  } else if (page == GP_GENERAL && control == 1040) {
    // A name that the scheme setting cannot hold whole would name another
    // scheme: the setting stays.
    if (have_schemes && index >= 0 && (size_t)index < scheme_names.size() &&
        scheme_names[index].size() <= (size_t)SCHEME_MAX)
      std::snprintf(scheme, sizeof scheme, "%s", scheme_names[index].c_str());
  } else if ((page == GP_PRINTER || page == GP_CLIPBOARD) && control == 1041) {
    // An index outside the map, such as -1 for no selection, is ignored, though the sheet still
    // counts as changed.
    if (index >= 0 && index < 5) (page == GP_PRINTER ? printcolor : copycolor) = (unsigned char)index;
  } else if (old_record_page(page) && control == 1040) {
    if (index >= 0 && index < GPH_NSCHEMES) *r.scheme = index;
  } else {
    return false;
  }
  return true;
}

void gprefs_general_open() {
  have_schemes = false;
  scheme_names.clear();
  scheme_labels.clear();
  (void)gstyle_lookup_ext("__STYLES", "scheme", ".scheme");
  cls_key names = cls_find_key("__STYLES.scheme");
  cls_key labels = cls_find_key("__STYLES_LABEL.scheme");
  // Without both arrays the lists stay empty and have_schemes stays false, which makes
  // gprefs_list_selection answer -1.
  if (!names || !labels) return;
  (void)cls_deref(&names, nullptr, nullptr, nullptr);
  (void)cls_deref(&labels, nullptr, nullptr, nullptr);
  for (int32_t i = 0; i <= cls_array_lastindex(names); ++i) {
    const char *n = cls_array_text_at(names, i);
    // A null text becomes an empty entry instead of being skipped; skipping would shift the names
    // against their labels.
    scheme_names.push_back(n ? n : "");
    const char *l = cls_array_text_at(labels, i);
    scheme_labels.push_back(l ? l : "");
  }
  // Set last, once both lists are complete.
  have_schemes = true;
}

void gprefs_general_close() {
  have_schemes = false;
  scheme_names.clear();
  scheme_labels.clear();
}

int gprefs_pen_scheme() { return pen_scheme; }

uint32_t gprefs_pen_colour(int pen) {
  if (pen < 0 || pen >= GPH_SCHEME_PENS) return 0;
  const int32_t *p = gph_schemes[pen_scheme].pens[pen];
  // Holds each part to 0..255 so that it cannot spill into its neighbour: 300, 128, -5 gives
  // 0xFF8000.
  auto c = [](int32_t v) { return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
  return (c(p[0]) << 16) | (c(p[1]) << 8) | c(p[2]);
}

bool gprefs_pick_pen_colour(UiId owner, int button) {
  (void)owner;
  const int pen = button - 1021;
  // Button 1021 is pen 0. A built-in scheme is refused here as well as being disabled in
  // gprefs_enabled.
  if (pen < 0 || pen >= GPH_SCHEME_PENS || !scheme_editable() || !ui().color_dialog) return false;
  uint32_t out = 0;
  if (!ui().color_dialog(gprefs_pen_colour(pen), custom_colours, &out)) return false;
  // Only the three colour parts change; the fourth number, which lists 1040 to 1048 set, stays.
  int32_t *p = gph_schemes[pen_scheme].pens[pen];
  p[0] = (int32_t)((out >> 16) & 0xFF);
  p[1] = (int32_t)((out >> 8) & 0xFF);
  p[2] = (int32_t)(out & 0xFF);
  return true;
}
