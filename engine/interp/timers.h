// The 100 timers of the timer command: on/off spans summed in seconds and
// the number of starts, read back by `timer list` as r(t#) and r(nt#).
#pragma once
#include <cstdint>

constexpr int TIMER_COUNT = 100;

// Timer n (1 to 100; -1 every timer for timer_clear).  Numbers outside the
// range are ignored; timer_get then gives missing values.
void timer_clear(int n);
void timer_on(int n);
void timer_off(int n);
void timer_get(int n, double *seconds, double *count);

// The clock the timers read, in milliseconds; null restores the monotonic
// clock.  Tests set their own.
void timer_set_clock(int64_t (*clock)());
// Makes the next timer operation clear every timer, as at start.
void timer_reset_pending();

// timer clear|on|off|list [#]
[[nodiscard]] int timer_cmd();
