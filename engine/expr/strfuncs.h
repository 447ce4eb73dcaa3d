// The string functions of the expression language.  Texts are NUL-ended
// bytes of at most 244 characters; blank means the space character only,
// letters are a-z and A-Z, and comparisons are byte-wise on unsigned bytes.
// Functions with a string result work in place on their first argument,
// which is a string slot of STR_SLOT_SIZE bytes, and never pass 244
// characters.
#pragma once

constexpr int STR_MAX_LEN = 244;    // longest string result
constexpr int STR_SLOT_SIZE = 246;  // bytes of a string slot

// ---- Numeric results -------------------------------------------------------
double fn_real(const char *s);  // the number or missing value written in s, else "."
// 1-based position of the first s2 in s1; 1 for an empty s2, 0 for an
// empty s1 or when s2 does not occur.
double fn_strpos(const char *s1, const char *s2);
// 1-based position of the first character of s1 not in s2; 0 when none.
double fn_indexnot(const char *s1, const char *s2);
double fn_wordcount(const char *s);
// The display width of a format; "." when it is invalid.
double fn_fmtwidth(const char *format);
// 1 when text matches pattern as a whole ("*" any run, "?" one character,
// "\\", "\?" and "\*" those characters), else 0.
double fn_strmatch(const char *s, const char *pattern);
bool txt_match_wild(const char *text, int text_len, const char *pattern, int pattern_len);
// 1 when s lies between lo and hi (an empty bound is no bound), 0 for an
// empty s; 1 when both bounds are empty.
double fn_inrange_str(const char *s, const char *lo, const char *hi);
// 1 when s equals one of the n texts of others, else 0.
double fn_inlist_str(const char *s, const char *const *others, int n);

// ---- String results, in place ----------------------------------------------
// x in "%9.0g", or in fmt (numeric and date formats only; an invalid or a
// string format gives the empty string), leading blanks removed, always
// with a decimal point.  dst holds STR_SLOT_SIZE bytes.
char *fn_string(char *dst, double x, const char *fmt);
// At most length characters from position start (1-based; negative counts
// from the end; a missing start or length is past the end of any text).
void fn_substr(char *s, double start, double length);
void txt_tolower(char *s);
void txt_toupper(char *s);
// Lower-cases every letter, then raises each letter that does not follow
// a letter ("the 3rd" becomes "The 3Rd").
void txt_proper(char *s);
void txt_ltrim(char *s);
void txt_rtrim(char *s);
// Runs of blanks between non-blank characters become one blank; leading
// and trailing blanks stay.
void txt_itrim(char *s);
void txt_reverse(char *s);
// Every "." becomes "," when the decimal comma is set.
void fn_strsubdp(char *s);
// Word n of s (negative n counts from the end); empty for 0, a missing or
// non-integer n, or too few words.
void fn_word(char *s, double n);
// Replaces up to n occurrences of from by to, left to right (a missing n
// is no limit, n <= 0 none); with whole_words only occurrences that are
// words of s.  An empty from empties s.
void fn_subinstr(char *s, const char *from, const char *to, double n, bool whole_words);
// The plural of word: unchanged when n is 1 or -1, else by spec (null for
// "+s"): "+suffix" appends, "-suffix" removes a matching ending, any other
// spec replaces the word.
void plural_by_value(char *word, double n, const char *spec);
void plural_word(char *word, const char *spec);
// The one-character text of code n (cut toward zero) for 1 <= n < 256,
// else the empty text.  dst holds 2 bytes.
void fn_char(char *dst, double n);
