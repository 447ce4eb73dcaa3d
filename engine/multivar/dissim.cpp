// The 24 proximity measures between all pairs of objects, as matrix
// dissimilarity computes them: each pair costs one pass over the
// attributes, nothing is allocated per pair, and cells are read as
// data_getnum reads them, from their record and offset.
#include "engine/multivar/dissim.h"

#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/mathfuncs.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

int32_t objects(const DissimData &d) { return d.by_obs ? d.n : d.p; }
int32_t attributes(const DissimData &d) { return d.by_obs ? d.p : d.n; }

double *row_of(const DissimData &d, int32_t i) { return d.work + (int64_t)i * d.stride; }

// Attribute k (0-based) of object i (1-based).
template <bool ByObs>
inline double value(const DissimData &d, int32_t i, int32_t k) {
  if constexpr (ByObs) return cell_value(d.recs[i - 1] + d.offsets[k], d.types[k]);
  else return cell_value(d.recs[k] + d.offsets[i - 1], d.types[i - 1]);
}

bool missing(double x) { return !(x < sys_missing); }

// ---- the L family and Canberra ---------------------------------------------------------

// With variables as objects: for each object i and attribute k the value x
// is read once, then the term of every later object j (all in the same
// record) is folded into element (i, j).
template <bool ByObs, class Fold>
int pairs_by_attribute(const DissimData &d, Fold fold) {
  const int32_t m = objects(d), K = attributes(d);
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t k = 0; k < K; ++k) {
      if (poll_step()) return 1;
      const double x = value<ByObs>(d, i, k);
      for (int32_t j = i + 1; j <= m; ++j) fold(row[j], x, value<ByObs>(d, j, k));
    }
  }
  return 0;
}

// With observations as objects the attributes of a pair lie in the two
// records, so each pair runs over them at once; the terms of an element
// are added in the same order as above.
template <class Fold>
int pairs_by_pair(const DissimData &d, Fold fold) {
  const int32_t m = d.n, K = d.p;
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = i + 1; j <= m; ++j) {
      if (poll_step()) return 1;
      double s = row[j];
      for (int32_t k = 0; k < K; ++k) fold(s, value<true>(d, i, k), value<true>(d, j, k));
      row[j] = s;
    }
  }
  return 0;
}

template <class Fold>
int fold_pairs(const DissimData &d, Fold fold) {
  dissim_init(d, 0.0, 0.0);
  return d.by_obs ? pairs_by_pair(d, fold) : pairs_by_attribute<false>(d, fold);
}

// The sums of an L-family measure made final: each element above the
// diagonal becomes root of it, except that a sum that reached the missing
// values (the double range left on large values) is worked out again from
// the pair's values, or ends the run with 1400.
template <class F>
int lfamily_finish(const DissimData &d, int code, double power, F root) {
  const int32_t m = objects(d), K = attributes(d);
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = i + 1; j <= m; ++j) {
      if (row[j] < sys_missing) {
        row[j] = root(row[j]);
        continue;
      }
      auto pair = [&](int32_t k, double &x, double &y) {
        x = d.by_obs ? value<true>(d, i, k) : value<false>(d, i, k);
        y = d.by_obs ? value<true>(d, j, k) : value<false>(d, j, k);
      };
      if (int rc = meas_l_overflow(code, power, K, pair, &row[j])) return rc;
    }
  }
  return 0;
}
double unchanged(double s) { return s; }

int refuse_power(double power) {
  return power >= 1.0 ? 0 : err_line("L() argument must be >= 1", 198);
}

// ---- correlation and angular ----------------------------------------------------------

