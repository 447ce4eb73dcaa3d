// The `serset` extended macro function: facts of the current serset's
// variable table, and the hit tests the graph editor asks when the user
// clicks into a graph (which marker, line or area lies under a point).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "graphics/core/serset.h"

namespace {

// The arguments of a hit test, read one token at a time; the first that
// does not parse (or an index out of range) sets bad.
struct QueryArgs {
  bool bad = false;
  const char *next() { return tok_next(tok_chars_name); }
  int index() {
    int32_t k = 0;
    const char *t = next();
    if (bad || !*t || parse_long(t, &k) != 0 || k < 0 || k >= serset_current_nvars()) bad = true;
    return k;
  }
  int integer() {
    int32_t k = 0;
    const char *t = next();
    if (bad || !*t || parse_long(t, &k) != 0) bad = true;
    return k;
  }
  double real(bool allow_missing = false) {
    double x = 0;
    const char *t = next();
    if (bad || !*t || parse_real(t, &x, allow_missing)) bad = true;
    return x;
  }
  // Nothing may follow the last argument.
  bool done() { return !bad && !*next(); }
};

// A coordinate as the tests compare it: the natural logarithm on a log
// axis, then the scale; a missing value stays missing through both, so
// that it never lands inside a box or on a segment.
double coord(double x, bool log, double scale = 1) {
  if (is_missing(x)) return sys_missing;
  if (log && is_missing(x = math_ln(x))) return sys_missing;
  return x * scale;
}

struct Pt {
  double u, v;
  bool ok() const { return !is_missing(u) && !is_missing(v); }
};

// Distance from (a, b) to the segment p-q; missing when an end is missing
// or the perpendicular foot lies outside the segment.
double segment_distance(double a, double b, Pt p, Pt q) {
  if (!p.ok() || !q.ok()) return sys_missing;
  const double du = q.u - p.u, dv = q.v - p.v;
  const double len = du * du + dv * dv;
  const double t = len == 0 ? 0 : ((b - p.v) * dv + du * (a - p.u)) / len;
  if (t < 0 || t > 1) return sys_missing;
  const double eu = a - (p.u + t * du), ev = b - (p.v + t * dv);
  return math_sqrt(eu * eu + ev * ev);
}

// Even-odd rule with a ray from (a, b) towards decreasing v.
void toggle_crossing(bool &inside, double a, double b, Pt p, Pt q) {
  if (!((p.u < a && a < q.u) || (q.u < a && a < p.u))) return;
  if (p.v + (a - p.u) / (q.u - p.u) * (q.v - p.v) < b) inside = !inside;
}

// The polygons of an area walked observation by observation: ends(i) gives
// the one or two points of observation i (the second equal to the first
// for a one-line area), valid(i) whether they are usable.  close adds the
// closing edges of a polygon from s to last.  "1" when any polygon holds
// the point.
template <class Edges, class Close, class Valid>
bool area_hit(int32_t nobs, bool connect, Valid valid, Edges edges, Close close) {
  int32_t i = 0;
  for (;;) {
    int32_t s = i;
    while (s < nobs && !valid(s)) ++s;
    if (s >= nobs) return false;
    bool inside = false;
    int32_t last = s, j = s + 1;
    while (j < nobs) {
      if (valid(j)) {
        edges(inside, last, j);
        last = j++;
      } else if (connect) {
        ++j;
      } else {
        break;
      }
    }
    close(inside, s, last);
    if (inside) return true;
    if (j >= nobs) return false;
    i = j + 1;
  }
}

int query_onpoints(QueryArgs &q, std::string &res) {
  const int u = q.index(), v = q.index();
  double a = q.real(), b = q.real();
  const double wa = q.real() / 2, wb = q.real() / 2;
  const bool logu = q.integer() != 0, logv = q.integer() != 0;
  if (!q.done()) return err_report(198);
  a = coord(a, logu);
  b = coord(b, logv);
  const int32_t n = serset_current_nobs();
  for (int32_t i = 0; i < n; ++i) {
    const double x = coord(serset_value(u, i), logu), y = coord(serset_value(v, i), logv);
    if (b - wb <= y && y <= b + wb && a - wa <= x && x <= a + wa) {
      res = std::to_string(i + 1);
      return 0;
    }
  }
  res = "0";
  return 0;
}

bool seg_hit(double a, double b, double tol, Pt p, Pt q) {
  const double d = segment_distance(a, b, p, q);
  return !is_missing(d) && d < tol;
}

int query_onlines(QueryArgs &q, std::string &res) {
  const int u = q.index(), v = q.index();
  double a = q.real(), b = q.real();
  const double tol = q.real() / 2, scale = q.real();
  const bool connect = q.integer() != 0;
  const bool logu = q.integer() != 0, logv = q.integer() != 0;
  const int mode = q.integer();
  if (!q.done()) return err_report(198);
  a = coord(a, logu, scale);
  b = coord(b, logv);
  auto point = [&](int32_t i) {
    return Pt{coord(serset_value(u, i), logu, scale), coord(serset_value(v, i), logv)};
  };
  const int32_t n = serset_current_nobs();
  Pt p = point(0);
  for (int32_t i = 1; i < n; ++i) {
    const Pt qq = point(i);
    bool hit = false;
    if (mode == 1) hit = seg_hit(a, b, tol, p, qq);
    if (mode == 2) hit = seg_hit(a, b, tol, p, {p.u, qq.v}) || seg_hit(a, b, tol, {p.u, qq.v}, qq);
    if (mode == 3) hit = seg_hit(a, b, tol, p, {qq.u, p.v}) || seg_hit(a, b, tol, {qq.u, p.v}, qq);
    if (hit) {
      res = "1";
      return 0;
    }
    if (!connect || qq.ok()) p = qq;
  }
  res = "0";
  return 0;
}

int query_onpclines(QueryArgs &q, std::string &res) {
  const int ua = q.index(), va = q.index(), ub = q.index(), vb = q.index();
  const double a0 = q.real(), b0 = q.real();
  const double tol = q.real() / 2, scale = q.real();
  const bool logu = q.integer() != 0, logv = q.integer() != 0;
  if (!q.done()) return err_report(198);
  const double a = coord(a0, logu, scale), b = coord(b0, logv);
  const int32_t n = serset_current_nobs();
  for (int32_t i = 0; i < n; ++i) {
    const Pt p{coord(serset_value(ua, i), logu, scale), coord(serset_value(va, i), logv)};
    const Pt qq{coord(serset_value(ub, i), logu, scale), coord(serset_value(vb, i), logv)};
    if (seg_hit(a, b, tol, p, qq)) {
      res = std::to_string(i + 1);
      return 0;
    }
  }
  res = "0";
  return 0;
}

int query_inarea(QueryArgs &q, std::string &res) {
  const int u = q.index(), v = q.index();
  double a = q.real(), b = q.real(), base = q.real(true);
  const bool connect = q.integer() != 0;
  const bool logu = q.integer() != 0, logv = q.integer() != 0;
  if (!q.done()) return err_report(198);
  a = coord(a, logu);
  b = coord(b, logv);
  base = coord(base, logu);
  auto point = [&](int32_t i) {
    return Pt{coord(serset_value(u, i), logu), coord(serset_value(v, i), logv)};
  };
  const bool hit = area_hit(
      serset_current_nobs(), connect, [&](int32_t i) { return point(i).ok(); },
      [&](bool &in, int32_t i, int32_t j) { toggle_crossing(in, a, b, point(i), point(j)); },
      [&](bool &in, int32_t s, int32_t last) {
        const Pt ps = point(s), pl = point(last);
        if (is_missing(base)) {
          toggle_crossing(in, a, b, pl, ps);
        } else {
          toggle_crossing(in, a, b, pl, {base, pl.v});
          toggle_crossing(in, a, b, {base, ps.v}, ps);
        }
      });
  res = hit ? "1" : "0";
  return 0;
}

// inrarea (two u lines over one v) and inpolyarea (two lines of pairs).
int query_twoline(QueryArgs &q, std::string &res, bool poly) {
  const int ua = q.index();
  const int va = poly ? q.index() : 0;
  const int ub = q.index();
  const int vb = q.index();
  double a = q.real(), b = q.real();
  const bool connect = q.integer() != 0;
  const bool logu = q.integer() != 0, logv = q.integer() != 0;
  if (!q.done()) return err_report(198);
  a = coord(a, logu);
  b = coord(b, logv);
  auto line_a = [&](int32_t i) {
    return Pt{coord(serset_value(ua, i), logu), coord(serset_value(poly ? va : vb, i), logv)};
  };
  auto line_b = [&](int32_t i) {
    return Pt{coord(serset_value(ub, i), logu), coord(serset_value(vb, i), logv)};
  };
  const bool hit = area_hit(
      serset_current_nobs(), connect,
      [&](int32_t i) { return line_a(i).ok() && line_b(i).ok(); },
      [&](bool &in, int32_t i, int32_t j) {
        toggle_crossing(in, a, b, line_a(i), line_a(j));
        toggle_crossing(in, a, b, line_b(i), line_b(j));
      },
      [&](bool &in, int32_t s, int32_t last) {
        toggle_crossing(in, a, b, line_a(last), line_b(last));
        toggle_crossing(in, a, b, line_a(s), line_b(s));
      });
  res = hit ? "1" : "0";
  return 0;
}

// A serset variable by name or 1-based number, then nothing more; its
// index or minus the code.
int query_var(QueryArgs &q) {
  std::string name = q.next();
  const int k = serset_var_lookup(name.c_str(), true);
  if (k < 0) return k;
  return q.done() ? k : -err_report(198);
}

std::string number_text(double x) {
  char buf[512];
  numfmt_number_period(buf, "%18.0g", x);
  const char *p = buf;
  while (*p == ' ') ++p;
  return p;
}

}  // namespace

