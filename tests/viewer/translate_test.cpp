// The translator table's names and codes, and the graph translators' error
// table: each message in the error class with its code, no message outside.
#include "viewer/translate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/output/output.h"
#include "support/recorder.h"

namespace {

TEST(TranslatorTable, CodesAreUniqueAndNamesMatchExactly) {
  std::set<int> codes;
  // The loop must bind by reference: translator_of is compared by address with the table's own
  // entry, which a copy would not match.
  for (const Translator &t : translators) {
    EXPECT_TRUE(codes.insert(t.code).second) << t.name;
    EXPECT_EQ(translator_code(t.name), t.code);
    EXPECT_EQ(translator_of(t.code), &t);
    EXPECT_NE(t.code, 18);
    EXPECT_TRUE(t.code < 26 || t.code > 29) << t.name;
  }
  // A name that is not found gives 0, be it in another case, cut short or empty.
  EXPECT_EQ(translator_code("results2txt"), 0);  // window kinds keep their case
  EXPECT_EQ(translator_code("qtag2tx"), 0);
  EXPECT_EQ(translator_code(""), 0);
  EXPECT_EQ(translator_of(18), nullptr);
}

// The numbers 0 and 9 lie just outside the known 1 to 8 and give the fallback code 600 without any
// output.
TEST(TranslatorTable, GraphErrors) {
  const struct {
    int n;
    const char *msg;
    int rc;
  } cases[] = {
      {1, "could not initialize input file", 603}, {2, "no Graph window open", 601},
      {3, "could not read from Graph window", 692}, {4, "could not initialize printer", 693},
      {5, "error sending to printer", 693},         {6, "could not initialize metafile", 693},
      {7, "error creating metafile", 693},          {8, "could not find Graph window", 693},
      {0, "", 600},                                 {9, "", 600},
  };
  for (const auto &c : cases) {
    // A fresh recorder for each case keeps the text of one error out of the next.
    OutputRecorder rec;
    EXPECT_EQ(tr_graph_error(c.n), c.rc) << c.n;
    std::string text;
    bool error_class = true;
    for (const RecordedWrite &w : rec.writes) {
      text += w.text;
      // Empty writes and a lone newline may come in any class; other text must be in the error
      // class. The pieces are joined first, so it does not matter how a message is split into
      // writes.
      if (!w.text.empty() && w.text != "\n") error_class &= w.cls == OUT_ERROR;
    }
    if (c.msg[0]) {
      EXPECT_EQ(text, std::string(c.msg) + "\n") << c.n;
      EXPECT_TRUE(error_class) << c.n;
    } else {
      EXPECT_EQ(text, "") << c.n;
    }
  }
}

}  // namespace
