// The date and time built-ins against the command language's functions of
// the same names, bit for bit, over an edge list of daily dates, clock
// values (a leap second's included), parts and missing codes; the shapes of
// mdyhms() and its refusals in every position.
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "language_ref.h"

namespace {

using Dates = Bi;

// Daily dates: the valid range's ends and beyond, 31 December of 1999 to
// 2001 and 2016, fractions, missing codes, the int range's edges.
const std::vector<double> days = {
    sys_missing, missing_value(1), missing_z, -679351, -679350, -679349.5, -1, 0, 3.7, 59, 14669,
    14609, 14975, 15340, 20818, 20819, 20819.99, 2936549, 2936550, 2936551, 1e10,
    -2147483648.0, 2147483648.0, -0.0};
// Clock values: the first moment, the day's last, the leap second of 31
// December 2016 without and with leap seconds, the valid range's ends.
const std::vector<double> clocks = {
    sys_missing, missing_value(2), 0, -1, 86399999, 86400000, 1489585510500, 1798761599000,
    1798761599999, 1798761600000, 1798761626000, 1798761627000, 1798761627500, 1798761628000,
    -58695840000000, 253717919999999, 253717920000000, 5400000, 0.5, -0.0};

struct Fn {
  int opcode, nargs;
  const char *name;
  const std::vector<double> *grid;  // the values of every argument
};

void check(Dates &t, const Fn &f, const std::vector<std::vector<double>> &pts) {
  const int op = language_op(f.name);
  std::vector<tovi_value *> args;
  for (int k = 0; k < f.nargs; ++k) {
    tovi_value *a = tovi_alloc("", TV_REAL, (int32_t)pts.size(), 1);
    for (size_t i = 0; i < pts.size(); ++i) tovi_reals(a)[i] = pts[i][(size_t)k];
    args.push_back(a);
  }
  ASSERT_NE(t.call_list(f.opcode, args)[0], '!') << f.name;
  const double *r = tovi_reals(*vm_top);
  for (size_t i = 0; i < pts.size(); ++i) {
    std::string at;
    for (double x : pts[i]) at += std::to_string(x) + " ";
    EXPECT_TRUE(same_bits(r[i], language(op, pts[i]))) << f.name << "(" << at << ") = " << r[i];
  }
  vm_drop();
}

TEST_F(Dates, EveryFunctionIsTheLanguagesBitForBit) {
  const std::vector<double> parts = {sys_missing, missing_value(3), -1, 0, 1, 2, 12, 13, 23, 24, 29,
                                     31, 59, 59.5, 60, 60.5, 61, 1900, 1960, 2000, 2016, 999, 9999};
  const std::vector<double> few = {sys_missing, 0, 1, 12, 31, 59.5, 60.5, 2016};
  const std::vector<double> six = {1, 12, 31, 2016, 23, 59, 60.5};
  const Fn functions[] = {
      {330, 1, "month", &days},     {331, 1, "day", &days},       {332, 1, "year", &days},
      {332, 1, "yofd", &days},      {333, 1, "dow", &days},       {334, 1, "dofy", &parts},
      {335, 1, "dofh", &days},      {336, 1, "dofq", &days},      {337, 1, "dofm", &days},
      {338, 1, "dofw", &days},      {339, 1, "dofd", &days},      {340, 1, "hofd", &days},
      {341, 1, "qofd", &days},      {342, 1, "mofd", &days},      {343, 1, "wofd", &days},
      {344, 1, "halfyear", &days},  {345, 1, "quarter", &days},   {346, 1, "week", &days},
      {347, 1, "doy", &days},       {365, 1, "cofC", &clocks},    {364, 1, "Cofc", &clocks},
      {369, 1, "hours", &clocks},   {370, 1, "minutes", &clocks}, {371, 1, "seconds", &clocks},
      {386, 1, "msofhours", &parts}, {387, 1, "msofminutes", &parts},
      {388, 1, "msofseconds", &parts}, {372, 1, "hh", &clocks},   {373, 1, "hhC", &clocks},
      {374, 1, "mm", &clocks},      {375, 1, "mmC", &clocks},     {376, 1, "ss", &clocks},
      {377, 1, "ssC", &clocks},     {378, 1, "dofc", &clocks},    {379, 1, "dofC", &clocks},
      {380, 1, "cofd", &days},      {381, 1, "Cofd", &days},      {348, 2, "yw", &parts},
      {349, 2, "ym", &parts},       {350, 2, "yq", &parts},       {351, 2, "yh", &parts},
      {352, 3, "mdy", &parts},      {405, 3, "hms", &parts},      {406, 3, "Chms", &parts},
      {389, 4, "dhms", &few},       {390, 4, "Cdhms", &few},      {391, 6, "mdyhms", &six},
      {392, 6, "Cmdyhms", &six},
  };
  for (const Fn &f : functions) {
    check(*this, f, language_grid(f.nargs, *f.grid));
    if (f.nargs == 1 && f.grid != &parts) check(*this, f, language_grid(1, parts));
  }
  // The leap second's own moments.
  check(*this, {390, 4, "Cdhms", nullptr}, {{20819, 23, 59, 60.5}, {20818, 23, 59, 60.5}, {days[14], 23, 59, 59.999}});
}

TEST_F(Dates, ShapesAndRefusals) {
  // Argument k of mdyhms() a text (none: -1), months and seconds as given.
  auto six = [](tovi_value *months, tovi_value *seconds, int text = -1) {
    std::vector<tovi_value *> a = {months, r1(1), r1(1960), r1(0), r1(0), seconds};
    if (text >= 0) a[(size_t)text] = s1("1");
    return a;
  };
  EXPECT_EQ(eval_list(391, six(col({1, 2, 3}), r1(0))), "r3x1: 0 2678400000 5184000000");
  EXPECT_EQ(eval_list(391, six(r1(1), row({0, 1, 2}))), "r1x3: 0 1000 2000");
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(eval_list(391, six(r1(1), r1(0), k)), "!3253") << k;
    EXPECT_EQ(failed_name, "mdyhms()");
  }
  EXPECT_EQ(eval(332, {s1("x")}), "!3253");
  EXPECT_EQ(failed_name, "year()");
  EXPECT_EQ(eval(377, {fn()}), "!3102");
  EXPECT_EQ(failed_name, "ssC()");
}

}  // namespace
