// Fisher's exact test.  2 x 2 tables: every table with the observed margins
// is visited.  Larger tables: the network algorithm takes the columns one
// stage at a time; a node is the multiset of row totals still to fill, its
// children are visited once per distinct column (rows of equal totals are
// interchangeable) with the number of row arrangements behind each, the
// past paths into a node are merged by value, and bounds on the longest and
// shortest completion decide whether all completions count, none, or the
// path goes on.  Memory is bounded by the pools' block counts per stage.
#include "engine/multivar/fexact.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/distrib.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/output/output.h"
#include "engine/tables/tabstats.h"
#include "engine/tables/tabulate.h"
#include "w/console.h"

namespace {

constexpr int STRIDE = 21;
double lnfac(int64_t n) { return fn_lngamma((double)n + 1); }

// ln n! from the table where it reaches, else from ln Gamma.
double lnf_table(const std::vector<double> &t, int64_t n) {
  return (size_t)n < t.size() ? t[(size_t)n] : lnfac(n);
}

// The log-factorial table stops here: huge frequency weights would
// otherwise ask for gigabytes; beyond it ln Gamma serves.
constexpr int64_t LNFACT_MAX = 1 << 24;

}  // namespace

// ---- full enumeration of 2 x 2 tables ------------------------------------

int fexact_enumerate(const int64_t *t, int rows, int cols) {
  (void)rows;
  (void)cols;
  const int64_t r1 = t[0 * STRIDE + 2], r2 = t[1 * STRIDE + 2];
  const int64_t c1 = t[2 * STRIDE + 0], c2 = t[2 * STRIDE + 1];
  const int64_t N = t[2 * STRIDE + 2];
  double lnmult = lnfac(N) - lnfac(r1) - lnfac(r2);
  if (lnmult < 0) lnmult = 0;
  const double lc1 = lnfac(c1), lc2 = lnfac(c2);
  auto d_of = [&](int64_t a) {
    return lc1 - lnfac(a) - lnfac(c1 - a) + lc2 - lnfac(r1 - a) - lnfac(N - r1 - c1 + a);
  };
  const int64_t obs11 = t[0];
  const double threshold = d_of(obs11) * (1 + std::ldexp(1.0, -47));
  const double E = (double)c1 * (double)r1 / (double)N;
  double p = 0, left = 0, right = 0;
  const int64_t hi = std::min(r1, c1), lo = std::max<int64_t>(0, r1 + c1 - N);
  for (int64_t a = hi; a >= lo; --a) {
    if (poll_step()) return 1;
    const double d = d_of(a);
    if (d > threshold) continue;
    const double P = std::exp(d - lnmult);
    p += P;
    if (a <= obs11) left += P;
    if (a >= obs11) right += P;
  }
  p = std::min(p, 1.0);
  ret_result_slots[8] = p;
  if (int rc = rret_setnum("p_exact", p)) return rc;
  tab_stat_line("Fisher's exact", 0, -1, sys_missing, p, 3);
  double p1;
  if ((double)obs11 < E) p1 = left;
  else if ((double)obs11 > E) p1 = right;
  else p1 = left < right ? left : right;
  p1 = std::min(p1, 1.0);
  ret_result_slots[14] = p1;
  if (int rc = rret_setnum("p1_exact", p1)) return rc;
  tab_stat_line("1-sided Fisher's exact", 0, -1, sys_missing, p1, 3);
  return 0;
}

// ---- keys, buckets and counts ----------------------------------------------

uint32_t fexact_bucket(uint32_t w0, uint32_t w1) {
  return ((w0 % FEXACT_BUCKETS) + (w1 % FEXACT_BUCKETS)) % FEXACT_BUCKETS;
}

namespace {

// One word of digits, or false when it would not fit below the all-ones word.
bool encode_word(const int64_t *d, int n, uint32_t radix, uint32_t *out) {
  uint64_t sum = 0, place = 1;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      place *= radix;
      if (place > 0xFFFFFFFFull) return false;
    }
    sum += (uint64_t)d[i] * place;
    if (sum >= 0xFFFFFFFFull) return false;
  }
  *out = (uint32_t)sum;
  return true;
}

