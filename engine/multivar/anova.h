// Analysis of variance: the parsed and fitted model (the design record with
// its packed term list), the anova command, its fit, and the sums of
// squares with their table.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/recordlist.h"

constexpr int ANOVA_TERM_MAXVARS = 8;
constexpr int32_t ANOVA_TERMLIST_CAPACITY = 40000;

// Kinds of design variables.
enum : uint8_t { AV_CATEGORICAL = 0, AV_CONTINUOUS = 1, AV_UNCLASSIFIED = 2 };
// Operators after a variable of a term.
enum : uint8_t { AOP_LAST = 0, AOP_STAR = 1, AOP_BAR = 2 };
// Error-term links of a term.
constexpr int32_t ANOVA_LINK_RESIDUAL = -1;
constexpr int32_t ANOVA_LINK_UNTESTED = -2;

// Offsets inside a term record (all fields little-endian, unaligned).
constexpr int AT_LINK = 4, AT_KEY = 8, AT_N = 10, AT_L = 11, AT_CONT = 13, AT_VARS = 14;

// The head of the design, copied as one block into the stored object.
struct AnovaHead {
  double centre;        // weighted mean of y removed before the fit, or 0
  int32_t var_cap;      // capacity of the design-variable arrays
  int32_t term_cap;     // capacity of the term list in bytes
  int32_t work_dim;     // matsize at creation
  int16_t depvar;       // dependent variable number (1-based)
  int16_t nvars;        // design variables
  int16_t nterms;
  int16_t ncols;        // design columns of the levels found
  uint8_t constant;     // a constant column
  uint8_t dev;          // y centred
  uint8_t sstype;       // 1 partial, 2 sequential
  uint8_t unitweight;   // weights normalised to mean 1 (aweights, none)
  char depname[34];
};
constexpr int ANOVA_HEAD_BLOCK = 88;
static_assert(sizeof(AnovaHead) <= ANOVA_HEAD_BLOCK);

struct AnovaDesign {
  AnovaHead h;
  int16_t *varnum = nullptr;   // design variables, in order of first appearance
  uint8_t *kind = nullptr;     // AV_* per design variable
  RecordList terms{};          // the term list in its buffer
  char *cmdline = nullptr;     // "anova ..." as typed; null when loaded
};

struct AnovaOptions {
  uint8_t table = 1, regress = 0, output = 1, detail = 0;
  int32_t nrepeated = 0;
  int16_t repeated[4] = {};
  int32_t bse = -1, bseunit = -1, grouping = -1;
};

