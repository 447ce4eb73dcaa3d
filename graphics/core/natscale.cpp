// Axis scaling: for each tick count in a window around the requested one a
// candidate range is built with the same step rule, scored, and the best
// kept.  The integer parts of the step search stay whole doubles, so huge or
// tiny data ranges cannot overflow an integer.
#include "graphics/core/natscale.h"

#include <cmath>
#include <utility>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"

namespace {

// Index 0 is never used. The entries 10 and 20 let nice_range step past 5 when that still needs
// too many ticks.
constexpr double MULTIPLIER[6] = {0, 1, 2, 5, 10, 20};

// Ticks lying more than three quarters of a step outside the data are dropped, down to three
// ticks, so an end may finish slightly inside the data. The score is the gap at both ends in data
// units, and lower is better.
void nicenum_trim(double datalo, double datahi, NiceCandidate *c) {
  nice_range(datalo, datahi, c, 0.00002);
  while (c->count > 3 && c->lo + 0.75 * c->step < datalo) c->lo += c->step, --c->count;
  while (c->count > 3 && c->hi - 0.75 * c->step > datahi) c->hi -= c->step, --c->count;
  c->score = std::fabs(c->lo - datalo) + std::fabs(c->hi - datahi);
}

// Gaps are measured in requested tick spacings, and an end that leaves data outside costs about
// double. For data 0 to 100 and n = 5, six ticks over 0 to 100 score 0.12, while five ticks
// stopping at 80 score 0.67.
double nat_score(double datalo, double datahi, double lo, double hi, int32_t count, int32_t n) {
  const double r = datahi - datalo;
  const double wlo = datalo < lo ? 0.67 : 0.33, whi = datahi > hi ? 0.67 : 0.33;
  return std::fabs(n * (lo - datalo) / r) * wlo + std::fabs(n * (hi - datahi) / r) * whi +
         0.12 * std::fabs((double)(count - n));
}

// Trims greedily, the low end first, for as long as each dropped tick lowers the score; three
// ticks are the least it trims to.
void natscale_score(double datalo, double datahi, NiceCandidate *c, int32_t n) {
  nice_range(datalo, datahi, c, 2e-12);
  double score = nat_score(datalo, datahi, c->lo, c->hi, c->count, n);
  while (c->count >= 4) {
    const double alt = nat_score(datalo, datahi, c->lo + c->step, c->hi, c->count - 1, n);
    if (!(alt < score)) break;
    c->lo += c->step, --c->count, score = alt;
  }
  while (c->count > 3) {
    const double alt = nat_score(datalo, datahi, c->lo, c->hi - c->step, c->count - 1, n);
    if (!(alt < score)) break;
    c->hi -= c->step, --c->count, score = alt;
  }
  c->score = score;
}

// A bound read as a number; missing values when allow_missing.
bool read_number(double *v, bool allow_missing) {
  return parse_real(tok_next(tok_chars_name), v, allow_missing);
}

}  // namespace

void nice_range(double datalo, double datahi, NiceCandidate *c, double eps) {
  const double raw = (datahi - datalo) / c->count;
  double e = std::trunc(std::log(raw) / std::log(10.0));
  // Truncation goes toward zero, so a raw step of 0.03 needs this to get exponent -2 and a leading
  // part of 3.
  if (raw < 1) e -= 1;
  const double p = std::pow(10.0, e), g = raw / p;
  int k = 1;
  while (k <= 3 && MULTIPLIER[k] + eps > g) ++k;
  double step, m, h;
  for (;;) {
    // For 0 to 100 with six ticks, step 10 needs ten intervals and is refused; step 20 needs five,
    // which six ticks can span.
    step = MULTIPLIER[k] * p;
    const double v = datalo / step, w = datahi / step;
    m = std::floor(v);
    if (m + 1 - v < eps) m += 1;
    h = std::ceil(w);
    if (w - (h - 1) < eps) h -= 1;
    if (h - m < c->count || k >= 5 || !(h - m == h - m)) break;
    ++k;
  }
  // Spare ticks are split between both ends: eight ticks over 0 to 100 by 20 leave three spare, so
  // the range starts one step lower and runs from -20 to 120.
  const double j = std::trunc((c->count - (h - m)) / 2);
  c->step = step;
  c->lo = m * step - j * step;
  c->hi = c->lo + (c->count - 1) * step;
  if (datalo < c->lo) c->lo = datalo;
  if (datahi > c->hi) c->hi = datahi;
}

int32_t nicenum_ticks(double datalo, double datahi, int32_t n, double *lo, double *hi,
                      double *step) {
  if (!(datalo < datahi) || !std::isfinite(datahi - datalo)) {
    *lo = *hi = datalo;
    *step = 0;
    return 1;
  }
  NiceCandidate best{0, 0, 0, sys_missing, 0};
  bool found = false;
  for (int32_t c = 3; c <= n + 4; ++c) {
    NiceCandidate cand{0, 0, 0, 0, c};
    nicenum_trim(datalo, datahi, &cand);
    // A tie goes to the later candidate. Trimming never goes below three ticks, so n under 3 finds
    // nothing.
    if (cand.count <= n && cand.score <= best.score) best = cand, found = true;
  }
  if (!found) best = NiceCandidate{0, 0, 0, 0, 0};
  *lo = best.lo, *hi = best.hi, *step = best.step;
  return best.count;
}

int32_t natscale_compute(double datalo, double datahi, int32_t n, double *lo, double *hi,
                         double *step) {
  if (n <= 0) n = 5;
  if (n > 10000) n = 10000;
  if (is_missing(datalo) || is_missing(datahi)) {
    *step = 0;
    *lo = *hi = is_missing(datalo) ? (is_missing(datahi) ? 0 : datahi) : datalo;
    return 1;
  }
  if (datalo == datahi) {
    *step = 0;
    *lo = *hi = datalo;
    return 1;
  }
  if (datalo > datahi) std::swap(datalo, datahi);
  if (!std::isfinite(datahi - datalo)) return -1;
  NiceCandidate best{0, 0, 0, sys_missing, 0};
  for (int32_t c = 2; c <= n + 4; ++c) {
    NiceCandidate cand{0, 0, 0, 0, c};
    natscale_score(datalo, datahi, &cand, n);
    // One tick more than requested is accepted: 0 to 100 with n = 5 gives six ticks by 20.
    if (cand.count <= n + 1 && cand.score <= best.score) best = cand;
  }
  *lo = best.lo, *hi = best.hi, *step = best.step;
  return best.count;
}

int natscale_cmd() {
  rret_clear();
  double lo, hi, dn;
  if (read_number(&lo, true) || read_number(&hi, true) || read_number(&dn, false))
    return err_report(198);
  if (*tok_next(tok_chars_name)) return err_report(198);
  const int32_t n = cvt_dbl_to_int32_round(dn);
  double step;
  const int32_t count = natscale_compute(lo, hi, n, &lo, &hi, &step);
  if (count < 0) return err_report(198);
  if (int rc = rret_setnum("n", count)) return rc;
  if (int rc = rret_setnum("min", lo)) return rc;
  if (int rc = rret_setnum("max", hi)) return rc;
  return rret_setnum("delta", step);
}
