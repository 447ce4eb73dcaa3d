// The error reporter: one table gives the standard message of every return
// code the engine knows; the err_ routines around it print the messages that
// carry a name or word of the caller.  Everything prints through the output
// layer, literally unless the text carries Qtag directives.
#include "engine/core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/datamem.h"
#include "engine/interp/byprefix.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Prints the message for a return code or for a caller's word and, in most routines, hands back
// the code to return. err_report finds the code in std_messages by binary search; the entry
// decides the wording, the output class, any explanation that follows and the code passed on. The
// err_ routines share the small put_ helpers and the global out_class, which some restore and
// others leave at the error class. err_resetmode, on by default, makes err_report select the error
// class and reset the stream first; err_paragraph turns it off while its paragraph is open.
unsigned char err_resetmode = 1;

// ---------------------------------------------------------------------------
// Printing shapes

// Prints text literally; each line end goes through the markup path, so a
// table text that ends with one ends the line like any other message.
static void put_text(const char *s) {
  // A null text prints nothing. "a\nb" is sent as "a", a line end and "b", and the last piece gets
  // no line end of its own.
  if (!s) return;
  while (*s) {
    const char *nl = strchr(s, '\n');
    if (!nl) {
      out_text(s);
      return;
    }
    // out_text wants a terminated string, so the part before the line end is copied out; an empty
    // part is skipped.
    if (nl > s) out_text(std::string(s, (size_t)(nl - s)).c_str());
    out_newline();
    s = nl + 1;
  }
}

// A whole message line: the text, then a line end unless it has its own.
static void put_line(const char *s) {
  put_text(s);
  // Null or empty text still ends the line, which gives a blank one. Text that closes with its own
  // line end gets no second.
  size_t n = s ? strlen(s) : 0;
  if (n == 0 || s[n - 1] != '\n') out_newline();
}

// For text that carries directives: everything in s is read as markup, so a caller's word must not
// be passed through here.
static void put_markup_line(const char *s) {
  out_qtag(s);
  out_newline();
}

// Lines of a markup paragraph; an empty entry stands for a blank line.
static void markup_lines(std::initializer_list<const char *> lines) {
  for (const char *l : lines) {
    // Each entry ends its line, so words of neighbouring entries in a paragraph cannot run
    // together.
    if (*l) out_qtag(l);
    out_newline();
  }
}

static void markup_number(long n, bool end_line) {
  // A 64-bit long needs at most 20 characters and the NUL, so 24 bytes are enough.
  char buf[24];
  snprintf(buf, sizeof buf, "%ld", n);
  out_qtag(buf);
  if (end_line) out_newline();
}

// Only sets the class. A routine that has to leave out_class as it found it must save it before
// calling this and put it back itself.
static void set_error_class() { out_class = OUT_ERROR; }

// ---------------------------------------------------------------------------
// Explanation paragraphs

void err_explain_maxvar() {
  set_error_class();
  // The class set just before is applied to the stream ahead of the first directive. The text is
  // sent in pieces because the limits are known only at run time.
  out_apply_class();
  markup_lines({"{p 4 4}", "An attempt was made to add a variable that would have",
                "resulted in more than"});
  markup_number(maxvar, true);
  markup_lines({"or"});
  // One variable is reserved, so both limits are named: a maxvar of 5000 prints 5000 or 4999.
  markup_number((long)maxvar - 1, true);
  markup_lines({"variables (Nuvra reserves one variable for its own use).",
                "You have the following alternatives:", "", "{p 5 9}",
                "1.  Drop some variables; see help {help drop}.", "", "{p 5 9}",
                "2.  If you are using Nuvra/Wide, increase maxvar;",
                "see help {help maxvar}.", "{p_end}"});
}

void err_explain_obs() {
  // Used as the explanation of code 901: err_report prints the one-line message first and then
  // calls this, which is why no code is returned.
  set_error_class();
  out_apply_class();
  markup_lines({"{p 4 4}", "An attempt was made to increase the number of",
                "observations beyond what is currently possible.",
                "You have the following alternatives:", "", "{p 5 9}",
                "1.  Store your variables more efficiently;", "see help {help compress}.",
                "(Think of Nuvra's data area as the area of a rectangle;",
                "Nuvra can trade off width and length.)", "", "{p 5 9}",
                "2.  Drop some variables or observations;", "see help {help drop}.", "",
                "{p 5 9}", "3.  Increase the amount of memory allocated to the",
                "data area using the {cmd:set memory} command;", "see help {help memory}.",
                "{p_end}"});
}

