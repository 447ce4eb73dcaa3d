// Loading the settings saved with `set ..., permanently` (and those `set`
// writes always) from the store's subkey "set_w" at start-up.
#include "engine/session/setprefs.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/output/output.h"
#include "engine/session/prefs.h"
#include "engine/session/setcmd.h"
#include "engine/session/setspecial.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"

static constexpr const char *SET_SUBKEY = "set_w";

// A saved value outside the setting's range keeps the default.
static void load_saved(const SetSaved &s) {
  const int32_t current = s.flag ? *s.flag : *s.number;
  const int32_t v = pref_read_int(SET_SUBKEY, s.name, current);
  if (v < s.lo || v > s.hi) return;
  if (s.flag) *s.flag = (unsigned char)v;
  else *s.number = v;
}

void set_prefs_load() {
  size_t n;
  const SetSaved *rows = set_saved_table(&n);
  // Paging is stored as the value; start-up hands it to the Results stream.
  for (size_t i = 0; i < n; ++i) load_saved(rows[i]);
  // Only float and double are kept as the default type.
  if (type != TYPE_FLOAT && type != TYPE_DOUBLE) type = TYPE_FLOAT;
  // The store keeps 1 for latin1 and 0 for mac.
  const int32_t cs = pref_read_int(SET_SUBKEY, "charset", -1);
  if (cs == 0 || cs == 1) charset = cs == 1 ? 0 : 1;
  char text[SCHEME_MAX + 2];
  if (reg_read_setting(SET_SUBKEY, "scheme", nullptr, text, sizeof text) && text[0] &&
      name_check(text, false) == 0)
    std::strcpy(scheme, text);
}

void set_level_load() {
  char text[40];
  if (!reg_read_setting(SET_SUBKEY, "cilevel", "95", text, sizeof text)) return;
  double v;
  if (level_parse(&v, text, false) != 0) return;
  (void)level_apply(v, text);
}

void set_store_note() {
  if (!reg_store_unreadable()) return;
  char path[600];
  reg_store_file(path, sizeof path);
  out_note({"(settings in ", path, " could not be read; defaults used)"});
}
