// Sums of squares of an anova fit and the ANOVA table.  Every sum of
// squares is the quadratic form b'H'(HGH')^-Hb of a hypothesis H built
// from the estimable functions L = G X'X, so aliased columns and
// continuous covariates need no cases of their own; partial sums test each
// term orthogonalised against the categorical terms that contain it,
// sequential ones are differences of the model sum and the sums of all
// later terms.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/keptvec.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int POSTED = EST_POSTED_OBJTYPE;

// What the sums of squares read of the fit, loaded once.
struct Fit {
  const AnovaDesign *d = nullptr;
  int k = 0;
  // L, V and b, like the work area, are kept from fit to fit.
  std::vector<double> &L = kept(0), &V = kept(1), &b = kept(2);
  RegressSummary s{};
  double mse = 0;
  std::vector<double> &work = shared_work();  // matsize-strided, for the generalised inverses
  // One area for every fit, kept between calls so that fits under by do not
  // clear a fresh one each group (the sweep reads only the rows and columns
  // it was given, all written first); a large one is given back.
  static std::vector<double> &shared_work() {
    static std::vector<double> w;
    return w;
  }
  static std::vector<double> &kept(int i) {
    static std::vector<double> v[3];
    return v[i];
  }
  Kept<double> workk{work, kept_contents}, Lk{L, kept_contents}, Vk{V, kept_contents}, bk{b, kept_contents};
  double l(int i, int j) const { return L[(size_t)i * k + j]; }
  double v(int i, int j) const { return V[(size_t)i * k + j]; }
};

// The fit as posted; VCE and b taken from posted when given (the values the
// coefficients just read back and stored; VCE swapped in), and L when the
// fit gave it (swapped in too), else read.
int load_fit(const AnovaDesign *d, Fit *f, const AnovaCoefs *posted = nullptr) {
  f->d = d;
  mat_cur_type = POSTED;
  const void *rp = posted && posted->s ? posted->s : obj_lookup("regress", POSTED);
  if (!rp) return err_report(301);
  memcpy(&f->s, rp, sizeof f->s);
  MatrixView L, V, b;
  const bool handed = posted && posted->L;
  if (!handed) mat_open("L", &L);
  if (!posted) {
    mat_open("VCE", &V);
    mat_open("_b", &b);
  }
  if ((!handed && !L.hdr) || (!posted && (!V.hdr || !b.hdr))) return err_report(301);
  const int k = posted ? posted->k : b.cols;
  if (k > matsize) return err_report(908);
  f->k = k;
  if (posted) {
    // VCE and L, k x k each, are taken over: nothing reads them after this.
    f->V.swap(*posted->V);
    f->b.assign(posted->b->begin(), posted->b->begin() + k);
    bool walked = handed;
    if (handed) {
      f->L.swap(*posted->L);
    } else {
      // Every element of L is written below, by the walk or element by element.
      f->L.resize((size_t)k * k);
      walked = L.rows == k && L.cols == k && !mat_load_view_strided(&L, f->L.data(), k);
    }
    for (int i = 0; i < k && !walked; ++i)
      for (int j = 0; j < k; ++j) f->L[(size_t)i * k + j] = mat_el(&L, i, j);
  } else {
    f->L.resize((size_t)k * k);
    f->V.assign((size_t)k * k, 0);
    f->b.assign((size_t)k, 0);
    // The posted matrices are k x k (L sparse, V symmetric): read each in
    // one walk of what is stored rather than element by element.
    const bool walked = L.rows == k && L.cols == k && V.rows == k && V.cols == k && b.rows == 1 &&
                        !mat_load_view_strided(&L, f->L.data(), k) &&
                        !mat_load_view_strided(&V, f->V.data(), k) && !mat_load_view_strided(&b, f->b.data(), k);
    for (int i = 0; i < k && !walked; ++i) {
      f->b[(size_t)i] = mat_el(&b, 0, i);
      for (int j = 0; j < k; ++j) {
        f->L[(size_t)i * k + j] = mat_el(&L, i, j);
        f->V[(size_t)i * k + j] = mat_el(&V, i, j);
      }
    }
  }
  f->mse = f->s.df_r > 0 ? f->s.rss / f->s.df_r : 0;
  return 0;
}

