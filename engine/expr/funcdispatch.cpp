// The calls of built-in functions: one row per opcode names the routine and
// the shape of its call (how many numbers or texts it takes, what it gives),
// so that the evaluator's loop only hands function opcodes over.  The few
// functions with an argument count, mixed kinds or several texts have their
// own code below the table.
#include "engine/expr/funcdispatch.h"

#include <array>
#include <cstring>

#include "engine/class/clsmember.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/text.h"
#include "engine/expr/clock.h"
#include "engine/expr/dates.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/numfuncs.h"
#include "engine/expr/random.h"
#include "engine/expr/regex.h"
#include "graphics/core/binormal.h"
#include "graphics/core/serset.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/session/settings.h"

static_assert(RX_RESULT_SIZE <= STR_SLOT_SIZE, "regexr() writes into a string slot");

// ---- Small routines the table names ---------------------------------------------

// A daily date is its own day: missing values give ".".
double fn_dofd(double x) { return is_missing(x) ? sys_missing : x; }
static double fn_length(const char *s) { return (double)strlen(s); }
static void fn_trim(char *s) {
  txt_rtrim(s);
  txt_ltrim(s);
}
static void fn_scls(char *s) {
  char text[STR_SLOT_SIZE];
  txt_lcopy(text, cls_expr_string(s), sizeof text);
  txt_lcopy(s, text, STR_MAX_LEN + 1);
}
static double fn_cls(const char *s) { return cls_expr_number(s); }
// 1 when the running program's arguments (local 0) are absent, blank, or
// begin with a comma after blanks.
static double fn_replay() {
  const char *a = macro_find("_0");
  if (!a) return 1;
  a = txt_skip_spaces(a);
  return *a == 0 || *a == ',' ? 1 : 0;
}
static double fn_by() { return by_active(); }
static double fn_bylastcall() { return by_lastcall(); }
static double fn_byindex() { return by_index(); }
static double fn_byn1() { return by_bound(1); }
static double fn_byn2() { return by_bound(0); }
// The numbered result slot k (truncated): "." outside 0..20, a missing k
// unchanged.
static double fn_result(double k) {
  if (is_missing(k)) return k;
  const double t = math_trunc(k);
  return t >= 0 && t < RESULT_SLOTS ? ret_result_slots[(int)t] : sys_missing;
}
static double fn_max(const double *a, int n) { return fn_minmax(a, n, true); }
static double fn_min(const double *a, int n) { return fn_minmax(a, n, false); }
static double fn_round(const double *a, int n) { return math_round(a[0], n == 2 ? a[1] : 1); }
double fn_yw(double y, double p) { return date_yperiod(y, p, 'w'); }
double fn_ym(double y, double p) { return date_yperiod(y, p, 'm'); }
double fn_yq(double y, double p) { return date_yperiod(y, p, 'q'); }
double fn_yh(double y, double p) { return date_yperiod(y, p, 'h'); }
double fn_hms(double h, double m, double s) { return clock_dhms(0, h, m, s); }
double fn_Chms(double h, double m, double s) { return clock_dhms_leap(0, h, m, s); }
// Distribution functions whose routines take their arguments in another
// order than the language, or need the evaluator's own work first.
static double ev_chi2(double df, double x) { return fn_chi2(x, df); }
static double ev_chi2tail(double df, double x) { return fn_chi2tail(x, df); }
static double ev_ttail(double df, double t) { return fn_ttail(t, df); }
static double ev_tprob(double df, double t) { return fn_tprob(t, df); }
static double ev_invttail(double df, double q) { return fn_invttail(q, df); }
static double ev_invt(double df, double p) { return fn_invt(p, df); }
double ev_F(double df1, double df2, double f) { return fn_F(f, df1, df2); }
double ev_Ftail(double df1, double df2, double f) { return fn_Ftail(f, df1, df2); }
double ev_Binomial(double n, double k, double p) {
  return fn_Binomial(math_floor(n), math_floor(k), p);
}
double ev_binomial(double n, double k, double p) {
  return fn_binomial(math_floor(n), math_floor(k), p);
}
double ev_invbinomial(double n, double k, double p) {
  return version < 1000 ? fn_invbinomial_pre10(n, k, p) : fn_invbinomial(n, k, p);
}
static double ev_chi2_old(double df, double x) { return fn_chi2_old(x, df); }
static double ev_chi2tail_old(double df, double x) { return fn_chi2tail_old(x, df); }
static double ev_Ftail_old(double df1, double df2, double f) { return fn_Ftail_old(f, df1, df2); }
static double ev_F_old(double df1, double df2, double f) { return fn_F_old(f, df1, df2); }
static double ev_ttail_old(double df, double t) { return fn_ttail_old(t, df); }
static double ev_invttail_old(double df, double q) { return fn_invttail_old(q, df); }
static double ev_Binomial_old(double n, double k, double p) {
  return fn_Binomial_old(math_trunc(n), math_trunc(k), p);
}
// normalden(x, s) and lnnormalden(x, s): x is taken as standardised.
double ev_normalden_s(double x, double s) {
  if (is_missing(x) || is_missing(s) || !(s > 0)) return sys_missing;
  const double d = fn_normalden(x);
  return is_missing(d) ? sys_missing : d / s;
}
double ev_lnnormalden_s(double x, double s) {
  if (is_missing(x) || is_missing(s) || !(s > 0)) return sys_missing;
  const double d = fn_lnnormalden(x);
  return is_missing(d) ? sys_missing : d - math_ln(s);
}
static void fn_regexs(char *dst, double n) {
  dst[0] = 0;
  fn_regex(dst, nullptr, nullptr, -n);
}

