// The matrix stream through its two entries, on temporary files: round trips
// of every element type, shared and cyclic pointers, structures, a stream
// written big-endian, the result codes of damaged and refused streams, and
// a pointer chain a million long in both directions.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tovi/compiler/library/stream.h"
#include "tovi_fixture.h"

namespace {

// Gives each test an empty temporary file in fp. A test may close fp and put another file in its
// place, since TearDown closes whichever one fp holds at the end.
struct Stream : ToviTest {
  FILE *fp = nullptr;
  void SetUp() override {
    ToviTest::SetUp();
    fp = tmpfile();
    ASSERT_NE(fp, nullptr);
  }
  void TearDown() override {
    // fp is null when tmpfile failed in SetUp, and fclose must not be given a null pointer.
    if (fp) fclose(fp);
    ToviTest::TearDown();
  }
  // The file's bytes so far; the position is left at the start.
  std::string contents() {
    // A stream open for update needs a flush or a repositioning between writing and reading. The
    // second rewind also clears the end-of-file mark the loop leaves, so the file can be read
    // again or written.
    fflush(fp);
    rewind(fp);
    std::string s;
    // c is an int so that a byte of 0xFF stays distinct from EOF; the damaged and binary streams
    // here may hold any byte.
    for (int c; (c = fgetc(fp)) != EOF;) s.push_back((char)c);
    rewind(fp);
    return s;
  }
  // Starts a new file instead of overwriting the old one, so no tail of a longer earlier stream
  // can follow the new bytes.
  void replace_with(const std::string &bytes) {
    fclose(fp);
    fp = tmpfile();
    ASSERT_NE(fp, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), fp);
    rewind(fp);
  }
  // Writes v, reads the stream back from the start: the code of the read.
  int round_trip(const tovi_value *v, tovi_value **back, char *name = nullptr) {
    // The name buffer has 33 bytes, the width of the name field in an object header: 32 characters
    // and a NUL.
    char dummy[33];
    EXPECT_EQ(tovi_stream_put(fp, v), TOVI_STREAM_OK);
    rewind(fp);
    return tovi_stream_get(fp, back, name ? name : dummy);
  }
  // Elements that a test does not set are null; the shared-target test relies on this for its
  // element 1.
  static tovi_value *pointers(int32_t r, int32_t c) { return tovi_alloc("", TV_POINTER, r, c); }
};

// Bytes of a stream written by hand, little-endian.
struct Bytes {
  // The calls append to s and return the object, so a stream reads as one chain in file order.
  // Numbers are copied from memory as they lie, which gives little-endian bytes only on a
  // little-endian machine.
  std::string s;
  // The terminating NUL is part of a tag, so "MAT" takes four bytes.
  Bytes &tag(const char *t) { return raw(t, strlen(t) + 1); }
  Bytes &raw(const void *p, size_t n) {
    s.append(static_cast<const char *>(p), n);
    return *this;
  }
  Bytes &u8(uint8_t x) { return raw(&x, 1); }
  Bytes &i32(int32_t x) { return raw(&x, 4); }
  Bytes &f64(double x) { return raw(&x, 8); }
  // Eight bytes: "TOTOP" with its NUL, a zero, and the byte order, where 2 is little-endian.
  Bytes &header() { return raw("TOTOP", 6).u8(0).u8(2); }
  // An object header is 4 + 1 + 33 + 4 = 42 bytes. n is zeroed first so that the bytes after a
  // short name are zero too and whole streams can be compared; a name past 32 characters is cut.
  Bytes &obj(int kind, int32_t number, const char *name = "") {
    char n[33] = {};
    snprintf(n, sizeof n, "%s", name);
    return tag("OBJ").u8((uint8_t)kind).raw(n, 33).i32(number);
  }
  Bytes &mat(char letter, int32_t rows, int32_t cols) {
    return tag("MAT").u8((uint8_t)letter).i32(rows).i32(cols);
  }
  // Closes one matrix and its object. For a pointer target this comes before the next element of
  // the matrix that holds it, so the objects nest.
  Bytes &close() { return tag("TAM").tag("JBO"); }
  Bytes &trailer() { return raw("POTOT", 6); }
};

