// The dashed-line pen: pattern strings into pattern blocks, and the walk of
// a block along a polyline in pen units (65000 per configured range).
#include "graphics/core/dashpen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/core/gdi.h"

namespace {

// One pattern character: cell is the width it takes up in pen units, dash the drawn part centred
// in it. A dash of 0 makes the character pure gap.
struct Cell {
  char ch;
  int32_t cell, dash;
};
constexpr Cell CELLS[] = {{'#', 300, 0}, {'-', 1300, 900}, {'.', 500, 150}, {'_', 3000, 2400},
                          {'l', 3000, 3000}};

// Maps from to 0 and to to 65000, whichever end is larger; the range 31988 to 0 gives a negative
// scale, which flips that axis. An empty range gets scale and inverse 0 instead of a division by
// zero.
void scale_of(double from, double to, double *scale, double *offset, double *inverse) {
  const double range = to - from;
  *scale = range == 0 ? 0 : 65000.0 / range;
  *inverse = *scale == 0 ? 0 : 1.0 / *scale;
  *offset = -*scale * from;
}

void emit(DashPen *p, int32_t h0, int32_t v0, int32_t h1, int32_t v1) {
  const double x0 = (h0 - p->hoffset) * p->hinverse, y0 = (v0 - p->voffset) * p->vinverse;
  const double x1 = (h1 - p->hoffset) * p->hinverse, y1 = (v1 - p->voffset) * p->vinverse;
  if (p->segment_fn)
    p->segment_fn(p->user, gdi_round(x0), gdi_round(y0), gdi_round(x1), gdi_round(y1), 0);
  else
    (void)gdi_line(x0, y0, x1, y1);
}

// Whether a round of the pattern moves along the line.  A position below
// the one before it ends a stretch of no length (a pattern from a damaged
// file, or lengths below zero), and a pattern of such stretches alone would
// walk for ever.
bool advances(const int32_t *e) {
  int32_t base = 0;
  for (int32_t k = 0; k + 1 < DASH_BLOCK - 1 && e[k + 1] != 0; ++k) {
    if (e[k + 1] > base) return true;
    base = e[k + 1];
  }
  return false;
}

// The squares need 64 bits: a side of 65000 squared is already 4,225,000,000.
int32_t distance(int64_t dv, int64_t dh) {
  return gdi_round(std::sqrt((double)(dv * dv + dh * dh)));
}

}  // namespace

void dash_init(DashPen *pen, const int32_t block[DASH_BLOCK], double vfrom, double vto,
               double hfrom, double hto) {
  scale_of(vfrom, vto, &pen->vscale, &pen->voffset, &pen->vinverse);
  scale_of(hfrom, hto, &pen->hscale, &pen->hoffset, &pen->hinverse);
  // State 0 means no point yet, 1 a start point with nothing drawn, 2 drawing begun.
  pen->state = pen->cur_h = pen->cur_v = pen->carried = pen->index = 0;
  std::memcpy(pen->block, block, sizeof pen->block);
  // Callbacks are cleared here, so they must be set after dash_init or dash_set_pattern.
  pen->move_fn = pen->line_fn = nullptr;
  pen->segment_fn = nullptr;
  pen->user = nullptr;
}

void dash_set_move_callback(DashPen *pen, DashPointFn fn) { pen->move_fn = fn; }
void dash_set_line_callback(DashPen *pen, DashPointFn fn) { pen->line_fn = fn; }
void dash_set_segment_callback(DashPen *pen, DashSegmentFn fn) { pen->segment_fn = fn; }
void dash_set_user_data(DashPen *pen, void *user) { pen->user = user; }

