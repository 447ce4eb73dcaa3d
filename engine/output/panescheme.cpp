// Colour schemes of the text panes and of printing, and the panes' saved
// preferences: linegap, scheme, custom schemes, font and scroll-back size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/output/pane.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"

namespace {

// (red, green, blue, bold) per class of the three built-in schemes.
struct Rgb {
  // Components stand in red, green, blue order here, while SchemeEntry declares blue before green,
  // so a row cannot be copied across by position.
  int r, g, b;
  unsigned char bold, underline;
};

// The inner index is the style class, the same index that styles and schemes use. Schemes 0 and 2
// differ only in class 0: black in one, blue 128 in the other.
constexpr Rgb BUILTIN[3][PANE_CLASSES] = {
    {{0, 0, 0, 0, 0}, {255, 255, 0, 0, 0}, {0, 255, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {255, 255, 255, 0, 0}, {0, 255, 255, 0, 0}, {255, 255, 255, 1, 0}},
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 1, 0}},
    {{0, 0, 128, 0, 0}, {255, 255, 0, 0, 0}, {0, 255, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 0, 0}, {255, 255, 255, 0, 0}, {0, 255, 255, 0, 0}, {255, 255, 255, 1, 0}},
};

// Print schemes: 0 monochrome, 1 colour.
constexpr Rgb PRINT_BUILTIN[2][PANE_CLASSES] = {
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
     {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}},
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 1}, {0, 0, 0, 1, 0}},
};

void set_scheme(SchemeEntry *dst, const Rgb *src) {
  // Blue and green change places to suit SchemeEntry's field order: the row {0, 0, 128} becomes
  // red 0, blue 128, green 0.
  for (int c = 0; c < PANE_CLASSES; ++c)
    dst[c] = {src[c].r, src[c].b, src[c].g, src[c].bold, src[c].underline};
}

// Fills the ready-to-use styles from a scheme. Styles are copies, so a later change to the scheme
// shows only after another call. Yellow (255, 255, 0) packs as 255 + 255 * 256 = 65535; a red of
// 300 stays 300 in its own field but packs as 255.
void apply(PaneClassStyle *styles, const SchemeEntry *scheme) {
  for (int c = 0; c < PANE_CLASSES; ++c) {
    const SchemeEntry &e = scheme[c];
    // Colour numbers are kept as read; the packed colour takes them clamped.
    auto clamp = [](int32_t v) { return (uint32_t)std::clamp(v, 0, 255); };
    styles[c] = {e.red, e.blue, e.green,
                 clamp(e.red) + clamp(e.green) * 256u + clamp(e.blue) * 65536u, e.bold,
                 e.underline};
  }
}

// The five values of a custom scheme under "GROUP_N".
struct Pen {
  const char *name;
  // Exactly one of the two member pointers is set in each PENS row; a null colour tells the reader
  // and the writer to use flag.
  int32_t SchemeEntry::*colour;
  unsigned char SchemeEntry::*flag;
};
// Reading and writing walk this one table, so the setting names cannot drift apart.
constexpr Pen PENS[] = {
    {"pen_ul", nullptr, &SchemeEntry::underline},
    {"pen_bold", nullptr, &SchemeEntry::bold},
    {"pen_red", &SchemeEntry::red, nullptr},
    {"pen_green", &SchemeEntry::green, nullptr},
    {"pen_blue", &SchemeEntry::blue, nullptr},
};

