// The error reporter: the standard message of every code it knows (text,
// class, literal or markup, code passed up) and the err_ helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/interp/byprefix.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

// LIT stands for writes recorded with mode 0, which are shown as typed, and MARK for writes with
// mode 1, whose braces are directives such as {help r(2)}. expect_shape turns one into the other.
enum Shape { LIT, MARK };

// One row of the table below: call err_report with code, then compare the joined output, the class
// and mode of the writes, and the returned value. The row for 7196 reads: prints "invalid attempt
// to modify label", class error, literal, returns 180.
struct Case {
  // The argument of err_report. It may be 0 or negative: the last rows check that such codes print
  // nothing and come back as they are.
  int code;
  const char *text;  // everything printed, line ends included
  // Compared with the class of each recorded write. In rows with empty text there is no write to
  // compare, so the value there has no effect.
  unsigned char cls;
  Shape shape;
  // The value err_report must return. It is mostly the code itself, but some codes map to another
  // one: 2000 gives 0, 5101 and 6101 give 101, 7197 and 7198 give 198, and the two notes 8001 and
  // 8002 give 0.
  int passes;
};

// Short names that keep the table rows readable. The type matches Case::cls, so the braces of a
// row need no narrowing conversion.
constexpr unsigned char E = OUT_ERROR, T = OUT_TEXT;

