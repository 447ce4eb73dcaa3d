// The estimation sample, the posting of likelihood results, the rule list
// with its notes and e(rules), and the outcome names of multiple-outcome
// models: the services estimators share, reached here without an
// estimator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "estim/parse_tail.h"
#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlpost.h"
#include "engine/estim/mlrules.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "tests/support/recorder.h"

namespace {

// Tests parse a tail, call the service directly and then read the sample globals, the e() results
// or the recorded output. matsize is set here because the rule list takes its capacity from it.
struct Sample : CommandData {
  OutputRecorder rec;
  // A member rather than a local of parse(), because the parse results point into this buffer and
  // are still used by mark_sample and the posting calls after parse() has returned.
  std::vector<char> parse_line;
  void SetUp() override {
    CommandData::SetUp();
    matsize = 200;
    est_kind = 0;
  }
  void TearDown() override {
    // Results posted by one test would otherwise be found by the next, and several tests check
    // that a name is absent.
    eret_clear();
    est_kind = 0;
    CommandData::TearDown();
  }
  // Parses a command tail as an estimator does: a variable list, if, in,
  // every weight type and options.
  int parse(const std::string &tail) { return parse_tail(parse_line, tail); }

  // Values of variable v over the observations.
  static std::vector<double> column(int v) {
    std::vector<double> out;
    for (int32_t i = 1; i <= dataset.N; ++i) out.push_back(data_getnum(v, i));
    return out;
  }
  // Runs one generate for each piece between semicolons, so "y = _n;w = 1" makes two variables. An
  // expression therefore cannot itself contain a semicolon.
  void data(const std::string &gens, int n) {
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    size_t a = 0;
    while (a < gens.size()) {
      size_t b = gens.find(';', a);
      // The last piece has no semicolon after it; it ends with the string, and the step past it
      // ends the loop.
      if (b == std::string::npos) b = gens.size();
      ASSERT_EQ(run("generate " + gens.substr(a, b - a)), 0) << gens.substr(a, b - a);
      a = b + 1;
    }
  }
};

using V = std::vector<double>;

// The first argument of mark_sample chooses between a marker of its own (0) and the "(e)" variable
// (1). With 3 as the second argument an outcome variable is built too; with 0 there is none.
TEST_F(Sample, OutcomeMarkerAndWeightsDecideWhoIsIn) {
  data("y = cond(_n==1,0,cond(_n==2,3,7));w0 = cond(_n==2,0,1);pm = cond(_n==3,-1,1);"
       "s = cond(_n==1,\"\",\"a\")", 3);
  ASSERT_EQ(parse("y"), 0);
  ASSERT_EQ(mark_sample(0, 3, 0, 0, 0), 0);
  EXPECT_EQ(column(sample_marker_var), (V{1, 1, 1}));
  // The outcome is recoded: 0 becomes 1 and any other value, here 3 and 7, becomes 2. Code 0 is
  // left for observations outside the sample.
  EXPECT_EQ(column(sample_outcome_var), (V{1, 2, 2}));
  EXPECT_EQ(sample_weight_var, 0);
  // The columns are read before this call, which ends each marking in these tests.
  cmd_drop_unkept_vars();

  struct Case {
    const char *tail;
    V marker;
  } cases[] = {
      {"y [aw=w0]", {1, 0, 1}},  // an aweight of 0 excludes
      {"y [pw=pm]", {1, 1, 0}},  // a negative pweight excludes
      {"y [iw=pm]", {1, 1, 1}},  // an iweight of -1 stays
      {"y in 2/3", {0, 1, 1}},   // outside in: 0
      {"y if y > 0", {0, 1, 1}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(parse(c.tail), 0) << c.tail;
    ASSERT_EQ(mark_sample(0, 3, 0, 0, 0), 0) << c.tail;
    EXPECT_EQ(column(sample_marker_var), c.marker) << c.tail;
    if (sample_weight_var) {
      for (int32_t i = 1; i <= 3; ++i)
        if (!c.marker[(size_t)i - 1]) {
          // An excluded observation must also have weight 0 in the weight variable, not just a 0
          // in the marker.
          EXPECT_EQ(data_getnum(sample_weight_var, i), 0) << c.tail;
        }
    }
    cmd_drop_unkept_vars();
  }
  // An empty string in the second extra variable excludes.
  ASSERT_EQ(parse("y"), 0);
  // The fourth argument is a further variable whose missing values exclude. s is empty in
  // observation 1, so both the marker and the outcome are 0 there.
  ASSERT_EQ(mark_sample(0, 3, 0, var_index("s"), 0), 0);
  EXPECT_EQ(column(sample_marker_var), (V{0, 1, 1}));
  EXPECT_EQ(column(sample_outcome_var), (V{0, 2, 2}));
  cmd_drop_unkept_vars();
}

TEST_F(Sample, TooFewObservationsAndBadFrequencyWeights) {
  data("y = _n;f = cond(_n==2,2.5,1)", 3);
  ASSERT_EQ(parse("y [fw=f]"), 0);
  // The weight of 2.5 in observation 2 is refused with an error for the whole command; the
  // observation is not merely left out.
  EXPECT_EQ(mark_sample(0, 3, 0, 0, 0), 401);
  EXPECT_NE(rec.all().find("may not use noninteger frequency weights"), std::string::npos);
  cmd_drop_unkept_vars();
  rec.clear();
  ASSERT_EQ(parse("y in 1"), 0);
  // One observation and none at all share code 2000, so only the text tells the two cases apart.
  EXPECT_EQ(mark_sample(0, 3, 0, 0, 0), 2000);
  EXPECT_NE(rec.all().find("insufficient observations"), std::string::npos);
  cmd_drop_unkept_vars();
  rec.clear();
  ASSERT_EQ(parse("y if y > 5"), 0);
  EXPECT_EQ(mark_sample(0, 3, 0, 0, 0), 2000);
  EXPECT_NE(rec.all().find("no observations"), std::string::npos);
  cmd_drop_unkept_vars();
  // The accumulation of the matrix command takes any sample.
  accum_nocheck = true;
  ASSERT_EQ(parse("y if y > 5"), 0);
  EXPECT_EQ(mark_sample(0, 3, 0, 0, 0), 0);
  // The flag is global; left on, it would let samples that are too small pass in later tests.
  accum_nocheck = false;
  cmd_drop_unkept_vars();
}

TEST_F(Sample, TheEstimationMarkerIsAByteOfZerosMadeOnce) {
  // Nothing for an empty dataset.
  EXPECT_EQ(esample_create(), 0);
  // Without observations the call succeeds but creates no variable.
  EXPECT_EQ(var_table.count, 0);
  data("y = _n", 3);
  ASSERT_EQ(esample_create(), 0);
  const int e = var_index("(e)");
  ASSERT_GT(e, 0);
  // Variable numbers start at 1 while the types array starts at 0.
  EXPECT_EQ(var_table.types[e - 1], TYPE_BYTE);
  EXPECT_EQ(column(e), (V{0, 0, 0}));
  const int32_t count = var_table.count;
  ASSERT_EQ(esample_create(), 0);
  // An unchanged count shows that the second call found the existing variable rather than adding
  // another.
  EXPECT_EQ(var_table.count, count);
  // Marking into it.
  ASSERT_EQ(parse("y in 2/3"), 0);
  ASSERT_EQ(mark_sample(1, 0, 0, 0, 0), 0);
  EXPECT_EQ(sample_marker_var, e);
  EXPECT_EQ(sample_outcome_var, 0);
  EXPECT_EQ(column(e), (V{0, 1, 1}));
  cmd_drop_unkept_vars();
}

// In the groups of a by-loop of a built-in command each mark_sample writes
// its own group and where earlier groups of the same loop left 1s: after
// each group "(e)" holds that group's sample alone, whatever it held when
// the loop began, and a new loop trusts nothing an earlier one left.
TEST_F(Sample, ByGroupsLeaveOnlyTheirOwnSampleInTheMarker) {
  // x is missing in observation 3, so the first group has a gap inside its range: marker 0 and
  // outcome 0 between valid observations.
  data("y = _n;x = cond(_n == 3, ., _n)", 9);
  ASSERT_EQ(esample_create(), 0);
  const int e = var_index("(e)");
  // Ones everywhere mean that any observation the marking fails to clear shows up as a wrong 1.
  for (int32_t i = 1; i <= 9; ++i) data_putbyte(e, i, 1);  // an earlier fit's sample
  // The tail is parsed once and serves every group, as in a by-loop; only the range and the pass
  // change from group to group.
  ASSERT_EQ(parse("y x"), 0);
  const ByState saved = by_state;
  struct Group {
    int32_t first, last;
    V marker, outcome;  // outcome within the group
  };
  // The marker column covers all nine observations, the outcome only those of the group. No y is
  // 0, so each included observation has outcome 2.
  const Group groups[] = {
      {1, 4, {1, 1, 0, 1, 0, 0, 0, 0, 0}, {2, 2, 0, 2}},
      {5, 6, {0, 0, 0, 0, 1, 1, 0, 0, 0}, {2, 2}},
      {7, 9, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {2, 2, 2}},
  };
  for (int loop = 0; loop < 2; ++loop) {
    // A new serial marks a new loop. Without it the second round would look like a continuation of
    // the first, and its knowledge of where ones were left would be out of date.
    ++by_loop_serial;
    by_state.pass = 1;
    for (const Group &g : groups) {
      SCOPED_TRACE("loop " + std::to_string(loop) + ", group from " + std::to_string(g.first));
      obs_range.first = obs_range.group_first = g.first;
      obs_range.last = obs_range.group_last = g.last;
      ASSERT_EQ(mark_sample(1, 3, 0, 0, 0), 0);
      EXPECT_EQ(sample_first, g.first);
      EXPECT_EQ(sample_last, g.last);
      EXPECT_EQ(column(e), g.marker);
      V outcome;
      for (int32_t i = g.first; i <= g.last; ++i) outcome.push_back(data_getnum(sample_outcome_var, i));
      EXPECT_EQ(outcome, g.outcome);
      cmd_drop_unkept_vars();
      // Pass 1 stands for the first group of the loop and 2 for the later ones.
      by_state.pass = 2;
    }
    // Between loops anything may write the marker (a sort moves it).
    data_putbyte(e, 1, 1);
    // Observation 5 lies outside the first group, 1 to 4, yet that group's expected marker is 0
    // there. The first pass of the next loop therefore has to clear beyond its own range.
    data_putbyte(e, 5, 1);
  }
  // Outside a loop every observation is written.
  by_state = saved;
  // The ones just put at observations 1 and 5 lie outside 7 to 9 and must be cleared although no
  // loop is running.
  obs_range.first = 7;
  obs_range.last = 9;
  ASSERT_EQ(mark_sample(1, 0, 0, 0, 0), 0);
  EXPECT_EQ(column(e), (V{0, 0, 0, 0, 0, 0, 1, 1, 1}));
  cmd_drop_unkept_vars();
}

TEST_F(Sample, LikelihoodStatisticsArePosted) {
  // The arguments are a Wald flag, N, ll_0, ll, the model degrees of freedom, the residual ones
  // (-1 for none), the test statistic and the offset variable (0 for none). With no statistic
  // given, chi2 is 2 * (-4 - (-6)) = 4, and the pseudo R-squared is 1 - (-4)/(-6) = 1/3.
  ASSERT_EQ(est_post_ml_stats(false, 10, -6, -4, 1, -1, sys_missing, 0), 0);
  EXPECT_EQ(eret_getnum("N"), 10);
  EXPECT_EQ(eret_getnum("chi2"), 4);
  EXPECT_DOUBLE_EQ(eret_getnum("r2_p"), 1.0 / 3.0);
  EXPECT_EQ(eret_getnum("ll_0"), -6);
  EXPECT_EQ(eret_getnum("df_m"), 1);
  char buf[64];
  EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), "LR");
  // Missing values compare at or above sys_missing, so this accepts any of them.
  EXPECT_GE(eret_getnum("df_r"), sys_missing);
  est_stats_to_slots();
  EXPECT_EQ(ret_result_slots[1], 10);
  EXPECT_EQ(ret_result_slots[2], -4);
  EXPECT_EQ(ret_result_slots[3], 1);
  EXPECT_GE(ret_result_slots[5], sys_missing);
  EXPECT_EQ(ret_result_slots[6], 4);
  EXPECT_DOUBLE_EQ(ret_result_slots[7], 1.0 / 3.0);