// Appends the coefficient indices of a term's columns to out.
void term_coefs_into(const Fit &f, const unsigned char *t, std::vector<int> *out) {
  const int shift = f.d->h.constant ? 1 : 2;
  for (int l = 0; l < term_L(t); ++l) out->push_back(level_col(term_level(t, l)) - shift);
}

// Coefficient indices of a term's columns.
std::vector<int> term_coefs(const Fit &f, const unsigned char *t) {
  std::vector<int> out;
  term_coefs_into(f, t, &out);
  return out;
}

// A term's design-variable indices, sorted, with or without repeats.
struct VarSet {
  int v[ANOVA_TERM_MAXVARS];
  int n = 0;
  const int *begin() const { return v; }
  const int *end() const { return v + n; }
  bool operator==(const VarSet &o) const { return n == o.n && std::equal(v, v + n, o.v); }
};

VarSet sorted_vars(const unsigned char *t) {
  VarSet s;
  // A stored list is walked before it is loaded: no term has more variables.
  s.n = std::min(term_n(t), ANOVA_TERM_MAXVARS);
  for (int i = 0; i < s.n; ++i) s.v[i] = term_var(t, i);
  std::sort(s.v, s.v + s.n);
  return s;
}

VarSet sorted_unique(VarSet s) {
  s.n = (int)(std::unique(s.v, s.v + s.n) - s.v);
  return s;
}

// Generalised inverse of the symmetric m x m matrix a (row-major) in place;
// the rank.  0 or the sweep's code in *rc.
int ginv(Fit &f, std::vector<double> &a, int m, int *rc) {
  const int ms = matsize;
  if (!mat_diag_far(a.data(), m, 0, m - 1)) {
    // No diagonal far from 1: swept where it lies, as a strided copy would be.
    static const int32_t none[] = {-1};
    *rc = mat_sweep_stride(a.data(), m, 0, m - 1, none, -1);
  } else {
    // Only the first m rows of the strided work area are used: it is made
    // as large as they need, not matsize x matsize for every fit.
    const size_t used = (size_t)std::max(m, 0) * (size_t)ms;
    if (f.work.size() < used) f.work.resize(used);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) f.work[(size_t)i * ms + j] = a[(size_t)i * m + j];
    *rc = mat_invsym_far(f.work.data(), 0, m - 1, -1);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) a[(size_t)i * m + j] = f.work[(size_t)i * ms + j];
  }
  int rank = 0;
  for (int i = 0; i < m; ++i)
    if (a[(size_t)i * m + i] != 0) ++rank;
  return rank;
}

struct Stat {
  double ss = sys_missing, F = sys_missing;
  int df = 0;
};

