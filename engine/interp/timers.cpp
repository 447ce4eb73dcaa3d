// The timers.  Each keeps its start tick while running, the seconds of its
// completed spans and a 64-bit count of starts held as two words.
#include "engine/interp/timers.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

// All zeros is a valid state, a stopped timer with no starts, so clearing can use memset. The
// start field has meaning only while running is set.
struct Timer {
  uint8_t running;
  int64_t start;       // milliseconds
  double total;        // seconds of the completed spans
  uint32_t count_low;  // starts, low word
  int32_t count_high;  // times the low word wrapped
};

Timer timers[TIMER_COUNT];
bool need_reset = true;

int64_t monotonic_ms() {
  time_rec now;
  time_now(&now, false);
  return now.ticks;
}
// Both ends of a span are read through this pointer, so the clock should not be changed while a
// timer runs.
int64_t (*clock_ms)() = monotonic_ms;

// The public operations on timers call this first, which lets timer_reset_pending merely set the
// flag.
void reset_if_needed() {
  if (!need_reset) return;
  need_reset = false;
  memset(timers, 0, sizeof timers);
}

Timer *timer_at(int n) { return n >= 1 && n <= TIMER_COUNT ? &timers[n - 1] : nullptr; }

// With the high word 1 and the low word 5 the count is 4294967301.
double count_of(const Timer &t) { return t.count_high * 4294967296.0 + t.count_low; }

// Prints the line of timer i and posts r(t i) and r(nt i).
int list_one(int i) {
  char tname[8], ntname[8];
  snprintf(tname, sizeof tname, "t%d", i);
  snprintf(ntname, sizeof ntname, "nt%d", i);
  // Old results go first, so a timer without starts, which returns early below, does not leave
  // earlier values in r().
  rret_drop(tname);
  rret_drop(ntname);
  const Timer &t = timers[i - 1];
  const double count = count_of(t);
  if (count == 0) return 0;
  int rc = rret_setnum(tname, t.total);
  if (!rc) rc = rret_setnum(ntname, count);
  if (rc) return rc;
  char line[96];
  // A running timer already counts its current start, but its open span is not in the total: 1.5
  // seconds completed and a second start give an average of 0.75.
  snprintf(line, sizeof line, " %3d: %9.2f /%9.0f = %12.4f\n", i, t.total, count, t.total / count);
  out_text(line);
  return 0;
}

}  // namespace

void timer_set_clock(int64_t (*clock)()) { clock_ms = clock ? clock : monotonic_ms; }
void timer_reset_pending() { need_reset = true; }

void timer_clear(int n) {
  reset_if_needed();
  if (n == -1) {
    memset(timers, 0, sizeof timers);
    return;
  }
  // Clearing also stops a running timer; a later off is then ignored.
  if (Timer *t = timer_at(n)) *t = Timer{};
}

void timer_on(int n) {
  reset_if_needed();
  Timer *t = timer_at(n);
  // A second on neither restarts the span nor adds to the count.
  if (!t || t->running) return;
  t->running = 1;
  if (++t->count_low == 0) ++t->count_high;
  t->start = clock_ms();
}

void timer_off(int n) {
  reset_if_needed();
  Timer *t = timer_at(n);
  if (!t || !t->running) return;
  t->running = 0;
  // Milliseconds become seconds: a span of 2500 adds 2.5.
  t->total += (double)(clock_ms() - t->start) / 1000;
}

void timer_get(int n, double *seconds, double *count) {
  reset_if_needed();
  const Timer *t = timer_at(n);
  *seconds = t ? t->total : sys_missing;
  *count = t ? count_of(*t) : sys_missing;
}

int timer_cmd() {
  reset_if_needed();
  char sub[TOK_BUF_SIZE];
  // Copied because the next read overwrites the token buffer; sub has the same size as that
  // buffer, so the token fits.
  strcpy(sub, tok_next(tok_chars_std));
  // -1 stands for no number given: clear and list then take every timer, while on and off refuse
  // it.
  int n = -1;
  const char *tok = tok_next(tok_chars_std);
  if (tok[0]) {
    int32_t v;
    if (parse_int(tok, &v) != 0 || v < 1 || v > TIMER_COUNT) return err_report(198);
    if (tok_next(tok_chars_std)[0]) return err_report(198);
    n = v;
  }
  if (strcmp(sub, "clear") == 0) {
    timer_clear(n);
    return 0;
  }
  if (strcmp(sub, "on") == 0 || strcmp(sub, "off") == 0) {
    if (n == -1) return err_report(198);
    // The second letter tells "on" from "off".
    if (sub[1] == 'n') timer_on(n);
    else timer_off(n);
    return 0;
  }
  if (strcmp(sub, "list") == 0) {
    const int lo = n == -1 ? 1 : n, hi = n == -1 ? TIMER_COUNT : n;
    for (int i = lo; i <= hi; ++i)
      if (int rc = list_one(i)) return rc;
    return 0;
  }
  return err_report(198);
}
