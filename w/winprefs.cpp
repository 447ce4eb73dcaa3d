// The window and editor preferences: what is read at start and written at
// exit, under which subkeys and names, in which order.
#include "w/winprefs.h"

#include <cstdio>
#include <cstring>

#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "net/netprefs.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/fontdefaults.h"
#include "w/fontprefs.h"
#include "viewer/viewerset.h"
#include "w/winpos.h"

bool cmdwin_has_title = true;
bool dataedit_preserve = true;
bool dataedit_labels = true;
bool dataedit_vnames = true;
bool doedit_autoindent = false;
bool doedit_autosave = false;
void (*doedit_settings_reread)() = nullptr;

namespace {

struct YesNo {
  const char *subkey, *name;
  bool *value;
  bool dflt;
};
const YesNo OPTIONS[] = {
    {"Command", "Hastitle", &cmdwin_has_title, true},
    {"Editor", "Preserve", &dataedit_preserve, true},
    {"Editor", "Labels", &dataedit_labels, true},
    {"Editor", "Vnames", &dataedit_vnames, true},
    {"DoEditor", "Autoindent", &doedit_autoindent, false},
    {"DoEditor", "Autosave", &doedit_autosave, false},
};

struct Colour {
  const char *prefix;
  uint32_t *value;  // 0x00BBGGRR
  uint32_t fallback;
};
const Colour COLOURS[] = {
    {"colstr", &dataedit_string_color, 0x0000FF},
    {"collab", &dataedit_label_color, 0xFF0000},
};
constexpr const char *COMPONENTS[] = {"red", "green", "blue"};

// The window settings of the docking panes, in the order they are written.
struct Switch {
  const char *name;
  unsigned char *value;
};
const Switch SWITCHES[] = {
    {"persistfv", &persistfv},         {"persistvtopic", &persistvtopic},
    {"locksplitters", &locksplitters}, {"dockingguides", &dockingguides},
    {"dockable", &dockable},           {"pinnable", &pinnable},
    {"floatwindows", &floatwindows},   {"floatresults", &floatresults},
};

// The records in the order they are read; "TextWin" is written by the
// Results child frame itself.
constexpr int READ_ORDER[] = {WIN_TEXT, WIN_TEXTF, WIN_CMD, WIN_REV, WIN_VAR, WIN_LOG,
                              WIN_GPH,  WIN_GPHBRO, WIN_HLP, WIN_EDT, WIN_DOE};
constexpr int WRITE_FIRST[] = {WIN_TEXTF, WIN_CMD};
constexpr int WRITE_LATER[] = {WIN_REV, WIN_VAR, WIN_LOG, WIN_GPH, WIN_GPHBRO,
                               WIN_HLP, WIN_EDT, WIN_DOE};

void write_record(int kind) {
  WindowPlacement &p = winpos.entry[kind];
  const int16_t v[5] = {p.show, p.x, p.y, p.cx, p.cy};
  winrec_write(v, 5, winpos_record_name(kind));
}

void read_colour(const Colour &c) {
  int32_t rgb[3] = {(int32_t)(*c.value & 0xFF), (int32_t)(*c.value >> 8 & 0xFF),
                    (int32_t)(*c.value >> 16 & 0xFF)};
  bool bad = false;
  for (int i = 0; i < 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%s", c.prefix, COMPONENTS[i]);
    rgb[i] = pref_read_int("Editor", name, rgb[i]);
    if (rgb[i] < 0 || rgb[i] > 255) bad = true;
  }
  *c.value = bad ? c.fallback : (uint32_t)rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16;
}

void write_yes_no(const YesNo &o) { (void)reg_write_setting(o.subkey, o.name, *o.value ? "yes" : "no"); }

}  // namespace

void prefs_window_settings_load() {
  for (const Switch &s : SWITCHES) gui_read_switch(s.name, s.value);
  gui_set_pinnable(pinnable != 0);
}

void prefs_windows_load() {
  gui_read_switch("doublebuffer", &doublebuffer);
  for (const Colour &c : COLOURS) read_colour(c);
  for (const YesNo &o : OPTIONS) {
    char buf[8];
    (void)reg_read_setting(o.subkey, o.name, o.dflt ? "yes" : "no", buf, sizeof buf);
    *o.value = std::strcmp(buf, "yes") == 0;
  }
  // The title flag is what `set cmdtitle` set last.
  cmdtitle = cmdwin_has_title ? 1 : 0;
  gui_table_bar_load();

  WinMetrics m{};
  ui().metrics(&m);
  winpos_defaults(m);
  (void)winrec_read(winpos.main, 4, "NuvraWin");
  for (int kind : READ_ORDER) (void)winrec_read(&winpos.entry[kind].show, 5, winpos_record_name(kind));

  if (const UiFrameOps *f = ui_frame(); f && f->frame_move && console_windows.main)
    f->frame_move(console_windows.main, winpos.main[0], winpos.main[1], winpos.main[2],
                  winpos.main[3]);
  prefs_window_settings_load();
  if (doedit_settings_reread) doedit_settings_reread();
}

