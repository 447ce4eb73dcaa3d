// The serset store below the command: the limits of variables, record
// length and slots, the record window against its spill file, swapping
// sersets out and in, a spill file lost from outside, a failed spill write,
// and the natural spline against exact rational reference values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/serset.h"
#include "graphics/core/sersetband.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "tests/interp/programs_fixture.h"

namespace {

// The store keeps one current serset in the global ser and puts the others away in numbered slots
// backed by spill files; these tests drive it directly and read that state back. A serset is built
// in order: serset_begin, serset_add_var, serset_commit, then serset_append_obs and the put calls
// for each record. Tests that go through exec work on the same ser. The fixture prepares the
// temporary folder before serset_init and drops what a test leaves, so the next one finds its
// slots free.
class SersetStore : public ProgramsDataTest {
 protected:
  ScopedTmpFolder tmp_env{dir.path};
  uint32_t area_bytes() const override { return 32u << 20; }
  void SetUp() override {
    ProgramsDataTest::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    serset_init();
  }
  void TearDown() override {
    // The hook goes first: a test that stops at a failed ASSERT would otherwise leave its failing
    // write in place for later tests.
    file_write_hook = nullptr;
    serset_drop_all();
    tmp_erase_marker();
    ProgramsDataTest::TearDown();
  }
  // A committed serset of n doubles named v0, v1, ...; the commit's rc.
  static int doubles(int n) {
    serset_begin();
    for (int k = 0; k < n; ++k)
      if (serset_add_var(("v" + std::to_string(k)).c_str(), "%9.0g", TYPE_DOUBLE)) return -1;
    return serset_commit();
  }
  // A file that cannot be found gives -1, which no expected size can equal.
  static long file_size(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? (long)st.st_size : -1;
  }
};

TEST_F(SersetStore, VariableRecordAndSlotLimits) {
  ASSERT_EQ(doubles(100), 0);
  // A true result means refusal. The count must stay at 100, so a refused variable leaves the
  // committed serset as it was.
  EXPECT_TRUE(serset_add_var("extra", "%9.0g", TYPE_DOUBLE));
  EXPECT_EQ(serset_current_nvars(), 100);
  serset_drop_all();

  struct Case {
    int strwidth, count;
    int rc;
  };
  // Eight strings of 200 bytes make a record of 1,600 bytes, which commits; one byte more fails
  // with 103.
  for (const Case c : {Case{200, 8, 0}, Case{200, 8, 103}}) {
    SCOPED_TRACE(c.rc);
    serset_begin();
    for (int k = 0; k < c.count; ++k)
      ASSERT_FALSE(serset_add_var(("s" + std::to_string(k)).c_str(), "%9s", c.strwidth));
    // The byte variable itself is still accepted, because the record length is judged at the
    // commit.
    if (c.rc) {
      ASSERT_FALSE(serset_add_var("b", "%8.0g", TYPE_BYTE));  // 1,601 bytes
    }
    OutputRecorder rec;
    EXPECT_EQ(serset_commit(), c.rc);
    if (c.rc) {
      EXPECT_NE(rec.all().find("serset:  too many string variables"), std::string::npos);
      // A failed commit must leave no current serset and give its slot back; a fileno of 0 marks a
      // free slot.
      EXPECT_EQ(serset_current_id(), -1);
      EXPECT_EQ(ser.slots[0].fileno, 0);
    } else {
      EXPECT_EQ(ser.lrecl, 1600);
    }
    serset_drop_all();
  }

  for (int i = 0; i < SERSET_SLOTS; ++i) ASSERT_EQ(doubles(1), 0) << i;
  {
    OutputRecorder rec;
    EXPECT_EQ(doubles(1), 1001);
    EXPECT_NE(rec.all().find("too many sersets"), std::string::npos);
  }
  // With the slots full, dropping 1234 leaves a single free one, so the next commit has to reuse
  // that id.
  EXPECT_FALSE(serset_drop(1234));
  ASSERT_EQ(doubles(1), 0);
  EXPECT_EQ(serset_current_id(), 1234);
}

TEST_F(SersetStore, WindowSpillsAndReloadsAtTheRecordsOffsets) {
  ASSERT_EQ(doubles(1), 0);
  ASSERT_EQ(ser.lrecl, 8);
  // At 8 bytes a record, 50,000 records fill the window of 400,000 bytes exactly.
  for (int32_t i = 0; i < 50000; ++i) serset_put_value(serset_append_obs(), 0, i);
  EXPECT_EQ(ser.fd, -1);  // the window holds every record: no spill file yet
  // Record 50000 no longer fits: the full window is written out and a new one starts at this
  // record.
  serset_put_value(serset_append_obs(), 0, 50000);
  EXPECT_EQ(ser.wstart, 50000);
  EXPECT_EQ(file_size(ser.path), SERSET_HEADER_SIZE + SERSET_WINDOW);
  // The window went to offset 12,016 as it stood.
  std::ifstream in(ser.path, std::ios::binary);
  // Record 49999 starts at 12,016 + 399,992 = 412,008 and is the last 8 bytes of a file of
  // 412,016.
  in.seekg(SERSET_HEADER_SIZE + 8 * 49999);
  double last;
  in.read(reinterpret_cast<char *>(&last), 8);
  EXPECT_EQ(last, 49999);
  // Record 10 lies before the window, so the window is loaded again starting there. Record 50000
  // has so far been in memory alone and must be written first, which is why the file grows by 8
  // bytes.
  EXPECT_EQ(serset_value(0, 10), 10);
  EXPECT_EQ(ser.wstart, 10);
  EXPECT_EQ(file_size(ser.path), SERSET_HEADER_SIZE + SERSET_WINDOW + 8);
  EXPECT_EQ(serset_value(0, 50000), 50000);
  // The last record is 50000, so one past it reads as missing, and a negative index gives a null
  // record.
  EXPECT_EQ(serset_value(0, 50001), sys_missing);
  EXPECT_EQ(serset_record(-1), nullptr);
}

TEST_F(SersetStore, ReleaseAndSwapInKeepEveryHeaderField) {
  serset_begin();
  ASSERT_FALSE(serset_add_var("L.price", "%8.2f", TYPE_FLOAT));
  ASSERT_FALSE(serset_add_var("name", "%12s", 12));
  ASSERT_FALSE(serset_add_var("n", "%8.0g", TYPE_LONG));
  ASSERT_FALSE(serset_add_var("never", "%9.0g", TYPE_INT));
  ASSERT_EQ(serset_commit(), 0);
  const char *names[] = {"abcdefghijkl", "x"};
  for (int i = 0; i < 2; ++i) {
    unsigned char *rec = serset_append_obs();
    // The values 1.25 and 2.25 are exact in a float, so storing them loses nothing.
    serset_put_value(rec, 0, 1.25 + i);
    serset_put_string(rec, 1, names[i]);
    serset_put_value(rec, 2, -7 * i);
    // This variable holds nothing but missing values, so its minimum and maximum must come out
    // missing too.
    serset_put_value(rec, 3, sys_missing);
  }
  serset_finish_minmax();
  // The header is copied by value, since swapping the serset back in fills ser.hdr anew.
  const SersetHeader before = ser.hdr;
  const int32_t id = serset_current_id();
  // Selecting -1 puts the current serset away without choosing another; the spilled mark shows
  // that it now lives in its file.
  serset_select(-1);
  EXPECT_EQ(serset_current_id(), -1);
  EXPECT_EQ(ser.slots[id].spilled, 1);
  ASSERT_FALSE(serset_swap_in(id));
  EXPECT_EQ(ser.hdr.nvars, before.nvars);
  EXPECT_EQ(ser.hdr.nobs, 2);
  EXPECT_EQ(memcmp(ser.hdr.types, before.types, 4), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(ser.hdr.names[k], before.names[k]);
    EXPECT_STREQ(ser.hdr.formats[k], before.formats[k]);
    EXPECT_EQ(ser.hdr.min[k], before.min[k]);
    EXPECT_EQ(ser.hdr.max[k], before.max[k]);
  }
  EXPECT_EQ(serset_min(3), sys_missing);
  EXPECT_EQ(serset_max(3), sys_missing);
  char buf[TYPE_STR_MAX + 1];
  EXPECT_STREQ(serset_string(1, 0, buf), "abcdefghijkl");  // a full field
  EXPECT_STREQ(serset_string(1, 1, buf), "x");
  // Asking for the wrong kind is harmless: a numeric variable read as a string is empty, and a
  // string read as a number is missing.
  EXPECT_STREQ(serset_string(0, 1, buf), "");
  EXPECT_EQ(serset_value(1, 0), sys_missing);
  EXPECT_EQ(serset_value(2, 1), -7);
  serset_select(id);  // the current id: nothing changes
  EXPECT_EQ(serset_current_id(), id);
}

TEST_F(SersetStore, LostSpillFileFreesTheSlot) {
  ASSERT_EQ(doubles(1), 0);
  serset_put_value(serset_append_obs(), 0, 1);
  const int32_t id = serset_current_id();
  serset_release();
  char path[TMP_PATH_SIZE];
  // The slot keeps the file's number, from which the path is built again.
  tmp_pathname(path, 'J', ser.slots[id].fileno);
  ASSERT_EQ(unlink(path), 0);
  EXPECT_TRUE(serset_swap_in(id));
  EXPECT_EQ(ser.slots[id].fileno, 0);
  EXPECT_EQ(serset_current_id(), -1);
  // The first failure freed the slot, so a second try finds nothing there and fails as well.
  EXPECT_TRUE(serset_swap_in(id));
}

// Takes the place of the real write and stores nothing; a negative result reports the error, here
// ENOSPC on Linux.
int64_t disk_full(int, const void *, int64_t) { return -28; }

TEST_F(SersetStore, FailedSpillWriteFailsTheCommandAndLeavesNoSerset) {
  // 60,000 doubles take 480,000 bytes, more than the window of 400,000, so creating the serset has
  // to spill and reaches the hook.
  ASSERT_EQ(exec("set obs 60000"), 0);
  ASSERT_EQ(exec("generate double y = _n"), 0);
  file_write_hook = disk_full;
  struct Case {
    const char *line;
  };
  for (const Case c : {Case{"serset create y"}, Case{"serset create y, sort(y)"}}) {
    SCOPED_TRACE(c.line);
    OutputRecorder rec;
    EXPECT_EQ(exec(c.line), 691);
    EXPECT_NE(rec.all().find("I/O error"), std::string::npos);
    EXPECT_EQ(serset_current_id(), -1);
    EXPECT_EQ(ser.slots[0].fileno, 0);
  }
  file_write_hook = nullptr;
  // The same command works once writes succeed, so the failures left nothing behind that blocks
  // it.
  ASSERT_EQ(exec("serset create y"), 0);
  EXPECT_EQ(serset_current_nobs(), 60000);
}

// The reference rows of tools/spline_ref.py.
struct SplineRef {
  std::vector<double> x, y, b, c, d, px, py;
};

// Each row is a kind, a second field that is read and dropped, and then the numbers: two for a
// knot or point, three for a coef. A file that cannot be opened gives empty vectors, which the
// test's check for 12 knots catches.
SplineRef read_spline_ref() {
  SplineRef r;
  const char *src = getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/graphics/serset/spline_ref.csv");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string kind, field;
    std::getline(ss, kind, ',');
    std::getline(ss, field, ',');
    std::vector<double> v;
    while (std::getline(ss, field, ',')) v.push_back(std::strtod(field.c_str(), nullptr));
    if (kind == "knot") r.x.push_back(v[0]), r.y.push_back(v[1]);
    if (kind == "coef") r.b.push_back(v[0]), r.c.push_back(v[1]), r.d.push_back(v[2]);
    if (kind == "point") r.px.push_back(v[0]), r.py.push_back(v[1]);
  }
  return r;
}