// Every code with a standard message.  Codes followed by an explanation
// paragraph (146, 900-903, 908, 1010) are checked on their own below.
const Case standard[] = {
    {2, "connection timed out -- see help {help r(2)} for troubleshooting\n", E, MARK, 2},
    {3, "no dataset in use\n", E, LIT, 3},
    {4, "no; data in memory would be lost\n", E, LIT, 4},
    {5, "not sorted\n", E, LIT, 5},
    {18, "you must start with an empty dataset\n", E, LIT, 18},
    {102, "too few variables specified\n", E, LIT, 102},
    {103, "too many variables specified\n", E, LIT, 103},
    {104, "nothing to input\n", E, LIT, 104},
    {107, "not possible with numeric variable\n", E, LIT, 107},
    {108, "not possible with string variable\n", E, LIT, 108},
    {109, "type mismatch\n", E, LIT, 109},
    {111, "no variables defined\n", E, LIT, 111},
    {119, "statement out of context\n", E, LIT, 119},
    {120, "invalid %format\n", E, LIT, 120},
    {121, "invalid numlist\n", E, LIT, 121},
    {122, "invalid numlist has too few elements\n", E, LIT, 122},
    {123, "invalid numlist has too many elements\n", E, LIT, 123},
    {124, "invalid numlist has elements out of order\n", E, LIT, 124},
    {125, "invalid numlist has elements outside of allowed range\n", E, LIT, 125},
    {126, "invalid numlist has noninteger elements\n", E, LIT, 126},
    {127, "invalid numlist has missing values\n", E, LIT, 127},
    {130, "expression too long\n", E, LIT, 130},
    {131, "not possible with test\n", E, LIT, 131},
    {134, "too many values\n", E, LIT, 134},
    {135, "not possible with weighted data\n", E, LIT, 135},
    {140, "repeated categorical variable in term\n", E, LIT, 140},
    {141, "repeated term\n", E, LIT, 141},
    {142, "attempt to classify extraneous variable\n", E, LIT, 142},
    {143, "variable left unclassified\n", E, LIT, 143},
    {144, "variable classified inconsistently\n", E, LIT, 144},
    {145, "term contains more than 8 variables\n", E, LIT, 145},
    {147, "term not in model\n", E, LIT, 147},
    {148, "too few categories\n", E, LIT, 148},
    {149, "too many categories\n", E, LIT, 149},
    {151, "non r-class program may not set r()\n", E, LIT, 151},
    {152, "non e-class program may not set e()\n", E, LIT, 152},
    {153, "non s-class program may not set s()\n", E, LIT, 153},
    {161, "ado-file has commands outside of program define ... end\n", E, LIT, 161},
    {162, "ado-file does not define command\n", E, LIT, 162},
    {171, "internal FV error: FV information not complete\n", E, LIT, 171},
    {172, "internal FV error: FV terms not parsed\n", E, LIT, 172},
    {173, "internal FV error: out of range for FV terms\n", E, LIT, 173},
    {175, "time-series operators not allowed on factor variables\n", E, LIT, 175},
    {176, "time-series operators not allowed in interactions\n", E, LIT, 176},
    {181, "may not label strings\n", E, LIT, 181},
    {184, "may not be combined\n", E, LIT, 184},
    {190, "request may not be combined with by\n", E, LIT, 190},
    {191, "request may not be combined with by() option\n", E, LIT, 191},
    {196, "could not restore sort order because variables were dropped\n", E, LIT, 196},
    {197, "invalid syntax\n", E, LIT, 197},
    {198, "invalid syntax\n", E, LIT, 198},
    {199, "unrecognized command\n", E, LIT, 199},
    {301, "last estimates not found\n", E, LIT, 301},
    {302, "last test not found\n", E, LIT, 302},
    {304, "ml model not found\n", E, LIT, 304},
    {305, "ml model not found\n", E, LIT, 305},
    {310, "not possible because object(s) in use\n", E, LIT, 310},
    {321, "requested action not valid after most recent estimation command\n", E, LIT, 321},
    {322, "something that should be true of your estimation results is not\n", E, LIT, 322},
    {401, "may not use noninteger frequency weights\n", E, LIT, 401},
    {402, "negative weights encountered\n", E, LIT, 402},
    {403, "may not specify norobust with pweights\n", E, LIT, 403},
    {404, "not possible with pweighted data\n", E, LIT, 404},
    {406, "not possible with analytic weights\n", E, LIT, 406},
    {407, "weights must be the same for all observations in a group\n", E, LIT, 407},
    {411, "nonpositive values encountered\n", E, LIT, 411},
    {412, "redundant or inconsistent constraints\n", E, LIT, 412},
    {421, "could not determine between-subject error term; use bse() option\n", E, LIT, 421},
    {422, "could not determine between-subject basic unit; use bseunit() option\n", E, LIT, 422},
    {430, "convergence not achieved\n", E, LIT, 430},
    {450, "0/1 variable required\n", E, LIT, 450},
    {451, "invalid values for time variable\n", E, LIT, 451},
    {459, "something that should be true of your data is not\n", E, LIT, 459},
    {460, "fpc must be >= 0\n", E, LIT, 460},
    {461, "fpc for all observations within a stratum must be the same\n", E, LIT, 461},
    {462, "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n", E, LIT, 462},
    {463, "sum of weights equals zero\n", E, LIT, 463},
    {464, "poststratum weights must be constant within poststrata\n", E, LIT, 464},
    {465, "poststratum weights must be >= 0\n", E, LIT, 465},
    {466, "standardization weights must be constant within standard strata\n", E, LIT, 466},
    {467, "standardization weights must be >= 0\n", E, LIT, 467},
    {471, "esample() invalid\n", E, LIT, 471},
    {481, "equation/system not identified\n", E, LIT, 481},
    {501, "matrix operation not found\n", E, LIT, 501},
    {503, "conformability error\n", E, LIT, 503},
    {504, "matrix has missing values\n", E, LIT, 504},
    {505, "matrix not symmetric\n", E, LIT, 505},
    {506, "matrix not positive definite\n", E, LIT, 506},
    {507, "name conflict\n", E, LIT, 507},
    {508, "matrix has zero values on diagonal\n", E, LIT, 508},
    {509, "matrix operators that return matrices not allowed in this context\n", E, LIT, 509},
    {550, "invalid matrix stripe\n", E, LIT, 550},
    {604, "log file already open\n", E, LIT, 604},
    {606, "no log file open\n", E, LIT, 606},
    {607, "no cmdlog file open\n", E, LIT, 607},
    {611, "record too long\n", E, LIT, 611},
    {612, "unexpected end of file\n", E, LIT, 612},
    {613, "file does not contain dictionary\n", E, LIT, 613},
    {614, "dictionary invalid\n", E, LIT, 614},
    {615, "cannot determine separator -- use tab or comma option\n", E, LIT, 615},
    {616, "wrong number of values in checksum file\n", E, LIT, 616},
    {621, "already preserved\n", E, LIT, 621},
    {622, "nothing to restore\n", E, LIT, 622},
    {631, "host not found\n", E, LIT, 631},
    {632, "web filename not supported in this context\n", E, LIT, 632},
    {633, "may not write files over Internet\n", E, LIT, 633},
    {639, "file transmission error (checksums do not match)\n", E, LIT, 639},
    {640, "package file too long\n", E, LIT, 640},
    {641, "package file invalid\n", E, LIT, 641},
    {651, "may not seek past end of file\n", E, LIT, 651},
    {660, "proxy host not found\n", E, LIT, 660},
    {662, "proxy server refused request to send\n", E, LIT, 662},
    {663, "remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n", E, MARK, 663},
    {665, "could not set socket nonblocking\n", E, LIT, 665},
    {667, "wrong version winsock.dll\n", E, LIT, 667},
    {668, "could not find a valid winsock.dll\n", E, LIT, 668},
    {669, "invalid URL\n", E, LIT, 669},
    {670, "invalid network port number\n", E, LIT, 670},
    {671, "unknown network protocol\n", E, LIT, 671},
    {672, "server refused to send file\n", E, LIT, 672},
    {673, "authorization required by server\n", E, LIT, 673},
    {674, "unexpected response from server\n", E, LIT, 674},
    {675, "server reported server error\n", E, LIT, 675},
    {676, "server refused request to send\n", E, LIT, 676},
    {677, "remote connection failed -- see help {help r(677)} for troubleshooting\n", E, MARK, 677},
    {678, "could not open local network socket\n", E, LIT, 678},
    {680, "could not find a valid odbc32.dll\n", E, LIT, 680},
    {681, "too many open files\n", E, LIT, 681},
    {682, "could not connect to odbc dsn\n", E, LIT, 682},
    {683, "could not fetch variable in odbc table\n", E, LIT, 683},
    {684, "could not find a valid dlxapi32.dll\n", E, LIT, 684},
    {691, "I/O error\n", E, LIT, 691},
    {694, "could not rename file\n", E, LIT, 694},
    {695, "could not copy file\n", E, LIT, 695},
    {702, "op. sys. refused to start new process\n", E, LIT, 702},
    {703, "op. sys. refused to open pipe\n", E, LIT, 703},
    {909, "op. sys. refuses to provide memory\n", E, LIT, 909},
    {910, "value too small\n", E, LIT, 910},
    {912, "value too large\n", E, LIT, 912},
    {913, "op. sys. refuses to provide sufficient memory;\n"
          "    op. sys. provided base request, but then refused to provide\n"
          "    sufficient memory for matsize\n", E, LIT, 913},
    {914, "op. sys. refused to allow Nuvra to open temporary file\n", E, LIT, 914},
    {920, "too many macros\n", E, LIT, 920},
    {1000, "system limit exceeded - see manual\n", E, LIT, 1000},
    {1001, "too many values\n", E, LIT, 1001},
    {1002, "too many by variables\n", E, LIT, 1002},
    {1003, "too many options\n", E, LIT, 1003},
    {1004, "command too long\n", E, LIT, 1004},
    {1400, "numerical overflow\n", E, LIT, 1400},
    {2000, "no observations\n", E, LIT, 0},
    {2001, "insufficient observations\n", E, LIT, 2001},
    {3000, "Tovi compile-time error\n", E, LIT, 3000},
    {3001, "Tovi run-time error\n", E, LIT, 3001},
    {3500, "Tovi run-time error\n", E, LIT, 3500},
    {3999, "Tovi run-time error\n", E, LIT, 3999},
    {4000, "class system limit exceeded\n", E, LIT, 4000},
    {4001, "class-system reference out of range\n", E, LIT, 4001},
    {4002, "class-system reference not defined\n", E, LIT, 4002},
    {4003, "invalid class-system reference\n", E, LIT, 4003},
    {4005, "invalid type usage\n", E, LIT, 4005},
    {4006, "invalid attribute type\n", E, LIT, 4006},
    {4007, "no current class context\n", E, LIT, 4007},
    {4008, "too many class keys\n", E, LIT, 4008},
    {4009, "invalid class reference or reference found where not expected\n", E, LIT, 4009},
    {4010, "class key not found\n", E, LIT, 4010},
    {4011, "name too long\n", E, LIT, 4011},
    {4012, "name not found\n", E, LIT, 4012},
    {4013, "not a class type\n", E, LIT, 4013},
    {4014, "not a class\n", E, LIT, 4014},
    {4015, "class types are not the same\n", E, LIT, 4015},
    {4017, "name already declared in current class\n", E, LIT, 4017},
    {4018, "class type not found\n", E, LIT, 4018},
    {4019, "source and target types are not compatible\n", E, LIT, 4019},
    {4020, "not an array\n", E, LIT, 4020},
    {4022, "no active class\n", E, LIT, 4022},
    {4023, "class member function not found\n", E, LIT, 4023},
    {4024, "creators new, clone, clone1, copy, and reference may not be combined\n"
           " with super\n", E, LIT, 4024},
    {4025, "clone creator may only be used with classes\n", E, LIT, 4025},
    {4026, "rvalue invalid\n", E, LIT, 4026},
    {4027, "incompatible types\n", E, LIT, 4027},
    {4028, "target of assigment no longer available\n", E, LIT, 4028},
    {4029, "invalid array reference\n", E, LIT, 4029},
    {4030, "invalid array intializer\n", E, LIT, 4030},
    {4031, "already exists\n", E, LIT, 4031},
    {4050, "class system failure\n", E, LIT, 4050},
    {4051, "class context out of range\n", E, LIT, 4051},
    {4052, "class element too large to store\n", E, LIT, 4052},
    {4099, "system failure in .class files\n", E, LIT, 4099},
    {5101, "iweights not allowed with robust\n", E, LIT, 101},
    {6101, "time-series operators not allowed\n", E, LIT, 101},
    {7196, "invalid attempt to modify label\n", E, LIT, 180},
    {7197, "invalid file specification\n", E, LIT, 198},
    {7198, "multiple by's not allowed\n", E, LIT, 198},
    {8001, "irrelevant under Windows\n", T, LIT, 0},
    {8002, "request ignored because of batch mode\n", T, LIT, 0},
    // Codes without a message print nothing and pass through.
    {0, "", E, LIT, 0},
    {1, "", E, LIT, 1},
    {6, "", E, LIT, 6},
    {601, "", E, LIT, 601},
    {4004, "", E, LIT, 4004},
    {9202, "", E, LIT, 9202},
    {-3, "", E, LIT, -3},
};

