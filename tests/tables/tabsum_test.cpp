// The cell statistics of the grouped summaries against exact values
// (tools/tabsum_reference.py --cells), unweighted and under each weight
// type, and the adjusted p-values of the pairwise comparisons against R
// (tools/oneway_reference.R pairs): no command prints them to full precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/data_fixture.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/startup.h"
#include "engine/tables/oneway.h"
#include "engine/tables/tabsum.h"
#include "support/recorder.h"

namespace {

// Field order is also column order: SetUp adds g, y, f, a, i in this sequence, so they get the
// variable indexes 1 to 5. f holds a 0 and a -1 and a holds a -1; the weighted figures below leave
// those rows out.
struct Row {
  int g;
  double y;
  int f;
  double a;
  int i;
};
// g, y, f, a, i as in the script.
const Row rows[] = {
    {1, 2.5, 1, 0.5, 2},
    {1, 3.25, 2, 1.25, 1},
    {1, 4.0, 3, 0.75, 3},
    {1, 1.75, 1, 2.0, 1},
    {2, 6.5, 2, 1.5, 2},
    {2, 7.25, 4, 0.25, 1},
    {2, 5.0, 1, 1.0, 4},
    {2, 8.75, 0, 3.0, 2},
    {2, 6.0, 2, -1.0, 1},
    {3, 9.5, 3, 2.5, 2},
    {4, 0.25, 2, 1.75, 3},
    {4, 1.5, 1, 0.5, 1},
    {4, 2.0, -1, 1.25, 2},
    {4, 0.75, 5, 2.25, 1}};

struct Expect {
  char kind;  // u unweighted, f, a, i the weight variable
  int g;      // 0 the grand total
  double mean, sd, freq, obs;
};
// Worked for group 1. Under f the weights 1, 2, 3, 1 sum to 7, the mean is 22.75 / 7 = 3.25 and
// the sd is sqrt(4.5 / 6). Under a, freq is the weight sum 4.5 but obs counts the 4 rows, and the
// sd is sqrt(3.4453125 / 4.5 * 4 / 3). Within a kind the entry with g 0 must stay last, because
// the test builds the total from the groups before it.
const Expect expected[] = {
    // unweighted
    {'u', 1, 2.875, 0.96824583655185426, 4, 4},
    {'u', 2, 6.7000000000000002, 1.4075688260259247, 5, 5},
    {'u', 3, 9.5, 0, 1, 1},
    {'u', 4, 1.125, 0.7772815877574013, 4, 4},
    {'u', 0, 4.2142857142857144, 2.9965639663447208, 14, 14},
    // f
    {'f', 1, 3.25, 0.8660254037844386, 7, 7},
    {'f', 2, 6.5555555555555554, 0.78837033035102089, 9, 9},
    {'f', 3, 9.5, 0, 3, 3},
    {'f', 4, 0.71875, 0.38816187713007427, 8, 8},
    {'f', 0, 4.2962962962962967, 3.0869117604045986, 27, 27},
    // a
    {'a', 1, 2.625, 1.0103629710818451, 4.5, 4},
    {'a', 2, 7.4456521739130439, 1.6981586825597657, 5.75, 4},
    {'a', 3, 9.5, 0, 2.5, 1},
    {'a', 4, 0.93478260869565222, 0.75765365928160755, 5.75, 4},
    {'a', 0, 4.5270270270270272, 3.5863577688939463, 18.5, 13},
    // i
    {'i', 1, 3.1428571428571428, 0.9112393444409338, 7, 7},
    {'i', 2, 6.375, 1.4825372395547662, 10, 10},
    {'i', 3, 9.5, 0, 2, 2},
    {'i', 4, 1, 0.81649658092772603, 7, 7},
    {'i', 0, 4.2980769230769234, 2.9086244435894701, 26, 26},
};

struct Cells : DataArea {
  std::string line;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    const char *names[] = {"g", "y", "f", "a", "i"};
    for (const char *n : names) ASSERT_EQ(add(TYPE_DOUBLE, n), 0);
    const int n = (int)std::size(rows);
    ASSERT_EQ(data_growobs(n), 0);
    dataset.N = n;
    for (int k = 1; k <= n; ++k) {
      const Row &r = rows[k - 1];
      data_putnum(1, k, r.g);
      data_putnum(2, k, r.y);
      data_putnum(3, k, r.f);
      data_putnum(4, k, r.a);
      data_putnum(5, k, r.i);
    }
  }
  // Releases in the reverse order of SetUp, with the base class last.
  void TearDown() override {
    cmd_reset_state_noby();
    achar_free();
    DataArea::TearDown();
  }
  // Parses "g [kind=...]" as tabulate does and gathers the cells.
  void gather(char kind, SumTable *t) {
    // The reset has to come before the weight settings and the parse, which fill in the state that
    // the accumulation then uses.
    cmd_reset_state();
    cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
    cmd_state.weight_mode = 0;
    // One letter serves as weight type and as variable name: kind f gives "g [fw=f]".
    line = kind == 'u' ? "g" : std::string("g [") + kind + "w=" + kind + "]";
    tok_set(line.c_str());
    ASSERT_EQ(cmd_parse(), 0);
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = dataset.N;
    // Indexes 1 and 2 are g, the grouping variable, and y, the variable summarized.
    t->v1 = 1;
    t->resp = 2;
    t->weighted = weight_spec.given;
    t->aweights = kind == 'a';
    ASSERT_EQ(tabsum_accumulate(t), 0);
  }
};

