// The named-object store: shadowing, move-to-front, reuse by recreate, type
// moves, iteration, refused names, allocation failure and the swap file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "support/recorder.h"

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    obj_delete_all();
    obj_reset();
  }
  void TearDown() override {
    mem_fail_hook = nullptr;
    obj_delete_all();
  }
};

static bool is_chain_head(void *p) { return obj_head(p)->hprev == nullptr; }

TEST_F(Store, SameNameAndTypeShadows) {
  void *older = obj_create("x", 15, 1, 8);
  void *newer = obj_create("x", 15, 2, 8);
  void *other = obj_create("x", 2, 3, 8);
  int32_t a1 = 0;
  EXPECT_EQ(obj_find("x", 15, &a1), newer);
  EXPECT_EQ(a1, 2);
  EXPECT_EQ(obj_find("x", 2, &a1), other);
  EXPECT_EQ(a1, 3);
  EXPECT_EQ(obj_find_next(newer, 15), older);
  EXPECT_EQ(obj_find_next(older, 15), nullptr);
  EXPECT_EQ(obj_find_next(other, -1), newer);
  EXPECT_EQ(obj_find_next(nullptr, 15), nullptr);
  EXPECT_EQ(obj_find("y", 15, nullptr), nullptr);
  EXPECT_EQ(obj_head(newer)->attr2, -1);
  obj_delete(newer);
  EXPECT_EQ(obj_lookup("x", 15), older);
  obj_delete(nullptr);
}

// Names that fall into the bucket of "deep", to build a long chain.
static std::vector<std::string> colliding(const char *name, int n) {
  std::vector<std::string> out;
  for (int i = 0; (int)out.size() < n; ++i) {
    std::string s = "c" + std::to_string(i);
    if (obj_hash(s.c_str()) == obj_hash(name)) out.push_back(s);
  }
  return out;
}

// The name hash as the chains have always used it, one character a step.
static uint32_t reference_hash(const std::string &name) {
  uint32_t h = 0;
  for (unsigned char c : name) h = h * 31 + c;
  return h;
}

TEST_F(Store, NamesOfEveryLengthKeepTheirHashAndAreTellable) {
  // Names of every length to 32, and pairs with the same full hash ("Aa"
  // and "BB" fold alike) that differ in each eight-character stretch of
  // the name, the last characters included: each is found as itself.
  std::vector<std::string> names;
  for (size_t len = 1; len <= 32; ++len) {
    std::string n;
    for (size_t i = 0; i < len; ++i) n += (char)('a' + (i * 7 + len) % 26);
    names.push_back(n);
  }
  for (size_t at : {0, 6, 7, 8, 15, 16, 23, 24, 29, 30}) {
    names.push_back(std::string(at, 'q') + "Aa");
    names.push_back(std::string(at, 'q') + "BB");
    if (at + 3 <= 32) names.push_back(std::string(at, 'q') + "BBz");
  }
  ASSERT_EQ(reference_hash("Aa"), reference_hash("BB"));
  std::vector<void *> objs;
  for (size_t i = 0; i < names.size(); ++i) {
    objs.push_back(obj_create(names[i].c_str(), 15, (int32_t)i, 8));
    ASSERT_NE(objs.back(), nullptr) << names[i];
    const NamedObject *o = obj_head(objs.back());
    EXPECT_EQ(o->hash, reference_hash(names[i])) << names[i];
    EXPECT_EQ(o->bucket, (int32_t)(reference_hash(names[i]) % OBJ_NBUCKETS)) << names[i];
    EXPECT_EQ(obj_hash(names[i].c_str()), o->bucket) << names[i];
    EXPECT_EQ(std::string(o->name), names[i]);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const char *n = names[i].c_str();
    ObjKey key;
    obj_key(n, &key);
    EXPECT_EQ(key.hash, reference_hash(names[i])) << n;
    EXPECT_EQ(key.len, names[i].size()) << n;
    EXPECT_EQ(obj_lookup(n, 15), objs[i]) << n;
    EXPECT_EQ(obj_lookup_key(key, 15), objs[i]) << n;
    int32_t a1 = -1;
    EXPECT_EQ(obj_find_key(key, 15, &a1), objs[i]) << n;
    EXPECT_EQ(a1, (int32_t)i);
    EXPECT_EQ(obj_find_anytype(n), objs[i]) << n;
    EXPECT_EQ(obj_lookup_key(key, 2), nullptr) << n;
    // A shorter or longer name by one character is another name.
    EXPECT_NE(obj_lookup((names[i] + "x").c_str(), 15), objs[i]) << n;
    EXPECT_NE(obj_lookup(names[i].substr(0, names[i].size() - 1).c_str(), 15), objs[i]) << n;
  }
  // The key form of creation shadows as the plain form does.
  ObjKey key;
  obj_key(names[3].c_str(), &key);
  void *again = obj_create_key(key, 15, 99, 7, 8);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(obj_lookup(names[3].c_str(), 15), again);
  EXPECT_EQ(obj_head(again)->attr2, 7);
  EXPECT_EQ(obj_find_next(again, 15), objs[3]);
  // A name over 32 characters: its key finds nothing, even where its first
  // 32 characters are a stored name.
  obj_key((names[31] + "z").c_str(), &key);
  EXPECT_EQ(key.len, (uint32_t)OBJ_NAME_MAX + 1);
  EXPECT_EQ(obj_lookup_key(key, 15), nullptr);
  EXPECT_EQ(obj_find_key(key, 15, nullptr), nullptr);
  EXPECT_EQ(obj_lookup((names[31] + "z").c_str(), 15), nullptr);
  EXPECT_EQ(obj_find_anytype((names[31] + "zz").c_str()), nullptr);
}

