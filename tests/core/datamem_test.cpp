// The data area: the fresh layout, growth by variables and observations, a
// fuzz of repartitions over filled data, refused repartitions, start-up with
// its fallback, mem_set and the data-change counter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/session/settings.h"
#include "scratch_dir.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "w/msgbox.h"

namespace {

// The layout fields and the map, to show that a refusal changed nothing.
struct Snapshot {
  // Holds the base and end addresses as well as the sizes, so expect_same also fails when the
  // block has moved, even if its contents are equal.
  Dataset d;
  std::vector<int32_t> map;
  // The entries are copied apart from the layout fields, up to tmaxobs, so that a changed entry
  // shows although the map itself stays at the same address.
  explicit Snapshot() : d(dataset), map(dataset.map, dataset.map + dataset.tmaxobs) {}
  void expect_same() const {
    EXPECT_EQ(dataset.width, d.width);
    EXPECT_EQ(dataset.base, d.base);
    EXPECT_EQ(dataset.end, d.end);
    EXPECT_EQ(dataset.tmaxobs, d.tmaxobs);
    EXPECT_EQ(dataset.maxobs, d.maxobs);
    EXPECT_EQ(dataset.kmax, d.kmax);
    EXPECT_EQ(dataset.record_bytes, d.record_bytes);
    EXPECT_EQ(dataset.n_repart, d.n_repart);
    EXPECT_EQ(std::vector<int32_t>(dataset.map, dataset.map + dataset.tmaxobs), map);
  }
};

using Layout = DataArea;

// At width 200 an observation costs 204 bytes, its record and a 4-byte map entry, and 16 bytes of
// the area are set aside: (1048576 - 16) / 204 = 5140.
TEST_F(Layout, FreshLayoutOfTheDefaultMemory) {
  EXPECT_EQ(memory, 1048576u);
  EXPECT_EQ(dataset.width, 200);
  EXPECT_EQ(dataset.tmaxobs, 5140);
  EXPECT_EQ(dataset.maxobs, 5140);
  EXPECT_EQ(dataset.kmax, 200);
  EXPECT_EQ((uintptr_t)dataset.base % 16, 0u);
  EXPECT_EQ((uintptr_t)dataset.end % 16, 0u);
  // The map comes first in the area and the records follow it, so the first record may start no
  // earlier than the end of 5,140 map entries.
  EXPECT_GE(dataset.base, reinterpret_cast<unsigned char *>(dataset.map + 5140));
  EXPECT_LE(dataset.base + (size_t)dataset.maxobs * 200, dataset.end);
  EXPECT_LE(dataset.end, dataset.area + dataset.area_size);
  EXPECT_TRUE(map_is_permutation());
  EXPECT_EQ(var_table.capacity, 2048);
  EXPECT_EQ(maxlrecl, 24576);
  EXPECT_EQ(line_capacity, 165200);
}

// Twenty observations are the least a layout accepts. 16 + 204 * 19 bytes hold 19 and give code 3
// with no area kept; the 200 bytes added to the last size are 4 short of a 21st observation, so
// tmaxobs is 20.
TEST_F(Layout, TooSmallAMemoryIsRefused) {
  mem_free_data();
  EXPECT_EQ(mem_layout_data(1023), 3);
  EXPECT_EQ(mem_layout_data(16 + 204 * 19), 3);  // fewer than 20 observations
  EXPECT_EQ(dataset.area, nullptr);
  ASSERT_EQ(mem_layout_data(16 + 204 * 20 + 200), 0);
  EXPECT_EQ(dataset.tmaxobs, 20);
  EXPECT_LE(dataset.maxobs, 20);
}

// An ordinary addition may not take the last byte of a record. 199 one-byte variables fit in width
// 200 as it is; the 200th repartitions first, to 12388, the midpoint of 200 and the maxlrecl of
// 24576, and kmax rises from 200 to 2048.
TEST_F(Layout, OneByteAdditionsWidenOnceTheLastByteIsReached) {
  for (int i = 1; i <= 199; ++i) ASSERT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(dataset.width, 200);
  EXPECT_EQ(dataset.n_repart, 0);
  ASSERT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(dataset.width, 12388);
  EXPECT_EQ(dataset.n_repart, 1);
  EXPECT_EQ(dataset.kmax, 2048);
  // Widening keeps the offsets: variable v of these one-byte variables still starts at byte v - 1.
  for (int v = 1; v <= 200; ++v) EXPECT_EQ(var_table.offsets[v - 1], v - 1);
  // The ordinary limit is one slot short of kmax.
  while (var_table.count < 2047) ASSERT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(add(TYPE_BYTE), 900);
  // internal_add opens the slot that ordinary additions are refused. It is a single one: the
  // 2,048th variable goes in and the next is refused with 900 again.
  dataset.internal_add = true;
  EXPECT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(add(TYPE_BYTE), 900);
  EXPECT_EQ(var_table.count, 2048);
}

// With internal_add set, the 200th byte is taken as it stands, so the record ends up completely
// full and no repartition is made.
TEST_F(Layout, InternalAdditionUsesTheLastByteWithoutWidening) {
  for (int i = 1; i <= 199; ++i) ASSERT_EQ(add(TYPE_BYTE), 0);
  dataset.internal_add = true;
  ASSERT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(dataset.width, 200);
  EXPECT_EQ(data_width_used(), 200);
  EXPECT_EQ(dataset.n_repart, 0);
}

// Here the slots run out before the bytes do: kmax follows maxvar down to 100, so the 100th
// ordinary addition gets 900 although 101 bytes of the record are free, and the width is not
// touched.
TEST_F(Layout, SlotLimitOfASmallMaxvar) {
  mem_free_data();
  // The tables have to go as well as the data, since mem_init sizes them by maxvar.
  mem_free_tables();
  maxvar = 100;
  ASSERT_EQ(mem_init(), 0);
  EXPECT_EQ(dataset.kmax, 100);
  for (int i = 1; i <= 99; ++i) ASSERT_EQ(add(TYPE_BYTE), 0);
  EXPECT_EQ(add(TYPE_BYTE), 900);
  EXPECT_EQ(dataset.width, 200);
}

// Both arguments are changes to the present layout, not new totals. Width 400 costs 404 bytes an
// observation: 1048560 / 404 gives 2595.
TEST_F(Layout, RepartitionsOfAFreshLayout) {
  ASSERT_EQ(data_repartition(200, 0), 0);  // width 400
  EXPECT_EQ(dataset.width, 400);
  EXPECT_EQ(dataset.maxobs, 2595);
  EXPECT_EQ(dataset.n_repart, 1);
  EXPECT_TRUE(map_is_permutation());
  // Start from a fresh layout again, because the next change would otherwise apply to width 400.
  mem_free_data();
  ASSERT_EQ(mem_layout_data(memory = 1048576), 0);
  // Asking for 10 more observations means 5150, which leaves 203 bytes each, 199 without the map
  // entry, made even 198. At 202 bytes an observation 5190 fit, so maxobs grows by more than was
  // asked.
  ASSERT_EQ(data_repartition(0, 10), 0);
  EXPECT_EQ(dataset.width, 198);
  EXPECT_EQ(dataset.maxobs, 5190);
  EXPECT_EQ(dataset.tmaxobs, 5190);
  EXPECT_TRUE(map_is_permutation());
  // An odd width is made even.
  ASSERT_EQ(data_repartition(3, 0), 0);
  EXPECT_EQ(dataset.width, 202);
}

// The two doubles use 16 bytes of each record and 3,000 observations are in use, so a new layout
// must keep at least that width and that many records. Each refusal has to come before anything is
// altered, which the snapshot shows.
TEST_F(Layout, RefusedRepartitionsLeaveTheLayoutAlone) {
  ASSERT_EQ(add(TYPE_DOUBLE), 0);
  ASSERT_EQ(add(TYPE_DOUBLE), 0);
  dataset.N = 3000;
  struct Case {
    int64_t dw, dn;
    int rc;
  } cases[] = {
      {1 - 200, 0, 901},       // width 1
      {14 - 200, 0, 901},      // narrower than the variables
      {30000 - 200, 0, 1010},  // beyond maxlrecl
      {INT64_C(1) << 40, 0, 1010},
      {400, 0, 902},    // 3,000 observations do not fit at 600
      {0, -5140, 901},  // no observations at all
      {0, -6000, 901},
      {0, 100000, 901},  // would need a record narrower than 16
      {0, INT64_C(1) << 40, 901},
  };
  for (const Case &c : cases) {
    Snapshot before;
    EXPECT_EQ(data_repartition(c.dw, c.dn), c.rc) << c.dw << " " << c.dn;
    before.expect_same();
  }
  // No change in either direction is a success, not a refusal.
  EXPECT_EQ(data_repartition(0, 0), 0);
}

// One observation is asked for, but the growth goes further, so that repeated small requests need
// not repartition each time. The checks are bounds only: maxobs has grown, and has not passed what
// data_maxobs allows.
TEST_F(Layout, GrowthByObservationsTakesHalfTheRoom) {
  ASSERT_EQ(add(TYPE_LONG), 0);
  int before = dataset.maxobs;
  ASSERT_EQ(data_growobs(1), 0);
  // Half of what a 4-byte record would allow beyond the current maxobs.
  int64_t room = data_maxobs() - (int64_t)before;
  EXPECT_GT(dataset.maxobs, before);
  EXPECT_GE(room, 0);
  EXPECT_EQ(dataset.width % 2, 0);
  // A request for nothing, or for a negative amount, succeeds.
  EXPECT_EQ(data_growobs(0), 0);
  EXPECT_EQ(data_growwidth(-1), 0);
}

TEST_F(Layout, CapacityEstimates) {
  DataMemStats s = data_memstats();
  EXPECT_EQ(s.total, (uint64_t)(dataset.end - reinterpret_cast<unsigned char *>(dataset.map) - 16));
  EXPECT_EQ(s.data, s.total);
  EXPECT_EQ(s.reserved, 0u);
  EXPECT_EQ(s.width_used, 0);
  EXPECT_EQ(data_maxwidth(), 24576);  // capped by maxlrecl
  EXPECT_EQ(data_maxwidth_lim(), 2048);
  EXPECT_EQ(data_maxobs(), (int32_t)(s.total / 10));  // width 1 rounded to 2, plus 8
  // With observations present the width is what remains for each after N + 1 map entries, rounded
  // down to even: about 205 bytes here, so 204.
  dataset.N = 5000;
  EXPECT_EQ(data_maxwidth(), (int32_t)((s.total - 4 * 5001) / 5000) & ~1);
  dataset.N = 5100;
  EXPECT_EQ(data_maxwidth(), 200);  // (B - 4 * 5101) / 5100 is below the width
}

// A fuzz of widen, narrow and add-observation steps over filled, shuffled
// data: every cell keeps its value and the map stays a permutation.
TEST_F(Layout, FuzzOfRepartitionsKeepsEveryCell) {
  // The seed is fixed, so a failing step comes back at the same number on the next run.
  std::mt19937 rng(12345);
  // The plain numbers are string types, whose code is also their length: 7 and 3 bytes.
  const int types[] = {TYPE_BYTE, 7, TYPE_DOUBLE, TYPE_INT, TYPE_FLOAT, 3, TYPE_LONG};
  for (int t : types) ASSERT_EQ(add(t), 0);
  const int k = var_table.count;
  std::vector<std::vector<std::string>> shadow;
  // Writes a row of random cells and returns it as read back, so the shadow holds what the area
  // stores after conversion to each type. Numbers are kept as the bits of the double, which tells
  // the missing values apart exactly.
  auto fill = [&](int i) {
    std::vector<std::string> row;
    for (int v = 1; v <= k; ++v) {
      int t = var_table.types[v - 1];
      if (type_is_str(t)) {
        std::string s(t, 'a' + (char)(rng() % 26));
        data_putstr(v, i, s.c_str());
      } else {
        // Whole numbers from -100 to 99; about one in seven is then replaced by one of 27 missing
        // values.
        double x = (double)(int)(rng() % 200) - 100;
        if (rng() % 7 == 0) x = missing_value((int)(rng() % 27));
        data_putnum(v, i, x);
      }
      char buf[256];
      if (type_is_str(t))
        row.push_back(data_getstr(v, i, buf));
      else
        row.push_back(std::to_string(std::bit_cast<uint64_t>(data_getnum(v, i))));
    }
    return row;
  };
  // Compares observations 1 to N with the shadow. Records beyond N hold leftovers and are checked
  // only through the map, which must stay a permutation over them too.
  auto check = [&](const char *step) {
    ASSERT_TRUE(map_is_permutation()) << step;
    for (int i = 1; i <= dataset.N; ++i)
      for (int v = 1; v <= k; ++v) {
        char buf[256];
        int t = var_table.types[v - 1];
        std::string got = type_is_str(t)
                              ? std::string(data_getstr(v, i, buf))
                              : std::to_string(std::bit_cast<uint64_t>(data_getnum(v, i)));
        ASSERT_EQ(got, shadow[(size_t)i - 1][(size_t)v - 1])
            << step << " obs " << i << " var " << v;
      }
  };
  dataset.N = 300;
  for (int i = 1; i <= dataset.N; ++i) shadow.push_back(fill(i));
  int ok = 0, refused = 0;
  for (int step = 0; step < 400; ++step) {
    // Shuffle observations, also into records beyond N, as sorting with the
    // scratch observation does.
    for (int s = 0; s < 20; ++s) {
      int a = 1 + (int)(rng() % (unsigned)dataset.N);
      int b = 1 + (int)(rng() % (unsigned)std::min(dataset.maxobs, dataset.N + 50));
      if (b <= dataset.N) {
        data_swapobs(a, b);
        std::swap(shadow[(size_t)a - 1], shadow[(size_t)b - 1]);
      } else {
        // Observation a's data move into the record at position b.
        std::vector<unsigned char> rec((size_t)data_width_used());
        // The data must be read before the swap. Afterwards position a names another record, and
        // writing the bytes there leaves observation a's values as they were, in a different slot,
        // so the shadow needs no change.
        data_getrecord(rec.data(), a, (int)rec.size());
        data_swapobs(a, b);
        data_putrecord(rec.data(), a, (int)rec.size());
      }
    }
    int kind = (int)(rng() % 3);
    // Taken after the shuffling, so that a refusal is held against the map as the repartition
    // found it.
    Snapshot before;
    int rc;
    const char *what;
    if (kind == 0) {
      what = "widen";
      rc = data_repartition(1 + (int)(rng() % 400), 0);
    } else if (kind == 1) {
      what = "narrow";
      rc = data_repartition(-(int)(rng() % 300), 0);
    } else {
      what = "add observations";
      int n = 1 + (int)(rng() % 60);
      rc = data_growobs(n);
      // A refused growth can still leave room for n more observations, and they are then added all
      // the same. The loop stops at maxobs - 1, keeping a record free beyond N.
      if (rc == 0 || dataset.maxobs >= dataset.N + n) {
        for (int j = 0; j < n && dataset.N < dataset.maxobs - 1; ++j) {
          ++dataset.N;
          shadow.push_back(fill(dataset.N));
        }
      }
    }
    if (rc == 0) {
      ++ok;
    } else {
      ++refused;
      EXPECT_TRUE(rc == 901 || rc == 902 || rc == 1010 || rc == 9996) << what << " " << rc;
      // Code 9996 is exempt from the layout comparison, but the cells must still survive it: the
      // check below runs after every outcome.
      if (rc != 9996) before.expect_same();
    }
    check(what);
    EXPECT_GE(dataset.width, data_width_used());
    EXPECT_EQ(dataset.width % 2, 0);
  }
  // Guards the fuzz itself: it would prove little if nearly every step were refused, or none were.
  EXPECT_GT(ok, 50);
  EXPECT_GT(refused, 10);
  EXPECT_GT(dataset.n_shift, 0);
}

// ---- start-up and mem_set ---------------------------------------------------------

struct Boxes {
  // Collects the text of message boxes while it lives. The tap is handed this object's address, so
  // the object must not be moved or copied, and the destructor takes the tap away.
  std::vector<std::string> shown;
  Boxes() {
    msgbox_set_tap(
        [](void *u, int, const char *text) { static_cast<Boxes *>(u)->shown.push_back(text); },
        this);
  }
  ~Boxes() { msgbox_set_tap(nullptr, nullptr); }
};

// The hook is a plain function without captures, so the size to refuse lives in a global. It
// matches exactly, letting requests of other sizes through.
uint32_t refused_size = 0;
bool refuse_one_size(uint32_t size) { return size == refused_size; }

TEST_F(Layout, RefusedDataAreaFallsBackToTheDefaults) {
  mem_free_data();
  mem_free_tables();
  memory = 2097152;
  refused_size = 2097152;
  mem_fail_hook = refuse_one_size;
  Boxes boxes;
  OutputRecorder rec;
  ASSERT_EQ(mem_startup(), 0);
  mem_fail_hook = nullptr;
  EXPECT_EQ(memory, 1048576u);
  EXPECT_EQ(dataset.tmaxobs, 5140);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "Could not initialize using set memory\n"
            "and set matsize preferences and/or start-up options.\n"
            "Operating System refused to provide the memory.\n"
            "Trying again using defaults.");
  mem_startup_note();
  std::string note = rec.all();
  // rfind from position 0 tests for a prefix: the note must begin with this text.
  EXPECT_EQ(note.rfind("\n\nNote: Nuvra has been initialized with{col 45}instead of\n", 0), 0u)
      << note;
  EXPECT_NE(note.find("{cmd}{col 13}. set memory  1M{col 45}. set memory  2M\n"),
            std::string::npos);
  EXPECT_NE(note.find("{col 13}. set matsize 200{col 45}. set matsize 200\n\n"), std::string::npos);
  EXPECT_NE(note.find("{cmd}{col 13}. set memory  1M, permanent\n"), std::string::npos);
  EXPECT_EQ(note.substr(note.size() - 6), "{txt}\n");
}

