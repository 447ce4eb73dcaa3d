// Rotation of factor loadings (varimax, promax) for the analysis in force
// and for a user matrix, and the factor scores: scoring coefficients by the
// regression or Bartlett method and one pass filling the score variables.
#include "engine/estim/factrot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/multivar/factor.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// A dense row-major matrix of the rotation engine.
struct Dense {
  int r = 0, c = 0;
  std::vector<double> v;
  // A default Dense is 0 by 0, which store_rotation reads as a matrix that was never produced.
  Dense() = default;
  Dense(int rows, int cols, double x = 0) : r(rows), c(cols), v((size_t)rows * cols, x) {}
  double &operator()(int i, int j) { return v[(size_t)i * c + j]; }
  double operator()(int i, int j) const { return v[(size_t)i * c + j]; }
};

// Gives a*b, or a'b when ta is set; the inner dimensions must agree and are not checked. The
// result is a new matrix, so an operand may also be the target of the assignment.
Dense mult(const Dense &a, const Dense &b, bool ta = false) {
  const int n = ta ? a.c : a.r, inner = ta ? a.r : a.c;
  Dense out(n, b.c);
  for (int i = 0; i < n; ++i)
    for (int s = 0; s < inner; ++s) {
      const double x = ta ? a(s, i) : a(i, s);
      if (x == 0) continue;
      for (int j = 0; j < b.c; ++j) out(i, j) += x * b(s, j);
    }
  return out;
}

Dense identity(int n) {
  Dense d(n, n);
  for (int i = 0; i < n; ++i) d(i, i) = 1;
  return d;
}

// The inverse of a symmetric matrix by the shared sweep.
int invsym(const Dense &a, Dense *out) {
  double *w = mat_work_alloc();
  if (!w) return 909;
  // The work matrix has matsize columns whatever the size of a, so rows are addressed with that
  // stride and a may not be larger than matsize.
  const size_t ms = (size_t)matsize;
  for (int i = 0; i < a.r; ++i)
    for (int j = 0; j < a.c; ++j) w[i * ms + j] = a(i, j);
  const int rc = mat_invsym(w, 0, a.r - 1, -1);
  *out = Dense(a.r, a.c);
  for (int i = 0; i < a.r; ++i)
    for (int j = 0; j < a.c; ++j) (*out)(i, j) = w[i * ms + j];
  mat_work_free(w);
  return rc;
}

// Eigenvalues (descending) and eigenvectors (columns) by the shared kernel.
int eigen(const Dense &a, Dense *vec, std::vector<double> *val) {
  double *w = mat_work_alloc();
  if (!w) return 909;
  const size_t ms = (size_t)matsize;
  for (int i = 0; i < a.r; ++i)
    for (int j = 0; j < a.c; ++j) w[i * ms + j] = a(i, j);
  // The kernel gets room for matsize values; the vector is cut back to the a.r real ones
  // afterwards.
  val->assign((size_t)matsize, 0);
  const int rc = sym_eigen(a.r, w, val->data());
  *vec = Dense(a.r, a.c);
  for (int i = 0; i < a.r; ++i)
    for (int j = 0; j < a.c; ++j) (*vec)(i, j) = w[i * ms + j];
  val->resize((size_t)a.r);
  mat_work_free(w);
  // A 1 from the kernel is renumbered so that callers cannot take it for the 1 that the commands
  // here return on Break.
  return rc == 1 ? 9802 : rc;
}

// f must not exceed the columns of a.
Dense first_cols(const Dense &a, int f) {
  Dense d(a.r, f);
  for (int i = 0; i < a.r; ++i)
    for (int j = 0; j < f; ++j) d(i, j) = a(i, j);
  return d;
}

Dense load(const char *name, int type) {
  MatrixView v;
  // Sets the global matrix type and leaves it changed, so code that saves afterwards sets the type
  // again itself. A matrix without elements comes back 0 by 0.
  mat_cur_type = type;
  mat_open(name, &v);
  Dense d(v.el ? v.rows : 0, v.el ? v.cols : 0);
  for (int i = 0; i < d.r; ++i)
    for (int j = 0; j < d.c; ++j) d(i, j) = mat_el(&v, i, j);
  return d;
}

