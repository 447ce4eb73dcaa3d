// The distribution built-ins against the command language's functions of
// the same names, bit for bit, over the rows of the distribution reference
// fixture and a grid of missing codes, domain edges and ordinary values;
// the count rule of the two densities; the version rule of invbinomial().
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/session/settings.h"
#include "language_ref.h"

namespace {

using Distrib = Bi;

struct Fn {
  int opcode, nargs;
  const char *name;  // the language's (and the fixture's)
  int language_opcode;  // 0: the language's table says
};
const Fn functions[] = {
    {178, 3, "betaden", 0},        {179, 3, "Binomial", 0},      {395, 3, "binomialtail", 0},
    {180, 3, "binormal", 0},
    {396, 3, "binomial", 0},       {181, 2, "chi2", 0},          {182, 2, "chi2tail", 0},
    {183, 2, "dgammapda", 0},      {184, 2, "dgammapdx", 0},     {185, 2, "dgammapdada", 0},
    {186, 2, "dgammapdadx", 0},    {187, 2, "dgammapdxdx", 0},   {188, 3, "F", 0},
    {189, 3, "Fden", 0},           {190, 3, "Ftail", 0},         {191, 4, "gammaden", 0},
    {192, 2, "gammap", 0},         {383, 2, "gammaptail", 0},    {193, 3, "ibeta", 0},
    {393, 3, "ibetatail", 0},      {194, 3, "invbinomial", 0},   {397, 3, "invbinomialtail", 0},
    {195, 2, "invchi2", 0},        {196, 2, "invchi2tail", 0},   {197, 3, "invF", 0},
    {198, 3, "invFtail", 0},       {199, 2, "invgammap", 0},     {384, 2, "invgammaptail", 0},
    {200, 3, "invibeta", 0},       {394, 3, "invibetatail", 0},  {201, 3, "invnchi2", 0},
    {202, 4, "invnFtail", 0},      {203, 4, "invnibeta", 0},     {204, 1, "invnormal", 0},
    {205, 2, "invttail", 0},       {320, 1, "lnnormal", 0},      {206, 4, "nbetaden", 0},
    {207, 3, "nchi2", 0},          {208, 4, "nFden", 0},         {209, 4, "nFtail", 0},
    {210, 4, "nibeta", 0},         {211, 1, "normal", 0},        {213, 3, "npnchi2", 0},
    {214, 2, "tden", 0},           {215, 2, "ttail", 0},         {212, 1, "normalden", 69},
    {212, 2, "normalden", 141},    {212, 3, "normalden", 218},   {321, 1, "lnnormalden", 254},
    {321, 2, "lnnormalden", 255},  {321, 3, "lnnormalden", 256},
};

// The fixture's argument lists of one function, in the language's order.
std::vector<std::vector<double>> fixture_points(const char *name, int nargs) {
  std::vector<std::vector<double>> out;
  const char *src = getenv("NUVRA_TEST_SRC");
  if (!src) return out;
  std::ifstream in(std::string(src) + "/tests/expr/distref.csv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string fn, args;
    std::getline(ss, fn, ',');
    std::getline(ss, args, ',');
    if (fn != name) continue;
    std::stringstream as(args);
    std::vector<double> a;
    for (double x; as >> x;) a.push_back(x);
    if ((int)a.size() == nargs) out.push_back(a);
  }
  return out;
}

// Every combination of the grid's values, fewer for more arguments.
std::vector<std::vector<double>> grid_points(int nargs) {
  const std::vector<double> wide = {sys_missing, missing_value(1), -1, -0.0, 0, 0.3, 1, 2.5, 7, 40, 1e10};
  const std::vector<double> narrow = {sys_missing, -1, 0, 0.5, 3, 25};
  return language_grid(nargs, nargs <= 2 ? wide : narrow);
}

// The built-in over the points (argument k a 1 x n row of the k-th
// coordinates) against the language, point by point.
void check(Distrib &t, const Fn &f, const std::vector<std::vector<double>> &pts) {
  if (pts.empty()) return;
  const int op = f.language_opcode ? f.language_opcode : language_op(f.name);
  std::vector<tovi_value *> args;
  for (int k = 0; k < f.nargs; ++k) {
    tovi_value *a = tovi_alloc("", TV_REAL, 1, (int32_t)pts.size());
    for (size_t i = 0; i < pts.size(); ++i) tovi_reals(a)[i] = pts[i][(size_t)k];
    args.push_back(a);
  }
  ASSERT_NE(t.call_list(f.opcode, args)[0], '!') << f.name;
  const double *r = tovi_reals(*vm_top);
  for (size_t i = 0; i < pts.size(); ++i) {
    const double want = language(op, pts[i]);
    std::string at;
    for (double x : pts[i]) at += std::to_string(x) + " ";
    EXPECT_TRUE(same_bits(r[i], want)) << f.name << "(" << at << ") = " << r[i] << " not " << want;
  }
  vm_drop();
}

TEST_F(Distrib, EveryFunctionIsTheLanguagesBitForBit) {
  const int32_t saved = version;
  for (int32_t v : {1000, 900}) {
    version = v;
    for (const Fn &f : functions) {
      if (v == 900 && f.opcode != 194) continue;
      check(*this, f, fixture_points(f.name, f.nargs));
      check(*this, f, grid_points(f.nargs));
    }
  }
  version = saved;
  // The fixture reaches the functions it names.
  EXPECT_FALSE(fixture_points("chi2", 2).empty());
}

TEST_F(Distrib, InvbinomialFollowsTheVersionAtEachCall) {
  const int32_t saved = version;
  version = 900;
  const std::string old = eval(194, {r1(10), r1(3), r1(0.999)});
  version = 1000;
  const std::string now = eval(194, {r1(10), r1(3), r1(0.999)});
  version = saved;
  EXPECT_NE(old, now);
}

TEST_F(Distrib, DensitiesTakeOneToThreeArguments) {
  for (int op : {212, 321}) {
    EXPECT_EQ(eval(op, {}), "!3001");
    EXPECT_EQ(failed_name, op == 212 ? "normalden()" : "lnnormalden()");
    EXPECT_EQ(eval(op, {r1(1), r1(1), r1(1), r1(1)}), "!3001");
  }
}

TEST_F(Distrib, NamesAndRefusals) {
  struct Case {
    int opcode;
    const char *name;
  };
  const Case cases[] = {{183, "dgammapda"}, {184, "dgammapdx"}, {185, "dgammapdada"},
                        {186, "dgammapdadx"}, {187, "dgammapdxdx"}, {181, "chi2()"},
                        {179, "Binomial()"}};
  for (const Case &c : cases) {
    std::vector<tovi_value *> args = {s1("a"), r1(1)};
    if (c.opcode == 179) args.push_back(r1(1));
    EXPECT_EQ(eval_list(c.opcode, args), "!3253") << c.name;
    EXPECT_EQ(failed_name, c.name);
  }
  EXPECT_EQ(eval(211, {fn()}), "!3102");
  EXPECT_EQ(eval(181, {r1(1), fn()}), "!3102");
}

}  // namespace
