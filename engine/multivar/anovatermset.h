// Term sets of analysis-of-variance tests: terms of design-variable
// indices joined by "*" or "|", checked against the model's terms, and the
// hypothesis matrix "H" of a set.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AnovaDesign;

struct AnovaTermSet {
  int32_t n_terms = 0;
  std::vector<int32_t> term_end;  // per term, the end of its elements (cumulative)
  std::vector<int16_t> elem;      // design-variable index of each element
  std::vector<uint8_t> joiner;    // after each element: 0 end, 1 "*", 2 "|"
  std::vector<int16_t> sorted;    // each term's elements sorted
  std::vector<int16_t> distinct;  // sorted distinct union of all elements
};

// A set with room for the work dimension's count of elements; null when
// memory is refused.
AnovaTermSet *anova_termset_new(const AnovaDesign *d);
void anova_termset_free(AnovaTermSet *s);
// The sorted copies of each term and the distinct union.
void anova_termset_prepare(AnovaTermSet *s);
// Every term must have the variables of a model term (147 "term not in
// model"); it then takes that term's variable order and operators.
[[nodiscard]] int anova_termset_check(const AnovaDesign *d, AnovaTermSet *s);
// The same over any term list (the manova design's too).
struct RecordList;
[[nodiscard]] int anova_termset_resolve_in(const RecordList *terms, AnovaTermSet *s);
// Leaves "H" (posted) for the set from the estimable-function matrix "L":
// the rows of the matching terms, made orthogonal to the rows of the
// categorical terms that contain the set.  The coefficient numbers of the
// rows into numbers.  0 or a code.
[[nodiscard]] int anova_hypothesis(const AnovaDesign *d, const AnovaTermSet *s,
                                   std::vector<int32_t> *numbers);

// The hypothesis rows T of the estimable-function matrix L, made orthogonal
// to its rows C (H = L_T - L_T L_C' (L_C L_C')^- L_C), stored posted under
// name (dropped first; none when no row of T is left).  Rows that vanish in
// L are left out of both; kept gets the rows of T used.  908, 909, 950 (1
// on Break) or the inverse's code.
struct MatrixView;
[[nodiscard]] int anova_hyp_rows(const MatrixView *L, std::vector<int32_t> T,
                                 std::vector<int32_t> C, const char *name,
                                 std::vector<int32_t> *kept);

// The F test of the set's terms against the residual, or against the
// error set when it has terms: the table of partial sums of squares and
// r(ss), r(df), r(rss), r(df_r), r(F).  An empty set does nothing.  301
// without the regression summary, 908, 909, or the hypothesis's codes.
[[nodiscard]] int anova_test_terms(const AnovaDesign *d, const AnovaTermSet *set,
                                   const AnovaTermSet *err);
// The label of a set in rows of the test table: names shortened to 11,
// "*" or "|" inside a term, a blank between terms, lines below 25
// characters, at most four ("etc." the fourth when more would be needed).
std::vector<std::string> anova_termset_label(const AnovaDesign *d, const AnovaTermSet *s);
// The same with names from name(design-variable index, 48-byte buffer), and
// the label of one term record (lines below 24 characters).
std::vector<std::string> anova_termset_label_of(const AnovaTermSet *s,
                                                const std::function<const char *(int, char *)> &name);
std::vector<std::string> anova_term_label_of(const unsigned char *t,
                                             const std::function<const char *(int, char *)> &name);
