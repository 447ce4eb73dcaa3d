// Number lists: single numbers, ranges a/b, stepped ranges a(d)b and a[d]b,
// and continuations "a to b" and a:b that repeat the step before them; a
// parser for reals and one for integers, their text form, the constraint
// number lists and the numlist command.
#pragma once
#include <cstdint>

// Flags of a parse.
enum : int {
  NUMLIST_ASCENDING = 1,    // each element above the one before
  NUMLIST_DESCENDING = 2,   // each below it (ascending wins)
  NUMLIST_MIN = 8,          // element < min fails
  NUMLIST_SORT = 32,        // sort the result ascending
  NUMLIST_MISSING = 64,     // "." and ".a" to ".z" allowed (reals)
  NUMLIST_MAX = 16,         // element > max fails
  NUMLIST_MIN_STRICT = 128, // element <= min fails
  NUMLIST_MAX_STRICT = 256, // element >= max fails
  NUMLIST_INTEGER = 512,    // integers only (reals)
};

// Parses text into out (room for max_count numbers); words holding one of
// the terminator characters end the list.  The count, or minus 121 invalid,
// 122 too few, 123 too many, 124 out of order, 125 outside the range, 126
// noninteger, 127 missing values.  Prints nothing; the tokenizer position
// is kept.
int numlist_parse(const char *text, double *out, int min_count, int max_count, int flags,
                  double min, double max, const char *terminators);
// The integer twin (flags 1, 2, 8, 16, 32; bounds inclusive; numbers beyond
// 32 bits are invalid).
int numlist_parse_int(const char *text, int32_t *out, int min_count, int max_count, int flags,
                      int32_t min, int32_t max, const char *terminators);

// Parses text and stores its numbers ("%15.0g" each, joined by blanks) in
// the macro macname, or in r(numlist) when macname is null.  0, or the
// code (121-127, 909, the store's 950) for the caller to report.
[[nodiscard]] int numlist_format(const char *text, const char *macname, int min_count,
                                 int max_count, int flags, double min, double max);

// Constraint numbers 1 to 2000: a numlist, or items "a" and "a-b"; at most
// 2000 into out.  Prints and returns 198 (or the numlist's code).
[[nodiscard]] int intlist_parse(const char *text, int *count, int32_t *out);

// numlist "list" [, ascending descending integer sort missingokay min(#)
// max(#) range(op # [op #])]
[[nodiscard]] int numlist_cmd();
