// The Tovi dictionary: scoped and unscoped function lookups, what may be
// changed while Tovi runs, the statement counter's reset of cached
// lookups, memory accounting and the dump's repair of m_albytes.
#include <regex>

#include "engine/output/output.h"
#include "support/recorder.h"
#include "tovi_fixture.h"

namespace {

using Dictionary = ToviTest;

// A scoped function is created under its program's name, which serves as its store key, and only
// then is its name field overwritten with the function's own name. Two programs can thus each have
// an f.
tovi_value *scoped(const char *program, const char *name) {
  tovi_value *f = tovi_function(program, 8);
  f->scope = 1;
  snprintf(f->name, sizeof f->name, "%s", name);
  return f;
}

TEST_F(Dictionary, ScopedFunctionsAreFoundThroughTheirPrograms) {
  tovi_value *in_a = scoped("proga", "f");
  tovi_value *in_b = scoped("progb", "f");
  EXPECT_EQ(tovi_find_function("f", "proga"), in_a);
  EXPECT_EQ(tovi_find_function("f", "progb"), in_b);
  EXPECT_EQ(tovi_find_function("f", nullptr), nullptr);
  EXPECT_EQ(tovi_find_function("f", "progc"), nullptr);
  // With a plain f present, a scoped one still wins for its own program; a program without one
  // falls back to the plain f.
  tovi_value *plain = tovi_function("f", 8);
  EXPECT_EQ(tovi_find_function("f", "proga"), in_a);
  EXPECT_EQ(tovi_find_function("f", ""), plain);
  EXPECT_EQ(tovi_find_function("f", "progc"), plain);
  char out[80];
  EXPECT_EQ(tovi_function_qualname("f", "proga", out), 0);
  EXPECT_STREQ(out, "proga.f");
  EXPECT_EQ(tovi_function_qualname("f", nullptr, out), 0);
  EXPECT_STREQ(out, "f");
  // No fallback here: progc has no f of its own, so the result is 1 although tovi_find_function
  // returns the plain one.
  EXPECT_EQ(tovi_function_qualname("f", "progc", out), 1);
  EXPECT_EQ(tovi_function_qualname("g", nullptr, nullptr), 1);
  // Renaming relinks the store key.
  tovi_function_rename(plain, "g");
  EXPECT_EQ(tovi_find_function("g", nullptr), plain);
  EXPECT_EQ(tovi_find_function("f", nullptr), nullptr);
  EXPECT_EQ(tovi_next_private("proga", nullptr), in_a);
  EXPECT_EQ(tovi_next_private("proga", in_a), nullptr);
}

TEST_F(Dictionary, NamedValueLookupsByLevel) {
  tovi_value *g = tovi_alloc_global("x", TV_REAL, 1, 1);
  tovi_reals(g)[0] = 3;
  EXPECT_EQ(tovi_find_global("x"), g);
  EXPECT_EQ(tovi_global_real("x", -1), 3);
  EXPECT_EQ(tovi_global_real("y", -1), -1);
  tovi_value *local = tovi_alloc("y", TV_REAL, 1, 1);
  local->level = 0;  // declared by the interactive statement
  EXPECT_EQ(tovi_find_global("y"), nullptr);
  EXPECT_EQ(tovi_find_named("y"), local);
  // Lookup by name sees the value at level 0 but not at level 2, where it can be neither listed
  // nor dropped, though it still counts as an object.
  local->level = 2;  // a running function's
  EXPECT_EQ(tovi_find_named("y"), nullptr);
  EXPECT_FALSE(tovi_listable(local));
  EXPECT_FALSE(tovi_drop_name(local));
  EXPECT_TRUE(tovi_is_named_global(g));
  EXPECT_EQ(tovi_object_count(), 2);
  tovi_drop_global("x");
  EXPECT_EQ(tovi_find_global("x"), nullptr);
  EXPECT_EQ(tovi_object_count(), 1);
}

TEST_F(Dictionary, MayChangeOnlyWhatTheStackDoesNotHold) {
  ASSERT_FALSE(tovi_stack_alloc());
  tovi_value *arg = tovi_alloc_global("a", TV_REAL, 1, 1);
  tovi_value *other = tovi_alloc_global("b", TV_REAL, 1, 1);
  *++vm_top = arg;
  // The stack entry is made by hand, so the count is raised and later lowered to match. The stack
  // matters only while a program runs: at tovi_depth 0 the same value may change with its count
  // still raised.
  ++arg->refs;
  tovi_depth = 1;
  EXPECT_FALSE(tovi_may_change(arg));
  EXPECT_TRUE(tovi_may_change(other));
  tovi_depth = 0;
  EXPECT_TRUE(tovi_may_change(arg));
  --vm_top;
  --arg->refs;
  tovi_value *f = tovi_function("f", 8);
  EXPECT_TRUE(tovi_may_change(f));
  ++f->refs;  // a pointer to it
  EXPECT_FALSE(tovi_may_change(f));
  --f->refs;
}

// A function whose code has two lookups, one after an early return, and a
// real pool after them.
std::vector<int32_t> code_with_lookups() {
  // The lookups begin at words 2 and 9 with 138; the three words after each, 3 to 5 and 10 to 12,
  // are the cached part that a reset zeroes. Word 18 lies in the pool and must survive.
  return {1000, 1000, 138, 5, 9, 9, 1, 0x66, 30, 138, 5, 9, 9, 1, 0x67, 3, 82, 38, 1, 0, 0};
}

TEST_F(Dictionary, StampResetClearsEveryCachedLookup) {
  const std::vector<int32_t> words = code_with_lookups();
  tovi_value *f = tovi_function("f", (int32_t)words.size() * 4);
  memcpy(f->data, words.data(), words.size() * 4);
  f->rows = (int32_t)words.size();
  f->org = 1;  // autoloaded
  f->stamp = 77;
  tovi_value *g = tovi_function("g", 8);
  g->stamp = 77;
  // One below the largest int32. The reset restarts the counter at 2 and gives the autoloaded f
  // stamp 1, so f stays older than the counter; g, not marked autoloaded, keeps 77.
  tovi_stamp = 2147483646;
  tovi_stamp_reset();
  EXPECT_EQ(tovi_stamp, 2);
  EXPECT_EQ(f->stamp, 1);
  EXPECT_EQ(g->stamp, 77);
  const int32_t *w = static_cast<int32_t *>(f->data);
  for (int at : {3, 4, 5, 10, 11, 12}) EXPECT_EQ(w[at], 0) << at;
  EXPECT_EQ(w[6], 1);
  EXPECT_EQ(w[18], 1);  // the pool is not read as code
  // The first reset zeroed the cached words, so they are put back to let the effect of
  // tovi_store_moved show.
  memcpy(f->data, words.data(), words.size() * 4);
  tovi_store_moved();
  EXPECT_EQ(w[4], 0);
  EXPECT_EQ(w[11], 0);
}

TEST_F(Dictionary, MemoryAccounting) {
  tovi_value *auto_f = tovi_function("af", 40);
  auto_f->org = 1;
  scoped("prog", "sf");
  tovi_function("of", 12);
  strings(1, 3, {"abc", "", "de"});  // 24 bytes and 5 characters
  real(2, 2);                        // 32 bytes
  tovi_memory_record rec;
  tovi_memory_totals(&rec);
  EXPECT_EQ(rec.n_autoloaded, 1);
  EXPECT_EQ(rec.n_scoped, 1);
  EXPECT_EQ(rec.n_other, 1);
  EXPECT_EQ(rec.n_values, 2);
  EXPECT_EQ(rec.n_total, 5);
  EXPECT_EQ(rec.b_autoloaded, 40);
  EXPECT_EQ(rec.b_scoped, 8);
  EXPECT_EQ(rec.b_other, 12);
  // Three string slots of 8 bytes plus 5 characters, then four doubles: 61. The total below adds
  // 68 bytes of overhead for each of the 5 objects, 340 in all, which tovi_memory_used leaves out.
  EXPECT_EQ(rec.b_values, 24 + 5 + 32);
  EXPECT_EQ(rec.overhead, 68 * 5);
  EXPECT_EQ(rec.b_total, 40 + 8 + 12 + 61 + 340);
  EXPECT_EQ(tovi_memory_used(), 40u + 8 + 12 + 61);
  // A freed 1x1 real is kept for reuse, and shows up as the one free entry among 250 scalars.
  tovi_free_value(real(1, 1));
  tovi_describe_record d;
  tovi_describe_detail(&d);
  EXPECT_EQ(d.scalars_total, 250);
  EXPECT_EQ(d.scalars_free, 1);
}

std::string masked(std::string text) {
  // Addresses change from run to run. The quote in the pattern ties the match to the two columns
  // before the name; without it the leading 1 would be taken for an address.
  return std::regex_replace(text, std::regex(" [0-9a-f]+ [0-9a-f]+ '"), " ADDR ADDR '");
}

TEST_F(Dictionary, DumpListsObjectsAndRepairsTheAutoloadCount) {
  {
    OutputRecorder rec;
    tovi_dict_dump();
    EXPECT_EQ(rec.all(),
              "al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n"
              "0 scalars free\n0 headers free\nm_albytes = 0 verified\n");
  }
  tovi_value *f = tovi_function("fn", 16);
  f->rows = 4;
  tovi_alloc("x", TV_REAL, 1, 2);
  // Deliberately wrong: fn is not marked autoloaded, so the true sum is 0. The dump reports the
  // mismatch as output of class OUT_ERROR and resets the count.
  m_albytes = 5;
  OutputRecorder rec;
  tovi_dict_dump();
  EXPECT_EQ(masked(rec.all()),
            "al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc\n"
            " 1 ADDR ADDR 'fn'                 16  44  -1      4      0   0   0   1\n"
            " 1 ADDR ADDR 'x'                  16  43  -1      1      2   0   0   1\n"
            "0 scalars free\n0 headers free\nm_albytes = 5  actual = 0; reset\n");
  EXPECT_EQ(rec.writes.back().cls, OUT_ERROR);
  EXPECT_EQ(m_albytes, 0u);
  // After an autoloaded function is freed the count still verifies.
  f->org = 1;
  m_albytes = 16;
  tovi_free_function(f);
  EXPECT_EQ(m_albytes, 0u);
}

TEST_F(Dictionary, OrphansUnloadingAndClearing) {
  tovi_alloc("", TV_REAL, 1, 1);  // nobody holds it
  tovi_value *held = real(1, 1);
  held->refs = 1;
  tovi_free_orphans();
  EXPECT_EQ(live_values().size(), 1u);
  tovi_value *a1 = tovi_function("a1", 8), *a2 = tovi_function("a2", 8);
  a1->org = a2->org = 1;
  m_albytes = 16;
  // This reference is what keeps a2 loaded; only a1's 8 bytes leave the count of 16.
  ++a2->refs;
  tovi_unload_autoloaded();
  EXPECT_EQ(tovi_find_function("a1", nullptr), nullptr);
  EXPECT_EQ(tovi_find_function("a2", nullptr), a2);
  EXPECT_EQ(m_albytes, 8u);
  --a2->refs;
  // Clearing keeps the programs' functions.
  tovi_value *mine = scoped("prog", "f");
  tovi_alloc_global("g", TV_REAL, 1, 1);
  EXPECT_TRUE(tovi_holds_objects());
  // Even the value with a reference goes, and so does a2. The scoped f stays, yet it does not make
  // tovi_holds_objects true.
  tovi_clear();
  EXPECT_TRUE(live_values().empty());
  EXPECT_EQ(tovi_next_function(nullptr), mine);
  EXPECT_EQ(tovi_next_function(mine), nullptr);
  EXPECT_FALSE(tovi_holds_objects());
  EXPECT_EQ(tovi_header_cache_count(), 0);
  tovi_drop_private("prog");
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
  // Objects of another kind cannot lose their names.
  OutputRecorder rec;
  void *other = obj_create("z", 2, 0, sizeof(tovi_value));
  tovi_unname(static_cast<tovi_value *>(other));
  EXPECT_EQ(rec.all(), "object not function or matrix\n");
  obj_delete(other);
}

}  // namespace