// The quadratic form of the hypothesis H (m rows of k).
int hyp_ss(Fit &f, const std::vector<double> &H, int m, Stat *out) {
  *out = Stat{};
  if (m == 0) return 0;
  const int k = f.k;
  static std::vector<double> HV_keep, Z_keep, hb_keep;
  // HV is summed into; Z and hb are written whole.
  Kept<double> HVk(HV_keep, (size_t)m * k, 0), Zk(Z_keep, kept_contents, (size_t)m * m),
      hbk(hb_keep, kept_contents, (size_t)m);
  std::vector<double> &HV = HVk.v, &Z = Zk.v, &hb = hbk.v;
  for (int i = 0; i < m; ++i) {
    CompensatedSum t;
    for (int j = 0; j < k; ++j) {
      const double h = H[(size_t)i * k + j];
      if (h == 0) continue;
      t.add(h * f.b[(size_t)j]);
      for (int c = 0; c < k; ++c) HV[(size_t)i * k + c] += h * f.v(j, c);
    }
    hb[(size_t)i] = t.value();
  }
  for (int i = 0; i < m; ++i)
    for (int j = 0; j <= i; ++j) {
      long double t = 0;
      for (int c = 0; c < k; ++c) t += (long double)HV[(size_t)i * k + c] * H[(size_t)j * k + c];
      Z[(size_t)i * m + j] = Z[(size_t)j * m + i] = (double)t;
    }
  int rc = 0;
  const int r = ginv(f, Z, m, &rc);
  if (rc) return rc;
  if (r == 0) return 0;
  CompensatedSum ss;
  for (int i = 0; i < m; ++i) {
    ss.add(hb[(size_t)i] * hb[(size_t)i] * Z[(size_t)i * m + i]);
    for (int j = 0; j < i; ++j) ss.add(2 * hb[(size_t)i] * hb[(size_t)j] * Z[(size_t)i * m + j]);
  }
  out->ss = ss.value();
  out->df = r;
  out->F = f.mse > 0 ? out->ss / (f.mse * r) : sys_missing;
  return 0;
}

// The hypothesis of one model term: its rows of L, orthogonalised against
// the rows of the categorical terms that contain it.
int term_hypothesis(Fit &f, const unsigned char *term, std::vector<double> *H, int *m) {
  const AnovaDesign *d = f.d;
  const VarSet mine = sorted_vars(term), uni = sorted_unique(mine);
  static std::vector<int> T_keep, C_keep;
  Kept<int> Tk(T_keep, 0, 0), Ck(C_keep, 0, 0);
  std::vector<int> &T = Tk.v, &C = Ck.v;
  for (int key = 0; key < d->h.nterms; ++key) {
    const int32_t at = reclist_find(&d->terms, key);
    if (at < 0) continue;
    const unsigned char *t = d->terms.data + at;
    const VarSet vars = sorted_vars(t);
    if (vars == mine) {
      term_coefs_into(f, t, &T);
      continue;
    }
    const VarSet dv = sorted_unique(vars);
    if (dv.n <= uni.n || !std::includes(dv.begin(), dv.end(), uni.begin(), uni.end()))
      continue;
    bool others_categorical = true;
    for (int v : dv)
      if (!std::binary_search(uni.begin(), uni.end(), v) && d->kind[v] != AV_CATEGORICAL)
        others_categorical = false;
    if (others_categorical) term_coefs_into(f, t, &C);
  }
  const int k = f.k;
  auto nonzero_row = [&](int i) {
    for (int j = 0; j < k; ++j)
      if (f.l(i, j) != 0) return true;
    return false;
  };
  std::erase_if(T, [&](int i) { return i < 0 || i >= k || !nonzero_row(i); });
  std::erase_if(C, [&](int i) { return i < 0 || i >= k || !nonzero_row(i); });
  const int nt = (int)T.size(), nc = (int)C.size();
  *m = nt;
  H->assign((size_t)nt * k, 0);
  for (int a = 0; a < nt; ++a)
    for (int j = 0; j < k; ++j) (*H)[(size_t)a * k + j] = f.l(T[(size_t)a], j);
  if (nc == 0 || nt == 0) return 0;
  if (nt > matsize || nc > matsize) return err_report(908);
  // H = L_T - L_T L_C' (L_C L_C')^- L_C
  std::vector<double> Cm((size_t)nc * nc), Ac((size_t)nt * nc), Cc((size_t)nc * k);
  for (int a = 0; a < nc; ++a)
    for (int c = 0; c <= a; ++c) {
      long double t = 0;
      for (int j = 0; j < k; ++j) t += (long double)f.l(C[(size_t)a], j) * f.l(C[(size_t)c], j);
      Cm[(size_t)a * nc + c] = Cm[(size_t)c * nc + a] = (double)t;
    }
  for (int a = 0; a < nt; ++a)
    for (int c = 0; c < nc; ++c) {
      long double t = 0;
      for (int j = 0; j < k; ++j) t += (long double)f.l(T[(size_t)a], j) * f.l(C[(size_t)c], j);
      Ac[(size_t)a * nc + c] = (double)t;
    }
  int rc = 0;
  (void)ginv(f, Cm, nc, &rc);
  if (rc) return rc;
  for (int a = 0; a < nc; ++a)
    for (int j = 0; j < k; ++j) {
      long double t = 0;
      for (int c = 0; c < nc; ++c) t += (long double)Cm[(size_t)a * nc + c] * f.l(C[(size_t)c], j);
      Cc[(size_t)a * k + j] = (double)t;
    }
  for (int a = 0; a < nt; ++a)
    for (int j = 0; j < k; ++j) {
      long double t = 0;
      for (int c = 0; c < nc; ++c) t += (long double)Ac[(size_t)a * nc + c] * Cc[(size_t)c * k + j];
      (*H)[(size_t)a * k + j] -= (double)t;
    }
  return 0;
}

