// The survey design walk: stratum runs and unit runs of equal consecutive
// values, two passes per run (the stratum mean, then the centred unit
// totals), the per-stage counts, omitted strata and the sampling fractions
// carried from stage to stage.
#include "tovi/numeric/svydesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/estim/svyvar.h"
#include "tovi/numeric/frame.h"

svy_block::~svy_block() {
  if (p) mem_free(p);
}

// Takes count zeroed elements of elsize bytes, one element at least, so that an empty design still
// gets a non-null buffer. A size above INT32_MAX is passed on as -1, since the cast would wrap it.
// Call it once per block: p is overwritten without being freed.
bool svy_block::take(int64_t count, int32_t elsize) {
  const int64_t bytes = std::max<int64_t>(count, 1) * elsize;
  p = tovi_workspace(bytes <= INT32_MAX ? (int32_t)bytes : -1);
  if (!p) return false;
  memset(p, 0, (size_t)bytes);
  return true;
}

// Loads the window [lo, hi) of up to room rows starting at row i, so a forward walk reads a view
// in long stretches. The sum is taken in 64 bits because i + room may pass INT32_MAX.
void svy_rows::fill(int32_t i) const {
  lo = i;
  hi = (int32_t)std::min<int64_t>(v->rows, (int64_t)i + room);
  tovi_view_rows(v, lo, hi - lo, buf);
  base = buf;
}

// Binds r to read the view v in place when it can (see svy_rows).
static void svy_in_place(svy_rows &r, const tovi_value *v) {
  if (v->org != TV_VIEW1 || v->rows == 0 || v->cols == 0) return;
  // Every row's observation exists: the first and the last do.
  const int32_t first = tovi_view_obs(v, 0);
  if (!first || !tovi_view_obs(v, v->rows - 1)) return;
  const int32_t var0 = tovi_view_var(v, 0);
  if (!var0) return;
  const int32_t off = var_table.offsets[var0 - 1];
  for (int32_t j = 0; j < v->cols; ++j) {
    const int32_t var = tovi_view_var(v, j);
    // Every column must be a double lying 8 bytes after the one before, so that a row reads as
    // consecutive doubles: with off 16, three columns need the offsets 16, 24 and 32. Any other
    // layout leaves r.map null, and the view is read through a window.
    if (!var || var_table.types[var - 1] != TYPE_DOUBLE || var_table.offsets[var - 1] != off + 8 * j) return;
  }
  r.map = dataset.map + (first - 1);
  r.cells = dataset.base + off;
  r.width = (size_t)dataset.width;
}

// Resets r and registers its address in d.readers, so r must stay where it is as long as d is
// used. A null v leaves an empty, unregistered reader. A view that cannot be read in place has no
// buffer until svy_scratch() assigns one.
void svy_reader(svy_design &d, svy_rows &r, const tovi_value *v) {
  r = svy_rows{};
  if (!v) return;
  r.v = v;
  r.cols = v->cols;
  if (!tovi_is_view(v)) {
    r.base = tovi_reals(v);
    r.hi = v->rows;
  } else {
    svy_in_place(r, v);
  }
  d.readers[d.nreaders++] = &r;
}

void svy_drop_windows(const svy_design &d) {
  for (int32_t k = 0; k < d.nreaders; ++k) d.readers[k]->drop();
}