TEST_F(Store, EleventhFindMovesToChainHead) {
  void *deep = obj_create("deep", 2, 0, 4);
  for (const std::string &s : colliding("deep", 20)) obj_create(s.c_str(), 2, 0, 4);
  void *same_name = obj_create("deep", 15, 0, 4);
  ASSERT_FALSE(is_chain_head(deep));

  for (int i = 0; i < 50; ++i) ASSERT_EQ(obj_lookup("deep", 2), deep);
  EXPECT_FALSE(is_chain_head(deep));
  for (int i = 0; i < 10; ++i) ASSERT_EQ(obj_find("deep", 2, nullptr), deep);
  EXPECT_FALSE(is_chain_head(deep));
  EXPECT_EQ(obj_find_anytype("deep"), same_name);
  ASSERT_EQ(obj_find("deep", 2, nullptr), deep);  // the eleventh
  EXPECT_TRUE(is_chain_head(deep));
  EXPECT_EQ(obj_find_anytype("deep"), deep);
  EXPECT_EQ(obj_head(deep)->hits, 0);

  // Finds of other objects neither move it nor reset its count.
  for (int i = 0; i < 11; ++i) obj_find("deep", 15, nullptr);
  EXPECT_TRUE(is_chain_head(same_name));
  for (int i = 0; i < 10; ++i) obj_find("deep", 2, nullptr);
  EXPECT_FALSE(is_chain_head(deep));
  obj_find("deep", 2, nullptr);
  EXPECT_TRUE(is_chain_head(deep));
}

static int alloc_calls = 0;
static bool count_allocs(uint32_t) {
  ++alloc_calls;
  return false;
}

TEST_F(Store, RecreateReusesWithinTheSlack) {
  struct Case {
    uint32_t capacity, size;
    bool reused;
  } cases[] = {
      {1000, 100, false}, {1000, 900, true},  {1000, 1000, true}, {1000, 1001, false},
      {1000, 667, true},  {1000, 666, false}, {127, 100, false},  {127, 127, false},
      {0, 0, false},      {5000, 3976, true}, {5000, 3975, false},
  };
  for (const Case &c : cases) {
    void *old = obj_create("v", 15, 0, c.capacity);
    if (c.capacity) memset(old, 'k', c.capacity);
    alloc_calls = 0;
    mem_fail_hook = count_allocs;
    void *p = obj_recreate("v", 15, 7, 8, c.size);
    mem_fail_hook = nullptr;
    ASSERT_NE(p, nullptr);
    NamedObject *o = obj_head(p);
    EXPECT_EQ(alloc_calls, c.reused ? 0 : 1) << c.capacity << " <- " << c.size;
    if (c.reused) {
      EXPECT_EQ(p, old);
    }
    EXPECT_EQ(o->capacity, c.reused ? c.capacity : c.size);
    EXPECT_EQ(o->size, c.size);
    EXPECT_EQ(o->attr1, 7);
    EXPECT_EQ(o->attr2, 8);
    if (c.reused && c.size) {
      EXPECT_EQ(static_cast<char *>(p)[c.size - 1], 'k');
    }
    EXPECT_EQ(obj_find_next(p, 15), nullptr);  // never two of them
    obj_delete(p);
  }
}

TEST_F(Store, RecreateWithinTheSlackAllocatesNothing) {
  ASSERT_NE(obj_recreate("s", 15, 0, -1, 200), nullptr);
  alloc_calls = 0;
  mem_fail_hook = count_allocs;
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_NE(obj_recreate("s", 15, 0, -1, 72 + i % 129), nullptr);
  EXPECT_EQ(alloc_calls, 0);
}

static std::vector<std::string> names_of_type(int type) {
  std::vector<std::string> out;
  char name[33];
  int32_t a1;
  for (void *p = obj_iterate(nullptr, name, type, &a1); p; p = obj_iterate(p, name, type, &a1))
    out.push_back(name + std::string(":") + std::to_string(a1));
  return out;
}

