// Saved estimation objects whose payload does not back its own counts (no
// command makes them; a damaged store or a foreign writer could): every get
// refuses them with 459, reads nothing past the payload and leaves R and S
// emptied.
#include <cstring>

#include "builtin_fixture.h"
#include "engine/core/objstore.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "tovi/system/estobjs.h"

namespace {

using EstObjs = Bi;

enum : int { NV_SYS_GETUSB = 410, NV_SYS_GETUSBSTRIPE = 412 };

// A kind-5 object (or kind 49) of the attributes and size, its payload
// filled with the bytes of head and zeros after them.
void make(const char *name, int type, int32_t attr1, int32_t attr2, uint32_t size,
          std::initializer_list<unsigned char> head = {}) {
  auto *p = static_cast<unsigned char *>(obj_create_attr(name, type, attr1, attr2, size));
  ASSERT_NE(p, nullptr);
  memset(p, 0, size);
  size_t k = 0;
  for (unsigned char b : head) p[k++] = b;
}

TEST_F(EstObjs, PayloadsThatDoNotBackTheirCountsAre459) {
  struct Case {
    const char *what;
    int type;
    int32_t attr1, attr2;
    uint32_t size;
    std::initializer_list<unsigned char> head;
  };
  const Case cases[] = {
      {"doubles record of 100 bytes", 5, 2, 12, 100, {}},
      {"doubles record using 16", 5, 16, 12, 120, {}},
      {"int16 array of odd size", 5, 3, 11, 3, {}},
      {"int16 size other than the payload", 5, 4, 11, 2, {}},
      {"rules payload shorter than the count", 5, 3, 17, 72, {}},
      {"rules payload not whole entries", 5, 1, 17, 100, {}},
      {"names count beyond the payload", 5, 5, 9, 33, {}},
      {"one integer of 8 bytes", 5, 1, 13, 8, {}},
      {"dense matrix larger than its payload", 5, 1, 1, 24, {0, 0, 0, 0, 100, 0, 100, 0}},
      {"sparse count beyond its payload", 5, 3, 1, 20, {10, 0, 0, 0, 2, 0, 2, 0}},
      {"matrix payload without a header", 5, 1, 1, 4, {}},
      {"stripe count beyond its payload", 5, 3, 15, 96, {}},
      {"regression record cut short", 5, 1, 2, 20, {}},
      {"ordered-model record cut short", 5, 1, 7, 400, {}},
  };
  for (const Case &c : cases) {
    make("dmg", c.type, c.attr1, c.attr2, c.size, c.head);
    tovi_value *r = row({1, 2, 3}), *s = s1("x");
    ++r->refs;
    ++s->refs;
    EXPECT_EQ(eval(NV_SYS_GETUSB, {s1("dmg"), r, s}), "r1x1: 459") << c.what;
    EXPECT_EQ(show(r), "r1x0:") << c.what;
    EXPECT_EQ(show(s), "s1x0:") << c.what;
    tovi_unref(r);
    tovi_unref(s);
    obj_delete(obj_lookup("dmg", c.type));
  }
}

TEST_F(EstObjs, AStripeObjectWhoseCountExceedsItsElementsIs459) {
  make("dmg", EST_STRIPE_OBJTYPE, 2, 15, 96);
  EXPECT_EQ(eval(NV_SYS_GETUSBSTRIPE, {s1("dmg"), empty(0, 0), empty(0, 0)}), "r1x1: 459");
  obj_delete(obj_lookup("dmg", EST_STRIPE_OBJTYPE));
}

}  // namespace