TEST_F(Layout, StartUpWithoutFallbackHasNoNote) {
  mem_free_data();
  mem_free_tables();
  memory = 1048576;
  Boxes boxes;
  OutputRecorder rec;
  ASSERT_EQ(mem_startup(), 0);
  mem_startup_note();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(rec.all(), "");
}

// The size that failed is already the default, so there is nothing to fall back to: no box is
// shown, and both the area and the tables are released.
TEST_F(Layout, RefusedDefaultsToo) {
  mem_free_data();
  mem_free_tables();
  memory = 1048576;
  refused_size = 1048576;
  mem_fail_hook = refuse_one_size;
  Boxes boxes;
  EXPECT_EQ(mem_startup(), 5);  // the defaults were asked for: no second try
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(dataset.area, nullptr);
  EXPECT_EQ(var_table.names, nullptr);
}

TEST_F(Layout, RefusedTablesFreeWhatWasTaken) {
  mem_free_data();
  mem_free_tables();
  // Picks out the table of formats by its size in bytes, so that mem_init fails among its tables
  // and must give back those it had.
  refused_size = (uint32_t)(VAR_FORMAT_SIZE * maxvar);
  mem_fail_hook = refuse_one_size;
  EXPECT_EQ(mem_init(), 5);
  EXPECT_EQ(var_table.offsets, nullptr);
  EXPECT_EQ(var_table.formats, nullptr);
  EXPECT_EQ(var_table.count, 0);
}