// Every write of a literal message is literal text or a line end; every
// write of a markup message is markup.
void expect_shape(const OutputRecorder &rec, Shape shape, unsigned char cls, int code) {
  // Looks at class and mode alone. A message that wrote nothing passes here, so callers must
  // compare the text themselves.
  for (const RecordedWrite &w : rec.writes) {
    EXPECT_EQ(w.cls, cls) << "code " << code << " write '" << w.text << "'";
    // A line end may be written in either mode, so the mode check is skipped for it. The class
    // check above has already run and does cover line ends.
    if (w.text == "\n") continue;
    EXPECT_EQ(w.mode, shape == MARK ? 1 : 0) << "code " << code << " write '" << w.text << "'";
  }
}

// Pins the globals that change what err_report prints or in which class, so that each test starts
// from the same state whatever ran before it.
class ErrReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // 800 is the lowest value at which code 146 keeps its short wording; at 799 the advice on
    // matsize is added. Tests that need another value set it themselves.
    matsize = 800;
    // A nonzero pass or recall turns codes 2000 and 2001 into notes in the text class, which would
    // break their rows in the standard table, where the error class is expected.
    by_state = ByState{};
    // The standard table expects messages in the error class although the caller's class is
    // OUT_RESULT, and it expects that class back afterwards. The tests of this fixture rely on the
    // flag being 1 for that.
    err_resetmode = 1;
  }
  // These are process-wide variables, so the values set by a test would otherwise reach tests that
  // do not use this fixture, such as the ErrHelpers ones.
  void TearDown() override {
    matsize = 200;
    by_state = ByState{};
  }
  // A member rather than a global: googletest builds a new fixture object for each test, so each
  // test begins with an empty record.
  OutputRecorder rec;
};

