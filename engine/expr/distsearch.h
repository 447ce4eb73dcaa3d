// The bracketed bisection that every current inverse distribution function
// shares: an optional expansion of the bracket, a coarse phase to a relative
// value error of 1e-6 and a fine phase to a relative position of 1e-15.
#pragma once
#include <cmath>

#include "engine/core/cells.h"
#include "engine/expr/distrib.h"
#include "engine/session/startup.h"
#include "w/console.h"

struct BisectSpec {
  bool increasing;     // F rises with x
  bool expand;         // double hi while it lies on the near side of the root
  bool cap = false;    // the gamma family's expansion stops at 1e17
  bool tail_ge = false;  // decreasing F: the near side is F(hi) >= t (else >)
  int fine_limit = 0;  // fine-phase steps; 0 for small_limit near 0 and 60 elsewhere
  int small_limit = 200;      // the fine-phase steps for a root within 1e-6 of 0
  bool smallest_tol = false;  // the value tolerance's floor is the smallest double, not tiny
  // A start of the coarse phase from a point already evaluated.
  bool has_start = false;
  double first_mid = 0, first_error = 1;
  bool no_stall_check = false;  // the fine phase runs on when the midpoint stops moving
};

// x with F(x) = t, or "." (a missing value met, the fine phase exhausted, a
// Break, or a bracket that cannot reach the root).
template <class F>
double dist_bisect(F f, double t, double lo, double hi, const BisectSpec &spec) {
  auto eval = [&](double x) {
    ++dist_search_evaluations;
    return f(x);
  };
  // The root lies at or left of x when this holds for e = F(x) - t.
  auto left_of = [&](double e) { return spec.increasing ? e >= 0 : e < 0; };
  if (spec.expand) {
    double v = eval(hi);
    if (is_missing(v) || std::isnan(v)) return sys_missing;
    auto near = [&](double v) {
      return spec.increasing ? v <= t : spec.tail_ge ? v >= t : v > t;
    };
    while (near(v)) {
      // At the cap the root cannot be bracketed.
      if (spec.cap && hi >= 1e17) return sys_missing;
      lo = hi;
      hi *= 2;
      if (spec.cap && hi > 1e17) {
        hi = 1e17;
        lo = 0.5e17;
      }
      v = eval(hi);
      if (poll_step() || is_missing(v) || std::isnan(v)) return sys_missing;
    }
  }
  double tol = t * 1e-6;
  const double floor_tol = spec.smallest_tol ? 4.9406564584124654e-324 : eng_fplimits.tiny_bound;
  if (tol < floor_tol) tol = floor_tol;
  auto better_end = [&]() {
    return std::fabs(eval(lo) - t) - std::fabs(eval(hi) - t) < 0 ? lo : hi;
  };
  auto step = [&](double x) {
    const double v = eval(x);
    const double e = v - t;
    if (left_of(e)) hi = x;
    else lo = x;
    return std::pair<double, double>(v, e);
  };
  double mid = spec.has_start ? spec.first_mid : 0, e = spec.has_start ? spec.first_error : 1;
  double m = (lo + hi) / 2;
  while (std::fabs(e) > tol) {
    if (m == mid) return better_end();
    mid = m;
    const auto [v, err] = step(mid);
    e = err;
    m = (lo + hi) / 2;
    if (poll_step() || is_missing(v) || std::isnan(v)) return sys_missing;
  }
  double xtol = std::fabs(mid) * 1e-15;
  const int limit =
      spec.fine_limit ? spec.fine_limit : std::fabs(mid) <= 1e-6 ? spec.small_limit : 60;
  int k = 0;
  m = (lo + hi) / 2;
  for (;;) {
    if ((std::fabs(e) <= tol && std::fabs(m - mid) <= xtol) || k >= limit)
      return is_missing(mid) || k >= limit ? sys_missing : mid;
    if (m == mid && !spec.no_stall_check) return better_end();
    mid = m;
    xtol = std::fabs(m) * 1e-15;
    const auto [v, err] = step(mid);
    if (is_missing(v) || std::isnan(v)) return sys_missing;
    e = err;
    m = (lo + hi) / 2;
    if (poll_step()) return sys_missing;
    k++;
  }
}