int partial_ss(Fit &f, const unsigned char *term, Stat *out) {
  static std::vector<double> H_keep;
  Kept<double> Hk(H_keep, 0, 0);
  std::vector<double> &H = Hk.v;
  int m = 0;
  if (int rc = term_hypothesis(f, term, &H, &m)) return rc;
  return hyp_ss(f, H, m, out);
}

// The sum of squares and df of all terms after list position pos.
int ss_after(Fit &f, int pos, Stat *out) {
  const AnovaDesign *d = f.d;
  const int k = f.k;
  std::vector<uint8_t> marked((size_t)k, 0);
  for (int p = 0; p <= pos; ++p)
    for (int j : term_coefs(f, anova_term_at(d, p))) {
      if (j < 0 || j >= k || f.l(j, j) != 0) continue;
      for (int s = 0; s < j; ++s)
        if (f.l(s, j) != 0) marked[(size_t)s] = 1;
    }
  std::vector<double> H;
  int m = 0;
  for (int p = pos + 1; p < d->h.nterms; ++p)
    for (int j : term_coefs(f, anova_term_at(d, p))) {
      if (j < 0 || j >= k || f.v(j, j) == 0 || marked[(size_t)j]) continue;
      if (m >= matsize) return err_report(908);
      H.resize((size_t)(m + 1) * k, 0);
      H[(size_t)m * k + j] = 1;
      ++m;
    }
  if (m == 0) {
    *out = Stat{0, sys_missing, 0};
    return 0;
  }
  return hyp_ss(f, H, m, out);
}

// Sequential SS and df of every term in list order.
int sequential(Fit &f, std::vector<Stat> *seq) {
  const int nt = f.d->h.nterms;
  seq->assign((size_t)nt, Stat{});
  double R0 = 0;
  int D0 = 0;
  for (int p = 0; p < nt; ++p) {
    Stat after;
    if (int rc = ss_after(f, p, &after)) return rc;
    if (poll_step()) return 1;
    const double R = f.s.mss - (is_missing(after.ss) ? 0 : after.ss);
    const int D = f.s.df_m - after.df;
    Stat &s = (*seq)[(size_t)p];
    s.ss = R - R0;
    s.df = D - D0;
    s.F = s.df > 0 && f.mse > 0 ? s.ss / s.df / f.mse : sys_missing;
    R0 = R;
    D0 = D;
  }
  return 0;
}

// One row of the table: the term's figures against its denominator.
struct Row {
  double ss = sys_missing, F = sys_missing, ssden = sys_missing;
  int df = 0, dfden = 0;
};

