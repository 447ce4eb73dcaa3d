// The output gate drops writes whose class is below the threshold.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "support/recorder.h"

TEST(OutputGate, ShowsOnlyClassesAtOrAboveThreshold) {
  OutputRecorder rec;
  for (int threshold : {0, 2, 3, 5}) {
    for (int cls = 0; cls <= 4; ++cls) {
      rec.clear();
      out_threshold = (unsigned char)threshold;
      out_class = (unsigned char)cls;
      out_text("x");
      EXPECT_EQ(rec.writes.size(), cls >= threshold ? 1u : 0u)
          << "class " << cls << " threshold " << threshold;
    }
  }
  out_threshold = 0;
}