// The counts of the totals below radix (at most 64) in base r + 1.
bool tally_words(const int64_t *tally, int r, uint32_t radix, uint32_t key[2]) {
  const int n0 = ((int)radix + 1) / 2;
  if (!encode_word(tally, n0, (uint32_t)r + 1, &key[0])) return false;
  key[1] = FEXACT_EMPTY;
  if ((int)radix > n0 && !encode_word(tally + n0, (int)radix - n0, (uint32_t)r + 1, &key[1]))
    return false;
  return true;
}

}  // namespace

bool fexact_key_encode(const int64_t *R, int r, uint32_t radix, uint32_t key[2]) {
  const int n0 = (r + 1) / 2;
  for (int i = 0; i < r; ++i)
    if (R[i] < 0 || (uint64_t)R[i] >= radix) return false;
  if (!encode_word(R, n0, radix, &key[0])) return false;
  key[1] = FEXACT_EMPTY;
  if (r > n0 && !encode_word(R + n0, r - n0, radix, &key[1])) return false;
  return true;
}

void fexact_key_decode(const uint32_t key[2], int r, uint32_t radix, int64_t *R) {
  const int n0 = (r + 1) / 2;
  uint32_t w = key[0];
  for (int i = 0; i < n0; ++i) {
    if (i == n0 - 1) R[i] = w;
    else {
      R[i] = w % radix;
      w /= radix;
    }
  }
  w = key[1];
  for (int i = n0; i < r; ++i) {
    if (i == r - 1) R[i] = w;
    else {
      R[i] = w % radix;
      w /= radix;
    }
  }
}

// Counts of each total, digit v the number of rows whose total is v; R
// need not be in order.
bool fexact_tally_encode(const int64_t *R, int r, uint32_t radix, uint32_t key[2]) {
  // more than 64 totals never fit: base r + 1 >= 2 allows 32 digits a word
  if (radix > 64) return false;
  int64_t tally[64] = {};
  for (int i = 0; i < r; ++i) {
    if (R[i] < 0 || (uint64_t)R[i] >= radix) return false;
    ++tally[R[i]];
  }
  return tally_words(tally, r, radix, key);
}

void fexact_tally_decode(const uint32_t key[2], int r, uint32_t radix, int64_t *R) {
  const uint32_t base = (uint32_t)r + 1, n0 = (radix + 1) / 2;
  int at = 0;
  uint32_t w[2] = {key[0], key[1]};
  for (uint32_t v = 0; v < radix; ++v) {
    uint32_t &word = w[v < n0 ? 0 : 1];
    const bool last = v == n0 - 1 || v == radix - 1;
    const uint32_t k = last ? word : word % base;
    if (!last) word /= base;
    for (uint32_t j = 0; j < k && at < r; ++j) R[at++] = v;
  }
}

bool fexact_count_add(double *count, double n) {
  const double s = *count + n;
  if (!std::isfinite(s)) return false;
  *count = s;
  return true;
}

// ---- path bounds -----------------------------------------------------------

double fexact_longest_bound(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                            const std::vector<double> &lnfact) {
  const int64_t K = (int64_t)c.size();
  int64_t a = 0, sumR = 0, sumc = 0;
  for (int64_t x : c) a = std::max(a, x);
  for (int64_t x : R) sumR += x;
  for (int64_t x : c) sumc += x;
  (void)sumc;
  double bound = 0;
  for (int64_t x : c) bound += lnf_table(lnfact, x) + lnf_table(lnfact, a - x);
  double S1 = 0, S2 = 0;
  auto row = [&](int64_t u) {
    const int64_t q = u / K, s = u % K;
    S1 += lnf_table(lnfact, q);
    S2 += (double)s * std::log((double)q + 1);
  };
  for (int64_t u : R) row(u);
  row(K * a - sumR);
  return bound - ((double)K * S1 + S2);
}