TEST_F(Store, MovetypePutsTheMovedFirstInOrder) {
  obj_create("c", 40, 3, 0);
  obj_create("d", 40, 4, 0);
  obj_create("a", 39, 1, 0);
  void *b = obj_create("b", 39, 2, 0);
  obj_movetype(39, 40);
  EXPECT_EQ(names_of_type(40), (std::vector<std::string>{"b:2", "a:1", "d:4", "c:3"}));
  EXPECT_TRUE(names_of_type(39).empty());
  EXPECT_EQ(obj_head(b)->type, 40);
  EXPECT_EQ(obj_lookup("b", 40), b);
  obj_movetype(39, 40);  // an empty list moves nothing
  EXPECT_EQ(names_of_type(40).size(), 4u);
  obj_movetype(40, 41);  // into an empty list
  EXPECT_EQ(names_of_type(41), (std::vector<std::string>{"b:2", "a:1", "d:4", "c:3"}));
  obj_delete_type(41);
  EXPECT_TRUE(names_of_type(41).empty());
}

TEST_F(Store, IterationOverAllTypesVisitsEachOnce) {
  std::vector<std::pair<int, std::string>> made = {
      {15, "s1"}, {2, "g1"}, {3361, "_l"}, {2, "g2"}, {4494, "last"}, {0, "zero"}, {15, "s2"}};
  for (auto &[t, n] : made) obj_create(n.c_str(), t, 0, 1);
  std::vector<std::pair<int, std::string>> seen;
  char name[33];
  int32_t type;
  for (void *p = obj_iterate(nullptr, name, -1, &type); p; p = obj_iterate(p, name, -1, &type))
    seen.push_back({type, name});
  std::vector<std::pair<int, std::string>> expect = {
      {0, "zero"}, {2, "g2"}, {2, "g1"}, {15, "s2"}, {15, "s1"}, {3361, "_l"}, {4494, "last"}};
  EXPECT_EQ(seen, expect);
  EXPECT_NE(obj_first_from_type(3, name, &type), nullptr);
  EXPECT_EQ(type, 15);
  EXPECT_STREQ(name, "s2");
  EXPECT_EQ(obj_first_from_type(4495, name, &type), nullptr);
}

TEST_F(Store, SettypeAndRename) {
  void *p = obj_create("old", 2, 0, 4);
  obj_create("other", 15, 0, 4);
  obj_settype(p, 15);
  EXPECT_EQ(obj_lookup("old", 2), nullptr);
  EXPECT_EQ(obj_lookup("old", 15), p);
  EXPECT_EQ(names_of_type(15).front(), "old:0");  // head of its new list
  EXPECT_EQ(obj_rename(p, "new"), obj_hash("new"));
  EXPECT_EQ(obj_lookup("old", 15), nullptr);
  EXPECT_EQ(obj_lookup("new", 15), p);
  EXPECT_TRUE(is_chain_head(p));
}

