// Window services shared by the console windows and the commands sleep,
// notify and doedit: rectangle arithmetic, the wheel, the paste test, the
// screen, and the wait that handles events until its deadline or a Break.
#include "w/winsvc.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/console.h"
#include "w/gui.h"
#include "w/keyqueue.h"
#include "w/pump.h"
#include "w/winpos.h"

void win_activate(UiId window) {
  const UiFrameOps *f = ui_frame();
  if (window && f && f->window_activate) f->window_activate(window);
}

void win_activate_next(UiId window) {
  if (window && ui().window_focused && ui().window_focused() == window) cmdwin_activate();
}

bool win_show_onscreen(UiRect *w, const UiRect &s) {
  const int64_t sr = (int64_t)s.x + s.cx, sb = (int64_t)s.y + s.cy;
  const int64_t x0 = w->x, y0 = w->y;
  if (w->x >= sr) w->x = (int32_t)(sr - w->cx);
  else if ((int64_t)w->x + w->cx <= s.x) w->x = s.x;
  if (w->y >= sb) w->y = (int32_t)(sb - w->cy);
  else if ((int64_t)w->y + w->cy <= s.y) w->y = s.y;
  return w->x != x0 || w->y != y0;
}

void win_cascade_fit(int16_t *x, int16_t *y, int cx, int cy, int dx, int dy, const UiRect &area) {
  *x = (int16_t)(*x + dx);
  *y = (int16_t)(*y + dy);
  if (area.cx <= 0 || area.cy <= 0) return;
  if (*x + cx / 2 > area.x + area.cx || *y + cy / 2 > area.y + area.cy) *x = *y = 0;
}

int wheel_to_vscroll(int angle_delta) { return angle_delta / 40; }

bool edit_paste_fits(size_t held, size_t selected, size_t pasted, size_t limit) {
  return held - std::min(selected, held) + pasted <= limit;
}

bool screen_is_large(int32_t *cx, int32_t *cy) {
  static bool seen_large = false;
  WinMetrics m{};
  ui().metrics(&m);
  if (cx) *cx = m.screen_w;
  if (cy) *cy = m.screen_h;
  if (m.screen_w > 801 && m.screen_h > 601) seen_large = true;
  return seen_large;
}

bool text_has_nondigit(const char *text) {
  for (const char *p = text; *p; ++p)
    if (*p < '0' || *p > '9') return true;
  return false;
}

UiRect window_move_rect(const UiRect &now, int x, int y, int cx, int cy) {
  UiRect r = now;
  if (x != -1 || y != -1) {
    r.x = x;
    r.y = y;
  }
  if (cx != -1 || cy != -1) {
    r.cx = cx;
    r.cy = cy;
  }
  return r;
}

// ---- the wait ----------------------------------------------------------

namespace {
uint64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000;
}

void timer_fired(void *fired) { *static_cast<bool *>(fired) = true; }

// One wait for an event, at most ms milliseconds: the back end's wait with
// a timer, or (a back end without timers) the signal pipe with a time-out.
void wait_turn(uint64_t ms) {
  const int limit = (int)std::min<uint64_t>(ms, INT_MAX);
  bool fired = false;
  if (const UiId t = ui().timer_start(limit, timer_fired, &fired)) {
    ui().pump(true);
    ui().timer_stop(t);
    return;
  }
  pollfd p{pump_signal_fd(), POLLIN, 0};
  if (p.fd >= 0) {
    (void)poll(&p, 1, limit);
    pump_signal_drain();
  } else {
    timespec ts{limit / 1000, (long)(limit % 1000) * 1000000};
    (void)nanosleep(&ts, nullptr);
  }
}
}  // namespace

int sleep_pumping_clocked(uint32_t ms, uint64_t (*now_ms)(), int *turns) {
  // A repaint (pump_hold) neither drains nor stops for the sleeps that
  // the drawing recorded.
  if (pump_hold > 0) return 0;
  const uint64_t deadline = now_ms() + ms;
  for (;;) {
    ui().drain();
    break_term_check();
    if (break_pending) return 1;
    const uint64_t now = now_ms();
    if (now >= deadline) return 0;
    wait_turn(deadline - now);
    if (turns) ++*turns;
  }
}

int sleep_pumping(uint32_t ms) { return sleep_pumping_clocked(ms, monotonic_ms, nullptr); }

// ---- commands ----------------------------------------------------------

int sleep_cmd() {
  // The number is one word with its sign ("-1" waits until Break).
  const std::string word = tok_next(tok_chars_min);
  if (word.empty()) return err_report(198);
  char *end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end == word.c_str() || *end || !std::isfinite(v)) return err_notfound(word.c_str());
  const std::string extra = tok_next(tok_chars_min);
  if (!extra.empty()) return err_notallowed(extra.c_str());
  // The whole part, taken as an unsigned count: a negative one waits until
  // Break.
  const double whole = std::trunc(v);
  const uint32_t ms = whole < 0 ? (uint32_t)(int64_t)std::max(whole, -2147483648.0)
                                : (uint32_t)std::min(whole, 4294967295.0);
  return sleep_pumping(ms);
}

int notify_cmd() {
  std::string title = tok_next(tok_chars_std);
  if (!title.empty() && title[0] == '"') title.erase(0, 1);
  if (title.size() > 245) title.resize(245);
  if (title.empty()) title = "Nuvra needs attention";
  const std::string extra = tok_next(tok_chars_std);
  if (!extra.empty()) return err_notallowed(extra[0] == '"' ? extra.c_str() + 1 : extra.c_str());
  // Keys typed ahead, a started command or a modal loop need nobody's
  // attention; nor does a batch run, whose input nobody types.
  if (keyq_not_empty() || cmdwin_line_length() > 0 || modal_loop_level != 0 || eng_batch_mode)
    return 0;
  const uint16_t key = keyq_get_key_attention(title.c_str());
  if (key == 3 || key == 'q') {
    break_pending = 1;
    break_deferred = 1;
  }
  gui_set_bar_state(GUI_BAR_MORE, false);
  return break_pending ? 1 : 0;
}

int doedit_cmd() {
  const char *rest = tok_skip_spaces();
  cmd_using[0] = 0;
  if (rest && *rest) {
    if (int rc = tok_filename(cmd_using)) return err_report(rc);
    const std::string extra = tok_next(tok_chars_std);
    if (!extra.empty()) return err_report(198);
    if (file_is_url(cmd_using)) return err_report(632);
    if (int rc = fname_default_ext("do")) return err_report(rc);
  }
  (void)gui_doedit_open(cmd_using);
  return 0;
}