// ---- The table ------------------------------------------------------------------

enum Shape : uint8_t {
  SH_NONE,   // no row
  SH_N0,     // () -> number
  SH_N1,     // (x) -> number
  SH_N2,     // (x, y) -> number
  SH_N3,     // (x, y, z) -> number
  SH_N4,     // (x, y, z, w) -> number
  SH_NV,     // (x1, ..., xn) -> number, n the operand
  SH_S1N,    // (s) -> number
  SH_S2N,    // (s1, s2) -> number
  SH_S1S,    // (s) -> s changed in place
  SH_NS,     // (x) -> a new text
  SH_OWN,    // code of its own below
};
// A missing argument gives "." without calling the routine.
constexpr uint8_t FN_MISS_DOT = 1;

struct FnRow {
  uint16_t op = 0;
  uint8_t shape = SH_NONE;
  uint8_t flags = 0;
  double (*n0)() = nullptr;
  double (*n1)(double) = nullptr;
  double (*n2)(double, double) = nullptr;
  double (*n3)(double, double, double) = nullptr;
  double (*n4)(double, double, double, double) = nullptr;
  double (*nv)(const double *, int) = nullptr;
  double (*s1n)(const char *) = nullptr;
  double (*s2n)(const char *, const char *) = nullptr;
  void (*s1s)(char *) = nullptr;
  void (*ns)(char *, double) = nullptr;
};

// One overload per shape: the routine's type says how it is called.
constexpr FnRow row(uint16_t op, double (*f)()) { FnRow r; r.op = op; r.shape = SH_N0; r.n0 = f; return r; }
constexpr FnRow row(uint16_t op, double (*f)(double), uint8_t flags = 0) {
  FnRow r; r.op = op; r.shape = SH_N1; r.flags = flags; r.n1 = f; return r;
}
constexpr FnRow row(uint16_t op, double (*f)(double, double), uint8_t flags = 0) {
  FnRow r; r.op = op; r.shape = SH_N2; r.flags = flags; r.n2 = f; return r;
}
constexpr FnRow row(uint16_t op, double (*f)(double, double, double)) {
  FnRow r; r.op = op; r.shape = SH_N3; r.n3 = f; return r;
}
constexpr FnRow row(uint16_t op, double (*f)(double, double, double, double)) {
  FnRow r; r.op = op; r.shape = SH_N4; r.n4 = f; return r;
}
constexpr FnRow row(uint16_t op, double (*f)(const double *, int)) {
  FnRow r; r.op = op; r.shape = SH_NV; r.nv = f; return r;
}
constexpr FnRow row(uint16_t op, double (*f)(const char *)) { FnRow r; r.op = op; r.shape = SH_S1N; r.s1n = f; return r; }
constexpr FnRow row(uint16_t op, double (*f)(const char *, const char *)) {
  FnRow r; r.op = op; r.shape = SH_S2N; r.s2n = f; return r;
}
constexpr FnRow row(uint16_t op, void (*f)(char *)) { FnRow r; r.op = op; r.shape = SH_S1S; r.s1s = f; return r; }
constexpr FnRow row(uint16_t op, void (*f)(char *, double)) { FnRow r; r.op = op; r.shape = SH_NS; r.ns = f; return r; }
constexpr FnRow own(uint16_t op) { FnRow r; r.op = op; r.shape = SH_OWN; return r; }