TEST_F(Store, NamesAreBounded) {
  std::string n32(32, 'a'), n33(33, 'b');
  void *p = obj_create(n32.c_str(), 2, 0, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(obj_lookup(n32.c_str(), 2), p);
  EXPECT_EQ(obj_lookup(n33.c_str(), 2), nullptr);
  OutputRecorder rec;
  void *q = p;
  int bucket = 0;
  EXPECT_DEBUG_DEATH(q = obj_create(n33.c_str(), 2, 0, 4), "32 characters");
  EXPECT_DEBUG_DEATH(q = obj_recreate(n33.c_str(), 2, 0, -1, 4), "32 characters");
  EXPECT_DEBUG_DEATH(bucket = obj_rename(p, n33.c_str()), "32 characters");
#ifdef NDEBUG
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(bucket, -1);
  EXPECT_EQ(obj_lookup(n32.c_str(), 2), p);  // the refused rename changed nothing
  EXPECT_EQ(rec.all(), "");
#endif
  (void)q;
  (void)bucket;
}

TEST_F(Store, FetchCopyAndTotals) {
  const char text[] = "hello";
  obj_create_copy1("m", 2, 6, text, 6);
  char buf[16] = {};
  int32_t a1 = 0;
  EXPECT_NE(obj_fetch("m", 2, &a1, buf, -1), nullptr);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(a1, 6);
  memset(buf, 'z', sizeof buf);
  EXPECT_NE(obj_fetch("m", 2, nullptr, buf, 1000), nullptr);  // never past the payload
  EXPECT_EQ(buf[6], 'z');
  EXPECT_EQ(obj_fetch("none", 2, nullptr, buf, 3), nullptr);

  void *c = obj_copy("n", 2, "m", 2, false);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(static_cast<char *>(c), "hello");
  EXPECT_EQ(obj_head(c)->attr1, 6);
  EXPECT_EQ(obj_copy("m", 2, "m", 2, false), obj_lookup("m", 2));  // onto itself
  EXPECT_EQ(obj_copy("n", 2, "gone", 2, false), nullptr);
  EXPECT_NE(obj_lookup("n", 2), nullptr);
  EXPECT_EQ(obj_copy("n", 2, "gone", 2, true), nullptr);
  EXPECT_EQ(obj_lookup("n", 2), nullptr);

  void *big = obj_create("big", 9, 0, 1000);
  obj_recreate("big", 9, 0, -1, 900);
  EXPECT_EQ(obj_lookup("big", 9), big);
  uint64_t cap, size;
  obj_totals(&cap, &size);
  EXPECT_EQ(cap, 1006u);
  EXPECT_EQ(size, 906u);
}

TEST_F(Store, DeletingTheCurrentProgramClearsTheReference) {
  void *p = obj_create("prog", 7, 0, 10);
  obj_prog_current = p;
  obj_delete(obj_create("other", 7, 0, 10));
  EXPECT_EQ(obj_prog_current, p);
  obj_delete(p);
  EXPECT_EQ(obj_prog_current, nullptr);
}

static bool fail_always(uint32_t) { return true; }

TEST_F(Store, AllocationFailureNamesTheKind) {
  struct Case {
    int type;
    const char *name;
    const char *text;
  } cases[] = {
      {3361, "_x", "insufficient memory for local macro x\n"},
      {3424, "_yy", "insufficient memory for local macro yy\n"},
      {20, "N", "insufficient memory for scalar r(N)\n"},
      {26, "cmd", "insufficient memory for local macro e(cmd)\n"},
      {3500, "y", "insufficient memory for local macro return(y)\n"},
      {3430, "k", "insufficient memory for scalar return(k)\n"},
      {3700, "M", "insufficient memory for matrix return(M)\n"},
      {100, "e", "insufficient memory for held estimates e\n"},
      {2, "G", "insufficient memory for global macro G\n"},
      {15, "sc", "insufficient memory for scalar sc\n"},
      {34, "s", "insufficient memory for  s\n"},
      {3800, "t", "insufficient memory for  t\n"},
  };
  OutputRecorder rec;
  mem_fail_hook = fail_always;
  for (const Case &c : cases) {
    rec.clear();
    out_class = OUT_RESULT;
    EXPECT_EQ(obj_create(c.name, c.type, 0, 8), nullptr);
    EXPECT_EQ(rec.all(), c.text);
    for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR) << c.text;
    EXPECT_EQ(out_class, OUT_RESULT);
  }
  rec.clear();
  EXPECT_EQ(obj_recreate("_z", 3362, 0, -1, 8), nullptr);
  EXPECT_EQ(obj_create_copy1("_z", 3362, 0, "abc", 4), nullptr);
  EXPECT_EQ(rec.all(),
            "insufficient memory for local macro z\n"
            "insufficient memory for local macro z\n");
  mem_fail_hook = nullptr;
  EXPECT_EQ(obj_iterate(nullptr, nullptr, -1, nullptr), nullptr);  // nothing half-made
}

// ---- swap file ---------------------------------------------------------------

struct Snapshot {
  int32_t type, attr1, attr2;
  uint32_t size;
  std::string name, payload;
  bool operator==(const Snapshot &) const = default;
};

static std::vector<Snapshot> snapshot() {
  std::vector<Snapshot> out;
  for (void *p = obj_iterate(nullptr, nullptr, -1, nullptr); p;
       p = obj_iterate(p, nullptr, -1, nullptr)) {
    NamedObject *o = obj_head(p);
    out.push_back({o->type, o->attr1, o->attr2, o->size, o->name,
                   std::string(static_cast<char *>(p), o->size)});
  }
  return out;
}

// Each type's list reversed, as reading back leaves it.
static std::vector<Snapshot> reversed_per_type(std::vector<Snapshot> v) {
  for (size_t i = 0; i < v.size();) {
    size_t j = i;
    while (j < v.size() && v[j].type == v[i].type) ++j;
    std::reverse(v.begin() + (long)i, v.begin() + (long)j);
    i = j;
  }
  return v;
}

class Swap : public Store {
 protected:
  void SetUp() override {
    Store::SetUp();
    char tmpl[] = "/tmp/nvswapXXXXXX";
    fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    path = tmpl;
    obj_create_copy1(std::string(32, 'n').c_str(), 2, 0, "", 0);
    obj_create_copy("g1", 2, 5, 9, "first", 6);
    obj_create_copy1("g2", 2, 4, "abc", 4);
    void *big = obj_create("big", 9, -3, 30000);
    for (int i = 0; i < 30000; ++i) static_cast<unsigned char *>(big)[i] = (unsigned char)(i * 7);
    obj_recreate("big", 9, -3, 11, 29500);  // size below capacity
    obj_create_copy("_loc", 3361, 1, 2, "L", 2);
    obj_create_copy("_loc", 3361, 1, 2, "M", 2);
    obj_create_copy1("end", 4494, 1, "E", 1);
    before = snapshot();
  }
  void TearDown() override {
    close(fd);
    unlink(path.c_str());
    Store::TearDown();
  }
  std::string file_bytes() {
    std::string s;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, (size_t)n);
    return s;
  }
  int fd = -1;
  std::string path;
  std::vector<Snapshot> before;
};