// Centred (correlation) or plain (angular) cross sums: a first pass gives
// each object's mean and sum of squares, a second the cross sums above the
// diagonal, a last turns them into the similarity.
template <bool ByObs>
int cross_sums(const DissimData &d, bool centre, std::vector<double> &mean,
               std::vector<double> &ss) {
  const int32_t m = objects(d), K = attributes(d);
  for (int32_t i = 1; i <= m; ++i) {
    double mu = 0;
    if (centre)
      for (int32_t k = 0; k < K; ++k) mu += value<ByObs>(d, i, k) / K;
    double s = 0;
    for (int32_t k = 0; k < K; ++k) {
      const double e = value<ByObs>(d, i, k) - mu;
      s += e * e;
    }
    mean[(size_t)i] = mu;
    ss[(size_t)i] = s;
    if (poll_step()) return 1;
  }
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t k = 0; k < K; ++k) {
      if (poll_step()) return 1;
      const double x = value<ByObs>(d, i, k) - mean[(size_t)i];
      for (int32_t j = i + 1; j <= m; ++j)
        row[j] += x * (value<ByObs>(d, j, k) - mean[(size_t)j]);
    }
  }
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = i + 1; j <= m; ++j) {
      const double si = ss[(size_t)i], sj = ss[(size_t)j];
      if (si == 0 && sj == 0) row[j] = 1.0;
      else if (si * sj == 0) row[j] = 0.0;
      else row[j] = row[j] / math_sqrt(si * sj);
    }
  }
  return 0;
}

int cross_kernel(const DissimData &d, bool centre) {
  dissim_init(d, 0.0, 1.0);
  std::vector<double> mean, ss;
  try {
    mean.assign((size_t)objects(d) + 1, 0.0);
    ss.assign((size_t)objects(d) + 1, 0.0);
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  return d.by_obs ? cross_sums<true>(d, centre, mean, ss) : cross_sums<false>(d, centre, mean, ss);
}

// ---- the binary coefficients ------------------------------------------------------------

template <bool ByObs>
DissimCounts count_pair(const DissimData &d, int32_t i, int32_t j) {
  DissimCounts t;
  const int32_t K = attributes(d);
  if (d.proportions) {
    for (int32_t k = 0; k < K; ++k) {
      const double x = value<ByObs>(d, i, k), y = value<ByObs>(d, j, k);
      t.a += x * y;
      t.b += x * (1 - y);
      t.c += (1 - x) * y;
      t.d += (1 - x) * (1 - y);
      t.P += x;
      t.Q += y;
      t.M += (1 - x) * (1 - y) + x * y;
    }
    return t;
  }
  // A NaN or a missing value counts as present: only an exact 0 is absent.
  int32_t a = 0, b = 0, c = 0;
  for (int32_t k = 0; k < K; ++k) {
    const bool x = value<ByObs>(d, i, k) != 0, y = value<ByObs>(d, j, k) != 0;
    a += x && y;
    b += x && !y;
    c += !x && y;
  }
  t.a = a;
  t.b = b;
  t.c = c;
  t.d = K - a - b - c;
  t.P = a + b;
  t.Q = a + c;
  t.M = t.a + t.d;
  return t;
}

template <bool ByObs>
int binary_pairs(const DissimData &d, int code, bool diagonal) {
  const int32_t m = objects(d);
  const double K = attributes(d);
  for (int32_t i = 1; i <= m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = diagonal ? i : i + 1; j <= m; ++j) {
      if (poll_step()) return 1;
      row[j] = dissim_coefficient(code, count_pair<ByObs>(d, i, j), K);
    }
  }
  return 0;
}

// Binary mode computes the pairs i < j with 1 on the diagonal, except
// Russell, whose diagonal is the object's share of present attributes;
// proportions mode computes the diagonal of every coefficient.
int binary_kernel(const DissimData &d, int code) {
  const bool diagonal = d.proportions || code == MEAS_RUSSELL;
  dissim_init(d, 0.0, diagonal ? 0.0 : 1.0);
  return d.by_obs ? binary_pairs<true>(d, code, diagonal) : binary_pairs<false>(d, code, diagonal);
}

// ---- Gower -------------------------------------------------------------------------------

bool binary_value(double x) { return missing(x) || x == 0 || x == 1; }

