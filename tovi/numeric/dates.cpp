// Date and time built-ins: a table of the kernel behind each opcode.  The
// kernels are the ones the command language's functions of the same names
// call, so that both give the same numbers.
#include "tovi/numeric/dates.h"

#include "engine/expr/clock.h"
#include "engine/expr/dates.h"
#include "engine/expr/funcdispatch.h"
#include "tovi/numeric/frame.h"

namespace {

// mdyhms() and Cmdyhms(): the daily date first, then the clock of it.
double mdyhms(double mo, double d, double y, double h, double mi, double s) {
  // The clock kernel takes its parts as one array and a count, while a k6 row supplies six
  // separate doubles. The array must keep the parameter order, since the kernel can tell the parts
  // apart only by position.
  const double a[6] = {mo, d, y, h, mi, s};
  return clock_mdyhms(a, 6);
}
// Row 392 needs an adapter of its own because a k6 field holds a bare function pointer, with no
// place for a flag to say which clock kernel to call.
double Cmdyhms(double mo, double d, double y, double h, double mi, double s) {
  const double a[6] = {mo, d, y, h, mi, s};
  return clock_Cmdyhms(a, 6);
}

// Each row fills the one k field that matches its kernel's number of arguments and leaves the
// others null. The rows are not in opcode order (365 stands before 364, and 405 before 391), so a
// row has to be found by its opcode, never by its index. The empty row at the end has a null name,
// and the check below reads a null name as an opcode without a row.
constexpr tovi_kernel_row rows[] = {
    {.opcode = 330, .name = "month()", .k1 = date_month},
    {.opcode = 331, .name = "day()", .k1 = date_day},
    {.opcode = 332, .name = "year()", .k1 = date_year},
    {.opcode = 333, .name = "dow()", .k1 = date_dow_fn},
    {.opcode = 334, .name = "dofy()", .k1 = date_dofy},
    {.opcode = 335, .name = "dofh()", .k1 = date_dofh},
    {.opcode = 336, .name = "dofq()", .k1 = date_dofq},
    {.opcode = 337, .name = "dofm()", .k1 = date_dofm},
    {.opcode = 338, .name = "dofw()", .k1 = date_dofw},
    {.opcode = 339, .name = "dofd()", .k1 = fn_dofd},
    {.opcode = 340, .name = "hofd()", .k1 = date_hofd},
    {.opcode = 341, .name = "qofd()", .k1 = date_qofd},
    {.opcode = 342, .name = "mofd()", .k1 = date_mofd},
    {.opcode = 343, .name = "wofd()", .k1 = date_wofd},
    {.opcode = 344, .name = "halfyear()", .k1 = date_halfyear},
    {.opcode = 345, .name = "quarter()", .k1 = date_quarter},
    {.opcode = 346, .name = "week()", .k1 = date_week},
    {.opcode = 347, .name = "doy()", .k1 = date_doy},
    {.opcode = 365, .name = "cofC()", .k1 = clock_remove_leaps},
    {.opcode = 364, .name = "Cofc()", .k1 = clock_add_leaps},
    {.opcode = 369, .name = "hours()", .k1 = clock_hours},
    {.opcode = 370, .name = "minutes()", .k1 = clock_minutes},
    {.opcode = 371, .name = "seconds()", .k1 = clock_seconds},
    {.opcode = 386, .name = "msofhours()", .k1 = clock_msofhours},
    {.opcode = 387, .name = "msofminutes()", .k1 = clock_msofminutes},
    {.opcode = 388, .name = "msofseconds()", .k1 = clock_msofseconds},
    {.opcode = 372, .name = "hh()", .k1 = clock_hh},
    {.opcode = 373, .name = "hhC()", .k1 = clock_hhC},
    {.opcode = 374, .name = "mm()", .k1 = clock_mm},
    {.opcode = 375, .name = "mmC()", .k1 = clock_mmC},
    {.opcode = 376, .name = "ss()", .k1 = clock_ss},
    {.opcode = 377, .name = "ssC()", .k1 = clock_ssC},
    {.opcode = 378, .name = "dofc()", .k1 = clock_dofc},
    {.opcode = 379, .name = "dofC()", .k1 = clock_dofC},
    {.opcode = 380, .name = "cofd()", .k1 = clock_cofd},
    {.opcode = 381, .name = "Cofd()", .k1 = clock_Cofd},
    {.opcode = 348, .name = "yw()", .k2 = fn_yw},
    {.opcode = 349, .name = "ym()", .k2 = fn_ym},
    {.opcode = 350, .name = "yq()", .k2 = fn_yq},
    {.opcode = 351, .name = "yh()", .k2 = fn_yh},
    {.opcode = 352, .name = "mdy()", .k3 = date_mdy},
    {.opcode = 389, .name = "dhms()", .k4 = clock_dhms},
    {.opcode = 390, .name = "Cdhms()", .k4 = clock_dhms_leap},
    {.opcode = 405, .name = "hms()", .k3 = fn_hms},
    {.opcode = 406, .name = "Chms()", .k3 = fn_Chms},
    {.opcode = 391, .name = "mdyhms()", .k6 = mdyhms},
    {.opcode = 392, .name = "Cmdyhms()", .k6 = Cmdyhms},
    {},
};

// Goes from the registration table to the rows and not back: a row whose opcode is not registered
// passes unnoticed. It looks at the name alone, so a row with the wrong kernel passes too.
constexpr bool every_opcode_has_its_row() {
  for (const tovi_builtin_reg &r : tovi_dates_builtins)
    if (!tovi_row_of(rows, r.opcode).name) return false;
  return true;
}
// Evaluated while compiling, so an opcode added to the header without a row here stops the build
// instead of failing when a program calls it.
static_assert(every_opcode_has_its_row());

}  // namespace