// Every built-in function the evaluator runs, by opcode.  The names of each
// opcode are the function table's.
static constexpr FnRow fn_rows[] = {
    // No arguments.
    row(98, rng_uniform),          // uniform
    row(20, rng_legacy_uniform),   // uniform0
    row(140, fn_replay),           // replay
    row(184, fn_by),               // _by
    row(185, fn_bylastcall),       // _bylastcall
    row(186, fn_byindex),          // _byindex
    row(300, fn_byn1),             // _byn1
    row(301, fn_byn2),             // _byn2
    // One number.
    row(19, fn_abs),                    // abs
    row(53, fn_float),                  // float
    row(55, math_ln, FN_MISS_DOT),      // ln, log
    row(56, math_exp, FN_MISS_DOT),     // exp
    row(57, math_sqrt, FN_MISS_DOT),    // sqrt
    row(60, math_atan, FN_MISS_DOT),    // atan
    row(61, safe_sin, FN_MISS_DOT),     // sin
    row(62, safe_cos, FN_MISS_DOT),     // cos
    row(63, fn_sign),                   // sign
    row(92, fn_result),                 // _result
    row(65, fn_log10),                  // log10
    row(66, safe_tan, FN_MISS_DOT),     // tan
    row(67, math_asin, FN_MISS_DOT),    // asin
    row(68, math_acos, FN_MISS_DOT),    // acos
    row(72, math_trunc),                // int, trunc: a missing value unchanged
    row(151, fn_dofd),                  // dofd
    row(196, math_floor),               // floor
    row(197, math_ceil),                // ceil
    row(235, math_logit),               // logit
    row(236, math_invlogit),            // invlogit
    row(237, math_cloglog),             // cloglog
    row(238, math_invcloglog),          // invcloglog
    row(239, math_tanh),                // tanh
    row(240, math_atanh),               // atanh
    // Distributions and special functions of one number.
    row(58, fn_normal, FN_MISS_DOT),         // normal, normprob
    row(59, fn_invnormal, FN_MISS_DOT),      // invnormal
    row(64, fn_lngamma, FN_MISS_DOT),        // lngamma
    row(69, fn_normalden, FN_MISS_DOT),      // normalden(z)
    row(70, fn_digamma, FN_MISS_DOT),        // digamma
    row(71, fn_trigamma, FN_MISS_DOT),       // trigamma
    row(106, math_lnfactorial, FN_MISS_DOT), // lnfactorial
    row(253, fn_lnnormal, FN_MISS_DOT),      // lnnormal
    row(254, fn_lnnormalden, FN_MISS_DOT),   // lnnormalden(z)
    row(241, fn_hyp2f1, FN_MISS_DOT),        // _hyp2f1
    // Dates and clock values of one number.
    row(94, date_dow_fn),               // dow
    row(95, date_day),                  // day
    row(96, date_month),                // month
    row(97, date_year),                 // year, yofd
    row(146, date_dofy),                // dofy
    row(147, date_dofh),                // dofh
    row(148, date_dofq),                // dofq
    row(149, date_dofm),                // dofm
    row(150, date_dofw),                // dofw
    row(152, date_hofd),                // hofd
    row(153, date_qofd),                // qofd
    row(154, date_mofd),                // mofd
    row(155, date_wofd),                // wofd
    row(156, date_halfyear),            // halfyear
    row(157, date_quarter),             // quarter
    row(158, date_week),                // week
    row(159, date_doy),                 // doy
    row(302, clock_add_leaps),          // Cofc
    row(303, clock_remove_leaps),       // cofC
    row(310, clock_hours),              // hours
    row(311, clock_minutes),            // minutes
    row(312, clock_seconds),            // seconds
    row(313, clock_hh),                 // hh
    row(314, clock_mm),                 // mm
    row(315, clock_ss),                 // ss
    row(316, clock_hhC),                // hhC
    row(317, clock_mmC),                // mmC
    row(318, clock_ssC),                // ssC
    row(319, clock_dofc),               // dofc
    row(320, clock_dofC),               // dofC
    row(321, clock_cofd),               // cofd
    row(322, clock_Cofd),               // Cofd
    row(328, clock_msofhours),          // msofhours
    row(329, clock_msofminutes),        // msofminutes
    row(330, clock_msofseconds),        // msofseconds
    // Two numbers.
    row(90, fn_mod),                    // mod
    row(105, math_comb, FN_MISS_DOT),   // comb
    row(108, fn_reldif),                // reldif
    row(194, serset_value_at),          // serset
    row(199, fn_chop),                  // chop
    row(248, math_atan2),               // atan2
    row(292, ev_chi2),                  // chi2
    row(293, ev_chi2tail),              // chi2tail
    row(294, fn_invchi2),               // invchi2
    row(295, fn_invchi2tail),           // invchi2tail
    row(104, fn_invchi),                // invchi (old versions)
    row(296, fn_gammap),                // gammap
    row(297, fn_gammaptail),            // gammaptail
    row(298, fn_invgammap),             // invgammap
    row(299, fn_invgammaptail),         // invgammaptail
    row(261, ev_ttail),                 // ttail
    row(16, ev_tprob),                  // tprob
    row(266, ev_invttail),              // invttail
    row(17, ev_invt),                   // invt (old versions)
    row(243, fn_tden),                  // tden
    row(141, ev_normalden_s),           // normalden(x, s)
    row(255, ev_lnnormalden_s),         // lnnormalden(x, s)
    row(15, fn_gammap_old),             // _gammap_old
    row(187, ev_chi2_old),              // _chi2_old
    row(14, ev_chi2tail_old),           // chiprob, _chi2tail_old
    row(230, fn_dgammapda),             // dgammapda
    row(231, fn_dgammapdx),             // dgammapdx
    row(232, fn_dgammapdada),           // dgammapdada
    row(233, fn_dgammapdadx),           // dgammapdadx
    row(234, fn_dgammapdxdx),           // dgammapdxdx
    row(189, ev_ttail_old),             // _ttail_old
    row(102, fn_invgammap_old),         // _invgammap_old
    row(188, fn_invchi2_old),           // _invchi2_old
    row(193, fn_invchi2tail_old),       // _invchi2tail_old
    row(190, ev_invttail_old),          // _invttail_old
    row(215, fn_lnbk),                  // _lnbk
    row(216, fn_dibk),                  // _dibk
    row(217, fn_tribk),                 // _tribk
    row(170, fn_yw),                    // yw
    row(171, fn_ym),                    // ym
    row(172, fn_yq),                    // yq
    row(173, fn_yh),                    // yh
    // Three and four numbers.
    row(178, fn_inrange),               // inrange
    row(198, fn_clip),                  // clip
    row(86, fn_autocode),               // autocode
    row(93, date_mdy),                  // mdy
    row(257, fn_ibeta),                 // ibeta
    row(267, fn_ibetatail),             // ibetatail
    row(259, ev_F),                     // F
    row(258, ev_Ftail),                 // Ftail, fprob
    row(260, ev_Binomial),              // Binomial, binomialtail
    row(269, ev_binomial),              // binomial
    row(220, fn_betaden),               // betaden
    row(107, binormal_prob),            // binormal
    row(222, fn_Fden),                  // Fden
    row(262, fn_invibeta),              // invibeta
    row(268, fn_invibetatail),          // invibetatail
    row(264, fn_invF),                  // invF
    row(263, fn_invFtail),              // invFtail, invfprob
    row(265, fn_invbinomialtail),       // invbinomialtail
    row(270, ev_invbinomial),           // invbinomial
    row(218, fn_normalden_ms),          // normalden(x, m, s)
    row(256, fn_lnnormalden_ms),        // lnnormalden(x, m, s)
    row(219, fn_gammaden),              // gammaden
    row(81, fn_ibeta_old),              // _ibeta_old
    row(80, ev_Ftail_old),              // _Ftail_old
    row(191, ev_F_old),                 // _F_old
    row(82, ev_Binomial_old),           // _Binomial_old
    row(101, fn_invFtail_old),          // _invFtail_old
    row(192, fn_invF_old),              // _invF_old
    row(221, fn_invibeta_old),          // _invibeta_old
    row(83, fn_invbinomial_old),        // _invbinomial_old
    row(99, fn_nchi2),                  // nchi, nchi2
    row(280, fn_invnchi2),              // invnchi, invnchi2
    row(100, fn_invnchi2_old),          // _invnchi2_old
    row(281, fn_npnchi2),               // npnchi2
    row(103, fn_npnchi2_old),           // npnchi, _npnchi2_old
    row(249, fn_E1overkBin),            // E1overkBin
    row(250, fn_E1overkHyp),            // E1overkHyp
    row(174, fn_normal_absmoment),      // _Eabsk
    row(224, fn_nibeta),                // nibeta
    row(223, fn_nbetaden),              // nbetaden
    row(271, fn_invnibeta),             // invnibeta
    row(225, fn_invnibeta_old),         // _invnibeta_old
    row(227, fn_nFtail),                // nFtail
    row(226, fn_nFden),                 // nFden
    row(272, fn_invnFtail),             // invnFtail
    row(228, fn_invnFtail_old),         // _invnFtail_old
    row(331, fn_hms),                   // hms
    row(332, fn_Chms),                  // Chms
    row(324, clock_dhms),               // dhms
    row(325, clock_dhms_leap),          // Cdhms
    // A variable count of numbers.
    row(78, fn_recode),                 // recode
    row(204, fn_irecode),               // irecode
    row(87, fn_max),                    // max
    row(88, fn_min),                    // min
    row(89, fn_round),                  // round
    row(180, fn_inlist),                // inlist
    // Texts to numbers.
    row(24, fn_length),                 // length, strlen
    row(25, fn_real),                   // real
    row(200, fn_cls),                   // cls
    row(214, fn_wordcount),             // wordcount
    row(323, fn_fmtwidth),              // fmtwidth
    row(27, fn_strpos),                 // strpos, index
    row(182, fn_strmatch),              // strmatch, match
    row(244, fn_indexnot),              // indexnot
    // A text changed in place.
    row(30, txt_tolower),               // lower
    row(31, txt_toupper),               // upper
    row(242, txt_proper),               // proper
    row(252, txt_itrim),                // itrim
    row(32, txt_ltrim),                 // ltrim
    row(33, txt_rtrim),                 // rtrim
    row(34, fn_trim),                   // trim
    row(175, txt_reverse),              // reverse
    row(201, fn_scls),                  // scls
    row(251, fn_strsubdp),              // strsubdp
    // A number to a new text.
    row(205, fn_char),                  // char
    row(247, fn_regexs),                // regexs
    // Their own code.
    own(28),   // string, strofreal
    own(29),   // substr
    own(213),  // word
    own(176),  // subinstr
    own(177),  // subinword
    own(179),  // inrange of texts
    own(181),  // inlist of texts
    own(202),  // plural(n, word)
    own(203),  // plural(n, word, spec)
    own(245),  // regexm, regex
    own(246),  // regexr
    own(195),  // strserset
    own(326),  // mdyhms
    own(327),  // Cmdyhms
    // The date, clock and period readers, each with and without a topyear.
    own(26), own(142),    // date, daily before version 10
    own(308), own(309),   // date, daily
    own(304), own(305),   // clock
    own(306), own(307),   // Clock
    own(160), own(161),   // yearly
    own(162), own(163),   // halfyearly
    own(164), own(165),   // quarterly
    own(166), own(167),   // monthly
    own(168), own(169),   // weekly
};