// ---- term records -----------------------------------------------------------
inline int32_t get_i32(const unsigned char *p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}
inline void put_i32(unsigned char *p, int32_t v) { memcpy(p, &v, 4); }
inline float get_f32(const unsigned char *p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
inline void put_f32(unsigned char *p, float v) { memcpy(p, &v, 4); }

inline int term_n(const unsigned char *t) { return t[AT_N]; }
inline int term_L(const unsigned char *t) { return get_i16(t + AT_L); }
inline int term_key(const unsigned char *t) { return get_i16(t + AT_KEY); }
inline int32_t term_link(const unsigned char *t) { return get_i32(t + AT_LINK); }
inline int term_var(const unsigned char *t, int i) { return get_i16(t + AT_VARS + 2 * i); }
inline int term_op(const unsigned char *t, int i) { return t[AT_VARS + 2 * term_n(t) + i]; }
inline int term_level_size(int n) { return 6 * n + 2; }
inline unsigned char *term_level(unsigned char *t, int l) {
  const int n = term_n(t);
  return t + AT_VARS + 3 * n + l * term_level_size(n);
}
inline const unsigned char *term_level(const unsigned char *t, int l) {
  const int n = term_n(t);
  return t + AT_VARS + 3 * n + l * term_level_size(n);
}
inline int level_col(const unsigned char *lv) { return get_i16(lv); }
inline int level_num(const unsigned char *lv, int i) { return get_i16(lv + 2 + 6 * i); }
inline float level_val(const unsigned char *lv, int i) { return get_f32(lv + 4 + 6 * i); }

// The record of the term at list position pos; null past the end.
unsigned char *anova_term_at(AnovaDesign *d, int pos);
const unsigned char *anova_term_at(const AnovaDesign *d, int pos);
// First and last design column of a term (first > last when it has none).
void anova_term_cols(const unsigned char *t, int *first, int *last);

// ---- the stored design (engine/multivar/designs.cpp) ----------------------------
// A record sized from a stored payload, or with capacities matsize, 40000
// and matsize; null when memory is refused.
AnovaDesign *anova_design_new(const void *payload);
void anova_design_free(AnovaDesign *d);
// The design of the stored object "anova" (payload null) or of a payload;
// null when absent or memory is refused.  Its command line is null.
AnovaDesign *anova_design_load(const void *payload = nullptr);
// Stores the design as the posted object "anova" (attributes k and 14);
// null when refused.
void *anova_design_store(const AnovaDesign *d, int32_t k);
// The same under another name and second attribute (the matrix language's
// store of an estimation object).
void *anova_design_store_as(const char *name, const AnovaDesign *d, int32_t k, int32_t attr2);
// Term offset and level position of a design column; false when none holds it.
bool anova_col_term(const AnovaDesign *d, int col, int32_t *term_offset, int *level);
// The same over any term list (the manova design's too).
bool anova_terms_col(const RecordList *terms, int col, int32_t *term_offset, int *level);
// Row label of coefficient a for the coefficient table: up to three lines
// of at most 80 bytes.
void anova_col_label(const AnovaDesign *d, int a, char *b1, char *b2, char *b3);
// Name of coefficient a: "_cons", or the term's variables with "[level]"
// after each categorical one, joined by "*" ("a[1]*b[2]", "a[2]*x").
void anova_col_name(const AnovaDesign *d, int a, char *out, size_t size);
// The name of a level entry lv of term t, the variables' names from name
// (design-variable index, 48-byte buffer); manova's labels share it.
void anova_level_name(const unsigned char *t, const unsigned char *lv,
                      const std::function<const char *(int, char *)> &name, char *out, size_t size);
// The copy of a stored design to and from the matrix language's values: a
// real row of 20 and a string row of 4.  To: 459 when the payload does not
// load or its first attribute is not columns + constant; a failed resize
// leaves the language's pending code, returned.  From: the object name
// (type 5) from the two values; 459 for every inconsistency, 610 for a newer
// format version, 950 when refused.
struct tovi_value;
[[nodiscard]] int anova_design_to_tovi(const void *payload, tovi_value *real, tovi_value *str);
[[nodiscard]] int anova_design_from_tovi(const char *name, const tovi_value *real,
                                         const tovi_value *str);
// The names of the design variables as the fit saved them (stripe "vn"),
// else the dataset's; index i 0-based.
const char *anova_var_name(const AnovaDesign *d, int i, char *buf);
// The term's variable names joined by its operators, on one line (78).
void anova_term_text(const AnovaDesign *d, const unsigned char *t, bool abbreviate, char *out,
                     size_t size);

// ---- the term grammar, shared with manova ----------------------------------------
// The design-variable table and term list that the grammar fills: the anova
// design's or the manova design's fields.
struct AnovaTable {
  int16_t *varnum;
  uint8_t *kind;
  int16_t *nvars;
  int32_t var_cap;
  RecordList *terms;
  int16_t *nterms;
};
// The tokenizer's delimiters of model terms: "*", "|" and "/" are tokens,
// "~" is not a delimiter.
const char *anova_delimiters();
// The standard parse of the clauses after the model (the token before
// them given back), then the whole tail again as the parse string.
[[nodiscard]] int anova_clause_parse(const std::string &tail);
// The mean analytic weight over the usable observations first..last, after
// the note "(sum of wgt is ...)"; 2000 when they sum to 0, 1 on Break.
[[nodiscard]] int anova_aweight_mean(int32_t first, int32_t last,
                                     const std::function<bool(int32_t, double *)> &usable,
                                     double *wbar);
// The terms of the model from the parse string ("/" first: "Invalid use of
// /"), with error-term links; 141, 145, 146 and the name lookup's codes.
[[nodiscard]] int anova_read_terms(AnovaTable *t);
// category()/class() and continuous(): 142, 143, 144; 9701.
[[nodiscard]] int anova_classify(AnovaTable *t);
// 140 for a repeated categorical variable; the has-continuous flags.
[[nodiscard]] int anova_check_terms(AnovaTable *t);
// Term keys: ranks by variable count (exchange sort).
void anova_order_terms(AnovaTable *t);
// Level numbers of the categorical variables over all terms (the values
// when all are integers 1 to 99, else their ranks), and each term's level
// entries sorted by them.
void anova_number_levels(RecordList *terms, const uint8_t *kind, int nvars);
// New design columns first, first + 1, ... over the terms by key and their
// sorted levels; rows and columns 0..last of the symmetric work array
// (stride matsize) follow the new numbering.  With halves the array's sums
// are split between its halves (the pass adds to (i, j) or (j, i)): each
// pair is added, (i, j) + (j, i) for i < j, and the array comes out
// symmetric.
void anova_renumber_columns(RecordList *terms, int nterms, double *work, int first, int last,
                            bool halves = false);
// The level entries of one term as an observation pass meets them: keys of
// n single-precision values (the missing value for a continuous variable)
// with their design columns, found through an open-addressing index on the
// keys' bits (a linear search mispredicts on every level it passes when the
// data are not sorted).  -0 must be given as 0.
struct AnovaLevelIndex {
  int n = 0;
  std::vector<float> keys;
  std::vector<int> cols;
  std::vector<int32_t> slots;  // level index + 1, 0 empty
  int shift = 64;
  uint64_t hash(const float *k) const;
  // The column of the key, -1 when not yet met.
  int find(const float *key) const;
  void add(const float *key, int col);
  void place(size_t l);
  // Empty, its storage kept for the next fit.
  void reset();
};
// Inline: the pass calls find once an observation and term.
inline uint64_t AnovaLevelIndex::hash(const float *k) const {
  uint64_t h = 0;
  for (int v = 0; v < n; ++v) {
    uint32_t b;
    memcpy(&b, &k[v], 4);
    h = (h ^ b) * 0x9E3779B97F4A7C15ull;
  }
  return h;
}

inline int AnovaLevelIndex::find(const float *key) const {
  if (cols.empty()) return -1;
  const size_t mask = slots.size() - 1;
  for (size_t at = (size_t)(hash(key) >> shift); slots[at]; at = (at + 1) & mask) {
    const size_t l = (size_t)slots[at] - 1;
    const float *k = &keys[l * (size_t)n];
    bool same = true;
    for (int v = 0; v < n && same; ++v) same = k[v] == key[v];
    if (same) return cols[l];
  }
  return -1;
}

// The generalised inverse of rows and columns first..last of a work array
// by the sweep with pivots in column order at tolerance 1e-8 (both settings
// restored), so that a column depending on earlier ones is dropped.
[[nodiscard]] int anova_sweep_in_order(double *work, int first, int last);
// An element of G X'X that is an integer up to rounding, as that integer.
double anova_snap_integer(double x);
// The factor-value table over a term list, names from name(i, buf); with
// rule a closing rule under it.
void anova_factor_table_of(const RecordList *terms, const uint8_t *kind, int nvars,
                           const std::function<const char *(int, char *)> &name, bool rule);
// Lines of words (each with what follows it: an operator, a blank or
// nothing) broken before a word that would take a line to width; at most
// four lines, "etc." the fourth when more would be needed.
std::vector<std::string> anova_label_lines(const std::vector<std::string> &words,
                                           const std::vector<std::string> &after, size_t width);

// ---- the command and its parts ------------------------------------------------
[[nodiscard]] int anova_cmd();
// Parses a tail: design (already made) and options; the term grammar and
// its checks.  Exposed for tests of the parsed record.
[[nodiscard]] int anova_parse_terms(AnovaDesign *d, AnovaOptions *o);
[[nodiscard]] int anova_fit(AnovaDesign *d, const AnovaOptions *o);
// After the fit: coefficients and statistics, the sums of squares, and
// the e() results of the command; a failure clears e().
[[nodiscard]] int anova_post(AnovaDesign *d);
// What the coefficients read back and posted, handed to the sums of squares
// stored right after them: the k x k VCE and b, in the caller's vectors.
// The sums of squares take VCE and L over, leaving other storage in them.
struct RegressSummary;
struct AnovaCoefs {
  int k = 0;
  std::vector<double> *V = nullptr, *b = nullptr;
  const RegressSummary *s = nullptr;  // the summary as posted, when set
  std::vector<double> *L = nullptr;  // L as it reads back, when the fit gave it
};
[[nodiscard]] int anova_coefficients(const AnovaDesign *d, AnovaCoefs *c);
void anova_factor_table(const AnovaDesign *d, bool from_store);
// The rank of a term's hypothesis (its partial degrees of freedom).
[[nodiscard]] int anova_term_rank(const AnovaDesign *d, const unsigned char *t, int *rank);
// The label lines of a term in the table, and the rule under the heads.
std::vector<std::string> anova_term_label(const AnovaDesign *d, const unsigned char *t);
void anova_table_rule(int w);
// The label lines of a table row, each "%24s {c |} ", the last left open.
void anova_row_labels(const std::vector<std::string> &labels);
// msg in the error class; rc.
int anova_error(const char *msg, int rc);
// Walks a term list of size bytes (with swap converting every multi-byte
// field from the other byte order): exactly nterms records of non-zero
// length that fit, then the zero end word ending the list.
bool anova_termlist_walk(unsigned char *list, int32_t size, int nterms, bool swap);

// ---- repeated measures (engine/multivar/anovarep.cpp) ------------------------------
// After the fit: the between-subjects error term, the pooled covariance
// "Srep" and the epsilons of each subset, stored.  421, 422, 407 with their
// messages; 909, 950; 9126, 9131 internal; 1 on Break.
[[nodiscard]] int anova_repeated(AnovaDesign *d, const AnovaOptions *o);
// A term's row of the table as the repeated tables read it.
struct AnovaRepRow {
  double F;
  int df, dfden;
};
// The tables of each reported subset after the ANOVA table of width w.
[[nodiscard]] int anova_rep_display(const AnovaDesign *d, int w, const std::vector<AnovaRepRow> &rows,
                                    int df_r);

// The ANOVA table: compute and store (display false) or show.
// Storing (display false) may be given what the coefficients just posted,
// which it then does not read again.
[[nodiscard]] int anova_ss(AnovaDesign *d, bool display, const AnovaCoefs *posted = nullptr);
