// Date and time display formats (%td, %tc, ...): parsing a format text into
// its record and rendering a number through it.
#pragma once

struct DateFormat {
  int width;           // total display width
  int explicit_width;  // the width written in the format, 0 when none
  int justify;         // 1 right, -1 left, 0 centred
  char kind;           // d w m q h y c C g
  unsigned char elements[80];
};

// 0 when text is a valid date format and rec is filled, nonzero otherwise.
int tfmt_parse(DateFormat *rec, const char *text);
// Renders x through the date format fmt into buf; a format that does not
// parse shows x as "%9.0g" would.  Returns buf.
char *tfmt_format_value(char *buf, const char *fmt, double x);
