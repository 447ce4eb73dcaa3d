// The saved designs of the last analysis of variance and multivariate
// analysis of variance, as readers of posted results load them.  The anova
// design record and its services are declared in engine/multivar/anova.h;
// the manova design record, its term list, term sets, labels, stored
// payload and matrix-language copy are here (engine/multivar/manovadesign.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/recordlist.h"

struct AnovaDesign;
struct AnovaTermSet;
struct StripeElement;
struct tovi_value;

// The parsed and fitted manova model.  The term list holds AnovaTerm
// records with AnovaLevel entries (engine/multivar/anova.h); a level
// entry's design column c is coefficient c - q with a constant, c - q - 1
// without, the constant coefficient 0.
struct ManovaDesign {
  double *means = nullptr;     // per dependent variable: 0, or its mean under dev
  int16_t *depvars = nullptr;  // dependent variable numbers
  int16_t q = 0;
  int32_t dep_cap = 0;
  int16_t *varnum = nullptr;   // design variables
  uint8_t *kind = nullptr;     // AV_* per design variable
  int16_t p = 0;
  int32_t var_cap = 0;
  int16_t nterms = 0, nlevels = 0, rank = 0;
  double N = 0;
  uint8_t constant = 1, dev = 0, version = 1, unitweight = 1, spare = 0;
  RecordList terms{};          // data and capacity: the term-list buffer
  int32_t work_dim = 0;        // matsize when made
  char *cmdline = nullptr;     // a line buffer of the arena; none when loaded
};

// The head's image in the stored payload: the fields above at the offsets
// of a 32-bit layout, pointer slots written as zero.
constexpr int MANOVA_HEAD_IMAGE = 72;
// Bytes of term list for a matsize: 88 per unit, within 40000 .. 4194304.
int32_t termlist_capacity();

// A new record, capacities from the payload's p, q and L or matsize and
// termlist_capacity(); null when memory is refused.
ManovaDesign *manova_design_new(const void *payload = nullptr);
// The design of the posted object "manova" (payload null) or of a payload;
// null when absent or memory is refused.  No command line.
ManovaDesign *manova_design_load(const void *payload = nullptr);
void manova_design_free(ManovaDesign *d);
// Creates (replacing) the posted object "manova", attributes k and 16; null
// when there is no room.
void *manova_design_save(const ManovaDesign *d, int32_t k);
// The copy to the matrix language: a real row of q + 23, a string row of 4.
// 459 when the payload does not load or is inconsistent; a failed resize or
// fill leaves the language's pending code, returned.
[[nodiscard]] int manova_design_export(const void *payload, tovi_value *real, tovi_value *str);
// The posted object name from the two values: 0, 459, 610 or 950; a failure
// makes no object.
[[nodiscard]] int manova_design_import(const char *name, const tovi_value *real,
                                       const tovi_value *str);
// The label of coefficient a ("_cons", "a[1]*b[2]", "a[2]*x") into out;
// names from the stripe (null: the dataset's names).
void manova_col_label(const ManovaDesign *d, int a, const StripeElement *names, char *out,
                      size_t size);

// ---- the term list ----------------------------------------------------------------
void termlist_reset(ManovaDesign *d);
int32_t termlist_next(const ManovaDesign *d, int32_t offset);
int32_t termlist_size(const ManovaDesign *d);
int32_t termlist_find_key(const ManovaDesign *d, int key);
int termlist_key(const unsigned char *address);
void termlist_set_key(unsigned char *address, int key);
int32_t termlist_nth(const ManovaDesign *d, int pos);
int termlist_index(const ManovaDesign *d, int32_t offset);
// Adds a level entry with the n values to the term at offset t: its design
// column, or -146 (message printed) when the buffer or matsize is full.
int termlist_add_level(ManovaDesign *d, int32_t t, const float *values);

// ---- term sets ----------------------------------------------------------------------
AnovaTermSet *manova_termset_new(const ManovaDesign *d);
void manova_termset_free(AnovaTermSet *s);
void manova_termset_of_term(const ManovaDesign *d, int32_t t, AnovaTermSet *s);
void manova_termset_prepare(AnovaTermSet *s);
// 147 "term not in model" when a set term matches no model term.
[[nodiscard]] int manova_termset_resolve(const ManovaDesign *d, AnovaTermSet *s);
// Coefficients of the terms that match the set (tested) and of the terms
// that contain it with categorical variables only (containing).
[[nodiscard]] int manova_termset_columns(const ManovaDesign *d, const AnovaTermSet *s,
                                         int32_t *tested, int32_t *ntested, int32_t *containing,
                                         int32_t *ncontaining);
