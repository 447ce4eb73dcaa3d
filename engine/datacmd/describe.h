// The description of the data in memory: the summary lines, the table of
// variables with their types, formats and labels, the sort order, and the
// results r(N), r(k), r(width), the maxima and r(changed).
#pragma once
#include <cstdint>

// Handler of _describe.
[[nodiscard]] int describe_cmd();

// One summary line: the label (text), the value with thousands separators
// in 14 columns (result); with detail " (max=", the maximum in 13 and ")";
// then, when note is not empty, the note: one starting with "*" in the text
// class after 24 blanks (4 with detail), any other in the result class
// after 26 (6 with detail).  Ends the line.
void describe_stat_line(const char *label, int64_t value, bool detail, int64_t max,
                        const char *note);

// How the variable table shows names.
enum : int { DESC_NAMES_ABBREV = 0, DESC_NAMES_NUMBERED = 1, DESC_NAMES_FULL = 2 };
// One line of the variable table.
void describe_var_line(int mode, int number, const char *name, int type, const char *format,
                       const char *label_name, const char *var_label, bool has_notes);

// The display format left-justified in width columns: a longer one is cut
// ("%d..", the first three characters of a %t format and "..", else the
// field's width ending in ".."), unless the field is narrower than 8, when
// it is written in full.  Into out (at least 49 bytes).
char *describe_fmt_field(char *out, const char *format, int width);
// The column header of the variable table and the rule under it.
void describe_header(bool numbers);
