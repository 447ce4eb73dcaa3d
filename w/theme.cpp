// The style wrappers: one application-wide property word; with it cleared
// every wrapper answers as if the style library were missing.
#include "w/theme.h"

static uint32_t app_properties = 7;  // non-client, controls, web content

bool os_is_xp_or_later() { return true; }
bool os_is_vista_or_later() { return true; }
bool theme_load_api() { return true; }
bool theme_is_app_themed() { return app_properties != 0; }

bool theme_in_effect() {
  return os_is_xp_or_later() && (theme_get_app_properties() & THEME_ALLOW_CONTROLS) != 0 &&
         theme_is_app_themed();
}

uintptr_t theme_open(const char *class_list) {
  return theme_in_effect() && class_list && *class_list ? (uintptr_t)1 : 0;
}

int theme_close(uintptr_t theme) { return theme ? 0 : THEME_MISSING; }
int theme_draw_background(uintptr_t theme, int, int) { return theme ? 0 : THEME_MISSING; }

int theme_get_color(uintptr_t theme, int, int, int, uint32_t *colour) {
  if (!theme) return THEME_MISSING;
  (void)colour;
  return THEME_MISSING;  // no colour property is kept: the caller's own
}

void theme_set_app_properties(uint32_t flags) { app_properties = flags; }
uint32_t theme_get_app_properties() { return app_properties; }
