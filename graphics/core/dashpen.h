// The dashed-line pen: cuts polylines into the drawn pieces of a dash
// pattern, continuing the pattern across vertices.  It reports what to draw
// through callbacks, or through the gdi drawing operations when a callback
// is not set.
#pragma once
#include <cstdint>

// Pattern block: count, then e0 = 0 < e1 < ... cumulative positions in pen
// units; e0..e1, e2..e3, ... are drawn; a 0 entry after the first ends the
// pattern; count 0 is a solid line.
constexpr int DASH_BLOCK = 21;

using DashPointFn = void (*)(void *user, int32_t x, int32_t y, int32_t flag);
using DashSegmentFn = void (*)(void *user, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               int32_t flag);

struct DashPen {
  double hscale, hoffset, hinverse;
  double vscale, voffset, vinverse;
  int32_t cur_h, cur_v;  // pen units with a pattern, caller units when solid
  int32_t carried;       // how far along the pattern the current position lies
  int32_t index;         // the entry at which the current stretch started
  int32_t state;         // 0 no start point, 1 start point stored, 2 drawing
  int32_t block[DASH_BLOCK];
  DashPointFn move_fn, line_fn;
  DashSegmentFn segment_fn;
  void *user;
};

// Vertical vfrom..vto and horizontal hfrom..hto map to 0..65000 pen units.
void dash_init(DashPen *pen, const int32_t block[DASH_BLOCK], double vfrom, double vto,
               double hfrom, double hto);
void dash_set_move_callback(DashPen *pen, DashPointFn fn);
void dash_set_line_callback(DashPen *pen, DashPointFn fn);
void dash_set_segment_callback(DashPen *pen, DashSegmentFn fn);
void dash_set_user_data(DashPen *pen, void *user);
// The block of a pattern string ("-", ".", "_", "#", "l").
void dash_parse_pattern(const char *text, int32_t block[DASH_BLOCK]);
// dash_init with the parsed string over the older engine's page.
void dash_set_pattern(DashPen *pen, const char *text);
// Draws from the current position to (v, h); the first call of a polyline
// only stores the point.
void dash_lineto(DashPen *pen, double v, double h);
inline void dash_flush(DashPen *) {}
