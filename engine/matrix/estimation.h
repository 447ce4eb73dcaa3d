// Posted estimation results: the estimation kind of the last estimation and
// the result class that says how its coefficients are laid out, the header
// record of posted results, and the small services estimators share.
#pragma once
#include <cstdint>
#include <string_view>

// Kind of the last built-in estimation; 0 when there are no results.
extern int32_t est_kind;
// 1 when the coefficient names or the dependent variable carry time-series
// operators, so that tables label rows with them.
extern uint8_t est_tsop;
// The result class 0 to 9 of est_kind (0: no coefficient results).
int est_kind_class();

// The command names of the estimation kinds; codes not listed have none.
// Two kinds share "regress": a name gives the first code that has it.
struct EstKindName {
  int32_t code;
  const char *name;
};
inline constexpr EstKindName est_kind_names[] = {
    {1, "regress"}, {2, "anova"},   {3, "probit"},   {4, "logit"},    {5, "cox"},
    {6, "clogit"},  {7, "pcmp"},    {8, "tobit"},    {9, "cnr"},      {10, "mlogit"},
    {11, "regress"}, {12, "huber"}, {13, "oprobit"}, {14, "ologit"},  {15, "qreg"},
    {18, "user1"},  {19, "user2"},  {20, "regr"},    {23, "xtnorm1"}, {24, "cox2"},
    {25, "manova"},
};
// The name of a kind, "" when it has none.
constexpr const char *est_kind_name(int32_t code) {
  for (const EstKindName &k : est_kind_names)
    if (k.code == code) return k.name;
  return "";
}
// The code of a name (exact, case included), 0 when no kind has it.
constexpr int32_t est_kind_code(std::string_view name) {
  for (const EstKindName &k : est_kind_names)
    if (name == k.name) return k.code;
  return 0;
}
static_assert(est_kind_code("regress") == 1 && est_kind_name(11)[0] == 'r' && !est_kind_name(16)[0]);

// Object type of the posted coefficient vector `_b` and variance matrix
// `VCE`, which e(b) and e(V) stand for.
constexpr int EST_POSTED_OBJTYPE = 5;
// Object type of the posted stripes "colnames" and "_bn".
constexpr int EST_STRIPE_OBJTYPE = 49;
// The posted `_b` and `VCE`; null when not posted.
const void *est_posted_b();
const void *est_posted_V();

// The header of posted results, the payload of "gamma".  Packed: 68 bytes
// with no gaps, written and read field by field.
struct PostedHeader {
  int32_t nobs = 1000000;  // 1000000: not given
  int32_t ncoef = -1;      // columns of _b; -1 without _b
  uint8_t has_eq = 0, has_b = 0, has_v = 0;
  char depname[57] = {};   // at most 53 characters, NUL-terminated
};
constexpr int POSTED_HEADER_SIZE = 4 + 4 + 3 + 57;
constexpr int POSTED_DEPNAME_MAX = 53;
static_assert(sizeof(PostedHeader) == POSTED_HEADER_SIZE, "the header has no gaps");
// Writes the header into its 68-byte payload form, and back.
void posted_header_pack(const PostedHeader *h, unsigned char *out);
void posted_header_unpack(const unsigned char *in, PostedHeader *h);
// The posted header; false when there is no "gamma".
bool est_posted_header(PostedHeader *h);

// Records the estimator's command and dependent variable as e(cmd),
// e(depvar) and the globals S_E_cmd, S_E_depv (an empty text stores
// nothing).  The code of storing e(depvar): 0 or 950.
[[nodiscard]] int est_set_cmd(const char *cmd, const char *depvar);
// The same with the name of dataset variable v (1-based).
[[nodiscard]] int est_set_cmd_var(const char *cmd, int v);

// "(N missing value[s] generated)" in the text class when count is not 0,
// ending the line when asked.
void note_missing_gen(int64_t count, bool newline);
// "s" unless count is 1, then a blank.
void print_plural(int64_t count);
