// The node store of the exact enumeration: two alternating stages, each a
// prime-sized hash table whose buckets hold search trees of nodes carved
// from zeroed blocks, with a byte limit on the node memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/estim/exact.h"
#include "engine/output/output.h"
#include "w/console.h"

// Keeps one node for each distinct vector of statistics and writes the nodes out as observations
// at the end. exact_find_or_add rounds the key, hashes the statistics to a bucket, searches that
// bucket's tree and, on a miss, carves a node from the stage's current block. Everything works
// through exact_run: k, eps and node_bytes must be set before the first node, and rc holds the
// error when a node pointer comes back null. exact_table_init sizes and allocates both stages,
// exact_pool_reset clears a stage's nodes, exact_table_grow its buckets, and exact_store_free
// releases both.
ExactRun exact_run;

// Entry 0 is no usable size: a hashsize_index of 0 asks exact_table_init to choose, so real sizes
// start at index 1.
const int32_t exact_primes[EXACT_NPRIMES + 1] = {
    0,      5003,   6007,   7001,   8009,   9001,   10007,  20011,   30011,   40009,  50021,
    60013,  70001,  80021,  90001,  100003, 110017, 120011, 130003,  140009,  150001, 160001,
    170003, 180001, 190027, 200003, 250007, 300007, 350003, 400009,  450001,  500009, 550007,
    600011, 650011, 700001, 750019, 800011, 850009, 900001, 950009,  1000003, 1500007, 2000003};

// Does not touch the two stages, so blocks and tables still held must be released through
// exact_store_free. eps becomes about 1.49e-8 and eps_digits -8.
void exact_run_reset() {
  ExactRun &r = exact_run;
  r.eps = std::sqrt(2.220446049250313e-16);
  r.eps_digits = std::floor(std::log10(r.eps));
  r.nstrata = 0;
  r.poisson = false;
  r.blocksize = 10000;
  r.memlimit = 10485760;
  r.hashsize_index = 0;
  r.mult_table.clear();
  r.big_ln = r.small_ln = 0;
  r.k = 0;
  r.nodesize = r.node_bytes = 0;
  r.collisions = 0;
  r.rc = 0;
  r.walk.clear();
}

double exact_round(double v) {
  if (v == 0) return v;
  const double q = std::ldexp(1.0, (int)(std::floor(std::log10(std::fabs(v))) + exact_run.eps_digits));
  return q * std::floor(v / q + 0.5);
}

// A value within relative eps of an integer is hashed as that integer, so 3.00000001 and 3 give
// the same bytes. Zero leaves the hash unchanged, which also makes 0 and -0 agree. Beyond the
// integer limit n is 0, the test fails and the rounded value is used.
void exact_hash_value(double v, uint32_t *h) {
  if (v == 0) return;
  const double n = std::fabs(v) < 2147483620.0 ? std::floor(v + 0.5) : 0.0;
  const double hv = std::fabs(n - v) <= std::fabs(n) * exact_run.eps ? n : exact_round(v);
  unsigned char bytes[8];
  memcpy(bytes, &hv, 8);
  for (unsigned char b : bytes) *h = 31u * *h + b;
}

// The bucket depends on the table size, so a bucket number is void once the stage has been
// resized. Only c[0] takes part, as in exact_tree_search.
int32_t exact_hash(const double *stats, const double c[2], int row) {
  uint32_t h = 0;
  for (int32_t i = 0; i < exact_run.k; ++i) exact_hash_value(stats[i], &h);
  if (exact_run.nstrata > 0) exact_hash_value(c[0], &h);
  return (int32_t)(h % (uint32_t)exact_run.stage[row].size);
}

// ---- blocks -------------------------------------------------------------------------

int exact_block_alloc(int row, int index, bool quiet) {
  ExactRun &r = exact_run;
  ExactStage &s = r.stage[row];
  // The test looks at what is already charged, not at the block about to be added, so the last
  // block may pass the limit. With 640000 bytes charged per block and the default limit, 16 blocks
  // make 10240000 and a 17th is granted; the 18th is refused.
  if (r.stage[0].bytes + r.stage[1].bytes > r.memlimit) {
    if (quiet) return 499;
    out_class = OUT_ERROR;
    char msg[256];
    snprintf(msg, sizeof msg,
             "{error}{p}exceeded memory limit of %7.1fM bytes; use the "
             "{help zavuvozaze##memory:memory()} option to increase the memory limit{p_end}\n",
             (double)r.memlimit / 1048576);
    out_qtag(msg);
    out_flush();
    return 499;
  }
  const int64_t real = (int64_t)r.blocksize * r.node_bytes;
  if (real > (int64_t)UINT32_MAX - MEM_HEADER) return 909;
  void *p = mem_alloc((uint32_t)real);
  if (!p) return 909;
  memset(p, 0, (size_t)real);
  s.blocks[index] = static_cast<unsigned char *>(p);
  s.bytes += (int64_t)r.blocksize * r.nodesize;
  return 0;
}