// Carves one block into four vectors of dim cells (zbuf, utot, smean, srsbuf), the kept unit
// totals and the windows. Readers of the caller's own must be registered before this call to get a
// window, and b must outlive every use of d.
bool svy_scratch(svy_design &d, svy_block &b) {
  // Room for a run's unit totals, and a window of a few thousand cells a
  // view.
  constexpr int64_t UNIT_CELLS = 65536, WINDOW_CELLS = 2048;
  svy_reader(d, d.weight_rows, d.weight);
  svy_reader(d, d.member_rows, d.member);
  svy_reader(d, d.strata_rows, d.strata);
  svy_reader(d, d.units_rows, d.units);
  svy_reader(d, d.fpc_rows, d.fpc);
  const int64_t dim = d.dim;
  // At dim 100 there is room for 655 unit totals, or for d.n when that is smaller. One unit always
  // fits, however large dim is.
  d.unit_room = (int32_t)std::clamp<int64_t>(UNIT_CELLS / std::max<int64_t>(dim, 1), 1, std::max(d.n, 1));
  int64_t cells = (4 + (int64_t)d.unit_room) * dim;
  for (int32_t k = 0; k < d.nreaders; ++k) {
    svy_rows &r = *d.readers[k];
    if (!tovi_is_view(r.v) || r.map) continue;
    // A view of 3 columns gets a window of 682 rows, or all its rows when it has fewer.
    r.room = (int32_t)std::clamp<int64_t>(WINDOW_CELLS / std::max(r.cols, 1), 1, std::max(r.v->rows, 1));
    cells += (int64_t)r.room * r.cols;
  }
  if (!b.take(cells)) return false;
  d.zbuf = b.d();
  d.utot = d.zbuf + d.dim;
  d.smean = d.utot + d.dim;
  d.srsbuf = d.smean + d.dim;
  d.unit_tot = d.srsbuf + d.dim;
  double *w = d.unit_tot + (int64_t)d.unit_room * dim;
  for (int32_t k = 0; k < d.nreaders; ++k) {
    svy_rows &r = *d.readers[k];
    // The same test as in the sizing loop above: if the two differed, the windows would run past
    // the block.
    if (!tovi_is_view(r.v) || r.map) continue;
    r.buf = w;
    w += (int64_t)r.room * r.cols;
  }
  return true;
}

bool svy_zeroed(tovi_value *v, int32_t rows, int32_t cols) {
  tovi_resize(v, TV_REAL, TV_ARRAY, rows, cols);
  if (vm_status) return false;
  std::fill_n(tovi_reals(v), tovi_count(v), 0.0);
  return true;
}

// Codes 460 to 467 and 2000 also have their message reported; others, such as the 1 of a Break,
// just become the status.
void svy_fail(int rc) {
  if ((rc >= 460 && rc <= 467) || rc == 2000) (void)err_report(rc);
  vm_status = rc;
}

// Compares argument pointers: an output may not be the same value as any other argument, input or
// output, because resizing or filling it would destroy the other. Two inputs may coincide.
bool svy_outputs_apart(int argc, const bool *out) {
  for (int a = 0; a < argc; ++a) {
    if (!out[a]) continue;
    for (int b = 0; b < argc; ++b)
      if (b != a && tovi_arg(argc, a) == tovi_arg(argc, b)) {
        vm_status = 3002;
        return false;
      }
  }
  return true;
}

// Largest truncated index in column j, 0 for no rows, or -1 with status 3300. The negated
// comparison also rejects a NaN; 0.5 is rejected while 1.9 counts as 1.
int32_t svyvar_index_max(const tovi_value *v, int32_t j) {
  double top = 0;
  for (int32_t i = 0; i < v->rows; ++i) {
    const double x = svy_at(v, i, j);
    if (!(x >= 1) || x >= 2147483648.0) {
      vm_status = 3300;
      return -1;
    }
    top = std::max(top, std::trunc(x));
  }
  return (int32_t)top;
}

// Centres u in place, so the caller must refill it before the next use. A c that is zero, negative
// or not a number adds nothing and leaves u as it was. Rows of q beyond the lower triangle are
// left to svyvar_mirror().
void svyvar_outer_acc(svy_design &d, double *u, const double *m, double c, double *q) {
  if (!(c > 0)) return;
  if (m)
    for (int32_t a = 0; a < d.dim; ++a) u[a] -= m[a];
  svy_outer_lower(d.dim, u, q, (size_t)d.dim, c);
}

void svyvar_mirror(double *a, int32_t dim) {
  for (int32_t r = 0; r < dim; ++r)
    for (int32_t c = r + 1; c < dim; ++c) a[(int64_t)r * dim + c] = a[(int64_t)c * dim + r];
}

// Goes through weight_rows and zbuf, so svy_scratch() must have run first.
void svyvar_grand_total(svy_design &d, double *total) {
  std::fill_n(total, d.dim, 0.0);
  for (int32_t i = 0; i < d.n; ++i) {
    double w = d.weight_rows.at(i, 0);
    if (d.has_post) w *= d.post_scale;
    d.score(d.zbuf, d, i, svy_membership(d, i));
    for (int32_t a = 0; a < d.dim; ++a) total[a] += w * d.zbuf[a];
  }
}