TEST_F(Swap, OutDeleteInRestoresEveryObject) {
  ASSERT_FALSE(obj_swap_out(fd));
  obj_delete_all();
  EXPECT_TRUE(snapshot().empty());
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(obj_swap_in(fd), 0);
  EXPECT_EQ(snapshot(), reversed_per_type(before));
  EXPECT_EQ(obj_head(obj_lookup("big", 9))->capacity, 29500u);
  EXPECT_NE(obj_lookup("g1", 2), nullptr);
}

static uint32_t le32(const std::string &s, size_t at) {
  uint32_t v;
  memcpy(&v, s.data() + at, 4);
  return v;
}

TEST_F(Swap, RecordHeadsAreLittleEndianWithoutAddresses) {
  ASSERT_FALSE(obj_swap_out(fd));
  std::string f = file_bytes();
  size_t expect_len = 0;
  for (const Snapshot &s : before) expect_len += 76 + s.size;
  ASSERT_EQ(f.size(), expect_len + 76);
  // The first record is the newest global macro, g2.
  EXPECT_EQ(f.substr(0, 16), std::string(16, '\0'));
  EXPECT_EQ(le32(f, 16), 4u);
  EXPECT_EQ(le32(f, 20), 4u);
  EXPECT_EQ(le32(f, 24), (uint32_t)obj_hash("g2"));
  EXPECT_EQ(le32(f, 28), 4u);
  EXPECT_EQ(le32(f, 32), 0xFFFFFFFFu);
  EXPECT_EQ(le32(f, 36), 2u);
  EXPECT_EQ(f.substr(40, 33), std::string("g2") + std::string(31, '\0'));
  EXPECT_EQ(f.substr(74, 2), std::string(2, '\0'));
  EXPECT_EQ(f.substr(76, 4), std::string("abc\0", 4));
  std::string end = f.substr(f.size() - 76);
  std::string expect_end(76, '\0');
  expect_end[36] = '\x90';
  expect_end[37] = '\x11';
  EXPECT_EQ(end, expect_end);
}

TEST_F(Swap, CutFileGivesOneAndLeavesNoPartialObject) {
  ASSERT_FALSE(obj_swap_out(fd));
  std::string f = file_bytes();
  obj_delete_all();
  struct Cut {
    size_t len;
    size_t objects;  // objects loaded before the cut
  } cuts[] = {{0, 0}, {75, 0}, {76 + 2, 0}, {76 + 4 + 10, 1}, {f.size() - 1, before.size()}};
  for (const Cut &c : cuts) {
    ASSERT_EQ(ftruncate(fd, 0), 0);
    lseek(fd, 0, SEEK_SET);
    ASSERT_EQ(write(fd, f.data(), c.len), (ssize_t)c.len);
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(obj_swap_in(fd), 1) << c.len;
    EXPECT_EQ(snapshot().size(), c.objects) << c.len;
    obj_delete_all();
  }
}

TEST_F(Swap, DamagedHeadsAreReadErrors) {
  ASSERT_FALSE(obj_swap_out(fd));
  std::string good = file_bytes();
  obj_delete_all();
  auto patched = [&](size_t at, const std::string &bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return f;
  };
  std::string cases[] = {
      patched(20, std::string("\xff\xff\xff\x7f", 4)),  // size past the end of file
      patched(36, std::string("\x8f\x11\0\0", 4)),      // type 4495
      patched(36, std::string("\xff\xff\xff\xff", 4)),  // type -1
      patched(40, std::string(33, 'x')),                // name without its NUL
  };
  alloc_calls = 0;
  mem_fail_hook = count_allocs;
  for (const std::string &f : cases) {
    ASSERT_EQ(ftruncate(fd, 0), 0);
    lseek(fd, 0, SEEK_SET);
    ASSERT_EQ(write(fd, f.data(), f.size()), (ssize_t)f.size());
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(obj_swap_in(fd), 1);
    EXPECT_TRUE(snapshot().empty());
  }
  EXPECT_EQ(alloc_calls, 0);
}

static int fail_countdown = 0;
static bool fail_nth(uint32_t) { return --fail_countdown == 0; }