  // ll_0 of 0 or missing: no pseudo R-squared.
  for (double ll0 : {0.0, sys_missing}) {
    // Clearing first makes the absence of r2_p a statement about this call and not about the
    // earlier one.
    eret_clear();
    ASSERT_EQ(est_post_ml_stats(true, 10, ll0, -4, 1, -1, 7.5, 0), 0);
    EXPECT_EQ(eret_find("r2_p"), RES_ABSENT);
    // The Wald statistic is posted as given; the likelihoods would have led to another value.
    EXPECT_EQ(eret_getnum("chi2"), 7.5);
    EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), "Wald");
  }
  // Checks the last round of the loop, where ll_0 was missing: a missing ll_0 is not posted at
  // all.
  EXPECT_EQ(eret_find("ll_0"), RES_ABSENT);
  // With residual degrees of freedom the statistic is e(F), which the slot
  // takes when e(chi2) is missing.
  eret_clear();
  ASSERT_EQ(est_post_ml_stats(true, 10, -6, -4, 2, 8, 3.25, 0), 0);
  EXPECT_EQ(eret_getnum("F"), 3.25);
  EXPECT_EQ(eret_getnum("df_r"), 8);
  EXPECT_EQ(eret_find("chi2"), RES_ABSENT);
  est_stats_to_slots();
  EXPECT_EQ(ret_result_slots[5], 8);
  EXPECT_EQ(ret_result_slots[6], 3.25);
  // Replacing the statistics turns the F result into a likelihood-ratio chi2 of 9 with 3 degrees
  // of freedom.
  ASSERT_EQ(est_replace_test_stats(false, 3, 9), 0);
  EXPECT_EQ(eret_getnum("df_m"), 3);
  EXPECT_EQ(eret_getnum("chi2"), 9);
  EXPECT_STREQ(eret_getstr("chi2type", buf, sizeof buf), "LR");
}