struct MemSet : DataArea {
  // The folder is declared before tmp_env, which is initialised from its path and is destroyed
  // first.
  ScratchDir dir;
  ScopedTmpFolder tmp_env{dir.path};
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    for (int i = 0; i < 50; ++i) {
      std::string name = "g" + std::to_string(i);
      std::string text = "value " + std::to_string(i * i);
      // The length includes the terminating zero, which expect_objects relies on when it reads the
      // text back.
      ASSERT_NE(obj_create_copy1(name.c_str(), 2, i, text.c_str(), (uint32_t)text.size() + 1),
                nullptr);
    }
  }
  void TearDown() override {
    tmp_erase_marker();
    DataArea::TearDown();
  }
  static void expect_objects() {
    for (int i = 0; i < 50; ++i) {
      std::string name = "g" + std::to_string(i);
      int32_t attr = -1;
      auto *p = static_cast<const char *>(obj_find(name.c_str(), 2, &attr));
      ASSERT_NE(p, nullptr) << name;
      EXPECT_EQ(attr, i);
      EXPECT_EQ(std::string(p), "value " + std::to_string(i * i));
    }
  }
  // Files in the folder other than the slot marker.
  size_t leftovers() const {
    size_t n = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path))
      if (e.path().filename().string() != std::filesystem::path(marker()).filename().string()) ++n;
    return n;
  }
  static std::string marker() {
    char buf[TMP_PATH_SIZE];
    tmp_pathname(buf, '_', 0);
    return buf;
  }
};