// Creates the matrix under the current mat_cur_type, which the caller must have set. False means
// it could not be created, and callers report that as 950.
bool save(const char *name, const Dense &d) {
  MatrixView v;
  double *el = mat_create(&v, name, MAT_DENSE, d.r, d.c);
  if (!el) return false;
  for (int i = 0; i < d.r; ++i)
    for (int j = 0; j < d.c; ++j) mat_set_el(&v, i, j, d(i, j));
  return true;
}

// What a rotation leaves.
struct Rotation {
  // L holds the rotated loadings and M the orthogonal rotation. M2 is the further promax
  // transformation and stays empty under varimax. f is the number of factors really rotated, which
  // can be lower than the number asked for.
  Dense L, M, M2, A, B, V;
  int f = 0;
};

// One pass of rotations of adjacent column pairs.
void pairwise(const Dense &ld, Dense &M, Dense &L, int f, double *crit, double *prev) {
  const int p = ld.r;
  // For each pair the angle has a closed form from sums over the rows. With rows (1,1) and (1,-1)
  // and M the identity, num is 0 and den -8, so phi4 is -pi and the angle -45 degrees. The
  // loadings become (0,1.414) and (1.414,0), each row on one factor.
  for (int j = 0; j + 1 < f; ++j) {
    double Su = 0, Sv = 0, Q = 0, P = 0;
    for (int r = 0; r < p; ++r) {
      const double x = L(r, j), y = L(r, j + 1);
      const double u = x * x - y * y, v = 2 * x * y;
      Su += u;
      Sv += v;
      Q += u * u - v * v;
      P += u * v;
    }
    const double num = 2 * P - 2 * Su * Sv / p, den = Q - (Su * Su - Sv * Sv) / p;
    double phi4;
    if (den != 0) {
      phi4 = std::atan(num / den);
      // atan covers only half the circle; a negative den needs the other half, or the angle would
      // minimise the criterion instead of maximising it.
      if (den < 0) phi4 -= M_PI;
    } else {
      phi4 = num > 0 ? M_PI / 2 : num < 0 ? -M_PI / 2 : 0;
    }
    // phi4 lies between -3pi/2 and pi/2, so the angle stays within a quarter turn of zero and its
    // cosine is the positive root.
    const double s = std::sin(phi4 / 4), c = std::sqrt(1 - s * s);
    for (int i = 0; i < f; ++i) {
      const double a = M(i, j), b = M(i, j + 1);
      M(i, j) = c * a + s * b;
      M(i, j + 1) = c * b - s * a;
    }
    // Rebuilt from the unrotated loadings so that the next pair, which shares column j + 1, works
    // on current values.
    L = mult(first_cols(ld, f), M);
  }
  // With two factors there is just one pair and the angle is exact. Equal values make the gain
  // zero, which lets the caller's convergence test stop the loop.
  if (f == 2) *crit = *prev = 1;
}

