// order() and _collate() where a count, a generator state or a fixture is
// the point: the keys of tools/tovi_order_ref.py ordered as the script
// orders them, two draws per row from the sort generator and none without
// keys, a Break mid-call, the depth of the sort on keys that defeat its
// pivot, and rows of texts and pointers moved without copies.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/interp/shuffle.h"

namespace {

using Order = Bi;

double read_real(const std::string &t) {
  if (t == ".") return sys_missing;
  if (t[0] == '.') return missing_value(t[1] - 'a' + 1);
  return std::stod(t);
}

std::string from_hex(const std::string &h) {
  std::string s;
  if (h == "-") return s;
  for (size_t k = 0; k + 1 < h.size(); k += 2) s += (char)std::stoi(h.substr(k, 2), nullptr, 16);
  return s;
}

TEST_F(Order, KeysOrderedAsTheReferenceOrdersThem) {
  const char *src = getenv("NUVRA_TEST_SRC");
  ASSERT_NE(src, nullptr);
  std::ifstream in(std::string(src) + "/tests/tovi/tovi_order_ref.txt");
  std::vector<double> k1, k3;
  std::vector<std::string> k2;
  std::vector<int> by_real, by_text;
  for (std::string a, b, c; in >> a >> b >> c;) {
    int r, t;
    in >> r >> t;
    k1.push_back(read_real(a));
    k2.push_back(from_hex(b));
    k3.push_back(std::stod(c));
    by_real.push_back(r);
    by_text.push_back(t);
  }
  const int32_t n = (int32_t)k1.size();
  ASSERT_EQ(n, 2000);
  // The real keys as one matrix, sorted by (1, -2); the text key as a
  // string matrix of its own.
  tovi_value *x = tovi_alloc("", TV_REAL, n, 2);
  tovi_value *s = tovi_alloc("", TV_STRING, n, 1);
  for (int32_t i = 0; i < n; ++i) {
    tovi_reals(x)[2 * i] = k1[(size_t)i];
    tovi_reals(x)[2 * i + 1] = k3[(size_t)i];
    ASSERT_EQ(tovi_str_set(tovi_strs(s), i, k2[(size_t)i].data(), (int32_t)k2[(size_t)i].size()), 0);
  }
  struct Case {
    tovi_value *x, *keys;
    const std::vector<int> *rank;
  };
  for (const Case &c : {Case{x, row({1, -2}), &by_real}, Case{s, r1(1), &by_text}}) {
    ++c.x->refs;
    ASSERT_NE(call(42, {c.x, c.keys})[0], '!');
    const double *p = tovi_reals(*vm_top);
    std::vector<bool> seen((size_t)n);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_TRUE(p[i] >= 1 && p[i] <= n);
      EXPECT_FALSE(seen[(size_t)p[i] - 1]);
      seen[(size_t)p[i] - 1] = true;
      if (i > 0) {
        EXPECT_LE((*c.rank)[(size_t)p[i - 1] - 1], (*c.rank)[(size_t)p[i] - 1]) << i;
      }
    }
    vm_drop();
    tovi_unref(c.x);
  }
}

TEST_F(Order, TwoDrawsPerRowAndNoneWithoutKeys) {
  rand_seed_set(1);
  EXPECT_EQ(eval(42, {real(7, 1, {1, 1, 1, 1, 1, 1, 1}), r1(1)}).substr(0, 5), "r7x1:");
  const int32_t after = rand_seed_get();
  rand_seed_set(1);
  rand_range_set(0, 6);
  for (int k = 0; k < 14; ++k) (void)rand_range_draw();
  EXPECT_EQ(after, rand_seed_get());
  EXPECT_EQ(eval(42, {real(3, 1, {3, 2, 1}), empty(1, 0)}), "r3x1: 1 2 3");
  EXPECT_EQ(eval(42, {empty(0, 2), r1(1)}), "r0x1:");
  EXPECT_EQ(after, rand_seed_get());
  // The same state gives the same order of ties.
  rand_seed_set(5);
  const std::string first = eval(42, {real(6, 1, {1, 1, 1, 1, 1, 1}), r1(1)});
  rand_seed_set(5);
  EXPECT_EQ(eval(42, {real(6, 1, {1, 1, 1, 1, 1, 1}), r1(1)}), first);
}

TEST_F(Order, BreakLeavesTheArguments) {
  tovi_value *x = tovi_alloc("", TV_REAL, 1000000, 1);
  for (int32_t i = 0; i < 1000000; ++i) tovi_reals(x)[i] = (double)((int64_t)i * 7919 % 1000);
  break_pending = 1;
  EXPECT_EQ(eval(42, {x, r1(1)}), "!1");
  EXPECT_EQ(failed_name, "order()");
  break_pending = 0;
}

TEST_F(Order, CollateMovesSlotsWithoutCopies) {
  tovi_value *a = r1(1), *b = r1(2), *c = r1(3);
  tovi_value *p = pointers(3, 1, {a, b, c});
  ++p->refs;
  const int32_t before = a->refs;
  EXPECT_EQ(eval(43, {p, col({3, 1, 2})}), "r0x0:");
  EXPECT_EQ(tovi_slots(p)[0], c);
  EXPECT_EQ(tovi_slots(p)[1], a);
  EXPECT_EQ(tovi_slots(p)[2], b);
  EXPECT_EQ(a->refs, before);
  tovi_unref(p);
  tovi_value *s = strings(3, 2, {"a", "1", "b", "2", "c", "3"});
  ++s->refs;
  tovi_cstr *ta = tovi_strs(s)[0];
  EXPECT_EQ(eval(43, {s, col({3, 1, 2})}), "r0x0:");
  EXPECT_EQ(show(s), "s3x2: 'c' '3' 'a' '1' 'b' '2'");
  EXPECT_EQ(tovi_strs(s)[2], ta);
  EXPECT_EQ(eval(43, {s, col({1, 1, 2})}), "!3303");
  EXPECT_EQ(eval(43, {s, col({0, 1, 2})}), "!3300");
  EXPECT_EQ(eval(43, {s, col({1, 2, sys_missing})}), "!3300");
  EXPECT_EQ(show(s), "s3x2: 'c' '3' 'a' '1' 'b' '2'");
  tovi_unref(s);
  EXPECT_EQ(eval(43, {view(TV_REAL, {1}), col({1, 2, 3})}), "!3103");
  EXPECT_EQ(failed_name, "_collate()");
  // A longer cycle and its inverse from order().
  tovi_value *x = col({5, 3, 9, 1, 7, 2});
  ++x->refs;
  ASSERT_NE(call(42, {x, r1(1)})[0], '!');
  tovi_value *perm = *vm_top;
  ++perm->refs;
  vm_drop();
  EXPECT_EQ(eval(43, {x, perm}), "r0x0:");
  EXPECT_EQ(show(x), "r6x1: 1 2 3 5 7 9");
  tovi_unref(perm);
  tovi_unref(x);
}

TEST_F(Order, ViewsAndComplexKeys) {
  // x1 is 1, 2, 3 and x2 10, 0, 30; s "ab", "c", "".
  EXPECT_EQ(eval(42, {view(TV_REAL, {1, 2}), r1(-2)}), "r3x1: 3 1 2");
  EXPECT_EQ(eval(42, {view(TV_STRING, {3}), r1(1)}), "r3x1: 3 1 2");
  EXPECT_EQ(eval(42, {complex(3, 1, {3, 1, sys_missing}, {4, 0, 0}), r1(1)}), "r3x1: 2 1 3");
  EXPECT_EQ(eval(42, {col({1, 2}), view(TV_REAL, {1})}), "!3103");
}

}  // namespace
