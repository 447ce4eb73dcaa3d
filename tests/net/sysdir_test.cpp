// The resolution of system-directory words and the separator rule for any
// other location; the table's length limit.
#include "net/sysdir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SysdirResolve, WordsAndSeparators) {
  ASSERT_FALSE(sysdir_set("PLUS", "/home/u/ado/plus"));
  const struct {
    const char *in, *out;
  } cases[] = {
      {"PLUS", "/home/u/ado/plus/"}, {"KRVPLUS", "/home/u/ado/plus/"},
      {"plus", "plus/"},             {"http://h/a", "http://h/a/"},
      {"http://h/a/", "http://h/a/"}, {"d/", "d/"},
      {"", ""},
  };
  for (const auto &c : cases) {
    char buf[SYSDIR_MAX + 1];
    snprintf(buf, sizeof buf, "%s", c.in);
    EXPECT_FALSE(sysdir_resolve(buf, sizeof buf)) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  char small[6] = "abcde";
  EXPECT_TRUE(sysdir_resolve(small, sizeof small));  // no room for the separator
  EXPECT_STREQ(small, "abcde");
}

TEST(SysdirSet, LengthLimitAndWords) {
  const std::string fits(SYSDIR_MAX - 1, 'p');
  EXPECT_FALSE(sysdir_set("SITE", fits.c_str()));
  EXPECT_EQ(std::string(sysdir_get("SITE")), fits + "/");
  EXPECT_TRUE(sysdir_set("SITE", (fits + "q").c_str()));
  EXPECT_TRUE(sysdir_set("site", "x"));
  EXPECT_EQ(sysdir_get("site"), nullptr);
}

}  // namespace
