// Time-series axis scaling: for data in one of six time units, candidates in
// the data's unit and every coarser one are scored with penalties that
// prefer the requested tick count, whole steps and calendar-aligned ends;
// the result is a regular step or an explicit list of ticks in the data's
// unit.  Ranges and list entries stay whole doubles.
#include <cmath>
#include <cstring>
#include <utility>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/core/gdi.h"
#include "graphics/core/natscale.h"
#include "graphics/core/tsnatscale.h"

namespace {

// Chooses axis ends and ticks for time data by brute-force scoring. tsnatscale_cmd parses the
// request and tsnatscale_compute tries one tick count after another through try_count, which moves
// the data ends into each unit from the data's own up to years, shifts them a little and keeps the
// lowest score. The running best is passed from count to count and is turned back into the data's
// unit before the next one. Unit bits grow with coarseness, and both the doubling loop and the
// comparisons of units depend on that order.
constexpr int DAILY = 1, WEEKLY = 2, MONTHLY = 4, QUARTERLY = 8, HALFYEARLY = 16, YEARLY = 32;

// lo, hi and list are in the candidate's own unit, which may be coarser than the data's. When
// list[1] is missing, list[0] is a step and later entries mean nothing; otherwise list holds the
// ticks themselves.
struct TsCandidate {
  int unit;
  double lo, hi, range, score;
  int32_t count;
  double list[TSNAT_LIST];
};

// The default serves days only; tsnat_convert_value handles years before it calls here.
double first_day(int unit, double k) {
  switch (unit) {
    case WEEKLY: return date_dofw(k);
    case MONTHLY: return date_dofm(k);
    case QUARTERLY: return date_dofq(k);
    case HALFYEARLY: return date_dofh(k);
    default: return k;
  }
}

double period_of(int unit, double day) {
  switch (unit) {
    case WEEKLY: return date_wofd(day);
    case MONTHLY: return date_mofd(day);
    case QUARTERLY: return date_qofd(day);
    case HALFYEARLY: return date_hofd(day);
    default: return day;
  }
}

bool regular(const TsCandidate &c) { return is_missing(c.list[1]); }

void set_regular(TsCandidate *c) {
  // count ticks enclose count - 1 steps, so a range of 8 with 5 ticks gives step 2. A single tick
  // gets step 0 instead of a division by zero.
  c->list[0] = c->count > 1 ? c->range / (c->count - 1) : 0;
  c->list[1] = sys_missing;
}

// T(x): the smallest integer not below 1.9 |x truncated|.
double tpen(double x) { return std::ceil(1.9 * std::fabs(std::trunc(x))); }

double month_of_year(double x) { return std::fmod(std::trunc(x < 0 ? x - 1 : x), 12); }
double quarter_of_year(double x) { return std::fmod(std::trunc(x < 0 ? x - 1 : x), 4); }
double half_of_year(double x) {
  return std::fmod(std::trunc(x < 0 ? -(x + 1) : x), 2);
}

// Lower is better. n is the wanted tick count, v the data's unit, and d and e are the candidate's
// ends before shifting, in its own unit.
double score(double datalo, double datahi, const TsCandidate &c, int32_t n, int v, double d,
             double e) {
  // The extra 0.1 makes a miss cost slightly more than its square: 7 ticks against 5 wanted gives
  // 2.1 squared, 4.41, while an exact match stays at 0.
  double q = std::fabs((double)n - c.count);
  if (q > 0.001) q += 0.1;
  double s = q * q;
  const double ends[2][2] = {{c.lo, d}, {c.hi, e}};
  for (const auto &end : ends)
    if (end[0] != end[1]) {
      // An end shifted by one period costs 1.21 and by three 9.61, so shifts are used only when
      // they save more elsewhere.
      double k = std::trunc(std::fabs(end[1] - end[0]));
      if (k > 0.001) k += 0.1;
      s += k * k;
    }
  const int u = c.unit;
  const double alo = tsnat_convert_value(c.lo, u, v), ahi = tsnat_convert_value(c.hi, u, v);
  const double R = std::trunc(std::fabs(datahi - datalo));
  const double offlo = std::trunc(std::fabs(alo - datalo)), offhi = std::trunc(std::fabs(ahi - datahi));
  // Gaps up to a tenth of the data range are free, larger ones cost their full size: with R = 100,
  // a gap of 10 adds nothing and 11 adds 11.
  if (offlo > 0.1 * R) s += offlo;
  if (offhi > 0.1 * R) s += offhi;
  if (c.list[0] != std::trunc(c.list[0])) s += 57000;
  // Catches ends that coincide or cross, which can still have a whole step: lo equal to hi with 2
  // ticks has step 0 and passes the test above.
  if (c.hi - c.lo + 2 <= c.count) s += 2000;
  const double nn = n;
  switch (v) {
    case DAILY: {
      if (c.count > 200) s += 5000;
      const double div = u == DAILY ? 1 : u == WEEKLY ? 7 : u == MONTHLY ? 30 : u == QUARTERLY ? 61
                         : u == HALFYEARLY ? 182 : 365;
      // R / div estimates the periods the data spans. For 365 days in months with n = 5, 12.17 - 5
      // truncates to 7 and adds ceil(13.3) = 14.
      s += tpen(R / div - nn);
      break;
    }
    case WEEKLY: {
      const double div = u == WEEKLY ? 1 : u == MONTHLY ? 4 : u == QUARTERLY ? 13
                         : u == HALFYEARLY ? 26 : 52;
      s += tpen(R / div - nn);
      break;
    }
    case MONTHLY:
      if (u == MONTHLY) {
        s += tpen(R - nn);
        // Ends in the same calendar month, such as months 0 and 24, avoid this charge.
        if (month_of_year(alo) != month_of_year(ahi)) s += n > 12 ? 0.1 : 2;
      } else {
        s += tpen(R / (u == QUARTERLY ? 3 : u == HALFYEARLY ? 6 : 12) - nn);
      }
      break;
    case QUARTERLY:
      if (u == QUARTERLY || u == HALFYEARLY) {
        s += tpen(u == QUARTERLY ? R - nn : R / 6 - nn);
        if (quarter_of_year(alo) != quarter_of_year(ahi)) s += c.count > 4 ? 0.1 : 5;
      } else if (u == YEARLY) {
        s += tpen(R / 12 - nn);
      }
      break;
    case HALFYEARLY:
      if (u == HALFYEARLY) {
        s += tpen(R - nn);
        if (half_of_year(alo) != half_of_year(ahi)) s += 1;
      } else if (u == YEARLY) {
        s += tpen(R / 12 - nn);
      }
      break;
    case YEARLY:
      if (u == YEARLY) s += tpen(R - nn);
      break;
    default: s += 10000; break;
  }
  return s;
}

void convert(TsCandidate *c, int t) {
  const int f = c->unit;
  // Saved because lo and list[0] are overwritten below while the ticks still have to be computed
  // in the old unit.
  const double oldlo = c->lo, oldstep = c->list[0];
  c->lo = std::floor(tsnat_convert_value(c->lo, f, t));
  c->hi = std::floor(tsnat_convert_value(c->hi, f, t));
  c->range = std::trunc(std::fabs(c->hi - c->lo));
  // Quarters, half-years and years hold a fixed number of months, so an even step survives:
  // quarters 0 to 4 with step 1 become months 0 to 12 with step 3. In days or weeks such periods
  // are uneven, so each tick is converted separately.
  if (f < t || (t != DAILY && t != WEEKLY)) {
    set_regular(c);
  } else {
    for (int j = 0; j < TSNAT_LIST; ++j)
      c->list[j] = j < c->count ? tsnat_convert_value(oldlo + oldstep * j, f, t) : sys_missing;
  }
  c->unit = t;
}

void try_count(double datalo, double datahi, const TsCandidate &cand, TsCandidate *best,
               int32_t n, int unit) {
  for (int u = unit; u <= YEARLY; u *= 2) {
    TsCandidate c = cand;
    c.unit = unit, c.lo = datalo, c.hi = datahi, c.list[0] = 0, c.list[1] = sys_missing;
    convert(&c, u);
    const double d = c.lo, e = c.hi;
    if (u == YEARLY) {
      double lo, hi, step;
      // natscale_compute may settle on another count than the one asked for, so its count replaces
      // c.count; a negative one drops the yearly candidate.
      const int32_t count = natscale_compute(d, e, c.count, &lo, &hi, &step);
      if (count < 0) continue;
      c.lo = lo, c.hi = hi, c.count = count, c.list[0] = step, c.list[1] = sys_missing;
      c.range = std::trunc(std::fabs(hi - lo));
      c.score = score(datalo, datahi, c, n, unit, d, e);
      if (c.score <= best->score) *best = c;
      continue;
    }
    for (int i = -3; i <= 2; ++i)
      for (int j = -3; j <= 2; ++j) {
        c.lo = d + i, c.hi = e + j;
        c.range = std::trunc(std::fabs(c.hi - c.lo));
        // Must follow each change of the ends, since the step depends on range; it also clears any
        // tick list that convert left behind.
        set_regular(&c);
        c.score = score(datalo, datahi, c, n, unit, d, e);
        // On equal scores the later candidate wins, which favours coarser units and larger counts.
        if (c.score <= best->score) *best = c;
      }
  }
  // The score is kept as computed in the coarser unit, and later counts compete against it.
  if (best->unit != unit) convert(best, unit);
  // Daily results become explicit ticks: lo 0, step 30 and 5 ticks give 0, 30, 60, 90, 120.
  // list[1] is then set, so later calls do not expand the same best again.
  if (unit == DAILY && best->unit == DAILY && regular(*best)) {
    const double step = best->list[0];
    for (int i = 0; i < TSNAT_LIST; ++i)
      best->list[i] = i < best->count ? best->lo + step * i : sys_missing;
  }
}

int unit_option() {
  static const struct {
    const char *name;
    int bit;
  } units[] = {{"daily", DAILY},         {"weekly", WEEKLY},         {"monthly", MONTHLY},
               {"quarterly", QUARTERLY}, {"halfyearly", HALFYEARLY}, {"yearly", YEARLY}};
  int bit = 0, seen = 0;
  for (const auto &u : units)
    if (opt_switch(u.name, 1, 0)) bit = u.bit, ++seen;
  const char *msg = seen == 0 ? "Must specify a time unit (daily, weekly, etc.)."
                    : seen > 1 ? "Only one time unit is allowed." : nullptr;
  if (!msg) return bit;
  out_line_in(OUT_ERROR, {msg});
  return 0;
}

}  // namespace