// Runs the whole table through err_report in one test. The checks are EXPECT, not ASSERT, and name
// the code, so one wrong row does not hide the rows after it.
TEST_F(ErrReport, StandardMessageOfEveryCode) {
  for (const Case &c : standard) {
    // The recorder keeps adding writes. Without this the text compared for one code would begin
    // with the messages of the codes before it.
    rec.clear();
    // A class that no row of the table prints in. If the reporter left its own class behind, error
    // or text, the last check of the loop would see the difference.
    out_class = OUT_RESULT;
    EXPECT_EQ(err_report(c.code), c.passes) << "code " << c.code;
    // all() joins the writes in order, so the test does not depend on how a message is split. Code
    // 913, for example, is compared as one string of three lines.
    EXPECT_EQ(rec.all(), c.text) << "code " << c.code;
    expect_shape(rec, c.shape, c.cls, c.code);
    EXPECT_EQ(out_class, OUT_RESULT) << "caller's class after code " << c.code;
  }
}

// The error-class form prints in the error class even when the reporter
// keeps the caller's class, and gives that class back.
TEST_F(ErrReport, ErrorClassFormWhateverTheResetMode) {
  // Mode 1 comes last on purpose to be kept: the flag stays at the fixture's value for the calls
  // after the loop, and TearDown does not set it.
  for (unsigned char mode : {0, 1}) {
    err_resetmode = mode;
    rec.clear();
    // The caller's class differs from the error class, so a message printed in the class of the
    // caller fails expect_shape and a class that is not given back fails the last check.
    out_class = OUT_TEXT;
    EXPECT_EQ(err_report_error_class(198), 198) << "mode " << int(mode);
    EXPECT_EQ(rec.all(), "invalid syntax\n") << "mode " << int(mode);
    expect_shape(rec, LIT, OUT_ERROR, 198);
    EXPECT_EQ(out_class, OUT_TEXT) << "mode " << int(mode);
  }
  // Code 0 means no error: nothing is printed, 0 is returned and the caller's class, still
  // OUT_TEXT from the loop, is untouched.
  rec.clear();
  EXPECT_EQ(err_report_error_class(0), 0);
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(out_class, OUT_TEXT);
}

// Checks both sides of the limit: matsize 800 gives the plain line, 799 adds "(matsize too small)"
// and a paragraph on raising it. The returned code is 146 either way.
TEST_F(ErrReport, TooManyValuesNamesMatsizeBelow800) {
  matsize = 800;
  EXPECT_EQ(err_report(146), 146);
  EXPECT_EQ(rec.all(), "too many variables or values\n");
  expect_shape(rec, LIT, E, 146);

  rec.clear();
  matsize = 799;
  EXPECT_EQ(err_report(146), 146);
  EXPECT_EQ(rec.all(),
            "too many variables or values (matsize too small)\n"
            "{p 4 4}\nYou can increase matsize using the\n"
            "{cmd:set matsize} command; see help {help matsize}.\n{p_end}\n");
  // literal() gives just the text of the literal writes, without the line end. The equality
  // therefore shows that the first line is literal and that no part of the paragraph after it is.
  EXPECT_EQ(rec.literal(), "too many variables or values (matsize too small)");
  // The mode differs between the line and the paragraph, so expect_shape does not fit here; the
  // class must still be the error class throughout.
  for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
}

// The one-line message is literal, the explanation after it markup.
struct Explained {
  int code;
  // Given without its line end, because the reporter writes the two separately: writes[0] must
  // equal this text and writes[1] must be the line end.
  const char *line;
  // Everything printed after the first line, or null if the row does not spell it out. Code 902
  // has null here and is compared with the paragraph of 903 instead.
  const char *paragraph;
};