// Overlays saved values on what the scheme already holds: a setting that cannot be read leaves
// that component as it was, so the caller fills the scheme with defaults first.
void custom_read(const char *group, int number, SchemeEntry *scheme) {
  char sub[48];
  snprintf(sub, sizeof sub, "%s_%d", group, number);
  for (const Pen &pen : PENS) {
    char text[256];
    if (!reg_read_setting(sub, pen.name, nullptr, text, sizeof text)) continue;
    // Up to eight numbers, stopping at the end of the text.
    const char *p = text;
    // A short list changes only the leading classes: "10,20" sets classes 0 and 1 and leaves the
    // other six alone.
    for (int c = 0; c < PANE_CLASSES && *p; ++c) {
      char *end = nullptr;
      long v = strtol(p, &end, 10);
      if (end == p) break;
      // The limit keeps the value within int32_t and bounds what custom_write must format: eight
      // numbers of at most seven characters and seven commas make 63, well inside its 128 bytes.
      v = std::clamp(v, -100000L, 100000L);
      if (pen.colour)
        scheme[c].*pen.colour = (int32_t)v;
      else
        scheme[c].*pen.flag = v > 0 ? 1 : 0;
      // Runs of commas and blanks count as one separator, so "1,,2" gives class 1 the value 2 and
      // does not skip a class.
      p = end;
      while (*p == ',' || *p == ' ') ++p;
    }
  }
}

// Colours go out unclamped, so an out-of-range number that custom_read accepted survives a round
// trip; flags are reduced to 0 or 1.
void custom_write(const char *group, int number, const SchemeEntry *scheme) {
  char sub[48];
  snprintf(sub, sizeof sub, "%s_%d", group, number);
  for (const Pen &pen : PENS) {
    char text[128];
    int n = 0;
    for (int c = 0; c < PANE_CLASSES; ++c) {
      int v = pen.colour ? scheme[c].*pen.colour : (scheme[c].*pen.flag ? 1 : 0);
      n += snprintf(text + n, sizeof text - (size_t)n, c ? ",%d" : "%d", v);
    }
    (void)reg_write_setting(sub, pen.name, text);
  }
}

// Goes by the preference group, not by kind, so group must be filled in before the defaults are
// chosen.
bool is_viewer(const OutputPane *pane) { return strcmp(pane->group, "Viewer") == 0; }

}  // namespace

void pane_scheme_reset(OutputPane *pane) {
  // Slots 3 to 5 hold the custom schemes and start as copies of the built-in ones; slot 4, for
  // example, starts as scheme 1. The applied styles are left alone until pane_apply_scheme runs.
  for (int k = 0; k < PANE_SCHEMES; ++k) set_scheme(pane->schemes[k], BUILTIN[k % 3]);
}

void pane_apply_scheme(OutputPane *pane) {
  // Only the local index is clamped: a scheme of 9 shows slot 5, but pane->scheme stays 9.
  int k = std::clamp(pane->scheme, 0, PANE_SCHEMES - 1);
  apply(pane->styles, pane->schemes[k]);
}

// Needs the scheme slots filled already, since it applies the chosen one at once.
void pane_default_scheme(OutputPane *pane) {
  const bool viewer = is_viewer(pane);
  pane->linegap = viewer ? 0 : 1;
  pane->scheme = viewer ? 1 : 0;
  pane_apply_scheme(pane);
}

void pane_copy_template_colours(OutputPane *pane) {
  const OutputPane *t = pane->kind == 1 ? &pane_template_viewer : &pane_template_results;
  // A template has nothing to copy from itself, and memcpy must not be given overlapping areas.
  if (pane == t) return;
  pane->linegap = t->linegap;
  pane->scheme = t->scheme;
  // The applied styles come along with the schemes, so no pane_apply_scheme call is needed
  // afterwards.
  memcpy(pane->styles, t->styles, sizeof pane->styles);
  memcpy(pane->schemes, t->schemes, sizeof pane->schemes);
}

void pane_write_prefs(const OutputPane *pane) {
  (void)pref_write_int(pane->group, "linegap", pane->linegap);
  (void)pref_write_int(pane->group, "schemetype", pane->scheme);
  // Only the custom slots are saved, 3 to 5 under the suffixes _1 to _3; the built-in ones come
  // from the table.
  for (int k = 3; k < PANE_SCHEMES; ++k) custom_write(pane->group, k - 2, pane->schemes[k]);
}