TEST_F(Cells, StatisticsMatchTheExactValues) {
  OutputRecorder rec;
  for (char kind : {'u', 'f', 'a', 'i'}) {
    SumTable t;
    gather(kind, &t);
    // Sums the group cells of this kind for its grand total, so it starts empty for each kind.
    SumAcc all;
    for (const Expect &e : expected) {
      if (e.kind != kind) continue;
      SumAcc a;
      if (e.g == 0) {
        a = all;
        // Set by hand from the table, since the total is put together here and not looked up as a
        // cell.
        a.V = a.c = t.n;
      } else {
        const int at = tabsum_find(t, e.g, "", 0, "");
        // A negative index means that the group has no cell; stopping here keeps it from being
        // used as a subscript.
        ASSERT_GE(at, 0);
        a.add(t.cells[(size_t)at]);
        all.add(t.cells[(size_t)at]);
      }
      SumStats s;
      tabsum_cell_stats(&s, t, a);
      SCOPED_TRACE(std::string(1, kind) + " group " + std::to_string(e.g));
      EXPECT_NEAR(s.mean, e.mean, 1e-13 * std::fabs(e.mean));
      // The floor of 1 keeps the tolerance above zero for group 3, whose single row has an
      // expected sd of 0.
      EXPECT_NEAR(s.sd, e.sd, 1e-13 * std::max(1.0, e.sd));
      EXPECT_NEAR(s.freq, e.freq, 1e-13 * e.freq);
      EXPECT_EQ(s.nobs, e.obs);
    }
  }
}

struct Pair {
  int i, j;
  double t;
  int df, k;
  double bonferroni, scheffe, sidak;
};
// Four groups make 6 comparisons. In the first entry the unadjusted p is about 0.002624:
// Bonferroni gives 6p = 0.01574 and Sidak 1 - (1 - p)^6 = 0.01564. In the second p is about 0.184,
// so 6p passes 1 and is held at 1.
const Pair pairs[] = {
    {1, 0, 3.3731235865104052, 23, 4, 0.015742959652942805, 0.024034267070932269, 0.015640053224558192},
    {2, 0, 1.3691211329859772, 23, 4, 1, 0.60621682714617042, 0.7051827951828924},
    {2, 1, 1.3635262054832398, 23, 4, 1, 0.60933570869391107, 0.70891625336928388},
    {3, 0, 0.7279534241318264, 23, 4, 1, 0.91112194292815496, 0.97881778627724647},
    {3, 1, 3.2934765410155626, 23, 4, 0.019078470851664205, 0.028377930875241406, 0.018927450626698983},
    {3, 2, 0.93228852420279384, 23, 4, 1, 0.83234716203579884, 0.93184007227147148},
};

TEST(OnewayAdjust, PValuesMatchTheReference) {
  for (const Pair &p : pairs) {
    SCOPED_TRACE(std::to_string(p.i) + " - " + std::to_string(p.j));
    // The first argument picks the method: 1 Bonferroni, 2 Scheffe, 3 Sidak.
    EXPECT_NEAR(oneway_adjust_p(1, p.k, p.t, p.df), p.bonferroni, 1e-10);
    EXPECT_NEAR(oneway_adjust_p(2, p.k, p.t, p.df), p.scheffe, 1e-10);
    EXPECT_NEAR(oneway_adjust_p(3, p.k, p.t, p.df), p.sidak, 1e-10);
  }
}

}  // namespace