// Splits each message by position in the record: write 0 is the literal line, write 1 its line
// end, and the writes from 2 on are the explanation, joined before they are compared.
TEST_F(ErrReport, ExplanationParagraphs) {
  // Printed by code 900 as it is and less one, for the variable that is reserved: 2048 and 2047
  // each stand on a line of their own in the expected text.
  maxvar = 2048;
  // Printed by code 1010 as the maximum width: 12 * 2048 = 24576 bytes. This agrees with the
  // closing sentence of that message, which gives the width as 12*maxvar.
  maxlrecl = 12 * 2048;
  // Replaces the 800 from SetUp. Code 908 prints the value twice, once for the size of a matrix
  // and once for the size of a model.
  matsize = 400;
  // The order matters for one pair: 902 must come before 903, since the loop stores the paragraph
  // of the first and compares it when it reaches the second.
  const Explained cases[] = {
      {900, "no room to add more variables",
       "{p 4 4}\nAn attempt was made to add a variable that would have\nresulted in more than\n"
       "2048\nor\n2047\nvariables (Nuvra reserves one variable for its own use).\n"
       "You have the following alternatives:\n\n{p 5 9}\n"
       "1.  Drop some variables; see help {help drop}.\n\n{p 5 9}\n"
       "2.  If you are using Nuvra/Wide, increase maxvar;\nsee help {help maxvar}.\n{p_end}\n"},
      {901, "no room to add more observations",
       "{p 4 4}\nAn attempt was made to increase the number of\n"
       "observations beyond what is currently possible.\nYou have the following alternatives:\n"
       "\n{p 5 9}\n1.  Store your variables more efficiently;\nsee help {help compress}.\n"
       "(Think of Nuvra's data area as the area of a rectangle;\n"
       "Nuvra can trade off width and length.)\n\n{p 5 9}\n"
       "2.  Drop some variables or observations;\nsee help {help drop}.\n\n{p 5 9}\n"
       "3.  Increase the amount of memory allocated to the\n"
       "data area using the {cmd:set memory} command;\nsee help {help memory}.\n{p_end}\n"},
      {902, "no room to add more variables because of width", nullptr},
      {903, "no room to promote variable (e.g., change int to float) because of width",
       "{p 4 4}\nAn attempt was made to add a variable that would have increased\n"
       "the memory required to store an observation beyond\nwhat is currently possible.\n"
       "You have the following alternatives:\n\n{p 5 9}\n"
       "1.  Store existing variables more efficiently;\nsee help {help compress}.\n\n{p 5 9}\n"
       "2.  Drop some variables or observations;\nsee help {help drop}.\n"
       "(Think of Nuvra's data area as the area of a rectangle;\n"
       "Nuvra can trade off width and length.)\n\n{p 5 9}\n"
       "3.  Increase the amount of memory allocated to the\n"
       "data area using the {cmd:set memory} command;\nsee help {help memory}.\n{p_end}\n"},
      {908, "matsize too small",
       "{p 4 4}\nYou have attempted to create a matrix with more than\n400\n"
       "rows or columns or to fit a model with more than\n400\n"
       "variables plus ancillary parameters.\nYou need to increase matsize using the\n"
       "{cmd:set matsize} command; see help {help matsize}.\n{p_end}\n"},
      {1010, "system limit exceeded -- width shortage",
       "{p 4 4}\nAn attempt was made to add a variable that would have increased\n"
       " the memory required to store an observation beyond\n24576"
       " bytes, the maximum width allowed.\nYou have the following alternatives:\n\n{p 5 9}\n"
       "1.  Store existing variables more efficiently;\nsee help {help compress}.\n\n{p 5 9}\n"
       "2.  Drop some variables; see help {help drop}.\n\n{p 5 9}\n"
       "3.  If you are using Nuvra/Wide, increase the maximum width\nby increasing maxvar;\n"
       "see help {help maxvar}.\nThe maximum width is set to 12*maxvar.\n{p_end}\n"},
  };
  // Declared outside the loop because it carries the explanation of 902 over to the later pass for
  // 903.
  std::string width_paragraph;
  for (const Explained &c : cases) {
    rec.clear();
    out_class = OUT_RESULT;
    EXPECT_EQ(err_report(c.code), c.code);
    // ASSERT, because the next lines index writes 0 and 1; with fewer writes they would read past
    // the end of the vector.
    ASSERT_GE(rec.writes.size(), 2u);
    EXPECT_EQ(rec.writes[0].text, c.line) << c.code;
    EXPECT_EQ(rec.writes[0].mode, 0) << c.code;
    EXPECT_EQ(rec.writes[1].text, "\n") << c.code;
    std::string rest;
    for (size_t i = 2; i < rec.writes.size(); ++i) {
      rest += rec.writes[i].text;
      // Stricter than expect_shape: inside the explanation the line ends must be markup as well,
      // so there is no exception for them.
      EXPECT_EQ(rec.writes[i].mode, 1) << c.code << " '" << rec.writes[i].text << "'";
      EXPECT_EQ(rec.writes[i].cls, OUT_ERROR) << c.code;
    }
    // A null paragraph must not reach the comparison, since std::string cannot be compared with a
    // null pointer.
    if (c.paragraph) {
      EXPECT_EQ(rest, c.paragraph) << c.code;
    }
    if (c.code == 902) width_paragraph = rest;
    if (c.code == 903) {
      EXPECT_EQ(width_paragraph, rest) << "902 and 903 share their explanation";
    }
    EXPECT_EQ(out_class, OUT_RESULT);
  }
}