double fexact_longest_path(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                           double srest, const std::vector<double> &lnfact) {
  (void)srest;
  return fexact_longest_bound(R, c, lnfact);
}

double fexact_shortest_path(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                            double srest, const std::vector<double> &lnfact) {
  // A cell never exceeds its row or column total and ln is additive over
  // the cells, so sum ln n_ij! is at most both sum ln R_i! and sum ln c_j!.
  double sr = 0, sc = 0;
  for (int64_t x : R) sr += lnf_table(lnfact, x);
  for (int64_t x : c) sc += lnf_table(lnfact, x);
  return srest - std::min(sr, sc);
}

// ---- the network algorithm -------------------------------------------------

namespace {

struct KeyNode {
  uint32_t key[2];
  int32_t root;  // first past-path node
  int32_t next;  // next node of the bucket chain, -1 at the end
};

struct PathNode {
  double value;
  double count;              // paths with this value: exact below 2^53
  int32_t greater, smaller;  // subtrees, -1 none
};

struct StageTable {
  std::vector<int32_t> heads;
  uint32_t lo = FEXACT_BUCKETS, hi = 0;
  std::vector<KeyNode> keys;
  std::vector<PathNode> paths;
  void reset() {
    heads.assign(FEXACT_BUCKETS, -1);
    lo = FEXACT_BUCKETS;
    hi = 0;
    keys.clear();
    paths.clear();
  }
};

// Nodes per block of the three kinds of pool; a pool holds at most ten
// blocks per unit of the memory multiplier.
constexpr size_t KEY_BLOCK = 15000, PATH_BLOCK = 75000, BOUND_BLOCK = 30000;

struct Network {
  int r = 0, c = 0;
  int memory = 1;
  bool log = false;
  uint32_t radix = 0;
  bool tally = false;  // keys hold counts of each total, not the totals
  std::vector<double> lnfact;
  int64_t M = 0;
  double obs = 0, dro = 0, p = 0;
  double tol = 0;
  StageTable stage[2];
  std::unordered_map<uint64_t, std::pair<double, double>> bounds;
  int cur = 0;             // parity of the nodes being processed
  int64_t newpaths = 0;    // new past paths made in this stage (mod 10^6)
  int64_t millions = 0;
  FexactWork work;
  std::vector<int64_t> rest_cols;  // the columns after the current one
  // work arrays of expand_node and apply_paths, kept between nodes
  std::vector<int64_t> Rp, sorted;
  std::vector<int32_t> todo;
  std::vector<std::vector<double>> binom;  // C(n, k) for n up to r
};

double lnf(const Network &net, int64_t n) {
  return n <= net.M ? net.lnfact[(size_t)n] : fn_lngamma((double)n + 1);
}

// Whether every word of n digits in this base stays below the all-ones word.
bool fits_word(uint32_t base, int n) {
  uint64_t top = 1;
  for (int i = 0; i < n; ++i) {
    top *= base;
    if (top > 0xFFFFFFFFull) return false;
  }
  return true;
}

// A node's key: the sorted totals themselves where every node of the table
// fits two words that way, else, for many rows of few distinct totals, the
// count of rows at each total (the same multiset, so equal nodes still meet).
bool key_encode(const Network &net, const int64_t *R, uint32_t key[2]) {
  return net.tally ? fexact_tally_encode(R, net.r, net.radix, key)
                   : fexact_key_encode(R, net.r, net.radix, key);
}

int memory_paragraph(const Network &net) {
  out_class = OUT_ERROR;
  out_apply_class();
  char buf[64];
  out_qtag("{p}\n");
  out_qtag("exceeded memory limits using\n");
  snprintf(buf, sizeof buf, "{cmd:exact(%d)};\n", net.memory);
  out_qtag(buf);
  out_qtag("try again with larger {it:#}; see\n");
  out_qtag("{cmd:help} {help tabulate} for details\n");
  out_qtag("{p_end}\n");
  return 910;
}

int overflow_message(const char *text) {
  out_newline();
  out_class = OUT_ERROR;
  out_apply_class();
  out_text(text);
  out_newline();
  return 1400;
}

bool pool_full(const Network &net, size_t used, size_t block) {
  return used >= block * 10 * (size_t)net.memory;
}

void count_new_path(Network *net) {
  if (!net->log) return;
  if (++net->newpaths == 1000000) {
    net->newpaths = 0;
    ++net->millions;
    char buf[80];
    snprintf(buf, sizeof buf, "{col 11}exceeding %lldx10^6 enumerations\n", (long long)net->millions);
    tab_style(OUT_TEXT);
    out_qtag(buf);
    out_flush();
  }
}

// Adds (key, x, n) to the next stage: a new key, a new value in its tree,
// or n merged into the count of a value within the relative tolerance.
int stage_insert(Network *net, const uint32_t key[2], double x, double n) {
  StageTable &st = net->stage[1 - net->cur];
  const uint32_t b = fexact_bucket(key[0], key[1]);
  int32_t prev = -1, at = st.heads[b];
  while (at >= 0) {
    const KeyNode &k = st.keys[(size_t)at];
    if (k.key[0] == key[0] && k.key[1] == key[1]) break;
    prev = at;
    at = k.next;
  }
  auto new_path = [&]() -> int32_t {
    if (pool_full(*net, st.paths.size(), PATH_BLOCK)) return -1;
    st.paths.push_back({x, n, -1, -1});
    ++net->work.paths;
    count_new_path(net);
    return (int32_t)st.paths.size() - 1;
  };
  if (at < 0) {
    // a new key; the used buckets stand for the empty nodes ending chains
    const size_t buckets_used = st.hi >= st.lo ? st.hi - st.lo + 1 : 0;
    if (pool_full(*net, st.keys.size() + buckets_used, KEY_BLOCK)) return memory_paragraph(*net);
    const int32_t root = new_path();
    if (root < 0) return memory_paragraph(*net);
    st.keys.push_back({{key[0], key[1]}, root, -1});
    const int32_t fresh = (int32_t)st.keys.size() - 1;
    if (prev < 0) st.heads[b] = fresh;
    else st.keys[(size_t)prev].next = fresh;
    st.lo = std::min(st.lo, b);
    st.hi = std::max(st.hi, b);
    return 0;
  }
  int32_t node = st.keys[(size_t)at].root;
  for (;;) {
    PathNode &pn = st.paths[(size_t)node];
    const double a = pn.value;
    const double rel = std::fabs(a) > std::ldexp(1.0, -52) ? std::fabs(a - x) / std::fabs(a)
                                                           : std::fabs(a - x);
    if (rel < net->tol) {
      if (!fexact_count_add(&pn.count, n)) return overflow_message("integer overflow due to large frequencies");
      return 0;
    }
    int32_t *child = x > a ? &pn.greater : &pn.smaller;
    if (*child < 0) {
      const int32_t fresh = new_path();
      if (fresh < 0) return memory_paragraph(*net);
      // the vector may have moved
      PathNode &again = st.paths[(size_t)node];
      (x > a ? again.greater : again.smaller) = fresh;
      return 0;
    }
    node = *child;
  }
}

// Applies the bounds to every past path of a node, each standing for
// ways times its count of paths; the trees can be degenerate (values arrive
// in order), so they are walked with an explicit stack: the node, then its
// greater subtree, then its smaller one.
int apply_paths(Network *net, int32_t root, double colterm, double norm, double LP, double SP,
                double ways, int cols_after, const uint32_t key[2]) {
  std::vector<int32_t> &todo = net->todo;
  todo.assign(1, root);
  while (!todo.empty()) {
    const int32_t node = todo.back();
    todo.pop_back();
    if (poll_step()) return 1;
    const PathNode pn = net->stage[net->cur].paths[(size_t)node];
    const double n = pn.count * ways;
    if (!std::isfinite(n)) return overflow_message("integer overflow due to large frequencies");
    const double h = colterm + pn.value;
    bool added = false;
    if (LP + h < net->obs) {
      // one table's probability can underflow where its many arrangements do not
      const double e = h + norm - net->dro;
      net->p += e > -700 ? std::exp(e) * n : std::exp(e + std::log(n));
      added = true;
    } else if (cols_after >= 2 && SP + h < net->obs) {
      if (int rc = stage_insert(net, key, h, n)) return rc;
    }
    if (pn.smaller >= 0) todo.push_back(pn.smaller);
    if (pn.greater >= 0 && (added || cols_after >= 2)) todo.push_back(pn.greater);
  }
  return 0;
}

// Every distinct way of filling the current column (total t) from the
// remaining rows R (ascending).  Rows of equal total are interchangeable,
// so a group of m rows of total v is filled by choosing, value by value
// upwards, how many c of its rows keep u = R' (and give v - u to the
// column); the column then stands for the product over the groups of the
// multinomial coefficients, built as binomials C(rows left, c).  Every
// choice keeps the rest completable: the rows left in the group keep more
// than u, at most v, and the later groups keep from 0 to their totals.
struct Expansion {
  Network *net;
  const KeyNode *kn;
  int64_t Nrem;
  double srest;
  int cols_after;
  std::vector<int64_t> gval, gcnt, gstart, later;  // per group; later: totals after it
  int64_t kept = 0;
  double colterm = 0, norm = 0, ways = 1;
  int64_t tally[64] = {};
};

int leaf(Expansion &e) {
  Network *net = e.net;
  ++net->work.children;
  std::vector<int64_t> &Rp = net->Rp, &sorted = net->sorted;
  uint32_t key[2] = {0, FEXACT_EMPTY};
  double LP = e.norm, SP = e.norm;
  if (e.cols_after > 1) {
    bool in_order = false;
    if (net->tally) {
      if (!tally_words(e.tally, net->r, net->radix, key))
        return overflow_message("integer overflow due to large row margin frequencies");
    } else {
      sorted = Rp;
      std::sort(sorted.begin(), sorted.end());
      in_order = true;
      if (!fexact_key_encode(sorted.data(), net->r, net->radix, key))
        return overflow_message("integer overflow due to large row margin frequencies");
    }
    const uint64_t k64 = (uint64_t)key[0] | ((uint64_t)key[1] << 32);
    auto it = net->bounds.find(k64);
    if (it == net->bounds.end()) {
      if (pool_full(*net, net->bounds.size(), BOUND_BLOCK)) return memory_paragraph(*net);
      if (!in_order) {
        sorted = Rp;
        std::sort(sorted.begin(), sorted.end());
      }
      LP = fexact_longest_path(sorted, net->rest_cols, e.srest, net->lnfact);
      SP = fexact_shortest_path(sorted, net->rest_cols, e.srest, net->lnfact);
      net->bounds.emplace(k64, std::make_pair(LP, SP));
    } else {
      LP = it->second.first;
      SP = it->second.second;
    }
  }
  return apply_paths(net, e.kn->root, e.colterm, e.norm, LP, SP, e.ways, e.cols_after, key);
}

// Group g with left of its rows still to fill, each keeping at least umin.
int fill_group(Expansion &e, size_t g, int64_t left, int64_t umin) {
  if (left == 0) {
    if (++g == e.gval.size()) return leaf(e);
    return fill_group(e, g, e.gcnt[g], 0);
  }
  Network *net = e.net;
  const int64_t v = e.gval[g];
  // slack: what the rows from here can keep beyond what is still needed
  const int64_t D = e.kept + left * v + e.later[g] - e.Nrem;
  const int64_t u_hi = std::min(v, (e.Nrem - e.kept) / left);
  for (int64_t u = std::max(umin, v - D); u <= u_hi; ++u) {
    int64_t c_lo = left, c_hi = left;
    if (u < v) {
      c_lo = std::max<int64_t>(1, e.kept + left * (u + 1) - e.Nrem);
      c_hi = std::min(left, D / (v - u));
    }
    const double lx = lnf(*net, v - u), lu = lnf(*net, u);
    const int64_t at = e.gstart[g] + e.gcnt[g] - left;
    for (int64_t c = c_lo; c <= c_hi; ++c) {
      const double colterm = e.colterm, norm = e.norm, ways = e.ways;
      e.colterm -= (double)c * lx;
      e.norm -= (double)c * lu;
      e.ways *= net->binom[(size_t)left][(size_t)c];
      e.kept += c * u;
      for (int64_t i = 0; i < c; ++i) net->Rp[(size_t)(at + i)] = u;
      if (net->tally) e.tally[u] += c;
      const int rc = fill_group(e, g, left - c, u + 1);
      if (net->tally) e.tally[u] -= c;
      e.kept -= c * u;
      e.colterm = colterm, e.norm = norm, e.ways = ways;
      if (rc) return rc;
    }
  }
  return 0;
}

int expand_node(Network *net, const KeyNode &kn, const std::vector<int64_t> &R, int64_t t,
                int64_t Nrem, double lnNrem, double srest, int cols_after) {
  const int r = net->r;
  Expansion e{net, &kn, Nrem, srest, cols_after, {}, {}, {}, {}};
  for (int i = 0; i < r; ++i) {
    if (i == 0 || R[(size_t)i] != R[(size_t)i - 1]) {
      e.gval.push_back(R[(size_t)i]);
      e.gcnt.push_back(0);
      e.gstart.push_back(i);
    }
    ++e.gcnt.back();
  }
  e.later.assign(e.gval.size(), 0);
  for (size_t g = e.gval.size() - 1; g > 0; --g) e.later[g - 1] = e.later[g] + e.gval[g] * e.gcnt[g];
  net->Rp.assign((size_t)r, 0);
  ++net->work.nodes;
  e.colterm = lnf(*net, t);
  e.norm = lnNrem;
  return fill_group(e, 0, e.gcnt[0], 0);
}

void log_line(const char *text) {
  tab_style(OUT_TEXT);
  out_qtag(text);
  out_flush();
}

int network(Network *net, int64_t *tab) {
  const int r = net->r, c = net->c;
  std::vector<int64_t> R((size_t)r), C((size_t)c);
  for (int i = 0; i < r; ++i) R[(size_t)i] = tab[i * STRIDE + c];
  for (int j = 0; j < c; ++j) C[(size_t)j] = tab[r * STRIDE + j];
  std::sort(R.begin(), R.end());
  std::sort(C.begin(), C.end());
  if (R[0] == 0 || C[0] == 0) return 2001;
  const int64_t N = tab[r * STRIDE + c];
  net->M = std::min(std::max(R.back(), C.back()), LNFACT_MAX);
  if (R.back() >= (int64_t)0xFFFFFFFF)
    return overflow_message("integer overflow due to large row margin frequencies");
  try {
    net->lnfact.assign((size_t)net->M + 1, 0.0);
  } catch (...) {
    return err_report(909);
  }
  for (int64_t k = 2; k <= net->M; ++k)
    net->lnfact[(size_t)k] = net->lnfact[(size_t)k - 1] + std::log((double)k);
  net->tol = 100 * std::ldexp(1.0, -52);
  // exact whole numbers below 2^53, rounded beyond
  net->binom.assign((size_t)r + 1, {});
  for (int n = 0; n <= r; ++n) {
    std::vector<double> &row = net->binom[(size_t)n];
    row.assign((size_t)n + 1, 1.0);
    for (int k = 1; k < n; ++k) row[(size_t)k] = net->binom[(size_t)n - 1][(size_t)k - 1] + net->binom[(size_t)n - 1][(size_t)k];
  }
  double sumc = 0;
  for (int j = 0; j < c; ++j) sumc += lnf(*net, C[(size_t)j]);
  double cells = 0;
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) cells += lnf(*net, tab[i * STRIDE + j]);
  net->obs = std::ldexp(1.0, -26) + sumc - cells;
  net->dro = fn_lngamma((double)N + 1);
  for (int i = 0; i < r; ++i) net->dro -= lnf(*net, R[(size_t)i]);
  net->radix = (uint32_t)(R.back() + 1);
  uint32_t key[2];
  net->tally = !fits_word(net->radix, (r + 1) / 2) && net->radix <= 64 &&
               fits_word((uint32_t)r + 1, ((int)net->radix + 1) / 2);
  if (!key_encode(*net, R.data(), key))
    return overflow_message("integer overflow due to large row margin frequencies");
  if (key[0] == FEXACT_EMPTY) return 1400;
  net->stage[0].reset();
  net->stage[1].reset();
  net->cur = 1;
  if (int rc = stage_insert(net, key, 0.0, 1)) return rc;
  net->cur = 0;  // the root sits in parity 0 now
  char buf[96];
  if (net->log) {
    out_newline();
    log_line("{text}Enumerating sample-space combinations:\n");
    snprintf(buf, sizeof buf, "{text}stage %d:{col 11}enumerations = %d\n", c, 1);
    log_line(buf);
  }
  // swap so that the root's table is the current one
  int64_t Nrem = N;
  double srest = sumc;
  std::vector<int64_t> Rd((size_t)r);
  for (int s = 0; s < c - 1; ++s) {
    const int k = c - s;
    const int64_t t = C[(size_t)s];
    Nrem -= t;
    const double lnNrem = lnf(*net, Nrem);
    srest -= lnf(*net, t);
    net->rest_cols.assign(C.begin() + s + 1, C.end());
    // children go to the other parity, cleared for them
    net->stage[1 - net->cur].reset();
    net->bounds.clear();
    if (net->log) {
      net->newpaths = net->millions = 0;
      snprintf(buf, sizeof buf, "{text}stage %d:", k - 1);
      log_line(buf);
    }
    StageTable &st = net->stage[net->cur];
    for (uint32_t b = st.lo; b <= st.hi && b < FEXACT_BUCKETS; ++b) {
      for (int32_t n = st.heads[b]; n >= 0; n = st.keys[(size_t)n].next) {
        if (poll_step()) return 1;
        const KeyNode kn = st.keys[(size_t)n];
        if (net->tally) fexact_tally_decode(kn.key, r, net->radix, Rd.data());
        else fexact_key_decode(kn.key, r, net->radix, Rd.data());
        if (int rc = expand_node(net, kn, Rd, t, Nrem, lnNrem, srest, k - 1)) return rc;
      }
    }
    if (net->log) {
      if (net->millions > 0)
        snprintf(buf, sizeof buf, "{col 11}enumerations = %lldx10^6 + %lld\n",
                 (long long)net->millions, (long long)net->newpaths);
      else
        snprintf(buf, sizeof buf, "{col 11}enumerations = %lld\n", (long long)net->newpaths);
      log_line(buf);
    }
    net->cur = 1 - net->cur;
  }
  return 0;
}

}  // namespace

int fexact_rxc(int64_t *tab, int rows, int cols, int memory, bool nolog, FexactWork *work) {
  if (cols < rows && rows <= 20) {
    int64_t tmp[STRIDE * STRIDE];
    for (int i = 0; i <= rows; ++i)
      for (int j = 0; j <= cols; ++j) tmp[j * STRIDE + i] = tab[i * STRIDE + j];
    for (int i = 0; i <= cols; ++i)
      for (int j = 0; j <= rows; ++j) tab[i * STRIDE + j] = tmp[i * STRIDE + j];
    std::swap(rows, cols);
  }
  Network net;
  net.r = rows;
  net.c = cols;
  net.memory = memory;
  net.log = !nolog;
  poll_messages();
  int rc = network(&net, tab);
  if (work) *work = net.work;
  if (break_pending) return 1;
  if (rc) return rc;
  const double p = std::min(net.p, 1.0);
  ret_result_slots[8] = p;
  return rret_setnum("p_exact", p);
}
