// The diagonal titles of the scatterplot matrix: the split of a title too
// long for its cell at the blank nearest its middle.
#include <gtest/gtest.h>

#include <string>

#include "graphics/export/gr7matrix.h"

TEST(Gr7SplitMiddle, SplitsAtTheNearestBlankOrKeepsTheTextWhole) {
  struct Case {
    const char *text, *first, *second;
  } cases[] = {
      {"long title here", "long title", "here"},  // the right-hand blank is the nearer
      {"ab cdef", "ab", "cdef"},                  // only a blank on the left
      {"abc   def", "abc", "def"},                // blanks around the split dropped
      {"a bcdefghij", "a bcdefghij", ""},         // the end is reached on the right first
      {"nospaces", "nospaces", ""},
      {"x", "x", ""},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    std::string t = c.text;
    const std::string second = gr7_split_middle(&t);
    EXPECT_EQ(t, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}
