// The converters of the text and PostScript text translators: a file laid
// out by a stream, or a window's laid-out lines, paginated into plain text
// (CR LF line ends, boxes drawn with "-", "|" and "+") or PostScript pages.
#pragma once

#include "viewer/trsettings.h"

struct OutputPane;
struct PsJob;
struct PrintSettings;

// The layout sink of plain-text pages; data is the run's settings copy,
// whose descriptor it writes to.  Answers 0 to every request.
int text_page_sink(void *data, const unsigned char *line, int request);

// qtag2txt (code 1) and qtag2log (code 2): the Qtag input in, the output
// out (opened for writing, put in place or removed here), the run's copy.
// 0 after the file message, else the code after its message.
[[nodiscard]] int tr_file_to_text(int code, int in, int out, TextTrSettings *copy, const char *source,
                                  const char *target);
// Viewer2txt and Results2txt: the window's lines from the oldest kept to
// the newest.
[[nodiscard]] int tr_window_to_text(const OutputPane *pane, int out, TextTrSettings *copy, const char *target);
// qtag2ps (code 3, Qtag with the colour scheme in use), log2ps and txt2ps
// (literal text, all black): pages of the PostScript writer.
[[nodiscard]] int tr_file_to_ps(int code, int in, int out, PsJob *copy, const char *source, const char *target);
// Viewer2ps and Results2ps.
[[nodiscard]] int tr_window_to_ps(const OutputPane *pane, int out, PsJob *copy, const char *target);
// qtag2prn (code 7, Qtag in the scheme's colours), log2prn and txt2prn
// (literal text): printed pages, into the print file out (a PDF) when out
// is not negative; without one the PDF goes to the printer queue PRINTER
// names through lp, or without a queue nowhere, and nothing is said.  The
// file message with ".prn" for a print file.
[[nodiscard]] int tr_file_to_prn(int code, int in, int out, PrintSettings *copy, const char *source,
                                 const char *target);
// Viewer2prn and Results2prn: the window's lines printed; no file message.
[[nodiscard]] int tr_window_to_prn(const OutputPane *pane, int out, PrintSettings *copy, const char *target);
// A window's lines printed on surface: all kept, or with first not negative
// the rows first to last (pane_line's numbering).  0, 1 on a Break, 693
// when the surface refused a page or the job was aborted.
struct PrintSurface;
[[nodiscard]] int print_pane_lines(const OutputPane *pane, PrintSurface *surface, PrintSettings *settings,
                                   int32_t first, int32_t last);
// The window that the window translator of code reads, null when there is
// none (no Viewer open, the Results pane without its line store):
// Viewer2txt and Viewer2ps the Viewer called name when there is one, else
// the first Viewer; Viewer2prn always the first.
const OutputPane *tr_window_pane(int code, const char *name);