int compute_rows(Fit &f, int type, std::vector<Row> *rows) {
  const AnovaDesign *d = f.d;
  const int nt = d->h.nterms;
  static std::vector<Stat> own_keep;
  Kept<Stat> ownk(own_keep, (size_t)nt, Stat{});
  std::vector<Stat> &own = ownk.v;
  if (type == 2) {
    if (int rc = sequential(f, &own)) return rc;
  } else {
    for (int p = 0; p < nt; ++p) {
      if (int rc = partial_ss(f, anova_term_at(d, p), &own[(size_t)p])) return rc;
      if (poll_step()) return 1;
    }
  }
  rows->assign((size_t)nt, Row{});
  for (int p = 0; p < nt; ++p) {
    const int32_t link = term_link(anova_term_at(d, p));
    Row &r = (*rows)[(size_t)p];
    const Stat &s = own[(size_t)p];
    r.ss = s.ss;
    r.df = s.df;
    r.dfden = f.s.df_r;
    if (link == ANOVA_LINK_RESIDUAL) {
      r.F = s.F;
    } else if (link >= 0 && link < nt) {
      const Stat &e = own[(size_t)link];
      r.ssden = e.ss;
      r.dfden = e.df;
      r.F = s.df != 0 && e.df != 0 && e.ss != 0 && !is_missing(e.ss) && !is_missing(s.ss)
                ? (s.ss / s.df) / (e.ss / e.df)
                : sys_missing;
    }
  }
  return 0;
}

double nonneg(double x) { return is_missing(x) ? x : std::max(x, 0.0); }

// name_k in a buffer of 32: the name cut to 30 bytes, the whole cut to 31.
char *numbered(char *buf, const char *name, int k) {
  char whole[48];
  size_t n = 0;
  for (; n < 30 && name[n]; ++n) whole[n] = name[n];
  whole[n] = '_';
  char *end = std::to_chars(whole + n + 1, whole + sizeof whole, k).ptr;
  const size_t len = std::min<size_t>((size_t)(end - whole), 31);
  for (size_t i = 0; i < len; ++i) buf[i] = whole[i];
  buf[len] = 0;
  return buf;
}

int store_rows(Fit &f, int type, const std::vector<Row> &rows) {
  const AnovaDesign *d = f.d;
  if (int rc = eret_setstr("sstype", type == 2 ? "sequential" : "partial")) return rc;
  char name[32];
  for (int p = 0; p < d->h.nterms; ++p) {
    const unsigned char *t = anova_term_at(d, p);
    char text[400];
    anova_term_text(d, t, false, text, sizeof text);
    if (int rc = eret_setstr(numbered(name, "term", p + 1), text)) return rc;
    const int32_t link = term_link(t);
    const Row &r = rows[(size_t)p];
    if (link >= 0) {
      char etext[400];
      anova_term_text(d, anova_term_at(d, link), false, etext, sizeof etext);
      if (int rc = eret_setstr(numbered(name, "errorterm", p + 1), etext)) return rc;
    }
    // Each name carries its term's number: none was posted since the fit
    // cleared e().
    int rc = eret_setnum(numbered(name, "ss", p + 1), nonneg(r.ss));
    if (!rc) rc = eret_setnum(numbered(name, "df", p + 1), r.df);
    if (!rc && link >= 0) rc = eret_setnum(numbered(name, "ssdenom", p + 1), nonneg(r.ssden));
    if (!rc && link >= 0) rc = eret_setnum(numbered(name, "dfdenom", p + 1), r.dfden);
    if (!rc && link != ANOVA_LINK_UNTESTED) rc = eret_setnum(numbered(name, "F", p + 1), r.F);
    if (rc) return rc;
  }
  return 0;
}

void stored_rows(const AnovaDesign *d, const RegressSummary &s, std::vector<Row> *rows) {
  rows->assign((size_t)d->h.nterms, Row{});
  char name[32];
  for (int p = 0; p < d->h.nterms; ++p) {
    Row &r = (*rows)[(size_t)p];
    r.ss = eret_getnum(numbered(name, "ss", p + 1));
    const double df = eret_getnum(numbered(name, "df", p + 1));
    r.df = is_missing(df) ? 0 : (int)df;
    r.F = eret_getnum(numbered(name, "F", p + 1));
    const double dd = eret_getnum(numbered(name, "dfdenom", p + 1));
    r.dfden = is_missing(dd) ? s.df_r : (int)dd;
  }
}