TEST_F(Stream, ElementTypesRoundTrip) {
  const double miss = sys_missing;
  tovi_value *values[] = {
      real(2, 3, {1, -2.5, miss, 1e300, -0.0, 7}),
      complex(2, 1, {1.5, -3}, {0.25, miss}),
      strings(2, 2, {"ab", "", std::string("x\0y", 3), std::string(300, 'z')}),
      real(0, 5),
      strings(3, 0, {}),
  };
  for (tovi_value *v : values) {
    // round_trip reads from the start, so each value needs a file of its own, without the bytes of
    // the one before.
    fclose(fp);
    fp = tmpfile();
    tovi_value *back;
    ASSERT_EQ(round_trip(v, &back), TOVI_STREAM_OK) << tovi_eltype_name(v->eltype);
    EXPECT_EQ(back->eltype, v->eltype);
    EXPECT_EQ(back->rows, v->rows);
    EXPECT_EQ(back->cols, v->cols);
    // The value comes back with no references; the caller owns it and releases it with
    // tovi_free_value.
    EXPECT_EQ(back->refs, 0);
    const int64_t n = tovi_count(v);
    if (v->eltype == TV_STRING) {
      for (int64_t k = 0; k < n; ++k) EXPECT_EQ(str_at(back, k), str_at(v, k)) << k;
    } else if (n > 0) {
      // A complex element is two doubles, so the 2 x 1 complex matrix compares 8 * 2 * 2 = 32
      // bytes. Comparing bytes also checks the sign of -0.0 and the exact missing value.
      const size_t bytes = 8 * (size_t)n * (v->eltype == TV_COMPLEX ? 2 : 1);
      EXPECT_EQ(memcmp(tovi_reals(back), tovi_reals(v), bytes), 0);
    }
    tovi_free_value(back);
    tovi_free_value(v);
  }
  // A 0 x 5 matrix has no element bytes: header, object, MAT with its
  // letter and sizes, the four closing tags.
  tovi_value *empty = real(0, 5);
  fclose(fp);
  fp = tmpfile();
  ASSERT_EQ(tovi_stream_put(fp, empty), TOVI_STREAM_OK);
  // 8 bytes of header, 42 of object, 13 of MAT with letter and sizes, 8 of closing tags and 6 of
  // trailer: 77 in all.
  EXPECT_EQ(contents(), Bytes().header().obj(1, 1).mat('R', 0, 5).close().trailer().s);
  tovi_free_value(empty);
}

TEST_F(Stream, TheNameTravelsWithTheOutermostValue) {
  tovi_value *x = tovi_alloc_global("mydata", TV_REAL, 1, 1);
  tovi_reals(x)[0] = 4;
  tovi_value *back;
  char name[33];
  ASSERT_EQ(round_trip(x, &back, name), TOVI_STREAM_OK);
  EXPECT_STREQ(name, "mydata");
  EXPECT_STREQ(back->name, "");  // the value read is anonymous
  EXPECT_EQ(tovi_reals(back)[0], 4.0);
  tovi_free_value(back);
}

