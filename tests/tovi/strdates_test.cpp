// The built-ins that read texts as dates against the command language's
// readers of the same names, bit for bit, over texts, masks and topyears
// that cross each reader's rules; texts no language text can be (a NUL
// byte, more than the language's longest) read as "."; string views.
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/session/settings.h"
#include "language_ref.h"

namespace {

using StrDates = Bi;

// Fills the elements in storage order and passes each length, so a NUL byte inside a text is kept.
// If s has fewer than r * c texts, the remaining elements stay as tovi_alloc left them.
tovi_value *string_matrix(int32_t r, int32_t c, const std::vector<std::string> &s) {
  tovi_value *v = tovi_alloc("", TV_STRING, r, c);
  for (size_t k = 0; k < s.size(); ++k)
    EXPECT_EQ(tovi_str_set(tovi_strs(v), (int64_t)k, s[k].data(), (int32_t)s[k].size()), 0);
  return v;
}

// The language's reader op (op + 1 with a topyear; 26 and 142 the older
// daily reader) of text by mask.
double language_read(int op, bool three, const std::string &text, const std::string &mask, double top) {
  // The mask goes in slot 0 and the text in slot 1, the reverse of the built-in's argument order.
  // fn_call updates ns: it goes in as 0 or 1 and must come back as 1, with the result in num[0].
  double num[2];
  char str[2][STR_SLOT_SIZE];
  int ns = 0, ss = 2;
  snprintf(str[0], sizeof str[0], "%s", mask.c_str());
  snprintf(str[1], sizeof str[1], "%s", text.c_str());
  if (three) num[ns++] = top;
  fn_call(three ? (op == 26 ? 142 : op + 1) : op, 0, num, ns, str, ss);
  EXPECT_EQ(ns, 1);
  return num[0];
}

TEST_F(StrDates, EveryReaderIsTheLanguagesBitForBit) {
  const std::vector<std::string> texts = {
      "15mar2007", "2007-03-15", "20070315", "03/15/07", "03/15/2007", "15mar2007 extra",
      "1:30 pm", "12:10 am", "12:10 a.m.", "15mar2007 13:45:10.5", "31dec2016 23:59:60",
      "30dec2016 23:59:60", "2007m3", "1990q1", "2007w52", "07", "1990h2", "2007 March",
      "", " ", "29feb1900", "29feb2000", "1jan99", "9999-12-31", "0099-01-01", "13:60",
      "2007m13", "2007w53", "1990q5", "sept 1, 2007", "2007.03.15 1:2:3.456"};
  const std::vector<std::string> masks = {"DMY", "YMD", "MDY", "MD20Y", "DMY#", "hm", "DMYhms",
                                          "YM", "YQ", "yw", "19y", "y", "YH", "", "mdy", "dmy",
                                          "MDYhms", "?DMY", "#MY", "DMYhm s", "ym", "Y"};
  const std::vector<double> tops = {sys_missing, 2050, 2006, 999, 10000, 1999.9};
  struct Reader {
    int opcode, language;
  };
  const Reader readers[] = {{368, 308}, {324, 26},  {366, 304}, {367, 306}, {325, 160},
                            {326, 162}, {327, 164}, {328, 166}, {329, 168}};
  const int32_t saved = version;
  for (int32_t v : {1000, 500}) {
    version = v;
    for (const Reader &rd : readers) {
      for (int three = 0; three < 2; ++three) {
        tovi_value *t = string_matrix((int32_t)texts.size(), 1, texts);
        tovi_value *m = string_matrix(1, (int32_t)masks.size(), masks);
        std::vector<tovi_value *> args = {t, m};
        if (three) args.push_back(real(1, 1, {0}));
        // Without the extra reference the call could treat the arguments as temporaries and use
        // them up, but the next topyear needs them again.
        for (tovi_value *a : args) ++a->refs;  // kept over the calls
        for (double top : three ? tops : std::vector<double>{sys_missing}) {
          if (three) tovi_reals(args[2])[0] = top;
          // An answer that begins with '!' is an error code, so the result is read only past this
          // check.
          ASSERT_NE(call_list(rd.opcode, args)[0], '!') << rd.opcode;
          const double *r = tovi_reals(*vm_top);
          for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = 0; j < masks.size(); ++j) {
              const double want = language_read(rd.language, three, texts[i], masks[j], top);
              // The 31 x 1 texts against the 1 x 22 masks give a 31 x 22 result stored by rows:
              // text 2 with mask 3 is element 2 * 22 + 3 = 47. Bits are compared because == takes
              // 0.0 and -0.0 as equal.
              EXPECT_TRUE(same_bits(r[i * masks.size() + j], want))
                  << rd.opcode << " '" << texts[i] << "' '" << masks[j] << "' " << top << " v" << v;
            }
          vm_drop();
        }
        for (tovi_value *a : args) tovi_unref(a);
      }
    }
  }
  version = saved;
}

TEST_F(StrDates, TextsNoLanguageTextCanBeReadAsMissing) {
  // 17240 counts days from 1 January 1960: 47 * 365 + 12 leap days = 17167 to the start of 2007,
  // then 73 more to 15 March.
  EXPECT_EQ(eval(368, {s1("15mar2007"), s1("DMY")}), "r1x1: 17240");
  // The length 14 takes in nine characters, the NUL and four more. Without it the string would end
  // at the NUL and read as 17240.
  EXPECT_EQ(eval(368, {s1(std::string("15mar2007\0junk", 14)), s1("DMY")}), "r1x1: .");
  EXPECT_EQ(eval(368, {s1("15mar2007"), s1(std::string("DMY\0x", 5))}), "r1x1: .");
  EXPECT_EQ(eval(368, {s1("15mar2007" + std::string(300, ' ')), s1("DMY")}), "r1x1: .");
  // This mask is 103 bytes long but still reads: the blanks do not count as mask codes.
  EXPECT_EQ(eval(368, {s1("15mar2007"), s1("D" + std::string(100, ' ') + "MY")}), "r1x1: 17240");
  // More than 79 mask codes.
  EXPECT_EQ(eval(368, {s1("15mar2007"), s1("DMY" + std::string(77, '?'))}), "r1x1: .");
  // 3 + 76 = 79 codes are still accepted; the 80 of the call above are not.
  EXPECT_EQ(eval(368, {s1("15mar2007"), s1("DMY" + std::string(76, '?'))}), "r1x1: 17240");
}

TEST_F(StrDates, ViewsAndRefusals) {
  // s is "ab", "c", "" over observations 1 to 3.
  EXPECT_EQ(eval(325, {view(TV_STRING, {3}), s1("y")}), "r3x1: . . .");
  EXPECT_EQ(eval(368, {r1(1), s1("DMY")}), "!3254");
  EXPECT_EQ(failed_name, "date()");
  EXPECT_EQ(eval(324, {s1("x"), s1("mdy"), s1("2000")}), "!3253");
  EXPECT_EQ(failed_name, "date()");
  EXPECT_EQ(eval(367, {s1("x"), fn()}), "!3102");
  EXPECT_EQ(failed_name, "Clock()");
  // Two rows cannot be paired with three, whereas the column of texts and the row of masks in the
  // first test combine into each pairing.
  EXPECT_EQ(eval(329, {strings(2, 1, {"a", "b"}), strings(3, 1, {"a", "b", "c"})}), "!3200");
}

}  // namespace