constexpr int FN_OPS = 333;
// Row of each opcode, -1 for none.
static constexpr std::array<int16_t, FN_OPS> fn_index = [] {
  std::array<int16_t, FN_OPS> t{};
  t.fill(-1);
  for (size_t i = 0; i < sizeof fn_rows / sizeof fn_rows[0]; i++) t[fn_rows[i].op] = (int16_t)i;
  return t;
}();

bool fn_can_run(int op) { return op >= 0 && op < FN_OPS && fn_index[op] >= 0; }

bool fn_pure_numeric(int op, FnPure *f) {
  if (!fn_can_run(op)) return false;
  // _result() and serset() read stores that a command may change.
  if (op == 92 || op == 194) return false;
  const FnRow &r = fn_rows[fn_index[op]];
  *f = FnPure{};
  f->miss_dot = (r.flags & FN_MISS_DOT) != 0;
  switch (r.shape) {
    case SH_N1: f->nargs = 1, f->n1 = r.n1; return true;
    case SH_N2: f->nargs = 2, f->n2 = r.n2; return true;
    case SH_N3: f->nargs = 3; return true;
    case SH_N4: f->nargs = 4; return true;
    case SH_NV: f->nargs = -1; return true;
    default: return false;  // no arguments (the generator, by-groups) or texts
  }
}

