// The two constant message tables that the error reporter and commands read
// by index: the generic message list (short texts and fragments) and the
// legacy message table (texts of older commands and the memory report).
#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/errors.h"

// Texts that stand alone end with a line end; fragments used inside other
// messages have none.
static constexpr const char *generic_texts[] = {
    "not possible on xp data\n",               // 0
    "requires xp data\n",                      // 1
    "no; data in memory would be lost\n",      // 2
    "no dataset in use\n",                     // 3
    "syntax",                                  // 4
    "expression too long\n",                   // 5
    "%format",                                 // 6
    "request may not be combined with by\n",   // 7
    "you must start with an empty dataset\n",  // 8
    "last estimates",                          // 9
    "not possible with test\n",                // 10
    "last test",                               // 11
    "too few ",                                // 12
    "too many ",                               // 13
    "variables specified\n",                   // 14
    "values\n",                                // 15
    "log file already open\n",                 // 16
    "not sorted\n",                            // 17
    "system limit exceeded - see manual\n",    // 18
    "no room to add more ",                    // 19
    "variables\n",                             // 20
    "observations\n",                          // 21
    "no fullscreen hardware\n",                // 22
    "no observations\n",                       // 23
    "unidentifiable error\n",                  // 24
    "%s not allowed\n",                        // 25
    "%s required\n",                           // 26
    "", "", "", "", "", "", "", "", "", "", "", "", "",  // 27-39
    "name",                                    // 40
    "no variables defined\n",                  // 41
    "%s already defined\n",                    // 42
    "%s ambiguous abbreviation\n",             // 43
    "multiple by's not allowed\n",             // 44
    "",                                        // 45
    "unrecognized command\n",                  // 46
    "", "",                                    // 47-48
    "file specification",                      // 49
    "record too long\n",                       // 50
    "unexpected end of file\n",                // 51
    "file does not contain dictionary\n",      // 52
    "dictionary invalid\n",                    // 53
    "",                                        // 54
    "no log file open\n",                      // 55
    "",                                        // 56
    "repeated categorical variable in term\n", // 57
    "repeated term\n",                         // 58
    "attempt to classify extraneous variable\n",  // 59
    "variable left unclassified\n",            // 60
    "variable classified inconsistently\n",    // 61
    "term contains more than 8 variables\n",   // 62
    "too many variables or values\n",          // 63
    "term not in model\n",                     // 64
    "'%s' found where %s expected\n",          // 65
    "xp (%d) - see manual\n",                  // 66
    "obs was %d, now %d\n",                    // 67
    "",                                        // 68
    "not possible with weighted data\n",       // 69
    "may not use noninteger frequency weights\n",  // 70
    "number",                                  // 71
    "nothing",                                 // 72
};

// A text's position is its number, so an unused number keeps its place as an empty string. If the
// blank at 2 were removed, number 3 would return the "(none)" line instead of the "Expansion
// Modules Attached:" heading, and every later text would move down by one as well. Spaces at
// either end are part of the output: " Within groups" begins with one so that it is as wide as
// "Between groups", 14 characters each. Some entries are pieces of a sentence, such as "(%d
// observation", whose closing parenthesis has to come from a later piece.
static constexpr const char *legacy_texts[] = {
    "",                                        // 0
    "     (8087 support included)\r\n",        // 1
    "",                                        // 2
    "Expansion Modules Attached:\r\n",         // 3
    "     (none)\r\n",                         // 4
    "Invalid option in File-Properties",       // 5
    "Initialization failure.",                 // 6
    "Allocation failure.",                     // 7
    "Nuvra statistical software",              // 8
    "", "",                                    // 9-10
    "nvar %d nobs %d\n",                       // 11
    "mvar %d mobs %d tobs %d\n",               // 12
    "lrecl %d\n",                              // 13
    "%8x memsize\n",                           // 14
    "",                                        // 15
    "%8x xtraptr\n",                           // 16
    "%8x vlblptr\n",                           // 17
    "%8x cddaptr\n",                           // 18
    "Map:\n",                                  // 19
    "",                                        // 20
    "base %4x stack %4x mneed %4x\n",          // 21
    "EMSmode %s v%x st=%x mh=%x s0=%x tp=%x fp=%x up=%x\n",  // 22
    "Analysis of Variance\n",                  // 23
    "Between groups",                          // 24
    " Within groups",                          // 25
    "chi2(x) = x%8.4fx  Prob>chi2 = x%5.3f\n", // 26
    "Bartlett's test for equal variances:  ",  // 27
    "Bartlett's test performed on cells with positive variance:\n",  // 28
    "single",                                  // 29
    "multiple",                                // 30
    "%d %s-observation cells not used\n",      // 31
    "Comparison of ",                          // 32
    "(Bonferroni)\n",                          // 33
    "(Scheffe)\n",                             // 34
    "(Sidak)\n",                               // 35
    "Row Mean-",                               // 36
    "Col Mean ",                               // 37
    "",                                        // 38
    "Variable ",                               // 39
    "", "",                                    // 40-41
    ", convergence not achieved.",             // 42
    "",                                        // 43
    " completely determined.\n",               // 44
    "Comparison of Outcomes and Probabilities\n",  // 45
    "Pr < .5",                                 // 46
    "Pr >= .5",                                // 47
    "", "", "", "", "", "",                    // 48-53
    " predicts %s perfectly",                  // 54
    "success",                                 // 55
    "failure",                                 // 56
    "%s dropped and %d obs not used\n",        // 57
    "outcome = ",                              // 58
    " except for\n",                           // 59
    " subsample:\n",                           // 60
    "", "",                                    // 61-62
    "Number of Observations",                  // 63
    "", "",                                    // 64-65
    "Negative",                                // 66
    "Zero",                                    // 67
    "Positive",                                // 68
    "Missing",                                 // 69
    "(More than 99 unique values)\n",          // 70
    "(%d unique value",                        // 71
    " is labeled ",                            // 72
    "and all values are",                      // 73
    "but %d value",                            // 74
    "s are",                                   // 75
    " is",                                     // 76
    " NOT",                                    // 77
    " documented in the label.\n",             // 78
    "Means",                                   // 79
    "Standard Deviations",                     // 80
    "Frequencies",                             // 81
    "(Type exit to return to Nuvra)",          // 82
    " is %s in using data but will be %s now)\n",  // 83
    "(eof not at end of obs)\n",               // 84
    "(%d observations read)\n",                // 85
    "assertion is false",                      // 86
    "", "",                                    // 87-88
    "(null assertion)",                        // 89
    "(%d observation",                         // 90
    "deleted)",                                // 91
    "created)\n",                              // 92
    "insufficient observations\n",             // 93
    "nonpositive values encountered\n",        // 94
    "not labeled\n",                           // 95
    " duplicated\n",                           // 96
    "A new version of Nuvra is available\n",   // 97
    "To order Nuvra, see the Nuvra documentation\n",  // 98
    "principal components",                    // 99
    "principal component factors",             // 100
    "principal factors",                       // 101
    "maximum likelihood factors",              // 102
    "iterated principal factors",              // 103
    "Component    Eigenvalue     Difference    Proportion    Cumulative\n",  // 104
};

