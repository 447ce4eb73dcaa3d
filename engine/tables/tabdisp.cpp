// tabdisp: a table of values already in the data, laid out by one to three
// dimension variables and up to four by() variables, fitted to the line
// size in panels, with the distinct values kept in one shared store.
#include "engine/tables/tabdisp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/datefmt.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/tabulate.h"
#include "engine/tables/textwrap.h"
#include "w/console.h"

namespace {

constexpr int TD_STORE = 3000;
constexpr int TD_FMT = 49;

struct TdVar {
  std::vector<int32_t> vals;  // distinct values: positions in the sample
  int v = 0;                  // 0 for an empty slot
  const ValueLabelSet *set = nullptr;
  char fmt[TD_FMT] = "";
  bool str = false;
};

struct TdText {
  std::string text;
  bool labellike = true, str = false, empty = true;
};

struct TdTable {
  std::vector<int32_t> sample;  // observation numbers, ascending
  int budget = TD_STORE;
  int SW = 9, CW = 10, CS = 1, GS = 2;
  int ncell = 0, nby = 0;
  int mCW = 0, mSW = 0, widest = 0;
  int BW = 0, LS = 79;
  bool center = false, totals = false, missing = false, concise = false, left = false,
       dotz = false;
  bool autoSW = true, autoCW = true, autoCS = true, autoGS = true;
  TdVar dim[7];
  TdVar cell[5];
};

// ---- values ---------------------------------------------------------------

std::string str_at(int v, int32_t obs) {
  char buf[TYPE_STR_MAX + 2];
  return data_getstr(v, obs, buf);
}

// The order of two observations' values of a dimension.
int level_cmp(const TdTable &t, const TdVar &d, int32_t a, int32_t b) {
  if (d.str) {
    const std::string x = str_at(d.v, a), y = str_at(d.v, b);
    if (x == y) return 0;
    if (x.empty()) return 1;
    if (y.empty()) return -1;
    return x < y ? -1 : 1;
  }
  const double x = data_getnum(d.v, a), y = data_getnum(d.v, b);
  if (x == y) return 0;
  if (!t.dotz) {
    if (x == sys_missing) return 1;
    if (y == sys_missing) return -1;
  }
  return x < y ? -1 : 1;
}

// The marker of totals: the system missing value, or .z with dotz.
bool is_marker(const TdTable &t, double x) { return x == (t.dotz ? missing_z : sys_missing); }

TdText value_text(const TdTable &t, bool is_dim, const TdVar &d, int32_t obs) {
  TdText r;
  if (!d.v || obs <= 0) return r;
  if (d.str) {
    r.str = true;
    r.text = str_at(d.v, obs);
    r.empty = r.text.empty();
    return r;
  }
  const double x = data_getnum(d.v, obs);
  if (is_dim ? is_marker(t, x) : (!t.missing && is_missing(x))) return r;
  std::string s = numfmt_number(d.fmt, x);
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  s = a == std::string::npos ? "" : s.substr(a, b - a + 1);
  r.empty = false;
  char lab[256];
  if (d.set && vlab_lookup_ok(d.set, x, lab, sizeof lab)) {
    r.text = lab;
  } else {
    r.text = s;
    r.labellike = false;
  }
  return r;
}

// Whether the text became "Total".
bool marker_text(const TdTable &t, const TdVar &d, TdText *r) {
  if (!r->empty || !r->labellike) return false;
  if (t.totals) {
    r->text = "Total";
    return true;
  }
  r->text = d.str || !t.dotz ? "." : ".z";
  return false;
}

// The text of dimension d's value number i, marker applied.
TdText dim_text(const TdTable &t, int d, int i, bool *is_total = nullptr) {
  const TdVar &dv = t.dim[d];
  TdText r = value_text(t, true, dv, t.sample[(size_t)dv.vals[(size_t)i]]);
  const bool tot = marker_text(t, dv, &r);
  if (is_total) *is_total = tot;
  return r;
}

// ---- set-up ---------------------------------------------------------------

void fit_format(char *out, const TdVar &d, int width, const char *override_fmt) {
  const char *base = var_table.formats[d.v - 1];
  FormatSpec spec;
  const bool dated = !dfmt_parse(base, 1, &spec) && spec.kind == 't';
  if (override_fmt[0] && !dated) base = override_fmt;
  snprintf(out, TD_FMT, "%s", base);
  const int w = dfmt_width(out);
  if (w >= 0 && w <= width) return;
  if (dated) {
    tfmt_make(out, spec.date_kind, width);
    return;
  }
  const char *dot = strchr(base, '.');
  char m[TD_FMT + 8];
  snprintf(m, sizeof m, "%%%d%s", width, dot ? dot : "");
  if (dot && strlen(m) < TD_FMT && !dfmt_parse(m, 1, nullptr)) {
    strcpy(out, m);
    return;
  }
  snprintf(out, TD_FMT, "%%%d.0g", std::min(width, 9));
}

[[nodiscard]] int td_sample(TdTable *t) {
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (obs_range.if_given && !cmd_touse(i)) continue;
    t->sample.push_back(i);
  }
  if (!t->sample.empty()) return 0;
  (void)err_report(2000);  // the message passes as 0; the command fails
  return 2000;
}