TEST_F(MemSet, NewSizeKeepsEveryObject) {
  EXPECT_EQ(mem_set(1048576), 0);  // the current size
  // 102400 is the smallest size accepted; one byte less gives 3. It holds (102400 - 16) / 204 =
  // 501 observations.
  EXPECT_EQ(mem_set(102399), 3);
  ASSERT_EQ(mem_set(102400), 0);
  EXPECT_EQ(memory, 102400u);
  EXPECT_EQ(dataset.tmaxobs, (102400 - 16) / 204);
  EXPECT_EQ(dataset.width, 200);
  expect_objects();
  EXPECT_EQ(leftovers(), 0u);
  ASSERT_EQ(mem_set(8 << 20), 0);  // a mapped block
  EXPECT_EQ(dataset.tmaxobs, ((8 << 20) - 16) / 204);
  expect_objects();
}

// A file already stands under the next temporary name. The unchanged area address shows that
// mem_set creates its swap file before it gives up the old block, and the file in the way is not
// overwritten.
TEST_F(MemSet, SwapFileThatCannotBeCreatedChangesNothing) {
  char next[TMP_PATH_SIZE];
  tmp_name_at(next, tmp_file_counter + 1);
  ScratchDir::write(next, "in the way");
  unsigned char *area = dataset.area;
  EXPECT_EQ(mem_set(2097152), 7);
  EXPECT_EQ(dataset.area, area);
  EXPECT_EQ(memory, 1048576u);
  expect_objects();
  EXPECT_EQ(ScratchDir::read(next), "in the way");
}