// ---- the table ---------------------------------------------------------------

}  // namespace

// A blank that ends a line is dropped.

std::vector<std::string> anova_label_lines(const std::vector<std::string> &words,
                                           const std::vector<std::string> &after, size_t width) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < words.size(); ++i) {
    if (!lines.back().empty() &&
        lines.back().size() + words[i].size() + (after[i].empty() ? 0 : 1) >= width) {
      if (lines.size() == 4) {
        lines.back() = "etc.";
        return lines;
      }
      if (lines.back().back() == ' ') lines.back().pop_back();
      lines.emplace_back();
    }
    lines.back() += words[i] + after[i];
  }
  if (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
  return lines;
}

namespace {

std::vector<std::string> term_label(const AnovaDesign *d, const unsigned char *t) {
  return anova_term_label_of(t, [d](int i, char *buf) { return anova_var_name(d, i, buf); });
}

void text(const char *s) {
  out_class = OUT_TEXT;
  out_qtag(s);
}
void num(const char *fmt, double x) {
  out_class = OUT_RESULT;
  out_number(fmt, x);
}

void rule(int w) {
  out_class = OUT_TEXT;
  out_spaces(25 - w);
  char buf[64];
  snprintf(buf, sizeof buf, "{hline %d}{c +}{hline 52}", w);
  out_qtag(buf);
  out_newline();
}

void blank_row() {
  out_class = OUT_TEXT;
  out_spaces(25);
  out_qtag("{c |}");
  out_newline();
}

void table_row(const std::vector<std::string> &labels, double ss, double F, int df, int dfden) {
  char buf[64];
  anova_row_labels(labels);
  num("%11.0g", df == 0 ? 0 : ss);
  out_class = OUT_RESULT;
  snprintf(buf, sizeof buf, "%6d", df);
  out_text(buf);
  if (df != 0) {
    out_space();
    num("%11.0g", ss / df);
    out_spaces(3);
    if (!is_missing(F) && F < 99999999) {
      num("%8.2f", F);
      out_spaces(4);
      num("%7.4f", fn_Ftail(F, df, dfden));
    }
  }
  out_newline();
  pump_pending();
}

// The column heads and the rule under them.
void table_header(int type, int w) {
  out_newline();
  out_class = OUT_TEXT;
  out_spaces(18);
  text("Source {c |}");
  text(type == 2 ? "    Seq. SS     " : "  Partial SS    ");
  text("df       MS           F     Prob > F");
  out_newline();
  rule(w);
}

int show_table(const AnovaDesign *d, const RegressSummary &s, int type, const std::vector<Row> &rows) {
  if (out_threshold >= 3) return 0;
  std::vector<std::vector<std::string>> labels;
  size_t longest = 0;
  for (int p = 0; p < d->h.nterms; ++p) {
    labels.push_back(term_label(d, anova_term_at(d, p)));
    for (const auto &l : labels.back()) longest = std::max(longest, l.size());
  }
  const int w = 1 + (int)std::max<size_t>(10, longest);
  const double mse = s.df_r > 0 ? s.rss / s.df_r : 0;
  char buf[64];
  out_newline();
  text("");
  out_spaces(27);
  text("Number of obs =");
  snprintf(buf, sizeof buf, "%8d", (int)std::floor(s.N + 0.5));
  out_class = OUT_RESULT;
  out_text(buf);
  out_spaces(5);
  text("R-squared     =");
  if (!is_missing(s.r2)) num("%8.4f", s.r2);
  out_newline();
  out_class = OUT_TEXT;
  out_spaces(27);
  text("Root MSE      =");
  num("%8.0g", std::sqrt(mse));
  out_class = OUT_TEXT;
  out_spaces(5);
  text("Adj R-squared =");
  if (!is_missing(s.r2_a)) num("%8.4f", s.r2_a);
  out_newline();
  table_header(type, w);
  table_row({"Model"}, s.mss, s.F, s.df_m, s.df_r);
  blank_row();
  bool P = false;
  for (int p = 0; p < d->h.nterms; ++p) {
    const int32_t link = term_link(anova_term_at(d, p));
    const Row &r = rows[(size_t)p];
    const auto &lab = labels[(size_t)p];
    if (link == ANOVA_LINK_RESIDUAL) {
      if (P) {
        table_row(lab, r.ss, sys_missing, r.df, r.dfden);
        rule(w);
      }
      table_row(lab, r.ss, r.F, r.df, r.dfden);
      P = false;
    } else if (link == ANOVA_LINK_UNTESTED) {
      table_row(lab, r.ss, sys_missing, r.df, r.dfden);
      rule(w);
      P = false;
    } else {
      if (P) {
        table_row(lab, r.ss, sys_missing, r.df, r.dfden);
        rule(w);
      }
      table_row(lab, r.ss, r.F, r.df, r.dfden);
      P = link == p + 1;
    }
    if (break_pending) return 1;
  }
  blank_row();
  table_row({"Residual"}, s.rss, sys_missing, s.df_r, 0);
  rule(w);
  table_row({"Total"}, s.tss, sys_missing, s.df_t, 0);
  if (break_pending) return 1;
  if (!obj_lookup("repeated", EST_POSTED_OBJTYPE)) return 0;
  std::vector<AnovaRepRow> rep;
  for (const Row &r : rows) rep.push_back({r.F, r.df, r.dfden});
  return anova_rep_display(d, w, rep, s.df_r);
}

}  // namespace

