// inspect: per variable, the counts of negative, zero, positive and missing
// values and of integers among them, a small text histogram, the range, the
// number of distinct values, and whether the value label documents them.
#include "engine/datacmd/inspect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// At the cap the search for new values stops, so a count of 100 means "100 or more" and is
// reported as more than 99 with a missing N_unique.
constexpr int DISTINCT_CAP = 100;

// One variable's results: gather fills everything but bins and height, histogram fills those two
// from the range and distinct count, and report only reads. min and max mean nothing until any is
// true.
struct Tally {
  double min = 0, max = 0;
  int64_t neg = 0, negint = 0, zero = 0, pos = 0, posint = 0, missing = 0, labelled = 0;
  float distinct[DISTINCT_CAP];
  int ndistinct = 0;
  int bins = 0, height[5] = {};
  bool any = false;
};

// The negated range test also turns away NaN, and it must come before the cast, which is undefined
// outside int32. A whole number such as 3000000000 therefore counts as a noninteger.
bool is_int32_integer(double x) {
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return false;
  return (double)(int32_t)std::llround(x) == x;
}

// Makes the first pass over the observations and leaves in mark which of them were selected and
// nonmissing, so that histogram need not test them again. Returns 1 when poll_step asks to stop.
// For a string variable each selected observation counts as missing and no number is read.
int gather(int v, Tally &t, std::vector<uint8_t> &mark, const ValueLabelSet *set) {
  const bool str = type_is_str(var_table.types[v - 1]);
  for (int32_t i = obs_range.first; i <= obs_range.last; i++) {
    if (poll_step()) return 1;
    uint8_t &m = mark[(size_t)(i - obs_range.first)];
    // The vector is reused from variable to variable, so the old mark has to go before the skips
    // below.
    m = 0;
    if (!cmd_touse(i)) continue;
    const double x = str ? sys_missing : data_getnum(v, i);
    if (is_missing(x)) {
      t.missing++;
      continue;
    }
    m = 1;
    if (!t.any || x < t.min) t.min = x;
    if (!t.any || x > t.max) t.max = x;
    t.any = true;
    const bool integer = is_int32_integer(x);
    if (x < 0) {
      t.neg++;
      t.negint += integer;
    } else if (x == 0) {
      t.zero++;
    } else {
      t.pos++;
      t.posint += integer;
    }
    // Only integers are looked up, so a noninteger always ends up undocumented. A null set, when
    // the attached name has no set behind it, leaves the count at 0.
    if (integer && set && vlab_lookup_ok(set, x, nullptr, 0)) t.labelled++;
    if (t.ndistinct < DISTINCT_CAP) {
      // Values are compared in float precision: 16777216 and 16777217 become the same float and
      // count as one distinct value.
      const float f = (float)x;
      bool seen = false;
      for (int k = 0; k < t.ndistinct && !seen; k++) seen = t.distinct[k] == f;
      if (!seen) t.distinct[t.ndistinct++] = f;
    }
  }
  return 0;
}

// Makes the second pass, which needs the final range and distinct count from gather. With no
// distinct value there are no bins and the bar area stays blank.
void histogram(int v, Tally &t, const std::vector<uint8_t> &mark) {
  // One distinct value gets a single full bar. This also avoids a width of zero when min equals
  // max.
  if (t.ndistinct == 1) {
    t.bins = 1;
    t.height[0] = 6;
    return;
  }
  if (t.ndistinct < 2) return;
  // Up to five equal bins, fewer when there are fewer distinct values. With two or more distinct
  // floats max is above min, so the width is positive.
  t.bins = t.ndistinct < 5 ? t.ndistinct : 5;
  const double width = (t.max - t.min) / t.bins;
  int64_t count[5] = {};
  for (int32_t i = obs_range.first; i <= obs_range.last; i++) {
    if (!mark[(size_t)(i - obs_range.first)]) continue;
    const double x = data_getnum(v, i);
    // A value on an edge belongs to the upper bin, and the loop limit keeps the maximum in the
    // last. With a range of 0 to 10 and five bins the width is 2: 2 goes to bin 1 and 10 stops at
    // bin 4.
    int b = 0;
    while (b < t.bins - 1 && !(t.min + (b + 1) * width > x)) b++;
    count[b]++;
  }
  int64_t top = 0;
  for (int b = 0; b < t.bins; b++) top = count[b] > top ? count[b] : top;
  // Scales to six rows, the fullest bin getting 6. With a top of 3, a count of 1 gives 6.5 / 3,
  // cut to 2; with a top of 100 it gives 0.
  for (int b = 0; b < t.bins; b++) t.height[b] = top ? (int)((count[b] * 6 + 0.5) / top) : 0;
}

void put_count(int64_t n) {
  char buf[16];
  if (n == 0) snprintf(buf, sizeof buf, "    -");
  else snprintf(buf, sizeof buf, "%5lld", (long long)n);
  out_text(buf);
}

void put_counts(int64_t total, int64_t integers) {
  put_count(total);
  out_spaces(5);
  put_count(integers);
  out_spaces(6);
  put_count(total - integers);
}

void bar_row(const Tally &t, int level) {
  out_class = OUT_TEXT;
  out_qtag("{c |}");
  out_spaces(2);
  for (int b = 0; b < 5; b++) {
    // A bin whose height was cut to 0 still shows a dot on the lowest row, while positions beyond
    // the last bin stay blank.
    const char *c = b < t.bins && t.height[b] >= level ? "#" : b < t.bins && level == 1 ? "." : " ";
    out_text(c);
    out_spaces(3);
  }
  out_spaces(6);
}

std::string general(double x) {
  char buf[64];
  numfmt_number_to(buf, "%9.0g", x);
  const char *p = buf;
  while (*p == ' ') p++;
  return p;
}

