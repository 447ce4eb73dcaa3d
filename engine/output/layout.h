// The Qtag layout engine: turns what is written into a stream into
// laid-out lines (characters, attribute runs, links and markers), wraps them
// at the line width, and delivers each finished line to logs and sink.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/output/qstream.h"

// Laying out text.
void qstream_layout(qstream *s, const char *text, size_t len);
void qstream_end_mode(qstream *s);
void layout_run(qstream *s, const char *from, const char *to);
void layout_chars(qstream *s, const char *from, size_t n);
void line_append(qstream *s, const char *chars, size_t n);
// The matching "}" of the "{" at `at` (nesting counted), or null.
const char *match_brace(const char *at, const char *end);

// Lines.
void line_begin(qstream *s, bool continuation);
void line_emit(qstream *s);
void line_flush_partial(qstream *s);
// Packs the current line into buf (QRECORD_MAX bytes); returns its size.
int qtag_line_pack(const qstream *s, unsigned char *buf, bool continuation);
// Replays a stored line record; returns the --more-- key or 0.
int qstream_put_line(qstream *s, const unsigned char *line, bool to_logs);
// The --more-- prompt; returns the key, 'q' after a Break.
int qstream_more(qstream *s);
// The pre-rendered --more-- line, or null when it is not ready; made once,
// when the first stream of the run is made.
const unsigned char *qstream_more_line();
void qstream_make_more_line();

// Links and markers of the current line.
void links_init(qstream *s);
void links_reset(qstream *s);
[[nodiscard]] bool link_add_run(qstream *s, int kind, const char *data);
void link_close(qstream *s, int how);
void link_reopen(qstream *s);
void link_cancel(qstream *s);
void markers_reset(qstream *s);
// Adds a marker name (cut to 32 characters); true when it does not fit.
[[nodiscard]] bool qtag_marker_add(qstream *s, const char *name);
bool markers_have(const unsigned char *list, const char *name);

// Readers of a laid-out line record.
int qline_size(const unsigned char *line);
const unsigned char *qline_links(const unsigned char *line);
const unsigned char *qline_markers(const unsigned char *line);
const unsigned char *qline_runs(const unsigned char *line);
const unsigned char *qline_text(const unsigned char *line, int *len);
int attrrun_at(const unsigned char *runs, int column, unsigned char *attr);
// Calls fn(attr, start, end) for each attribute run of a laid-out line
// that holds text (its end held to the text's length).
template <class Fn>
void qline_each_run(const unsigned char *line, Fn fn) {
  int len = 0;
  (void)qline_text(line, &len);
  const unsigned char *runs = qline_runs(line);
  int start = runs[1];
  for (int i = 0; i <= runs[0]; ++i) {
    const unsigned char attr = runs[2 + 2 * i];
    int end = runs[2 + 2 * i + 1];
    if (end > len) end = len;
    if (start >= end) {
      start = end > start ? end : start;
      continue;
    }
    fn(attr, start, end);
    start = end;
  }
}
bool attrrun_has_lines(const unsigned char *runs);
void attrrun_lines_to_ascii(const unsigned char *runs, unsigned char *text);
// A character of a line-drawing run: the box pieces 1 to 8 (top, bottom,
// left and right tee, then the bottom-right, bottom-left, top-right and
// top-left corner) and the lines "-", "|" and "+".  One table gives what
// each stands for: the box-drawing character (U+2500 block) a UTF-8
// terminal shows, the plain-text form ("-", "|" or "+") of logs and copies,
// and the sides of its cell that its lines run to from the centre, which
// the text panes draw.
enum : unsigned char { BOX_LEFT = 1, BOX_RIGHT = 2, BOX_UP = 4, BOX_DOWN = 8 };
struct BoxChar {
  uint16_t unicode;
  unsigned char ascii, sides;
};
// Null for a character that is shown as itself.
const BoxChar *box_char(unsigned char ch);
// The plain-text form; any other character unchanged.
unsigned char box_char_ascii(unsigned char ch);
// Link runs of a link block: bytes start, end (exclusive), kind, data
// length with its zero byte, data.
int outrun_count(const unsigned char *links);
const unsigned char *outrun_get(const unsigned char *links, int index);
// The run with start <= column < end and its index; null and -1 when none.
const unsigned char *outrun_find(const unsigned char *links, int column, int *index);
// The run's kind and data; kind 0 and null for a null run.
const char *outrun_data(const unsigned char *run, int *kind);
