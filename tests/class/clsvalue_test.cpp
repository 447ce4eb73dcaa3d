// Class values: literals, expressions, array initialisers, defaults of
// declarations, type-word forms, references and the type checks, over one
// table of texts; and the matching of closing characters.
#include "engine/class/clsvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/interp/tokenizer.h"

namespace {

// Runs one value text at a time through the tokenizer and cls_value_parse, on top of the store
// that ClassStore sets up. The text buffer is a member because tok_set takes a bare pointer into
// it and the parser reads on from there; it stays valid until the next parse refills it.
struct Values : ClassStore {
  std::vector<char> line;
  void SetUp() override {
    ClassStore::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
  }
  // Undoes SetUp in reverse, so achar_free runs while the base fixture is still up.
  void TearDown() override {
    achar_free();
    ClassStore::TearDown();
  }
  // Parses "= text" (or text alone when it has its own first token).
  int parse(const std::string &text, int type, bool decl, cls_key *key,
            cls_key classtype = CLS_NULL) {
    line.assign(text.begin(), text.end());
    // assign copies the characters without a terminator, so one is added before the buffer is used
    // as a C string.
    line.push_back('\0');
    tok_set(line.data());
    // The first token is taken here and handed over by value; cls_value_parse goes on from the
    // tokenizer's position after it.
    std::string tok = tok_next(tok_chars_min);
    return cls_value_parse(key, tok.c_str(), type, classtype, decl);
  }
  // The value as text: a number, "s:" and a string, "a:" and the array's
  // element texts, "null" for the null key.
  static std::string show(cls_key k) {
    int type;
    if (!k) return "null";
    // The string test comes first and also fills in type, which the branches below read when the
    // result is null.
    if (const char *s = cls_get_string(k, &type)) return "s:" + std::string(s);
    if (type == CLS_DOUBLE) {
      const double x = cls_get_double(k);
      // Anything from sys_missing up shows as a dot. Other numbers keep four characters of the
      // six-decimal text: 7 is "7.000000" and becomes "7.00".
      return x >= sys_missing ? "." : std::to_string(x).substr(0, 4);
    }
    if (type == CLS_ARRAY) {
      std::string r = "a:";
      // The last index is inclusive, and an element with a null key shows as "_", so {1,,2} gives
      // "a:1;_;2;".
      for (int32_t i = 0; i <= cls_array_lastindex(k); ++i)
        r += std::string(cls_array_get(k, i) ? cls_array_text_at(k, i) : "_") + ";";
      return r;
    }
    return "type " + std::to_string(type);
  }
};

// Type 0 lets the text decide the type, while an empty text asks for the default of the given
// type. The same text may differ by decl alone: .double.new is missing in a declaration and 4026
// outside one.
TEST_F(Values, Table) {
  struct Case {
    const char *text;
    int type;
    bool decl;
    int rc;
    const char *value;
    const char *message;
  } cases[] = {
      {"= 5", 0, true, 0, "5.00", ""},
      {"= 3+4", CLS_DOUBLE, true, 0, "7.00", ""},
      {"= .5", 0, true, 0, "0.50", ""},
      {": \"hi\"", 0, true, 0, "s:hi", ""},
      {"= \"a\" + \"b\"", 0, true, 0, "s:ab", ""},
      {"= `\"q\"'  ", CLS_STRING, true, 0, "s:q", ""},
      {"= {1, \"a\", [2+3]}", 0, true, 0, "a:1;a;5;", ""},
      {"= {1,,2}", 0, true, 0, "a:1;_;2;", ""},
      {"= {1, 2", CLS_ARRAY, true, 0, "a:1;2;", ""},
      {"= {1} x", 0, true, 4030, "null", "invalid array intializer"},
      {"= {1 2}", 0, true, 198, "null", "invalid syntax"},
      {"= .double.new", 0, true, 0, ".", ""},
      {"= .double.new", 0, false, 4026, "null", "rvalue invalid"},
      {"= .string", CLS_DOUBLE, true, 4019, "null", "source and target types are not compatible"},
      {"= .double.junk", 0, true, 198, "null", "invalid syntax"},
      {"", CLS_DOUBLE, true, 0, ".", ""},
      {"", CLS_STRING, true, 0, "s:", ""},
      {"", CLS_ARRAY, true, 0, "a:", ""},
      {"", CLS_CODE, true, 198, "null", "No codes yet"},
      {"", 0, true, 198, "null", ""},
      {"=", CLS_DOUBLE, false, 4026, "null", "rvalue invalid"},
      {"= \"hi\"", CLS_DOUBLE, true, 4027, "null", "may not assign string to double"},
      {"= 5", CLS_STRING, true, 4027, "null", "may not assign double to string"},
      {"= {1}", CLS_DOUBLE, true, 4027, "null", "may not assign array to double"},
      {"= NULLKEY", 0, true, 0, "null", ""},
      {"x 5", 0, true, 198, "null", ""},
      {"= .o.s", 0, true, 0, "s:text", ""},
      {"= .o.d", 0, true, 0, "2.50", ""},
      {"= .o.nosuch", 0, true, 4023, "null", "class member function not found"},
  };
  cls_key pt;
  ASSERT_EQ(cls_new_classtype(&pt, "pt"), 0);
  ASSERT_EQ(cls_new_named(nullptr, "o", "pt", false), 0);
  ASSERT_EQ(cls_setmember_string(cls_find_key("o"), "s", "text"), 0);
  ASSERT_EQ(cls_setmember_double(cls_find_key("o"), "d", 2.5), 0);
  for (const Case &c : cases) {
    rec.clear();
    // A non-null start value shows that a failing parse itself writes the null key.
    cls_key k = 77;
    EXPECT_EQ(parse(c.text, c.type, c.decl, &k), c.rc) << c.text;
    EXPECT_EQ(show(k), c.value) << c.text;
    // An empty message is found in any text, so those rows check only the code and the value.
    EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.text << ": " << rec.all();
    if (k) (void)cls_unlink(k);
  }
  EXPECT_EQ(cls_drop("o", true), 0);
  EXPECT_EQ(cls_drop("pt", true), 0);
}

TEST_F(Values, InstancesOfDeclaredClasses) {
  cls_key base, other;
  ASSERT_EQ(cls_new_classtype(&base, "base"), 0);
  ASSERT_EQ(cls_new_classtype(&other, "other"), 0);
  ASSERT_EQ(cls_new_named(nullptr, "ob", "base", false), 0);
  cls_key k;
  ASSERT_EQ(parse("", CLS_INSTANCE, true, &k, base), 0);
  char buf[33];
  EXPECT_STREQ(cls_classname(k, buf), "base");
  (void)cls_unlink(k);
  // A reference to an instance gives a copy of it.
  EXPECT_EQ(parse("= .ob", CLS_INSTANCE, true, &k, base), 0);
  // The keys must differ, so unlinking the copy leaves ob in place for the next parse.
  EXPECT_NE(k, cls_find_key("ob"));
  EXPECT_STREQ(cls_classname(k, buf), "base");
  (void)cls_unlink(k);
  rec.clear();
  EXPECT_EQ(parse("= .ob", CLS_INSTANCE, true, &k, other), 4019);
  EXPECT_NE(rec.all().find("may not assign instances of incompatible classes"), std::string::npos);
  EXPECT_EQ(cls_drop("ob", true), 0);
  EXPECT_EQ(cls_drop("other", true), 0);
  EXPECT_EQ(cls_drop("base", true), 0);
}

// A closer counts only for the innermost opener and not inside quotes: in ["]"] the bracket at 2
// is quoted, so the match is at 4, while {[}] has none. Text without an opener gives its own
// start.
TEST_F(Values, MatchingClosers) {
  struct Case {
    const char *text;
    int at;  // -1: none
  } cases[] = {{"(a(b)c)d", 6}, {"[1]", 2},     {"\"a)\"x", 3}, {"`\"a b\"'c", 6},
               {"{[}]", -1},    {"(a", -1},     {"x", 0},       {"[\"]\"]", 4}};
  for (const Case &c : cases) {
    const char *r = txt_match_close(c.text);
    EXPECT_EQ(r ? (int)(r - c.text) : -1, c.at) << c.text;
  }
  EXPECT_STREQ(txt_match_close(""), "");
}

}  // namespace