// Serves both 902 and 903, since adding a variable and widening one run into the same limit.
void err_explain_width() {
  set_error_class();
  out_apply_class();
  markup_lines({"{p 4 4}", "An attempt was made to add a variable that would have increased",
                "the memory required to store an observation beyond",
                "what is currently possible.", "You have the following alternatives:", "",
                "{p 5 9}", "1.  Store existing variables more efficiently;",
                "see help {help compress}.", "", "{p 5 9}",
                "2.  Drop some variables or observations;", "see help {help drop}.",
                "(Think of Nuvra's data area as the area of a rectangle;",
                "Nuvra can trade off width and length.)", "", "{p 5 9}",
                "3.  Increase the amount of memory allocated to the",
                "data area using the {cmd:set memory} command;", "see help {help memory}.",
                "{p_end}"});
}

void err_explain_maxwidth() {
  set_error_class();
  out_apply_class();
  markup_lines({"{p 4 4}", "An attempt was made to add a variable that would have increased",
                " the memory required to store an observation beyond"});
  // The line is left open here because the next piece begins with its own blank and continues the
  // sentence.
  markup_number(maxlrecl, false);
  markup_lines({" bytes, the maximum width allowed.", "You have the following alternatives:",
                "", "{p 5 9}", "1.  Store existing variables more efficiently;",
                "see help {help compress}.", "", "{p 5 9}",
                "2.  Drop some variables; see help {help drop}.", "", "{p 5 9}",
                "3.  If you are using Nuvra/Wide, increase the maximum width",
                "by increasing maxvar;", "see help {help maxvar}.",
                "The maximum width is set to 12*maxvar.", "{p_end}"});
}

void err_explain_matsize() {
  // Like the other explanations, this leaves the error class set; err_report puts the caller's
  // class back.
  set_error_class();
  out_apply_class();
  markup_lines({"{p 4 4}", "You have attempted to create a matrix with more than"});
  markup_number(matsize, true);
  markup_lines({"rows or columns or to fit a model with more than"});
  markup_number(matsize, true);
  markup_lines({"variables plus ancillary parameters.", "You need to increase matsize using the",
                "{cmd:set matsize} command; see help {help matsize}.", "{p_end}"});
}

// Code 146 names matsize as the likely cause while it is below 800.
static void report_146() {
  out_text("too many variables or values");
  // From 800 up, matsize is not blamed and the message ends after its first line. Below that, the
  // hint is added to the same line and a paragraph on raising it follows.
  if (matsize >= 800) {
    out_newline();
    return;
  }
  out_text(" (matsize too small)");
  out_newline();
  markup_lines({"{p 4 4}", "You can increase matsize using the",
                "{cmd:set matsize} command; see help {help matsize}.", "{p_end}"});
}

// ---------------------------------------------------------------------------
// Number-list messages, in the wording for a list or for a single number

namespace {
// Says which opening words come before the text: none, "invalid numlist has " or "invalid number,
// ".
enum NumlistPrefix : uint8_t { NP_NONE, NP_LIST, NP_NUMBER };
// One row per code with two wordings, the first for a whole list and the second for a place where
// just one number is allowed.
struct NumlistMessage {
  int32_t code;
  NumlistPrefix list_prefix;
  const char *list;
  NumlistPrefix single_prefix;
  const char *single;
};
}  // namespace

static constexpr NumlistMessage numlist_messages[] = {
    {121, NP_NONE, "invalid numlist", NP_NONE, "invalid number"},
    {122, NP_LIST, "too few elements", NP_NONE, "number required"},
    {123, NP_LIST, "too many elements", NP_NONE, "single number required"},
    {124, NP_LIST, "elements out of order", NP_LIST, "elements out of order"},
    {125, NP_LIST, "elements outside of allowed range", NP_NUMBER, "outside of allowed range"},
    {126, NP_LIST, "noninteger elements", NP_NUMBER, "noninteger value"},
    {127, NP_LIST, "missing values", NP_NUMBER, "missing not allowed"},
};