// The argument count goes unused because the row's filled k field already fixes it: K = 352 finds
// mdy(), whose k3 means three operands.
template <int K>
void tovi_bi_dates(int) {
  // The row is looked up at compile time, once for each K, so a call does no search. A reference
  // can be constexpr here because rows has static storage.
  static constexpr const tovi_kernel_row &row = tovi_row_of(rows, K);
  tovi_apply_row(row);
}

// The header only declares the template, so files that include it cannot generate these bodies.
// The instantiations place them in this object file, where the pointers in tovi_dates_builtins
// find them at link time. A new opcode therefore needs an entry in the header, a row above and a
// line here.
template void tovi_bi_dates<330>(int);
template void tovi_bi_dates<331>(int);
template void tovi_bi_dates<332>(int);
template void tovi_bi_dates<333>(int);
template void tovi_bi_dates<334>(int);
template void tovi_bi_dates<335>(int);
template void tovi_bi_dates<336>(int);
template void tovi_bi_dates<337>(int);
template void tovi_bi_dates<338>(int);
template void tovi_bi_dates<339>(int);
template void tovi_bi_dates<340>(int);
template void tovi_bi_dates<341>(int);
template void tovi_bi_dates<342>(int);
template void tovi_bi_dates<343>(int);
template void tovi_bi_dates<344>(int);
template void tovi_bi_dates<345>(int);
template void tovi_bi_dates<346>(int);
template void tovi_bi_dates<347>(int);
template void tovi_bi_dates<348>(int);
template void tovi_bi_dates<349>(int);
template void tovi_bi_dates<350>(int);
template void tovi_bi_dates<351>(int);
template void tovi_bi_dates<352>(int);
// The numbers jump from 352 to 364, as they do in the header's table; opcodes in the gaps belong
// to no row here.
template void tovi_bi_dates<364>(int);
template void tovi_bi_dates<365>(int);
template void tovi_bi_dates<369>(int);
template void tovi_bi_dates<370>(int);
template void tovi_bi_dates<371>(int);
template void tovi_bi_dates<372>(int);
template void tovi_bi_dates<373>(int);
template void tovi_bi_dates<374>(int);
template void tovi_bi_dates<375>(int);
template void tovi_bi_dates<376>(int);
template void tovi_bi_dates<377>(int);
template void tovi_bi_dates<378>(int);
template void tovi_bi_dates<379>(int);
template void tovi_bi_dates<380>(int);
template void tovi_bi_dates<381>(int);
template void tovi_bi_dates<386>(int);
template void tovi_bi_dates<387>(int);
template void tovi_bi_dates<388>(int);
template void tovi_bi_dates<389>(int);
template void tovi_bi_dates<390>(int);
template void tovi_bi_dates<391>(int);
template void tovi_bi_dates<392>(int);
template void tovi_bi_dates<405>(int);
template void tovi_bi_dates<406>(int);