void exact_block_free(int row, int index) {
  ExactStage &s = exact_run.stage[row];
  if (!s.blocks[index]) return;
  mem_free(s.blocks[index]);
  s.blocks[index] = nullptr;
  s.bytes = std::max<int64_t>(0, s.bytes - (int64_t)exact_run.blocksize * exact_run.nodesize);
}

// Blocks above keep are freed and the others zeroed; keep = -1 frees them all. The zeroing matters
// because exact_node_new never sets lesser and greater and relies on finding them null. All node
// pointers of the row are void afterwards.
void exact_pool_reset(int row, int keep) {
  ExactStage &s = exact_run.stage[row];
  for (int i = EXACT_MAX_BLOCKS - 1; i > keep; --i) exact_block_free(row, i);
  const size_t bytes = (size_t)exact_run.blocksize * (size_t)exact_run.node_bytes;
  for (int i = 0; i <= keep; ++i)
    if (s.blocks[i]) memset(s.blocks[i], 0, bytes);
  s.block_index = keep < 0 ? 0 : keep;
  s.block_fill = 0;
}

int32_t exact_row_nodes(int row) {
  const ExactStage &s = exact_run.stage[row];
  // Blocks before the current one are full: with blocksize 10000, index 2 and fill 37 the row
  // holds 20037 nodes.
  return exact_run.blocksize * s.block_index + s.block_fill;
}

// ---- tables -------------------------------------------------------------------------

// Bucket heads and the occupied list of row at its size, zeroed.
static int table_alloc(ExactStage &s) {
  s.table = static_cast<ExactNode **>(mem_alloc((uint32_t)((size_t)s.size * sizeof(ExactNode *))));
  s.occupied = static_cast<int32_t *>(mem_alloc((uint32_t)((size_t)s.size * sizeof(int32_t))));
  if (!s.table || !s.occupied) return 909;
  memset(s.table, 0, (size_t)s.size * sizeof(ExactNode *));
  memset(s.occupied, 0, (size_t)s.size * sizeof(int32_t));
  s.noccupied = 0;
  return 0;
}

static void table_free(ExactStage &s) {
  if (s.table) mem_free(s.table);
  if (s.occupied) mem_free(s.occupied);
  s.table = nullptr;
  s.occupied = nullptr;
  s.noccupied = 0;
}

// A failure leaves whatever was already allocated in place; the caller must then call
// exact_store_free, as exact_table_init does.
int exact_store_alloc(bool quiet) {
  exact_run.collisions = 0;
  for (int row = 0; row < 2; ++row) {
    ExactStage &s = exact_run.stage[row];
    s.block_index = s.block_fill = 0;
    if (int rc = exact_block_alloc(row, 0, quiet)) return rc;
    if (int rc = table_alloc(s)) return rc;
  }
  return 0;
}

void exact_store_free() {
  for (int row = 0; row < 2; ++row) {
    exact_pool_reset(row, -1);
    table_free(exact_run.stage[row]);
  }
}

int exact_table_init(const ExactSpec &spec, int ndistinct) {
  ExactRun &r = exact_run;
  int index = r.hashsize_index;
  // Only an unset index is chosen here. Three distinct values, all binary, with two strata and
  // Poisson give 10 + 2 + 2 = 14, a table of 90001 buckets.
  if (index == 0) {
    const bool all_binary = spec.ncond > 0 && spec.nbinary == spec.ncond;
    const bool strata = r.nstrata > 0;
    if (ndistinct >= 5) {
      index = strata ? 20 : 25;
    } else {
      if (ndistinct <= 2) index = all_binary ? 6 : strata ? 7 : 8;
      else if (ndistinct == 3) index = all_binary ? 10 : 11;
      else index = all_binary ? 15 : 16;
      if (r.nstrata >= 2) index += 2;
      if (r.poisson) index += 2;
    }
  }
  for (;;) {
    for (ExactStage &s : r.stage) {
      s.size_index = index;
      s.size = exact_primes[index];
    }
    const int rc = exact_store_alloc(true);
    if (!rc) break;
    // Drops the partial allocation before trying a table two sizes smaller; the error is returned
    // only when no smaller step is left.
    exact_store_free();
    if (index <= 2) return rc;
    index -= 2;
  }
  for (ExactStage &s : r.stage) s.grow_threshold = s.size / 10;
  return 0;
}

// Leaves the row's table empty: nodes are not rehashed, so they can no longer be found through it.
// Many collisions double the step: at 200003 buckets, 120000 collisions exceed 100001 and move the
// index from 25 to 29. At the largest size the table is only cleared.
int exact_table_grow(int row) {
  ExactStage &s = exact_run.stage[row];
  const int step = exact_run.collisions > s.size / 2 ? 4 : 2;
  const int index = std::min(s.size_index + step, EXACT_NPRIMES);
  if (index == s.size_index) {
    memset(s.table, 0, (size_t)s.size * sizeof(ExactNode *));
    memset(s.occupied, 0, (size_t)s.size * sizeof(int32_t));
    s.noccupied = 0;
    return 0;
  }
  table_free(s);
  s.size_index = index;
  s.size = exact_primes[index];
  s.grow_threshold = s.size / 10;
  return table_alloc(s);
}