// The engine: rotates the first f columns of ld (normalised by its row
// lengths under horst); 8902 when no number of factors can be rotated.
int rotate_engine(const FactorResults &r, const Dense &ld_in, bool display, Rotation *out) {
  const int p = ld_in.r, m = ld_in.c;
  Dense ld = ld_in;
  // The lengths stay 1 without horst, so multiplying them back at the end changes nothing. They
  // are taken over all m columns, even when fewer are rotated.
  std::vector<double> h((size_t)p, 1);
  if (r.horst)
    for (int i = 0; i < p; ++i) {
      double s = 0;
      for (int j = 0; j < m; ++j) s += ld(i, j) * ld(i, j);
      // A row of zeros is left as it is (its length taken as 1).
      h[(size_t)i] = s > 0 ? std::sqrt(s) : 1;
      for (int j = 0; j < m; ++j) ld(i, j) /= h[(size_t)i];
    }
  int f = r.n_rotate;
  double prev = -1;
  for (;;) {
    Dense M = identity(f), L = mult(first_cols(ld, f), M), B(f, f), A, V;
    double crit = 0;
    bool failed = false;
    // With a single factor the loop is not entered: M stays the identity and L the first column.
    for (int i = 0; f >= 2; ++i) {
      // At least three passes are made before the relative gain is tested. With ltol 1e-8 and a
      // criterion of 5, a gain below 5e-8 ends the loop.
      if (i > 2 && crit - prev < r.ltol * crit) break;
      // Reaching 1000 passes is no error; the latest rotation is used. A Break also leaves the
      // loop with the matrices as they are, and the 1 is returned only after *out is filled.
      if (i >= 1000 || break_pending) break;
      if (poll_step()) break;
      std::vector<double> d((size_t)f, 0);
      for (int j = 0; j < f; ++j)
        for (int q = 0; q < p; ++q) d[(size_t)j] += L(q, j) * L(q, j);
      // B is ld' times the varimax gradient, the cube of each loading less the loading times its
      // column's mean square. The new M is the orthogonal matrix nearest to B, namely
      // B(B'B)^(-1/2), which is why the eigenvalues of B'B are needed.
      for (int s = 0; s < f; ++s)
        for (int j = 0; j < f; ++j) {
          double acc = 0;
          for (int q = 0; q < p; ++q)
            acc += ld(q, s) * L(q, j) * (L(q, j) * L(q, j) - d[(size_t)j] / p);
          B(s, j) = acc;
        }
      std::vector<double> ev;
      if (int rc = eigen(mult(B, B, true), &A, &ev)) return rc;
      V = Dense(1, f);
      for (int j = 0; j < f; ++j) V(0, j) = ev[(size_t)j];
      // The eigenvalues come in descending order, so a first one that is not positive means B has
      // nothing to normalise. The pairwise rotation divides by no eigenvalue and can go on from
      // there; it also handles two factors.
      if (ev[0] <= 0 || f < 3) {
        pairwise(ld, M, L, f, &crit, &prev);
        continue;
      }
      Dense D(f, f);
      for (int j = 0; j < f; ++j) D(j, j) = ev[(size_t)j] > 0 ? std::sqrt(ev[(size_t)j]) : 0;
      // (B'B)^(1/2) = A D A'.
      Dense half(f, f);
      for (int a = 0; a < f; ++a)
        for (int b = 0; b < f; ++b) {
          double s = 0;
          for (int j = 0; j < f; ++j) s += A(a, j) * D(j, j) * A(b, j);
          half(a, b) = s;
        }
      prev = crit;
      crit = 0;
      // The trace of (B'B)^(1/2) is the sum of the singular values of B, and its growth is what
      // the convergence test follows.
      for (int j = 0; j < f; ++j) crit += half(j, j);
      if (r.trace) {
        out_class = OUT_TEXT;
        out_text("criterion = ");
        out_class = OUT_RESULT;
        out_number("%12.7f", crit);
        out_newline();
      }
      // A zero eigenvalue leaves (B'B)^(-1/2) undefined, so this number of factors is given up and
      // the outer loop retries with one less.
      if (*std::min_element(ev.begin(), ev.end()) <= 0) {
        failed = true;
        break;
      }
      Dense inv(f, f);
      for (int a = 0; a < f; ++a)
        for (int b = 0; b < f; ++b) {
          double s = 0;
          for (int j = 0; j < f; ++j) s += A(a, j) * A(b, j) / std::sqrt(ev[(size_t)j]);
          inv(a, b) = s;
        }
      for (int j = 0; j < f; ++j) V(0, j) = 1 / std::sqrt(ev[(size_t)j]);
      // From here A holds the inverse square root instead of the eigenvectors, and V the
      // reciprocal roots, such as 0.5 for an eigenvalue of 4. These are the values later stored.
      A = inv;
      M = mult(B, A);
      L = mult(first_cols(ld, f), M);
    }
    if (!failed) {
      Dense M2;
      if (r.rotation == 2) {
        // Raising the size while keeping the sign pulls small loadings towards zero: with power 3,
        // 0.8 becomes 0.512, -0.8 becomes -0.512 and 0.2 becomes 0.008. The target is built from
        // the normalised loadings, so this must come before the row lengths are multiplied back.
        Dense target(p, f);
        for (int q = 0; q < p; ++q)
          for (int j = 0; j < f; ++j)
            target(q, j) = L(q, j) * std::pow(std::fabs(L(q, j)), r.power - 1);
        for (int q = 0; q < p; ++q)
          for (int j = 0; j < f; ++j) L(q, j) *= h[(size_t)q];
        Dense LtL, U = mult(L, target, true);
        if (int rc = invsym(mult(L, L, true), &LtL)) return rc;
        // U is the least-squares fit of the target on the loadings, (L'L)^(-1) L'target.
        U = mult(LtL, U);
        if (int rc = invsym(mult(U, U, true), &A)) return rc;
        // Scaling the columns of U by the roots of the diagonal of (U'U)^(-1) gives the rotated
        // factors unit variance: (M2'M2)^(-1) then has ones on its diagonal and is their
        // correlation matrix.
        Dense S(f, f);
        for (int j = 0; j < f; ++j) S(j, j) = std::sqrt(A(j, j));
        M2 = mult(U, S);
        L = mult(L, M2);
        B = U;
        A = S;
      } else {
        for (int q = 0; q < p; ++q)
          for (int j = 0; j < f; ++j) L(q, j) *= h[(size_t)q];
      }
      *out = Rotation{L, M, M2, A, B, V, f};
      return break_pending ? 1 : 0;
    }
    if (f == 1) break;
    // Starts over with fresh M and L on one factor less; ld keeps its normalisation and is not
    // touched.
    --f;
    if (display) {
      out_class = OUT_TEXT;
      out_text("cannot rotate");
      out_text("; attempting fewer factors\n");
      out_flush();
    }
  }
  if (display) out_line_in(OUT_ERROR, {"cannot rotate"});
  return 8902;
}