TEST_F(Sample, WeightsOffsetAndScoreVariablesArePostedByName) {
  data("y = _n;w = 1;sc1 = 0;sc2 = 0", 3);
  ASSERT_EQ(parse("y [fw=w]"), 0);
  ASSERT_EQ(est_post_ml_stats(false, 3, -2, -1, 1, -1, sys_missing, var_index("w")), 0);
  char buf[64];
  // The full name of the weight type is posted although the tail abbreviates it, and the
  // expression is kept with its equals sign.
  EXPECT_STREQ(eret_getstr("wtype", buf, sizeof buf), "fweight");
  EXPECT_STREQ(eret_getstr("wexp", buf, sizeof buf), "= w");
  EXPECT_STREQ(eret_getstr("offset", buf, sizeof buf), "w");
  ASSERT_EQ(parse("y [aweight =  w*2 ]"), 0);
  ASSERT_EQ(est_post_weights(), 0);
  EXPECT_STREQ(eret_getstr("wtype", buf, sizeof buf), "aweight");
  // The blanks around the expression are reduced to one after the equals sign.
  EXPECT_STREQ(eret_getstr("wexp", buf, sizeof buf), "= w*2");
  // Score variables are given as a first variable and a count, so they must be adjacent in the
  // dataset, as sc1 and sc2 are.
  ASSERT_EQ(est_post_scorevars(var_index("sc1"), 2), 0);
  EXPECT_STREQ(eret_getstr("scorevars", buf, sizeof buf), "sc1 sc2");
  eret_clear();
  // Either no first variable or a count of 0 succeeds and posts nothing.
  ASSERT_EQ(est_post_scorevars(0, 2), 0);
  ASSERT_EQ(est_post_scorevars(1, 0), 0);
  EXPECT_EQ(eret_find("scorevars"), RES_ABSENT);
}

