// A live graph takes naturally white from the current scheme's
// ".system.naturally_white": a text beginning with "1" records 1, with "0"
// records 2, anything else nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "class/class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/session/settings.h"
#include "gph_fixture.h"

namespace {

struct GphScheme : ClassStore {
  char saved[sizeof curscm];
  void SetUp() override {
    ClassStore::SetUp();
    expect_empty = false;
    std::memcpy(saved, curscm, sizeof saved);
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    gph_stream_close(&gph_builtin.stream);
    std::memset(&gph_builtin, 0, sizeof gph_builtin);
    gph_builtin_init();
    cls_key type;
    ASSERT_EQ(cls_new_classtype(&type, "scm"), 0);
    ASSERT_EQ(cls_new_named(nullptr, "sch", "scm", false), 0);
    std::strcpy(curscm, "sch");
  }
  void TearDown() override {
    std::memcpy(curscm, saved, sizeof saved);
    gph_stream_close(&gph_builtin.stream);
    ClassStore::TearDown();
  }
  // naturally white as the scheme's text gives it; the bytes recorded for it.
  std::string recorded(const char *text) {
    const cls_key sch = cls_find_key("sch");
    cls_key sys = 0;
    EXPECT_EQ(cls_setmember_instance(sch, "system", "scm", &sys), 0);
    if (text) {
      EXPECT_EQ(cls_setmember_string(sys, "naturally_white", text), 0);
    }
    (void)gph_page_begin(&gph_builtin, 6, 4, 32000, 32000, 255, 255, 255, 0, 2);
    return hex(std::string(reinterpret_cast<const char *>(gph_builtin.stream.buf) + 4, 3));
  }
};

TEST_F(GphScheme, NaturallyWhiteFromTheScheme) {
  EXPECT_EQ(recorded("1 yes"), "94 20 01");
  EXPECT_EQ(gph_builtin.naturally_white, 1);
}

TEST_F(GphScheme, NaturallyWhiteZeroIsTwo) { EXPECT_EQ(recorded("0"), "94 20 02"); }

TEST_F(GphScheme, AnyOtherTextRecordsNothing) {
  EXPECT_EQ(recorded("yes"), "00 00 7D");  // the page record follows the header
  EXPECT_EQ(gph_builtin.naturally_white, 0);
}

}  // namespace
