// Paginated output: laid-out lines from a stream or a caller go into pages
// of a layout sink (plain text, PostScript, a printer), with page headers,
// the logo block, command numbers and page breaks chosen near the page end.
#pragma once
#include <cstdint>

#include "engine/output/qstream.h"

// Requests of the layout sink; the sink answers PGL_REFUSED to refuse.
enum : int {
  PGL_LINE = 1,          // a body line
  PGL_ASK_LENGTH = 1000, // answer the page length
  PGL_ASK_WIDTH = 1001,
  PGL_ASK_TOP = 1002,
  PGL_ASK_LEFT = 1003,
  PGL_DOC_START = 1004,
  PGL_PAGE_START = 1005, // with the page's header line
  PGL_CMDNUMBER = 1006,  // with the number line of the command line that follows
  PGL_PAGE_END = 1007,
  PGL_DOC_END = 1009,
  PGL_OPEN = 1010,
  PGL_CLOSE = 1011,
};
constexpr int PGL_REFUSED = -9999;

constexpr int PGL_HOLD_LINES = 12;    // the end-of-page zone and the hold buffer
constexpr int PGL_HOLD_SLOT = 1642;   // bytes of one held line
constexpr int PGL_TEXT_SIZE = 80;

using pglayout_sink = int (*)(void *data, const unsigned char *line, int request);

enum PgState : int32_t { PGS_NEW, PGS_OPENED, PGS_STARTED, PGS_PAGE_OPEN, PGS_FINISHED, PGS_DEAD };

struct PageLayout {
  qstream *priv;          // lays out header, logo and number lines
  int32_t state;
  int32_t width;          // 20..255
  int32_t length;         // 0: no pages
  int32_t lmargin, tmargin;
  int32_t cmd_counter;
  int32_t lines_on_page;
  int32_t held;
  int32_t pages;
  unsigned char logo;
  unsigned char doc_end_sent;
  unsigned char has_line;  // the private stream produced a line
  char header_text[PGL_TEXT_SIZE];
  char user_text[PGL_TEXT_SIZE];
  char project_text[PGL_TEXT_SIZE];
  pglayout_sink sink;
  void *data;
  unsigned char line[QRECORD_MAX];  // the private stream's last line
};

// Starts the output; -1 for width, length, left or top margin asks the
// sink.  The caller fills the three texts before the first line.  With a
// source stream, the stream's sink becomes the layout.  0, or 9813 when the
// private stream cannot be made (nothing is then sent).
[[nodiscard]] int pglayout_begin(qstream *source, PageLayout *pl, pglayout_sink sink, void *data,
                                 int width, int length, int lmargin, int tmargin, bool logo);
// A line (code 1), the end (4 or 1009); other codes are ignored.  0.
int pglayout_add(void *layout, const unsigned char *line, int code);
// Ends the output if it has not ended and releases the private stream and
// the hold buffer.
void pglayout_end(PageLayout *pl);
