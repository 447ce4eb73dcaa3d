// What the engine's commands see of Tovi: set memory with only cached
// headers left and with a global held, program dir and program drop of a
// program's private functions, and discard of autoloaded functions.
#include "core/scratch_dir.h"
#include "engine/core/tmpfiles.h"
#include "interp/programs_fixture.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "tovi_fixture.h"

namespace {

// Runs engine commands through exec() against functions and globals that the tests build directly,
// then checks the return code, the recorded text and what Tovi still holds. The scratch folder
// stands before tmp_env because members are initialized in the order they are declared, and
// tmp_env reads tmp.path. Each test starts from a reset machine, and teardown discards Tovi's
// contents before the base fixture goes down.
class Hooks : public ProgramsDataTest {
 protected:
  ScratchDir tmp;
  ScopedTmpFolder tmp_env{tmp.path};
  void SetUp() override {
    ProgramsDataTest::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    tovi_reset_machine();
  }
  void TearDown() override {
    tovi_discard_everything();
    tmp_erase_marker();
    ProgramsDataTest::TearDown();
  }
};

TEST_F(Hooks, SetMemoryEmptiesTheCachesBeforeTheStoreMoves) {
  std::vector<tovi_value *> made;
  for (int i = 0; i < 20; ++i) made.push_back(tovi_new_real(i));
  // Freeing the twenty reals is what puts headers in the cache; without it the count checked
  // before the command could be 0 and the test would prove nothing.
  for (tovi_value *v : made) tovi_free_value(v);
  tovi_value *mine = tovi_function("prog", 64);
  mine->scope = 1;
  // Sixteen words of four bytes make up the 64 bytes asked for.
  mine->rows = 16;
  memset(mine->data, 0, 64);
  ASSERT_GT(tovi_header_cache_count(), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("set memory 2m"), 0) << rec.all();
  EXPECT_EQ(tovi_header_cache_count(), 0);
  EXPECT_EQ(tovi_block_cache_count(), 0);
  // The program's function came back, at a new address.
  tovi_value *back = tovi_next_function(nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->rows, 16);
  made.clear();
  // The added half sets these values apart from the first batch, so a block still carrying old
  // contents would show.
  for (int i = 0; i < 20; ++i) made.push_back(tovi_new_real(i + 0.5));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tovi_reals(made[(size_t)i])[0], i + 0.5);
  for (tovi_value *v : made) tovi_free_value(v);
}

TEST_F(Hooks, SetMemoryRefusedWhileAGlobalIsHeld) {
  tovi_alloc_global("g", TV_REAL, 1, 1);
  OutputRecorder rec;
  EXPECT_EQ(exec("set memory 2m"), 4);
  EXPECT_PRED2(contains, rec.literal(),
               "no; Tovi has not been cleared\n(type -clear tovi- to clear Tovi)\n");
  EXPECT_NE(tovi_find_global("g"), nullptr);
  tovi_depth = 1;
  rec.clear();
  // The global is still held here, yet the message expected is the one for running code.
  EXPECT_EQ(exec("set memory 2m"), 4);
  EXPECT_PRED2(contains, rec.literal(), "no; Tovi is running");
  tovi_depth = 0;
}

TEST_F(Hooks, SetMemoryClearsUnscopedFunctionsWhenNothingIsLost) {
  tovi_value *f = tovi_function("loaded", 8);
  f->org = 1;
  // Set by hand to the function's 8 bytes, so the 0 checked at the end shows that the command gave
  // them back.
  m_albytes = 8;
  OutputRecorder rec;
  EXPECT_EQ(exec("set memory 2m"), 0) << rec.all();
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
  EXPECT_EQ(m_albytes, 0u);
}

TEST_F(Hooks, ProgramDirAndDropSeePrivateFunctions) {
  {
    OutputRecorder defining;
    ASSERT_EQ(run("program define FOO\n  display 1\nend\n"), 0);
    ASSERT_NE(prog_find("FOO", "", 1), nullptr) << defining.all();
  }
  tovi_value *f = tovi_function("FOO", 100);
  f->scope = 1;
  // Only the name is overwritten; the listing still puts FOO in front, as FOO.f().
  snprintf(f->name, sizeof f->name, "f");
  OutputRecorder rec;
  EXPECT_EQ(exec("program dir"), 0);
  // Worked out before the drop, since f no longer exists after it.
  const uint32_t size = obj_head(f)->size + 100;
  char want[40];
  snprintf(want, sizeof want, " tovi %8u  FOO.f()\n", size);
  EXPECT_PRED2(contains, rec.literal(), want);
  EXPECT_EQ(exec("program drop FOO"), 0);
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
}

TEST_F(Hooks, DiscardFreesAutoloadedFunctionsNothingUses) {
  tovi_value *idle = tovi_function("idle", 8), *used = tovi_function("used", 8);
  idle->org = used->org = 1;
  m_albytes = 16;
  // One extra count makes the function look in use, which is all that sets it apart from idle.
  ++used->refs;
  EXPECT_EQ(exec("discard"), 0);
  EXPECT_EQ(tovi_find_function("idle", nullptr), nullptr);
  EXPECT_EQ(tovi_find_function("used", nullptr), used);
  --used->refs;
}

}  // namespace