int serset_value_text(char *out) {
  out[0] = 0;
  const std::string sub = tok_next(tok_chars_std);
  static const char *const words[] = {"varnames", "min",    "max",      "N",        "k",
                                      "id",       "varnum", "type",     "format",   "onpoints",
                                      "onlines",  "onpclines", "inarea", "inrarea", "inpolyarea"};
  int w = 0;
  while (w < 15 && sub != words[w]) ++w;
  if (w == 15) return err_report(198);
  if (int rc = serset_require()) return rc;
  QueryArgs q;
  std::string res;
  const SersetHeader &h = ser.hdr;
  int rc = 0;
  if (w >= 1 && w <= 8 && w != 3 && w != 4 && w != 5) {
    const int k = query_var(q);
    if (k < 0) return -k;
    switch (w) {
      case 1: res = number_text(h.min[k]); break;
      case 2: res = number_text(h.max[k]); break;
      case 6: res = std::to_string(k + 1); break;
      case 7: res = type_name(h.types[k]); break;
      default: res = h.formats[k]; break;
    }
  } else {
    switch (w) {
      case 0:
        if (!q.done()) return err_report(198);
        for (int k = 0; k < h.nvars; ++k) (res += k ? " " : "") += h.names[k];
        break;
      case 3:
      case 4:
        if (!q.done()) return err_report(198);
        res = std::to_string(w == 3 ? h.nobs : h.nvars);
        break;
      case 5: res = std::to_string(serset_current_id()); break;
      case 9: rc = query_onpoints(q, res); break;
      case 10: rc = query_onlines(q, res); break;
      case 11: rc = query_onpclines(q, res); break;
      case 12: rc = query_inarea(q, res); break;
      case 13: rc = query_twoline(q, res, false); break;
      default: rc = query_twoline(q, res, true); break;
    }
  }
  if (!rc) memcpy(out, res.c_str(), res.size() + 1);
  return rc;
}