// ---- Calls ----------------------------------------------------------------------

// Moves the text of slot from into slot to (the deepest argument's slot).
static inline void slot_move(char (*str)[STR_SLOT_SIZE], int to, int from) {
  if (to != from) memcpy(str[to], str[from], strlen(str[from]) + 1);
}

// string() and strofreal() with n arguments: the number on top, the format
// (when given) in the string slot that receives the result.
static void call_string(int n, double *num, int &ns, char (*str)[STR_SLOT_SIZE], int &ss) {
  double x = num[--ns];
  if (n == 1) {
    fn_string(str[ss++], x, nullptr);
    return;
  }
  char fmt[STR_SLOT_SIZE];
  memcpy(fmt, str[ss - 1], strlen(str[ss - 1]) + 1);
  fn_string(str[ss - 1], x, fmt);
}

// The readers of texts by a mask: opcode pairs without and with a topyear.
struct DateReader {
  uint16_t op;  // without a topyear; op + 1 takes one
  char kind;    // 'o' the older day reader, 'd' 'c' 'C' the clock reader, else a period
};
static constexpr DateReader date_readers[] = {
    {26, 'o'}, {308, 'd'}, {304, 'c'}, {306, 'C'}, {160, 'y'},
    {162, 'h'}, {164, 'q'}, {166, 'm'}, {168, 'w'},
};

