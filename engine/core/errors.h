// The error reporter: the standard message of every return code, the small
// err_ routines that print messages naming a word of the caller, and the
// generic and legacy message tables that commands read by index.
#pragma once

constexpr int ERR_GENERIC_COUNT = 73;  // generic message list, entries 0-72
constexpr int ERR_LEGACY_COUNT = 105;  // legacy message table, entries 0-104
constexpr int ERR_TEXT_SIZE = 80;      // buffers that receive a table text

// Set at start-up: err_report switches to the error class and resets the
// Qtag stream before it prints.  err_paragraph clears it for its own call.
extern unsigned char err_resetmode;

// Prints the standard message of rc in the error class and returns the code
// the caller passes up: rc itself, but 0 for 2000, 8001 and 8002, 101 for
// 5101 and 6101, 180 for 7196 and 198 for 7197 and 7198.  0 and codes it
// does not know print nothing.  The caller's output class is kept.
[[nodiscard]] int err_report(int rc);
// err_report in the error class whatever err_resetmode says; the caller's
// class is kept.
[[nodiscard]] int err_report_error_class(int rc);

// Table texts.  A generic index above 72 gives entry 72 ("nothing"); a
// legacy index outside 0-104 gives "".  The copies need ERR_TEXT_SIZE bytes.
const char *err_generic_text(int n);
const char *err_legacy_text(int n);
char *errmsg_nth(char *dst, int n);
char *message_by_index(char *dst, int n);

// The message routines.  All print in the error class (err_noobs in the text
// class) and return the code named; err_report, err_name, err_paragraph and
// err_numlist put the caller's class back, the others leave it at error.
void err_gentext(int n);
int err_genmsg(const char *arg, int n, int rc);  // entry n with arg as its %s
int err_notallowed(const char *what);            // "what not allowed", 101
int err_required(const char *what);              // "what required", 100
void err_what(const char *noun);                 // noun and a blank
int err_invalid(const char *what);               // "invalid what", 198
// kind 1 invalid name (198), 2 invalid varname (198), 3 already defined
// (110), 4 ambiguous abbreviation (111), 5 not found (111), 6 not labeled
// (182); any other kind prints nothing and gives 9202.
int err_name(int kind, const char *name);
int err_notfound(const char *name);     // "name not found", 111
// text as one line in the error class, the caller's class kept; rc.
int err_line(const char *text, int rc);
int err_matnotfound(const char *name);  // "matrix name not found", 111
int err_regnotfound(const char *name);  // "regressor ...", 111
int err_varnotfound(const char *name);  // "variable ...", 111
int err_numvar_expected(const char *name);  // "'name' found where numeric variable expected", 7
int err_eqnnotfound(const char *name);  // "equation ...", 111
int err_eqnotfound(const char *name);   // "equation ...", 303
// "_x" is local macro `x', any other name global macro $name; 111.
int err_macnotfound(const char *name);
// text, then ":  " when shorter than 30 characters, else a line end.
void err_prefix(const char *text);
int err_optoolong(const char *op);  // 1000
int err_opinvalid(const char *op);  // 198
int err_opdiffmax(const char *op);  // 198
// msg, an optional colon and the standard message of rc as one paragraph;
// returns what err_report returns.  An empty msg is plain err_report.
int err_paragraph(const char *msg, int rc, bool colon);
// Messages of the number-list codes 121-127, for a list or a single number;
// returns code, or 0 (and prints nothing) for any other code.
int err_numlist(int code, bool single);
// 'found' found where expected expected, as one paragraph; 198.
int err_foundwhere(const char *found, bool quote_found, const char *expected,
                   bool quote_expected);
int err_unmatched();                // "unmatched quote", 198
int err_quotes();                   // "quotes unbalanced", 198
int err_bracecode(char brace);      // code after an open or close brace, 198
int err_bracemissing();             // no matching close brace, 198
int err_noobs();                    // "no observations" in the text class, 0

// The explanations that follow the one-line messages of 900-903, 908, 1010.
void err_explain_maxvar();
void err_explain_obs();
void err_explain_width();
void err_explain_maxwidth();
void err_explain_matsize();