int anova_term_rank(const AnovaDesign *d, const unsigned char *t, int *rank) {
  Fit f;
  if (int rc = load_fit(d, &f)) return rc;
  Stat st;
  if (int rc = partial_ss(f, t, &st)) return rc;
  *rank = st.df;
  return 0;
}

std::vector<std::string> anova_term_label(const AnovaDesign *d, const unsigned char *t) {
  return term_label(d, t);
}

void anova_table_rule(int w) { rule(w); }

void anova_row_labels(const std::vector<std::string> &labels) {
  bool first = true;
  for (const std::string &l : labels) {
    if (l.empty()) continue;
    if (!first) out_newline();
    first = false;
    char buf[64];
    snprintf(buf, sizeof buf, "%24s ", l.c_str());
    out_class = OUT_TEXT;
    out_text(buf);
    out_qtag("{c |} ");
  }
}

int anova_ss(AnovaDesign *d, bool display, const AnovaCoefs *posted) {
  const int type = d->h.sstype == 2 ? 2 : 1;
  static std::vector<Row> rows_keep;
  Kept<Row> rowsk(rows_keep, 0, Row{});
  std::vector<Row> &rows = rowsk.v;
  // Storing the rows reads the summary with the rest of the fit.
  if (!display) {
    Fit f;
    if (int rc = load_fit(d, &f, posted)) return rc;
    if (int rc = compute_rows(f, type, &rows)) return rc;
    return store_rows(f, type, rows);
  }
  mat_cur_type = POSTED;
  void *rp = obj_lookup("regress", POSTED);
  if (!rp) return err_report(301);
  RegressSummary s;
  memcpy(&s, rp, sizeof s);
  char buf[16];
  eret_getstr("sstype", buf, sizeof buf);
  if (!strcmp(buf, type == 2 ? "sequential" : "partial")) {
    // The table is all that reads the stored rows.
    if (out_threshold >= 3) return 0;
    stored_rows(d, s, &rows);
    return show_table(d, s, type, rows);
  }
  Fit f;
  if (int rc = load_fit(d, &f)) return rc;
  if (int rc = compute_rows(f, type, &rows)) return rc;
  return show_table(d, s, type, rows);
}

std::vector<std::string> anova_termset_label(const AnovaDesign *d, const AnovaTermSet *s) {
  return anova_termset_label_of(s, [d](int i, char *buf) { return anova_var_name(d, i, buf); });
}