// Observations as objects: a variable is binary when every value it takes
// is 0, 1 or missing, and compared by mismatch; any other by its range.
int gower_by_obs(const DissimData &d, std::vector<uint8_t> &binary, std::vector<double> &range) {
  const int32_t m = d.n, K = d.p;
  for (int32_t k = 0; k < K; ++k) {
    double lo = sys_missing, hi = sys_missing;
    binary[(size_t)k] = 1;
    for (int32_t i = 1; i <= m; ++i) {
      const double x = value<true>(d, i, k);
      if (!binary_value(x)) binary[(size_t)k] = 0;
      if (missing(x)) continue;
      if (missing(lo) || x < lo) lo = x;
      if (missing(hi) || x > hi) hi = x;
    }
    range[(size_t)k] = binary[(size_t)k] || missing(lo) ? sys_missing : hi - lo;
    if (poll_step()) return 1;
  }
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = i + 1; j <= m; ++j) {
      if (poll_step()) return 1;
      double cont = 0, bin = 0;
      int32_t div = 0;
      for (int32_t k = 0; k < K; ++k) {
        const double x = value<true>(d, i, k), y = value<true>(d, j, k);
        if (missing(x) || missing(y)) continue;
        ++div;
        if (binary[(size_t)k]) bin += x != y;
        else if (range[(size_t)k] != 0) cont += std::fabs(x - y) / range[(size_t)k];
      }
      row[j] = div ? (cont + bin) / div : sys_missing;
    }
  }
  return 0;
}

// Variables as objects: each variable's binary test runs over the selected
// observations, each observation's range over all the variables; a pair of
// binary variables is compared by mismatch, any other pair by the ranges.
int gower_by_var(const DissimData &d, std::vector<uint8_t> &binary, std::vector<double> &range) {
  const int32_t m = d.p, K = d.n;
  for (int32_t i = 1; i <= m; ++i) {
    binary[(size_t)i - 1] = 1;
    for (int32_t k = 0; k < K; ++k)
      if (!binary_value(value<false>(d, i, k))) {
        binary[(size_t)i - 1] = 0;
        break;
      }
    if (poll_step()) return 1;
  }
  for (int32_t k = 0; k < K; ++k) {
    double lo = sys_missing, hi = sys_missing;
    for (int32_t i = 1; i <= m; ++i) {
      const double x = value<false>(d, i, k);
      if (missing(x)) continue;
      if (missing(lo) || x < lo) lo = x;
      if (missing(hi) || x > hi) hi = x;
    }
    range[(size_t)k] = missing(lo) ? sys_missing : hi - lo;
    if (poll_step()) return 1;
  }
  for (int32_t i = 1; i < m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = i + 1; j <= m; ++j) {
      if (poll_step()) return 1;
      const bool both_binary = binary[(size_t)i - 1] && binary[(size_t)j - 1];
      double cont = 0, bin = 0;
      int32_t div = 0;
      for (int32_t k = 0; k < K; ++k) {
        const double x = value<false>(d, i, k), y = value<false>(d, j, k);
        if (missing(x) || missing(y)) continue;
        ++div;
        if (both_binary) bin += x != y;
        else if (range[(size_t)k] != 0) cont += std::fabs(x - y) / range[(size_t)k];
      }
      row[j] = div ? (cont + bin) / div : sys_missing;
    }
  }
  return 0;
}

}  // namespace