// Builds a rule with every other field zero; names and operators too long for their fields are cut
// by snprintf.
MlRule rule(uint8_t kind, const char *name, const char *op, double value, int dropped,
            uint8_t flag) {
  MlRule r{};
  r.kind = kind;
  snprintf(r.name, sizeof r.name, "%s", name);
  snprintf(r.op, sizeof r.op, "%s", op);
  r.value = value;
  r.nobs_dropped = dropped;
  r.flag = flag;
  return r;
}

TEST_F(Sample, RuleNotesAndTheirMatrix) {
  // For RULE_PREDICTS the flag chooses the wording, 1 for success and 0 for failure. The collinear
  // case shows that a time-series operator is printed before the name, as in L.x.
  struct Case {
    MlRule r;
    const char *note;
  } cases[] = {
      {rule(RULE_PREDICTS, "x", "", 0, 3, 1),
       "note: x != 0 predicts success perfectly\n      x dropped and 3 obs not used\n\n"},
      {rule(RULE_PREDICTS, "x", "", 1.5, 2, 0),
       "note: x != 1.5 predicts failure perfectly\n      x dropped and 2 obs not used\n\n"},
      {rule(RULE_ABOVE, "x", "", 5, 4, 2),
       "note: outcome = x > 5 predicts data perfectly except for\n      x == 5 subsample:\n"
       "      x dropped and 4 obs not used\n\n"},
      {rule(RULE_BELOW, "x", "", 5, 4, 2),
       "note: outcome = x < 5 predicts data perfectly except for\n      x == 5 subsample:\n"
       "      x dropped and 4 obs not used\n\n"},
      {rule(RULE_COLLINEAR, "x", "L", 0, 0, 0), "note: L.x dropped because of collinearity\n"},
  };
  for (const Case &c : cases) {
    rec.clear();
    // One call both prints the note and adds the rule to the list, so the replay and the matrix
    // below depend on this loop having run.
    ASSERT_EQ(rule_record_note(&c.r), 0);
    EXPECT_EQ(rec.all(), c.note);
  }
  rec.clear();
  ASSERT_EQ(rules_replay(), 0);
  EXPECT_EQ(rec.all().substr(0, 1), "\n");
  EXPECT_NE(rec.all().find("L.x dropped because of collinearity"), std::string::npos);

  ASSERT_EQ(rules_post(), 0);
  MatrixView m;
  mat_cur_type = RES_EMAT;
  mat_open("rules", &m);
  ASSERT_NE(m.el, nullptr);
  ASSERT_EQ(m.rows, 5);
  ASSERT_EQ(m.cols, 4);
  // The columns are kind, value, direction and observations dropped. The first rule therefore
  // reads 1, 0, 1, 3. In the third, RULE_ABOVE with a flag of 2, the direction is stored as -1.
  EXPECT_EQ((V{mat_el(&m, 0, 0), mat_el(&m, 0, 1), mat_el(&m, 0, 2), mat_el(&m, 0, 3)}),
            (V{1, 0, 1, 3}));
  EXPECT_EQ((V{mat_el(&m, 2, 0), mat_el(&m, 2, 1), mat_el(&m, 2, 2), mat_el(&m, 2, 3)}),
            (V{2, 5, -1, 4}));
  EXPECT_EQ(mat_el(&m, 4, 0), 4);
  int32_t n = 0;
  const StripeElement *rows = stripe_of("rules", RES_EMAT, false, &n);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(n, 5);
  EXPECT_STREQ(rows[0].name, "x");
  // The operator is kept apart from the name in the row stripe, so the row of L.x has name x and
  // operator L.
  EXPECT_STREQ(stripe_get_op(rows, 4), "L");

  // Without rules: 1 x 4 zeros.
  eret_clear();
  // eret_clear discards the rule list along with the e() results, so the next rules_post starts
  // without rules.
  ASSERT_EQ(obj_lookup("rules", RULES_OBJTYPE), nullptr);
  ASSERT_EQ(rules_post(), 0);
  mat_cur_type = RES_EMAT;
  mat_open("rules", &m);
  ASSERT_NE(m.el, nullptr);
  EXPECT_EQ(m.rows, 1);
  EXPECT_EQ(m.cols, 4);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(mat_el(&m, 0, j), 0);
}