// The array takes its length from its initialisers, so the compiler alone would accept a lost or
// extra entry. This ties the real length, 73 entries numbered 0 to 72, to the bound that
// err_generic_text uses. It also catches a missing comma, because two adjacent literals join into
// one and the count drops by one. It can't detect two texts that have changed places; the numbers
// in the right-hand comments are the guide there.
static_assert(std::size(generic_texts) == ERR_GENERIC_COUNT);
// The same tie for the 105 legacy texts, numbered 0 to 104. A new text goes at the end, with
// ERR_LEGACY_COUNT raised in the same change; one inserted in the middle would renumber everything
// after it, and this check would still pass once the constant was raised.
static_assert(std::size(legacy_texts) == ERR_LEGACY_COUNT);

// Callers copy the texts into buffers of ERR_TEXT_SIZE characters.
static constexpr bool fits_text_buffer(const auto &table) {
  // The table is taken by reference so that it keeps its array type, which the range loop needs;
  // passed by value it would decay to a pointer without a length. The length comes from
  // char_traits because that function can run at compile time, which standard strlen does not
  // promise. A text of exactly ERR_TEXT_SIZE characters is refused, since its terminating zero
  // needs a place too: the longest one accepted has ERR_TEXT_SIZE - 1.
  for (const char *s : table)
    if (std::char_traits<char>::length(s) >= ERR_TEXT_SIZE) return false;
  return true;
}
// Checked while compiling, so an overlong new text stops the build and the copying functions below
// need no length test at run time. Texts are measured as stored: "%s required\n" counts as 12
// characters, with two for the %s and one for the line end. The result of filling in a name or
// number can be longer, and this check says nothing about it.
static_assert(fits_text_buffer(generic_texts) && fits_text_buffer(legacy_texts));

// An index outside the table is pulled to the nearest end, so the result is never null and always
// one of the table's entries. The caller can't tell from it that n was out of range. It may be
// empty, as for 27 to 39. The pointer is to constant storage that lasts for the whole run, so it
// must not be freed or written through.
const char *err_generic_text(int n) {
  if (n < 0) n = 0;
  // With 73 entries, 73 or anything larger becomes 72 and gives "nothing"; a negative n has
  // already become 0 and gives "not possible on xp data".
  if (n >= ERR_GENERIC_COUNT) n = ERR_GENERIC_COUNT - 1;
  return generic_texts[n];
}

// Unlike err_generic_text, an index outside the table gives an empty text rather than a
// neighbouring one: -1 and 105 both return "". That is also what a blank entry such as 2 returns,
// so an empty result doesn't show whether the number was valid. It is never null, which lets
// message_by_index copy it without a test.
const char *err_legacy_text(int n) {
  return (n >= 0 && n < ERR_LEGACY_COUNT) ? legacy_texts[n] : "";
}

// Needs room for ERR_TEXT_SIZE characters at dst, which the compile-time check makes enough for
// any entry and its terminator. The text is copied as it stands, with no conversion filled in: 67
// leaves "obs was %d, now %d\n" in dst, and the caller must supply arguments that match if it then
// uses it as a format. Returns dst, so the call can stand inside another expression.
char *errmsg_nth(char *dst, int n) { return strcpy(dst, err_generic_text(n)); }

// The same copy from the legacy table, with the same demand on dst. For a number outside the
// table, dst becomes an empty string rather than keeping its old contents.
char *message_by_index(char *dst, int n) { return strcpy(dst, err_legacy_text(n)); }
