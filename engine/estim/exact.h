// Exact sample-space enumeration: the records that _exact_msa, its node
// store and its expansion share, the settings of one run, and the routines
// of the store (exactstore.cpp) and of expansion and pruning (exactexpand.cpp).
#pragma once
#include <cstdint>
#include <vector>

// One condition variable: what is left of its sums over the observations
// not yet processed, and its cross sums with the other condition variables.
struct ExactCondVar {
  uint8_t binary = 1;  // every value seen is 0 or 1 within eps
  int32_t col = 0;     // position among the covariates, 0-based
  double pos_left = 0, neg_left = 0;  // remaining positive and negative parts of w x
  double max_left = 0, min_left = 0;  // with strata, non-binary: extremes of later values
  double total = 0, used = 0;         // sum of w x over all and over processed observations
  // Per partner condition variable (see exact_cross_pass and exact_obs_update).
  double *cross11 = nullptr, *cross10 = nullptr, *cross01 = nullptr, *crossmin1 = nullptr;
};

// The run's record of the model and of the stratum being enumerated.
struct ExactSpec {
  int32_t k = 0;              // covariates
  int32_t ncond = 0;          // condition variables
  int32_t stratum_state = 0;  // 0 no strata, 1 stratum goes on, 2 a new stratum starts
  int32_t nbinary = 0;        // binary condition variables
  ExactCondVar *conds = nullptr;
  double *cross_block = nullptr;  // the cross arrays of every record, one block
  double *tobs = nullptr;         // observed statistics, k
  double sy = 0, sw = 0;
  double strat_events = 0, strat_weight = 0, strat_done = 0;
};

// One distinct partial sum; its k statistics follow the record in its block.
struct ExactNode {
  double weight;
  double key;
  double *stats;
  double c1, c2;
  ExactNode *lesser, *greater;
};

constexpr int32_t EXACT_MAX_BLOCKS = 2000;
constexpr int EXACT_NPRIMES = 43;

// One of the two alternating stages.
struct ExactStage {
  ExactNode **table = nullptr;
  int32_t *occupied = nullptr;
  int32_t noccupied = 0;
  int32_t size = 0, size_index = 0, grow_threshold = 0;
  unsigned char *blocks[EXACT_MAX_BLOCKS] = {};
  int32_t block_index = 0, block_fill = 0;
  int64_t bytes = 0;  // charged bytes of the blocks allocated
};

// The settings and state of one run, reset at its start.
struct ExactRun {
  double eps = 0, eps_digits = 0;
  int32_t nstrata = 0;
  bool poisson = false;
  int32_t blocksize = 10000;
  int64_t memlimit = 10485760;
  int32_t hashsize_index = 0;
  std::vector<double> mult_table;
  double big_ln = 0, small_ln = 0;
  int32_t k = 0;
  int64_t nodesize = 0;   // bytes each node is charged: 48 + 8k
  int64_t node_bytes = 0; // bytes each node takes: its record and statistics
  int32_t collisions = 0;
  int rc = 0;             // the code a store or expansion failure set
  ExactStage stage[2];
  std::vector<ExactNode *> walk;  // the explicit stack of tree walks
};
extern ExactRun exact_run;

// Resets the run's settings to their defaults (the store must be free).
void exact_run_reset();

// ---- the node store ----------------------------------------------------------
extern const int32_t exact_primes[EXACT_NPRIMES + 1];

// v rounded to the quantum 2^(floor(log10|v|) + eps_digits); 0 stays 0.
double exact_round(double v);
// Folds one value into h: 0 leaves h unchanged; a near-integer is folded as
// that integer, anything else rounded.
void exact_hash_value(double v, uint32_t *h);
int32_t exact_hash(const double *stats, const double c[2], int row);
// Sizes both stages from the largest count of distinct values of a
// condition variable and allocates them: 0, 499 or 909.
[[nodiscard]] int exact_table_init(const ExactSpec &spec, int ndistinct);
[[nodiscard]] int exact_store_alloc(bool quiet);
void exact_store_free();
// The node of row with these statistics, made when absent; null with
// exact_run.rc set (498, 499, 909 or 1) on failure.
ExactNode *exact_find_or_add(const double *stats, const double c[2], double key, int row);
ExactNode *exact_tree_search(ExactNode *node, const double *stats, const double c[2], double key,
                             ExactNode **parent);
ExactNode *exact_node_new(int row, const double *stats, const double c[2], double key);
[[nodiscard]] int exact_table_grow(int row);
void exact_pool_reset(int row, int keep);
[[nodiscard]] int exact_block_alloc(int row, int index, bool quiet);
void exact_block_free(int row, int index);
// Nodes stored in row.
int32_t exact_row_nodes(int row);
// Writes the tree under node into observations *obs + 1, ... (pre-order,
// greater before lesser); 909 when the walk's stack cannot grow.
[[nodiscard]] int exact_tree_write(ExactNode *node, int32_t *obs);

// ---- expansion and pruning ----------------------------------------------------
// The weight of observation i (1 without weights; missing stays missing; a
// weight that is not positive counts as 0).
double exact_obs_weight(int32_t i);
// Reads condvars() for the spec's k covariates (cov: their variable
// numbers): 0, 111 (no message) or 909.
[[nodiscard]] int exact_condvars_parse(ExactSpec *spec, const int32_t *cov);
void exact_condvars_free(ExactSpec *spec);
// The second data pass: the cross sums of the binary condition variables.
[[nodiscard]] int exact_cross_pass(ExactSpec *spec, const int32_t *cov);
// The covariates of obs into x and the condition-variable bookkeeping;
// xlater receives each later observation of a look-ahead.
void exact_obs_update(int32_t obs, ExactSpec *spec, double w, double *x, double *xlater,
                      const int32_t *cov);
// Expands node and every node of its tree into row; the code set in
// exact_run.rc.
void exact_expand(ExactNode *node, double w, const double *x, double *tbuf, double exposure,
                  const ExactSpec &spec, int row);
bool exact_feasible(const ExactSpec &spec, const double *t, const double c[2]);
// "total number of events (...) is too large for an exact Poisson model".
void exact_events_message(double events);
