// The PostScript writer of text output: the callback that the page layout
// of a translation drives, writing a prolog of fonts and line-drawing
// procedures, one page per layout page with laid-out lines as coloured
// Courier text, and a trailer.
#pragma once
#include <cstddef>
#include <string>

#include "engine/output/pane.h"

constexpr int PS_TEXT_SIZE = 80;  // texts keep 47 characters

// Layout codes the writer acts on; it answers 0 to every code.
enum : int {
  PS_LINE = 1,        // one laid-out line of text
  PS_DOC_START = 1004,
  PS_PAGE_START = 1005,  // with the page header as a laid-out line
  PS_CMDNUMBER = 1006,   // the command number of the next line, as a laid-out line
  PS_PAGE_END = 1007,
  PS_DOC_END = 1009,
};

// Lines of the pages the writer makes itself when the layout does not
// paginate (lines 0).
constexpr int PS_OWN_PAGE_LINES = 60;

// One colour scheme of printed output: an entry per style class.
using PrintColourScheme = SchemeEntry[PANE_CLASSES];

// The record of the PostScript text translators, and the writer's job: the
// stored record holds margins in inches; a run's copy turns them into
// points and fills the working scheme from the scheme in use.
struct PsJob {
  int fd = -1;
  double margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;  // points
  unsigned char logo = 0;       // the product's mark block on the first page
  unsigned char header = 0;     // the header line on every page
  unsigned char cmdnumber = 0;  // command numbers in the left margin
  char header_text[PS_TEXT_SIZE] = "";
  char user_text[PS_TEXT_SIZE] = "";
  char project_text[PS_TEXT_SIZE] = "";
  int font_size = 10;
  double page_width = 8.5, page_height = 11;  // inches
  int page_size = 0;  // 0 letter, 1 legal, 2 executive, 3 A4, 4 custom
  PrintColourScheme scheme = {};  // the working scheme
  int columns = 0;     // characters per line
  int lines = 0;       // lines per page; 0 when the layout does not paginate
  int line_count = 0;  // lines written on the writer's own page
  double line_width = 0.5;
  unsigned char own_page_open = 0;  // a page the writer opened itself
  int scheme_number = 0;  // 0 monochrome, 1 color, 2 custom1, 3 custom2
  PrintColourScheme schemes[4] = {};
};
using PsTrSettings = PsJob;

// The page counter: 1 after the prolog, raised by each page end.
extern int ps_page_counter;

// The writer.  Writes go through the file layer's sticky write check, whose
// flag the caller tests at the end.
int ps_text_writer(PsJob *job, const unsigned char *line, int code);
// A line of PostScript from a printf format (at most 511 characters).
std::string ps_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Text for between the parentheses of a PostScript string: "(", ")" and
// the backslash escaped, bytes from 128 up as a backslash and three octal
// digits.
std::string ps_escape(const unsigned char *text, size_t n);
// The procedures of the mark block, for other PostScript writers.
void ps_mark_prolog(int fd);
// Characters per line and lines per page from the page size, margins and
// font size.
void ps_job_measure(PsJob *job);
