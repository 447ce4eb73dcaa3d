// Fisher's exact test of a two-way table of counts: full enumeration of
// the 2 x 2 tables with the observed margins, and the network algorithm,
// stage by stage over the columns, for every larger table.
#pragma once
#include <cstdint>
#include <vector>

// Tables are 64-bit counts with row stride 21: data, the row totals in
// column cols, the column totals in row rows, N at [rows][cols].

// Enumerates every 2 x 2 table with the observed margins; prints "Fisher's
// exact" and "1-sided Fisher's exact", stores r(p_exact), r(p1_exact) and
// the numbered slots 8 and 14.  0 or the pending Break code.
[[nodiscard]] int fexact_enumerate(const int64_t *table, int rows, int cols);

// What one run of the network algorithm did: the nodes expanded, the
// distinct columns (children) visited and the past paths made, over all stages.
struct FexactWork {
  int64_t nodes = 0, children = 0, paths = 0;
};

// The network algorithm (the table may be transposed in place).  Leaves
// the two-sided p-value in numbered slot 8 and r(p_exact); prints the
// enumeration log unless nolog; fills *work when given.  0, 1 (Break),
// 909, 910, 1400 or 2001.
[[nodiscard]] int fexact_rxc(int64_t *table, int rows, int cols, int memory, bool nolog,
                             FexactWork *work = nullptr);

// ---- pieces, also for the tests ----
constexpr uint32_t FEXACT_BUCKETS = 10007;
constexpr uint32_t FEXACT_EMPTY = 0xFFFFFFFFu;
uint32_t fexact_bucket(uint32_t w0, uint32_t w1);
// The sorted remaining row totals R (r of them, each below radix) in two
// mixed-radix words; false when a word would not fit in 32 bits.
bool fexact_key_encode(const int64_t *R, int r, uint32_t radix, uint32_t key[2]);
void fexact_key_decode(const uint32_t key[2], int r, uint32_t radix, int64_t *R);
// The same multiset as counts: digit v (base r + 1) is the number of rows
// whose total is v, for v below radix (at most 64); word 0 holds the totals
// below ceil(radix / 2); R need not be sorted.  Short keys for many rows of
// few distinct totals.
bool fexact_tally_encode(const int64_t *R, int r, uint32_t radix, uint32_t key[2]);
void fexact_tally_decode(const uint32_t key[2], int r, uint32_t radix, int64_t *R);
// Adds n paths to a path count (a double: merged children carry counts
// beyond 64 bits); false, the count kept, when the sum is no longer finite.
bool fexact_count_add(double *count, double n);
// Upper bound of the largest completion term sum ln c_j! - sum ln n_ij! of
// a subtable (rows R, columns c, srest = sum ln c_j!), and a lower bound
// of the smallest; lnfact holds ln k! for k up to its size (ln Gamma beyond).
double fexact_longest_bound(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                            const std::vector<double> &lnfact);
double fexact_longest_path(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                           double srest, const std::vector<double> &lnfact);
double fexact_shortest_path(const std::vector<int64_t> &R, const std::vector<int64_t> &c,
                            double srest, const std::vector<double> &lnfact);
