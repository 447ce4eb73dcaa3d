// The series records on a device context: the point cloud's mapping onto
// its box, the connect rules of a scatter line, and the label names of
// scatter labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/serset.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "tests/interp/programs_fixture.h"

namespace {

// A device context that writes down its moves and lines.
struct Trace {
  std::vector<std::string> ops;
  GdiDc dc{&OPS, this};
  static void add(void *impl, const std::string &s) { static_cast<Trace *>(impl)->ops.push_back(s); }
  static constexpr GdiDcOps OPS = {
      [](void *, int32_t, int32_t, int32_t, int32_t) {},
      [](void *i, int32_t x, int32_t y) { add(i, "m " + std::to_string(x) + " " + std::to_string(y)); },
      [](void *i, int32_t x, int32_t y) { add(i, "l " + std::to_string(x) + " " + std::to_string(y)); },
      [](void *, int32_t, int32_t, int32_t, int32_t) {},
      [](void *, uint32_t, int32_t) {},
      [](void *, uint32_t, bool) {},
      [](void *, int32_t, int32_t, int32_t, int32_t) {},
      [](void *, const int32_t *, int32_t) {},
      [](void *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {},
      [](void *i, int32_t x, int32_t y, uint32_t) {
        add(i, "p " + std::to_string(x) + " " + std::to_string(y));
      },
      nullptr,
      nullptr,
      // Texts: no extent, the text and its anchor written down.
      [](void *, const char *, int32_t *w, int32_t *h, int32_t *a, int32_t *l) { *w = *h = *a = *l = 0; },
      [](void *i, int32_t x, int32_t y, const char *text) {
        add(i, "t " + std::to_string(x) + " " + std::to_string(y) + " [" + text + "]");
      },
      nullptr,
      nullptr,
  };
};

class GdevSeries : public ProgramsDataTest {
 protected:
  ScopedTmpFolder tmp_env{dir.path};
  GraphContext ctx{};
  void SetUp() override {
    ProgramsDataTest::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    serset_init();
    // A device as large as the page: device and graph units agree up to
    // the flipped vertical axis.
    ctx.page_width = ctx.page_height = 32001;
    ctx.dev_rect[2] = ctx.dev_rect[3] = 32002;
    ctx.xbeta = ctx.ybeta = 1;
    ctx.xtransform = ctx.ytransform = 1;
    ctx.symbol = 0;
    ctx.symbolsize = 0;
  }
  void TearDown() override {
    serset_drop_all();
    tmp_erase_marker();
    ProgramsDataTest::TearDown();
  }
  // A serset of two double variables with these observations; its id.
  int32_t make(const std::vector<std::pair<double, double>> &obs) {
    serset_begin();
    EXPECT_FALSE(serset_add_var("a", "%9.0g", TYPE_DOUBLE));
    EXPECT_FALSE(serset_add_var("b", "%9.0g", TYPE_DOUBLE));
    EXPECT_EQ(serset_commit(), 0);
    for (const auto &[a, b] : obs) {
      unsigned char *rec = serset_append_obs();
      serset_put_value(rec, 0, a);
      serset_put_value(rec, 1, b);
    }
    EXPECT_EQ(serset_build_end(0), 0);
    return serset_current_id();
  }
};

TEST_F(GdevSeries, PointCloudMapsOntoItsBox) {
  ctx.serset = make({{1, 3}, {5, 1}});
  ctx.xvar = 0, ctx.yvar = 1;
  const int32_t box[4] = {0, 0, 1000, 2000};
  std::copy(box, box + 4, ctx.op_cloud_box);
  Trace t;
  gdev_series(&ctx, &t.dc, GPH_OP_POINTCLOUD);
  // The first variable's maximum and the second's minimum: horizontal 0,
  // vertical 1000.
  EXPECT_EQ(ctx.cur_x, 0);
  EXPECT_EQ(ctx.cur_y, 1000);
  ASSERT_EQ(t.ops.size(), 2u);
}

TEST_F(GdevSeries, ScatterLineConnectRules) {
  struct Case {
    uint8_t type, missing;
    std::vector<std::pair<double, double>> obs;
    std::vector<std::string> ops;  // device y = 32002 - y
  };
  const double M = sys_missing;
  const std::vector<Case> cases = {
      {1, 0, {{0, 0}, {10, 10}}, {"m 0 32002", "l 10 31992"}},
      {2, 0, {{0, 0}, {10, 10}}, {"m 0 32002", "l 10 32002", "l 10 31992"}},
      {3, 0, {{0, 0}, {10, 10}}, {"m 0 32002", "l 0 31992", "l 10 31992"}},
      {4, 0, {{0, 0}, {10, 0}, {5, 0}, {15, 0}},
       {"m 0 32002", "l 10 32002", "m 5 32002", "l 15 32002"}},
      {1, 0, {{0, 0}, {M, 1}, {10, 0}}, {"m 0 32002", "m 10 32002"}},
      {1, 1, {{0, 0}, {M, 1}, {10, 0}}, {"m 0 32002", "l 10 32002"}},
  };
  for (const Case &k : cases) {
    ctx.serset = make(k.obs);
    ctx.xvar = 0, ctx.yvar = 1;
    ctx.connect_type = k.type;
    ctx.connect_missing = k.missing;
    Trace t;
    gdev_series(&ctx, &t.dc, GPH_OP_SCATTERLINE);
    EXPECT_EQ(t.ops, k.ops) << (int)k.type << " " << (int)k.missing;
    serset_drop_all();
  }
}

TEST_F(GdevSeries, ValueAndLabelTextsAtTheTransformedPoints) {
  // x, y, a number, a string; the second observation has no y.
  serset_begin();
  EXPECT_FALSE(serset_add_var("x", "%9.0g", TYPE_DOUBLE));
  EXPECT_FALSE(serset_add_var("y", "%9.0g", TYPE_DOUBLE));
  EXPECT_FALSE(serset_add_var("v", "%9.0g", TYPE_DOUBLE));
  EXPECT_FALSE(serset_add_var("s", "%9s", 3));
  EXPECT_EQ(serset_commit(), 0);
  struct Obs {
    double x, y, v;
    const char *s;
  };
  const double M = sys_missing;
  for (const Obs &o : {Obs{1, 2, 3, "ab1"}, Obs{4, M, 7.25, "ab2"}, Obs{5.9, 7, -2, "ab3"},
                       Obs{8, 9, missing_value(2), "ab4"}}) {
    unsigned char *rec = serset_append_obs();
    serset_put_value(rec, 0, o.x);
    serset_put_value(rec, 1, o.y);
    serset_put_value(rec, 2, o.v);
    serset_put_string(rec, 3, o.s);
  }
  ASSERT_EQ(serset_build_end(0), 0);
  const int32_t id = serset_current_id();
  // Graph x = 100 + 10 x, truncated; y as is (device y = 32002 - y).
  ctx.xalpha = 100, ctx.xbeta = 10;
  ctx.serset = id, ctx.xvar = 0, ctx.yvar = 1;
  struct Case {
    int32_t var;
    const char *format;
    std::vector<std::string> ops;
  };
  const std::vector<Case> cases = {
      {2, "", {"t 110 32000 [3]", "t 159 31995 [-2]", "t 180 31993 [.b]"}},
      {2, "%6.2f", {"t 110 32000 [3.00]", "t 159 31995 [-2.00]", "t 180 31993 [.b]"}},
      {3, "", {"t 110 32000 [ab1]", "t 159 31995 [ab3]", "t 180 31993 [ab4]"}},
      {3, "%-5s", {"t 110 32000 [ab1  ]", "t 159 31995 [ab3  ]", "t 180 31993 [ab4  ]"}},
  };
  for (const Case &k : cases) {
    ctx.op_label_var = k.var;
    snprintf(ctx.op_label_format, sizeof ctx.op_label_format, "%s", k.format);
    Trace t;
    gdev_series(&ctx, &t.dc, GPH_OP_SCATTERVALUE);
    EXPECT_EQ(t.ops, k.ops) << k.var << " " << k.format;
  }
  // Labels: the object's members named after the values; an empty member
  // draws nothing, and so does one that is not there (__D_M.b).
  cls_key cls = 0, obj = 0;
  ASSERT_EQ(cls_new_classtype(&cls, "gdevlbl"), 0);
  ASSERT_EQ(cls_new_named(&obj, "gdevlab", "gdevlbl", false), 0);
  const cls_key lab = cls_find_key("gdevlab");
  ASSERT_EQ(cls_setmember_string(lab, "__D_3", "three"), 0);
  ASSERT_EQ(cls_setmember_string(lab, "__D_N2", ""), 0);
  ctx.op_label_var = 2;
  ctx.op_object_key = (int32_t)lab;
  Trace t;
  gdev_series(&ctx, &t.dc, GPH_OP_SCATTERLABEL);
  EXPECT_EQ(t.ops, (std::vector<std::string>{"t 110 32000 [three]"}));
  EXPECT_EQ(serset_current_id(), id);
}

TEST(GdevLabels, MemberNamesOfValues) {
  char buf[64];
  gdev_label_name(3, buf, sizeof buf);
  EXPECT_STREQ(buf, "__D_3");
  gdev_label_name(-2, buf, sizeof buf);
  EXPECT_STREQ(buf, "__D_N2");
  gdev_label_name(missing_value(2), buf, sizeof buf);
  EXPECT_STREQ(buf, "__D_M.b");
}

}  // namespace
