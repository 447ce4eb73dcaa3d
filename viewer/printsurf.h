// Printing text: the one print surface every printed page is drawn through
// (a PDF print file here, the printer of the window front end there), the
// rendering of laid-out lines on it and the layout sink that feeds it.
#pragma once
#include <cstdint>
#include <string>

#include "viewer/printsettings.h"

// Font variants of the printer font.
enum : int { PSF_BOLD = 1, PSF_ITALIC = 2, PSF_UNDERLINE = 4 };

// A surface: pages of pixels with its metrics; colours are 0xRRGGBB.  Each
// operation that can fail answers true on failure.
struct PrintSurfaceOps {
  bool (*begin_doc)(void *impl);
  bool (*begin_page)(void *impl);
  void (*font)(void *impl, int variants);
  void (*text)(void *impl, int x, int y, const char *text, int n, uint32_t rgb);
  // A line one pixel wide from (x0, y0) to (x1, y1), both ends drawn.
  void (*line)(void *impl, int x0, int y0, int x1, int y1, uint32_t rgb);
  bool (*end_page)(void *impl);
  bool (*end_doc)(void *impl, bool abort);
};
struct PrintSurface {
  const PrintSurfaceOps *ops;
  void *impl;
  int width, height;  // the printable page in pixels
  int dpi_x, dpi_y;   // pixels per inch
  int char_width, line_height;
};

// One print in progress: the run's settings copy, the surface, the margins
// in characters and lines, the row on the page and the abort flag.
struct PrintJob {
  PrintSettings *settings;
  PrintSurface *surface;
  int left, top, right, bottom;
  int row;
  bool abort;
  bool started, page_open;
};

// Margins from the settings' inches and the surface's metrics (each
// truncated).
void print_margins(PrintJob *job);
// Renders one laid-out line at the left margin plus left columns on row;
// with number, the line ends one column before the left margin.
void print_line(PrintJob *job, int left, int row, const unsigned char *line, bool number);
// The layout sink of printed pages; data is the PrintJob.
int print_sink(void *data, const unsigned char *line, int request);
// The bytes of a surface's text call as UTF-8 for a drawing library: each
// byte the Windows-1252 character it stands for, a control character and
// the five bytes the code page leaves undefined "?".
std::string print_text_utf8(const char *text, int n);

// A PDF surface writing to the open file fd (US letter, 72 points per inch,
// the printer font's face, Liberation Mono when none is given, at the
// settings' font size); null when cairo refuses.
PrintSurface *print_pdf_open(int fd, int font_size, const char *face = nullptr);
// Closes what print_pdf_open made; true when a write failed.
bool print_pdf_close(PrintSurface *surface);
