// The class store: item sizes and names, the name hash, array trees and
// their edge cases, reference counts, forwarding by rekey, exported keys,
// saved texts, clearing the store and keys that outlive their items.
#include "engine/class/clsstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "class_fixture.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsnamed.h"

namespace {

using Store = ClassStore;

TEST_F(Store, ItemEdgeCases) {
  cls_key k;
  uint32_t size = 0;
  int type = 0;
  // The empty string still has room for a key.
  ASSERT_EQ(cls_new_string(&k, nullptr, ""), 0);
  cls_lookup(k, &type, &size, nullptr);
  EXPECT_EQ(type, CLS_STRING);
  EXPECT_EQ(size, 4u);
  cls_free_item(k);

  // The 25-bit size field bounds an item.
  k = 123;
  EXPECT_EQ(cls_create(CLS_BLOB, nullptr, 33554432, nullptr, &k), 4052);
  EXPECT_EQ(k, CLS_NULL);
  ASSERT_EQ(cls_create(CLS_BLOB, nullptr, 33554431, nullptr, &k), 0);
  cls_lookup(k, nullptr, &size, nullptr);
  EXPECT_EQ(size, 33554431u);
  cls_free_item(k);

  // A name of 32 characters has no zero byte in the item but reads whole.
  const std::string n32(32, 'q');
  ASSERT_EQ(cls_new_double(&k, n32.c_str(), 1), 0);
  char name[33];
  cls_lookup(k, nullptr, nullptr, name);
  EXPECT_EQ(std::string(name), n32);
  cls_key found;
  EXPECT_NE(cls_find_name(n32.c_str(), nullptr, nullptr, &found), nullptr);
  EXPECT_EQ(found, k);
  EXPECT_EQ(cls_find_name((n32 + "q").c_str(), nullptr, nullptr, &found), nullptr);
  EXPECT_EQ(cls_create(CLS_DOUBLE, (n32 + "q").c_str(), 8, nullptr, &found), 4011);
  cls_free_item(k);
}

TEST_F(Store, NameHash) {
  cls_key older, newer, found;
  ASSERT_EQ(cls_new_double(&older, "dup", 1), 0);
  ASSERT_EQ(cls_new_double(&newer, "dup", 2), 0);
  EXPECT_NE(cls_find_name("dup", nullptr, nullptr, &found), nullptr);
  EXPECT_EQ(found, newer);
  cls_free_item(newer);
  EXPECT_NE(cls_find_name("dup", nullptr, nullptr, &found), nullptr);
  EXPECT_EQ(found, older);
  cls_free_item(older);
  EXPECT_EQ(cls_find_name("", nullptr, nullptr, &found), nullptr);

  // Members are made unhashed.
  ++cls_state.member_depth;
  cls_key member;
  ASSERT_EQ(cls_new_double(&member, "inner", 1), 0);
  --cls_state.member_depth;
  EXPECT_EQ(cls_find_name("inner", nullptr, nullptr, &found), nullptr);
  cls_free_item(member);

  // The hash wraps in 32 bits over a long name.
  const char *name = "abcdefghijklmnopqrstuvwxyz012345";
  uint64_t h = 0;
  for (const char *p = name; *p; ++p) h = (h * 31 + (unsigned char)*p) & 0xffffffffu;
  EXPECT_EQ(cls_hash(name), (uint32_t)(h % CLS_NBUCKETS));
}

TEST_F(Store, ArrayShapes) {
  const cls_key a = array();
  EXPECT_EQ(info(a).highest, -1);
  EXPECT_EQ(info(a).capacity, 0);
  const cls_key e0 = str("a");
  ASSERT_EQ(cls_array_put(a, 0, e0), 0);
  EXPECT_EQ(info(a).capacity, 10);
  const uint32_t with_one_node = cls_live_items();
  const cls_key root10 = info(a).root;
  ASSERT_EQ(cls_array_put(a, 10, str("b")), 0);
  EXPECT_EQ(info(a).capacity, 100);
  const cls_key root100 = info(a).root;
  EXPECT_EQ(*cls_array_slot(root100, 0), CLS_NULL) << "a node is no array";
  cls_key slot0;
  memcpy(&slot0, cls_lookup(root100, nullptr, nullptr, nullptr), sizeof slot0);
  EXPECT_EQ(slot0, root10);
  ASSERT_EQ(cls_array_put(a, 123, str("c")), 0);
  EXPECT_EQ(info(a).capacity, 1000);
  EXPECT_GT(cls_live_items(), with_one_node);
  EXPECT_EQ(info(a).highest, 123);

  // Null above highest leaves highest; get past highest is null even where
  // a node exists.
  ASSERT_EQ(cls_array_put(a, 500, CLS_NULL), 0);
  EXPECT_EQ(info(a).highest, 123);
  EXPECT_EQ(cls_array_get(a, 124), CLS_NULL);
  EXPECT_EQ(cls_array_get(a, 0), e0);
  EXPECT_EQ(cls_array_get(a, -1), CLS_NULL);

  // Indices of 10^9 or more would overflow the capacity.
  const cls_key e = str("far");
  EXPECT_EQ(cls_array_put(a, 1000000000, e), 4001);
  EXPECT_EQ(cls_refcount(e), 0);
  EXPECT_EQ(cls_array_put(a, -1, e), 4001);
  ASSERT_EQ(cls_array_put(a, 999999999, e), 0);
  EXPECT_EQ(info(a).capacity, 1000000000);
  EXPECT_EQ(cls_array_text_at(a, 999999999), std::string("far"));
  EXPECT_EQ(cls_array_free(a), 0);
}

// A store goes through the nodes of the store before while the tree is the
// same: interleaved arrays, a cleared or replaced tree, a grown tree and a
// freed array must each be found anew.
TEST_F(Store, StoresAfterTheTreeChanged) {
  const cls_key a = array(), b = array();
  const cls_key e = str("e"), f = str("f");
  for (int32_t i = 0; i < 25; ++i) {
    ASSERT_EQ(cls_array_put(a, i, e), 0);
    ASSERT_EQ(cls_array_put(b, 24 - i, f), 0);
  }
  EXPECT_EQ(cls_refcount(e), 25);
  EXPECT_EQ(cls_array_get(a, 3), e);
  EXPECT_EQ(cls_array_get(b, 3), f);
  EXPECT_EQ(info(b).highest, 24);
  // Cleared: the next store makes a new tree.
  ASSERT_EQ(cls_array_clear(a), 0);
  EXPECT_EQ(cls_refcount(e), 0);
  ASSERT_EQ(cls_array_put(a, 3, e), 0);
  ASSERT_EQ(cls_array_put(a, 4, e), 0);
  EXPECT_EQ(info(a).highest, 4);
  EXPECT_EQ(cls_array_get(a, 3), e);
  // Replaced by the content of another array.
  const cls_key c = array();
  ASSERT_EQ(cls_array_put(c, 0, f), 0);
  ASSERT_EQ(cls_rekey(c, a), 0);
  ASSERT_EQ(cls_array_put(a, 1, f), 0);
  EXPECT_EQ(cls_array_get(a, 0), f);
  EXPECT_EQ(cls_array_get(a, 1), f);
  EXPECT_EQ(cls_array_get(a, 3), CLS_NULL);
  // Grown by a level between two stores into one leaf.
  ASSERT_EQ(cls_array_put(a, 2, e), 0);
  ASSERT_EQ(cls_array_put(a, 150, e), 0);
  ASSERT_EQ(cls_array_put(a, 5, e), 0);
  EXPECT_EQ(info(a).capacity, 1000);
  EXPECT_EQ(cls_array_get(a, 5), e);
  EXPECT_EQ(cls_array_get(a, 150), e);
  // Freed: its key designates nothing.
  ASSERT_EQ(cls_array_free(a), 0);
  EXPECT_EQ(cls_array_put(a, 6, e), 4010);
  EXPECT_EQ(cls_refcount(e), 0);
  EXPECT_EQ(cls_array_free(b), 0);
  cls_free_item(e);
  EXPECT_EQ(cls_refcount(f), 0);
  cls_free_item(f);
}

// Nodes are handed out again after their array is freed: a new tree must
// read as empty wherever nothing was stored, whether its nodes are fresh or
// were another array's, and freeing one array leaves another's nodes whole.
TEST_F(Store, NodesMadeAgain) {
  const cls_key e = str("e"), f = str("f");
  const cls_key a = array(), keep = array();
  for (int32_t i = 0; i < 2000; ++i) ASSERT_EQ(cls_array_put(a, i, e), 0);
  for (int32_t i = 0; i < 300; i += 7) ASSERT_EQ(cls_array_put(keep, i, f), 0);
  ASSERT_EQ(cls_array_free(a), 0);
  EXPECT_EQ(cls_refcount(e), 0);
  // Every node of b comes from a's; only the stored indices hold a key.
  const cls_key b = array();
  struct Case {
    int32_t index;
    cls_key expect;
  };
  ASSERT_EQ(cls_array_put(b, 1999, e), 0);
  ASSERT_EQ(cls_array_put(b, 5, e), 0);
  for (const Case &c : {Case{0, CLS_NULL}, Case{4, CLS_NULL}, Case{5, e}, Case{6, CLS_NULL},
                        Case{1000, CLS_NULL}, Case{1998, CLS_NULL}, Case{1999, e}})
    EXPECT_EQ(cls_array_get(b, c.index), c.expect) << "index " << c.index;
  EXPECT_EQ(info(b).highest, 1999);
  for (int32_t i = 0; i < 300; ++i)
    EXPECT_EQ(cls_array_get(keep, i), i % 7 ? CLS_NULL : f) << "index " << i;
  // A copy's nodes and a fan-out other than the usual one.
  cls_key copy;
  ASSERT_EQ(cls_array_copy(&copy, keep, false), 0);
  EXPECT_EQ(cls_array_get(copy, 294), f);
  EXPECT_EQ(cls_refcount(f), 2 * 43);
  cls_key odd;
  ASSERT_EQ(cls_node_new(&odd, 3), 0);
  EXPECT_EQ(cls_typeof(odd), CLS_NODE);
  cls_free_item(odd);
  ASSERT_EQ(cls_array_free(keep), 0);
  ASSERT_EQ(cls_array_free(copy), 0);
  ASSERT_EQ(cls_array_free(b), 0);
  cls_free_item(e);
  cls_free_item(f);
  // Nodes left in the store when it is freed wholesale go with it.
  const cls_key left = array();
  ASSERT_EQ(cls_array_put(left, 12345, CLS_NULL), 0);
  cls_free_all();
  EXPECT_EQ(cls_live_items(), 1u);
  EXPECT_EQ(cls_array_get(left, 0), CLS_NULL);
}

// Stores in every order a program makes them (ascending, descending, by
// strides across subtrees, scattered) land where a plain vector says, with
// highest and the counts to match.
TEST_F(Store, StoresInAnyOrderReadBack) {
  // Held here too, so that they outlive each array.
  const cls_key e = str("e"), f = str("f");
  cls_incref(e);
  cls_incref(f);
  struct Order {
    const char *what;
    std::vector<int32_t> indices;
  };
  std::vector<Order> orders = {{"ascending", {}}, {"descending", {}}, {"strides", {}},
                               {"scattered", {}}};
  for (int32_t i = 0; i < 2500; ++i) orders[0].indices.push_back(i);
  for (int32_t i = 2499; i >= 0; --i) orders[1].indices.push_back(i);
  for (int32_t start = 0; start < 97; ++start)
    for (int32_t i = start; i < 12000; i += 97) orders[2].indices.push_back(i);
  uint32_t x = 12345;
  for (int n = 0; n < 3000; ++n) {
    x = x * 1103515245u + 12345u;
    orders[3].indices.push_back((int32_t)((x >> 8) % 30000));
  }
  for (const Order &o : orders) {
    const cls_key a = array();
    std::vector<cls_key> want;
    int32_t highest = -1;
    for (size_t n = 0; n < o.indices.size(); ++n) {
      const int32_t i = o.indices[n];
      const cls_key k = n % 3 ? e : f;
      ASSERT_EQ(cls_array_put(a, i, k), 0) << o.what << " at " << i;
      if ((size_t)i >= want.size()) want.resize(i + 1, CLS_NULL);
      want[i] = k;
      highest = std::max(highest, i);
    }
    EXPECT_EQ(info(a).highest, highest) << o.what;
    int32_t held_e = 0, held_f = 0;
    for (int32_t i = 0; i < (int32_t)want.size(); ++i) {
      EXPECT_EQ(cls_array_get(a, i), want[i]) << o.what << " at " << i;
      held_e += want[i] == e;
      held_f += want[i] == f;
    }
    EXPECT_EQ(cls_refcount(e), held_e + 1) << o.what;
    EXPECT_EQ(cls_refcount(f), held_f + 1) << o.what;
    ASSERT_EQ(cls_array_free(a), 0);
  }
  ASSERT_EQ(cls_decref(e), 0);
  ASSERT_EQ(cls_decref(f), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// A node's memory waits for the next node once it is freed; a read through
// a pointer kept from before must still be caught.
TEST_F(Store, FreedNodeReadIsCaught) {
  const cls_key keep = array(), a = array();
  ASSERT_EQ(cls_array_put(keep, 0, CLS_NULL), 0);
  const cls_key e = str("e");
  ASSERT_EQ(cls_array_put(a, 3, e), 0);
  const volatile cls_key *stale = cls_array_slot(a, 3);
  ASSERT_EQ(*stale, e);
  ASSERT_EQ(cls_array_free(a), 0);
  EXPECT_DEATH((void)*stale, "AddressSanitizer");
  ASSERT_EQ(cls_array_free(keep), 0);
}
#endif

// The item list from its oldest item after the sentinel to its newest,
// each link checked against its neighbour's; the number of items on it.
static int32_t walk_item_list() {
  int32_t n = 0;
  cls_key older = CLS_NULL;
  for (cls_key k = cls_list_oldest(); k; k = cls_item_of(k)->newer) {
    const cls_item *it = cls_item_of(k);
    EXPECT_NE(it, nullptr) << "key " << k;
    if (!it) break;
    if (older) {
      EXPECT_EQ(it->older, older) << "key " << k;
    }
    older = k;
    ++n;
  }
  return n;
}

// A run of stores of one element raises its count without looking the
// element up each time; whatever happens to the element, the array or its
// nodes between two stores, the counts and slots must come out as if every
// store had looked everything up.
TEST_F(Store, StoresOfOneElementAfterChanges) {
  struct Case {
    const char *what;
    void (*between)(cls_key a, cls_key b, cls_key *e);
  };
  const Case cases[] = {
      {"nothing", [](cls_key, cls_key, cls_key *) {}},
      {"stored into another array", [](cls_key, cls_key b, cls_key *e) {
         ASSERT_EQ(cls_array_put(b, 0, *e), 0);
         ASSERT_EQ(cls_array_put(b, 1, *e), 0);
       }},
      {"another array's nodes freed", [](cls_key, cls_key b, cls_key *e) {
         ASSERT_EQ(cls_array_put(b, 0, *e), 0);
         ASSERT_EQ(cls_array_clear(b), 0);
       }},
      {"stored over itself", [](cls_key a, cls_key, cls_key *e) {
         ASSERT_EQ(cls_array_put(a, 2, *e), 0);
       }},
      {"count raised and lowered elsewhere", [](cls_key, cls_key, cls_key *e) {
         cls_incref(*e);
         cls_incref(*e);
         (void)cls_refcount_lower(*e);
         (void)cls_refcount_lower(*e);
       }},
      {"a null element", [](cls_key a, cls_key, cls_key *) {
         ASSERT_EQ(cls_array_put(a, 40, CLS_NULL), 0);
       }},
      {"rekeyed to a longer text", [](cls_key, cls_key, cls_key *e) {
         cls_key longer;
         ASSERT_EQ(cls_new_string(&longer, nullptr, "a text longer than the first one"), 0);
         ASSERT_EQ(cls_rekey(longer, *e), 0);
       }},
  };
  for (const Case &c : cases) {
    const cls_key a = array(), b = array();
    cls_key e = str("e");
    cls_incref(e);  // held here too
    for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(cls_array_put(a, i, e), 0) << c.what;
    c.between(a, b, &e);
    if (HasFatalFailure()) return;
    const int32_t before = cls_refcount(e);
    for (int32_t i = 5; i < 25; ++i) ASSERT_EQ(cls_array_put(a, i, e), 0) << c.what;
    EXPECT_EQ(cls_refcount(e), before + 20) << c.what;
    for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(cls_array_get(a, i), e) << c.what << " at " << i;
    EXPECT_EQ(info(a).highest, 24) << c.what;
    ASSERT_EQ(cls_array_free(a), 0);
    ASSERT_EQ(cls_array_free(b), 0);
    EXPECT_EQ(cls_refcount(e), 1) << c.what;
    ASSERT_EQ(cls_decref(e), 0);
    EXPECT_EQ(cls_lookup(e, nullptr, nullptr, nullptr), nullptr) << c.what;
  }
  // Freed between two stores: its key designates nothing and takes no
  // count, and an item made afterwards (which may take the freed memory)
  // counts its own stores only.
  const cls_key a = array();
  const cls_key e = str("e");
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(cls_array_put(a, i, e), 0);
  ASSERT_EQ(cls_array_put(a, 0, CLS_NULL), 0);
  ASSERT_EQ(cls_array_put(a, 1, CLS_NULL), 0);
  ASSERT_EQ(cls_array_put(a, 2, CLS_NULL), 0);
  EXPECT_EQ(cls_lookup(e, nullptr, nullptr, nullptr), nullptr);
  const cls_key f = str("f");
  ASSERT_EQ(cls_array_put(a, 3, e), 0);
  ASSERT_EQ(cls_array_put(a, 4, f), 0);
  ASSERT_EQ(cls_array_put(a, 5, e), 0);
  ASSERT_EQ(cls_array_put(a, 6, f), 0);
  EXPECT_EQ(cls_refcount(f), 2);
  EXPECT_EQ(cls_lookup(e, nullptr, nullptr, nullptr), nullptr);
  ASSERT_EQ(cls_array_free(a), 0);
  EXPECT_EQ(cls_lookup(f, nullptr, nullptr, nullptr), nullptr);
}

// A node joins the item list after its newest item, which the store keeps
// at hand; the newest freed between two nodes, or the whole store freed,
// must leave a list whose links agree.
TEST_F(Store, NodesJoinTheItemList) {
  const cls_key a = array();
  const cls_key e = str("e");
  cls_incref(e);
  EXPECT_EQ(walk_item_list(), 2);
  ASSERT_EQ(cls_array_put(a, 0, e), 0);  // the root, a leaf
  EXPECT_EQ(walk_item_list(), 3);
  // The newest item is freed before the next node is made.
  cls_free_item(str("newest"));
  ASSERT_EQ(cls_array_put(a, 10, e), 0);  // a new root and a leaf
  EXPECT_EQ(walk_item_list(), 5);
  // The newest is a node, freed with its array's other nodes.
  const cls_key b = array();
  ASSERT_EQ(cls_array_put(b, 0, e), 0);
  ASSERT_EQ(cls_array_clear(b), 0);
  ASSERT_EQ(cls_array_put(a, 20, e), 0);
  EXPECT_EQ(walk_item_list(), 7);
  ASSERT_EQ(cls_array_free(b), 0);
  for (int32_t i = 21; i < 300; ++i) ASSERT_EQ(cls_array_put(a, i, e), 0);
  EXPECT_EQ(walk_item_list(), 2 + 30 + 3 + 1);  // 30 leaves, 3 inner nodes, a root
  ASSERT_EQ(cls_array_free(a), 0);
  EXPECT_EQ(walk_item_list(), 1);
  EXPECT_EQ(cls_refcount(e), 1);
  ASSERT_EQ(cls_decref(e), 0);
  // After the wholesale free the sentinel is the newest item again.
  const cls_key c = array();
  ASSERT_EQ(cls_array_put(c, 0, CLS_NULL), 0);
  cls_free_all();
  const cls_key d = array();
  ASSERT_EQ(cls_array_put(d, 5, CLS_NULL), 0);
  EXPECT_EQ(walk_item_list(), 2);
  ASSERT_EQ(cls_array_free(d), 0);
}

// An array turned into a key item by a longer item of another type is no
// longer stored into, though the store before went to its leaf.
TEST_F(Store, ArrayTurnedIntoKeyItem) {
  const cls_key e = str("e");
  const cls_key d = array();
  ASSERT_EQ(cls_array_put(d, 0, e), 0);
  const char *text = "a text longer than the sixteen bytes of an array";
  ASSERT_EQ(cls_rekey(str(text), d), 0);
  EXPECT_EQ(cls_array_put(d, 1, e), 4020);
  EXPECT_EQ(cls_refcount(e), 1);
  EXPECT_STREQ(cls_get_string(d, nullptr), text);
  // Its nodes are no one's now: the wholesale free takes them.
  cls_free_all();
}

TEST_F(Store, ArrayDropPopAndText) {
  // [a, empty, empty, b]: dropping b lowers highest past the holes.
  cls_key a = array();
  ASSERT_EQ(cls_array_put(a, 0, str("a")), 0);
  ASSERT_EQ(cls_array_put(a, 3, str("b")), 0);
  rec.clear();
  EXPECT_EQ(cls_array_drop(a, 1), 0);
  EXPECT_EQ(rec.literal(), "HI -- nothing to do");
  EXPECT_EQ(info(a).highest, 3);
  EXPECT_EQ(cls_array_drop(a, 3), 0);
  EXPECT_EQ(info(a).highest, 0);
  EXPECT_EQ(cls_array_drop(a, 7), 0);
  EXPECT_EQ(cls_array_free(a), 0);

  // [a, empty, b]: pop lowers highest by one only.
  a = array();
  ASSERT_EQ(cls_array_put(a, 0, str("a")), 0);
  ASSERT_EQ(cls_array_put(a, 2, str("b")), 0);
  EXPECT_EQ(cls_array_pop(a), 0);
  EXPECT_EQ(info(a).highest, 1);

  // Texts of elements.
  ASSERT_EQ(cls_array_put(a, 1, num(7)), 0);
  cls_key inst;
  const cls_instance rec0 = {0, 0, CLS_NULL, CLS_NULL, CLS_NULL};
  ASSERT_EQ(cls_create(CLS_INSTANCE, nullptr, sizeof rec0, &rec0, &inst), 0);
  ASSERT_EQ(cls_array_put(a, 2, inst), 0);
  EXPECT_EQ(cls_array_text_at(a, 0), std::string("a"));
  EXPECT_EQ(cls_array_text_at(a, 1), std::string("7"));
  EXPECT_EQ(cls_array_text_at(a, 2), std::string(""));
  EXPECT_EQ(cls_array_text_at(a, 5), std::string(""));
  EXPECT_EQ(cls_array_index_of(a, "7"), 1);
  EXPECT_EQ(cls_array_index_of(a, "zz"), -1);

  // Arrays only: a string is no array, a freed key designates nothing.
  const cls_key s = str("x");
  const cls_key e = str("e");
  EXPECT_EQ(cls_array_push(s, e), 4020);
  EXPECT_EQ(cls_array_push(CLS_NULL, e), 4010);
  EXPECT_EQ(cls_refcount(e), 0);
  EXPECT_EQ(cls_array_set(s, 0, e), 4020);  // the element is unlinked
  EXPECT_EQ(cls_lookup(e, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(cls_array_set(CLS_NULL, 0, str("f")), 4010);
  EXPECT_EQ(cls_array_drop(s, 0), 4020);
  EXPECT_EQ(cls_array_clear(s), 4303);
  cls_free_item(s);
  EXPECT_EQ(cls_array_free(a), 0);
}

TEST_F(Store, CountsAndSharing) {
  const cls_key a = array();
  const cls_key s = str("shared");
  ASSERT_EQ(cls_array_put(a, 0, s), 0);
  EXPECT_EQ(cls_refcount(s), 1);
  // Storing a slot's own key keeps its count and its item.
  ASSERT_EQ(cls_array_put(a, 0, s), 0);
  EXPECT_EQ(cls_refcount(s), 1);
  EXPECT_EQ(cls_get_string(s, nullptr), std::string("shared"));

  // A copy shares elements; with follow a key item's target is taken.
  cls_key fwd;
  ASSERT_EQ(cls_create(CLS_KEY, nullptr, sizeof s, &s, &fwd), 0);
  cls_incref(s);
  ASSERT_EQ(cls_array_put(a, 1, fwd), 0);
  cls_key c1, c2;
  ASSERT_EQ(cls_array_copy(&c1, a, false), 0);
  EXPECT_EQ(cls_refcount(s), 3);
  EXPECT_EQ(cls_array_get(c1, 1), fwd);
  ASSERT_EQ(cls_array_copy(&c2, a, true), 0);
  EXPECT_EQ(cls_array_get(c2, 1), s);
  EXPECT_EQ(cls_refcount(s), 5);
  EXPECT_EQ(cls_array_free(c1), 0);
  EXPECT_EQ(cls_array_free(c2), 0);
  EXPECT_EQ(cls_refcount(s), 2);

  // Unlinking a node is refused as one error paragraph.
  const cls_key node = info(a).root;
  cls_set_refcount(node, 0);
  rec.clear();
  EXPECT_EQ(cls_unlink(node), 4051);
  EXPECT_NE(rec.all().find("attempt to cls_unlink() an array node "), std::string::npos);
  EXPECT_NE(rec.all().find("class context out of range"), std::string::npos);
  EXPECT_NE(rec.all().find("{p 0 4}"), std::string::npos);
  EXPECT_EQ(cls_array_free(a), 0);
}

TEST_F(Store, ForwardingByRekey) {
  // Text and zero byte exactly the capacity: copied in place, same size.
  cls_key s = str("abc");
  ASSERT_EQ(cls_set_string(s, "xyz"), 0);
  uint32_t size;
  int type;
  cls_lookup(s, &type, &size, nullptr);
  EXPECT_EQ(type, CLS_STRING);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(cls_get_string(s, nullptr), std::string("xyz"));

  // Longer: the old item forwards, and every holder reads the new text.
  const cls_key a = array();
  ASSERT_EQ(cls_array_put(a, 0, s), 0);
  ASSERT_EQ(cls_array_put(a, 1, s), 0);
  ASSERT_EQ(cls_set_string(s, "a much longer text"), 0);
  EXPECT_EQ(cls_typeof(s), CLS_STRING);
  cls_lookup(s, &type, nullptr, nullptr);
  EXPECT_EQ(type, CLS_KEY);
  EXPECT_EQ(cls_array_text_at(a, 0), std::string("a much longer text"));
  EXPECT_EQ(cls_array_text_at(a, 1), std::string("a much longer text"));
  EXPECT_EQ(cls_set_double(s, 1), 4005);
  EXPECT_EQ(cls_array_free(a), 0);

  // A blob too small to hold a key cannot forward.
  cls_key b;
  ASSERT_EQ(cls_new_blob(&b, nullptr, "xy", 2), 0);
  const uint32_t before = cls_live_items();
  rec.clear();
  EXPECT_EQ(cls_set_blob(b, "0123456789", 10), 4050);
  char expect[80];
  snprintf(expect, sizeof expect, "cls_rekey, target (%x) too small for source (%x)", b, b + 1);
  EXPECT_NE(rec.all().find(expect), std::string::npos) << rec.all();
  EXPECT_EQ(break_pending, 1);
  EXPECT_EQ(cls_live_items(), before) << "the new blob is freed";
  cls_free_item(b);
}

TEST_F(Store, ForwardingCycleEnds) {
  cls_key k1, k2;
  ASSERT_EQ(cls_create(CLS_KEY, nullptr, 4, nullptr, &k1), 0);
  ASSERT_EQ(cls_create(CLS_KEY, nullptr, 4, &k1, &k2), 0);
  memcpy(const_cast<void *>(cls_lookup(k1, nullptr, nullptr, nullptr)), &k2, sizeof k2);
  rec.clear();
  EXPECT_EQ(cls_set_double(k1, 1), 4050);
  EXPECT_NE(rec.all().find("class system failure"), std::string::npos);
  EXPECT_EQ(cls_typeof(k2), 0);
  cls_free_item(k1);
  cls_free_item(k2);
}

TEST_F(Store, ExportedKeys) {
  char buf[32];
  EXPECT_STREQ(cls_keytext(buf, 0x1f), "__key(1f)");
  EXPECT_STREQ(cls_keytext_index(buf, 0x1f, 2), "__key(1f)[3]");
  EXPECT_STREQ(cls_keytext_index(buf, 0x1f, -1), "__key(1f)");

  cls_key k = 0;
  cls_set_next_key(0x1f);
  ASSERT_EQ(cls_new_double(&k, nullptr, 1), 0);
  ASSERT_EQ(k, 0x1fu);
  cls_key got = 5;
  EXPECT_EQ(cls_parse_keytext(&got, " __key( 1f)"), 4009) << "never exported";
  EXPECT_EQ(got, CLS_NULL);
  ASSERT_EQ(cls_export_key(k), 0);
  int32_t attr;
  EXPECT_NE(obj_find("K1f", CLS_EXPORT_KIND, &attr), nullptr);
  EXPECT_TRUE(cls_is_exported(k));
  struct Case {
    const char *text;
    int rc;
  } cases[] = {{" __key( 1f)", 0}, {"__key(1f)", 0},     {"__key(zz)", 4009},
               {"__key(1f", 4009}, {"key(1f)", 4009},     {"__key()", 4009},
               {"__key(00000001f)", 4009}};
  for (const Case &c : cases) {
    got = 5;
    EXPECT_EQ(cls_parse_keytext(&got, c.text), c.rc) << c.text;
    EXPECT_EQ(got, c.rc ? CLS_NULL : k) << c.text;
  }
  cls_free_item(k);
  EXPECT_EQ(obj_find("K1f", CLS_EXPORT_KIND, &attr), nullptr);
  EXPECT_EQ(cls_parse_keytext(&got, "__key(1f)"), 4009) << "freed";

  cls_key k2;
  ASSERT_EQ(cls_new_double(&k2, "x", 1), 0);
  ASSERT_EQ(cls_export_key(k2), 0);
  ASSERT_EQ(obj_create("other", 41, 0, 0) != nullptr, true);
  expect_empty = false;
  cls_free_all();
  EXPECT_EQ(obj_find_next(nullptr, CLS_EXPORT_KIND), nullptr);
  EXPECT_EQ(cls_live_items(), 1u);
  EXPECT_NE(obj_find("other", 41, &attr), nullptr);
}

TEST_F(Store, SavedTexts) {
  cls_key k;
  ASSERT_EQ(cls_save_text("saved line", &k), 0);
  char buf[64];
  cls_peek_text(buf, sizeof buf, k);
  EXPECT_STREQ(buf, "saved line");
  EXPECT_EQ(cls_typeof(k), CLS_TMPSTRING);
  cls_peek_text(buf, 6, k);
  EXPECT_STREQ(buf, "saved");
  cls_restore_text(buf, sizeof buf, k);
  EXPECT_STREQ(buf, "saved line");
  EXPECT_EQ(cls_typeof(k), 0) << "restoring frees";
  const unsigned char bytes[5] = {1, 0, 2, 0, 3};
  ASSERT_EQ(cls_save_bytes(bytes, &k, 5), 0);
  unsigned char back[8] = {};
  EXPECT_EQ(cls_restore_bytes(back, sizeof back, k), 5u);
  EXPECT_EQ(memcmp(back, bytes, 5), 0);
}

// A top-level object: a hashed key item bound to an unnamed instance.
static cls_key bind_top(const char *name, cls_key obj, int32_t count) {
  cls_key b;
  EXPECT_EQ(cls_create(CLS_KEY, name, 4, &obj, &b), 0);
  cls_incref(obj);
  cls_set_refcount(b, count);
  return b;
}

static cls_key bare_instance(cls_key holds = CLS_NULL) {
  cls_key arr = CLS_NULL;
  if (holds) {
    EXPECT_EQ(cls_array_new(&arr, nullptr, CLS_FANOUT), 0);
    EXPECT_EQ(cls_array_put(arr, 0, holds), 0);
    cls_incref(arr);
  }
  const cls_instance r = {holds ? 1 : 0, 0, arr, CLS_NULL, CLS_NULL};
  cls_key k;
  EXPECT_EQ(cls_create(CLS_INSTANCE, nullptr, sizeof r, &r, &k), 0);
  return k;
}

TEST_F(Store, ClearAllOrder) {
  // "held" is a top-level object that "holder" also holds: it can go only
  // after holder's release lowered its count.
  const cls_key i_zero = bare_instance(), i_two = bare_instance(), i_held = bare_instance();
  bind_top("zero", i_zero, 0);
  bind_top("two", i_two, 2);
  const cls_key held = bind_top("held", i_held, 1);
  const cls_key i_holder = bare_instance(held);
  bind_top("holder", i_holder, 1);
  cls_key ct;
  ASSERT_EQ(cls_new_classtype(&ct, "kept"), 0);
  cls_clear_all();
  ASSERT_EQ(destructor_runs.size(), 4u);
  EXPECT_EQ(destructor_runs[0], i_zero);
  // holder goes at threshold 1, held (count 2 until then) after it.
  const auto at = [&](cls_key k) {
    return std::find(destructor_runs.begin(), destructor_runs.end(), k) - destructor_runs.begin();
  };
  EXPECT_LT(at(i_holder), at(i_held));
  EXPECT_EQ(at(i_two), 3) << "count 2 goes after the passes at 0 and 1";
  EXPECT_EQ(cls_live_items(), 1u);
}

// A destructor that makes a new top-level object at every release.
static void breed(cls_key) {
  static int n = 0;
  const cls_key i = bare_instance();
  bind_top(("breed" + std::to_string(n++ % 5000)).c_str(), i, 0);
}

TEST_F(Store, ClearAllEndsWhenDestructorsBreed) {
  destructor_action = breed;
  bind_top("first", bare_instance(), 0);
  cls_clear_all();
  EXPECT_EQ(cls_live_items(), 1u);
  EXPECT_GT(destructor_runs.size(), 1000u);
}

TEST_F(Store, FreedKeysStayFree) {
  const cls_key s = str("gone");
  cls_free_item(s);
  for (int i = 0; i < 10000; ++i) cls_free_item(str("new"));
  EXPECT_EQ(cls_lookup(s, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(cls_set_double(s, 1), 4010);
  EXPECT_EQ(cls_refcount(s), 0);
  // The last key is handed out once; then keys are exhausted.
  cls_set_next_key(UINT32_MAX);
  cls_key last, none = 9;
  ASSERT_EQ(cls_new_double(&last, nullptr, 1), 0);
  EXPECT_EQ(last, UINT32_MAX);
  EXPECT_EQ(cls_new_double(&none, nullptr, 1), 4008);
  EXPECT_EQ(none, CLS_NULL);
  cls_free_item(last);
  cls_set_next_key(1u << 20);
}

TEST_F(Store, RefusedMemory) {
  mem_fail_hook = [](uint32_t) { return true; };
  cls_key k = 7;
  EXPECT_EQ(cls_new_double(&k, nullptr, 1), 950);
  EXPECT_EQ(k, CLS_NULL);
  mem_fail_hook = nullptr;
  // A node that cannot be made gives the element's reference back.
  const cls_key a = array();
  const cls_key e = str("e");
  mem_fail_hook = [](uint32_t) { return true; };
  EXPECT_EQ(cls_array_put(a, 0, e), 950);
  mem_fail_hook = nullptr;
  EXPECT_EQ(cls_refcount(e), 0);
  EXPECT_EQ(info(a).capacity, 0);
  cls_free_item(e);
  EXPECT_EQ(cls_array_free(a), 0);
}

}  // namespace