TEST_F(Swap, RefusedCreationGivesTwoAndTheRestLoads) {
  ASSERT_FALSE(obj_swap_out(fd));
  obj_delete_all();
  lseek(fd, 0, SEEK_SET);
  OutputRecorder rec;
  fail_countdown = 4;  // the fourth record: "big", with a payload to drop
  mem_fail_hook = fail_nth;
  EXPECT_EQ(obj_swap_in(fd), 2);
  mem_fail_hook = nullptr;
  EXPECT_EQ(rec.all(), "insufficient memory for matrix big\n");
  std::vector<Snapshot> expect = reversed_per_type(before);
  expect.erase(std::remove_if(expect.begin(), expect.end(),
                              [](const Snapshot &s) { return s.name == "big"; }),
               expect.end());
  EXPECT_EQ(snapshot(), expect);
}

TEST_F(Swap, WriteFailureIsReported) {
  int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_TRUE(obj_swap_out(full));
  close(full);
  EXPECT_FALSE(obj_swap_out(fd));  // a new swap starts with a clean flag
}

// ---- lookups agree with chain order --------------------------------------------

// The first object of (name, type) found by walking the name's chain from
// its head, which is reached from any live object of the same bucket.
static void *chain_first(const std::vector<void *> &live, const char *name, int type) {
  for (void *p : live) {
    NamedObject *o = obj_head(p);
    if (o->bucket != obj_hash(name)) continue;
    while (o->hprev) o = o->hprev;
    for (; o; o = o->hnext)
      if ((type == -1 || o->type == type) && strcmp(o->name, name) == 0) return obj_payload(o);
    return nullptr;
  }
  return nullptr;
}

// The tests' small generator: draws below n.
struct Lcg {
  unsigned seed;
  unsigned operator()(unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  }
};

// Runs the same 3,000 random steps twice from an empty store (begin(pass)
// before each run, step(pass, k, rnd) making step k) and checks that
// picture() reads after every step of the second run what it read after
// the same step of the first.
template <typename Begin, typename Step, typename Picture>
void same_after_every_step(unsigned seed, Begin begin, Step step, Picture picture) {
  std::vector<std::string> pictures;
  for (int pass = 0; pass < 2; ++pass) {
    obj_delete_all();
    obj_reset();
    begin(pass);
    Lcg rnd{seed};
    for (int k = 0; k < 3000; ++k) {
      step(pass, k, rnd);
      if (::testing::Test::HasFatalFailure()) return;
      std::string pic = picture();
      if (pass == 0) {
        pictures.push_back(pic);
      } else {
        ASSERT_EQ(pic, pictures[(size_t)k]) << "step " << k;
      }
    }
  }
}

TEST_F(Store, LookupsFollowChainOrderUnderEveryChange) {
  // A few names sharing buckets, many objects per name, and every operation
  // that reorders chains or changes names and types.
  std::vector<std::string> pool = colliding("deep", 5);
  pool.push_back("deep");
  pool.push_back("k");
  std::vector<void *> live;
  Lcg rnd{12345};
  for (int step = 0; step < 6000; ++step) {
    const char *name = pool[rnd((unsigned)pool.size())].c_str();
    int type = 2 + (int)rnd(3);
    unsigned op = rnd(16);
    if (op < 3 || live.empty()) {
      live.push_back(obj_create(name, type, step, 4));
    } else if (op < 5) {
      size_t i = rnd((unsigned)live.size());
      obj_delete(live[i]);
      live.erase(live.begin() + (long)i);
    } else if (op < 6) {
      obj_rename(live[rnd((unsigned)live.size())], name);
    } else if (op < 7) {
      obj_settype(live[rnd((unsigned)live.size())], type);
    } else if (op < 8) {
      obj_movetype(type, 2 + (int)rnd(3));
    } else {
      obj_find(name, type, nullptr);
    }
    for (const std::string &n : pool) {
      for (int t = 2; t <= 4; ++t) {
        void *expect = chain_first(live, n.c_str(), t);
        ASSERT_EQ(obj_lookup(n.c_str(), t), expect) << "step " << step;
        if (expect) {
          NamedObject *o = obj_head(expect)->hnext;
          while (o && (o->type != t || n != o->name)) o = o->hnext;
          ASSERT_EQ(obj_find_next(expect, t), o ? obj_payload(o) : nullptr) << "step " << step;
        }
      }
      ASSERT_EQ(obj_find_anytype(n.c_str()), chain_first(live, n.c_str(), -1)) << "step " << step;
    }
  }
}

// The whole visible state of the store: every hash chain and every type
// list in order, by name, type, attributes and size.
static std::string store_picture() {
  std::string out;
  auto add = [&](const NamedObject *o) {
    out += o->name;
    out += '/' + std::to_string(o->type) + '/' + std::to_string(o->attr1) + '/' +
           std::to_string(o->attr2) + '/' + std::to_string(o->size) + '/' +
           std::to_string(o->capacity) + ' ';
  };
  for (int b = 0; b < OBJ_NBUCKETS; ++b) {
    if (!obj_chain_head(b)) continue;
    out += "b" + std::to_string(b) + ": ";
    for (const NamedObject *o = obj_chain_head(b); o; o = o->hnext) add(o);
  }
  for (int t = 0; t < 8; ++t) {
    out += "t" + std::to_string(t) + ": ";
    for (const NamedObject *o = obj_type_head(t); o; o = o->tnext) add(o);
  }
  return out;
}

