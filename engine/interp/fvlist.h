// Factor-variable lists such as i(a*b c(x) d(2)) and the term table they
// are parsed into: variable, factor and interaction terms kept as named
// objects of their own kinds, so that one call removes the whole table.
// The records hold real pointers to one another, so the table is never
// written out: it is dropped before the object store is swapped.
#pragma once
#include <cstdint>

#include "engine/interp/tsops.h"

// Object kinds of the term table.
enum : int {
  FV_KIND_TOC = 3795,
  FV_KIND_TERMLOCS = 3845,
  FV_KIND_VARTERM = 3895,
  FV_KIND_VARINFO = 3945,
  FV_KIND_FACTERM = 3995,
  FV_KIND_FACINFO = 4045,
  FV_KIND_FACLEVELS = 4095,
  FV_KIND_FACMEANS = 4145,
  FV_KIND_INTERM = 4195,
  FV_KIND_INTINFO = 4245,
  FV_KIND_INTLEVELS = 4295,
  FV_KIND_INTMEANS = 4345,
  FV_KIND_IVARLOCS = 4395,
  FV_KIND_IVAR = 4445,
};
constexpr int FV_TERMLOCS = 2048;  // slots of the term list
constexpr int FV_INTER_MAX = 20;   // factor (and continuous) members of an interaction

enum : int32_t { FV_VARIABLE = 0, FV_FACTOR = 1, FV_INTERACTION = 2 };
// Base preferences of a factor.
enum : int32_t { FV_BASE_NONE = 0, FV_BASE_FREQ = 1, FV_BASE_VALUE = 2, FV_BASE_OFF = 3 };

struct FvTerm {
  uint8_t omit;       // the term's column was omitted
  int32_t kind;       // FV_VARIABLE, FV_FACTOR or FV_INTERACTION
  void *info;         // FvVarInfo, FvFactorInfo or FvInterInfo
  int32_t var;        // the variable (the operated scratch variable once made)
  uint8_t has_op;     // variable terms: an operator record applies
  tsop op;
  int32_t basevar;
  char name[33];      // the variable's name, or OPS.name
};

struct FvVarInfo {
  double mean;
  uint8_t computed;
};

struct FvFactorInfo {
  int32_t basepref;
  int32_t baseval;
  double *shares;     // per level, its share of the sum of weights
  int32_t *levels;    // level values in ascending order
  int32_t nlevels;
};

struct FvInterInfo {
  FvTerm *fac[FV_INTER_MAX];
  FvTerm *var[FV_INTER_MAX];
  int32_t nfac, nvar;
  double *shares;
  int32_t *levels;    // FV_INTER_MAX integers per combination
  int32_t ncomb;
};

// An implicit variable: one column of the list.
struct FvIvar {
  int32_t kind;
  FvTerm *term;
  void *info;
};

struct FvToc {
  int32_t state;      // 0 empty, 1 created, 2 parsed, 4 levels, 5 columns
  int32_t nterms, nvar, nfac, nint;
  FvTerm **termlocs;  // FV_TERMLOCS slots
  FvIvar **ivarlocs;  // one slot per matsize row
  int32_t ivarslots;
  int32_t N;
  double sum_w;
  int32_t ncols, nomitted;
  uint8_t rebuild;
};

// Parses the factor-variable list at the tokenizer into a new term table
// and the command's element list; the command's term pointer points at it.
// 950 no memory, 100 required, 101, 103, 111, 198 and the variable-list
// parser's codes; on failure the table is gone.
[[nodiscard]] int fvlist_parse();
// Deletes every object of the term table's kinds.
void fv_clear();
// The table of the last factor-variable parse, or null.
FvToc *fv_toc_find();

// testfv [varlist] [if] [in] [weight] [, huh]: parses a factor-variable
// list and leaves its table; dumpfv prints that table.
[[nodiscard]] int testfv_cmd();
[[nodiscard]] int dumpfv_cmd();