void pane_read_prefs(OutputPane *pane) {
  char probe[16];
  // Only the presence of the setting matters here; the number itself is read by pref_read_int.
  if (reg_read_setting(pane->group, "linegap", nullptr, probe, sizeof probe)) {
    pane->linegap = pref_read_int(pane->group, "linegap", pane->linegap);
    if (pane->linegap < 0 || pane->scheme > 5) pane_default_scheme(pane);
  }
  // The fallback of -1 lies outside 0 to 5, so a missing scheme number takes the same path as a
  // bad one.
  int32_t scheme = pref_read_int(pane->group, "schemetype", -1);
  if (scheme < 0 || scheme > 5)
    pane_default_scheme(pane);
  else
    pane->scheme = scheme;
  // Custom slots are read before the final apply; otherwise a selected custom scheme would show
  // its earlier colours.
  for (int k = 3; k < PANE_SCHEMES; ++k) custom_read(pane->group, k - 2, pane->schemes[k]);
  pane_apply_scheme(pane);
}

void pane_default_font(OutputPane *pane) {
  // The first choice; a window front end falls back to the bitmap fonts
  // when it cannot make it.
  // The Results window's 12 pixels leave room for 80 columns in the
  // default layout, whose child frame, borders and scroll bar take more of
  // the workspace here than the layout's pixel sizes allow for at 13.
  FontDesc f{};
  f.height = is_viewer(pane) ? -10 : -12;
  f.weight = 400;
  f.charset = 1;
  f.pitch_family = 49;
  snprintf(f.face, sizeof f.face, "%s", "Lucida Console");
  // The whole record is replaced, so fields not set above become zero and nothing of a previous
  // font remains.
  pane->font = f;
}

void pane_read_font(OutputPane *pane) {
  // A nonzero result from font_read_prefs means that no usable font was read.
  if (font_read_prefs(pane->group, &pane->font)) pane_default_font(pane);
}

void pane_write_font(const OutputPane *pane) { font_write_prefs(pane->group, &pane->font); }

void scrollbuf_read(const char *group) {
  int32_t v = pref_read_int(group, "scrollbufsize", scrollbufsize);
  // Both limits are accepted, but a value outside them is not moved to the nearest one: 9999
  // becomes 32000, not 10000.
  scrollbufsize = v >= 10000 && v <= 500000 ? v : 32000;
}

void scrollbuf_write(const char *group) {
  (void)pref_write_int(group, "scrollbufsize", scrollbufsize);
}

// ---- print colours -----------------------------------------------------

void print_scheme_defaults(PrintColours *pc) {
  // The group names the settings that print_read_prefs and print_write_prefs use, so this must run
  // before either.
  snprintf(pc->group, sizeof pc->group, "%s", "qtagprn");
  // Slots 2 and 3 are the custom print schemes and start as the monochrome and the colour one.
  // Neither scheme nor styles is set here.
  for (int k = 0; k < 4; ++k) set_scheme(pc->schemes[k], PRINT_BUILTIN[k % 2]);
}

void print_apply_scheme(PrintColours *pc) {
  apply(pc->styles, pc->schemes[std::clamp(pc->scheme, 0, 3)]);
}

void print_scheme_select_first(PrintColours *pc) {
  pc->scheme = 0;
  print_apply_scheme(pc);
}

void print_write_prefs(const PrintColours *pc) {
  (void)pref_write_int(pc->group, "schemetype", pc->scheme);
  // Custom slots 2 and 3 are stored as qtagprn_1 and qtagprn_2.
  for (int k = 2; k < 4; ++k) custom_write(pc->group, k - 1, pc->schemes[k]);
}

void print_read_prefs(PrintColours *pc) {
  int32_t scheme = pref_read_int(pc->group, "schemetype", -1);
  pc->scheme = scheme >= 0 && scheme <= 3 ? scheme : 0;
  // As for a pane, the custom slots must be loaded before the scheme is applied.
  for (int k = 2; k < 4; ++k) custom_read(pc->group, k - 1, pc->schemes[k]);
  print_apply_scheme(pc);
}