// Needs sizes and wsums zeroed, and indices in column 0 already known to lie in 1 to P, since they
// are used here as subscripts unchecked. Returns 465 for a negative size and 464 when rows of one
// index disagree: 1000 followed by 1000.0002 differs by about 2e-7 and fails.
int svyvar_post_check(svy_design &d, const tovi_value *post, double *sizes, double *wsums,
                      int32_t P) {
  bool all_one = true;
  for (int32_t i = 0; i < d.n; ++i) {
    const int32_t p = (int32_t)svy_at(post, i, 0) - 1;
    const double size = svy_at(post, i, 1);
    if (size < 0) return 465;
    if (sizes[p] == 0) sizes[p] = size;
    else if (std::fabs(size - sizes[p]) / (size + 1) > 1e-7) return 464;
    const double w = svy_at(d.weight, i, 0);
    wsums[p] += w;
    all_one = all_one && w == 1.0;
  }
  d.post_scale = 1;
  // Weights that are all 1 carry no scale, so they are raised to the total of the sizes: sizes 600
  // and 400 over 200 rows give 5, and an index with 120 rows then has a weight sum of 600.
  if (all_one) {
    double total = 0;
    for (int32_t p = 0; p < P; ++p) total += sizes[p];
    d.post_scale = total / d.n;
    for (int32_t p = 0; p < P; ++p) wsums[p] *= d.post_scale;
  }
  return 0;
}

namespace {

// The columns of one stage, and the keys of the stratum run being walked:
// each row's stratum and unit values are read once per pass.
struct stage_form {
  const svy_design &d;
  int stage;
  bool strata, units, fpc, last;
  // The two unitnum halves alternate: stage 0 writes half 1, stage 1 reads half 1 and writes half
  // 0, stage 2 reads half 0.
  const int32_t *prev;  // unit numbers of the previous stage
  int32_t *out;         // this stage's, when a later stage reads them
  double skey = 0;
  int32_t pkey = 0;

  stage_form(const svy_design &dd, int s)
      : d(dd), stage(s), strata(d.strata && s < d.strata->cols), units(d.units && s < d.units->cols),
        fpc(d.fpc && s < d.fpc->cols), last(s == d.stages - 1), prev(s > 0 ? d.unitnum[s % 2] : nullptr),
        out(units && !last && d.stages > 1 ? d.unitnum[(s + 1) % 2] : nullptr) {}
  // Row h starts a stratum run.
  void start(int32_t h) {
    if (strata) skey = d.strata_rows.at(h, stage);
    if (prev) pkey = prev[h];
  }
  // Also ends a run where the previous stage's unit changes, so equal stratum codes inside
  // different units stay apart. Only neighbouring rows are joined: strata 1, 1, 2, 1 make three
  // runs.
  bool in_run(int32_t j) const {
    if (strata && d.strata_rows.at(j, stage) != skey) return false;
    return !prev || prev[j] == pkey;
  }
  double unit(int32_t j) const { return d.units_rows.at(j, stage); }
};

// Under d.svy the membership is a group index from 0, negative for no group; otherwise it is a
// flag that is not 0 for a member.
bool row_active(const svy_design &d, int64_t member, double v) {
  return v != 0 && (d.svy ? member >= 0 : member != 0);
}

// _svy() leaves the rows of a group without weight out of the second pass.
bool row_left_out(const svy_design &d, int64_t h) {
  return d.svy && h >= 0 && h < d.groups && d.group_wsum[h] == 0;
}

}  // namespace