// The options both rotation commands share.
int rotate_options(FactorResults *r, bool kaiser) {
  r->rotation = 1;
  double pw[1] = {sys_missing};
  // varimax wins if both are given. promax is tried with a number first and as a bare word second,
  // and the bare word leaves the power missing.
  if (opt_switch("varimax", 1, 0) == 1) {
    r->rotation = 1;
  } else if (opt_reals("promax", 1, pw, 1, false) == 1) {
    r->rotation = 2;
  } else if (opt_switch("promax", 1, 0) == 1) {
    r->rotation = 2;
    pw[0] = sys_missing;
  }
  // A missing power becomes 3 and one below 1 becomes 1, so promax(0.5) uses the loadings
  // themselves as target.
  r->power = !(pw[0] < sys_missing) ? 3 : pw[0] < 1 ? 1 : pw[0];
  r->horst = opt_switch("horst", 1, 0) == 1;
  // kaiser is accepted as another name for horst only when the caller asks for it, which
  // rotate_mat_cmd does.
  if (kaiser && opt_switch("kaiser", 4, 0) == 1) r->horst = 1;
  return 0;
}

// Closes the option parsing, so every other option must have been read before; rotate_cmd8 reads
// factors() between rotate_options and this call. rotated stays 0 until a rotation has succeeded.
int rotate_tail(FactorResults *r) {
  double lt[1] = {1e-8};
  r->ltol = opt_reals("ltolerance", 1, lt, 1, false) == 1 ? lt[0] : 1e-8;
  r->rotated = 0;
  r->trace = opt_switch("trace", 1, 0) == 1;
  return opt_finish();
}

int store_rotation(const Rotation &rot, bool promax) {
  // A and V are still empty after a varimax with one factor, and empty matrices are skipped. M2 is
  // written for promax alone.
  mat_cur_type = 5;
  if (!save("L", rot.L) || !save("M", rot.M) || (promax && !save("M2", rot.M2)) ||
      (rot.A.r > 0 && !save("A", rot.A)) || (rot.B.r > 0 && !save("B", rot.B)) ||
      (rot.V.r > 0 && !save("V", rot.V)))
    return 950;
  return 0;
}

// ---- scores -------------------------------------------------------------------

