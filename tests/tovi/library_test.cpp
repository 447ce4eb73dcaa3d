// Container files of compiled functions at the byte level, loading members
// back, the refusal of unsound code, the extent texts of tovi describe and
// the trim of the autoload cache.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/session/settings.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/library/container.h"
#include "tovi/compiler/library/subcmds.h"
#include "tovi_fixture.h"

namespace {

struct Library : ToviTest {
  std::filesystem::path dir;
  void SetUp() override {
    ToviTest::SetUp();
    char tmpl[] = "/tmp/tovilibXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ToviTest::TearDown();
  }
  // A function returning a real scalar whose code is the given words after
  // the two header words.
  static tovi_value *function(const char *name, std::vector<int32_t> body) {
    body.insert(body.begin(), {1000, 0});
    tovi_value *f = tovi_function(name, (int32_t)(4 * body.size()));
    std::memcpy(f->data, body.data(), 4 * body.size());
    f->rows = (int32_t)body.size();
    f->cols = 1;
    f->eltype = 1;
    return f;
  }
  static std::vector<unsigned char> bytes(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static int32_t le32(const std::vector<unsigned char> &b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  }
};

TEST(DescribeTexts, Extents) {
  const struct {
    int rows, cols;
    const char *text;
  } cases[] = {{1, 1, ""}, {1, 3, "[3]"}, {3, 1, "[3]"}, {1, 0, "[0]"},
               {0, 1, "[0]"}, {0, 0, "[0,0]"}, {2, 3, "[2,3]"}};
  for (const auto &c : cases) EXPECT_EQ(tovi_extent_text(c.rows, c.cols), c.text) << c.rows << "x" << c.cols;
  EXPECT_EQ(tovi_signature_text(true, 1, 1), "auto real scalar");
  EXPECT_EQ(tovi_signature_text(false, 2, 3), "string rowvector");
  EXPECT_EQ(tovi_signature_text(false, 1, 5), "void");
  EXPECT_EQ(tovi_signature_text(false, 255, 0), "structdef matrix");
  EXPECT_EQ(tovi_signature_text(false, 9, 7), "unknown ?");
  EXPECT_EQ(tovi_version_text(1000), "10.0");
  EXPECT_EQ(tovi_version_text(850), "8.5");
  EXPECT_EQ(tovi_version_text(905), "9.05");
  EXPECT_EQ(tovi_version_text(1100), "11.0");
}

TEST_F(Library, ObjectFileLayoutBothCopiesAndFullContainer) {
  const std::string path = (dir / "lf.to").string();
  ASSERT_EQ(tovi_lib_create(path.c_str(), true), 0);
  // push 5, a real pool of one value: an operand word and an 8-byte real.
  const double half = 0.5;
  int32_t real_words[2];
  std::memcpy(real_words, &half, 8);
  tovi_value *f = function("lfa", {4, 7, 30, 38, 1, real_words[0], real_words[1]});
  tovi_value *g = function("lfb", {30});
  tovi_value *h = function("lfc", {30});
  tovi_libdir d;
  int rc = 0;
  FILE *fp = tovi_lib_open(path.c_str(), true, true, false, &d, &rc, nullptr);
  ASSERT_NE(fp, nullptr) << rc;
  EXPECT_EQ(tovi_lib_add(fp, &d, f), 0);
  EXPECT_EQ(tovi_lib_add(fp, &d, f), 602);
  EXPECT_EQ(tovi_lib_add(fp, &d, g), 0);
  EXPECT_EQ(tovi_lib_add(fp, &d, h), 611);
  fclose(fp);
  const auto b = bytes(path);
  ASSERT_GE(b.size(), 16u);
  EXPECT_EQ(b[0], 0x81);
  EXPECT_EQ(b[1], 0x92);
  EXPECT_EQ(b[2], 0xA7);
  EXPECT_EQ(b[3], 0xB9);
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b[6] | b[7] << 8, 3);
  EXPECT_EQ(le32(b, 8), 2);
  EXPECT_EQ(le32(b, 12), 2);
  const int32_t be = le32(b, 16), le = le32(b, 16 + 8);
  EXPECT_EQ(be - le, 18 + 4 * f->rows);
  EXPECT_EQ(std::string((const char *)&b[16 + 16]), "lfa");
  // The big-endian copy: header and words reversed, the real as 8 bytes.
  for (int k = 0; k < 18 + 4 * 7; ++k) {  // header and the words before the real
    const int word = k < 18 ? -1 : (k - 18) / 4;
    if (word >= 7) continue;
    size_t from;
    if (k < 12) from = le + (k / 4) * 4 + 3 - k % 4;
    else if (k < 18) from = le + 12 + ((k - 12) / 2) * 2 + 1 - (k - 12) % 2;
    else from = le + 18 + word * 4 + 3 - (k - 18) % 4;
    EXPECT_EQ(b[(size_t)be + k], b[from]) << "byte " << k;
  }
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(b[(size_t)be + 18 + 28 + k], b[(size_t)le + 18 + 28 + 7 - k]) << "real byte " << k;

