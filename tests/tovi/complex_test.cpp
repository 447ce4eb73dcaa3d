// Complex scalar kernels against exact cases and against values computed
// in 50-digit arithmetic (complex_reference.h), over points that reach the
// reflection, recurrence, Stirling and large-imaginary branches of lngamma.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "complex_reference.h"
#include "engine/core/cells.h"
#include "tovi/numeric/complex.h"

namespace {

constexpr double PI = 3.141592653589793;

struct cx {
  double re, im;
};
using fn2 = void (*)(double, double, double *, double *);

cx call(fn2 f, double x, double y) {
  cx r{};
  f(x, y, &r.re, &r.im);
  return r;
}
// Both parts must equal sys_missing itself, so a result with one missing part, or with another
// missing code, fails the check.
bool missing(const cx &z) { return z.re == sys_missing && z.im == sys_missing; }

TEST(Complex, ExactCases) {
  cx z;
  tovi_cmul(1, 2, 3, 4, &z.re, &z.im);
  EXPECT_EQ(z.re, -5);
  EXPECT_EQ(z.im, 10);
  tovi_cdiv(1, 2, 0, 0, &z.re, &z.im);
  EXPECT_TRUE(missing(z));
  tovi_cmul(1, sys_missing, 3, 4, &z.re, &z.im);
  EXPECT_TRUE(missing(z));
  tovi_cdiv(1, 2, sys_missing + 1e300, 4, &z.re, &z.im);
  EXPECT_TRUE(missing(z));

  // In doubles std::sin(PI) is about 1.2e-16, not zero, so these exact comparisons hold only if
  // the kernel returns true zeros at quarter turns.
  z = call(tovi_cexp, 0, PI);
  EXPECT_EQ(z.re, -1);
  EXPECT_EQ(z.im, 0);
  z = call(tovi_cexp, 0, PI / 2);
  EXPECT_EQ(z.re, 0);
  EXPECT_EQ(z.im, 1);
  z = call(tovi_cexp, 0, 3 * PI / 2);
  EXPECT_EQ(z.re, 0);
  EXPECT_EQ(z.im, -1);

  z = call(tovi_clog, -1, 0);
  EXPECT_EQ(z.re, 0);
  EXPECT_EQ(z.im, PI);
  z = call(tovi_csqrt, 4, 0);
  EXPECT_EQ(z.re, 2);
  EXPECT_EQ(z.im, 0);
  z = call(tovi_csqrt, -4, 0);
  EXPECT_NEAR(z.re, 0, 1e-15);
  EXPECT_NEAR(z.im, 2, 1e-15);
  z = call(tovi_csqrt, 0, 0);
  EXPECT_EQ(z.re, 0);
  EXPECT_EQ(z.im, 0);

  // The principal root is wanted, not the real root -2: modulus 2 at angle PI / 3 gives 2 cos(PI /
  // 3) = 1 and 2 sin(PI / 3) = 1.732.
  tovi_cpow(-8, 0, 1.0 / 3, 0, &z.re, &z.im);
  EXPECT_NEAR(z.re, 1, 1e-15);
  EXPECT_NEAR(z.im, 1.7320508075688772, 1e-15);
  tovi_cpow(0, 0, 2, 1, &z.re, &z.im);
  EXPECT_EQ(z.re, 0);
  EXPECT_EQ(z.im, 0);
  tovi_cpow(3, 4, 0, 0, &z.re, &z.im);
  EXPECT_EQ(z.re, 1);
  EXPECT_EQ(z.im, 0);

  z = call(tovi_clngamma, 1, 0);
  EXPECT_NEAR(z.re, 0, 1e-14);
  EXPECT_NEAR(z.im, 0, 1e-14);
  EXPECT_TRUE(missing(call(tovi_clngamma, 0, 1)));
  EXPECT_TRUE(missing(call(tovi_clngamma, -20, 0)));  // a pole, by reflection
  // Log-gamma grows like x ln x - x, here about 2.1e308, which is past the largest double (about
  // 1.8e308); the overflow has to come back as missing, not as infinity.
  EXPECT_TRUE(missing(call(tovi_clngamma, 3e305, 1)));
  EXPECT_TRUE(missing(call(tovi_cexp, 710, 1)));
  EXPECT_TRUE(missing(call(tovi_csin, sys_missing, 0)));
  // Real arguments keep a real result.
  z = call(tovi_csin, 0.5, 0);
  EXPECT_EQ(z.re, std::sin(0.5));
  EXPECT_EQ(z.im, 0);
}

TEST(Complex, AgreesWithHighPrecisionValues) {
  const struct {
    const char *name;
    fn2 f;
  } fns[] = {{"exp", tovi_cexp}, {"log", tovi_clog}, {"sqrt", tovi_csqrt}, {"sin", tovi_csin},
             {"cos", tovi_ccos}, {"tan", tovi_ctan}, {"lngamma", tovi_clngamma}};
  int checked = 0;
  for (const complex_ref &r : complex_refs) {
    fn2 f = nullptr;
    // A reference row whose name matches no entry leaves f null, and the assertion then ends the
    // test before the call.
    for (const auto &e : fns)
      if (std::strcmp(e.name, r.name) == 0) f = e.f;
    ASSERT_NE(f, nullptr) << r.name;
    const cx z = call(f, r.x, r.y);
    // The error is a distance in the plane, measured against the modulus of the expected value, so
    // a part that is tiny beside the other is not held to 1e-13 of its own size.
    const double err = std::hypot(z.re - r.re, z.im - r.im);
    const double size = std::hypot(r.re, r.im);
    EXPECT_LE(err, 1e-13 * size) << r.name << "(" << r.x << ", " << r.y << ") = (" << z.re
                                 << ", " << z.im << "), expected (" << r.re << ", " << r.im
                                 << ")";
    ++checked;
  }
  // Guards against a reference table that is empty or cut short, with which the loop would pass
  // without testing much.
  EXPECT_GT(checked, 250);
}

}  // namespace