double dissim_coefficient(int code, const DissimCounts &t, double K) {
  const double A = t.a, B = t.b, C = t.c, D = t.d, P = t.P, Q = t.Q, M = t.M;
  switch (code) {
    case MEAS_KULCZYNSKI:
      if (P + Q == 0) return 1.0;
      if (A == 0) return 0.0;
      return (A / P + A / Q) * 0.5;
    case MEAS_ANDERBERG:
      if (A + D == K) return 1.0;
      if (P == 0 || Q == 0 || P == K || Q == K) return 0.0;
      return (A / P + A / Q + D / (K - P) + D / (K - Q)) / 4;
    case MEAS_HAMANN: return 2.0 * (M / K) - 1.0;
    case MEAS_MATCHING: return M / K;
    case MEAS_JACCARD: return D == K ? 1.0 : A / (K - D);
    case MEAS_RUSSELL: return A / K;
    case MEAS_DICE: return D == K ? 1.0 : 2 * A / (A + K - D);
    case MEAS_ANTIDICE: return D == K ? 1.0 : A / (2 * (K - D) - A);
    case MEAS_ROGERS: return M / (2 * K - M);
    case MEAS_SNEATH: return 2 * M / (M + K);
    case MEAS_OCHIAI:
      if (P + Q == 0) return 1.0;
      if (A == 0) return 0.0;
      return A / math_sqrt(P * Q);
    case MEAS_YULE:
      if (B + C == 0) return 1.0;
      if (A + D == 0) return -1.0;
      if (A * D - B * C == 0) return 0.0;
      return (A * D - B * C) / (A * D + B * C);
    case MEAS_GOWER2:
      if (A + D == K) return 1.0;
      if (A * D == 0) return 0.0;
      return A * D / math_sqrt(P * Q * (K - Q) * (K - P));
    default:  // Pearson
      if (B + C == 0) return 1.0;
      if (A + D == 0) return -1.0;
      if (A * D - B * C == 0) return 0.0;
      return (A * D - B * C) / math_sqrt((A + B) * (A + C) * (B + D) * (C + D));
  }
}

void dissim_init(const DissimData &d, double off, double diag) {
  const int32_t m = objects(d);
  for (int32_t i = 1; i <= m; ++i) {
    double *row = row_of(d, i);
    for (int32_t j = 1; j <= m; ++j) row[j] = i == j ? diag : off;
  }
}

int dissim_kulczynski(const DissimData &d) { return binary_kernel(d, MEAS_KULCZYNSKI); }
int dissim_anderberg(const DissimData &d) { return binary_kernel(d, MEAS_ANDERBERG); }
int dissim_hamann(const DissimData &d) { return binary_kernel(d, MEAS_HAMANN); }
int dissim_matching(const DissimData &d) { return binary_kernel(d, MEAS_MATCHING); }
int dissim_jaccard(const DissimData &d) { return binary_kernel(d, MEAS_JACCARD); }
int dissim_russell(const DissimData &d) { return binary_kernel(d, MEAS_RUSSELL); }
int dissim_dice(const DissimData &d) { return binary_kernel(d, MEAS_DICE); }
int dissim_antidice(const DissimData &d) { return binary_kernel(d, MEAS_ANTIDICE); }
int dissim_rogers(const DissimData &d) { return binary_kernel(d, MEAS_ROGERS); }
int dissim_sneath(const DissimData &d) { return binary_kernel(d, MEAS_SNEATH); }
int dissim_ochiai(const DissimData &d) { return binary_kernel(d, MEAS_OCHIAI); }
int dissim_yule(const DissimData &d) { return binary_kernel(d, MEAS_YULE); }
int dissim_gower2(const DissimData &d) { return binary_kernel(d, MEAS_GOWER2); }
int dissim_pearson(const DissimData &d) { return binary_kernel(d, MEAS_PEARSON); }
int dissim_correlation(const DissimData &d) { return cross_kernel(d, true); }
int dissim_angular(const DissimData &d) { return cross_kernel(d, false); }

int dissim_minkowski(const DissimData &d, double power, bool root) {
  if (int rc = refuse_power(power)) return rc;
  if (int rc = fold_pairs(d, [power](double &s, double x, double y) {
        s += math_pow(std::fabs(x - y), power);
      }))
    return rc;
  if (!root) return lfamily_finish(d, MEAS_LPOWER, power, unchanged);
  const double inv = 1.0 / power;
  return lfamily_finish(d, MEAS_LMINKOWSKI, power, [inv](double s) { return math_pow(s, inv); });
}

int dissim_l1(const DissimData &d) {
  if (int rc = fold_pairs(d, [](double &s, double x, double y) { s += std::fabs(x - y); }))
    return rc;
  return lfamily_finish(d, MEAS_L1, 0, unchanged);
}

int dissim_l2(const DissimData &d, bool root) {
  if (int rc = fold_pairs(d, [](double &s, double x, double y) { s += (x - y) * (x - y); }))
    return rc;
  if (!root) return lfamily_finish(d, MEAS_L2SQUARED, 0, unchanged);
  return lfamily_finish(d, MEAS_L2, 0, [](double s) { return math_sqrt(s); });
}