int score_coefficients(FactorResults *r, Dense *Bout) {
  const int p = r->n_vars, k = r->n_scores;
  Dense co = load("Co", 5);
  // The inverse replaces Co in the store and the flag is saved with it at once. Without the flag a
  // second call would invert again and work with the original matrix.
  if (!r->co_inverted) {
    Dense inv;
    if (int rc = invsym(co, &inv)) return rc;
    mat_cur_type = 5;
    double *w = mat_work_alloc();
    if (!w) return 909;
    for (int i = 0; i < p; ++i)
      for (int j = 0; j < p; ++j) w[(size_t)i * (size_t)matsize + j] = inv(i, j);
    const bool ok = mat_store_sym("Co", w, 0, p - 1) != nullptr;
    mat_work_free(w);
    if (!ok) return 950;
    co = inv;
    r->co_inverted = 1;
    if (!factor_results_save(r)) return 950;
  }
  const Dense src = load(r->use_rotated ? "L" : "Ld", 5);
  Dense sL(p, k);
  const Dense ev = load("Ev", 5);
  // For method 0 each column is multiplied by its eigenvalue. If the column is an eigenvector of
  // Co, the inverse of Co divides it by that same eigenvalue, so the coefficients come out as the
  // column itself.
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < k && j < src.c; ++j)
      sL(i, j) = src(i, j) * (r->method == 0 ? ev(0, j) : 1);
  const Dense psi = load("Psi", 5);
  Dense B;
  if (!r->bartlett) {
    B = mult(co, sL);
    // Promax factors are correlated, so the regression coefficients are also multiplied by the
    // factor correlations (M2'M2)^(-1).
    if (r->rotation == 2 && r->use_rotated) {
      const Dense M2 = load("M2", 5);
      Dense A;
      if (int rc = invsym(mult(M2, M2, true), &A)) return rc;
      B = mult(B, A);
    }
  } else {
    // Bartlett's weights are pl(sL'pl)^(-1), where pl holds each loading divided by the uniqueness
    // of its variable.
    Dense pl(p, k);
    for (int i = 0; i < p; ++i)
      for (int j = 0; j < k; ++j) pl(i, j) = sL(i, j) / psi(0, i);
    Dense inner, A = mult(sL, pl, true);
    if (int rc = invsym(A, &inner)) return rc;
    B = mult(pl, inner);
  }
  mat_cur_type = 5;
  if (!save("sL", sL) || !save("B", B)) return 950;
  if (r->method != 0) {
    Dense scov(k, k);
    for (int a = 0; a < k; ++a)
      for (int b = 0; b < k; ++b) {
        double s = 0;
        for (int i = 0; i < p; ++i) {
          const double x = psi(0, i), g = x * x <= 1 ? std::sqrt(1 - x * x) : 0;
          s += B(i, a) * g * B(i, b);
        }
        scov(a, b) = s;
      }
    if (!save("scov", scov)) return 950;
    // At most 13 diagonal values are returned, from slot 3 on; two scores fill slots 3 and 4.
    for (int j = 0; j < std::min(k, 13); ++j) ret_result_slots[3 + j] = scov(j, j);
  }
  *Bout = B;
  return factor_show_loadings(r, 2);
}

int score_fill(const FactorResults *r, const Dense &B, int first_new, int nnew) {
  const int p = r->n_vars;
  std::vector<int> vars((size_t)p);
  // Names are resolved once before the pass, so a variable that is gone stops the command before
  // any score is written.
  for (int i = 0; i < p; ++i) {
    char name[FACTOR_NAME_BYTES];
    if (!factor_name(i, name)) return 950;
    vars[(size_t)i] = var_index(name);
    if (vars[(size_t)i] <= 0) return err_varnotfound(name);
  }
  const Dense mean = load("Mean", 5), sd = load("SD", 5);
  // A model fitted on covariances uses the raw values; otherwise they are divided by the standard
  // deviation and, if demean is set, centred first.
  const bool dm = r->demean && !r->covariance, sc = !r->covariance;
  std::vector<double> x((size_t)p), Bt((size_t)p * nnew);
  // Stored transposed so that the weights of one score lie next to each other in the inner loop.
  for (int j = 0; j < nnew; ++j)
    for (int i = 0; i < p; ++i) Bt[(size_t)j * p + i] = B(i, j);
  // Runs over all observations, not just the selected ones, because the others must receive a
  // missing score. One missing variable makes every score of the observation missing. With mean 10
  // and deviation 2, a value of 14 counts as 2 before it is weighted.
  for (int32_t o = 1; o <= dataset.N; ++o) {
    if (poll_step()) return 1;
    bool use = o >= obs_range.first && o <= obs_range.last && cmd_touse(o);
    for (int i = 0; use && i < p; ++i) {
      double v = data_getnum(vars[(size_t)i], o);
      if (is_missing(v)) {
        use = false;
        break;
      }
      if (dm) v -= mean(0, i);
      if (sc) v /= sd(0, i);
      x[(size_t)i] = v;
    }
    for (int j = 0; j < nnew; ++j) {
      double s = sys_missing;
      if (use) {
        s = 0;
        const double *b = &Bt[(size_t)j * p];
        for (int i = 0; i < p; ++i) s += b[i] * x[(size_t)i];
      }
      data_putnum(first_new + j, o, s);
    }
  }
  return 0;
}

}  // namespace

