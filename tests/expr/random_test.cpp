// The uniform generator: golden state texts and draws of its algorithm,
// seeding, restoring a state text, and the refusals of `set seed`.
#include "engine/expr/random.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recorder.h"

namespace {

// The text is copied into the returned string before the local buffer goes away.
std::string state() {
  char buf[RNG_STATE_SIZE];
  return rng_state_string(buf);
}

// Undoes the scaling by 2^32, so a draw can be compared exactly with a whole number.
double draw32() { return rng_uniform() * 4294967296.0; }

// The start-up state and its first two draws, taken while the program
// starts, before any test has drawn; the state is put back after the draws.
struct StartUp {
  std::string text;
  double first = 0, second = 0;
  // rng_set_state returns false on success, hence the negation where this is set.
  bool restored = false;
};
// Runs during static initialization. The text must be taken before the draws, since each draw
// moves the state on.
const StartUp at_startup = [] {
  StartUp s;
  s.text = state();
  s.first = draw32();
  s.second = draw32();
  s.restored = !rng_set_state(s.text.c_str());
  return s;
}();

TEST(Random, StartUpState) {
  // The same text and first draws as seed 123456789 in the next test.
  EXPECT_EQ(at_startup.text, "X075bcd151f123bb5159a55e50022865746ad");
  EXPECT_EQ(at_startup.first, 588342137);
  EXPECT_EQ(at_startup.second, 2762611733);
  EXPECT_TRUE(at_startup.restored);
}

TEST(Random, SeedSequences) {
  struct {
    const char *args;
    // Draws thrown away between seeding and the comparison of the state. Seed 42 after 7 draws
    // reaches the text that the last row restores, so both rows must go on with the same three
    // draws.
    int skip;
    const char *text;
    double draws[3];
  } cases[] = {
      {"123456789", 0, "X075bcd151f123bb5159a55e50022865746ad", {588342137, 2762611733, 2395740038}},
      {"5", 0, "X58a3adc9c43f462544a474abacbdd93d4980", {1707215448, 1814081068, 291925458}},
      {"-5", 0, "X58a3adc9c43f462544a474abacbdd93d4980", {1707215448, 1814081068, 291925458}},
      {" 5.9 ", 0, "X58a3adc9c43f462544a474abacbdd93d4980", {1707215448, 1814081068, 291925458}},
      {"0", 0, "X1b5b8174c43f462544a474abacbdd93d4b02", {2086746439, 3454690959, 1454316569}},
      {"-2147483648", 0, "X9b5b8174c43f462544a474abacbdd93d1ec6", {4234230087, 1307207311, 3601800217}},
      {"42", 7, "X8424965b77892e2d756e7b4b7fe9181f1a4f", {3740340511, 2817729879, 3143538211}},
      // A state text restores the sequence, no draws discarded.
      {"X8424965b77892e2d756e7b4b7fe9181f1a4f", 0, "X8424965b77892e2d756e7b4b7fe9181f1a4f",
       {3740340511, 2817729879, 3143538211}},
  };
  for (auto &c : cases) {
    // Stops at a refused seed, as the later comparisons would only describe the previous row's
    // state. By the rows, a sign is dropped (-5 acts as 5) and a fraction is cut (5.9 acts as 5),
    // but -2147483648 has a sequence of its own.
    ASSERT_EQ(set_seed_text(c.args), 0) << c.args;
    for (int i = 0; i < c.skip; ++i) rng_uniform();
    // Must come before the draws below, which change the state.
    EXPECT_EQ(state(), c.text) << c.args;
    for (double d : c.draws) EXPECT_EQ(draw32(), d) << c.args;
  }
}

TEST(Random, StateTextRoundTrip) {
  rng_seed(987654);
  for (int i = 0; i < 13; ++i) rng_uniform();
  std::string text = state();
  // The declarators are evaluated left to right, so a is the earlier draw and the replay below
  // must follow that order.
  double a = rng_uniform(), b = rng_uniform();
  EXPECT_FALSE(rng_set_state(text.c_str()));
  EXPECT_EQ(rng_uniform(), a);
  EXPECT_EQ(rng_uniform(), b);
}

TEST(Random, DrawsLieInTheUnitInterval) {
  rng_seed(1);
  for (int i = 0; i < 100000; ++i) {
    double u = rng_uniform();
    // Zero is allowed here, unlike in the legacy generator; 1 is not.
    ASSERT_GE(u, 0);
    ASSERT_LT(u, 1);
  }
}

TEST(Random, RefusedSeedsLeaveTheStateAlone) {
  rng_seed(123456789);
  const std::string before = state();
  // The table keeps only a pointer into this string, so it must outlive the loop.
  static const std::string long_seed(250, '7');
  struct {
    const char *args;
    // The code rows each break one thing in a valid text: letter case, the final digits, the
    // length, or a character that is not hexadecimal. The numeric limits are one past each end:
    // -2147483649 is refused where -2147483648 was accepted above.
    const char *message;  // a piece of what is shown
  } cases[] = {
      {"X075BCD151F123BB5159A55E50022865746AD", "'X075BCD151F123BB5159A55E50022865746AD'"},
      {"X075bcd151f123bb5159a55e50022865746ae", "is an invalid set-seed code"},
      {"X075bcd151f123bb5159a55e50022865746a", "is an invalid set-seed code"},
      {"X075bcd151f123bb5159a55e50022865746adf", "is an invalid set-seed code"},
      {"X075bcd151f123bb5159a55e5002286g746ad", "is an invalid set-seed code"},
      {"2147483648", "integer < 2^31-1"},
      {"-2147483649", "integer < 2^31-1"},
      {"abc", "integer < 2^31-1"},
      {"1 2", "'2'"},
      {"1,2", "','"},
      {"", "nothing"},
      {"   ", "number"},
      {long_seed.c_str(), "number"},
  };
  for (auto &c : cases) {
    // A new recorder for each row keeps an earlier message from satisfying this search.
    OutputRecorder rec;
    EXPECT_EQ(set_seed_text(c.args), 198) << c.args;
    EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.args << ": " << rec.all();
    EXPECT_EQ(state(), before) << c.args;
  }
  OutputRecorder rec;
  // The first row looked only for the quoted code; this looks for the reason given with it.
  ASSERT_EQ(set_seed_text("X075BCD151F123BB5159A55E50022865746AD"), 198);
  EXPECT_NE(rec.all().find("is an invalid set-seed code"), std::string::npos);
}

}  // namespace
