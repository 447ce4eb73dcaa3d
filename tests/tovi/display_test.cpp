// Value display: strings with unprintable bytes in hexadecimal, long
// strings cut in a table but whole as a scalar, the list form when no
// column fits, and empty matrices printing nothing.
#include <string>

#include "engine/session/settings.h"
#include "support/recorder.h"
#include "tovi/compiler/vm/display.h"
#include "tovi_fixture.h"

namespace {

using Display = ToviTest;

TEST_F(Display, UnprintableBytesShowInHexadecimal) {
  OutputRecorder rec;
  tovi_value *v = strings(1, 1, {std::string("a\x01\x02" "b\xff", 5)});
  tovi_show_scalar(v);
  EXPECT_EQ(rec.all(), "  a{it}0102{rm}b{it}ff{rm}\n");
  tovi_free_value(v);
}

TEST_F(Display, LongStringsAreCutInATableOnly) {
  const std::string text(1500, 'q');
  tovi_value *v = strings(1, 2, {text, "b"});
  const int32_t saved = linesize;
  linesize = 255;
  {
    OutputRecorder rec;
    tovi_show_matrix(v);
    // W = 1000 does not fit: the list form, each element whole.
    EXPECT_NE(rec.all().find("  [1, 1] = " + text + "\n"), std::string::npos);
  }
  linesize = saved;
  tovi_free_value(v);
  tovi_value *s = strings(1, 1, {text});
  OutputRecorder rec;
  tovi_show_scalar(s);
  EXPECT_EQ(rec.all(), "  " + text + "\n");
  tovi_free_value(s);
}

TEST_F(Display, EmptyMatrixPrintsNothing) {
  OutputRecorder rec;
  tovi_value *v = real(0, 3);
  tovi_show_matrix(v);
  EXPECT_EQ(rec.all(), "");
  tovi_free_value(v);
}

TEST_F(Display, HermitianMatrixIsLabelled) {
  OutputRecorder rec;
  tovi_value *h = complex(2, 2, {1, 2, 2, 3}, {0, 1, -1, 0});
  tovi_show_matrix(h);
  EXPECT_EQ(rec.literal().find("[Hermitian]"), 0u);
  tovi_free_value(h);
}

}  // namespace
