// The template engine's tables: clause-template words and their errors,
// option names with their minimum abbreviations and types, the template
// locals syntax writes, and the comma scan of _parse.
#include "engine/interp/parsecmd.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/datamem.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/macros.h"
#include "engine/interp/numlist.h"
#include "engine/interp/parsefam.h"
#include "engine/interp/parseopts.h"
#include "engine/interp/syntax.h"
#include "engine/interp/tokenizer.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

// Each check hands a text to one decoder and compares the filled spec fields with literals. The
// clause and option helpers store the text in a local whose name has a leading underscore, the
// same form in which syntax_convert leaves its output, so the two halves of the engine meet in
// these locals. The clause helper also requires the local to be gone after decoding, on success
// and on error alike, which lets one test decode many templates in a row. A refused template is
// expected to give 197 throughout.
struct ParseTemplates : LineTablesTest {
  // Decodes text as the clause template of local `varlist`.
  static int clause(const char *text, ClauseSpec *spec) {
    EXPECT_EQ(macro_set("_varlist", text), 0);
    const int rc = parse_part_spec("varlist", spec);
    EXPECT_EQ(macro_find("_varlist"), nullptr) << "the template local is consumed";
    return rc;
  }
  // Decodes text as the option template of local `options`.
  int options(const char *text, OptionSpec *specs, int *count) {
    EXPECT_EQ(macro_set("_options", text), 0);
    return parse_option_specs(specs, count, line.data());
  }
};

TEST_F(ParseTemplates, ClauseWords) {
  ClauseSpec s;
  // The words set separate fields and may be shortened: req gives mode 1, new clears existing, gen
  // sets keep_new, nopre clears prefix and num gives vtype 1.
  EXPECT_EQ(clause("req new ts gen min(1) max(3) nopre none num", &s), 0);
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.existing, 0);
  EXPECT_EQ(s.ts, 1);
  EXPECT_EQ(s.keep_new, 1);
  EXPECT_EQ(s.min_count, 1);
  EXPECT_EQ(s.max_count, 3);
  EXPECT_EQ(s.prefix, 0);
  EXPECT_EQ(s.none, 1);
  EXPECT_EQ(s.vtype, 1);

  EXPECT_EQ(clause("aweight fweight", &s), 0);
  EXPECT_EQ(s.weights, WGT_AW | WGT_FW);
  // In both weight pairs tested here the default is the weight named first, in the long and the
  // short spelling.
  EXPECT_EQ(s.weight_dflt, WGT_AW);
  EXPECT_EQ(s.mode, 0) << "a template without a mode word is optional";
  EXPECT_EQ(clause("pw iw", &s), 0);
  EXPECT_EQ(s.weights, WGT_PW | WGT_IW);
  EXPECT_EQ(s.weight_dflt, WGT_PW);

  // Besides malformed counts, the list holds a minimum above its maximum, a number too large for
  // 32 bits, an unknown word after two good ones, and stubs such as n and st that are too short to
  // be taken as a word.
  for (const char *bad : {"min(3) max(2)", "min(x)", "max(3", "max()", "min(-1)",
                          "min(99999999999)", "opt ex bogus", "n", "no", "nu", "st", "e"})
    EXPECT_EQ(clause(bad, &s), 197) << bad;

  // The last refused template must be consumed too, or the next call would decode it instead of
  // finding no local. Mode 3 for an absent local differs from mode 0 for a template that is there
  // but has no mode word.
  ASSERT_EQ(macro_find("_varlist"), nullptr);
  EXPECT_EQ(parse_part_spec("varlist", &s), 0);
  EXPECT_EQ(s.mode, 3) << "an absent template";
  EXPECT_EQ(s.max_count, maxvar);
}