  // Read back: the member is usable and loads the same code.
  fp = tovi_lib_open(path.c_str(), false, true, false, &d, &rc, nullptr);
  ASSERT_NE(fp, nullptr);
  tovi_member m;
  EXPECT_EQ(tovi_lib_check_member(fp, &d, "lfa", &m), 0);
  EXPECT_EQ(tovi_lib_check_member(fp, &d, "nosuch", &m), -1);
  ASSERT_EQ(tovi_lib_check_member(fp, &d, "lfa", &m), 0);
  tovi_discard_everything();
  tovi_value *back = tovi_lib_load(fp, &m);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->rows, 9);
  EXPECT_EQ(static_cast<int32_t *>(back->data)[2], 4);
  // A word count that disagrees with the byte size is refused, not allocated.
  tovi_member bad = m;
  bad.words = 1000000;
  EXPECT_EQ(tovi_lib_load(fp, &bad), nullptr);
  bad = m;
  bad.words = 0;
  bad.bytes = 0;
  EXPECT_EQ(tovi_lib_load(fp, &bad), nullptr);
  fclose(fp);
}

TEST_F(Library, UnsoundCodeIsRefused) {
  const int32_t good[] = {1000, 0, 4, 7, 30};
  EXPECT_TRUE(tovi_code_sound(good, 5));
  const int32_t outside[] = {1000, 0, 999};
  EXPECT_FALSE(tovi_code_sound(outside, 3));
  const int32_t cut[] = {1000, 0, 4};  // push without its operand
  EXPECT_FALSE(tovi_code_sound(cut, 3));
  const int32_t gap[] = {1000, 0, 46};  // inside the unused range
  EXPECT_FALSE(tovi_code_sound(gap, 3));
  EXPECT_FALSE(tovi_code_sound(good, 1));
}

// A function of one argument and one local with a jump, a real and a
// string literal, and the same code with one word changed.
TEST_F(Library, CodeWalkChecksJumpsSlotsLiteralsAndNames) {
  int32_t x, ab[2] = {0, 0}, lit[2];
  std::memcpy(&x, "x\0\0", 4);
  std::memcpy(ab, "ab", 2);
  const double half = 0.5;
  std::memcpy(lit, &half, 8);
  const std::vector<int32_t> good = {
      1000, 0,
      4, 1,          // 2: op_argc 1
      37, 1, x,      // 4: op_local_real x (frame: slots 0 and 1)
      31, 22,        // 7: op_push_real, the real at word 22
      6, 1,          // 9: op_store_pop slot 1
      7, 0,          // 11: op_push_local slot 0
      40, 26,        // 13: op_push_string, the entry at word 26
      2,             // 15: op_pop
      10, 7,         // 16: op_jump_false to word 7
      3,             // 18: op_return
      82,            // 19: op_pad
      38, 1, lit[0], lit[1],  // 20: the real pool
      39, 1, 2, ab[0], ab[1]  // 24: the string pool
  };
  ASSERT_TRUE(tovi_code_sound(good.data(), (int32_t)good.size()));
  int32_t xyzw;
  std::memcpy(&xyzw, "xyzw", 4);
  const struct {
    const char *what;
    int at;
    int32_t word;
  } cases[] = {
      {"a jump into an operand", 17, 8},       {"a jump to the end", 17, 29},
      {"a jump into the header", 17, 1},       {"a slot past the frame", 10, 2},
      {"a negative slot", 12, -1},             {"a real index inside a real", 8, 23},
      {"a real index on the pool's opcode", 8, 20}, {"a real index in the string pool", 8, 26},
      {"a string index inside a text", 14, 27}, {"a string index in the real pool", 14, 22},
      {"an unterminated name", 6, xyzw},       {"a negative argument count", 3, -1},
  };
  for (const auto &c : cases) {
    std::vector<int32_t> bad = good;
    bad[(size_t)c.at] = c.word;
    EXPECT_FALSE(tovi_code_sound(bad.data(), (int32_t)bad.size())) << c.what;
  }
  // Without the optimizer the code opens with a jump to its prologue,
  // placed after the body, which jumps back to the body at its end.
  int32_t b;
  std::memcpy(&b, "b\0\0", 4);
  const std::vector<int32_t> unoptimized = {1000, 1000, 1, 5, 30, 35, 1, 2, 131, 2, 1, b, 7, 0,
                                            11, 2, 7, 1, 11, 12, 75, 2, 1, 4};
  EXPECT_TRUE(tovi_code_sound(unoptimized.data(), (int32_t)unoptimized.size()));
  // With an argument range the frame has room for the most arguments:
  // slots 0 and 1, then the local's slot 2.
  std::vector<int32_t> range = {1000, 0, 35, 0, 2, 37, 1, x, 7, 2, 3};
  EXPECT_TRUE(tovi_code_sound(range.data(), (int32_t)range.size()));
  range[9] = 3;
  EXPECT_FALSE(tovi_code_sound(range.data(), (int32_t)range.size()));
}

TEST_F(Library, CacheTrimUnloadsTheOneMetLastAmongEqualStamps) {
  const int32_t saved = tovicache;
  tovi_value *a = tovi_function("lca", 300 * 1024);
  tovi_value *b = tovi_function("lcb", 300 * 1024);
  for (tovi_value *f : {a, b}) {
    f->org = 1;
    f->stamp = 5;
    m_albytes += (uint32_t)f->size;
  }
  tovi_value *last = nullptr;
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) last = f;
  const std::string gone = last->name;
  tovicache = 400;
  tovi_cache_trim();
  EXPECT_EQ(tovi_find_function(gone.c_str(), ""), nullptr);
  EXPECT_EQ(m_albytes, 300u * 1024);
  // One held by a pointer (count 2) stays whatever the limit.
  tovi_value *kept = tovi_next_function(nullptr);
  ++kept->refs;
  tovicache = 0;
  tovi_cache_trim();
  EXPECT_EQ(tovi_next_function(nullptr), kept);
  --kept->refs;
  tovi_cache_trim();
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
  EXPECT_EQ(m_albytes, 0u);
  tovicache = saved;
}

}  // namespace