TEST_F(Stream, SharedTargetsAreWrittenOnceAndReadBackShared) {
  tovi_value *target = real(1, 2, {3, 4});
  tovi_value *p = pointers(1, 3);
  tovi_ptr_set(tovi_slots(p), 0, target);
  tovi_ptr_set(tovi_slots(p), 2, target);
  // Objects are numbered in the order they are first written: the pointer matrix is 1 and target
  // is 2. Element 0 writes target in full after NEW, element 2 only refers back with KEY 2.
  ASSERT_EQ(tovi_stream_put(fp, p), TOVI_STREAM_OK);
  const std::string want = Bytes()
                               .header()
                               .obj(1, 1)
                               .mat('P', 1, 3)
                               .tag("NEW")
                               .obj(1, 2)
                               .mat('R', 1, 2)
                               .f64(3)
                               .f64(4)
                               .close()
                               .tag("NUL")
                               .tag("KEY")
                               .i32(2)
                               .close()
                               .trailer()
                               .s;
  EXPECT_EQ(contents(), want);
  tovi_value *back;
  char name[33];
  ASSERT_EQ(tovi_stream_get(fp, &back, name), TOVI_STREAM_OK);
  tovi_value **s = tovi_slots(back);
  ASSERT_NE(s[0], nullptr);
  EXPECT_EQ(s[0], s[2]);
  EXPECT_EQ(s[1], nullptr);
  // One reference for each of the elements 0 and 2; a reader that counted only the NEW would
  // release the target too early.
  EXPECT_EQ(s[0]->refs, 2);
  EXPECT_EQ(tovi_reals(s[0])[1], 4.0);
  tovi_free_value(back);
  // target is not released by name: it goes with the last slot that points to it.
  tovi_free_value(p);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Stream, CyclesAndFunctionPointers) {
  // A pointer back to the outermost matrix is its object 1; a pointer to a
  // function is written as a null element.
  tovi_value *f = tovi_function("f", 8);
  tovi_value *p = pointers(2, 1);
  tovi_ptr_set(tovi_slots(p), 0, p);
  tovi_ptr_set(tovi_slots(p), 1, f);
  ASSERT_EQ(tovi_stream_put(fp, p), TOVI_STREAM_OK);
  EXPECT_EQ(contents(),
            Bytes().header().obj(1, 1).mat('P', 2, 1).tag("KEY").i32(1).tag("NUL").close().trailer().s);
  tovi_value *back;
  char name[33];
  ASSERT_EQ(tovi_stream_get(fp, &back, name), TOVI_STREAM_OK);
  // KEY 1 appears while object 1 is still being read, so the reader has to register a matrix
  // before it reads the elements.
  EXPECT_EQ(tovi_slots(back)[0], back);
  EXPECT_EQ(tovi_slots(back)[1], nullptr);
  // The matrix refers to itself, so the release must end although the count from its own slot
  // never drops first.
  tovi_free_value(back);
  tovi_free_value(p);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Stream, StructuresRoundTrip) {
  // A 1 x 2 structure row: an instance (its member block: a real scalar and
  // a string) and a null element.
  tovi_value *inst = pointers(2, 1);
  // The slots take over the new values, so releasing t at the end releases the instance and both
  // members as well.
  tovi_ptr_set(tovi_slots(inst), 0, real(1, 1, {2.5}));
  tovi_ptr_set(tovi_slots(inst), 1, strings(1, 1, {"member"}));
  tovi_value *t = tovi_alloc("", TV_STRUCT, 1, 2);
  tovi_ptr_set(tovi_slots(t), 0, inst);
  tovi_value *back;
  ASSERT_EQ(round_trip(t, &back), TOVI_STREAM_OK);
  EXPECT_EQ(back->eltype, TV_STRUCT);
  tovi_value *m = tovi_slots(back)[0];
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->eltype, TV_POINTER);
  EXPECT_EQ(m->rows, 2);
  EXPECT_EQ(tovi_reals(tovi_slots(m)[0])[0], 2.5);
  EXPECT_EQ(str_at(tovi_slots(m)[1], 0), "member");
  EXPECT_EQ(tovi_slots(back)[1], nullptr);
  tovi_free_value(back);
  tovi_free_value(t);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Stream, ABigEndianStreamOf300ObjectsReads) {
  // NUVRA_TEST_SRC must name the source tree, because the big-endian stream is a stored file
  // there.
  FILE *be = fopen((std::string(getenv("NUVRA_TEST_SRC")) + "/tests/tovi/stream_be300.bin").c_str(), "rb");
  ASSERT_NE(be, nullptr);
  tovi_value *back;
  char name[33];
  const int rc = tovi_stream_get(be, &back, name);
  fclose(be);
  ASSERT_EQ(rc, TOVI_STREAM_OK);
  EXPECT_STREQ(name, "shared");
  ASSERT_EQ(back->eltype, TV_POINTER);
  ASSERT_EQ(back->cols, 300);
  tovi_value **s = tovi_slots(back);
  EXPECT_EQ(str_at(s[0], 0), "ab");
  EXPECT_EQ(str_at(s[0], 1), "");
  EXPECT_EQ(tovi_reals(s[1])[0], 1.5);
  EXPECT_EQ(tovi_reals(s[1])[1], -2.0);
  for (int k = 2; k < 299; ++k) ASSERT_EQ(tovi_reals(s[k])[0], k + 0.5) << k;
  // The outer matrix is object 1 and element k is object k + 2, so object 200 is element 198, and
  // the last element is a reference to it.
  EXPECT_EQ(s[299], s[198]);  // object 200
  tovi_free_value(back);
}