// While by is active, both codes print in the text class instead of the error class. The returned
// values do not change: 2000 still gives 0 and 2001 still gives 2001, so the second one remains an
// error for the caller.
TEST_F(ErrReport, NoObservationsIsANoteUnderBy) {
  // Two values are tried so that a check for pass being exactly 1 would not be enough; the later
  // groups must behave like the first.
  for (int pass : {1, 2}) {
    by_state.pass = pass;
    for (int code : {2000, 2001}) {
      rec.clear();
      EXPECT_EQ(err_report(code), code == 2000 ? 0 : 2001);
      // Without this an empty record would pass, because the loop over the writes would have
      // nothing to check.
      ASSERT_FALSE(rec.writes.empty());
      for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_TEXT) << code;
    }
  }
  // Clears pass again so that recall alone is set for the next call; otherwise the text class
  // could still come from pass.
  by_state = ByState{};
  by_state.recall = 1;
  rec.clear();
  EXPECT_EQ(err_report(2001), 2001);
  // at() throws if nothing was written, which fails the test, whereas plain indexing would read
  // outside the vector.
  EXPECT_EQ(rec.writes.at(0).cls, OUT_TEXT);
}

// ---------------------------------------------------------------------------
// Helpers

TEST(ErrTables, EntriesByIndex) {
  // One buffer serves all the lookups. Each result is therefore compared, or copied into a
  // std::string, before the next call is made.
  char buf[ERR_TEXT_SIZE];
  // Three outcomes to keep apart: index 27 gives an empty string, 72 and the far larger 500 both
  // give "nothing", and 65 and 0 give real messages. None of these calls may return null, as
  // EXPECT_STREQ would then fail.
  EXPECT_STREQ(errmsg_nth(buf, 27), "");
  EXPECT_STREQ(errmsg_nth(buf, 72), "nothing");
  EXPECT_STREQ(errmsg_nth(buf, 500), "nothing");
  // The entry comes back as a raw format: the %s places are not filled in, that is left to the
  // caller. The same holds for the %d places of message 11 below.
  EXPECT_STREQ(errmsg_nth(buf, 65), "'%s' found where %s expected\n");
  EXPECT_STREQ(errmsg_nth(buf, 0), "not possible on xp data\n");
  EXPECT_STREQ(message_by_index(buf, 11), "nvar %d nobs %d\n");
  EXPECT_STREQ(message_by_index(buf, 1), "     (8087 support included)\r\n");
  EXPECT_STREQ(message_by_index(buf, 104),
               "Component    Eigenvalue     Difference    Proportion    Cumulative\n");
  EXPECT_STREQ(message_by_index(buf, 105), "");
  // The notices name nothing but Nuvra.
  for (int n : {8, 98}) {
    // Copied at once into a string of its own, so the search does not depend on what the shared
    // buffer holds later.
    std::string s = message_by_index(buf, n);
    EXPECT_NE(s.find("Nuvra"), std::string::npos) << n;
  }
}

// One call of err_name. The kind picks both the wording and the returned code, so two kinds may
// share a code: 4 and 5 both return 111.
struct NameCase {
  int kind;
  // The name printed before the wording. If it is null, the separating blank goes too: kind 1
  // prints "invalid name" and not " invalid name".
  const char *name;
  const char *text;
  int rc;
};

// Kinds 1 to 6 have a wording. The rows for 0 and 7 check the first value on either side of that
// range: nothing is printed and 9202 is returned, even though a name was given.
TEST(ErrHelpers, NameMessages) {
  OutputRecorder rec;
  const NameCase cases[] = {
      {1, "1abc", "1abc invalid name\n", 198},
      {1, nullptr, "invalid name\n", 198},
      {2, "x-y", "x-y invalid varname\n", 198},
      {3, "price", "price already defined\n", 110},
      {4, "pr", "pr ambiguous abbreviation\n", 111},
      {5, "mpg", "mpg not found\n", 111},
      {6, "rep78", "rep78 not labeled\n", 182},
      {0, "x", "", 9202},
      {7, "x", "", 9202},
  };
  for (const NameCase &c : cases) {
    rec.clear();
    // Differs from the error class, so the final check can tell whether err_name gave the caller's
    // class back. That must hold for the unknown kinds too.
    out_class = OUT_INFORM;
    EXPECT_EQ(err_name(c.kind, c.name), c.rc) << c.kind;
    EXPECT_EQ(rec.all(), c.text) << c.kind;
    for (const RecordedWrite &w : rec.writes) {
      EXPECT_EQ(w.cls, OUT_ERROR);
      // A line end may have either mode; the name and the wording must be literal, so that braces
      // in a user's name are not taken as markup.
      if (w.text != "\n") {
        EXPECT_EQ(w.mode, 0);
      }
    }
    EXPECT_EQ(out_class, OUT_INFORM);
  }
}

// The helpers take different arguments, or none. Each row wraps its call in a lambda without
// captures, which converts to the plain function pointer fn, so one loop can run them all.
struct TextCase {
  // Shown when a check fails, as a function pointer in the output would not tell which row it was.
  const char *what;
  int (*fn)();
  const char *text;
  int rc;
};