[[nodiscard]] int td_levels(TdTable *t) {
  for (TdVar &d : t->dim) {
    if (!d.v) continue;
    for (size_t p = 0; p < t->sample.size(); ++p) {
      if (poll_step()) return 1;
      const int32_t obs = t->sample[p];
      int lo = 0, hi = (int)d.vals.size();
      bool found = false;
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int r = level_cmp(*t, d, obs, t->sample[(size_t)d.vals[(size_t)mid]]);
        if (r == 0) {
          found = true;
          break;
        }
        if (r < 0) hi = mid;
        else lo = mid + 1;
      }
      if (found) continue;
      if (t->budget == 0) return err_report(134);
      --t->budget;
      d.vals.insert(d.vals.begin() + lo, (int32_t)p);
    }
  }
  return 0;
}

int dim_text_width(const TdTable &t, int d) {
  int w = 0;
  for (size_t i = 0; i < t.dim[d].vals.size(); ++i) w = std::max(w, (int)dim_text(t, d, (int)i).text.size());
  return w;
}

// The measured widths of the cells, the columns and the stub.
[[nodiscard]] int td_measure(TdTable *t) {
  int widest = 0;
  for (int c = 0; c < t->ncell; ++c)
    for (const int32_t obs : t->sample) {
      if (poll_step()) return 1;
      widest = std::max(widest, (int)value_text(*t, false, t->cell[c], obs).text.size());
    }
  t->widest = widest;
  int cw = widest;
  if (t->dim[1].v) cw = std::max(cw, dim_text_width(*t, 1));
  t->mCW = std::clamp(cw, 4, 20);
  return 0;
}

void td_measure_stub(TdTable *t) {
  int sw = dim_text_width(*t, 0);
  for (int d = 3; d < 7; ++d)
    if (t->dim[d].v) sw = std::max(sw, dim_text_width(*t, d));
  t->mSW = std::clamp(sw, 4, 40);
  if (t->autoSW && t->SW < t->mSW) t->SW = t->mSW;
}

// ---- printing -------------------------------------------------------------

std::string var_title(int v, int width) {
  char label[DATA_LABEL_SIZE + 1];
  varlab_get(v, label);
  if (label[0] && (int)strlen(label) <= width) return label;
  const char *name = var_table.names[v - 1];
  if (width >= 5) return abbrev_name(name, width);
  return std::string(name).substr(0, (size_t)std::max(width, 0));
}

void put_field(const std::string &text, int width, bool center) {
  const std::string s = text.substr(0, (size_t)std::max(width, 0));
  const int pad = width - (int)s.size();
  const int before = center ? pad - pad / 2 : pad;
  out_spaces(before);
  out_text(s.c_str());
  out_spaces(pad - before);
}