TEST_F(ParseTemplates, OptionNamesAndAbbreviations) {
  // Leading capitals, with any underscores before them, give the minimum length: LEVel needs 3
  // letters and _Xy needs 2. A name without capitals, such as abc, must be typed in full.
  const struct {
    const char *name;
    int minabbrev;
    const char *lowered;
  } names[] = {
      {"Detail", 1, "detail"}, {"abc", 3, "abc"},   {"ABC", 3, "abc"},
      {"_Xy", 2, "_xy"},       {"__ab", 4, "__ab"}, {"LEVel", 3, "level"},
  };
  for (const auto &n : names) {
    // The decoder lowers the name in place, so each literal is copied first; 33 bytes hold 32
    // characters and the terminator.
    char buf[33];
    snprintf(buf, sizeof buf, "%s", n.name);
    EXPECT_EQ(parse_option_abbrev(buf), n.minabbrev) << n.name;
    EXPECT_STREQ(buf, n.lowered) << n.name;
  }

  OptionSpec s[OPTSPEC_MAX];
  int count = 0;
  // The specs come back in the order written, so the index of each check below is the position of
  // the word in this text.
  ASSERT_EQ(options("Detail noCONstant abc Reps(+integer) Level(real 95) T(string asis) "
                    "V(numlist >=0 <10 sort min=2 max=5) By(varname numeric ts) "
                    "N(name local) SAving(passthru) noPrint(string) CI(cilevel) *",
                    s, &count),
            0);
  ASSERT_EQ(count, 13);
  EXPECT_EQ(s[0].type, OPTT_SWITCH);
  EXPECT_EQ(s[0].minabbrev, 1);
  EXPECT_EQ(s[0].ivalue, 0);
  // The leading no is taken off before the capitals are counted, so CON gives 3.
  EXPECT_STREQ(s[1].name, "constant");
  EXPECT_EQ(s[1].minabbrev, 3);
  EXPECT_EQ(s[1].ivalue, 1) << "negated";
  EXPECT_EQ(s[2].minabbrev, 3);
  EXPECT_EQ(s[3].type, OPTT_INTEGER);
  EXPECT_EQ(s[3].required, 1);
  // The plus sign makes the option required, so there is no default to hold and the marker stands
  // in its place; Level(real 95) keeps its default in dvalue.
  EXPECT_EQ(s[3].ivalue, OPTSPEC_NO_INT);
  EXPECT_EQ(s[4].type, OPTT_REAL);
  EXPECT_EQ(s[4].dvalue, 95);
  EXPECT_EQ(s[5].type, OPTT_STRING);
  EXPECT_EQ(s[5].asis, 1);
  EXPECT_EQ(s[6].type, OPTT_NUMLIST);
  // The bounds on values go to the flags and upper, while min=2 and max=5 limit how many numbers
  // are given and land in ivalue and max_count.
  EXPECT_EQ(s[6].flags, NUMLIST_MIN | NUMLIST_MAX_STRICT | NUMLIST_SORT);
  EXPECT_EQ(s[6].ivalue, 2);
  EXPECT_EQ(s[6].max_count, 5);
  EXPECT_EQ(s[6].upper, 10);
  EXPECT_EQ(s[7].type, OPTT_VARLIST);
  // varname is decoded as a varlist limited to one variable.
  EXPECT_EQ(s[7].max_count, 1);
  EXPECT_EQ(s[7].flags, 1);
  EXPECT_EQ(s[7].asis, 1);
  EXPECT_EQ(s[8].type, OPTT_NAMELIST);
  EXPECT_EQ(s[8].flags, 1);
  EXPECT_EQ(s[9].type, OPTT_PASSTHRU);
  EXPECT_EQ(s[9].minabbrev, 2);
  EXPECT_STREQ(s[10].name, "noPrint") << "with an argument no stays in the name";
  // The name starts in lower case, so all 7 letters are required, as for abc.
  EXPECT_EQ(s[10].minabbrev, 7);
  EXPECT_EQ(s[11].type, OPTT_CILEVEL);
  EXPECT_EQ(s[12].type, OPTT_REST);

  // A real or integer without a plus sign needs a default, and 1.5 is no integer. The last name
  // has 33 characters, one more than the 32 that fit the name buffer used above.
  for (const char *bad : {"Level(real)", "R(integer)", "R(integer 1.5)", "V(numlist asc desc)",
                          "V(numlist min=3 max=2)", "V(numlist max=1601)", "X(float)",
                          "X(string", "B(varlist min=0)", "(string)",
                          "Abcdefghijabcdefghijabcdefghijabc"})
    EXPECT_EQ(options(bad, s, &count), 197) << bad;

  std::string many;
  for (int i = 1; i <= 70; ++i) many += " o" + std::to_string(i);
  EXPECT_EQ(options(many.c_str(), s, &count), 0);
  EXPECT_EQ(count, 70);
  // 70 options are accepted, so the one added here is the first over the limit.
  EXPECT_EQ(options((many + " o71").c_str(), s, &count), 197);
}

