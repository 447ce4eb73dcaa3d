// Lists of object names are checked whole before a command acts on them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/interp/tokenizer.h"
#include "support/recorder.h"

namespace {

// Keeps one object named a, of type 15, in the store during a test and runs obj_parse_names over a
// given text. The return code, the printed message and the unread text are joined as
// code:output|rest, so one comparison checks all three.
class ObjNames : public ::testing::Test {
 protected:
  void SetUp() override { a = obj_create("a", 15, 0, 8); }
  void TearDown() override { obj_delete(a); }
  std::string run(const char *text, bool empty_ok = false, bool leave = false) {
    tok_set(text);
    OutputRecorder rec;
    const int rc = obj_parse_names(15, empty_ok, leave, "scalar");
    return std::to_string(rc) + ":" + rec.all() + "|" + tok_rest();
  }
  void *a = nullptr;
};

TEST_F(ObjNames, CheckedBeforeAnythingHappens) {
  EXPECT_EQ(run("a b"), "111:scalar b not found\n|");
  EXPECT_NE(obj_lookup("a", 15), nullptr);
  EXPECT_EQ(run("a 1x"), "198:1x invalid name\n|");
  EXPECT_EQ(run(" a"), "0:| a");  // set back to the start
  EXPECT_EQ(run("_all a"), "-1:|_all a");
  EXPECT_EQ(run("_all b"), "111:scalar b not found\n|");
  EXPECT_EQ(run(""), "100:name or _all required\n|");
  EXPECT_EQ(run("", true), "-2:|");
  EXPECT_EQ(run("a if 1"), "198:invalid syntax\n|a if 1");
  // With leave set, reading stays where the list ended, here at the comma, instead of going back
  // to the start as above.
  EXPECT_EQ(run("a, x", false, true), "0:|, x");
  EXPECT_EQ(run("a a", false, true), "0:|");
}

}  // namespace