void td_rule(const TdTable &t, int kind) {
  tab_style(OUT_TEXT);
  char buf[96];
  snprintf(buf, sizeof buf, "{hline %d}%s{hline %d}", t.SW + 1,
           kind == 1 ? "{c TT}" : kind == 2 ? "{c +}" : "{c BT}", t.BW);
  out_qtag(buf);
  out_newline();
}

void hline(int n) {
  if (n <= 0) return;
  char buf[32];
  snprintf(buf, sizeof buf, "{hline %d}", n);
  out_qtag(buf);
}

std::vector<std::string> stub_title(const TdTable &t) {
  std::string s;
  for (int d = 3; d < 3 + t.nby; ++d) {
    if (d > 3) s += ", ";
    s += var_title(t.dim[d].v, 80);
  }
  if (t.nby) s += " and ";
  s += var_title(t.dim[0].v, 80);
  return text_wrap_lines(s.c_str(), t.SW);
}

// The header: the stub title beside nright lines of right(i), both bottom
// aligned, between the top rule and a middle rule.
void td_header(const TdTable &t, int nright, const std::function<void(int)> &right) {
  const std::vector<std::string> st = stub_title(t);
  const int ns = (int)st.size();
  const int L = std::max(ns, nright);
  out_newline();
  td_rule(t, 1);
  for (int l = 0; l < L; ++l) {
    tab_style(OUT_TEXT);
    const int si = l - (L - ns);
    if (si >= 0) {
      const std::string &s = st[(size_t)si];
      const int pad = std::max(0, t.SW - (int)s.size());
      if (ns == 1) out_spaces(pad);
      out_text(s.c_str());
      if (ns != 1) out_spaces(pad);
    } else {
      out_spaces(t.SW);
    }
    out_space();
    out_qtag("{c |}");
    const int ri = l - (L - nright);
    if (ri >= 0) right(ri);
    out_newline();
  }
  td_rule(t, 2);
}

// The header of a two- or three-way panel: the title wrapped to BW and
// centred, then n lines of below(i).
void titled_header(const TdTable &t, const std::string &title, int n,
                   const std::function<void(int)> &below) {
  const std::vector<std::string> tl = text_wrap_lines(title.c_str(), t.BW);
  const int ntl = (int)tl.size();
  td_header(t, ntl + n, [&](int i) {
    if (i < ntl) put_field(tl[(size_t)i], t.BW, true);
    else below(i - ntl);
  });
}

// The coordinates of one cell: an index into each dimension's values.
struct Coords {
  int at[7] = {};
};

int32_t cell_obs(const TdTable &t, const Coords &c) {
  int32_t start = 0;
  for (int d = 0; d < 7; ++d)
    if (t.dim[d].v) start = std::max(start, t.dim[d].vals[(size_t)c.at[d]]);
  for (size_t p = (size_t)start; p < t.sample.size(); ++p) {
    const int32_t obs = t.sample[p];
    bool all = true;
    for (int d = 0; d < 7 && all; ++d) {
      const TdVar &dv = t.dim[d];
      if (dv.v && level_cmp(t, dv, obs, t.sample[(size_t)dv.vals[(size_t)c.at[d]]]) != 0)
        all = false;
    }
    if (all) return obs;
  }
  return 0;
}

TdText cell_text(const TdTable &t, int cv, const Coords &c) {
  const TdVar &v = t.cell[cv];
  const int32_t obs = cell_obs(t, c);
  TdText r = value_text(t, false, v, obs);
  if (!obs || r.empty) {
    r = TdText{};
    if (!v.str && t.missing) r.text = ".";
  }
  return r;
}

bool cell_empty(const TdTable &t, int cv, const Coords &c) {
  const int32_t obs = cell_obs(t, c);
  return !obs || value_text(t, false, t.cell[cv], obs).empty;
}

