// Sersets: the data series of graphs, kept in numbered slots.
#pragma once

constexpr int SERSET_SLOTS = 2000;

// Releases the current serset and empties every slot (start-up and exit).
void serset_drop_all();

// The value of the current serset at variable round(var) and observation
// round(obs): "." (the empty text into buf, which is returned) when no
// serset is current or an argument is missing.
double serset_num(double var, double obs);
char *serset_str(double var, double obs, char *buf);

// The `serset` extended macro function: reads its arguments from the
// tokenizer and writes the text into out (a line buffer).  Answers as a
// command not written yet until sersets can be made.
[[nodiscard]] int serset_value_text(char *out);

struct FileHandle;
// Writes the current serset through a `file` handle; with no current serset
// nothing is written.  0 or the handle's 691.
[[nodiscard]] int serset_write(FileHandle *h);
// Reads a serset from a `file` handle and makes it current.  Answers as a
// command not written yet until sersets can be made.
[[nodiscard]] int serset_read(FileHandle *h);
