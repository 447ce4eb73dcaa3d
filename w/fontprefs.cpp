// Stored pane fonts and the table-copy bar option, read from and written to
// the settings store as decimal text.
#include "w/fontprefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/session/prefs.h"
#include "platform/settings_store.h"

namespace {

struct Field {
  const char *name;
  int32_t FontDesc::*i32;
  unsigned char FontDesc::*u8;
};

constexpr Field FIELDS[] = {
    {"font_height", &FontDesc::height, nullptr},
    {"font_width", &FontDesc::width, nullptr},
    {"font_weight", &FontDesc::weight, nullptr},
    {"font_italic", nullptr, &FontDesc::italic},
    {"font_underline", nullptr, &FontDesc::underline},
    {"font_charset", nullptr, &FontDesc::charset},
    {"font_outprecision", nullptr, &FontDesc::out_precision},
    {"font_clipprecision", nullptr, &FontDesc::clip_precision},
    {"font_quality", nullptr, &FontDesc::quality},
    {"font_pitchfamily", nullptr, &FontDesc::pitch_family},
};

int bar_option = 0;  // 0: not read yet

}  // namespace

bool font_read_prefs(const char *group, FontDesc *f) {
  char face[sizeof f->face];
  if (!reg_read_setting(group, "font_face", nullptr, face, sizeof face) || !face[0]) return true;
  FontDesc got = *f;
  snprintf(got.face, sizeof got.face, "%s", face);
  for (const Field &fl : FIELDS) {
    if (fl.i32) {
      got.*fl.i32 = pref_read_int(group, fl.name, got.*fl.i32);
    } else {
      int32_t v = pref_read_int(group, fl.name, got.*fl.u8);
      got.*fl.u8 = (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
  *f = got;
  return false;
}

void font_write_prefs(const char *group, const FontDesc *f) {
  (void)reg_write_setting(group, "font_face", f->face);
  for (const Field &fl : FIELDS)
    (void)pref_write_int(group, fl.name, fl.i32 ? f->*fl.i32 : f->*fl.u8);
}

int gui_table_bar_option() {
  if (bar_option == 0) {
    int32_t v = pref_read_int("Results", "tabcopy_bars", 1);
    bar_option = v >= 1 && v <= 3 ? v : 1;
  }
  return bar_option;
}

void gui_set_table_bar_option(int option) { bar_option = option >= 1 && option <= 3 ? option : 1; }

void gui_table_bar_save() { (void)pref_write_int("Results", "tabcopy_bars", gui_table_bar_option()); }
