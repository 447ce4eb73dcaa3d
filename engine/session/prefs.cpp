// Integer preferences over the settings store.
#include "engine/session/prefs.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/output/pane.h"
#include "engine/output/qtag.h"
#include "engine/output/transmap.h"
#include "engine/session/settings.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "w/bridge.h"
#include "platform/settings_store.h"
#include "viewer/trsettings.h"

// Stored values are read into a buffer of this size, as the store's other
// readers of short texts do.
constexpr size_t PREF_TEXT_SIZE = 500;

static bool text_of(const char *subkey, const char *name, char (&buf)[PREF_TEXT_SIZE]) {
  return reg_read_setting(subkey, name, nullptr, buf, sizeof buf) != nullptr;
}

int32_t pref_read_int(const char *subkey, const char *name, int32_t dflt) {
  char buf[PREF_TEXT_SIZE];
  int32_t v;
  return text_of(subkey, name, buf) && parse_int(buf, &v) == 0 ? v : dflt;
}

// Unsigned values (the data-area size) may pass the signed range, so they are
// parsed here: leading blanks, an optional "+", digits, nothing after, and
// within 32 bits.
uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t dflt) {
  char buf[PREF_TEXT_SIZE];
  if (!text_of(subkey, name, buf)) return dflt;
  const char *p = buf;
  while (*p == ' ') ++p;
  if (*p == '+') ++p;
  const char *end = p + strlen(p);
  uint32_t v;
  auto [ptr, ec] = std::from_chars(p, end, v);
  return ec == std::errc() && ptr == end && p != end ? v : dflt;
}

bool pref_write_int(const char *subkey, const char *name, int32_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "%d", (int)value);
  return reg_write_setting(subkey, name, buf);
}

bool pref_write_uint(const char *subkey, const char *name, uint32_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "%u", (unsigned)value);
  return reg_write_setting(subkey, name, buf);
}

// ---- preference groups -------------------------------------------------------

// The "global" group of the text panes: the scroll-back size and the
// Variables window's label position.
static constexpr const char *GLOBAL_GROUP = "global";
static void global_defaults() {
  scrollbufsize = 32000;
  varlabelpos = 32;
}
static void global_load() {
  scrollbuf_read(GLOBAL_GROUP);
  varwin_prefs_load(GLOBAL_GROUP);
}
static bool global_save() {
  bool failed = pref_write_int(GLOBAL_GROUP, "scrollbufsize", scrollbufsize);
  varwin_prefs_save(GLOBAL_GROUP);
  return failed;
}

// The graph-export and translator groups keep their values with their owners,
// which hold nothing to default, load or save yet.
static void group_nothing() {}
static bool group_nothing_saved() { return false; }

struct PrefGroup {
  const char *subkey;
  void (*defaults)();
  void (*load)();
  bool (*save)();
  // Saved also by a session whose main window is not shown (batch runs):
  // the translation settings a do-file changes outlive its run.
  bool unshown = false;
};

