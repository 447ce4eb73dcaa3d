// The platform's styles as the console's painters see them: version checks
// and wrappers that answer their "missing" values when styles are off, so
// that every painter then draws the classic look.
#pragma once
#include <cstdint>

// This system stands in for the newest platform line: both are true.
bool os_is_xp_or_later();
bool os_is_vista_or_later();

// The styles are always there; they count as in effect until `xptheme`
// turns them off at start (theme_set_app_properties with 0).
bool theme_load_api();
bool theme_in_effect();
// A theme handle of a class list ("Button", "TOOLBAR"); 0 without styles.
uintptr_t theme_open(const char *class_list);
// 0 when done; 50, the missing value, without styles: the caller draws the
// classic look.
int theme_close(uintptr_t theme);
int theme_draw_background(uintptr_t theme, int part, int state);
int theme_get_color(uintptr_t theme, int part, int state, int property, uint32_t *colour);
void theme_set_app_properties(uint32_t flags);
uint32_t theme_get_app_properties();
bool theme_is_app_themed();

constexpr int THEME_MISSING = 50;
// Bit of the application properties that allows themed controls.
constexpr uint32_t THEME_ALLOW_CONTROLS = 2;