// Prints the message of a number-list code in the class in force; false
// when the code is none of them.
static bool numlist_print(int code, bool single) {
  // Code 125 prints "invalid numlist has elements outside of allowed range" for a list and
  // "invalid number, outside of allowed range" for a single number.
  for (const NumlistMessage &m : numlist_messages) {
    if (m.code != code) continue;
    NumlistPrefix p = single ? m.single_prefix : m.list_prefix;
    if (p == NP_LIST) out_text("invalid numlist has ");
    if (p == NP_NUMBER) out_text("invalid number, ");
    put_line(single ? m.single : m.list);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The standard messages

namespace {
enum MsgHow : uint8_t {
  MH_TEXT,      // text literally
  MH_MARKUP,    // text with its Qtag directives
  MH_GENERIC,   // generic entry idx, in the error class
  MH_INVALID,   // "invalid " and the text (or generic entry idx)
  MH_NOTFOUND,  // generic entry idx, then "not found"
  MH_LEGACY,    // legacy entry idx
  MH_NUMLIST,   // the list wording of the number-list codes
  MH_SPECIAL,   // `then` prints the whole message
};
enum MsgClass : uint8_t {
  MC_INFORCE,  // the class in force (error, unless the caller chose)
  MC_TEXT,     // a note in the text class
  MC_BYTEXT,   // the text class while a by-loop runs, else error
};
// One row of the message table. how selects which of idx and text is used; the fields a row does
// not need hold -1 or null, which print_std_message tests before using pre and then.
struct StdMessage {
  int32_t code;
  // Usually the same as code. It differs where an internal code stands for a public one, as 7198
  // does for 198, or where the message is only a note and 0 lets the caller go on, as with 2000.
  int32_t passes;  // the code err_report returns
  MsgHow how;
  MsgClass cls;
  // Printed through err_gentext, which also switches to the error class.
  int8_t pre;  // generic fragment printed first, or -1
  int8_t idx;  // generic or legacy entry, or -1
  const char *text;
  void (*then)();  // explanation printed after the line
};

// These constexpr helpers fill in the unused fields so that the table stays short and can be
// checked while compiling. In each of them code and passes start out equal and the class is the
// one in force.
constexpr StdMessage txt(int c, const char *t, void (*then)() = nullptr) {
  return {c, c, MH_TEXT, MC_INFORCE, -1, -1, t, then};
}
constexpr StdMessage markup(int c, const char *t) {
  return {c, c, MH_MARKUP, MC_INFORCE, -1, -1, t, nullptr};
}
constexpr StdMessage gen(int c, int n) {
  return {c, c, MH_GENERIC, MC_INFORCE, -1, (int8_t)n, nullptr, nullptr};
}
// Prints two generic entries in a row on one line: pre first, then n.
constexpr StdMessage gen2(int c, int pre, int n) {
  return {c, c, MH_GENERIC, MC_INFORCE, (int8_t)pre, (int8_t)n, nullptr, nullptr};
}
constexpr StdMessage pre_txt(int c, int pre, const char *t) {
  return {c, c, MH_TEXT, MC_INFORCE, (int8_t)pre, -1, t, nullptr};
}
constexpr StdMessage invalid(int c, int n) {
  return {c, c, MH_INVALID, MC_INFORCE, -1, (int8_t)n, nullptr, nullptr};
}
// For an "invalid" message whose noun is not among the generic entries; idx stays -1, and that
// makes print_std_message take the text instead.
constexpr StdMessage invalid_txt(int c, const char *t) {
  return {c, c, MH_INVALID, MC_INFORCE, -1, -1, t, nullptr};
}
constexpr StdMessage notfound(int c, int n) {
  return {c, c, MH_NOTFOUND, MC_INFORCE, -1, (int8_t)n, nullptr, nullptr};
}
constexpr StdMessage legacy(int c, int n) {
  return {c, c, MH_LEGACY, MC_INFORCE, -1, (int8_t)n, nullptr, nullptr};
}
constexpr StdMessage numlist(int c) {
  return {c, c, MH_NUMLIST, MC_INFORCE, -1, -1, nullptr, nullptr};
}
// A message whose wording depends on run-time values: fn prints all of it, its line end included.
constexpr StdMessage special(int c, void (*fn)()) {
  return {c, c, MH_SPECIAL, MC_INFORCE, -1, -1, nullptr, fn};
}
// Wraps another helper and changes only the returned code; m is a copy, so the calls can be nested
// inside in_class.
constexpr StdMessage passes(StdMessage m, int rc) {
  m.passes = rc;
  return m;
}
constexpr StdMessage in_class(StdMessage m, MsgClass cls) {
  m.cls = cls;
  return m;
}
}  // namespace

// Ordered by code.
static constexpr StdMessage std_messages[] = {
    markup(2, "connection timed out -- see help {help r(2)} for troubleshooting"),
    gen(3, 3),
    gen(4, 2),
    gen(5, 17),
    gen(18, 8),
    gen2(102, 12, 14),
    gen2(103, 13, 14),
    txt(104, "nothing to input"),
    txt(107, "not possible with numeric variable"),
    txt(108, "not possible with string variable"),
    txt(109, "type mismatch"),
    gen(111, 41),
    txt(119, "statement out of context"),
    invalid(120, 6),
    numlist(121),
    numlist(122),
    numlist(123),
    numlist(124),
    numlist(125),
    numlist(126),
    numlist(127),
    gen(130, 5),
    gen(131, 10),
    gen2(134, 13, 15),
    gen(135, 69),
    gen(140, 57),
    gen(141, 58),
    gen(142, 59),
    gen(143, 60),
    gen(144, 61),
    gen(145, 62),
    special(146, report_146),
    gen(147, 64),
    pre_txt(148, 12, "categories"),
    pre_txt(149, 13, "categories"),
    txt(151, "non r-class program may not set r()"),
    txt(152, "non e-class program may not set e()"),
    txt(153, "non s-class program may not set s()"),
    txt(161, "ado-file has commands outside of program define ... end"),
    txt(162, "ado-file does not define command"),
    txt(171, "internal FV error: FV information not complete"),
    txt(172, "internal FV error: FV terms not parsed"),
    txt(173, "internal FV error: out of range for FV terms"),
    txt(175, "time-series operators not allowed on factor variables"),
    txt(176, "time-series operators not allowed in interactions"),
    txt(181, "may not label strings"),
    txt(184, "may not be combined"),
    gen(190, 7),
    txt(191, "request may not be combined with by() option"),
    txt(196, "could not restore sort order because variables were dropped"),
    invalid(197, 4),
    invalid(198, 4),
    gen(199, 46),
    notfound(301, 9),
    notfound(302, 11),
    txt(304, "ml model not found"),
    txt(305, "ml model not found"),
    txt(310, "not possible because object(s) in use"),
    txt(321, "requested action not valid after most recent estimation command"),
    txt(322, "something that should be true of your estimation results is not"),
    gen(401, 70),
    txt(402, "negative weights encountered"),
    txt(403, "may not specify norobust with pweights"),
    txt(404, "not possible with pweighted data"),
    txt(406, "not possible with analytic weights"),
    txt(407, "weights must be the same for all observations in a group"),
    legacy(411, 94),
    txt(412, "redundant or inconsistent constraints"),
    txt(421, "could not determine between-subject error term; use bse() option"),
    txt(422, "could not determine between-subject basic unit; use bseunit() option"),
    txt(430, "convergence not achieved"),
    txt(450, "0/1 variable required"),
    txt(451, "invalid values for time variable"),
    txt(459, "something that should be true of your data is not"),
    txt(460, "fpc must be >= 0"),
    txt(461, "fpc for all observations within a stratum must be the same"),
    txt(462, "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals"),
    txt(463, "sum of weights equals zero"),
    txt(464, "poststratum weights must be constant within poststrata"),
    txt(465, "poststratum weights must be >= 0"),
    txt(466, "standardization weights must be constant within standard strata"),
    txt(467, "standardization weights must be >= 0"),
    txt(471, "esample() invalid"),
    txt(481, "equation/system not identified"),
    txt(501, "matrix operation not found"),
    txt(503, "conformability error"),
    txt(504, "matrix has missing values"),
    txt(505, "matrix not symmetric"),
    txt(506, "matrix not positive definite"),
    txt(507, "name conflict"),
    txt(508, "matrix has zero values on diagonal"),
    txt(509, "matrix operators that return matrices not allowed in this context"),
    txt(550, "invalid matrix stripe"),
    gen(604, 16),
    gen(606, 55),
    txt(607, "no cmdlog file open"),
    gen(611, 50),
    gen(612, 51),
    gen(613, 52),
    gen(614, 53),
    txt(615, "cannot determine separator -- use tab or comma option"),
    txt(616, "wrong number of values in checksum file"),
    txt(621, "already preserved"),
    txt(622, "nothing to restore"),
    txt(631, "host not found"),
    txt(632, "web filename not supported in this context"),
    txt(633, "may not write files over Internet"),
    txt(639, "file transmission error (checksums do not match)"),
    txt(640, "package file too long"),
    txt(641, "package file invalid"),
    txt(651, "may not seek past end of file"),
    txt(660, "proxy host not found"),
    txt(662, "proxy server refused request to send"),
    markup(663, "remote connection to proxy failed -- see help {help r(663)} for troubleshooting"),
    txt(665, "could not set socket nonblocking"),
    txt(667, "wrong version winsock.dll"),
    txt(668, "could not find a valid winsock.dll"),
    txt(669, "invalid URL"),
    txt(670, "invalid network port number"),
    txt(671, "unknown network protocol"),
    txt(672, "server refused to send file"),
    txt(673, "authorization required by server"),
    txt(674, "unexpected response from server"),
    txt(675, "server reported server error"),
    txt(676, "server refused request to send"),
    markup(677, "remote connection failed -- see help {help r(677)} for troubleshooting"),
    txt(678, "could not open local network socket"),
    txt(680, "could not find a valid odbc32.dll"),
    txt(681, "too many open files"),
    txt(682, "could not connect to odbc dsn"),
    txt(683, "could not fetch variable in odbc table"),
    txt(684, "could not find a valid dlxapi32.dll"),
    txt(691, "I/O error"),
    txt(694, "could not rename file"),
    txt(695, "could not copy file"),
    txt(702, "op. sys. refused to start new process"),
    txt(703, "op. sys. refused to open pipe"),
    txt(900, "no room to add more variables", err_explain_maxvar),
    txt(901, "no room to add more observations", err_explain_obs),
    txt(902, "no room to add more variables because of width", err_explain_width),
    txt(903, "no room to promote variable (e.g., change int to float) because of width",
        err_explain_width),
    txt(908, "matsize too small", err_explain_matsize),
    txt(909, "op. sys. refuses to provide memory"),
    txt(910, "value too small"),
    txt(912, "value too large"),
    txt(913,
        "op. sys. refuses to provide sufficient memory;\n"
        "    op. sys. provided base request, but then refused to provide\n"
        "    sufficient memory for matsize"),
    txt(914, "op. sys. refused to allow Nuvra to open temporary file"),
    pre_txt(920, 13, "macros"),
    gen(1000, 18),
    gen2(1001, 13, 15),
    pre_txt(1002, 13, "by variables"),
    pre_txt(1003, 13, "options"),
    txt(1004, "command too long"),
    txt(1010, "system limit exceeded -- width shortage", err_explain_maxwidth),
    txt(1400, "numerical overflow"),
    in_class(passes(txt(2000, "no observations"), 0), MC_BYTEXT),
    in_class(legacy(2001, 93), MC_BYTEXT),
    txt(3000, "Tovi compile-time error"),
    txt(4000, "class system limit exceeded"),
    txt(4001, "class-system reference out of range"),
    txt(4002, "class-system reference not defined"),
    txt(4003, "invalid class-system reference"),
    txt(4005, "invalid type usage"),
    txt(4006, "invalid attribute type"),
    txt(4007, "no current class context"),
    txt(4008, "too many class keys"),
    txt(4009, "invalid class reference or reference found where not expected"),
    txt(4010, "class key not found"),
    txt(4011, "name too long"),
    txt(4012, "name not found"),
    txt(4013, "not a class type"),
    txt(4014, "not a class"),
    txt(4015, "class types are not the same"),
    txt(4017, "name already declared in current class"),
    txt(4018, "class type not found"),
    txt(4019, "source and target types are not compatible"),
    txt(4020, "not an array"),
    txt(4022, "no active class"),
    txt(4023, "class member function not found"),
    txt(4024,
        "creators new, clone, clone1, copy, and reference may not be combined\n"
        " with super"),
    txt(4025, "clone creator may only be used with classes"),
    txt(4026, "rvalue invalid"),
    txt(4027, "incompatible types"),
    txt(4028, "target of assigment no longer available"),
    txt(4029, "invalid array reference"),
    txt(4030, "invalid array intializer"),
    txt(4031, "already exists"),
    txt(4050, "class system failure"),
    txt(4051, "class context out of range"),
    txt(4052, "class element too large to store"),
    txt(4099, "system failure in .class files"),
    passes(txt(5101, "iweights not allowed with robust"), 101),
    passes(txt(6101, "time-series operators not allowed"), 101),
    passes(invalid_txt(7196, "attempt to modify label"), 180),
    passes(invalid(7197, 49), 198),
    passes(gen(7198, 44), 198),
    in_class(passes(txt(8001, "irrelevant under Windows"), 0), MC_TEXT),
    in_class(passes(txt(8002, "request ignored because of batch mode"), 0), MC_TEXT),
};

// std_message relies on rising codes without repeats. A row added out of order or twice stops the
// build here instead of making lookups miss it.
static_assert(std::is_sorted(std::begin(std_messages), std::end(std_messages),
                             [](const StdMessage &a, const StdMessage &b) {
                               return a.code < b.code;
                             }) &&
              std::adjacent_find(std::begin(std_messages), std::end(std_messages),
                                 [](const StdMessage &a, const StdMessage &b) {
                                   return a.code == b.code;
                                 }) == std::end(std_messages));

static const StdMessage *std_message(int rc) {
  // lower_bound gives the first row whose code is not below rc, so the code itself must still be
  // compared: 110 lands on the row for 111 and yields null.
  auto it = std::lower_bound(std::begin(std_messages), std::end(std_messages), rc,
                             [](const StdMessage &m, int c) { return m.code < c; });
  return (it != std::end(std_messages) && it->code == rc) ? it : nullptr;
}

static void print_std_message(const StdMessage &m) {
  // The class has to be chosen before any text is printed. MC_INFORCE changes nothing here, so the
  // class set by err_report or by its caller stays.
  if (m.cls == MC_TEXT) out_class = OUT_TEXT;
  // With no observations, a group of a by-loop gets a note, while the same message outside such a
  // loop is an error.
  if (m.cls == MC_BYTEXT) out_class = by_running() ? OUT_TEXT : OUT_ERROR;
  if (m.pre >= 0) err_gentext(m.pre);
  switch (m.how) {
    case MH_TEXT: put_line(m.text); break;
    case MH_MARKUP: put_markup_line(m.text); break;
    case MH_GENERIC:
      // Generic entries are printed in the error class even when the caller chose another; the
      // MH_TEXT rows keep the caller's class.
      set_error_class();
      put_line(err_generic_text(m.idx));
      break;
    // The 198 from err_invalid is dropped, as err_report returns the row's own code: 7196 prints
    // "invalid attempt to modify label" and gives 180.
    case MH_INVALID: err_invalid(m.idx >= 0 ? err_generic_text(m.idx) : m.text); break;
    // Kind 5 prints the noun and "not found"; its 111 is ignored too, so 301 stays 301.
    case MH_NOTFOUND: err_name(5, err_generic_text(m.idx)); break;
    case MH_LEGACY: put_line(err_legacy_text(m.idx)); break;
    case MH_NUMLIST: numlist_print(m.code, false); break;
    // Nothing to print yet: the function called below does all of it.
    case MH_SPECIAL: break;
  }
  if (m.then) m.then();
}

// Returns the code the caller should pass on, which need not be rc. Zero prints nothing. A code
// without a row, such as 110, also prints nothing and comes back unchanged.
int err_report(int rc) {
  if (rc == 0) return 0;
  unsigned char saved = out_class;
  // With the mode off, the class and the stream are left as the caller prepared them, so the
  // message can continue text already begun.
  if (err_resetmode) {
    set_error_class();
    out_reset_qtag();
  }
  int result = rc;
  if (const StdMessage *m = std_message(rc)) {
    print_std_message(*m);
    // 7197 comes back as 198, and 2000 as 0, so that the caller carries on.
    result = m->passes;
  } else if (rc >= 3001 && rc <= 3999) {
    // Code 3000 has its own row; the 999 codes after it share this line and are returned as they
    // are.
    put_line("Tovi run-time error");
  }
  out_class = saved;
  return result;
}

// Gives the error class to a message even while err_resetmode is 0, when err_report would keep
// whatever class is in force.
int err_report_error_class(int rc) {
  const unsigned char saved = out_class;
  set_error_class();
  const int passed = err_report(rc);
  out_class = saved;
  return passed;
}

// ---------------------------------------------------------------------------
// The err_ family

void err_gentext(int n) {
  // Adds no line end unless the entry has one, so that more text can follow; the class stays at
  // error.
  set_error_class();
  put_text(err_generic_text(n));
}

// Fills the one %s of generic entry n with arg and returns rc untouched. The text is built in the
// shared out_msg_buffer, so arg must not point into that buffer.
int err_genmsg(const char *arg, int n, int rc) {
  set_error_class();
  // The entry's own text always fits; the word is cut so that the rest of
  // the message (its line end included) still does.
  const char *f = err_generic_text(n);
  // The word is put in by hand instead of through a format call, so that only arg is shortened and
  // never the words after it.
  const char *hole = strstr(f, "%s");
  constexpr size_t cap = OUT_MSGBUF_SIZE - 1;
  char *dst = out_msg_buffer;
  if (!hole) {
    snprintf(dst, OUT_MSGBUF_SIZE, "%s", f);
  } else {
    if (!arg) arg = "";
    size_t head = (size_t)(hole - f), tail = strlen(hole + 2);
    // With a cap of 99, 4 characters before the hole and 20 after it leave 75 for the word. If the
    // entry alone filled the buffer, room would be 0 and not wrap around.
    size_t room = cap > head + tail ? cap - head - tail : 0;
    size_t alen = std::min(strlen(arg), room);
    memcpy(dst, f, head);
    memcpy(dst + head, arg, alen);
    // One byte more than tail brings the NUL along.
    memcpy(dst + head + alen, hole + 2, tail + 1);
  }
  // No line end is added here: the message has the one from its entry, or none.
  put_text(dst);
  return rc;
}

int err_notallowed(const char *what) { return err_genmsg(what, 25, 101); }

// Restores the class of the caller, unlike error_message below, which leaves the error class set.
int err_line(const char *text, int rc) {
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  out_class = cls;
  return rc;
}
int err_required(const char *what) { return err_genmsg(what, 26, 100); }

int err_numvar_expected(const char *name) {
  char msg[80];
  // The fixed words take 40 of the 79 usable characters, so a name of up to 39 prints whole; with
  // a longer one the end of the message is cut.
  snprintf(msg, sizeof msg, "'%s' found where numeric variable expected", name);
  return err_line(msg, 7);
}

// Prints a noun and one blank and leaves the line open for the rest of the message. A null noun
// still gives the blank.
void err_what(const char *noun) {
  set_error_class();
  if (noun) out_text(noun);
  out_text(" ");
}

int err_invalid(const char *what) {
  // "invalid" is sent as the noun, so that what follows it after one blank; a null what leaves
  // just "invalid" on the line.
  err_what("invalid");
  put_line(what);
  return 198;
}

// The name and a blank, when there is a name.
static void name_and_blank(const char *name) {
  if (!name) return;
  out_text(name);
  out_text(" ");
}

// kind picks the message and with it the code: 1 and 2 give 198, 3 gives 110, 4 and 5 give 111,
// and 6 gives 182.
int err_name(int kind, const char *name) {
  // The routines called below set the error class and leave it, so the caller's class is saved
  // here and put back at the end.
  unsigned char saved = out_class;
  set_error_class();
  int rc;
  switch (kind) {
    case 1:
      name_and_blank(name);
      rc = err_invalid(err_generic_text(40));
      break;
    case 2:
      name_and_blank(name);
      rc = err_invalid("varname");
      break;
    case 3: rc = err_genmsg(name, 42, 110); break;
    case 4: rc = err_genmsg(name, 43, 111); break;
    case 5:
      // Here name is a noun or phrase: print_std_message passes a generic entry for its rows of
      // this form.
      err_what(name);
      put_line("not found");
      rc = 111;
      break;
    case 6:
      name_and_blank(name);
      put_line(err_legacy_text(95));
      rc = 182;
      break;
    // An unknown kind prints nothing and can be told by its code alone.
    default: rc = 9202; break;
  }
  out_class = saved;
  return rc;
}

// "noun name not found".  The stream is reset before anything of the line
// is printed, so the message stays on one line.
static int notfound_as(const char *noun, const char *name) {
  // "matrix" and "A" give "matrix A not found"; with a null noun the line starts with the name.
  // The class stays at error afterwards.
  set_error_class();
  out_reset_qtag();
  if (noun) err_what(noun);
  err_what(name);
  put_line("not found");
  return 111;
}

int err_notfound(const char *name) { return notfound_as(nullptr, name); }
int err_matnotfound(const char *name) { return notfound_as("matrix", name); }
int err_regnotfound(const char *name) { return notfound_as("regressor", name); }
int err_varnotfound(const char *name) { return notfound_as("variable", name); }
int err_eqnnotfound(const char *name) { return notfound_as("equation", name); }

// Returns 303, where err_eqnnotfound gives 111 for the same words. It does not reset the stream
// either, so it can follow text already on the line.
int err_eqnotfound(const char *name) {
  err_what("equation");
  if (name) err_what(name);
  put_line("not found");
  return 303;
}

int err_macnotfound(const char *name) {
  set_error_class();
  // A leading underscore marks a local macro and is left out of the message: _i is reported as the
  // local macro i. This branch returns without resetting the stream.
  if (name && name[0] == '_') {
    out_text("local macro `");
    out_text(name + 1);
    out_text("' ");
    put_line("not found");
    return 111;
  }
  out_reset_qtag();
  // A null name still prints the dollar sign, so the message reads as one about a global macro
  // with no name.
  out_text("global macro $");
  if (name) out_text(name);
  out_text(" ");
  put_line("not found");
  return 111;
}

void err_prefix(const char *text) {
  set_error_class();
  if (!text) return;
  out_text(text);
  // Up to 29 characters, the message continues on the same line after a colon; a longer text gets
  // a line to itself.
  if (strlen(text) < 30)
    out_text(":  ");
  else
    out_newline();
}

// An op of "L5" gives "L5:  operator too long". The code is 1000, while the two operator messages
// below return 198.
int err_optoolong(const char *op) {
  err_prefix(op);
  put_line("operator too long");
  return 1000;
}

int err_opinvalid(const char *op) {
  err_prefix(op);
  put_line("operator invalid");
  return 198;
}

// The limit of 20 is part of the text only; the caller does the test.
int err_opdiffmax(const char *op) {
  err_prefix(op);
  put_line("operator invalid:  D20 is maximum allowed difference");
  return 198;
}

// Prints msg and the standard message of rc as one paragraph, and returns the code from
// err_report, which may differ from rc.
int err_paragraph(const char *msg, int rc, bool colon) {
  if (!msg || !*msg) return err_report(rc);
  unsigned char saved = out_class;
  set_error_class();
  // The reset comes before the paragraph is opened; after it, it would drop the paragraph just
  // begun.
  out_reset_qtag();
  out_apply_class();
  put_markup_line("{p 0 4}");
  // msg is printed literally, so directives in it show as typed. Only the colon and the blank
  // after it take the markup path.
  out_text(msg);
  if (colon) out_qtag(":");
  out_qtag(" ");
  // The stream must not be reset inside the paragraph.
  unsigned char mode = err_resetmode;
  err_resetmode = 0;
  int result = err_report(rc);
  // Puts back the value found, not 1, so that a caller who had turned the mode off finds it still
  // off.
  err_resetmode = mode;
  put_markup_line("{p_end}");
  out_class = saved;
  return result;
}

// Returns the code when it printed a message and 0 when the code is not about a number list, so a
// caller can try this first and go on to another reporter.
int err_numlist(int code, bool single) {
  unsigned char saved = out_class;
  set_error_class();
  // The range has to match the rows of numlist_messages: a code inside it without a row would be
  // returned as known with nothing printed.
  bool known = code >= 121 && code <= 127;
  if (known) {
    out_reset_qtag();
    out_apply_class();
    numlist_print(code, single);
  }
  out_class = saved;
  return known ? code : 0;
}

int err_foundwhere(const char *found, bool quote_found, const char *expected,
                   bool quote_expected) {
  // Empty text is treated like null, so that both read as "nothing" and not as a pair of quotes
  // with no content.
  if (found && !*found) found = nullptr;
  if (expected && !*expected) expected = nullptr;
  set_error_class();
  out_apply_class();
  put_markup_line("{p}");
  // What was found is the user's text: shown as typed, never as markup.
  if (!found) {
    out_qtag("nothing");
  } else if (quote_found) {
    out_text("'");
    size_t n = strlen(found);
    // Up to 20 characters are shown whole. Longer text keeps its first 19 and last 3: the 26
    // letters from a to z print as abcdefghijklmnopqrs...xyz.
    if (n <= 20) {
      out_text(found);
    } else {
      out_text(std::string(found, 19).c_str());
      out_qtag("...");
      out_text(found + n - 3);
    }
    out_text("'");
  } else {
    // Without quotes the text is printed at full length, however long it is.
    out_text(found);
  }
  out_newline();
  // Each piece ends its line, so that the words never run together.
  put_markup_line("found where");
  if (!expected) {
    out_qtag("nothing");
  } else if (quote_expected) {
    out_text("'");
    out_text(expected);
    out_text("'");
  } else {
    // The unquoted form goes through the markup path, so the caller may use directives in it; the
    // quoted form is printed as it stands.
    out_qtag(expected);
  }
  out_newline();
  out_qtag("expected");
  put_markup_line("{p_end}");
  return 198;
}

// A fixed one-line message in the error class.
static int error_message(const char *text, int rc) {
  // The class is left at error after the message; a caller that goes on printing must set its own.
  set_error_class();
  put_line(text);
  return rc;
}

int err_unmatched() { return error_message("unmatched quote", 198); }
int err_quotes() { return error_message("quotes unbalanced", 198); }

int err_bracecode(char brace) {
  set_error_class();
  out_text("program error:  code follows on the same line as ");
  // Any character other than an open brace is reported as a close brace.
  out_text(brace == '{' ? "open" : "close");
  put_line(" brace");
  return 198;
}

int err_bracemissing() {
  return error_message("program error:  matching close brace not found", 198);
}

int err_noobs() {
  // A note and not an error: the text class is used, and left set, and 0 lets the caller continue.
  // err_report(2000) prints the same words but uses the error class outside a by-loop.
  out_class = OUT_TEXT;
  put_line("no observations");
  return 0;
}