TEST_F(Stream, ResultCodes) {
  // The codes separate near cases: an empty file is END, but a header cut after four bytes is
  // MALFORMED; KEY 9 is a valid number that no object has, while KEY -1 is not a valid number.
  const struct {
    const char *what;
    std::string bytes;
    int code;
  } cases[] = {
      {"empty file", "", TOVI_STREAM_END},
      {"other text", "hello, world\n", TOVI_STREAM_MALFORMED},
      {"short header", "TOTO", TOVI_STREAM_MALFORMED},
      {"byte order 3", Bytes().raw("TOTOP", 6).u8(0).u8(3).s, TOVI_STREAM_MALFORMED},
      {"negative rows", Bytes().header().obj(1, 1).mat('R', -1, 2).s, TOVI_STREAM_MALFORMED},
      {"unknown letter", Bytes().header().obj(1, 1).mat('X', 1, 1).s, TOVI_STREAM_MALFORMED},
      {"kind 3", Bytes().header().obj(3, 1).s, TOVI_STREAM_MALFORMED},
      {"object number 0", Bytes().header().obj(1, 0).mat('R', 0, 0).close().trailer().s,
       TOVI_STREAM_MALFORMED},
      {"a function", Bytes().header().obj(2, 1, "f").s, TOVI_STREAM_FUNCTION},
      {"a nested function",
       Bytes().header().obj(1, 1).mat('P', 1, 1).tag("NEW").obj(2, 2).s, TOVI_STREAM_FUNCTION},
      {"KEY to no object",
       Bytes().header().obj(1, 1).mat('P', 1, 1).tag("KEY").i32(9).close().trailer().s,
       TOVI_STREAM_NO_OBJECT},
      {"negative KEY",
       Bytes().header().obj(1, 1).mat('P', 1, 1).tag("KEY").i32(-1).close().trailer().s,
       TOVI_STREAM_MALFORMED},
      {"unknown reference",
       Bytes().header().obj(1, 1).mat('P', 1, 1).tag("REF").close().trailer().s,
       TOVI_STREAM_MALFORMED},
      {"negative string length", Bytes().header().obj(1, 1).mat('S', 1, 1).i32(-4).s,
       TOVI_STREAM_MALFORMED},
      {"string past the end", Bytes().header().obj(1, 1).mat('S', 1, 1).i32(1000).raw("ab", 2).s,
       TOVI_STREAM_MALFORMED},
      {"reals past the end", Bytes().header().obj(1, 1).mat('R', 1000, 1000).f64(1).s,
       TOVI_STREAM_MALFORMED},
      {"no trailer", Bytes().header().obj(1, 1).mat('R', 1, 1).f64(1).close().s,
       TOVI_STREAM_MALFORMED},
      {"wrong closing tag", Bytes().header().obj(1, 1).mat('R', 1, 1).f64(1).tag("TAN").tag("JBO").trailer().s,
       TOVI_STREAM_MALFORMED},
  };
  for (const auto &c : cases) {
    replace_with(c.bytes);
    // A non-null start value shows that the reader itself sets the result to null on each failure.
    tovi_value *back = reinterpret_cast<tovi_value *>(1);
    char name[33];
    EXPECT_EQ(tovi_stream_get(fp, &back, name), c.code) << c.what;
    EXPECT_EQ(back, nullptr) << c.what;
    EXPECT_TRUE(live_values().empty()) << c.what;  // whatever was made is released
  }
  // Writing a function stops with 7 once its object header is written.
  replace_with("");
  tovi_value *f = tovi_function("lf1", 8);
  EXPECT_EQ(tovi_stream_put(fp, f), TOVI_STREAM_FUNCTION);
  // Kind 2 marks a function and no MAT part follows it. The bytes written before the refusal stay
  // in the file.
  EXPECT_EQ(contents(), Bytes().header().obj(2, 1, "lf1").s);
}