int dissim_linfinity(const DissimData &d) {
  if (int rc = fold_pairs(d, [](double &s, double x, double y) {
        const double t = std::fabs(x - y);
        if (t > s) s = t;
      }))
    return rc;
  return lfamily_finish(d, MEAS_LINFINITY, 0, unchanged);
}

int dissim_canberra(const DissimData &d) {
  // An attribute with x = y adds nothing, so 0 and 0 give no 0/0.
  return fold_pairs(d, [](double &s, double x, double y) {
    if (x != y) s += std::fabs(x - y) / (std::fabs(x) + std::fabs(y));
  });
}

int dissim_gower(const DissimData &d) {
  dissim_init(d, 0.0, 0.0);
  std::vector<uint8_t> binary;
  std::vector<double> range;
  try {
    binary.assign((size_t)d.p, 0);
    range.assign((size_t)(d.by_obs ? d.p : d.n), 0.0);
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  return d.by_obs ? gower_by_obs(d, binary, range) : gower_by_var(d, binary, range);
}

int dissim_compute(const DissimData &d, int code, double power, bool oneminus, bool standard) {
  int rc;
  switch (code) {
    case MEAS_KULCZYNSKI: rc = dissim_kulczynski(d); break;
    case MEAS_ANDERBERG: rc = dissim_anderberg(d); break;
    case MEAS_HAMANN: rc = dissim_hamann(d); break;
    case MEAS_MATCHING: rc = dissim_matching(d); break;
    case MEAS_JACCARD: rc = dissim_jaccard(d); break;
    case MEAS_RUSSELL: rc = dissim_russell(d); break;
    case MEAS_DICE: rc = dissim_dice(d); break;
    case MEAS_ANTIDICE: rc = dissim_antidice(d); break;
    case MEAS_ROGERS: rc = dissim_rogers(d); break;
    case MEAS_SNEATH: rc = dissim_sneath(d); break;
    case MEAS_OCHIAI: rc = dissim_ochiai(d); break;
    case MEAS_YULE: rc = dissim_yule(d); break;
    case MEAS_GOWER2: rc = dissim_gower2(d); break;
    case MEAS_PEARSON: rc = dissim_pearson(d); break;
    case MEAS_CORRELATION: rc = dissim_correlation(d); break;
    case MEAS_ANGULAR: rc = dissim_angular(d); break;
    case MEAS_LMINKOWSKI: rc = dissim_minkowski(d, power, true); break;
    case MEAS_LPOWER: rc = dissim_minkowski(d, power, false); break;
    case MEAS_L1: rc = dissim_l1(d); break;
    case MEAS_L2: rc = dissim_l2(d, true); break;
    case MEAS_L2SQUARED: rc = dissim_l2(d, false); break;
    case MEAS_LINFINITY: rc = dissim_linfinity(d); break;
    case MEAS_CANBERRA: rc = dissim_canberra(d); break;
    case MEAS_GOWER: rc = dissim_gower(d); break;
    default: return 9384;
  }
  if (rc) return rc;
  const int32_t m = objects(d);
  if (oneminus) {
    for (int32_t i = 1; i <= m; ++i) {
      double *row = row_of(d, i);
      for (int32_t j = i; j <= m; ++j) row[j] = 1.0 - row[j];
    }
  } else if (standard) {
    for (int32_t i = 1; i < m; ++i) {
      double *row = row_of(d, i);
      const double sii = row[i];
      // A negative radicand gives missing.
      for (int32_t j = i + 1; j <= m; ++j)
        row[j] = math_sqrt(sii + row_of(d, j)[j] - 2.0 * row[j]);
    }
    for (int32_t i = 1; i <= m; ++i) row_of(d, i)[i] = 0.0;
  }
  for (int32_t i = 1; i <= m; ++i) {
    if (poll_step()) return 1;
    for (int32_t j = i + 1; j <= m; ++j) row_of(d, j)[i] = row_of(d, i)[j];
  }
  return 0;
}
