// The measure option of the commands that compare observations or
// variables: one table of the 24 measures in the order their options are
// tested, and the parse that finds the one given.
#include "engine/multivar/measure.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

namespace {

struct Spelling {
  const char *name;
  int minlen;
};

// One measure: its spellings in the order they are tested (the first found
// wins; a second spelling of the same measure is left for the final option
// check), whether it takes a power in parentheses, and the message given
// when it needs two or more variables and has fewer.
struct MeasureRow {
  int code;
  Spelling spell[4];
  bool power;
  bool similarity;
  const char *few_vars;
};

constexpr MeasureRow measures[] = {
    {MEAS_L1, {{"L1", 2}, {"absolute", 3}, {"Manhattan", 6}, {"cityblock", 5}}, false, false,
     nullptr},
    {MEAS_L2, {{"L2", 2}, {"Euclidean", 3}}, false, false, nullptr},
    {MEAS_L2SQUARED, {{"L2squared", 9}}, false, false, nullptr},
    {MEAS_LINFINITY, {{"Linfinity", 4}, {"maximum", 3}}, false, false, nullptr},
    {MEAS_LMINKOWSKI, {{"L", 1}}, true, false, nullptr},
    {MEAS_LPOWER, {{"Lpower", 4}}, true, false, nullptr},
    {MEAS_CANBERRA, {{"Canberra", 4}}, false, false, nullptr},
    {MEAS_CORRELATION, {{"correlation", 4}}, false, true,
     "correlation distance requires two or more variables"},
    {MEAS_ANGULAR, {{"angle", 3}, {"angular", 3}}, false, true,
     "angle distance requires two or more variables"},
    {MEAS_MATCHING, {{"matching", 5}}, false, true,
     "matching coefficient requires two or more variables"},
    {MEAS_JACCARD, {{"Jaccard", 3}}, false, true,
     "Jaccard matching coefficient requires two or more variables"},
    {MEAS_RUSSELL, {{"Russell", 4}}, false, true,
     "Russell--Rao matching coefficient requires two or more variables"},
    {MEAS_HAMANN, {{"Hamman", 6}, {"Hamann", 6}}, false, true,
     "Hamann matching coefficient requires two or more variables"},
    {MEAS_DICE, {{"Dice", 4}}, false, true,
     "Dice matching coefficient requires two or more variables"},
    {MEAS_ANTIDICE, {{"antiDice", 8}}, false, true,
     "anti Dice matching coefficient requires two or more variables"},
    {MEAS_ROGERS, {{"Rogers", 6}}, false, true,
     "Rogers--Tanimoto matching coefficient requires two or more variables"},
    {MEAS_SNEATH, {{"Sneath", 6}}, false, true,
     "Sneath--Sokal matching coefficient requires two or more variables"},
    {MEAS_OCHIAI, {{"Ochiai", 6}}, false, true,
     "Ochiai matching coefficient requires two or more variables"},
    {MEAS_YULE, {{"Yule", 4}}, false, true,
     "Yule matching coefficient requires two or more variables"},
    {MEAS_ANDERBERG, {{"Anderberg", 5}}, false, true,
     "Anderberg matching coefficient requires two or more variables"},
    {MEAS_KULCZYNSKI, {{"Kulczynski", 4}}, false, true,
     "Kulczynski matching coefficient requires two or more variables"},
    {MEAS_GOWER2, {{"Gower2", 6}}, false, true,
     "Gower2 matching coefficient requires two or more variables"},
    {MEAS_PEARSON, {{"Pearson", 7}}, false, true,
     "Pearson matching coefficient requires two or more variables"},
    // Gower is a dissimilarity that still needs two variables.
    {MEAS_GOWER, {{"Gower", 5}}, false, false,
     "Gower matching coefficient requires two or more variables"},
};
static_assert(sizeof measures / sizeof measures[0] == 24);

// Whether the row's option is given (consuming it); *power receives the
// argument of a power form.
bool row_given(const MeasureRow &row, double *power) {
  for (const Spelling &s : row.spell) {
    if (!s.name) break;
    if (row.power ? opt_reals(s.name, s.minlen, power, 1, false) == 1
                  : opt_find_ci(s.name, s.minlen, false) != 0)
      return true;
  }
  return false;
}

// The code of L(#) (Lpower(#) with lpower) for the power p > 0.
int power_code(bool lpower, double p) {
  if (p == 1.0) return MEAS_L1;
  if (p == 2.0) return lpower ? MEAS_L2SQUARED : MEAS_L2;
  return lpower ? MEAS_LPOWER : MEAS_LMINKOWSKI;
}

}  // namespace

int measure_parse(int *code, double *param, bool required, bool check_nvars, bool *is_dissim) {
  *param = 0;
  *is_dissim = true;
  const MeasureRow *found = nullptr;
  for (const MeasureRow &row : measures) {
    double power = 0;
    if (!row_given(row, &power)) continue;
    if (found) return err_report(198);
    found = &row;
    *code = row.code;
    if (row.power) {
      // A missing power would raise every difference to a missing power.
      if (!(power > 0) || is_missing(power)) return err_line("invalid L() option", 198);
      *code = power_code(row.code == MEAS_LPOWER, power);
      if (*code == row.code) *param = power;
    }
  }
  if (!found) {
    if (required) return err_report(198);
    *code = MEAS_L2;
  } else {
    if (check_nvars && found->few_vars && parsed_varlist.count <= 1)
      return err_line(found->few_vars, 198);
    *is_dissim = !found->similarity;
  }
  return poll_step();
}

int meas_l_overflow(int code, double power, int32_t K,
                    const std::function<void(int32_t, double &, double &)> &pair, double *out) {
  int top = INT_MIN;
  for (int32_t k = 0; k < K; ++k) {
    double x, y;
    pair(k, x, y);
    if (is_missing(x) || is_missing(y)) return *out = sys_missing, 0;
    const double m = std::fmax(std::fabs(x), std::fabs(y));
    if (m > 0) top = std::max(top, std::ilogb(m));
  }
  if ((code != MEAS_L2 && code != MEAS_LMINKOWSKI) || top == INT_MIN) return err_report(1400);
  // Every scaled value below 1 in magnitude, every difference below 2: the
  // sum of K terms stays far inside the range, and powers of two scale
  // without rounding.
  const int shift = top + 1;
  double s = 0;
  for (int32_t k = 0; k < K; ++k) {
    double x, y;
    pair(k, x, y);
    const double d = std::ldexp(x, -shift) - std::ldexp(y, -shift);
    s += code == MEAS_L2 ? d * d : math_pow(std::fabs(d), power);
  }
  if (!(s < sys_missing)) return err_report(1400);
  const double r = std::ldexp(code == MEAS_L2 ? math_sqrt(s) : math_pow(s, 1.0 / power), shift);
  if (!(r < sys_missing)) return err_report(1400);
  *out = r;
  return 0;
}