// Adds one stage's terms to the lower triangle of d.stage_q, which the caller clears. Returns 0, 1
// for a Break, or 460, 461 or 462 for a bad fpc. Stages must be walked in order, because each
// reads the unit numbers and sampling fractions left by the one before.
int svyvar_stage_walk(svy_design &d, int stage) {
  stage_form F(d, stage);
  const int32_t dim = d.dim;
  const bool stage1 = stage == 0;
  // An unstratified first stage without multiplier centres on zero or on a vector derived from
  // grand_mean, so its first pass can skip the total.
  const bool need_mean = F.strata || !stage1 || d.multiplier;
  const bool freq_rows = d.freq && !F.units;
  // Units whose totals the first pass can keep: a second pass that adds no
  // row's SRS terms then needs no score again.
  const bool keep = F.units && !(stage1 && d.want_srs);
  const bool sums = stage1 && d.walk_sums;
  double *total = d.utot, *m = d.smean;
  int32_t g = 0;
  for (int32_t h = 0; h < d.n;) {
    // The run's fpc.
    const double I = F.fpc ? d.fpc_rows.at(h, stage) : 0;
    if (I < 0) return 460;
    // First pass: activity, unit count, stratum total, unit numbers, and
    // the unit totals while they fit (ut the one being summed, kept the
    // number begun).
    F.start(h);
    double k = 0, Y = 0, H = 0;
    bool active = false;
    if (need_mean) std::fill_n(total, dim, 0.0);
    double ukey = F.units ? F.unit(h) : 0;
    double *ut = keep ? d.unit_tot : nullptr;
    int32_t kept = keep ? 1 : 0;
    if (ut) std::fill_n(ut, dim, 0.0);
    int32_t j = h;
    do {
      // The fpc must be constant within a run; dividing by I + 1 keeps the test defined at I = 0.
      if (F.fpc && std::fabs(I - d.fpc_rows.at(j, stage)) / (I + 1) > 1e-7) return 461;
      const double v = svy_walk_weight(d, j);
      const int64_t mem = svy_membership(d, j);
      active = active || row_active(d, mem, v);
      if (sums) {
        d.total_weight += v;
        if (mem > 0) {
          d.member_weight += v;
          if (v != 0) d.member_count += 1;
        }
      }
      Y += 1;
      H += v;
      if (F.units) {
        // A new unit at a new value.
        const double uj = F.unit(j);
        if (uj != ukey) {
          // g is not reset between runs, so a unit code reused in another stratum gets its own
          // number: codes 1, 1, 2 in one stratum and 1 in the next become 0, 0, 1, 2.
          ++g;
          k += 1;
          ukey = uj;
          if (ut && kept < d.unit_room) {
            ut = d.unit_tot + (int64_t)kept++ * dim;
            std::fill_n(ut, dim, 0.0);
          } else {
            // Once the room runs out ut stays null for the rest of the run, so a non-null ut after
            // the loop means that every unit total was kept.
            ut = nullptr;
          }
        }
        if (F.out) F.out[j] = g;
      } else {
        // Without units each row is one, but a frequency weight of 3 counts as three.
        k += freq_rows ? std::trunc(d.weight_rows.at(j, 0)) : 1;
      }
      if (need_mean || ut) {
        d.score(d.zbuf, d, j, mem);
        if (need_mean)
          for (int32_t a = 0; a < dim; ++a) total[a] += v * d.zbuf[a];
        if (ut && !row_left_out(d, mem))
          for (int32_t a = 0; a < dim; ++a) ut[a] += v * d.zbuf[a];
      }
      ++j;
    } while (j < d.n && F.in_run(j));
    if (F.units) {
      // The loop counts changes of unit, so the run's last unit is closed here: codes 1, 1, 2 make
      // one change and k = 2.
      ++g;
      k += 1;
    }
    const int32_t end = j;
    // The poll of the run.
    if (tovi_break_poll()) return 1;
    if (stage1 && !F.strata && !F.units) active = d.member_weight != 0;
    // The first stage's bookkeeping.
    if (stage1) {
      if (!active) {
        d.strata_omitted += 1;
        if (!F.strata && !F.units) {
          d.obs_omitted += k;
        } else {
          d.obs_omitted += Y;
          d.weight_omitted += H;
        }
        if (d.marker) {
          for (int32_t r = h; r < end; ++r) {
            if (tovi_is_view(d.marker)) tovi_view_put(d.marker, r, 0, 0);
            else tovi_reals(d.marker)[r] = 0;
          }
          // The marker's variable may be one the walk reads.
          if (tovi_is_view(d.marker)) svy_drop_windows(d);
        }
      } else {
        d.units_used += k;
        d.strata_used += 1;
      }
    }
    // The stage's counts.
    bool certainty = false;
    if (active) {
      d.stage_strata[stage] += 1;
      // An fpc up to 1 is a sampling rate and above 1 a count of units, so rate 1, or 12 units out
      // of 12, means that all were sampled. Such a run has no sampling variance, and its rows'
      // d.frac can stay as it is because the factor would be 1.
      if (I == 1 || I == k) {
        certainty = true;
        d.stage_certainty[stage] += 1;
      } else if (k == 1) {
        d.stage_singletons[stage] += 1;
        d.singleton_seen = 1;
      }
    }
    // Runs that contribute nothing (also one that counts no unit).
    if (!active || certainty || (k == 1 && d.method != 3) || k < 1) {
      h = end;
      continue;
    }
    // The centring vector.
    if (k == 1) {
      std::copy_n(d.grand_mean, dim, m);
    } else if (stage1 && !F.strata && !d.multiplier) {
      if (d.svy)
        for (int32_t a = 0; a < dim; ++a) m[a] = d.grand_mean[a] * d.total_weight / k;
      else std::fill_n(m, dim, 0.0);
    } else {
      for (int32_t a = 0; a < dim; ++a) m[a] = total[a] / k;
    }
    // The stratum factor.
    double c = k >= 2 && (d.svy || d.minus) ? k / (k - 1) : 1;
    if (d.multiplier) {
      const double w0 = d.weight_rows.at(h, 0);
      c = w0 == 1 && k > 1 ? (k - 1) / k : w0;
    }
    double f = 0;
    if (d.frac) {
      // d.frac[h] is the product of the earlier stages' sampling fractions, which scales this
      // stage's share of the variance.
      c *= d.frac[h];
      if (F.fpc) {
        if (I <= 1) {
          f = I;
        } else {
          if (k > I) return 462;
          // 3 units out of 12 give f = 0.25, and the stratum factor shrinks by 1 - f = 0.75.
          f = k / I;
        }
        c *= 1 - f;
      }
    }
    const bool carry = !F.last && F.units && d.frac;
    if (ut) {
      // Second pass over the kept unit totals about m; the rows only carry
      // the sampling fraction.
      if (carry)
        for (j = h; j < end; ++j)
          if (!row_left_out(d, svy_membership(d, j))) d.frac[j] *= f;
      for (int32_t t = 0; t < kept; ++t) svyvar_outer_acc(d, d.unit_tot + (int64_t)t * dim, m, c, d.stage_q);
      h = end;
      continue;
    }
    // Second pass: the unit totals about m.  The stratum total is no
    // longer needed: its buffer holds each unit's total.
    double *u = total;
    std::fill_n(u, dim, 0.0);
    double cu = c, ukey2 = F.units ? F.unit(h) : 0;
    for (j = h; j < end; ++j) {
      // The change of unit is tested before a left-out row is skipped, so a unit made up of such
      // rows still adds its term of zero minus m, in line with the count k and with the kept
      // totals.
      if (F.units) {
        const double uj = F.unit(j);
        if (uj != ukey2) {
          svyvar_outer_acc(d, u, m, cu, d.stage_q);
          std::fill_n(u, dim, 0.0);
          ukey2 = uj;
        }
      }
      const int64_t mem = svy_membership(d, j);
      if (row_left_out(d, mem)) continue;
      const double v = svy_walk_weight(d, j);
      d.score(d.zbuf, d, j, mem);
      if (carry) d.frac[j] *= f;
      if (stage1 && d.want_srs) d.srs(d, d.zbuf, v, mem);
      if (F.units) {
        for (int32_t a = 0; a < dim; ++a) u[a] += v * d.zbuf[a];
        continue;
      }
      // Each row its own unit.
      if (freq_rows) {
        std::copy_n(d.zbuf, dim, u);
        // The weight goes into the factor and not into the score, so a row of weight 3 adds the
        // same as three identical units; other weights scale the score itself.
        cu = c * v;
      } else {
        for (int32_t a = 0; a < dim; ++a) u[a] = v * d.zbuf[a];
      }
      svyvar_outer_acc(d, u, m, cu, d.stage_q);
    }
    // The last unit has no following change of value to flush it.
    if (F.units) svyvar_outer_acc(d, u, m, cu, d.stage_q);
    h = end;
  }
  return 0;
}