// A FILE whose writes (and reads) start a second stream operation.
struct Nested {
  // inner is the file that the callbacks try to use while v is being written to another one. The
  // codes start at -1, which shows a callback that has not run.
  FILE *inner;
  const tovi_value *v;
  int put_code = -1, get_code = -1;
};

TEST_F(Stream, ANestedCallIsRefused) {
  Nested n{fp, real(1, 1, {1})};
  cookie_io_functions_t io{};
  // Returning size reports the bytes as written, so the outer call can succeed although they are
  // dropped. Since stdio buffers small writes, put_code is set in time only if the stream is
  // flushed before tovi_stream_put returns.
  io.write = [](void *c, const char *, size_t size) -> ssize_t {
    auto *n = static_cast<Nested *>(c);
    n->put_code = tovi_stream_put(n->inner, n->v);
    return (ssize_t)size;
  };
  // Returning 0 means end of file, so the outer read finds an empty stream and gives END after the
  // nested read has been refused.
  io.read = [](void *c, char *, size_t) -> ssize_t {
    auto *n = static_cast<Nested *>(c);
    tovi_value *v;
    char name[33];
    n->get_code = tovi_stream_get(n->inner, &v, name);
    return 0;
  };
  FILE *outer = fopencookie(&n, "w+", io);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(tovi_stream_put(outer, n.v), TOVI_STREAM_OK);
  EXPECT_EQ(n.put_code, TOVI_STREAM_BUSY);
  tovi_value *back;
  char name[33];
  EXPECT_EQ(tovi_stream_get(outer, &back, name), TOVI_STREAM_END);
  EXPECT_EQ(n.get_code, TOVI_STREAM_BUSY);
  fclose(outer);
  tovi_free_value(const_cast<tovi_value *>(n.v));
}

TEST_F(Stream, AMillionLongPointerChainGoesBothWays) {
  // Each 1 x 1 pointer holds the next; the last holds a real scalar.  The
  // writer, the reader and the release walk it without recursion.
  constexpr int N = 1000000;
  tovi_value *head = real(1, 1, {42});
  for (int k = 0; k < N; ++k) {
    tovi_value *p = pointers(1, 1);
    // The slot's reference keeps the previous link alive, so head is the only value the test has
    // to release.
    tovi_ptr_set(tovi_slots(p), 0, head);
    head = p;
  }
  ASSERT_EQ(tovi_stream_put(fp, head), TOVI_STREAM_OK);
  // The original goes before the stream is read, so the last check on live values covers both
  // chains.
  tovi_free_value(head);
  rewind(fp);
  tovi_value *back;
  char name[33];
  ASSERT_EQ(tovi_stream_get(fp, &back, name), TOVI_STREAM_OK);
  int length = 0;
  const tovi_value *v = back;
  for (; v->eltype == TV_POINTER; v = tovi_slots(v)[0]) ++length;
  EXPECT_EQ(length, N);
  EXPECT_EQ(tovi_reals(v)[0], 42.0);
  tovi_free_value(back);
  EXPECT_TRUE(live_values().empty());
}

}  // namespace