void print_cell(const TdTable &t, int cv, const Coords &c) {
  tab_style(OUT_RESULT);
  const TdText r = cell_text(t, cv, c);
  if (r.labellike) {
    put_field(r.text, t.CW, t.center);
    return;
  }
  const int len = (int)r.text.size();
  if (!t.center) {
    out_spaces(t.CW - len);
    out_text(r.text.c_str());
    return;
  }
  const int block = std::max(t.widest, len);
  const int pad = std::max(0, t.CW - block);
  const int before = pad - pad / 2;
  out_spaces(before + block - len);
  out_text(r.text.c_str());
  out_spaces(pad - before);
}

void blank_stub(const TdTable &t) {
  tab_style(OUT_TEXT);
  out_spaces(t.SW + 1);
  out_qtag("{c |}");
  out_space();
}

void row_label(const TdTable &t, int r, bool blank_before_total) {
  bool total = false;
  TdText x = dim_text(t, 0, r, &total);
  if (total && blank_before_total) {
    blank_stub(t);
    out_newline();
  }
  tab_style(OUT_TEXT);
  if (x.labellike && (int)x.text.size() > t.SW) x.text.resize((size_t)t.SW);
  const int pad = std::max(0, t.SW - (int)x.text.size());
  if (t.left && x.labellike) {
    out_text(x.text.c_str());
    out_spaces(pad);
  } else {
    out_spaces(pad);
    out_text(x.text.c_str());
  }
  out_space();
  out_qtag("{c |}");
  out_space();
}

// Runs body(coords) for every by-group of a panel with its lines; 1 on Break.
[[nodiscard]] int by_groups(const TdTable &t, const std::function<int(Coords &)> &body) {
  Coords c;
  bool first = true;
  for (;;) {
    if (t.nby) {
      if (!first) td_rule(t, 2);
      for (int d = 3; d < 3 + t.nby; ++d) {
        TdText x = dim_text(t, d, c.at[d]);
        if (x.labellike && (int)x.text.size() > t.SW) x.text.resize((size_t)t.SW);
        tab_style(OUT_TEXT);
        out_text(x.text.c_str());
        out_spaces(t.SW + 1 - (int)x.text.size());
        out_qtag("{c |}");
        if (out_newline()) return 1;
      }
    }
    first = false;
    if (int rc = body(c)) return rc;
    int d = 2 + t.nby;
    for (; d >= 3; --d) {
      if (++c.at[d] < (int)t.dim[d].vals.size()) break;
      c.at[d] = 0;
    }
    if (d < 3) return 0;
  }
}

// ---- the three layouts ----------------------------------------------------

int oneway_per_panel(const TdTable &t, int cw, int cs) { return (t.LS - t.SW - cw - 3) / (cs + cw) + 1; }

[[nodiscard]] int td_oneway(TdTable *tp) {
  TdTable &t = *tp;
  int titlew = 0;
  for (int c = 0; c < t.ncell; ++c) titlew = std::max(titlew, (int)var_title(t.cell[c].v, 80).size());
  auto all_fit = [&](int cw, int cs) { return oneway_per_panel(t, cw, cs) >= t.ncell; };
  if (t.autoCW) {
    const int first = std::min(20, std::max({t.CW, t.mCW, titlew}));
    t.CW = first;
    if (!all_fit(t.CW, t.CS)) {
      if (all_fit(t.mCW, t.CS)) {
        t.CW = t.mCW;
        while (t.CW < first && all_fit(t.CW + 1, t.CS)) ++t.CW;
      }
    }
  }
  if (t.autoCS && all_fit(t.CW, 1)) t.CS = all_fit(t.CW, 2) ? 2 : 1;
  // At least one cell variable per panel, however narrow the line.
  const int per = std::max(1, oneway_per_panel(t, t.CW, t.CS));
  for (int c0 = 0; c0 < t.ncell; c0 += per) {
    const int c1 = std::min(t.ncell, c0 + per);
    t.BW = t.CW + (t.CW + t.CS) * (c1 - c0 - 1) + 1;
    td_header(t, 1, [&](int) {
      for (int c = c0; c < c1; ++c) {
        out_spaces(c == c0 ? 1 : t.CS);
        put_field(var_title(t.cell[c].v, t.CW), t.CW, t.center);
      }
    });
    const int rc = by_groups(t, [&](Coords &co) {
      for (int r = 0; r < (int)t.dim[0].vals.size(); ++r) {
        co.at[0] = r;
        if (t.concise) {
          bool empty = true;
          for (int c = c0; c < c1 && empty; ++c) empty = cell_empty(t, c, co);
          if (empty) continue;
        }
        row_label(t, r, true);
        for (int c = c0; c < c1; ++c) {
          if (c > c0) out_spaces(t.CS);
          print_cell(t, c, co);
        }
        if (out_newline()) return 1;
      }
      return 0;
    });
    if (rc) return rc;
    td_rule(t, 3);
  }
  return 0;
}