TEST_F(ParseTemplates, SyntaxWritesTheTemplateLocals) {
  OutputRecorder rec;
  tok_set("varlist(min=2 numeric ts) [if/] [in] [fweight aw] [, Detail Level(real 95) *] ");
  ASSERT_EQ(syntax_convert(), 0);
  // The template is rewritten in the words the clause decoder reads: no brackets means required,
  // and min=2 becomes min(2).
  EXPECT_EQ(macro_text("_varlist"), "required ex min(2) numeric ts");
  EXPECT_EQ(macro_text("_if"), "opt noprefix");
  EXPECT_EQ(macro_text("_in"), "opt");
  EXPECT_EQ(macro_text("_weight"), " fw aw");
  EXPECT_EQ(macro_text("_options"), "Detail Level(real 95) * ");
  EXPECT_EQ(macro_text("_exp"), "<absent>");
  EXPECT_EQ(syntax_element.kind, 0);

  tok_set(", Reps(integer) [Seed(integer 1)] Fast");
  ASSERT_EQ(syntax_convert(), 0);
  // An option outside brackets is required, so integer gains a leading plus and the switch Fast a
  // trailing one. The bracketed Seed keeps its default and gains none.
  EXPECT_EQ(macro_text("_options"), "Reps(+integer) Seed(integer 1) Fast+ ");
  EXPECT_EQ(macro_text("_varlist"), "<absent>");

  tok_set("[namelist(min=2 max=3 local id=\"model names\")] [=/exp]");
  ASSERT_EQ(syntax_convert(), 0);
  EXPECT_EQ(syntax_element.kind, 2);
  EXPECT_STREQ(syntax_element.display, "model names");
  EXPECT_STREQ(syntax_element.local, "namelist");
  EXPECT_EQ(syntax_element.required, 0);
  EXPECT_EQ(syntax_element.min_count, 2);
  EXPECT_EQ(syntax_element.max_count, 3);
  EXPECT_EQ(syntax_element.local_names, 1);
  EXPECT_EQ(macro_text("_exp"), "opt noprefix");

  // Template errors store nothing.
  obj_delete_all();
  for (const char *bad :
       {"[in] [in]", "varlist ]", "varlist foo", "[, a [b]]", "[, a", "varlist(max=x)",
        "[=exp] [aweight]", "[aweight] [fweight]", "[aweight aweight]", "anything(min=2)",
        "name(equalok)", "[varlist", ", a ]"}) {
    tok_set(bad);
    EXPECT_EQ(syntax_convert(), 197) << bad;
    char name[40];
    // Starting from null gives the first macro, so a null result means that nothing is stored.
    // This holds only because the store is emptied before the loop.
    void *m = macro_next(nullptr, name);
    EXPECT_EQ(m, nullptr) << bad;
  }
  tok_set("[aweight] [=exp]");
  EXPECT_EQ(syntax_convert(), 0) << "the engine refuses this pair";
}

TEST_F(ParseTemplates, CommaScan) {
  // A comma counts only outside parentheses, brackets and both kinds of quotes. In the third text
  // the comma at 3 lies inside compound quotes, so the one at 7 is found; an unclosed parenthesis
  // hides the rest of the text.
  const struct {
    const char *text;
    size_t at;
  } cases[] = {
      {"a b, c(d)", 3},       {"f(a,b) \"c,d\"", std::string::npos},
      {"`\"a,\"' , x", 7},    {"[a,b], c", 5},
      {"(a,b", std::string::npos}, {",", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(parsefam_find_comma(c.text), c.at) << c.text;
}

}  // namespace
