// Integer preferences read and written as decimal text in the store.
#include "engine/session/prefs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "session/session_dir.h"

// Points the store at a new scratch folder for each test, so a value the test did not write is
// absent and the caller's default comes back.
class Prefs : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    reg_set_active(nullptr);
  }
};

TEST_F(Prefs, WholeNumbersOnlyWithinTheirRange) {
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "12abc"));
  EXPECT_EQ(pref_read_int("set_w", "maxiter", 16000), 16000);
  // The defaults, -1 and 99, show when a text was rejected. Out of range, the two readers differ:
  // "4294967296" is one more than 32 unsigned bits hold, so the signed reader stops at INT32_MAX
  // while the unsigned one falls back to 99. A blank before the digits is accepted, one after is
  // not.
  struct Case {
    const char *text;
    int32_t as_int;
    uint32_t as_uint;
  } cases[] = {
      {"42", 42, 42},
      {"+7", 7, 7},
      {"-5", -5, 99},
      {"3000000000", INT32_MAX, 3000000000u},  // signed values are held to their bounds
      {"2147483647", 2147483647, 2147483647u},
      {"-2147483648", INT32_MIN, 99},
      {"4294967296", INT32_MAX, 99},
      {"-9999999999", INT32_MIN, 99},
      {"", -1, 99},
      {" 5", 5, 5},
      {"5 ", -1, 99},
      {"0x10", -1, 99},
      {"+-3", -1, 99},
  };
  for (const Case &c : cases) {
    ASSERT_FALSE(reg_write_setting("set_w", "v", c.text));
    EXPECT_EQ(pref_read_int("set_w", "v", -1), c.as_int) << c.text;
    EXPECT_EQ(pref_read_uint("set_w", "v", 99), c.as_uint) << c.text;
  }
  EXPECT_EQ(pref_read_int("set_w", "absent", 3), 3);
  // The value is above INT32_MAX, so it survives only if written and read as unsigned.
  EXPECT_FALSE(pref_write_uint("mem_core_w", "memory", 3000000000u));
  EXPECT_EQ(stored("mem_core_w", "memory"), "3000000000");
  EXPECT_EQ(pref_read_uint("mem_core_w", "memory", 0), 3000000000u);
  EXPECT_FALSE(pref_write_int("set_w", "n", -12));
  EXPECT_EQ(stored("set_w", "n"), "-12");
}