static bool allow_all(uint32_t) { return false; }

TEST_F(Store, RecreateLeavesWhatDeleteAndCreateLeave) {
  // The same run of creations, recreations (sizes within one block class,
  // across classes and past the recycled sizes), finds and deletions, once
  // with the allocator watched (each recreation outside the slack then
  // deletes and creates) and once without: the store must look the same
  // after every step, and so must what lookups return.
  std::vector<std::string> pool = colliding("r", 4);
  pool.push_back("r");
  pool.push_back("longer_name");
  same_after_every_step(
      777, [](int pass) { mem_fail_hook = pass == 0 ? allow_all : nullptr; },
      [&](int, int step, Lcg &rnd) {
        const char *name = pool[rnd((unsigned)pool.size())].c_str();
        const int type = 2 + (int)rnd(3);
        const unsigned op = rnd(10);
        const uint32_t sizes[] = {0, 1, 7, 8, 9, 15, 16, 17, 40, 200, 440, 600, 3000};
        const uint32_t size = sizes[rnd(std::size(sizes))];
        if (op < 2) {
          ASSERT_NE(obj_create(name, type, step, size), nullptr);
        } else if (op < 7) {
          void *p = obj_recreate(name, type, step, -step, size);
          ASSERT_NE(p, nullptr);
          if (size) memset(p, 'q', size);
        } else if (op < 8) {
          obj_delete(obj_lookup(name, type));
        } else {
          obj_find(name, type, nullptr);
        }
      },
      [&] {
        std::string pic = store_picture();
        for (const std::string &n : pool)
          for (int t = 2; t <= 4; ++t) {
            void *p = obj_lookup(n.c_str(), t);
            pic += p ? std::to_string(obj_head(p)->attr1) : "-";
            pic += ',';
          }
        return pic;
      });
  mem_fail_hook = nullptr;
}

TEST_F(Store, ManyNamesSurviveGrowthAndDeletion) {
  std::vector<std::string> names;
  std::vector<void *> objs;
  for (int i = 0; i < 20000; ++i) {
    names.push_back("n" + std::to_string(i * 7919));
    objs.push_back(obj_create(names.back().c_str(), 15, i, 8));
  }
  for (int i = 0; i < 20000; i += 3) obj_delete(objs[(size_t)i]);
  for (int i = 0; i < 20000; ++i) {
    int32_t a1 = -1;
    void *p = obj_find(names[(size_t)i].c_str(), 15, &a1);
    if (i % 3 == 0) {
      ASSERT_EQ(p, nullptr) << i;
    } else {
      ASSERT_EQ(p, objs[(size_t)i]) << i;
      ASSERT_EQ(a1, i);
    }
  }
  obj_reset();  // forgets everything (start-up); free what the test made
  for (int i = 0; i < 20000; ++i)
    if (i % 3) mem_free(obj_head(objs[(size_t)i]));
  EXPECT_EQ(obj_find(names[1].c_str(), 15, nullptr), nullptr);
}

// The store as lookups see it: chains and type lists without the retired
// objects, which no look-up by type returns.
static std::string visible_picture(const std::vector<std::string> &pool) {
  std::string out;
  auto add = [&](const NamedObject *o) {
    out += o->name;
    out += '/' + std::to_string(o->type) + '/' + std::to_string(o->attr1) + '/' +
           std::to_string(o->attr2) + '/' + std::to_string(o->size) + ' ';
  };
  for (int b = 0; b < OBJ_NBUCKETS; ++b)
    for (const NamedObject *o = obj_chain_head(b); o; o = o->hnext)
      if (o->type >= 0) add(o);
  for (int t = 0; t < 8; ++t) {
    out += "t" + std::to_string(t) + ": ";
    for (const NamedObject *o = obj_type_head(t); o; o = o->tnext) add(o);
  }
  for (const std::string &n : pool) {
    void *p = obj_find_anytype(n.c_str());
    out += p ? std::to_string(obj_head(p)->type) : "-";
    for (; p; p = obj_find_next(p, -1)) out += std::to_string(obj_head(p)->attr1) + ",";
    out += ';';
  }
  return out;
}

