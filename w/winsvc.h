// Small services that the console windows, the Viewer, the editors and the
// dialogs share: keeping windows on screen, cascading, wheel turns as
// scrolling, the guarded paste's test, the screen size, and the waits and
// commands sleep, notify and doedit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "w/uibackend.h"

// Brings the window to the top and gives it the focus (nothing for none).
void win_activate(UiId window);
// When the window is the one that has the focus, the Command window gets
// it (the window goes, and the focus does not stay with it).
void win_activate_next(UiId window);
// A rectangle lying wholly outside screen s is moved back: one lying right
// of it ends with its right edge on the screen's right edge, one left of it
// with its left edge on the screen's left edge, and the same for the top
// and the bottom.  True when it moved.
bool win_show_onscreen(UiRect *w, const UiRect &s);
// Adds dx, dy to the position; when the new centre lies right of or below
// area (the screen, or the main window's client area), back to 0, 0.
void win_cascade_fit(int16_t *x, int16_t *y, int cx, int cy, int dx, int dy, const UiRect &area);
// Lines a wheel turn scrolls: positive up, negative down (40 per line of
// the angle delta, 120 a notch).
int wheel_to_vscroll(int angle_delta);
// A paste into a control limited to limit characters holding held with
// selected of them selected fits when held - selected + pasted <= limit.
bool edit_paste_fits(size_t held, size_t selected, size_t pasted, size_t limit);
// True once the screen has been seen wider than 801 and taller than 601
// pixels; the primary screen's size into cx, cy when given.
bool screen_is_large(int32_t *cx, int32_t *cy);
// True when text holds a character that is not a decimal digit.
bool text_has_nondigit(const char *text);
// The rectangle a move to x, y, cx, cy gives: -1 for x and y keeps the
// position, -1 for cx and cy the size.
UiRect window_move_rect(const UiRect &now, int x, int y, int cx, int cy);

// Waits ms milliseconds (unsigned: -1 waits until Break) on the monotonic
// clock, handling events as they come and ending at once on Break: 1 after
// a Break, else 0.  The wait never turns without an event or the deadline.
// While the pump is held (pump_hold: a repaint) it returns 0 at once.
int sleep_pumping(uint32_t ms);
// The same on an injected clock (milliseconds); turns counts the waits.
int sleep_pumping_clocked(uint32_t ms, uint64_t (*now_ms)(), int *turns);

// The commands.
[[nodiscard]] int sleep_cmd();
[[nodiscard]] int notify_cmd();
[[nodiscard]] int doedit_cmd();