// Some rows differ in small ways that matter. A leading underscore makes a macro local and is
// dropped: "_x" prints `x', while "x" prints $x. The two equation helpers print the same text but
// return 111 and 303. The brace helper picks "open" or "close" from the character it is given.
TEST(ErrHelpers, NotFoundAndFixedMessages) {
  OutputRecorder rec;
  const TextCase cases[] = {
      {"local", [] { return err_macnotfound("_x"); }, "local macro `x' not found\n", 111},
      {"global", [] { return err_macnotfound("x"); }, "global macro $x not found\n", 111},
      {"notfound", [] { return err_notfound("b"); }, "b not found\n", 111},
      {"matrix", [] { return err_matnotfound("V"); }, "matrix V not found\n", 111},
      {"regressor", [] { return err_regnotfound("w"); }, "regressor w not found\n", 111},
      {"variable", [] { return err_varnotfound("z"); }, "variable z not found\n", 111},
      {"equation", [] { return err_eqnnotfound("eq1"); }, "equation eq1 not found\n", 111},
      {"equation 303", [] { return err_eqnotfound("eq1"); }, "equation eq1 not found\n", 303},
      {"equation null", [] { return err_eqnotfound(nullptr); }, "equation not found\n", 303},
      {"notallowed", [] { return err_notallowed("weights"); }, "weights not allowed\n", 101},
      {"required", [] { return err_required("using"); }, "using required\n", 100},
      {"invalid", [] { return err_invalid("syntax"); }, "invalid syntax\n", 198},
      {"toolong", [] { return err_optoolong("L12345"); }, "L12345:  operator too long\n", 1000},
      {"opinvalid", [] { return err_opinvalid("Q."); }, "Q.:  operator invalid\n", 198},
      {"opdiffmax", [] { return err_opdiffmax("D21."); },
       "D21.:  operator invalid:  D20 is maximum allowed difference\n", 198},
      {"unmatched", [] { return err_unmatched(); }, "unmatched quote\n", 198},
      {"quotes", [] { return err_quotes(); }, "quotes unbalanced\n", 198},
      {"open brace", [] { return err_bracecode('{'); },
       "program error:  code follows on the same line as open brace\n", 198},
      {"close brace", [] { return err_bracecode('}'); },
       "program error:  code follows on the same line as close brace\n", 198},
      {"brace missing", [] { return err_bracemissing(); },
       "program error:  matching close brace not found\n", 198},
  };
  for (const TextCase &c : cases) {
    rec.clear();
    out_class = OUT_RESULT;
    // The call happens here, after the record was cleared and the class set, not when the table is
    // built.
    EXPECT_EQ(c.fn(), c.rc) << c.what;
    EXPECT_EQ(rec.all(), c.text) << c.what;
    for (const RecordedWrite &w : rec.writes) {
      EXPECT_EQ(w.cls, OUT_ERROR) << c.what;
      if (w.text != "\n") {
        EXPECT_EQ(w.mode, 0) << c.what;
      }
    }
  }
}

TEST(ErrHelpers, NoObservationsNoteIsTextClass) {
  OutputRecorder rec;
  // Starts from the error class, so a helper that merely kept the caller's class would fail. The
  // note must switch to the text class itself, and it returns 0 because having no observations is
  // not an error here.
  out_class = OUT_ERROR;
  EXPECT_EQ(err_noobs(), 0);
  EXPECT_EQ(rec.all(), "no observations\n");
  for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_TEXT);
}

// The length decides the layout: up to 29 characters the message can go on after a colon and two
// blanks, from 30 on the prefix gets a line of its own. A null prefix prints nothing, not even the
// colon.
TEST(ErrHelpers, PrefixEndsShortTextsWithColon) {
  OutputRecorder rec;
  // The two lengths on either side of the limit. Parentheses are needed: with braces the number
  // would be taken as a character, giving a two-character string.
  std::string t29(29, 'a'), t30(30, 'a');
  err_prefix(t29.c_str());
  EXPECT_EQ(rec.all(), t29 + ":  ");
  rec.clear();
  err_prefix(t30.c_str());
  EXPECT_EQ(rec.all(), t30 + "\n");
  rec.clear();
  err_prefix(nullptr);
  EXPECT_EQ(rec.all(), "");
}

// Covers the two texts and the flag after each. A true flag puts the text in quotes and prints it
// literally; a false one leaves it bare and part of the markup, as with "name" in the first call.
TEST(ErrHelpers, FoundWhereIsOneParagraph) {
  OutputRecorder rec;
  // A long text is shortened in the middle: of these 25 letters the first 19 and the last 3 are
  // kept, with three dots between them. The dots are missing from literal() below, so they are
  // written as markup.
  EXPECT_EQ(err_foundwhere("abcdefghijklmnopqrstuvwxy", true, "name", false), 198);
  EXPECT_EQ(rec.all(), "{p}\n'abcdefghijklmnopqrs...wxy'\nfound where\nname\nexpected{p_end}\n");
  for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
  // The user's text is shown as typed; only the system's words are markup.
  EXPECT_EQ(rec.literal(), "'abcdefghijklmnopqrs" "wxy'");

  rec.clear();
  // The text looks like a directive but must appear as typed. The check on literal() proves it,
  // since it finds both quoted texts there and none of the words around them.
  EXPECT_EQ(err_foundwhere("{bf:x}", true, "varname", true), 198);
  EXPECT_EQ(rec.all(), "{p}\n'{bf:x}'\nfound where\n'varname'\nexpected{p_end}\n");
  EXPECT_EQ(rec.literal(), "'{bf:x}''varname'");

  rec.clear();
  // An empty text and a null one are treated alike: both become the word "nothing", without quotes
  // although the flags ask for them, and nothing literal is written.
  EXPECT_EQ(err_foundwhere("", true, nullptr, true), 198);
  EXPECT_EQ(rec.all(), "{p}\nnothing\nfound where\nnothing\nexpected{p_end}\n");
  EXPECT_EQ(rec.literal(), "");

  rec.clear();
  // Twenty characters are still shown whole, between quotes and without dots.
  std::string twenty(20, 'q');
  EXPECT_EQ(err_foundwhere(twenty.c_str(), true, "number", false), 198);
  EXPECT_NE(rec.all().find("'" + twenty + "'"), std::string::npos);
}