// Towards a coarser unit the result is the period plus the elapsed share of it: day 45 lies in
// month 1, days 31 to 59, giving 1 + 14/29. Towards a finer unit it is the period holding the
// first day, so quarter 1 becomes month 3. Years are calendar numbers and go through half-years
// counted from 1960.
double tsnat_convert_value(double x, int f, int t) {
  if (f == t) return x;
  const double day = f == YEARLY ? date_dofh((x - 1960) * 2) : first_day(f, x);
  if (t == DAILY) return day;
  if (t == YEARLY) return date_hofd(day) / 2 + 1960;
  const double k = period_of(t, day);
  if (t > f) {
    const double a = first_day(t, k), b = first_day(t, k + 1);
    return b != a ? k + (day - a) / (b - a) : k;
  }
  return k;
}

int32_t tsnatscale_compute(double datalo, double datahi, int32_t n, int unit, double *lo,
                           double *hi, double list[TSNAT_LIST]) {
  if (n <= 0) n = 5;
  if (n > 10000) n = 10000;
  for (int i = 0; i < TSNAT_LIST; ++i) list[i] = sys_missing;
  // Without two distinct ends there is nothing to scale: the result is one tick with step 0 at
  // whichever end is known, or at 0 when both are missing.
  if (is_missing(datalo) || is_missing(datahi) || datalo == datahi) {
    list[0] = 0;
    *lo = *hi = !is_missing(datalo) ? datalo : !is_missing(datahi) ? datahi : 0;
    return 1;
  }
  if (datalo > datahi) std::swap(datalo, datahi);
  if (unit == YEARLY) {
    double step;
    const int32_t count = natscale_compute(datalo, datahi, n, lo, hi, &step);
    // A step below one year is refused; the search below then overwrites lo and hi.
    if (count >= 0 && step >= 1) {
      list[0] = step;
      return count;
    }
  }
  TsCandidate best{};
  best.unit = unit, best.score = sys_missing, best.lo = datalo, best.hi = datahi;
  for (double &v : best.list) v = sys_missing;
  best.list[0] = 0;
  best.count = 1;
  // Stopping below TSNAT_LIST leaves room for the missing value that ends a tick list.
  for (int32_t c = 2; c <= n + 4 && c < TSNAT_LIST; ++c) {
    TsCandidate cand = best;
    cand.count = c;
    try_count(datalo, datahi, cand, &best, n, unit);
  }
  *lo = best.lo, *hi = best.hi;
  std::memcpy(list, best.list, sizeof best.list);
  return best.count;
}

int tsnatscale_cmd() {
  rret_clear();
  double lo, hi, dn;
  if (gdi_read_real(&lo, true) || gdi_read_real(&hi, true) || gdi_read_real(&dn, false))
    return err_report(198);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const int unit = unit_option();
  if (!unit) return err_report(198);
  const int32_t n = cvt_dbl_to_int32_round(dn);
  double list[TSNAT_LIST];
  // The ends go in by value, so the same variables can receive the results.
  const int32_t count = tsnatscale_compute(lo, hi, n, unit, &lo, &hi, list);
  if (int rc = rret_setnum("n", count)) return rc;
  if (int rc = rret_setnum("min", lo)) return rc;
  if (int rc = rret_setnum("max", hi)) return rc;
  if (is_missing(list[1])) return rret_setnum("delta", list[0]);
  std::string text;
  for (int i = 0; i < TSNAT_LIST && !is_missing(list[i]); ++i) {
    const std::string item = std::to_string(gdi_saturate(list[i])) + " ";
    // The text stops before the line capacity, so it can hold fewer ticks than the n returned.
    if ((int64_t)(text.size() + item.size()) >= line_capacity) break;
    text += item;
  }
  return rret_setstr("list", text.c_str());
}