namespace {
// A Viewer takes the template's colours, its scheme and font again.
void *viewer_colours_reset(Viewer *v, void *) {
  pane_copy_template_colours(&v->pane);
  pane_apply_scheme(&v->pane);
  v->pane.font = pane_template_viewer.font;
  return nullptr;
}
}  // namespace

void prefs_factory_reset() {
  // The platform's styles are always there: the setting turns them on.
  xptheme = 1;
  prefs_reset_all();
  WinMetrics m{};
  ui().metrics(&m);
  winpos_defaults(m);
  floatwindows = floatresults = locksplitters = dockable = 0;
  dockingguides = 1;
  gui_set_docking_guides(true);
  gui_lock_splitters(false);
  gui_set_float_windows(false);
  for (const Colour &c : COLOURS) *c.value = c.fallback;
  // The colours and fonts of the text panes, the console windows' and the
  // editors' fonts.
  for (OutputPane *p : {&pane_template_results, &pane_template_viewer, &pane_results}) {
    pane_scheme_reset(p);
    pane_default_scheme(p);
    pane_default_font(p);
  }
  (void)viewer_foreach(viewer_colours_reset, nullptr);
  font_editor_default();
  font_doedit_default();
  font_command_default();
  if (const UiFrameOps *f = ui_frame()) {
    if (f->review_reload_font) f->review_reload_font();
    if (f->vars_reload_font) f->vars_reload_font();
  }
  gui_invalidate_results();
}

void prefs_windows_save() {
  int x = 0, y = 0, cx = 0, cy = 0;
  bool maximized = false;
  if (const UiFrameOps *f = ui_frame();
      f && f->frame_rect && console_windows.main &&
      f->frame_rect(console_windows.main, &x, &y, &cx, &cy, &maximized)) {
    const int16_t main[4] = {(int16_t)x, (int16_t)y, (int16_t)cx, (int16_t)cy};
    std::memcpy(winpos.main, main, sizeof main);
  }
  winrec_write(winpos.main, 4, "NuvraWin");
  for (int kind : WRITE_FIRST) write_record(kind);
  if (gui_xp_or_later) (void)pref_write_int("set_w", "xptheme", xptheme);
  for (int kind : WRITE_LATER) write_record(kind);
  write_yes_no(OPTIONS[0]);
  for (int i = 1; i <= 3; ++i) write_yes_no(OPTIONS[i]);
  for (const Colour &c : COLOURS) {
    const uint32_t v = *c.value;
    for (int i = 0; i < 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s_%s", c.prefix, COMPONENTS[i]);
      (void)pref_write_int("Editor", name, (int32_t)(v >> (8 * i) & 0xFF));
    }
  }
  gui_table_bar_save();
  for (int i = 4; i <= 5; ++i) write_yes_no(OPTIONS[i]);
  for (const Switch &s : SWITCHES) (void)pref_write_int("set_w", s.name, *s.value);
}

void prefs_fonts_save() {
  FontDesc f{};
  if (gui_vars_font(&f)) font_write_prefs("Varwind", &f);
  if (gui_review_font(&f)) font_write_prefs("Revwind", &f);
  font_write_prefs("Editwind", &font_editor);
  // The Do-file Editor's record once its font was read or chosen.
  if (font_doedit.loaded) charformat_write("DoEdwind", font_doedit);
  pane_write_font(&pane_results);
  font_write_prefs("Command", &font_command);
}

// The saves of prefs_save_all, whose values the store writes together.
static void prefs_save_held() {
  // A batch run keeps its main window minimized and saves what outlives it;
  // a window the user minimized saves nothing at all.
  if (gui_main_state == GUI_MINIMISED && !eng_batch_mode) return;
  if (gui_main_state != GUI_SHOWN) {
    (void)prefs_save_unshown();
    return;
  }
  // A session without windows (the console) has no frame, fonts or colours
  // of its own: the rows the windowed program wrote stay as they are, and
  // only the groups its commands change are saved.
  if (!console_windows.main) {
    (void)prefs_save();
    (void)net_prefs_save();
    return;
  }
  (void)reg_write_setting("Overall", "Prefsave", "yes");
  prefs_windows_save();
  prefs_fonts_save();
  (void)prefs_save();
  (void)net_prefs_save();
}

void prefs_save_all() {
  // Hundreds of values, most of them defaults the first time: one rewrite
  // of the settings file for all of them.  A store that cannot be written
  // loses these preferences and nothing else.
  reg_batch_begin();
  prefs_save_held();
  (void)reg_batch_end();
}