// In the order in which the groups are defaulted, loaded and saved.
static constexpr PrefGroup pref_groups[] = {
    {"global", global_defaults, global_load, global_save},
    // The graph output records; gexport holds the custom pen schemes.  A
    // batch run saves them too: gprefs changes them for later sessions.
    {"gexport", group_nothing, gexp_prefs_load_schemes, gexp_prefs_save_schemes, true},
    {"gscreen", gexp_prefs_defaults, gexp_prefs_load_screen, gexp_prefs_save_screen, true},
    {"gprinter", group_nothing, gexp_prefs_load_printer, gexp_prefs_save_printer, true},
    {"gpsprinter", group_nothing, gexp_prefs_load_ps, gexp_prefs_save_ps, true},
    {"gepsprinter", group_nothing, gexp_prefs_load_eps, gexp_prefs_save_eps, true},
    {"gwmf", group_nothing, gexp_prefs_load_metafile, gexp_prefs_save_metafile, true},
    {"trmap", transmap_defaults, transmap_load, transmap_save, true},
    {"trqtag2ps", group_nothing, group_nothing, group_nothing_saved},
    {"trtxt2ps", group_nothing, group_nothing, group_nothing_saved},
    {"trlog2ps", group_nothing, group_nothing, group_nothing_saved},
    {"trqtag2txt", trsettings_defaults, trsettings_load, trsettings_save, true},
    {"trqtag2log", group_nothing, group_nothing, group_nothing_saved},  // with trqtag2txt
    {"trViewer2ps", group_nothing, group_nothing, group_nothing_saved},
    {"trResults2ps", group_nothing, group_nothing, group_nothing_saved},
    {"trViewer2txt", group_nothing, group_nothing, group_nothing_saved},  // with trqtag2txt
    {"trResults2txt", group_nothing, group_nothing, group_nothing_saved},  // with trqtag2txt
    {"trqtag2prn", group_nothing, group_nothing, group_nothing_saved},
    {"trlog2prn", group_nothing, group_nothing, group_nothing_saved},
    {"trtxt2prn", group_nothing, group_nothing, group_nothing_saved},
    {"trResults2prn", group_nothing, group_nothing, group_nothing_saved},
    {"trViewer2prn", group_nothing, group_nothing, group_nothing_saved},
};

void prefs_defaults() {
  gph_schemes_init();
  for (const PrefGroup &g : pref_groups) g.defaults();
}

void prefs_load() {
  for (const PrefGroup &g : pref_groups) g.load();
}

bool prefs_save() {
  bool failed = false;
  for (const PrefGroup &g : pref_groups) failed |= g.save();
  return failed;
}

bool prefs_save_unshown() {
  bool failed = false;
  for (const PrefGroup &g : pref_groups)
    if (g.unshown) failed |= g.save();
  return failed;
}

bool set_graphics_reset() {
  strcpy(scheme, "s2color");
  printcolor = 0;
  copycolor = 0;
  bool failed = reg_write_setting("set_w", "scheme", scheme);
  failed |= pref_write_int("set_w", "printcolor", printcolor);
  failed |= pref_write_int("set_w", "copycolor", copycolor);
  return failed;
}

void prefs_reset_all() {
  prefs_defaults();
  (void)set_graphics_reset();
}

// ---- the stored proxy password ---------------------------------------------

static constexpr char SCRAMBLE_TAG[] = "nv1:";

bool pref_scramble(char *out, size_t size, const char *password) {
  const size_t n = strlen(password);
  const size_t tag = sizeof SCRAMBLE_TAG - 1;
  if (size < tag + 2 * n + 1) return true;
  memcpy(out, SCRAMBLE_TAG, tag);
  static constexpr char hex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)password[i];
    out[tag + 2 * i] = hex[c >> 4];
    out[tag + 2 * i + 1] = hex[c & 15];
  }
  out[tag + 2 * n] = 0;
  return false;
}

int pref_unscramble(char *out, size_t size, const char *text) {
  const size_t tag = sizeof SCRAMBLE_TAG - 1;
  if (size == 0) return 1;
  out[0] = 0;
  if (strncmp(text, SCRAMBLE_TAG, tag) != 0) return 1;
  const char *hex = text + tag;
  const size_t len = strlen(hex);
  if (len % 2 != 0 || len / 2 >= size) return 1;
  for (size_t i = 0; i < len / 2; ++i) {
    const int hi = qtag_hex_digit(hex[2 * i]), lo = qtag_hex_digit(hex[2 * i + 1]);
    // A zero byte would cut the password short: not a form we write.
    if (hi < 0 || lo < 0 || (hi | lo) == 0) {
      out[0] = 0;
      return 1;
    }
    out[i] = (char)(hi * 16 + lo);
  }
  out[len / 2] = 0;
  return 0;
}