// s1 read by mask s2 (the first text on top), with the topyear below them
// on the number stack for the three-argument forms.
static bool call_date_reader(int op, double *num, int &ns, char (*str)[STR_SLOT_SIZE], int &ss) {
  for (const DateReader &r : date_readers) {
    const bool three = op == (r.op == 26 ? 142 : r.op + 1);
    if (op != r.op && !three) continue;
    const double top = three ? num[--ns] : sys_missing;
    const char *text = str[ss - 1], *mask = str[ss - 2];
    double v;
    switch (r.kind) {
      case 'o': v = date_parse(text, mask, top); break;
      case 'd': case 'c': case 'C': v = clock_parse(text, mask, top, r.kind); break;
      default: v = date_parse_period(r.kind, text, mask, top); break;
    }
    ss -= 2;
    num[ns++] = v;
    return true;
  }
  return false;
}

static void call_own(int op, int operand, double *num, int &ns, char (*str)[STR_SLOT_SIZE],
                     int &ss) {
  if (call_date_reader(op, num, ns, str, ss)) return;
  switch (op) {
    case 28: call_string(operand, num, ns, str, ss); break;
    case 29:  // substr(s, start, length)
      fn_substr(str[ss - 1], num[ns - 1], num[ns - 2]);
      ns -= 2;
      break;
    case 213: fn_word(str[ss - 1], num[--ns]); break;
    case 176: case 177:  // subinstr(s, from, to, n)
      fn_subinstr(str[ss - 1], str[ss - 2], str[ss - 3], num[--ns], op == 177);
      slot_move(str, ss - 3, ss - 1);
      ss -= 2;
      break;
    case 179: {  // inrange(s, lo, hi)
      double v = fn_inrange_str(str[ss - 1], str[ss - 2], str[ss - 3]);
      ss -= 3;
      num[ns++] = v;
      break;
    }
    case 181: {  // inlist(s, s2, ..., sn)
      const char *others[255];
      int n = operand;
      for (int i = 1; i < n; i++) others[i - 1] = str[ss - 1 - i];
      double v = fn_inlist_str(str[ss - 1], others, n - 1);
      ss -= n;
      num[ns++] = v;
      break;
    }
    case 202: plural_by_value(str[ss - 1], num[--ns], nullptr); break;
    case 203:  // plural(n, word, spec)
      plural_by_value(str[ss - 1], num[--ns], str[ss - 2]);
      slot_move(str, ss - 2, ss - 1);
      ss--;
      break;
    case 245: {  // regexm(s, re)
      double v = fn_regex(str[ss - 1], str[ss - 2], nullptr, RX_MODE_MATCH);
      ss -= 2;
      num[ns++] = v;
      break;
    }
    case 246:  // regexr(s, re, replacement)
      fn_regex(str[ss - 1], str[ss - 2], str[ss - 3], RX_MODE_REPLACE);
      slot_move(str, ss - 3, ss - 1);
      ss -= 2;
      break;
    case 326: case 327: {  // mdyhms(M, D, Y, h, m, s), the first on top
      const double a[6] = {num[ns - 1], num[ns - 2], num[ns - 3],
                           num[ns - 4], num[ns - 5], num[ns - 6]};
      ns -= 5;
      num[ns - 1] = op == 326 ? clock_mdyhms(a, 6) : clock_Cmdyhms(a, 6);
      break;
    }
    case 195:  // strserset(var, obs)
      serset_string_at(num[ns - 1], num[ns - 2], str[ss++]);
      ns -= 2;
      break;
    default: break;
  }
}

