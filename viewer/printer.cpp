// Printing text on a print surface: laid-out lines drawn run by run in the
// colours of the print scheme (bold and box-drawing runs cell by cell, box
// characters as strokes), the layout sink of printed pages, and the PDF
// surface of print files.
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "platform/codepage.h"
#include "viewer/pglayout.h"
#include "viewer/printsurf.h"

// Turns laid-out lines into calls on the job's PrintSurfaceOps table, so print_line and print_sink
// do not depend on the kind of surface. The margins computed here must be set before the first
// line is drawn, because drawing positions are built from job->top and job->left, in rows and
// columns rather than pixels. The sink moves job->row down the page and keeps failures in
// job->abort. The PDF part supplies one such table over cairo; its output goes to the caller's fd
// through pdf_write and is complete only after print_pdf_close.
void print_margins(PrintJob *job) {
  const PrintSurface *s = job->surface;
  const PrintSettings *p = job->settings;
  job->left = (int)(s->dpi_x * p->margin_left / s->char_width);
  job->right = (int)(s->dpi_x * p->margin_right / s->char_width);
  job->top = (int)(s->dpi_y * p->margin_top / s->line_height);
  job->bottom = (int)(s->dpi_y * p->margin_bottom / s->line_height);
}

namespace {

// Clamps each channel before packing, so a stored 300 becomes 255 and cannot spill into the
// neighbouring channel's bits.
uint32_t rgb_of(const SchemeEntry &e) {
  auto c = [](int32_t v) { return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(e.red) << 16 | c(e.green) << 8 | c(e.blue);
}

// The strokes of a box-drawing character in the cell at x, y; false for a
// character that is drawn as text.
bool box_strokes(const PrintSurface *s, unsigned char ch, int x, int y, uint32_t rgb) {
  // x1 and bottom are the cell's own last pixels: with char_width 6, a cell at x 12 has x0 12, x1
  // 17 and centre column mx 15, and the next cell starts at 18.
  const int x0 = x, x1 = x + s->char_width - 1, top = y, bottom = y + s->line_height - 1;
  const int mx = x + s->char_width / 2, my = y + s->line_height / 2;
  auto line = [&](int a, int b, int c, int d) { s->ops->line(s->impl, a, b, c, d, rgb); };
  switch (ch) {
    case 1: line(x0, my, x1, my), line(mx, my, mx, bottom); break;
    case 2: line(x0, my, x1, my), line(mx, my, mx, top); break;
    case 3: line(mx, top, mx, bottom), line(mx, my, x1, my); break;
    case 4: line(mx, top, mx, bottom), line(mx, my, x0, my); break;
    case 5: line(x0, my, mx, my), line(mx, my, mx, top); break;
    case 6: line(mx, top, mx, my), line(mx, my, x1, my); break;
    case 7: line(x0, my, mx, my), line(mx, my, mx, bottom); break;
    case 8: line(x1, my, mx, my), line(mx, my, mx, bottom); break;
    case '+': line(x0, my, x1, my), line(mx, top, mx, bottom); break;
    case '-': line(x0, my, x1, my); break;
    case '|': line(mx, top, mx, bottom); break;
    default: return false;
  }
  return true;
}

}  // namespace

void print_line(PrintJob *job, int left, int row, const unsigned char *line, bool number) {
  const PrintSurface *s = job->surface;
  const SchemeEntry *scheme = job->settings->colours.schemes[job->settings->colours.scheme & 3];
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  // Number lines are right-aligned against the margin: with left 12, a number of 5 characters
  // starts at column 6, ends at 10 and leaves column 11 blank.
  if (number) left -= len + 1;
  const int y = (row + job->top) * s->line_height;
  qline_each_run(line, [&](unsigned char attr, int start, int end) {
    const int cls = attr & QS_CLASS;
    const uint32_t rgb = rgb_of(scheme[cls == 0 ? 3 : cls]);
    const bool bold = (attr & QS_FONT) == QS_BOLD || scheme[cls].bold;
    const bool italic = (attr & QS_FONT) == QS_ITALIC;
    const bool underline = (attr & QS_UNDERLINE) || scheme[cls].underline;
    const bool lines = (attr & QS_LINES) != 0;
    const int variants = (bold ? PSF_BOLD : 0) | (italic ? PSF_ITALIC : 0) | (underline ? PSF_UNDERLINE : 0);
    if (variants) s->ops->font(s->impl, variants);
    // Placing bold text cell by cell keeps it on the column grid whatever advance the bold face
    // has; a plain run goes out in one call and relies on the font's own advance.
    if (bold || lines) {
      // Box characters are strokes in a bold run too (a displayed box is in
      // the result class, bold in every default scheme), as on the screen.
      for (int c = start; c < end; ++c) {
        const int x = (left + c) * s->char_width;
        if (lines && box_strokes(s, text[c], x, y, rgb)) continue;
        s->ops->text(s->impl, x, y, reinterpret_cast<const char *>(text + c), 1, rgb);
      }
    } else {
      s->ops->text(s->impl, (left + start) * s->char_width, y, reinterpret_cast<const char *>(text + start),
                   end - start, rgb);
    }
    // A run without variants makes no font call of its own, so without this reset it would inherit
    // the bold or underline of the run before.
    if (variants) s->ops->font(s->impl, 0);
  });
}

std::string print_text_utf8(const char *text, int n) {
  std::string bytes(text, (size_t)n);
  // The test needs the unsigned value: where char is signed, bytes from 128 up are negative and
  // would all turn into "?".
  for (char &c : bytes)
    if ((unsigned char)c < 32 || c == 127) c = '?';
  return cp1252_to_utf8(bytes);
}

int print_sink(void *data, const unsigned char *line, int request) {
  auto *job = static_cast<PrintJob *>(data);
  const PrintSurface *s = job->surface;
  switch (request) {
    case PGL_LINE:
      if (line) print_line(job, job->left, job->row, line, false);
      // The row advances for a null line too, so a blank line still takes up its space.
      ++job->row;
      return 0;
    case PGL_DOC_START:
      if (s->ops->begin_doc(s->impl)) {
        job->abort = true;
        return PGL_REFUSED;
      }
      // Set only after begin_doc succeeds, so PGL_DOC_END calls end_doc only for a document that
      // was begun.
      job->started = true;
      return 0;
    case PGL_PAGE_START:
      if (job->abort || s->ops->begin_page(s->impl)) {
        job->abort = true;
        return PGL_REFUSED;
      }
      job->page_open = true;
      s->ops->font(s->impl, 0);
      job->row = 0;
      // The header goes two rows above the body, which needs a top margin of at least 2: with top
      // 6 it lands on row 4 and row 5 stays blank.
      if (line && job->top > 1 && job->settings->header) print_line(job, job->left, -2, line, false);
      return 0;
    case PGL_CMDNUMBER:
      if (line && job->settings->cmdnumber) print_line(job, job->left, job->row, line, true);
      return 0;
    case PGL_PAGE_END:
      job->page_open = false;
      if (s->ops->end_page(s->impl)) {
        job->abort = true;
        return PGL_REFUSED;
      }
      return 0;
    case PGL_DOC_END:
      if (job->started) {
        // Cleared before the call, so a second PGL_DOC_END does nothing. The answer is 0 even when
        // end_doc fails; that failure shows only in job->abort.
        job->started = false;
        if (s->ops->end_doc(s->impl, job->abort)) job->abort = true;
      }
      return 0;
    default:
      return 0;
  }
}

// ---- the PDF surface ----------------------------------------------------------------------

namespace {

// The PrintSurface handed out is a member whose impl points back at this record, so the two share
// one lifetime. The fd stays the caller's and is not closed with the surface.
struct PdfSurface {
  PrintSurface surface;
  cairo_surface_t *pdf;
  cairo_t *cr;
  int fd;
  double size;
  double ascent;
  bool failed;
  std::string face;  // the printer font's face
};

constexpr double LETTER_W = 612, LETTER_H = 792;  // points

cairo_status_t pdf_write(void *closure, const unsigned char *data, unsigned int length) {
  auto *p = static_cast<PdfSurface *>(closure);
  // The first failure sticks: later blocks are refused without touching the fd, so no data follows
  // a gap.
  if (p->failed || file_write_checked(p->fd, data, length)) {
    p->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

PdfSurface *pdf_of(void *impl) { return static_cast<PdfSurface *>(impl); }

void pdf_font(void *impl, int variants) {
  PdfSurface *p = pdf_of(impl);
  cairo_select_font_face(p->cr, p->face.c_str(),
                         variants & PSF_ITALIC ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         variants & PSF_BOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(p->cr, p->size);
}

void set_rgb(cairo_t *cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
}

int underline_of = 0;  // the font in use is underlined (drawn with the text)

// The entries are positional and must keep the order of PrintSurfaceOps. The two begin operations
// have nothing to do, since a new cairo surface already has a page to draw on.
const PrintSurfaceOps PDF_OPS = {
    [](void *) { return false; },
    [](void *) { return false; },
    [](void *impl, int variants) {
      underline_of = variants & PSF_UNDERLINE;
      pdf_font(impl, variants);
    },
    [](void *impl, int x, int y, const char *text, int n, uint32_t rgb) {
      PdfSurface *p = pdf_of(impl);
      set_rgb(p->cr, rgb);
      // Callers pass the top of the row, while cairo places text by its baseline, hence the added
      // ascent.
      cairo_move_to(p->cr, x, y + p->ascent);
      cairo_show_text(p->cr, print_text_utf8(text, n).c_str());
      if (underline_of) {
        cairo_set_line_width(p->cr, 0.5);
        cairo_move_to(p->cr, x, y + p->ascent + 1.5);
        cairo_line_to(p->cr, x + n * p->surface.char_width, y + p->ascent + 1.5);
        cairo_stroke(p->cr);
      }
    },
    [](void *impl, int x0, int y0, int x1, int y1, uint32_t rgb) {
      PdfSurface *p = pdf_of(impl);
      set_rgb(p->cr, rgb);
      cairo_set_line_width(p->cr, 1);
      // Square ends cover both end pixels whole, so that the strokes of
      // neighbouring cells meet.
      cairo_set_line_cap(p->cr, CAIRO_LINE_CAP_SQUARE);
      // The half pixel aims at pixel centres: from 12 to 17 the path runs 12.5 to 17.5, and the
      // square ends stretch it to 12 to 18, exactly where the next cell begins.
      cairo_move_to(p->cr, x0 + 0.5, y0 + 0.5);
      cairo_line_to(p->cr, x1 + 0.5, y1 + 0.5);
      cairo_stroke(p->cr);
    },
    [](void *impl) {
      PdfSurface *p = pdf_of(impl);
      cairo_show_page(p->cr);
      return p->failed;
    },
    [](void *impl, bool) { return pdf_of(impl)->failed; },
};

}  // namespace

PrintSurface *print_pdf_open(int fd, int font_size, const char *face) {
  auto *p = new PdfSurface{};
  p->fd = fd;
  p->face = face && face[0] ? face : "Liberation Mono";
  p->size = font_size > 0 ? font_size : 10;
  // cairo keeps p as the closure for pdf_write, so the record must stay at this address until the
  // surface is finished.
  p->pdf = cairo_pdf_surface_create_for_stream(pdf_write, p, LETTER_W, LETTER_H);
  if (cairo_surface_status(p->pdf) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo still returns an error object rather than null, and it has to be released
    // like a real surface.
    cairo_surface_destroy(p->pdf);
    delete p;
    return nullptr;
  }
  p->cr = cairo_create(p->pdf);
  cairo_select_font_face(p->cr, p->face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(p->cr, p->size);
  cairo_font_extents_t fe;
  cairo_font_extents(p->cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(p->cr, "M", &te);
  p->ascent = fe.ascent;
  // At 72 pixels per inch one pixel is one point. The lower bound of 1 keeps print_margins from
  // dividing by zero; the height is rounded, so 11.6 gives 12.
  p->surface = {&PDF_OPS, p, (int)LETTER_W, (int)LETTER_H, 72, 72, std::max(1, (int)te.x_advance),
                std::max(1, (int)(fe.height + 0.5))};
  return &p->surface;
}

bool print_pdf_close(PrintSurface *surface) {
  PdfSurface *p = pdf_of(surface->impl);
  cairo_destroy(p->cr);
  // Finishing writes the rest of the PDF through pdf_write, so the failure flag is read after it
  // and p is deleted last.
  cairo_surface_finish(p->pdf);
  const bool failed = p->failed || cairo_surface_status(p->pdf) != CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(p->pdf);
  delete p;
  return failed;
}
