// The option table of the command being run: where each option typed after
// the comma starts in the line and whether a handler took it, the readers
// that find options by name and read their arguments, and the final check
// that refuses the first option nobody accepted.
#pragma once
#include <cstdint>

constexpr int OPT_MAX = 70;  // options one command line may hold

// Bits of an option's flag byte.
enum : uint8_t {
  OPT_ACCEPTED = 1,  // a handler took the option with its argument
  OPT_MATCHED = 2,   // a handler asked for this name
};

struct OptionTable {
  int32_t count = 0;                 // options collected
  const char *start[OPT_MAX] = {};   // first character of each option in the line
  uint8_t flags[OPT_MAX] = {};       // OPT_ACCEPTED | OPT_MATCHED
  int32_t last = 0;                  // 1-based slot of the latest find, 0 none
};
extern OptionTable opt_table;

// The confidence level of the command, set by opt_level.
extern double cmd_level;

// Empties the table (the start of each command parse).
void opt_clear();
// Records an option that starts at p; false when the table is full.
[[nodiscard]] bool opt_add(const char *p);

// Finds the first option not yet accepted whose typed name is an abbreviation
// of name (at least minlen characters) and whose form (with or without a
// parenthesised argument) is the one asked for.  Marks every option of that
// name as matched, the answering one as accepted; returns its 1-based slot
// (the tokenizer then stands after its "(" when it has an argument) or 0.
int opt_find(const char *name, int minlen, bool with_arg);
int opt_find_ci(const char *name, int minlen, bool with_arg);

// 1 when name is given, 0 when "no" + name is (matched from minlen + 2
// characters), dflt otherwise.
int opt_switch(const char *name, int minlen, int dflt);
int opt_switch_ci(const char *name, int minlen, int dflt);

// name(#,#,...): up to n reals (missing values allowed) into out; the count
// read, or 0 when the option is absent or its argument is not such a list.
int opt_reals(const char *name, int minlen, double *out, int n, bool exact_case);
// name(numlist) of up to n numbers (missing values only with missing_ok;
// for n <= 1 opt_reals, which always allows them); the count, or 0 with the
// option left matched but not accepted when the list is invalid.
int opt_numlist(const char *name, int minlen, double *out, int n, bool missing_ok);
int opt_numlist_ci(const char *name, int minlen, double *out, int n, bool missing_ok);
// name(varlist): the variables of the list (at most max) into list; the
// count, or 0 with the option matched but not accepted when the list is
// invalid (the expander has printed its message).
int opt_varlist(const char *name, int minlen, int32_t *list, int max);
// name(#) as a 32-bit integer; dflt when absent or not such an integer.
int opt_int(const char *name, int minlen, int dflt);

// name(text): the argument as typed into dst (size bytes); empty when the
// option is absent or its text does not fit.  Null, after "9701", when no
// line buffer is left.
char *opt_text(const char *name, int minlen, char *dst, int size);
// name(words): the words of the argument joined by single blanks, plain
// double quotes removed, compound quotes kept; empty when absent, too long,
// more than maxwords words or an unclosed quote.  Null as opt_text.
char *opt_string(const char *name, int minlen, char *dst, int size, int maxwords);
// Copies the argument of the option just found, up to its matching ")",
// into dst (a line buffer) and makes dst the parse string.
void opt_argtext(char *dst);

// level(#) into cmd_level (the set level when absent); level_parse's code.
[[nodiscard]] int opt_level(int minlen);
[[nodiscard]] int opt_levelnamed(const char *name, int minlen);

// saving(file[, replace]) (saving true) or using(file): 2 with replace, 1
// without, 0 absent or malformed.  file holds TOK_FILENAME_MAX + 1 bytes.
int opt_saving(int minlen, char *file, bool saving);

// Applies kind as the default weight type; an old-style =exp weight is
// analytic under "scale" (the default) and frequency under "noscale".
// True when the weight is analytic.
bool wgt_default_scale(int kind, int minlen);

// 0 inside [lo, hi]; else "name must be between lo and hi" and 198.
[[nodiscard]] int chk_intrange(const char *name, int value, int lo, int hi);
[[nodiscard]] int chk_realrange(const char *name, double value, double lo, double hi);

// Clears the flags of every option (for a second pass over the options).
void opt_reset();
// The first option not accepted: "option NAME() incorrectly specified" or
// "option NAME not allowed"; 198.  0 when all were accepted.
[[nodiscard]] int opt_finish();
