// The dynamic-panel and mixed-model kernels where no statement reaches: a
// Break at every poll of the panel loops gives status 1 with the arguments
// left for the machine, and a wrong shape or a walk past the lag-window
// table is refused with nothing written.
#include <string>
#include <vector>

#include "builtin_fixture.h"

namespace {

using Xtdpd = Bi;

constexpr int MKZI = 422, GLSACCUM3 = 423, INMULT4 = 426, MKA3J = 429, MKZLEV = 432;

// Three panels of 2, 3 and 2 rows over 2 instrument columns.
std::vector<tovi_value *> inmult4_args() {
  return {Bi::real(3, 1, {2, 3, 2}), Bi::r1(1), Bi::r1(3), Bi::col({1, 2, 3, 4, 5, 6, 7}),
          Bi::col({1, 1, 1, 1, 1, 1, 1}), Bi::real(7, 2, {1, 0, 0, 1, 1, 1, 2, 0, 0, 2, 1, 3, 3, 1}),
          Bi::real(7, 1, {1, 2, 3, 4, 5, 6, 7}), Bi::r1(0), Bi::r1(0), Bi::r1(0)};
}
std::vector<tovi_value *> mkzlev_args() {
  return {Bi::real(3, 5, {1, 2, 0, 0, 0, 3, 5, 0, 0, 0, 6, 7, 0, 0, 0}),
          Bi::real(7, 3, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1})};
}
std::vector<tovi_value *> glsaccum_args() {
  return {Bi::real(7, 1, {1, 2, 3, 4, 5, 6, 7}), Bi::real(2, 2, {2, 1, 1, 2}),
          Bi::real(3, 5, {2, 1, 0, 1, 2, 2, 3, 0, 2, 1, 2, 5, 0, 1, 2}), Bi::real(7, 1, {1, 1, 2, 2, 3, 3, 4}),
          Bi::r1(2), Bi::r1(0), Bi::r1(0), Bi::r1(0)};
}
std::vector<tovi_value *> mka3j_args() {
  return {Bi::real(7, 1, {1, 2, 3, 4, 5, 6, 7}), Bi::col({1, 0, 2, 1, 0, 1, 1}),
          Bi::real(3, 5, {0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2}), Bi::r1(3),
          Bi::col({1, 2, 1, 2, 1, 2, 1}), Bi::r1(1), Bi::r1(3), Bi::r1(0), Bi::r1(0), Bi::r1(0)};
}

TEST_F(Xtdpd, BreakAtEveryPanelPoll) {
  struct Case {
    int op;
    std::vector<tovi_value *> (*args)();
    int polls;  // the entry and one per panel
  };
  const Case cases[] = {{INMULT4, inmult4_args, 4}, {MKZLEV, mkzlev_args, 4},
                        {GLSACCUM3, glsaccum_args, 4}, {MKA3J, mka3j_args, 4}};
  BreakAfterDrains breaks_at;
  for (const Case &c : cases) {
    int breaks = 0;
    for (int n = 1; n < 100; ++n) {
      breaks_at.arm(n);
      const std::string out = eval_list(c.op, c.args());
      const bool stopped = break_pending != 0;
      break_pending = 0;
      if (!stopped) {
        EXPECT_EQ(out, "r0x0:") << c.op;
        break;
      }
      EXPECT_EQ(out, "!1") << c.op << " " << n;
      ++breaks;
    }
    EXPECT_EQ(breaks, c.polls) << c.op;
  }
}

TEST_F(Xtdpd, WorkArgumentsOfTheWrongShape) {
  // A vector argument given as a matrix, and a non-square weight matrix.
  std::vector<tovi_value *> a = inmult4_args();
  tovi_free_value(a[3]);
  a[3] = Bi::real(7, 2, {});
  EXPECT_EQ(eval_list(INMULT4, a), "!3201");
  std::vector<tovi_value *> g = glsaccum_args();
  tovi_free_value(g[1]);
  g[1] = Bi::real(2, 3, {});
  EXPECT_EQ(eval_list(GLSACCUM3, g), "!3205");
  // An observation after the last listed period: its walk would pass T.
  tovi_value *Z = Bi::real(1, 1, {7});
  std::vector<tovi_value *> z = {Bi::r1(0), Bi::r1(1), Bi::row({1, 0, 9, 5}), Bi::row({1, 1, 1, 9, 1, 1, 1}),
                                 Bi::real(2, 4, {3, 1, 1, 1, 0, 1, 0, 0}), Bi::r1(1), Z};
  ++Z->refs;
  EXPECT_EQ(eval_list(MKZI, z), "!3200");
  EXPECT_EQ(tovi_reals(Z)[0], 7);
  tovi_unref(Z);
}

}  // namespace