void fn_call(int op, int operand, double *num, int &ns, char (*str)[STR_SLOT_SIZE], int &ss) {
  const int i = fn_can_run(op) ? fn_index[op] : -1;
  if (i < 0) return;
  const FnRow &r = fn_rows[i];
  switch (r.shape) {
    case SH_N0: num[ns++] = r.n0(); break;
    case SH_N1: {
      double &x = num[ns - 1];
      x = (r.flags & FN_MISS_DOT) && is_missing(x) ? sys_missing : r.n1(x);
      break;
    }
    case SH_N2: {
      double a = num[ns - 1], b = num[ns - 2];
      ns--;
      num[ns - 1] = (r.flags & FN_MISS_DOT) && (is_missing(a) || is_missing(b)) ? sys_missing
                                                                                : r.n2(a, b);
      break;
    }
    case SH_N3: {
      double v = r.n3(num[ns - 1], num[ns - 2], num[ns - 3]);
      ns -= 2;
      num[ns - 1] = v;
      break;
    }
    case SH_N4: {
      double v = r.n4(num[ns - 1], num[ns - 2], num[ns - 3], num[ns - 4]);
      ns -= 3;
      num[ns - 1] = v;
      break;
    }
    case SH_NV: {
      // The routines take their arguments in written order: reversing the
      // top of the stack in place puts the first argument first.
      double *a = num + ns - operand;
      for (int lo = 0, hi = operand - 1; lo < hi; lo++, hi--) {
        double t = a[lo];
        a[lo] = a[hi];
        a[hi] = t;
      }
      a[0] = r.nv(a, operand);
      ns -= operand - 1;
      break;
    }
    case SH_S1N: {
      double v = r.s1n(str[--ss]);
      num[ns++] = v;
      break;
    }
    case SH_S2N: {
      double v = r.s2n(str[ss - 1], str[ss - 2]);
      ss -= 2;
      num[ns++] = v;
      break;
    }
    case SH_S1S: r.s1s(str[ss - 1]); break;
    case SH_NS: r.ns(str[ss++], num[--ns]); break;
    case SH_OWN: call_own(op, operand, num, ns, str, ss); break;
    default: break;
  }
}