TEST_F(Sample, TheRuleListHoldsMatsizeRules) {
  // The capacity follows matsize: ten rules fit, and the eleventh is refused with 9522.
  matsize = 10;
  const MlRule r = rule(RULE_COLLINEAR, "x", "", 0, 0, 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(rule_record(&r), 0) << i;
  EXPECT_EQ(rule_record(&r), 9522);
}

TEST_F(Sample, OutcomeNamesIndexesAndLabels) {
  const double bv[] = {1, 2, 3};
  mat_cur_type = EST_POSTED_OBJTYPE;
  // The last argument is an upper index, so 0 to 2 stores three outcome values. In the same way _b
  // below has rows 0 to 1 and columns 0 to 2: two equations for three outcomes.
  ASSERT_NE(mat_store_rowvec("_bv", bv, 0, 2), nullptr);
  MatrixView b;
  const double coefs[] = {0, 0, 0, 0, 0, 0};
  mat_cur_type = EST_POSTED_OBJTYPE;
  ASSERT_NE(mat_store("_b", MAT_DENSE, coefs, 3, 0, 1, 0, 2), nullptr);
  est_kind = 4;
  char buf[40];
  EXPECT_STREQ(est_outcome_name(1, buf, sizeof buf), "2");
  // An index beyond the three stored values is named by its position counted from 1, so index 4
  // gives "#5".
  EXPECT_STREQ(est_outcome_name(4, buf, sizeof buf), "#5");
  EXPECT_STREQ(est_outcome_name(5, buf, sizeof buf), "#6");
  EXPECT_EQ(est_outcome_index("#0"), -1);
  // "#k" names an equation counted from 1 and gives row k - 1 of _b; numbers without a row give
  // -1.
  EXPECT_EQ(est_outcome_index("#1"), 0);
  EXPECT_EQ(est_outcome_index("#2"), 1);
  EXPECT_EQ(est_outcome_index("#3"), -1);  // "_b" has two rows
  EXPECT_EQ(est_outcome_index("#x"), -1);
  EXPECT_EQ(est_outcome_index(" 1"), 0);
  // A plain number is looked up among the outcome values. 3 is an outcome but has no row in _b, so
  // it gets a code of its own instead of an index.
  EXPECT_EQ(est_outcome_index("3"), EST_LAST_OUTCOME);
  EXPECT_EQ(est_outcome_index("4"), -1);
  EXPECT_EQ(est_outcome_index("abc"), -1);
  // -2 means that the name was not found. It differs from the -1 that malformed text gives further
  // down.
  EXPECT_EQ(est_outcome_by_name("a"), -2);  // no "_bn"
  EXPECT_EQ(est_outcome_by_name(std::string(33, 'a').c_str()), -2);

  // Labels of the outcome values become "_bn".
  data("y = _n", 3);
  // The value 2 is deliberately left without a label.
  ASSERT_EQ(run("label define yl 1 low 3 high"), 0);
  ASSERT_EQ(run("label values y yl"), 0);
  ASSERT_EQ(est_outcome_labels(var_index("y")), 0);
  EXPECT_STREQ(est_outcome_name(0, buf, sizeof buf), "low");
  EXPECT_STREQ(est_outcome_name(1, buf, sizeof buf), "2");  // no label: the value
  EXPECT_EQ(est_outcome_by_name("low"), 0);
  // Enclosing quotes are removed before the comparison. An empty pair and an unclosed quote are
  // errors, -1, rather than unknown names.
  EXPECT_EQ(est_outcome_by_name("\"high\""), EST_LAST_OUTCOME);
  EXPECT_EQ(est_outcome_by_name("\"\""), -1);
  EXPECT_EQ(est_outcome_by_name("\"low"), -1);
  EXPECT_EQ(est_outcome_by_name("mid"), -2);
  EXPECT_EQ(est_outcome_index("high"), EST_LAST_OUTCOME);
  // Lookup by value still works once labels exist.
  EXPECT_EQ(est_outcome_index("2"), 1);
}

TEST_F(Sample, EquationColumnsOfTheColumnStripe) {
  StripeElement *s = stripe_create("colnames", EST_STRIPE_OBJTYPE, 5);
  ASSERT_NE(s, nullptr);
  // Equation a has columns 0 and 1, equation b columns 2 to 4.
  const char *eqs[] = {"a", "a", "b", "b", "b"};
  for (int i = 0; i < 5; ++i) stripe_set(s, i, eqs[i], "", "x");
  int32_t first = -1, last = -1;
  // False means that the equation was found. The bounds are half-open: a is 0 to 2 and b is 2 to
  // 5, so last - first is the number of columns. Equation 2 does not exist and gives true.
  EXPECT_FALSE(est_eq_cols(0, &first, &last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  EXPECT_FALSE(est_eq_cols(1, &first, &last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
  EXPECT_TRUE(est_eq_cols(2, &first, &last));
}

}  // namespace
