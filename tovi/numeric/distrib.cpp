// Distribution built-ins: a table of the kernel behind each opcode, in the
// argument order of the Tovi function (k2r exchanges the two operands), and
// the two densities whose count of arguments chooses the kernel.
#include "tovi/numeric/distrib.h"

#include "engine/expr/distrib.h"
#include "engine/expr/funcdispatch.h"
#include "graphics/core/binormal.h"
#include "tovi/numeric/frame.h"

namespace {

// F() and Ftail(): "." when any argument is missing, before the kernel.
template <double (*F)(double, double, double)>
double miss_dot3(double a, double b, double c) {
  // Missing values lie at or above sys_missing, so the < tests let only ordinary numbers through
  // to F. Whichever missing code came in, the result is sys_missing itself. F is a template
  // parameter so that each instantiation is a plain three-argument function that fits a k3 field.
  return a < sys_missing && b < sys_missing && c < sys_missing ? F(a, b, c) : sys_missing;
}

// The choice between k2 and k2r is made row by row and the compiler cannot check it, since both
// take a kernel of two doubles: chi2(a, b) calls fn_chi2(b, a), while invchi2(a, b) calls
// fn_invchi2(a, b). Opcodes 179 and 395 share the kernel ev_Binomial under two names. The
// one-argument rows wrap their kernel in tovi_miss_dot, and the two F rows use miss_dot3 above.
// The empty last row supplies the null name that the check below looks for.
constexpr tovi_kernel_row rows[] = {
    {.opcode = 178, .name = "betaden()", .k3 = fn_betaden},
    {.opcode = 179, .name = "Binomial()", .k3 = ev_Binomial},
    {.opcode = 180, .name = "binormal()", .k3 = binormal_prob},
    {.opcode = 395, .name = "binomialtail()", .k3 = ev_Binomial},
    {.opcode = 396, .name = "binomial()", .k3 = ev_binomial},
    {.opcode = 181, .name = "chi2()", .k2r = fn_chi2},
    {.opcode = 182, .name = "chi2tail()", .k2r = fn_chi2tail},
    {.opcode = 183, .name = "dgammapda", .k2 = fn_dgammapda},
    {.opcode = 184, .name = "dgammapdx", .k2 = fn_dgammapdx},
    {.opcode = 185, .name = "dgammapdada", .k2 = fn_dgammapdada},
    {.opcode = 186, .name = "dgammapdadx", .k2 = fn_dgammapdadx},
    {.opcode = 187, .name = "dgammapdxdx", .k2 = fn_dgammapdxdx},
    {.opcode = 188, .name = "F()", .k3 = miss_dot3<ev_F>},
    {.opcode = 189, .name = "Fden()", .k3 = fn_Fden},
    {.opcode = 190, .name = "Ftail()", .k3 = miss_dot3<ev_Ftail>},
    {.opcode = 191, .name = "gammaden()", .k4 = fn_gammaden},
    {.opcode = 192, .name = "gammap()", .k2 = fn_gammap},
    {.opcode = 383, .name = "gammaptail()", .k2 = fn_gammaptail},
    {.opcode = 193, .name = "ibeta()", .k3 = fn_ibeta},
    {.opcode = 393, .name = "ibetatail()", .k3 = fn_ibetatail},
    {.opcode = 194, .name = "invbinomial()", .k3 = ev_invbinomial},
    {.opcode = 397, .name = "invbinomialtail()", .k3 = fn_invbinomialtail},
    {.opcode = 195, .name = "invchi2()", .k2 = fn_invchi2},
    {.opcode = 196, .name = "invchi2tail()", .k2 = fn_invchi2tail},
    {.opcode = 197, .name = "invF()", .k3 = fn_invF},
    {.opcode = 198, .name = "invFtail()", .k3 = fn_invFtail},
    {.opcode = 199, .name = "invgammap()", .k2 = fn_invgammap},
    {.opcode = 384, .name = "invgammaptail()", .k2 = fn_invgammaptail},
    {.opcode = 200, .name = "invibeta()", .k3 = fn_invibeta},
    {.opcode = 394, .name = "invibetatail()", .k3 = fn_invibetatail},
    {.opcode = 201, .name = "invnchi2()", .k3 = fn_invnchi2},
    {.opcode = 202, .name = "invnFtail()", .k4 = fn_invnFtail},
    {.opcode = 203, .name = "invnibeta()", .k4 = fn_invnibeta},
    {.opcode = 204, .name = "invnormal()", .k1 = tovi_miss_dot<fn_invnormal>},
    {.opcode = 205, .name = "invttail()", .k2r = fn_invttail},
    {.opcode = 320, .name = "lnnormal()", .k1 = tovi_miss_dot<fn_lnnormal>},
    {.opcode = 206, .name = "nbetaden()", .k4 = fn_nbetaden},
    {.opcode = 207, .name = "nchi2()", .k3 = fn_nchi2},
    {.opcode = 208, .name = "nFden()", .k4 = fn_nFden},
    {.opcode = 209, .name = "nFtail()", .k4 = fn_nFtail},
    {.opcode = 210, .name = "nibeta()", .k4 = fn_nibeta},
    {.opcode = 211, .name = "normal()", .k1 = tovi_miss_dot<fn_normal>},
    {.opcode = 213, .name = "npnchi2()", .k3 = fn_npnchi2},
    {.opcode = 214, .name = "tden()", .k2 = fn_tden},
    {.opcode = 215, .name = "ttail()", .k2r = fn_ttail},
    {},
};

constexpr bool every_opcode_has_its_row() {
  // 212 and 321 are let off because their kernel depends on the argument count, which a row cannot
  // express; they are registered with functions of their own at the end of the file.
  for (const tovi_builtin_reg &r : tovi_distrib_builtins)
    if (r.opcode != 212 && r.opcode != 321 && !tovi_row_of(rows, r.opcode).name) return false;
  return true;
}
// Stops the build when a registered opcode other than those two lacks a row.
static_assert(every_opcode_has_its_row());

// One density by its count: x; x and a scale s; x, a mean m and s.
void density(const char *name, int argc, tovi_kernel1 one, tovi_kernel2 two, tovi_kernel3 three) {
  // Set by hand, as these built-ins have no row to take a name from, and before a helper runs.
  vm_builtin_name = name;
  // The count alone decides, not the values: normalden(x, 2) has argc 2 and runs the kernel that
  // takes a scale, and a third argument moves the scale to the last place. With 0 or 4 arguments
  // no helper runs and only the status is set.
  if (argc == 1) tovi_apply1(one);
  else if (argc == 2) tovi_apply2(two);
  else if (argc == 3) tovi_apply3(three);
  else vm_status = 3001;
}

}  // namespace