// The rows of a two- or three-way panel: super-column values s0..s1 - 1
// (one pass with s0 = s1 = 0 for two-way) by all column values.
[[nodiscard]] int td_rows(const TdTable &t, int s0, int s1, int k0, int k1) {
  const bool three = t.dim[2].v != 0;
  const int nsc = three ? s1 - s0 : 1;
  return by_groups(t, [&](Coords &co) {
    const int nrows = (int)t.dim[0].vals.size();
    for (int r = 0; r < nrows; ++r) {
      co.at[0] = r;
      auto each = [&](const std::function<void(int, int, bool)> &f) {
        for (int s = 0; s < nsc; ++s)
          for (int k = k0; k < k1; ++k) f(s, k, s == 0 && k == k0);
      };
      if (t.concise) {
        bool empty = true;
        for (int c = 0; c < t.ncell; ++c)
          each([&](int s, int k, bool) {
            co.at[2] = three ? s0 + s : 0;
            co.at[1] = k;
            if (empty) empty = cell_empty(t, c, co);
          });
        if (empty) continue;
      }
      for (int c = 0; c < t.ncell; ++c) {
        if (c == 0) row_label(t, r, t.ncell == 1);
        else blank_stub(t);
        each([&](int s, int k, bool first) {
          if (!first) out_spaces(k == k0 ? t.GS : t.CS);
          co.at[2] = three ? s0 + s : 0;
          co.at[1] = k;
          print_cell(t, c, co);
        });
        if (out_newline()) return 1;
      }
      if (t.ncell > 1 && r + 1 < nrows) {
        blank_stub(t);
        if (out_newline()) return 1;
      }
    }
    return 0;
  });
}

void column_texts(const TdTable &t, int k0, int k1) {
  for (int k = k0; k < k1; ++k) {
    if (k > k0) out_spaces(t.CS);
    put_field(dim_text(t, 1, k).text, t.CW, t.center);
  }
}

// The widths the two- and three-way layouts start from.
void start_widths(TdTable *t) {
  if (t->autoCW) t->CW = t->mCW;
  if (t->autoSW) t->SW = t->mSW;
  if (t->autoCS) t->CS = 1;
}

// An auto SW grows one by one up to 9 while the columns or groups that
// fit, count(), stay as many.
void grow_stub(TdTable *t, const std::function<int()> &count) {
  if (!t->autoSW) return;
  const int n0 = count();
  while (t->SW + 1 <= 9) {
    ++t->SW;
    if (count() != n0) {
      --t->SW;
      return;
    }
  }
}