// Prints one variable's table and stores its results. The results are cleared on each call, so
// after a list of variables those of the last one remain.
int report(int v, const Tally &t, bool labeled) {
  rret_clear();
  const char *name = var_table.names[v - 1];
  char label[128] = "";
  varlab_get_n(v, label, sizeof label);
  // Name and label together get 40 characters. A name of 8 leaves 32 for the label, so used is at
  // most 8 + 3 + 32 = 43.
  const int keep = 40 - (int)strlen(name);
  if ((int)strlen(label) > (keep > 0 ? keep : 0)) label[keep > 0 ? keep : 0] = 0;
  out_newline();
  out_class = OUT_RESULT;
  out_text(name);
  out_text(":  ");
  out_text_asis(label);
  const int used = (int)strlen(name) + 3 + (int)strlen(label);
  out_class = OUT_TEXT;
  out_spaces(used < 47 ? 47 - used : 1);
  out_text("Number of Observations");
  out_newline();
  char buf[64];
  snprintf(buf, sizeof buf, "{hline %d}", used);
  out_qtag(buf);
  out_spaces(used < 43 ? 43 - used : 1);
  out_qtag("{hline 30}");
  out_newline();
  out_spaces(44);
  out_text("Total   Integers   Nonintegers");
  out_newline();
  const int64_t n = t.neg + t.zero + t.pos;
  // Each bar row shares its line with one row of the table, so the six levels and the six cases
  // must stay matched.
  for (int level = 6; level >= 1; level--) {
    bar_row(t, level);
    switch (level) {
      case 6: out_text("Negative"); out_spaces(7); put_counts(t.neg, t.negint); break;
      case 5: out_text("Zero"); out_spaces(11); put_counts(t.zero, t.zero); break;
      case 4: out_text("Positive"); out_spaces(7); put_counts(t.pos, t.posint); break;
      case 3:
        out_spaces(15);
        out_qtag("{hline 5}");
        out_spaces(5);
        out_qtag("{hline 5}");
        out_spaces(6);
        out_qtag("{hline 5}");
        break;
      case 2: out_text("Total"); out_spaces(10); put_counts(n, t.negint + t.zero + t.posint); break;
      default: out_text("Missing"); out_spaces(8); put_count(t.missing); break;
    }
    out_newline();
  }
  out_qtag("{c +}{hline 22}{col 45}{hline 5}\n");
  if (t.any) {
    const std::string lo = general(t.min), hi = general(t.max);
    snprintf(buf, sizeof buf, "%-14s", lo.c_str());
    out_text(buf);
    // A constant variable shows its value once; the 9 blanks stand for the width of the maximum,
    // so the total below keeps its column.
    if (t.max == t.min) out_spaces(9);
    else {
      snprintf(buf, sizeof buf, "%9s", hi.c_str());
      out_text(buf);
    }
  } else {
    out_spaces(23);
  }
  out_spaces(21);
  put_count(n + t.missing);
  out_newline();
  if (t.ndistinct >= DISTINCT_CAP) {
    out_text("(More than 99 unique values)");
  } else {
    snprintf(buf, sizeof buf, "(%d unique value%s)", t.ndistinct, t.ndistinct > 1 ? "s" : "");
    const int len = (int)strlen(buf);
    // Centres the text in 21 columns: "(7 unique values)" has 17 characters and gets 2 blanks in
    // front.
    out_spaces((21 - len) / 2 > 0 ? (21 - len) / 2 : 0);
    out_text(buf);
  }
  out_newline();
  // Counts observations, not distinct values: one undocumented code held by three observations
  // adds 3.
  const int64_t undoc = n - t.labelled;
  if (labeled) {
    out_newline();
    out_spaces(6);
    out_text(name);
    out_text(" is labeled ");
    if (undoc == 0) {
      out_text("and all values are");
    } else {
      snprintf(buf, sizeof buf, "but %lld value%s NOT", (long long)undoc, undoc >= 2 ? "s are" : " is");
      out_text(buf);
    }
    out_text(" documented in the label.");
    out_newline();
  }
  for (auto [key, val] : {std::pair<const char *, double>{"N_neg", (double)t.neg},
                          {"N_negint", (double)t.negint},
                          {"N_0", (double)t.zero},
                          {"N_pos", (double)t.pos},
                          {"N_posint", (double)t.posint},
                          {"N", (double)n},
                          {"N_unique", t.ndistinct >= DISTINCT_CAP ? sys_missing : (double)t.ndistinct},
                          {"N_undoc", labeled ? (double)undoc : sys_missing}})
    if (int rc = rret_setnum(key, val)) return rc;
  return poll_step();
}

}  // namespace

int inspect_cmd() {
  cmd_state.by_mode = 0;
  cmd_state.options_mode = 3;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass) opt_reset();
  if (int rc = opt_finish()) return rc;
  const int32_t span = obs_range.last - obs_range.first + 1;
  // Sized for the whole observation range, with an empty range giving an empty vector and loops
  // that do not run.
  std::vector<uint8_t> mark((size_t)(span > 0 ? span : 0));
  const unsigned char saved = out_class;
  int rc = 0;
  for (int e = 0; e < parsed_varlist.count && rc == 0; e++) {
    const int v = parsed_varlist.vars[(size_t)e];
    const char *lab = var_table.label_names[v - 1];
    const ValueLabelSet *set = lab[0] ? vlab_find(lab) : nullptr;
    Tally t;
    rc = gather(v, t, mark, set);
    if (rc == 0) {
      histogram(v, t, mark);
      rc = report(v, t, lab[0] != 0);
    }
  }
  // Reached after a failure or a stop as well, since the loop ends on rc instead of returning.
  out_class = saved;
  return rc;
}