// ---- nodes --------------------------------------------------------------------------

ExactNode *exact_node_new(int row, const double *stats, const double c[2], double key) {
  ExactRun &r = exact_run;
  if (row != 0 && row != 1) {
    r.rc = 498;
    return nullptr;
  }
  ExactStage &s = r.stage[row];
  if (s.block_fill >= r.blocksize) {
    if (s.block_index + 1 >= EXACT_MAX_BLOCKS) {
      r.rc = 909;
      return nullptr;
    }
    ++s.block_index;
    if (int rc = exact_block_alloc(row, s.block_index, false)) {
      // Steps back so that block_index still names a real, full block and exact_row_nodes stays
      // right after the failure.
      --s.block_index;
      r.rc = rc;
      return nullptr;
    }
    s.block_fill = 0;
  }
  unsigned char *at = s.blocks[s.block_index] + (size_t)s.block_fill * (size_t)r.node_bytes;
  ExactNode *node = reinterpret_cast<ExactNode *>(at);
  node->weight = 0;
  node->key = key;
  // The statistics sit directly behind the node in the same slot, so node_bytes must cover
  // sizeof(ExactNode) plus k doubles.
  node->stats = reinterpret_cast<double *>(at + sizeof(ExactNode));
  const bool strata = r.nstrata > 0;
  node->c1 = strata ? c[0] : 0;
  node->c2 = strata ? c[1] : 0;
  if (r.k > 0) memcpy(node->stats, stats, (size_t)r.k * sizeof(double));
  ++s.block_fill;
  return node;
}

// Returns the match, or null with *parent set to the node to hang a new one on. Null with *parent
// also null means an empty tree or a Break, which sets rc to 1. Tolerances are relative, so a
// stored zero matches only zero. Equal keys with different statistics descend to the lesser side.
ExactNode *exact_tree_search(ExactNode *node, const double *stats, const double c[2], double key,
                             ExactNode **parent) {
  const double eps = exact_run.eps;
  const bool strata = exact_run.nstrata > 0;
  const int32_t k = exact_run.k;
  *parent = nullptr;
  while (node) {
    if (poll_step()) {
      exact_run.rc = 1;
      return nullptr;
    }
    bool match = std::fabs(key - node->key) <= std::fabs(key) * eps &&
                 (!strata || std::fabs(node->c1 - c[0]) <= std::fabs(node->c1) * eps);
    for (int32_t i = 0; match && i < k; ++i)
      match = std::fabs(node->stats[i] - stats[i]) <= std::fabs(node->stats[i]) * eps;
    if (match) return node;
    ExactNode *next = node->key < key ? node->greater : node->lesser;
    if (!next) {
      *parent = node;
      return nullptr;
    }
    node = next;
  }
  return nullptr;
}

// A new node starts with weight 0. rc must be 0 on entry, since a leftover code would turn an
// ordinary miss into a failure.
ExactNode *exact_find_or_add(const double *stats, const double c[2], double key, int row) {
  ExactRun &r = exact_run;
  key = exact_round(key);
  const int32_t b = exact_hash(stats, c, row);
  ExactStage &s = r.stage[row];
  if (!s.table[b]) {
    ExactNode *node = exact_node_new(row, stats, c, key);
    if (!node) {
      if (!r.rc) r.rc = 498;
      return nullptr;
    }
    s.table[b] = node;
    // A bucket is listed only when it gets its first node, so the list cannot outgrow the table.
    s.occupied[s.noccupied++] = b;
    return node;
  }
  ExactNode *parent = nullptr;
  if (ExactNode *found = exact_tree_search(s.table[b], stats, c, key, &parent)) return found;
  if (r.rc) return nullptr;
  if (!parent) {
    r.rc = 498;
    return nullptr;
  }
  ++r.collisions;
  // The side chosen below must use the same key test as exact_tree_search, or later searches would
  // miss the node.
  ExactNode *node = exact_node_new(row, stats, c, key);
  if (!node) {
    if (!r.rc) r.rc = 498;
    return nullptr;
  }
  (parent->key < key ? parent->greater : parent->lesser) = node;
  return node;
}

// Uses an explicit stack because the trees are not balanced and a long chain could exhaust
// recursion. *obs is the last observation written, so 0 starts at 1. The greater side is popped
// first: a root 5 with children 3 and 8 is written 5, 8, 3.
int exact_tree_write(ExactNode *node, int32_t *obs) {
  std::vector<ExactNode *> &stack = exact_run.walk;
  const int32_t k = exact_run.k;
  try {
    stack.clear();
    if (node) stack.push_back(node);
    while (!stack.empty()) {
      ExactNode *n = stack.back();
      stack.pop_back();
      const int32_t at = ++*obs;
      data_putnum(1, at, n->weight);
      for (int32_t i = 0; i < k; ++i) data_putnum(i + 2, at, n->stats[i]);
      if (n->lesser) stack.push_back(n->lesser);
      if (n->greater) stack.push_back(n->greater);
    }
  } catch (const std::bad_alloc &) {
    return 909;
  }
  return 0;
}
