// Percentiles of one variable through a sorted index: the default and the
// interpolating definitions, and the cumulative-weight rule, whose walk
// must end at the last selected row even when the weights, read again, no
// longer reach the total they had.
#include <gtest/gtest.h>

#include <vector>

#include "core/data_fixture.h"
#include "engine/core/indexsort.h"
#include "engine/estim/pctile.h"
#include "engine/expr/compile.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/startup.h"

namespace {

struct Pctile : DataArea {
  enum { X = 1, INDEX = 2, W = 3 };
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    ASSERT_EQ(add(TYPE_LONG, "index"), 0);
    ASSERT_EQ(add(TYPE_DOUBLE, "w"), 0);
  }
  void TearDown() override {
    weight_spec = {};
    achar_free();
    DataArea::TearDown();
  }
  // The values in the order given, the index sorted by them.
  void load(const std::vector<double> &xs, const std::vector<double> &ws = {}) {
    ASSERT_EQ(data_growobs((int64_t)xs.size()), 0);
    dataset.N = (int32_t)xs.size();
    for (int i = 1; i <= dataset.N; ++i) {
      data_putnum(X, i, xs[(size_t)i - 1]);
      data_putnum(W, i, ws.empty() ? 1 : ws[(size_t)i - 1]);
      data_putlong(INDEX, i, i);
    }
    ASSERT_EQ(sort_index_byvar(X, INDEX, 1, dataset.N), 0);
  }
  void weighted(uint8_t type) {
    std::string text = "w";
    tok_set(text.c_str());
    ASSERT_EQ(expr_compile(&weight_spec.exp, EXPR_REQ_NUM, false, false), 0);
    weight_spec.given = 1;
    weight_spec.type = weight_spec.type_copy = type;
  }
  std::vector<double> run(std::vector<double> p, bool altdef, double scale, double total) {
    EXPECT_EQ(pctile_values(X, INDEX, dataset.N, altdef, scale, total, (int)p.size(), p.data()), 0);
    return p;
  }
};

const std::vector<double> ten = {7, 3, 10, 1, 5, 9, 2, 8, 4, 6};

TEST_F(Pctile, UnweightedDefinitions) {
  load(ten);
  const struct {
    bool altdef;
    double scale;
    std::vector<double> p, want;
  } cases[] = {
      // P = 5 is an integer: the mean of x(5) and x(6); P = 2.5 gives x(3).
      {false, 100, {25, 50}, {3, 5.5}},
      // P = 2.75 interpolates; below 1 the smallest, beyond n the largest.
      {true, 100, {5, 25, 50, 99}, {1, 2.75, 5.5, 10}},
      // Quartiles on the scale 4, as nquantiles(4) asks for them.
      {false, 4, {1, 2, 3}, {3, 5.5, 8}},
  };
  for (const auto &c : cases) EXPECT_EQ(run(c.p, c.altdef, c.scale, 10), c.want) << c.altdef;
}

TEST_F(Pctile, EqualWeightsGiveTheDefaultDefinition) {
  load(ten);
  const std::vector<double> p = {1, 10, 25, 50, 75, 90, 99};
  const std::vector<double> plain = run(p, false, 100, 10);
  weighted(WGT_FW);
  EXPECT_EQ(run(p, false, 100, 10), plain);
}

TEST_F(Pctile, WeightsThatNoLongerAddUpStopAtTheLastRow) {
  // The largest value's weight now reads 0, and the total is more than the
  // weights give: the targets of 50 and 99 lie beyond the last row, which
  // answers for them.
  load({3, 1, 2}, {0, 1, 1});
  weighted(WGT_AW);
  EXPECT_EQ(run({10, 50, 99}, false, 100, 6), (std::vector<double>{1, 3, 3}));
}

}  // namespace