// Method 2 lets the other strata stand in for the singletons: with 10 strata that are not
// certainty strata, 2 of them singletons, the stage is scaled by 10 / 8 = 1.25. When all are
// singletons there is nothing to scale, and the stage adds nothing.
void svyvar_add_stage(svy_design &d, int stage) {
  double x = 1;
  const double s = d.stage_singletons[stage];
  if (d.method == 2 && s > 0) {
    const double a = d.stage_strata[stage] - d.stage_certainty[stage];
    if (s >= a) return;
    x = a / (a - s);
  }
  const int32_t dim = d.dim;
  for (int32_t r = 0; r < dim; ++r)
    for (int32_t c = 0; c <= r; ++c) d.variance[(int64_t)r * dim + c] += x * d.stage_q[(int64_t)r * dim + c];
}

// An argument without rows counts as not given. Units and fpc may have one column fewer than there
// are stages, leaving the last stage without them; strata may have any number up to S. The census
// flag becomes 1 when the first-stage fpc is exactly 1 in every row. frac must outlive d's use of
// it.
bool svy_design_args(svy_design &d, const tovi_value *fpc, const tovi_value *strata,
                     const tovi_value *units, double *census, svy_block &frac) {
  const int32_t S = d.stages;
  const auto fits = [&](const tovi_value *v, bool at_most) {
    if (v->rows == 0) return true;
    if (v->rows != d.n) return false;
    return at_most ? v->cols <= S : v->cols == S || v->cols == S - 1;
  };
  if (!fits(strata, true) || !fits(units, false) || !fits(fpc, false)) {
    vm_status = 3200;
    return false;
  }
  const auto given = [](const tovi_value *v) { return v->rows > 0 && v->cols > 0 ? v : nullptr; };
  d.strata = given(strata);
  d.units = given(units);
  d.fpc = given(fpc);
  *census = 0;
  if (d.fpc) {
    bool all = true;
    for (int32_t i = 0; i < d.n && all; ++i) all = svy_at(d.fpc, i, 0) == 1.0;
    *census = all ? 1 : 0;
    if (!frac.take(d.n)) return false;
    std::fill_n(frac.d(), d.n, 1.0);
    d.frac = frac.d();
  }
  return true;
}

