// Display formats and number printing: one formatter turns every number the
// system shows into text by a display format (%9.0g, %-12.2fc, %10,3f, %21x,
// %16H, dates), leaving the result in the output layer's message buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/valuelabels.h"

// A numeric display format taken apart (numfmt_parse).
struct NumFormat {
  int just;             // +1 right-justified, -1 left-justified
  int width;            // field width, at most 26
  int decimals;         // digits after the point ('f', 'e'), significant digits ('g')
  int extra_width;      // requested width beyond 26, blanks added in front or behind
  char type;            // 'f', 'g'; any other letter is laid out as 'e'
  char comma;           // 'c' for thousands separators, else ' '
  bool decimal_comma;   // print with a decimal comma
  bool explicit_comma;  // the text itself has "," between width and decimals
  bool zero_fill;       // leading zeros ('f' without 'c' only)
};

// Widest field the formats give; every text result fits the 512-byte
// message buffer with room to spare.
constexpr int NUMFMT_MAX_WIDTH = 244;

// Takes a numeric format text apart.  The text is not checked: any text
// gives some record, and reading stops at its end.
void numfmt_parse(NumFormat *fmt, const char *text);

// Formats x by the display format text into the message buffer and returns
// the buffer.  Never fails; the format text is left as it is.
char *numfmt_number(const char *format, double x);
// The label of x when the set has one, else numfmt_number.
char *numfmt_number_labeled(const char *format, double x, const ValueLabelSet *set);
// As the two above, into dst (512 bytes), keeping the message buffer intact.
// numfmt_number_to and numfmt_number_to_n touch no shared state (see
// numfmt_period_on_workers).
char *numfmt_number_to(char *dst, const char *format, double x);
char *numfmt_number_labeled_to(char *dst, const char *format, double x,
                               const ValueLabelSet *set);
// numfmt_number into dst of n bytes (cut to n-1 characters), message
// buffer kept intact.
char *numfmt_number_to_n(char *dst, size_t n, const char *format, double x);
// The text of a whole number of magnitude below 10^15 ("-" and its
// digits, as "%18.0g" writes it, without the blanks) into dst (18 bytes);
// its length, or 0 for any other number.
size_t numfmt_whole_text(char *dst, double x);
// True when format is "%18.0g", the format of macro numbers.
inline bool numfmt_is_g18(const char *f) {
  return f[0] == '%' && f[1] == '1' && f[2] == '8' && f[3] == '.' && f[4] == '0' && f[5] == 'g' &&
         f[6] == 0;
}
// numfmt_number_to with a decimal point whatever the decimal-comma
// setting, for texts that programs read back as numbers.
char *numfmt_number_period(char *dst, const char *format, double x);

// Whether numbers that are not whole take the exact integer route of the
// general layout (decimals 0, no separators); off only where a test compares
// it with the digit-by-digit route, which gives the same text.
extern bool numfmt_exact_general;

// A display format taken apart once, for writing many numbers by it with
// a decimal point whatever the decimal-comma setting (text files).
struct NumFormatPeriod {
  char format[49];
  NumFormat parsed;
  bool plain_general;  // right-justified 'g' with no decimals, separators or decimal comma
};
void numfmt_prepare_period(NumFormatPeriod *p, const char *format);
// numfmt_number_period(dst, p.format, x): dst holds OUT_MSGBUF_SIZE bytes.
char *numfmt_prepared_period(char *dst, const NumFormatPeriod &p, double x);
// The same text without its leading blanks, into dst (OUT_MSGBUF_SIZE
// bytes, NUL-terminated only when the text had to be laid out in full);
// returns its length.  Plain general fields take a short way from the digits.
size_t numfmt_prepared_period_text(char *dst, const NumFormatPeriod &p, double x);
// True when numfmt_number_period and numfmt_prepared_period by this format
// touch nothing but their arguments, so that the pool's workers may call
// them at once: every format but the clock formats with leap seconds
// (%tC), whose table is read from a file the first time one is needed.
bool numfmt_period_on_workers(const char *format);

// The text of a missing value: ".", ".a" to ".z", "_" after the letter when
// the low 40 bits are not zero, ".z_" for codes above 26.  Static buffer.
const char *numfmt_missing_text(double x);
// "+1.0000000000000X+000": sign, leading bit, 13 hex digits of the fraction,
// unbiased exponent in hex.  dst holds at least 22 bytes.
char *numfmt_hexreal(char *dst, double x);
// The bytes of x (16 digits) or of x as a float (8 digits) in hex, in memory
// order for 'L', most significant first for 'H'.  dst holds 17 bytes.
char *numfmt_bytes(char *dst, double x, int digits, char order);

// Widens a numeric 'e', 'f' or 'g' format in its 49-byte slot to n
// characters (at most 244); other formats and wide enough ones stay.
void numfmt_widen(char *format, int n);
// Widens the formats of the numeric variables first..last (1-based) that
// carry a value-label set to the set's longest label.
void numfmt_widen_for_labels(int first, int last);

// "2M" for whole megabytes (0 too), else "1k" (kilobytes, truncated).
// dst holds at least 12 bytes.
char *numfmt_mem_size(char *dst, uint32_t bytes);
// value with "%u", then numfmt_commas.  dst holds max(width, 10) + 1 bytes.
char *numfmt_uint_commas(char *dst, uint32_t value, int width);
// Inserts thousands separators (at most three) into the integer text in
// place and right-justifies it in width columns; the text stays as it is
// when it would not fit.  The buffer holds max(width, length) + 1 bytes.
char *numfmt_commas(char *text, int width);
// Blanks, an optional "-", then the digits, right-justified in width.
char *numfmt_right_justify(char *dst, const char *digits, bool negative, int width);
