// The window placement table, its records in the settings store and the
// default layout computed from the screen and the measured fonts.
#include "w/winpos.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/settings_store.h"
#include "w/uibackend.h"

// Holds one table of window placements and fills it with computed defaults, saved records and
// callers' updates. The measured width and height are inputs of winpos_defaults, which overwrites
// every entry, so saved records have to be read after it. The record functions turn a run of
// 16-bit values into comma-separated text and back.
WindowPlacementTable winpos;

// Indexed by window kind, so the order has to follow the WIN_ numbers; the null at 8 belongs to
// the spare kind, which has no record.
static constexpr const char *RECORD_NAMES[WINPOS_KINDS] = {
    "TextWin", "CmdWin", "LogWin",  "GphWin",   "GphBroWin", "HlpWin",
    "EdtWin",  "DoeWin", nullptr,   "RevWinNF", "VarWinNF",  "TextWinf"};

// The subkey of the records.
static constexpr const char *RECORD_SUBKEY = "Nuvra";
constexpr size_t RECORD_MAX = 79;

const char *winpos_record_name(int kind) {
  return kind >= 0 && kind < WINPOS_KINDS ? RECORD_NAMES[kind] : nullptr;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
static int16_t clamp16(int v) { return (int16_t)std::clamp(v, -32768, 32767); }

void winpos_set(int kind, int show, int x, int y, int cx, int cy) {
  if (kind < 0 || kind >= WINPOS_KINDS) return;
  winpos.entry[kind] = {clamp16(show), clamp16(x), clamp16(y), clamp16(cx), clamp16(cy)};
}

void winpos_set_graph(int kind, int show, int x, int y, int cx, int cy) {
  if (kind != WIN_GPH && kind != WIN_GPHBRO) return;
  for (int k : {WIN_GPH, WIN_GPHBRO}) {
    winpos.entry[k].x = clamp16(x);
    winpos.entry[k].y = clamp16(y);
  }
  WindowPlacement &e = winpos.entry[kind];
  e.show = clamp16(show);
  e.cx = clamp16(cx);
  e.cy = clamp16(cy);
}

void winpos_get(int kind, int16_t *show, int16_t *x, int16_t *y, int16_t *cx, int16_t *cy) {
  WindowPlacement e{};
  if (kind >= 0 && kind < WINPOS_KINDS) e = winpos.entry[kind];
  *show = e.show;
  *x = e.x;
  *y = e.y;
  *cx = e.cx;
  *cy = e.cy;
}

void winrec_write(const int16_t *values, int count, const char *record) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  (void)reg_write_setting(RECORD_SUBKEY, record, text.c_str());
}

int winrec_parse(int16_t *values, int count, const char *text) {
  const char *p = text, *end = text + std::strlen(text);
  int stored = 0;
  while (stored < count && p < end) {
    while (p < end && *p == ' ') ++p;
    int v = 0;
    // from_chars takes no leading plus sign, so one is stepped over. Text behind the digits is
    // skipped up to the comma: "12x,5" gives 12 and 5, while "10,,30" stops after the 10 because
    // the second field is empty.
    auto [next, ec] = std::from_chars(p + (*p == '+'), end, v);
    // A field that is no number or does not fit 16 bits would put the window
    // anywhere: the values from here on keep what they held.
    if (ec != std::errc() || v < -32768 || v > 32767) break;
    values[stored++] = (int16_t)v;
    const char *comma = std::find(next, end, ',');
    if (comma == end) break;
    p = comma + 1;
  }
  return stored;
}

int winrec_read(int16_t *values, int count, const char *record) {
  char buf[RECORD_MAX + 1];
  if (!reg_read_setting(RECORD_SUBKEY, record, "", buf, sizeof buf)) return 0;
  return winrec_parse(values, count, buf);
}