TEST_F(Store, RetiringLeavesWhatDeletingLeaves) {
  // A run of creations, deletions, finds and clears of a whole type, once
  // with each clear deleting and once with it retiring the type (the
  // objects retired at the clear before dropped first, as the results store
  // does between the groups of a by-loop): what lookups see must be the
  // same after every step.
  std::vector<std::string> pool = colliding("r", 3);
  pool.push_back("r");
  pool.push_back("cmd");
  same_after_every_step(
      4242, [](int) {},
      [&](int pass, int step, Lcg &rnd) {
        const char *name = pool[rnd((unsigned)pool.size())].c_str();
        const int type = 2 + (int)rnd(3);
        const unsigned op = rnd(12);
        const uint32_t sizes[] = {0, 8, 9, 24, 40, 600};
        const uint32_t size = sizes[rnd(std::size(sizes))];
        if (op < 6) {
          void *p = obj_create(name, type, step, size);
          ASSERT_NE(p, nullptr);
          if (size) memset(p, 'q', size);
        } else if (op < 7) {
          obj_delete(obj_lookup(name, type));
        } else if (op < 9) {
          obj_find(name, type, nullptr);
        } else if (pass == 0) {
          obj_delete_type(type);
        } else {
          obj_retired_drop();
          obj_retire_type(type);
        }
      },
      [&] { return visible_picture(pool); });
}

TEST_F(Store, LookupOrCreateDoesWhatLookupThenCreateDo) {
  ObjKey key;
  obj_key("m", &key);
  bool made = false;
  void *other = obj_create("m", 2, 1, 16);
  // Nothing of the type: made, first in its chain, group and type list.
  void *a = obj_lookup_or_create_key(key, 3, 7, 1, 16, &made);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(made);
  EXPECT_EQ(obj_type_head(3), obj_head(a));
  EXPECT_EQ(obj_find_anytype("m"), a);
  EXPECT_EQ(obj_find_next(a, -1), other);
  EXPECT_EQ(obj_head(a)->attr1, 7);
  EXPECT_EQ(obj_head(a)->attr2, 1);
  // There: returned as it is.
  obj_key("m", &key);
  EXPECT_EQ(obj_lookup_or_create_key(key, 3, 8, 2, 40, &made), a);
  EXPECT_FALSE(made);
  EXPECT_EQ(obj_head(a)->attr1, 7);
  // Retired: the block comes back for the same size class, as obj_create's.
  obj_retire_type(3);
  EXPECT_EQ(obj_lookup_or_create_key(key, 3, 9, 1, 10, &made), a);
  EXPECT_TRUE(made);
  EXPECT_EQ(obj_lookup("m", 3), a);
  EXPECT_EQ(obj_head(a)->size, 10u);
  // A name over 32 characters finds nothing and is refused.
  std::string n33(33, 'm');
  obj_key(n33.c_str(), &key);
  void *q = a;
  EXPECT_DEBUG_DEATH(q = obj_lookup_or_create_key(key, 3, 0, 1, 8, &made), "32 characters");
#ifdef NDEBUG
  EXPECT_EQ(q, nullptr);
  EXPECT_TRUE(made);
#endif
  (void)q;
}

TEST_F(Store, RetiredObjectComesBackForItsNameTypeAndSizeClass) {
  void *a = obj_create("a", 3, 1, 16);
  void *b = obj_create("b", 3, 2, 16);
  void *g = obj_create("a", 2, 3, 16);
  obj_retire_type(3);
  EXPECT_EQ(obj_type_head(3), nullptr);
  EXPECT_EQ(obj_lookup("a", 3), nullptr);
  EXPECT_EQ(obj_find_anytype("a"), g);
  EXPECT_EQ(obj_find_next(g, -1), nullptr);
  // Another type of the same name makes a block of its own.
  void *a4 = obj_create("a", 4, 4, 16);
  EXPECT_NE(a4, a);
  // The same name and type with a payload of the same size class: the
  // block comes back, first in its chain, name group and type list.
  void *again = obj_create("a", 3, 5, 10);
  EXPECT_EQ(again, a);
  EXPECT_EQ(obj_type_head(3), obj_head(a));
  EXPECT_EQ(obj_find_anytype("a"), a);
  EXPECT_EQ(obj_head(a)->attr1, 5);
  EXPECT_EQ(obj_head(a)->attr2, -1);
  EXPECT_EQ(obj_head(a)->size, 10u);
  // Another size class makes a new block; the retired one stays aside.
  void *big = obj_create("b", 3, 6, 600);
  EXPECT_NE(big, b);
  EXPECT_EQ(obj_lookup("b", 3), big);
  obj_retired_drop();
  EXPECT_EQ(obj_find_next(big, -1), nullptr);
  uint64_t sizes = 0;
  obj_totals(nullptr, &sizes);
  EXPECT_EQ(sizes, 16u + 16u + 10u + 600u);
  // While a failure seam is set nothing comes back.
  obj_retire_type(3);
  mem_fail_hook = allow_all;
  EXPECT_NE(obj_create("a", 3, 7, 10), a);
  mem_fail_hook = nullptr;
  obj_retired_drop();
}
