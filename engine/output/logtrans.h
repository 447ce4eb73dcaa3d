// Translating Qtag files (usually Qtag logs) into plain-text logs, HTML
// pages and TeX source: the file runs through a private output stream laid
// out at the chosen width, and its lines reach the target as text or
// through a markup sink.
#pragma once

// Kinds of translation.
enum : int { TRANS_TEXT = 1, TRANS_TEX = 2, TRANS_HTML = 3, TRANS_WEBHTML = 4 };

// log|cmdlog translate|texman|html|webhtml source [target] [, options].
[[nodiscard]] int log_translate_cmd(int kind);

struct qstream;
// Feeds source to the stream in blocks of 512 bytes, as Qtag or (literal)
// as text shown as it is, CR, LF and CR LF all ending lines.  0, 1 on
// Break, 692 on a read error.
[[nodiscard]] int qtag_feed(qstream *s, int source, bool literal);

// Lays the Qtag text of source out at width and writes the lines to target
// as a text log.  0, 1 on Break, 693 when the target could not be written.
[[nodiscard]] int qtag_to_text(int source, int target, int width);
// The same with a markup sink: HTML (kinds 3 and 4) or TeX (kind 2, with
// book the form for a book's verbatim environment).  yebf, whbf and links
// make results bold, input bold and links underlined.
[[nodiscard]] int qtag_to_markup(int source, int target, int width, bool yebf, bool whbf,
                                 bool links, bool book, int kind);

// Ends a translation whose writes went through the sticky write check
// (reset before it began): a failed write makes rc 693; on success the
// target is put in place, otherwise abandoned, the old file kept.  Closes in
// (when not negative).  0, 1 on Break, else rc after its message.
[[nodiscard]] int trans_finish(int rc, int in, int out, const char *source, const char *target);

// The line sinks, for a finished line (code 1); they answer 0 to every code.
struct HtmlSinkData {
  int fd;
  int kind;
};
int html_line_sink(void *data, const unsigned char *line, int code);
int tex_line_sink(void *data, const unsigned char *line, int code);
int texbook_line_sink(void *data, const unsigned char *line, int code);