// Works on the factor results in force and gives 301 if there are none or if they are principal
// components. The matrices are stored before the results are marked as rotated, so a failed store
// leaves the saved results unmarked.
int rotate_cmd8() {
  ret_clear_slots();
  if (int rc = cmd_parse_options_only(true)) return rc;
  FactorResults r;
  if (est_kind != FACTOR_KIND || !factor_results_load(&r)) return err_report(301);
  if (r.method == 0) {
    (void)err_report(301);
    out_newline();
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_qtag("{p 3 4 4}(You previously estimated using -factor, pc-, but you probably\n");
    out_qtag("intended to use -factor, pcf-.  -factor, pc- means principal\n");
    out_qtag("component analysis and -factor, pcf- means principal component\n");
    out_qtag("FACTOR analysis.  You need to reestimate the model.){p_end}\n");
    out_class = saved;
    return 301;
  }
  if (int rc = rotate_options(&r, false)) return rc;
  const int f = opt_int("factors", 1, r.n_factors);
  if (f <= 0) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_qtag("{p}factors() must be greater than 0{p_end}\n");
    out_class = saved;
    return 198;
  }
  // A request above the factors available is cut down: factors(5) with three factors rotates
  // three.
  r.n_rotate = std::min(f, r.n_factors);
  if (int rc = rotate_tail(&r)) return rc;
  Rotation rot;
  const Dense ld = load("Ld", 5);
  int rc = rotate_engine(r, ld, true, &rot);
  // A negative code ends the command without reporting an error.
  if (rc) return rc < 0 ? 0 : rc;
  // The engine may have settled for fewer factors; score_cmd8 takes its number of rotated scores
  // from this value.
  r.n_rotate = rot.f;
  r.rotated = 1;
  if (int src = store_rotation(rot, r.rotation == 2)) return src;
  if (!factor_results_save(&r)) return 950;
  out_newline();
  out_class = OUT_TEXT;
  out_spaces(12);
  out_text(r.rotation == 2 ? "(promax rotation)" : "(varimax rotation)");
  rc = factor_show_loadings(&r, 1);
  return rc ? rc : (break_pending ? 1 : 0);
}