[[nodiscard]] int td_twoway(TdTable *tp) {
  TdTable &t = *tp;
  const int ncol = (int)t.dim[1].vals.size();
  start_widths(&t);
  auto n_of = [&]() { return std::min(ncol, (t.LS - t.SW - t.CW - 3) / (t.CS + t.CW) + 1); };
  if (t.autoCS) {
    const int n1 = n_of();
    t.CS = 2;
    if (n_of() < n1) t.CS = 1;
  }
  grow_stub(&t, n_of);
  // At least one column per panel, however narrow the line.
  const int per = std::max(1, n_of());
  const std::string title = var_title(t.dim[1].v, 80);
  for (int k0 = 0; k0 < ncol; k0 += per) {
    const int k1 = std::min(ncol, k0 + per);
    t.BW = t.CW + (t.CW + t.CS) * (k1 - k0 - 1) + 1;
    titled_header(t, title, 1, [&](int) {
      out_space();
      column_texts(t, k0, k1);
    });
    if (int rc = td_rows(t, 0, 0, k0, k1)) return rc;
    td_rule(t, 3);
  }
  return 0;
}

[[nodiscard]] int td_threeway(TdTable *tp) {
  TdTable &t = *tp;
  const int ncol = (int)t.dim[1].vals.size();
  const int nsc = (int)t.dim[2].vals.size();
  auto g_of = [&]() {
    const int grp = (t.CW + t.CS) * (ncol - 1) + t.CW + t.GS;
    int i = 0;
    while (i < nsc && t.SW + (i + 1) * grp - t.GS + 3 <= t.LS) ++i;
    return i;
  };
  start_widths(&t);
  if (t.autoGS) t.GS = 1;
  const int a = g_of();
  if (t.autoGS) {
    t.GS = 2;
    if (g_of() < a) t.GS = 1;
  } else if (t.autoCS) {
    t.CS = 2;
    if (g_of() < a) t.CS = 1;
  }
  if (t.autoGS && t.CS > 1 && t.GS > 1) {
    const int b = g_of();
    t.GS = 4;
    if (g_of() < b) t.GS = 3;
    if (g_of() < b) t.GS = 2;
  }
  grow_stub(&t, g_of);
  if (g_of() == 0) {
    tab_style(OUT_TEXT);
    out_text("note: table too wide, ");
    out_text(var_table.names[t.dim[2].v - 1]);
    out_text(" moved to by()");
    out_newline();
    if (t.nby == 4) {
      out_class = OUT_ERROR;
      out_text("too many ");
      out_text("by() variables");
      out_newline();
      return 103;
    }
    t.dim[3 + t.nby] = t.dim[2];
    t.dim[2] = TdVar{};
    ++t.nby;
    td_measure_stub(&t);
    return td_twoway(&t);
  }
  const int per = g_of();
  const int m = (t.CW + t.CS) * (ncol - 1) + t.CW;
  const std::string title =
      var_title(t.dim[2].v, 80) + " and " + var_title(t.dim[1].v, 80);
  for (int s0 = 0; s0 < nsc; s0 += per) {
    const int s1 = std::min(nsc, s0 + per);
    t.BW = (m + t.GS) * (s1 - s0) - t.GS + 1;
    titled_header(t, title, 2, [&](int i) {
      out_space();
      for (int s = s0; s < s1; ++s) {
        if (s > s0) out_spaces(t.GS);
        if (i == 0) {
          std::string x = dim_text(t, 2, s).text;
          // The text leaves at least 4 columns of rule where the group
          // allows; a group only 4 wide keeps 2 so that no count is negative.
          const int keep = m > 4 ? m - 4 : m - 2;
          if ((int)x.size() > keep) x.resize((size_t)std::max(0, keep));
          const int p = m - (int)x.size();
          hline(p - p / 2 - 1);
          out_space();
          out_text(x.c_str());
          out_space();
          hline(p / 2 - 1);
        } else {
          column_texts(t, 0, ncol);
        }
      }
    });
    if (int rc = td_rows(t, s0, s1, 0, ncol)) return rc;
    td_rule(t, 3);
  }
  return 0;
}