// The tolerance is relative from 1 upwards, so 50 allows 5e-11. Below 1 a fixed 1e-14 is added, as
// a wanted 0 would otherwise demand an exact match.
void expect_close(double got, double want) {
  const double scale = std::fabs(want);
  EXPECT_NEAR(got, want, scale < 1 ? 1e-14 + 1e-12 * scale : 1e-12 * scale);
}

TEST_F(SersetStore, NaturalSplineMatchesExactReference) {
  const SplineRef r = read_spline_ref();
  ASSERT_EQ(r.x.size(), 12u);
  const int n = (int)r.x.size();
  std::vector<double> b(n), c(n), d(n);
  spline_natural(n, r.x.data(), r.y.data(), b.data(), c.data(), d.data());
  // Twelve knots bound eleven intervals, so the last entry of b, c and d is not compared.
  for (int i = 0; i < n - 1; ++i) {
    SCOPED_TRACE(i);
    expect_close(b[i], r.b[i]);
    expect_close(c[i], r.c[i]);
    expect_close(d[i], r.d[i]);
  }
  // Through the command: the serset's floats lie within one float ulp of
  // the reference points.
  serset_begin();
  // The variables go in as y, then x, matching the command line; in the result, variable 0 is
  // therefore compared with py and variable 1 with px.
  ASSERT_FALSE(serset_add_var("y", "%9.0g", TYPE_DOUBLE));
  ASSERT_FALSE(serset_add_var("x", "%9.0g", TYPE_DOUBLE));
  ASSERT_EQ(serset_commit(), 0);
  for (int i = 0; i < n; ++i) {
    unsigned char *rec = serset_append_obs();
    serset_put_value(rec, 0, r.y[i]);
    serset_put_value(rec, 1, r.x[i]);
  }
  ASSERT_EQ(exec("serset create_cspline y x, n(3)"), 0);
  ASSERT_EQ(serset_current_nobs(), (int32_t)r.px.size());
  for (int32_t j = 0; j < serset_current_nobs(); ++j) {
    SCOPED_TRACE(j);
    for (int var : {0, 1}) {
      const float want = (float)(var ? r.px[j] : r.py[j]);
      const float got = (float)serset_value(var, j);
      // The target 2 * want + 1 only gives nextafter a direction: 2 steps up towards 5, -2 steps
      // down towards -3. The distance moved is one ulp of want.
      EXPECT_LE(std::fabs(got - want), std::fabs(std::nextafter(want, 2 * want + 1) - want));
    }
  }
}

}  // namespace
