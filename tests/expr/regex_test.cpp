// Regular expressions: the regexm/regexr/regexs sequence with its kept
// state, the pattern syntax, the compile errors, and a matcher that neither
// blows the stack on long texts nor ignores Break or a memory refusal.
#include "engine/expr/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/memory.h"
#include "engine/output/output.h"
#include "support/recorder.h"
#include "w/console.h"

namespace {

double regexm(const std::string &s, const char *re) {
  std::string subject = s;
  return fn_regex(subject.data(), re, nullptr, RX_MODE_MATCH);
}

std::string regexr(const char *s, const char *re, const char *with) {
  char buf[RX_RESULT_SIZE];
  snprintf(buf, sizeof buf, "%s", s);
  fn_regex(buf, re, with, RX_MODE_REPLACE);
  return buf;
}

std::string regexs(double n) {
  char buf[RX_RESULT_SIZE] = "junk";
  fn_regex(buf, nullptr, nullptr, -n);
  return buf;
}

const char *const PRIOR =
    "a regular expression match function must be executed prior to retrieving a "
    "subexpression\nregexm required\n";
const char *const RANGE = "invalid number, outside of allowed range";

// The order of the calls matters: each sees what the one before kept.
TEST(Regex, SessionSequence) {
  {
    OutputRecorder rec;
    EXPECT_EQ(regexs(0), "");
    EXPECT_EQ(rec.all(), PRIOR);
  }
  EXPECT_EQ(regexm("aaa", "(a)*"), 1);
  EXPECT_EQ(regexs(1), "a");
  EXPECT_EQ(regexs(0), "aaa");
  EXPECT_EQ(regexs(0.7), "aaa");  // the index is cut toward zero
  EXPECT_EQ(fn_regex(nullptr, nullptr, nullptr, RX_MODE_COUNT), 2);
  EXPECT_EQ(fn_regex(nullptr, nullptr, nullptr, RX_MODE_LONGEST), 3);
  for (double bad : {2.0, 9.0, 10.0, 11.0, -1.0, 1e300}) {
    OutputRecorder rec;
    EXPECT_EQ(regexs(bad), "") << bad;
    EXPECT_NE(rec.all().find(RANGE), std::string::npos) << bad;
  }
  EXPECT_EQ(regexm("ab", "a|ab"), 1);
  EXPECT_EQ(regexs(0), "a");  // the first alternative that lets the rest match
  EXPECT_EQ(regexr("a-b-c", "-", "+"), "a+b-c");
  {
    OutputRecorder rec;
    EXPECT_EQ(regexs(0), "");
    EXPECT_EQ(rec.all(), PRIOR);
  }
  EXPECT_EQ(regexm("abc", "^b"), 0);
  EXPECT_EQ(regexm("abc", "c$"), 1);
  EXPECT_EQ(regexm("", "x*"), 1);
  EXPECT_EQ(regexm("x^y", "x^y"), 0);
  EXPECT_EQ(regexm("a{2}", "a{2}"), 1);
  EXPECT_EQ(regexm("]", "[]]"), 1);
  EXPECT_EQ(regexm("a", "[[:alpha:]]"), 0);
  EXPECT_EQ(regexr("abc", "^", "Z"), "Zabc");
}

TEST(Regex, SpansPointIntoTheKeptSubject) {
  char subject[RX_RESULT_SIZE] = "key=value";
  ASSERT_EQ(fn_regex(subject, "([a-z]+)=([a-z]+)", nullptr, RX_MODE_MATCH), 1);
  strcpy(subject, "overwritten by the caller");
  EXPECT_EQ(regexs(2), "value");
  // The same pattern again (no recompiling) on another subject.
  ASSERT_EQ(regexm("a=b", "([a-z]+)=([a-z]+)"), 1);
  EXPECT_EQ(regexs(1), "a");
  EXPECT_EQ(regexm("a=", "([a-z]+)=([a-z]+)"), 0);
  rx_release();
  OutputRecorder rec;
  EXPECT_EQ(regexs(0), "");
  EXPECT_EQ(rec.all(), PRIOR);
}

TEST(Regex, Syntax) {
  struct {
    const char *subject, *pattern;
    double match;
    const char *whole;  // regexs(0) after a match
  } cases[] = {
      {"abc", "b", 1, "b"},
      {"xabcabcy", "(abc)+", 1, "abcabc"},
      {"aXb", "a.b", 1, "aXb"},
      {"ab", "a.b", 0, ""},
      {"colour", "colou?r", 1, "colour"},
      {"color", "colou?r", 1, "color"},
      {"b-", "[a-c-]+", 1, "b-"},
      {"-x", "[-x]+", 1, "-x"},
      {"abc", "[^a]+", 1, "bc"},
      {"a.b", "a\\.b", 1, "a.b"},
      {"axb", "a\\.b", 0, ""},
      {"a\\b", "a[\\]b", 1, "a\\b"},  // no escapes inside a set
      {"aaab", "a*ab", 1, "aaab"},
      {"xyz", "y*", 1, ""},  // the empty match at the start wins
      {"abcd", "(a|ab)(c|bcd)", 1, "abcd"},
      {"hello world", "o w", 1, "o w"},
      {"abab", "(ab)*$", 1, "abab"},
      {"\xe9t\xe9", "[\xe0-\xff]t", 1, "\xe9t"},  // bytes above 127 in sets
      {"ab", "$", 1, ""},
  };
  for (auto &c : cases) {
    EXPECT_EQ(regexm(c.subject, c.pattern), c.match) << c.pattern;
    if (c.match) {
      EXPECT_EQ(regexs(0), c.whole) << c.pattern;
    }
  }
  // The span of the last repetition is kept.
  ASSERT_EQ(regexm("abcabd", "(ab(c|d))+"), 1);
  EXPECT_EQ(regexs(1), "abd");
  EXPECT_EQ(regexs(2), "d");
  // A group that took no part in the match has no span.
  ASSERT_EQ(regexm("b", "(a)?b"), 1);
  OutputRecorder rec;
  EXPECT_EQ(regexs(1), "");
  EXPECT_NE(rec.all().find(RANGE), std::string::npos);
}

TEST(Regex, Replace) {
  EXPECT_EQ(regexr("abc", "x", "y"), "abc");
  EXPECT_EQ(regexr("abc", "c$", "Z"), "abZ");
  EXPECT_EQ(regexr("abc", "$", "Z"), "abcZ");
  EXPECT_EQ(regexr("abc", "b", ""), "ac");
  EXPECT_EQ(regexr("aaa", "a*", "\\1&"), "\\1&");  // taken literally
  // The result is cut to 245 characters, the rest of the subject kept up to
  // that length whatever comes before it.
  std::string s(240, 'x');
  s += "ab";
  std::string with(10, 'R');
  std::string r = regexr(s.c_str(), "a", with.c_str());
  EXPECT_EQ(r.size(), 245u);
  EXPECT_EQ(r, std::string(240, 'x') + "RRRRR");
  std::string t = regexr("ab", "a", std::string(244, 'R').c_str());
  EXPECT_EQ(t, std::string(244, 'R') + "b");
}

TEST(Regex, PatternErrors) {
  struct {
    const char *pattern, *message;
  } cases[] = {
      {"a**", "nested *?+"},
      {"a*?", "nested *?+"},
      {"(", "unterminated ()"},
      {"(a|b", "unterminated ()"},
      {")", "unmatched ()"},
      {"a)", "unmatched ()"},
      {"((((((((((", "too many ()"},
      {"[b-a]", "invalid [] range"},
      {"[a", "unmatched []"},
      {"[^", "unmatched []"},
      {"*a", "?+* follows nothing"},
      {"a|+", "?+* follows nothing"},
      {"(a*)*", "*+ operand could be empty"},
      {"(a|)+", "*+ operand could be empty"},
      {"(^)*", "*+ operand could be empty"},
      {"a\\", "trailing \\"},
  };
  for (auto &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(regexm("aaa", c.pattern), 0) << c.pattern;
    EXPECT_EQ(rec.all(), std::string("regexp: ") + c.message + "\n") << c.pattern;
    ASSERT_FALSE(rec.writes.empty());
    EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  }
  // Nine groups are allowed.
  EXPECT_EQ(regexm("abcdefghi", "(a)(b)(c)(d)(e)(f)(g)(h)(i)"), 1);
  EXPECT_EQ(regexs(9), "i");
  // A failed pattern leaves regexr's subject as it was, and nothing to
  // retrieve afterwards.
  {
    OutputRecorder rec;
    EXPECT_EQ(regexr("abc", "(", "x"), "abc");
    rec.clear();
    EXPECT_EQ(regexs(0), "");
    EXPECT_EQ(rec.all(), PRIOR);
  }
  OutputRecorder rec;
  EXPECT_EQ(nvregcomp(nullptr), nullptr);
  EXPECT_EQ(rec.all(), "regexp: NULL argument to nvregcomp\n");
  rec.clear();
  EXPECT_EQ(nvregexec(nullptr, "x"), 0);
  EXPECT_EQ(rec.all(), "regexp: NULL argument to nvregexec\n");
  // A program that would pass the node offsets' range is refused.
  rec.clear();
  std::string big;
  for (int i = 0; i < 200; ++i) big += "[\x01-\xff]";
  EXPECT_EQ(nvregcomp(big.c_str()), nullptr);
  EXPECT_EQ(rec.all(), "regexp: regexp too big\n");
}

TEST(Regex, DirectUseWithLongTexts) {
  regprog *prog = nvregcomp("(a|b)*c");
  ASSERT_NE(prog, nullptr);
  // A long text: every repetition leaves a choice behind, on the heap.
  std::string text(300000, 'a');
  text[1000] = 'b';
  text += "c";
  EXPECT_EQ(nvregexec(prog, text.c_str()), 1);
  EXPECT_EQ(prog->startp[0], text.c_str());
  EXPECT_EQ(prog->endp[0], text.c_str() + text.size());
  EXPECT_EQ(prog->endp[1] - prog->startp[1], 1);
  nvregfree(prog);

  prog = nvregcomp("b+$");
  ASSERT_NE(prog, nullptr);
  std::string tail(100000, 'b');
  EXPECT_EQ(nvregexec(prog, ("x" + tail).c_str()), 1);
  nvregfree(prog);
}

TEST(Regex, MemoryRefusalGivesNoMatch) {
  regprog *prog = nvregcomp("(a|b)*c");
  ASSERT_NE(prog, nullptr);
  std::string text(5000, 'a');
  text += "c";
  mem_fail_hook = [](uint32_t) { return true; };
  int r = nvregexec(prog, text.c_str());
  mem_fail_hook = nullptr;
  EXPECT_EQ(r, 0);
  EXPECT_EQ(nvregexec(prog, text.c_str()), 1);
  nvregfree(prog);
  // regexm cannot keep its subject: 0.
  mem_fail_hook = [](uint32_t) { return true; };
  double m = regexm("abc", "b");
  mem_fail_hook = nullptr;
  EXPECT_EQ(m, 0);
}

TEST(Regex, BreakStopsExponentialBacktracking) {
  std::string text(240, 'a');
  text += "cb";
  break_pending = 0;
  std::thread raiser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    break_pending = 1;
  });
  double r = regexm(text, "(a|aa)*b");
  raiser.join();
  EXPECT_EQ(r, 0);
  EXPECT_NE(break_pending, 0);
  // While Break is pending every try fails at once.
  EXPECT_EQ(regexm("ab", "b"), 0);
  break_pending = 0;
  EXPECT_EQ(regexm("ab", "b"), 1);
}

}  // namespace
