// Date and time display formats (%td, %tc, ...): parsing a format text into
// its record and rendering a number through it.  Nothing here allocates:
// the record lives on the caller's stack and texts go to the caller's buffer.
#pragma once

constexpr int TFMT_ELEMENTS = 80;   // element bytes, the terminator included
constexpr int TFMT_BUF_SIZE = 512;  // what a rendering buffer must hold

struct DateFormat {
  int width;           // total display width
  int explicit_width;  // the width written in the format, 0 when none
  int justify;         // 1 right, -1 left, 0 centred
  char kind;           // d w m q h y c C g
  unsigned char elements[TFMT_ELEMENTS];
};

// 0 when text is a valid date format and rec is filled, nonzero otherwise.
int tfmt_parse(DateFormat *rec, const char *text);
// The default layout and width of a kind; letters other than d g h m q w y
// get the clock layout.
void tfmt_default(DateFormat *rec, char kind);
// The text of x under rec into buf (TFMT_BUF_SIZE bytes); returns buf.
char *tfmt_render(char *buf, const DateFormat *rec, double x);
// Renders x through the date format fmt into buf; a format that does not
// parse shows x as "%9.0g" would.  Returns buf.
char *tfmt_format_value(char *buf, const char *fmt, double x);
// "%t", the kind, "0" and the width clamped to 9..79 (%td012); returns out.
char *tfmt_make(char *out, char kind, int width);