void dash_parse_pattern(const char *text, int32_t b[DASH_BLOCK]) {
  std::memset(b, 0, sizeof(int32_t) * DASH_BLOCK);
  if (!text || !*text || std::strcmp(text, "l") == 0) return;
  // b[0] is the count, b[1 + i] entry e_i.
  int32_t *e = b + 1;
  int32_t count = 0, first_lead = 0;
  for (const char *p = text; *p; ++p) {
    const Cell *c = nullptr;
    for (const Cell &k : CELLS)
      if (k.ch == *p) c = &k;
    if (!c) {
      std::memset(b, 0, sizeof(int32_t) * DASH_BLOCK);
      return;
    }
    const int32_t lead = (c->cell - c->dash) / 2, trail = c->cell - c->dash - lead;
    if (c->dash > 0) {
      if (count == 0) {
        first_lead = lead;
        e[1] = c->dash;
        e[2] = c->dash + trail;
        count = 2;
      } else {
        const int32_t n = count;
        if (n + 2 >= 20) {
          e[n] = 0;
          b[0] = n - 1;
          return;
        }
        e[n] += lead;
        e[n + 1] = e[n] + c->dash;
        e[n + 2] = e[n + 1] + trail;
        count = n + 2;
      }
    } else if (count > 0) {
      e[count] += lead + trail;
    }
  }
  const int32_t n = count;
  if (n > 0) {
    e[n] += first_lead;
    if (e[n - 1] == e[n]) {
      e[n] = 0;
    } else if (n + 1 < 20) {
      e[n + 1] = 0;
      count = n + 1;
    } else {
      e[n] = 0;
    }
  }
  b[0] = count;
}

void dash_set_pattern(DashPen *pen, const char *text) {
  int32_t block[DASH_BLOCK];
  dash_parse_pattern(text, block);
  dash_init(pen, block, 31988, 0, 0, 32000);
}

void dash_lineto(DashPen *p, double v, double h) {
  if (p->block[0] == 0) {
    const int32_t hi = gdi_round(h), vi = gdi_round(v);
    if (p->state == 0) {
      p->cur_h = hi, p->cur_v = vi, p->state = 1;
      return;
    }
    if (p->state == 1) {
      if (p->move_fn) p->move_fn(p->user, p->cur_h, p->cur_v, 0);
      else (void)gdi_moveto(p->cur_h, p->cur_v);
      p->state = 2;
    }
    if (p->line_fn) p->line_fn(p->user, hi, vi, 0);
    else (void)gdi_lineto(h, v);
    p->cur_h = hi, p->cur_v = vi;
    return;
  }
  const int32_t *e = p->block + 1;
  const int32_t V = gdi_round(v * p->vscale + p->voffset);
  const int32_t H = gdi_round(h * p->hscale + p->hoffset);
  if (p->state == 0) {
    p->cur_h = H, p->cur_v = V, p->state = 1;
    return;
  }
  int32_t len = distance((int64_t)V - p->cur_v, (int64_t)H - p->cur_h);
  int32_t base = p->carried, k = p->index;
  if (e[1] == 0 || !advances(e)) return;
  for (;;) {
    if (k > 0 && e[k] == 0) k = 0, base = 0;
    if (k + 1 >= DASH_BLOCK - 1 || e[k + 1] == 0) {
      k = 0, base = 0;
      continue;
    }
    const int64_t seg = std::max<int64_t>((int64_t)e[k + 1] - base, 0);
    if (seg > len) {
      if (k % 2 == 0) {
        emit(p, p->cur_h, p->cur_v, H, V);
        p->state = 2;
      }
      p->cur_h = H, p->cur_v = V;
      p->carried = base + len;
      p->index = k;
      return;
    }
    int32_t ph = H, pv = V;
    if (len != 0) {
      // Summed before rounding (the same point, as the position is whole):
      // a pattern's far positions must not overflow.
      ph = gdi_round(p->cur_h + (double)((int64_t)H - p->cur_h) * (double)seg / len);
      pv = gdi_round(p->cur_v + (double)((int64_t)V - p->cur_v) * (double)seg / len);
    }
    if (k % 2 == 0) {
      emit(p, p->cur_h, p->cur_v, ph, pv);
      p->state = 2;
    }
    p->cur_h = ph, p->cur_v = pv;
    len = distance((int64_t)V - pv, (int64_t)H - ph);
    k = k + 1;
    base = e[k];
  }
}
