// The kernels of matrix dissimilarity: each measure between every pair of
// objects (selected observations, or variables) written into a square work
// array, then the conversion of similarities and the mirroring.
#pragma once
#include <cstdint>

// What a kernel reads and where it writes.  The work array is matsize x
// matsize doubles addressed 1-based: element (i, j) at i * stride + j.
// Object i of m is the i-th selected observation (by_obs) or the i-th
// variable; its attributes are the variables or the selected observations.
struct DissimData {
  double *work = nullptr;
  int64_t stride = 0;
  const int32_t *vars = nullptr;  // the p variables (1-based numbers)
  int32_t p = 0;
  const int32_t *obs = nullptr;   // the n selected observation numbers
  int32_t n = 0;
  // Where the cells lie, so that a pass reads each one without looking
  // its variable up again: the record of each selected observation, the
  // offset and storage type of each variable.
  const unsigned char *const *recs = nullptr;
  const int32_t *offsets = nullptr;
  const int32_t *types = nullptr;
  bool by_obs = true;
  bool proportions = false;       // binary coefficients on proportions
};

// The quantities of a pair for the binary coefficients: a present in both,
// b in the first only, c in the second only, d in neither, P = a + b,
// Q = a + c, M = a + d.  On proportions P, Q and M are sums of their own,
// not of the others.
struct DissimCounts {
  double a = 0, b = 0, c = 0, d = 0, P = 0, Q = 0, M = 0;
};
// The binary coefficient of the measure code (1 to 14) over K attributes;
// its special cases are tested in order with exact comparisons.
double dissim_coefficient(int code, const DissimCounts &t, double K);

// Sets every element (i, j), i != j, of the first m rows and columns to off
// and every diagonal element to diag.
void dissim_init(const DissimData &d, double off, double diag);

// The kernels.  Each returns 0, 1 after a Break (the work array partly
// filled), or a printed 198 (a power below 1) or 909 (scratch refused).
[[nodiscard]] int dissim_kulczynski(const DissimData &d);
[[nodiscard]] int dissim_anderberg(const DissimData &d);
[[nodiscard]] int dissim_hamann(const DissimData &d);
[[nodiscard]] int dissim_matching(const DissimData &d);
[[nodiscard]] int dissim_jaccard(const DissimData &d);
[[nodiscard]] int dissim_russell(const DissimData &d);
[[nodiscard]] int dissim_dice(const DissimData &d);
[[nodiscard]] int dissim_antidice(const DissimData &d);
[[nodiscard]] int dissim_rogers(const DissimData &d);
[[nodiscard]] int dissim_sneath(const DissimData &d);
[[nodiscard]] int dissim_ochiai(const DissimData &d);
[[nodiscard]] int dissim_yule(const DissimData &d);
[[nodiscard]] int dissim_gower2(const DissimData &d);
[[nodiscard]] int dissim_pearson(const DissimData &d);
[[nodiscard]] int dissim_correlation(const DissimData &d);
[[nodiscard]] int dissim_angular(const DissimData &d);
// root: L(#) (the sum's 1/# power) rather than Lpower(#).
[[nodiscard]] int dissim_minkowski(const DissimData &d, double power, bool root);
[[nodiscard]] int dissim_l1(const DissimData &d);
// root: L2 rather than L2squared.
[[nodiscard]] int dissim_l2(const DissimData &d, bool root);
[[nodiscard]] int dissim_linfinity(const DissimData &d);
[[nodiscard]] int dissim_canberra(const DissimData &d);
[[nodiscard]] int dissim_gower(const DissimData &d);

// Runs the kernel of the measure code, then turns similarities into
// dissimilarities (oneminus: 1 - s on and above the diagonal; standard:
// sqrt(s_ii + s_jj - 2 s_ij) above it and 0 on it) and mirrors the upper
// triangle into the lower.  The kernel's code; 9384 (no message) for a code
// outside 1 to 24.
[[nodiscard]] int dissim_compute(const DissimData &d, int code, double power, bool oneminus,
                                 bool standard);