std::vector<std::string> anova_term_label_of(const unsigned char *t,
                                             const std::function<const char *(int, char *)> &name) {
  std::vector<std::string> words, after;
  const int n = term_n(t);
  for (int i = 0; i < n; ++i) {
    char buf[48];
    words.push_back(abbrev_name(name(term_var(t, i), buf), 11));
    after.push_back(i + 1 < n ? (term_op(t, i) == AOP_BAR ? "|" : "*") : "");
  }
  return anova_label_lines(words, after, 24);
}

std::vector<std::string> anova_termset_label_of(const AnovaTermSet *s,
                                                const std::function<const char *(int, char *)> &name) {
  std::vector<std::string> words, after;
  int32_t a = 0;
  for (int t = 0; t < s->n_terms; ++t) {
    const int32_t e = s->term_end[(size_t)t];
    for (int32_t i = a; i < e; ++i) {
      char buf[48];
      words.push_back(abbrev_name(name(s->elem[(size_t)i], buf), 11));
      const uint8_t op = s->joiner[(size_t)i];
      after.push_back(op == AOP_BAR ? "|" : op == AOP_STAR ? "*" : (t + 1 < s->n_terms ? " " : ""));
    }
    a = e;
  }
  return anova_label_lines(words, after, 25);
}

namespace {

// The sum of squares of a set: its hypothesis "H", then the quadratic form.
int set_ss(Fit &f, const AnovaTermSet *s, Stat *out) {
  std::vector<int32_t> numbers;
  if (int rc = anova_hypothesis(f.d, s, &numbers)) return rc;
  *out = Stat{};
  MatrixView Hv;
  mat_cur_type = POSTED;
  mat_open("H", &Hv);
  const int m = Hv.hdr ? Hv.rows : 0;
  if (m == 0) return 0;
  if (Hv.cols != f.k) return err_report(503);
  std::vector<double> H((size_t)m * f.k);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < f.k; ++j) H[(size_t)i * f.k + j] = mat_el(&Hv, i, j);
  mat_drop_ns("H", POSTED);
  return hyp_ss(f, H, m, out);
}

}  // namespace

int anova_test_terms(const AnovaDesign *d, const AnovaTermSet *set, const AnovaTermSet *err) {
  if (!set || set->n_terms == 0) return 0;
  Fit f;
  if (int rc = load_fit(d, &f)) return rc;
  Stat num, den;
  if (int rc = set_ss(f, set, &num)) return rc;
  const bool with_err = err && err->n_terms > 0;
  double F = num.F, rss = f.s.rss;
  int df_r = f.s.df_r;
  if (with_err) {
    if (int rc = set_ss(f, err, &den)) return rc;
    const bool ok = num.df != 0 && den.df != 0 && !is_missing(den.ss) && den.ss != 0 &&
                    !is_missing(num.ss);
    F = ok ? (num.ss / num.df) / (den.ss / den.df) : sys_missing;
    rss = den.ss;
    df_r = den.df;
  }
  const std::vector<std::string> lab = anova_termset_label(d, set);
  const std::vector<std::string> elab =
      with_err ? anova_termset_label(d, err) : std::vector<std::string>{"Residual"};
  size_t longest = 0;
  for (const auto *v : {&lab, &elab})
    for (const std::string &l : *v) longest = std::max(longest, l.size());
  const int w = 1 + (int)std::max<size_t>(10, longest);
  if (out_threshold < 3) {
    table_header(1, w);
    table_row(lab, num.ss, F, num.df, df_r);
    table_row(elab, rss, sys_missing, df_r, 0);
  }
  int rc = rret_setnum("ss", num.ss);
  if (!rc) rc = rret_setnum("df", num.df);
  if (!rc) rc = rret_setnum("rss", rss);
  if (!rc) rc = rret_setnum("df_r", df_r);
  if (!rc) rc = rret_setnum("F", F);
  if (rc) return rc;
  return break_pending ? 1 : 0;
}