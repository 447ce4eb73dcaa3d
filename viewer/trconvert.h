// The converters of the text translators: a Qtag file laid out by a stream,
// or a window's laid-out lines, paginated into a plain-text file with CR LF
// line ends and boxes drawn with "-", "|" and "+".
#pragma once

#include "viewer/trsettings.h"

struct OutputPane;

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
// The window of a window translator, null when there is none (the Viewer
// when none is open, the Results pane without its line store).
const OutputPane *tr_window_pane(const char *kind);