int svy_walk_all(svy_design &d, int (*check)(const svy_design &)) {
  const int64_t cells = (int64_t)d.dim * d.dim;
  for (int stage = 0; stage < d.stages; ++stage) {
    std::fill_n(d.stage_q, cells, 0.0);
    if (int rc = svyvar_stage_walk(d, stage)) return rc;
    if (tovi_break_poll()) return 1;
    // check runs once, when the first stage has gathered its sums and before anything is added to
    // the variance; a nonzero code from it ends the walk.
    if (stage == 0 && check)
      if (int rc = check(d)) return rc;
    // Under method 0 a singleton keeps its stage out of the variance, and later stages too, as the
    // flag stays set through the loop.
    if (d.method != 0 || d.singleton_seen == 0) svyvar_add_stage(d, stage);
  }
  return 0;
}

// The counts are written straight into the output matrices, so these must not be resized during
// the walk. d.method, d.strata, d.dim, d.n and d.stages must already be set.
bool svy_stage_setup(svy_design &d, tovi_value *strata_out, tovi_value *single_out, tovi_value *cert_out,
                     svy_block &grand, svy_block &units) {
  const int32_t S = d.stages;
  if (!svy_zeroed(strata_out, 1, S) || !svy_zeroed(single_out, 1, S) || !svy_zeroed(cert_out, 1, S))
    return false;
  d.stage_strata = tovi_reals(strata_out);
  d.stage_singletons = tovi_reals(single_out);
  d.stage_certainty = tovi_reals(cert_out);
  if (d.method == 3 || !d.strata) {
    if (!grand.take(d.dim)) return false;
    d.grand_mean = grand.d();
  }
  if (S > 1) {
    if (!units.take(2 * (int64_t)d.n, 4)) return false;
    d.unitnum[0] = units.i();
    d.unitnum[1] = units.i() + d.n;
  }
  return true;
}

// Needs d.total_weight beforehand; a total of 0 gives a zero mean instead of a division by zero.
// False means a Break.
bool svy_grand_mean(svy_design &d) {
  if (!d.grand_mean) return true;
  svyvar_grand_total(d, d.grand_mean);
  for (int32_t a = 0; a < d.dim; ++a)
    d.grand_mean[a] = d.total_weight == 0 ? 0 : d.grand_mean[a] / d.total_weight;
  return !tovi_break_poll();
}

// run returns true on success; on false nothing is returned to the stack, and the status is left
// as run set it. nargs may be at most 32, the size of a.
void svy_handler(int argc, const char *name, int nargs, bool (*run)(tovi_value *const *a)) {
  vm_builtin_name = name;
  if (tovi_break_poll()) return;
  if (argc != nargs) {
    vm_status = 3001;
    return;
  }
  tovi_value *a[32];
  for (int k = 0; k < nargs; ++k) a[k] = tovi_arg(argc, k);
  if (run(a)) (void)tovi_return_void(argc);
}