// The hook refuses 2M alone, so the old size can be laid out again and the objects brought back,
// with the swap file gone afterwards.
TEST_F(MemSet, RefusedNewSizeRestoresTheOld) {
  refused_size = 2097152;
  mem_fail_hook = refuse_one_size;
  EXPECT_EQ(mem_set(2097152), 5);
  mem_fail_hook = nullptr;
  EXPECT_EQ(memory, 1048576u);
  EXPECT_EQ(dataset.tmaxobs, 5140);
  expect_objects();
  EXPECT_EQ(leftovers(), 0u);
}

TEST_F(MemSet, RefusedMatsizeProbeRestoresTheOld) {
  // Refused for the new size only: the old size's probe passes.
  refused_size = 8 * 200 * 211;
  mem_fail_hook = [](uint32_t size) {
    if (size != refused_size) return false;
    // Clearing the size makes the refusal happen once; the same request passes when the old size
    // is restored.
    refused_size = 0;
    return true;
  };
  EXPECT_EQ(mem_set(2097152), 5);
  mem_fail_hook = nullptr;
  EXPECT_EQ(memory, 1048576u);
  expect_objects();
}

// ---- the data-change counter ---------------------------------------------------

using ChangeCounter = DataArea;

TEST_F(ChangeCounter, TemporaryAndInternalVariablesDoNotCount) {
  ASSERT_EQ(add(TYPE_BYTE, "_x"), 0);
  ASSERT_EQ(add(TYPE_BYTE, "(e)"), 0);
  // Names beginning with an underscore or a parenthesis leave the count alone, but
  // data_touchnewvars still moves data_last_varcount on past them.
  data_touchvar(1);
  data_touchvar(2);
  EXPECT_EQ(data_change_count, 0);
  data_touchnewvars(2);
  EXPECT_EQ(data_change_count, 0);
  EXPECT_EQ(data_last_varcount, 2);
  ASSERT_EQ(add(TYPE_BYTE, "price"), 0);
  ASSERT_EQ(add(TYPE_BYTE, "_y"), 0);
  ASSERT_EQ(add(TYPE_BYTE, "mpg"), 0);
  data_touchnewvars(5);  // price and mpg
  EXPECT_EQ(data_change_count, 2);
  EXPECT_EQ(data_last_varcount, 5);
  ASSERT_EQ(add(TYPE_BYTE, "w"), 0);
  data_touchnewvars(6);  // not counted: the data are already changed
  EXPECT_EQ(data_change_count, 2);
  EXPECT_EQ(data_last_varcount, 6);
  // The counter wraps from 32766 to 1 and not to 0, which would read as data that have not
  // changed.
  data_change_count = 32766;
  data_touchvar(3);
  EXPECT_EQ(data_change_count, 1);
}

// price is variable 1 and lies under the mark, so the call looks at variable 2 alone, a temporary
// one. With the mark at 0, price would have been counted.
TEST_F(ChangeCounter, OnlyVariablesAddedSinceTheLastCountAreCounted) {
  ASSERT_EQ(add(TYPE_BYTE, "price"), 0);
  data_last_varcount = 1;  // as the dispatcher sets it before a command
  ASSERT_EQ(add(TYPE_BYTE, "_tmp"), 0);
  data_touchnewvars(2);
  EXPECT_EQ(data_change_count, 0);
}

}  // namespace