// Reads the input matrix name and two output names, for the rotated loadings and for M. The input
// and all names are checked before anything is dropped.
int rotate_mat_cmd() {
  ret_clear_slots();
  char names[3][OBJ_NAME_MAX + 2] = {};
  for (auto &n : names) snprintf(n, sizeof n, "%s", tok_next(tok_chars_min));
  mat_cur_type = MAT_USER_TYPE;
  MatrixView in;
  if (int rc = mat_find_checked(names[0], &in)) return rc;
  const int p = in.rows, f = in.cols;
  if (f >= matsize || p >= matsize) return err_report(908);
  if (p < f) return err_report(503);
  if (int rc = mat_check_nomissing(&in, false, "_rotate_mat")) return rc;
  for (int i = 1; i < 3; ++i) {
    if (int rc = name_check(names[i], true)) return rc;
    if (int rc = name_reserved_check(names[i])) return rc;
  }
  // Equal names would let the drops below delete the input before it is read.
  if (!strcmp(names[0], names[1]) || !strcmp(names[0], names[2]) || !strcmp(names[1], names[2]))
    return err_report(198);
  mat_drop_user(names[1]);
  mat_drop_user(names[2]);
  if (int rc = cmd_parse_options_only(true)) return rc;
  // Serves only to carry the settings to the engine and is not saved, so estimation results are
  // not altered by a successful run.
  FactorResults r;
  r.n_vars = p;
  r.n_factors = r.n_rotate = f;
  int rc = rotate_options(&r, true);
  if (!rc) rc = rotate_tail(&r);
  Rotation rot;
  if (!rc) {
    const Dense ld = load(names[0], MAT_USER_TYPE);
    rc = rotate_engine(r, ld, false, &rot);
  }
  if (!rc) {
    MatrixView v;
    for (int i = 1; i < 3 && !rc; ++i) {
      const Dense &d = i == 1 ? rot.L : rot.M;
      if (int crc = mat_create_user(&v, names[i], MAT_DENSE, d.r, d.c)) {
        rc = crc;
        break;
      }
      for (int a = 0; a < d.r; ++a)
        for (int b = 0; b < d.c; ++b) mat_set_el(&v, a, b, d(a, b));
    }
  }
  // Both outputs go on failure, so a caller does not find the loadings without their rotation.
  if (rc) {
    mat_drop_user(names[1]);
    mat_drop_user(names[2]);
    ret_clear_slots();
    eret_clear();
    return rc < 0 ? 0 : rc;
  }
  return 0;
}

int score_cmd8() {
  ret_clear_slots();
  const int32_t count_before = var_table.count;
  cmd_state.varlist_mode = 0;
  cmd_state.existing_vars = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  // The parser appends the new variables to the table, so the growth of the count is their number.
  const int nnew = var_table.count - count_before;
  FactorResults r;
  if (est_kind != FACTOR_KIND || !factor_results_load(&r)) return err_report(301);
  for (int i = 0; i < r.n_vars; ++i) {
    char name[FACTOR_NAME_BYTES];
    if (!factor_name(i, name)) return err_report(301);
    if (var_index(name) <= 0) return err_varnotfound(name);
  }
  r.bartlett = 0;
  // The option is read for neither method 0 nor method 1, which leaves it for opt_finish to deal
  // with.
  if (r.method != 0 && r.method != 1) r.bartlett = opt_switch("bartlett", 1, 0) == 1;
  const int rot = opt_switch("rotate", 1, -1);
  if (int rc = opt_finish()) return rc;
  if (rot == -1) {
    r.use_rotated = r.rotated;
    out_class = OUT_TEXT;
    out_spaces(12);
    out_text("(based on ");
    if (!r.rotated) out_text("un");
    out_text("rotated ");
    out_text(r.method == 0 ? "principal components" : "factors");
    out_text(")");
  } else {
    // Asking for rotated scores when no rotation is stored falls back to the unrotated loadings.
    r.use_rotated = rot == 1 && r.rotated;
  }
  r.gen_vars = nnew > 0;
  r.n_scores = r.use_rotated ? r.n_rotate : r.n_factors;
  int keep = nnew;
  // With three factors, five new variables keep three, and two new variables reduce the scores to
  // two with one scoring unused. With no new variables the coefficients are still computed and
  // shown in full.
  const int d = r.n_scores - nnew;
  if (d != 0 && (d < 0 || nnew > 0)) {
    out_newline();
    out_class = OUT_TEXT;
    out_spaces(12);
    if (d < 0) {
      out_text("(excess variables dropped)\n");
      keep = r.n_scores;
    } else {
      char buf[64];
      snprintf(buf, sizeof buf, "(%d scoring%s not used)\n", d, d == 1 ? "" : "s");
      out_text(buf);
      r.n_scores = nnew;
    }
  }
  // Hides the new variables until they are filled; an error return leaves them hidden, and success
  // shows only the ones kept.
  cmd_state.nvars_visible = count_before;
  Dense B;
  if (int rc = score_coefficients(&r, &B)) return rc < 0 ? 0 : rc;
  if (keep > 0)
    if (int rc = score_fill(&r, B, count_before + 1, keep)) return rc;
  cmd_state.nvars_visible = count_before + keep;
  return 0;
}
