// Widths of display formats of every kind (numeric, string, date), and the
// string format as wide as a display format.
#pragma once

// The display width of a numeric, string or date format; 9 when the format
// is invalid.
int numfmt_width(const char *format);

// Writes "%Ns" into out (8 bytes): N is the format's width, negated for a
// left-justified field: mode 0 keeps the format's justification, mode -1
// always left-justifies, any other mode gives the plain width.  An invalid
// format gives "%9s".  Returns out.
char *numfmt_strfmt(const char *format, char *out, int mode);