[[nodiscard]] int td_options(TdTable *t, char *fmt) {
  int32_t list[5];
  t->nby = opt_varlist("by", 2, list, 4);
  for (int i = 0; i < t->nby; ++i) t->dim[3 + i].v = list[i];
  t->ncell = opt_varlist("cellvar", 1, list, 5);
  for (int i = 0; i < t->ncell; ++i) t->cell[i].v = list[i];
  if (t->ncell == 0) {
    // A cellvar() that was given but refused is reported as such.
    if (int rc = opt_finish()) return rc;
    return err_required("cellvar()");
  }
  struct Width {
    const char *name;
    int minlen, lo, hi;
    int *value;
    bool *autoflag;
  } widths[] = {{"stubwidth", 5, 4, 40, &t->SW, &t->autoSW},
                {"cellwidth", 5, 4, 20, &t->CW, &t->autoCW},
                {"csepwidth", 4, 1, 10, &t->CS, &t->autoCS},
                {"scsepwidth", 5, 1, 10, &t->GS, &t->autoGS}};
  for (const Width &w : widths) {
    const int x = opt_int(w.name, w.minlen, INT32_MIN);
    if (x == INT32_MIN) continue;
    if (int rc = chk_intrange(w.name, x, w.lo, w.hi)) return rc;
    *w.value = x;
    *w.autoflag = false;
  }
  t->center = opt_switch("center", 3, 0) != 0;
  t->totals = opt_switch("totals", 1, 0) != 0;
  t->left = opt_switch("left", 1, 0) != 0;
  if (!opt_string("format", 1, fmt, TD_FMT, 1)) return 950;
  if (fmt[0]) {
    FormatSpec spec;
    if (dfmt_parse(fmt, 1, &spec)) return err_report(120);
    if (t->autoCW && spec.width > t->CW) t->CW = std::min(20, spec.width);
  }
  t->missing = opt_switch("missing", 1, 0) != 0;
  t->concise = opt_switch("concise", 3, 0) != 0;
  t->dotz = opt_switch("dotz", 4, 0) != 0;
  return opt_finish();
}

[[nodiscard]] int td_run() {
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 3;
  cmd_state.by_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass != 0) opt_reset();
  if (parsed_varlist.count > 3) return err_report(103);
  TdTable t;
  t.LS = linesize;
  char fmt[TD_FMT] = "";
  if (int rc = td_options(&t, fmt)) return rc;
  for (int i = 0; i < parsed_varlist.count; ++i) t.dim[i].v = parsed_varlist.vars[(size_t)i];
  // Formats: each fitted into the width its values get.
  for (TdVar &d : t.dim)
    if (d.v) d.str = type_is_str(var_table.types[d.v - 1]);
  for (int i = 0; i < t.ncell; ++i) t.cell[i].str = type_is_str(var_table.types[t.cell[i].v - 1]);
  if (t.autoSW)
    for (int d : {0, 3, 4, 5, 6})
      if (t.dim[d].v && !t.dim[d].str)
        t.SW = std::min(40, std::max(t.SW, dfmt_width(var_table.formats[t.dim[d].v - 1])));
  if (t.autoCW)
    for (int i = 0; i < t.ncell; ++i)
      if (!t.cell[i].str)
        t.CW = std::min(20, std::max(t.CW, dfmt_width(var_table.formats[t.cell[i].v - 1])));
  auto setup = [](TdVar &d, int width, const char *over) {
    if (!d.v || d.str) return;
    fit_format(d.fmt, d, width, over);
    d.set = vlab_find(var_table.label_names[d.v - 1]);
  };
  for (TdVar &d : t.dim) setup(d, t.SW, "");
  for (int i = 0; i < t.ncell; ++i) setup(t.cell[i], t.CW, fmt);
  if (t.autoSW) t.SW = 9;
  if (t.autoCW) t.CW = 10;
  if (int rc = td_sample(&t)) return rc;
  if (int rc = td_levels(&t)) return rc;
  if (int rc = td_measure(&t)) return rc;
  td_measure_stub(&t);
  switch (parsed_varlist.count) {
    case 1: return td_oneway(&t);
    case 2: return td_twoway(&t);
    default: return td_threeway(&t);
  }
}

}  // namespace

int tabdisp_cmd() { return td_run(); }