void winpos_measure_compute(const WinMeasureInput &in, WinMetrics *out) {
  // The border is bounded first because the caption height and both totals use it. Outer 816 x 639
  // over client 800 x 600 gives border 16 and caption 639 - 600 - 16 = 23.
  int border = in.window_w - in.client_w;
  if (border < 0) border = 0;
  if (border > 100) border = 8;
  winpos.frame_border = border;
  winpos.caption_height = in.window_h - in.client_h - border;
  winpos.scrollbar_width = in.client_w - in.client_w_scrollbar;
  out->statusbar_h = in.statusbar_h;
  out->w80 = in.char_width * 80 + winpos.scrollbar_width + border;
  out->h30 = (in.char_height + in.line_gap) * 30 + winpos.caption_height + border +
             in.statusbar_h;
  out->viewer_w80 = in.viewer_char_width * 80 + winpos.scrollbar_width + border + 10;
}

void winpos_defaults(const WinMetrics &m) {
  const int W = m.screen_w, H = m.screen_h;
  const bool large = W > 801 && H > 601;
  winpos.large_screen = large;
  int cx, cy;
  if (!large) cx = 642, cy = 475;
  else if (m.os_major >= 6) cx = 977, cy = 665;
  else if (m.styles) cx = 964, cy = 654;
  else cx = 962, cy = 650;
  // Centred, but never at a negative position: a screen 1920 wide with cx 977 gives x = 471, one
  // 800 wide with cx 642 gives 79.
  int x = std::max(0, (W - cx) / 2), y = std::max(0, (H - cy) / 2);
  if (large) x = std::max(x, 144);
  winpos.main[0] = clamp16(x);
  winpos.main[1] = clamp16(y);
  winpos.main[2] = clamp16(cx);
  winpos.main[3] = clamp16(cy);

  // In the large layout e is about half the height of Results and Command together, so Review
  // above Variables ends level with Command. With h30 = 601, e is 332: Variables runs from 334 to
  // 666, Command from 603 to 666.
  const int w80 = m.w80, h30 = m.h30, e = (h30 + 64) / 2;
  struct Row {
    int kind, large[5], small[5];
  };
  const Row rows[] = {
      {WIN_TEXT, {0, 1, 1, w80, h30}, {0, 1, 1, 495, 299}},
      {WIN_TEXTF, {0, -1, -1, w80, h30}, {0, -1, -1, 495, 299}},
      {WIN_CMD, {1, 1, h30 + 2, w80, 63}, {1, 138, 314, 495, 61}},
      {WIN_REV, {1, 1, 1, -1, e}, {1, 0, 1, 140, 177}},
      {WIN_VAR, {1, 1, e + 2, -1, e}, {1, 0, 178, 140, 198}},
      {WIN_EDT, {0, 0, 0, 577, 401}, {0, 0, 0, 577, 360}},
      {WIN_LOG, {1, 145, 80, 488, 254}, {1, 145, 80, 488, 254}},
      {WIN_GPH, {1, 189, 63, 800, 587}, {1, 145, 0, 600, 450}},
      {WIN_GPHBRO, {1, 189, 63, 500, 466}, {1, 145, 0, 500, 466}},
      {WIN_HLP, {0, 10, 10, 600, 500}, {0, 10, 10, 400, 300}},
      {WIN_DOE, {0, 15, 15, 640, 400}, {0, 15, 15, 550, 400}},
      {WIN_SPARE, {1, 157, 0, 486, 322}, {1, 145, 0, 488, 320}},
  };
  for (const Row &r : rows) {
    const int *v = large ? r.large : r.small;
    winpos_set(r.kind, v[0], v[1], v[2], v[3], v[4]);
  }
}

void winpos_pane_size(int pane_id, int32_t *cx, int32_t *cy) {
  if (pane_id == 60001) {
    *cx = 200, *cy = 65;
    return;
  }
  if (pane_id != 60002 && pane_id != 60003) {
    *cx = *cy = 300;
    return;
  }
  // False can also mean that no layout was computed yet, so the screen is asked; on a small one
  // this happens at each such call.
  if (!winpos.large_screen) {
    WinMetrics m{};
    ui().metrics(&m);
    winpos.large_screen = m.screen_w > 801 && m.screen_h > 601;
  }
  *cx = winpos.large_screen ? 280 : 130;
  *cy = 120;
}
