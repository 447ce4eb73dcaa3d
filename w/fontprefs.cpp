// Stored pane fonts and the table-copy bar option, read from and written to
// the settings store as decimal text.
#include "w/fontprefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/session/prefs.h"
#include "platform/settings_store.h"
#include "w/uibackend.h"

namespace {

// The record's numeric fields in the order they are written, each with its
// default when reading.
struct Field {
  const char *name;
  int32_t FontDesc::*i32;
  unsigned char FontDesc::*u8;
  int32_t dflt;
};

constexpr Field FIELDS[] = {
    {"Pitchandfamily", nullptr, &FontDesc::pitch_family, 53},
    {"Quality", nullptr, &FontDesc::quality, 0},
    {"Clipprecision", nullptr, &FontDesc::clip_precision, 0},
    {"Outprecision", nullptr, &FontDesc::out_precision, 0},
    {"Charset", nullptr, &FontDesc::charset, 1},
    {"Strikeout", nullptr, &FontDesc::strikeout, 0},
    {"Underline", nullptr, &FontDesc::underline, 0},
    {"Italic", nullptr, &FontDesc::italic, 0},
    {"Weight", &FontDesc::weight, nullptr, 300},
    {"Orientation", &FontDesc::orientation, nullptr, 0},
    {"Escapement", &FontDesc::escapement, nullptr, 0},
    {"Width", &FontDesc::width, nullptr, 10},
    {"Height", &FontDesc::height, nullptr, -12},
};

constexpr const char *BAR_TEXTS[] = {"RmAll", "RmNone", "RmSel"};

// Each value of the record is read into a buffer of this size.
constexpr size_t FIELD_BUF = 246;

int bar_option = 0;  // 0: not read yet

}  // namespace

bool font_read_prefs(const char *group, FontDesc *f) {
  char buf[FIELD_BUF];
  if (!reg_read_setting(group, "Exists", "NotExists", buf, sizeof buf) ||
      std::strcmp(buf, "Exists") != 0)
    return true;
  FontDesc got = *f;
  (void)reg_read_setting(group, "Facename", "Terminal", buf, sizeof buf);
  // A face name holds 31 characters; a longer stored one is cut there.
  size_t n = strnlen(buf, sizeof got.face - 1);
  memcpy(got.face, buf, n);
  got.face[n] = 0;
  for (const Field &fl : FIELDS) {
    int32_t v = pref_read_int(group, fl.name, fl.dflt);
    if (fl.i32) got.*fl.i32 = v;
    else got.*fl.u8 = (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  *f = got;
  return false;
}

void font_write_prefs(const char *group, const FontDesc *f) {
  if (!f) return;
  (void)reg_write_setting(group, "Exists", "Exists");
  (void)reg_write_setting(group, "Facename", f->face);
  for (const Field &fl : FIELDS)
    (void)pref_write_int(group, fl.name, fl.i32 ? f->*fl.i32 : f->*fl.u8);
}

void gui_table_bar_load() {
  char buf[FIELD_BUF];
  (void)reg_read_setting("Table", "Barflag", "RmAll", buf, sizeof buf);
  bar_option = 1;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(buf, BAR_TEXTS[i]) == 0) bar_option = i + 1;
}

int gui_table_bar_option() {
  if (bar_option == 0) gui_table_bar_load();
  return bar_option;
}

void gui_set_table_bar_option(int option) { bar_option = option >= 1 && option <= 3 ? option : 1; }

void gui_table_bar_save() {
  const int o = gui_table_bar_option();
  (void)reg_write_setting("Table", "Barflag", BAR_TEXTS[o == 1 ? 0 : o == 2 ? 1 : 2]);
}

bool font_choose(FontDesc *f, bool fixed_only) {
  if (!ui().font_dialog) return false;
  FontDesc chosen = *f;
  if (!ui().font_dialog(*f, fixed_only, &chosen)) return false;
  *f = chosen;
  return true;
}