// K is the opcode. The runtime count is ignored because the row's k field says how many operands
// the kernel takes.
template <int K>
void tovi_bi_distrib(int) {
  // Resolved at compile time, so each instantiation is tied to its row: K = 181 refers to the
  // chi2() row and its exchanged operands.
  static constexpr const tovi_kernel_row &row = tovi_row_of(rows, K);
  tovi_apply_row(row);
}

// These emit the bodies that the pointers in tovi_distrib_builtins refer to, since other files see
// only the template's declaration. A new one-kernel opcode needs a line here besides its row and
// its entry in the header.
template void tovi_bi_distrib<178>(int);
template void tovi_bi_distrib<179>(int);
template void tovi_bi_distrib<180>(int);
template void tovi_bi_distrib<181>(int);
template void tovi_bi_distrib<182>(int);
template void tovi_bi_distrib<183>(int);
template void tovi_bi_distrib<184>(int);
template void tovi_bi_distrib<185>(int);
template void tovi_bi_distrib<186>(int);
template void tovi_bi_distrib<187>(int);
template void tovi_bi_distrib<188>(int);
template void tovi_bi_distrib<189>(int);
template void tovi_bi_distrib<190>(int);
template void tovi_bi_distrib<191>(int);
template void tovi_bi_distrib<192>(int);
template void tovi_bi_distrib<193>(int);
template void tovi_bi_distrib<194>(int);
template void tovi_bi_distrib<195>(int);
template void tovi_bi_distrib<196>(int);
template void tovi_bi_distrib<197>(int);
template void tovi_bi_distrib<198>(int);
template void tovi_bi_distrib<199>(int);
template void tovi_bi_distrib<200>(int);
template void tovi_bi_distrib<201>(int);
template void tovi_bi_distrib<202>(int);
template void tovi_bi_distrib<203>(int);
template void tovi_bi_distrib<204>(int);
template void tovi_bi_distrib<205>(int);
template void tovi_bi_distrib<206>(int);
template void tovi_bi_distrib<207>(int);
template void tovi_bi_distrib<208>(int);
template void tovi_bi_distrib<209>(int);
template void tovi_bi_distrib<210>(int);
template void tovi_bi_distrib<211>(int);
// 212 is passed over: it has no row, so an instantiation for it would have no kernel to apply.
template void tovi_bi_distrib<213>(int);
template void tovi_bi_distrib<214>(int);
template void tovi_bi_distrib<215>(int);
template void tovi_bi_distrib<320>(int);
template void tovi_bi_distrib<383>(int);
template void tovi_bi_distrib<384>(int);
template void tovi_bi_distrib<393>(int);
template void tovi_bi_distrib<394>(int);
template void tovi_bi_distrib<395>(int);
template void tovi_bi_distrib<396>(int);
template void tovi_bi_distrib<397>(int);

// The one-argument kernel alone is wrapped in tovi_miss_dot; the kernels for two and three
// arguments are handed over as they are.
void tovi_bi_normalden(int argc) {
  density("normalden()", argc, tovi_miss_dot<fn_normalden>, ev_normalden_s, fn_normalden_ms);
}

// Follows the same pattern as normalden(), so a change to how counts are handled belongs in
// density(), where it reaches both.
void tovi_bi_lnnormalden(int argc) {
  density("lnnormalden()", argc, tovi_miss_dot<fn_lnnormalden>, ev_lnnormalden_s, fn_lnnormalden_ms);
}