// The flag selects between the wording for a list and the one for a single number. Code 122 gives
// "invalid numlist has too few elements" or "number required"; 124 has the same wording for both,
// as order means nothing for one number.
TEST(ErrHelpers, NumlistWordings) {
  OutputRecorder rec;
  struct Row {
    int code;
    const char *list;
    const char *single;
  };
  const Row rows[] = {
      {121, "invalid numlist\n", "invalid number\n"},
      {122, "invalid numlist has too few elements\n", "number required\n"},
      {123, "invalid numlist has too many elements\n", "single number required\n"},
      {124, "invalid numlist has elements out of order\n",
       "invalid numlist has elements out of order\n"},
      {125, "invalid numlist has elements outside of allowed range\n",
       "invalid number, outside of allowed range\n"},
      {126, "invalid numlist has noninteger elements\n", "invalid number, noninteger value\n"},
      {127, "invalid numlist has missing values\n", "invalid number, missing not allowed\n"},
      {120, "", ""},
      {128, "", ""},
  };
  // Codes 120 and 128 lie just outside the range. 120 has a standard message in err_report, but
  // this helper must print nothing for it.
  for (const Row &r : rows) {
    for (bool single : {false, true}) {
      rec.clear();
      out_class = OUT_RESULT;
      // The expected return: the code itself from 121 to 127, otherwise 0, which tells the caller
      // that the code was not one of these.
      int known = (r.code >= 121 && r.code <= 127) ? r.code : 0;
      EXPECT_EQ(err_numlist(r.code, single), known);
      EXPECT_EQ(rec.all(), single ? r.single : r.list) << r.code;
      for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
      EXPECT_EQ(out_class, OUT_RESULT);
    }
  }
}

TEST(ErrHelpers, ParagraphWrapsTheStandardMessage) {
  OutputRecorder rec;
  out_class = OUT_RESULT;
  // The prefix, a colon and the standard message form one paragraph. The returned value is mapped
  // as in err_report, so 7198 comes back as 198.
  EXPECT_EQ(err_paragraph("option foo", 7198, true), 198);
  EXPECT_EQ(rec.all(), "{p 0 4}\noption foo: multiple by's not allowed\n{p_end}\n");
  EXPECT_EQ(out_class, OUT_RESULT);
  // The flag must read 1 after the call as well, so a change made to it while printing may not
  // remain.
  EXPECT_EQ(err_resetmode, 1);
  // The caller's words are literal, the paragraph's frame markup.
  EXPECT_EQ(rec.writes[2].text, "option foo");
  // Writes 0 and 1 are the opening directive and its line end, so the caller's words come third.
  // The colon and the message follow in write 3, which is markup.
  EXPECT_EQ(rec.writes[2].mode, 0);
  EXPECT_EQ(rec.writes[3].mode, 1);

  rec.clear();
  // With an empty prefix there is no paragraph at all: the output must equal that of a plain
  // err_report call, without frame or colon.
  EXPECT_EQ(err_paragraph("", 5101, true), 101);
  // A copy, because the record is cleared before err_report prints the text it is compared with.
  std::string plain = rec.all();
  rec.clear();
  EXPECT_EQ(err_report(5101), 101);
  EXPECT_EQ(plain, rec.all());
  rec.clear();
  // Code 0 stays silent in this form too, and a null prefix is accepted with it.
  EXPECT_EQ(err_paragraph(nullptr, 0, false), 0);
  EXPECT_EQ(rec.all(), "");
}

// A word of any length leaves the rest of the message intact within the
// shared message buffer.
TEST(ErrHelpers, GenmsgBoundsALongWord) {
  OutputRecorder rec;
  // Longer than the message buffer can hold, so the word has to be cut. The fixed words after it
  // must survive, as they carry the meaning.
  std::string word(5000, 'w');
  EXPECT_EQ(err_notallowed(word.c_str()), 101);
  std::string shown = rec.all();
  // A length below the buffer size means that the terminating null lies inside the buffer.
  EXPECT_LT(strlen(out_msg_buffer), (size_t)OUT_MSGBUF_SIZE);
  // " not allowed" and its line end make 13 characters. The message fills the buffer up to the
  // null, so OUT_MSGBUF_SIZE - 14 letters of the word remain.
  EXPECT_EQ(shown.substr(shown.size() - 13), " not allowed\n");
  EXPECT_EQ(shown.size(), (size_t)OUT_MSGBUF_SIZE - 1);
  // The first character that is not a w is the blank before "not", which shows that the kept part
  // of the word is unbroken.
  EXPECT_EQ(shown.find_first_not_of('w'), shown.size() - 13);

  rec.clear();
  // A null word prints as nothing, but the blank before the wording stays, unlike in err_name.
  EXPECT_EQ(err_genmsg(nullptr, 42, 110), 110);
  EXPECT_EQ(rec.all(), " already defined\n");
}

}  // namespace
