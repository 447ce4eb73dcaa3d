// Converters to plain text and PostScript: the input runs through a page layout whose sink
// writes each line after the left margin and the command number, and
// every write goes through the sticky write check, so that a failed write
// leaves no output and no file message.
#include "viewer/trconvert.h"

#include <algorithm>

#include "viewer/printprefs.h"
#include "viewer/printsettings.h"
#include "viewer/printsurf.h"

#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/output/logtrans.h"
#include "engine/output/pane.h"
#include "engine/output/pswriter.h"
#include "engine/output/qstream.h"
#include "engine/output/ringbuf.h"
#include "engine/session/filelayer.h"
#include "engine/session/lpqueue.h"
#include "viewer/hlstore.h"
#include "viewer/pglayout.h"
#include "viewer/translate.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/console.h"

namespace {

// Set when a command number was just written, so that its line follows it
// without the margin; cleared at the end of every line.
bool number_written = false;

void put(const TextTrSettings *rec, const std::string &text) {
  (void)file_write_checked(rec->fd, text.data(), text.size());
}

void write_line(const TextTrSettings *rec, const unsigned char *line) {
  std::string out;
  if (!number_written && rec->lmargin > 0) out.assign((size_t)rec->lmargin, ' ');
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  const unsigned char *runs = qline_runs(line);
  int start = runs[1];
  for (int i = 0; i <= runs[0]; ++i) {
    int end = runs[2 + 2 * i + 1];
    if (end > len) end = len;
    const bool box = runs[2 + 2 * i] & QS_LINES;
    for (int c = start; c < end; ++c) {
      const unsigned char ch = text[c];
      if (!box) out += (char)ch;
      else if (ch == 1 || ch == 2 || ch == '-') out += '-';
      else if (ch == 3 || ch == 4 || ch == '|') out += '|';
      else if ((ch >= 5 && ch <= 8) || ch == '+') out += '+';
    }
    if (end > start) start = end;
  }
  out += "\r\n";
  put(rec, out);
  number_written = false;
}

void copy_texts(PageLayout *pl, const char *header, const char *user, const char *project) {
  memcpy(pl->header_text, header, PGL_TEXT_SIZE);
  memcpy(pl->user_text, user, PGL_TEXT_SIZE);
  memcpy(pl->project_text, project, PGL_TEXT_SIZE);
}

}  // namespace

int text_page_sink(void *data, const unsigned char *line, int request) {
  const auto *rec = static_cast<const TextTrSettings *>(data);
  switch (request) {
    case PGL_OPEN:
      number_written = false;
      break;
    case PGL_LINE:
      if (line) write_line(rec, line);
      break;
    case PGL_PAGE_START:
      if (line && rec->header) write_line(rec, line);
      break;
    case PGL_CMDNUMBER: {
      if (!line || !rec->cmdnumber) break;
      int n = 0;
      const unsigned char *text = qline_text(line, &n);
      std::string out;
      if (rec->lmargin >= n + 1) out.assign((size_t)(rec->lmargin - n), ' ');
      out.append(reinterpret_cast<const char *>(text), (size_t)n);
      out += ' ';
      put(rec, out);
      number_written = true;
      break;
    }
    default:
      break;
  }
  return 0;
}

namespace {

int text_begin(qstream *source, PageLayout *pl, TextTrSettings *c) {
  copy_texts(pl, c->headertext, c->user, c->projecttext);
  return pglayout_begin(source, pl, text_page_sink, c, c->linesize, c->pagelines, c->lmargin, 0, c->logo != 0);
}

int ps_page_sink(void *data, const unsigned char *line, int request) {
  return ps_text_writer(static_cast<PsJob *>(data), line, request);
}

// The run's copy made ready for the writer: the working scheme (all black
// without colour schemes), margins in points, characters and lines.
void ps_prepare(PsJob *c, bool schemes) {
  if (schemes) memcpy(c->scheme, c->schemes[c->scheme_number & 3], sizeof c->scheme);
  else for (SchemeEntry &e : c->scheme) e = SchemeEntry{0, 0, 0, 0, 0};
  c->margin_left *= 72;
  c->margin_right *= 72;
  c->margin_top *= 72;
  c->margin_bottom *= 72;
  ps_job_measure(c);
}

int ps_begin(qstream *source, PageLayout *pl, PsJob *c) {
  copy_texts(pl, c->header_text, c->user_text, c->project_text);
  const double cell = c->font_size * 0.6;
  return pglayout_begin(source, pl, ps_page_sink, c, c->columns, c->lines, (int)(c->margin_left / cell),
                        (int)(c->margin_top / c->font_size), false);
}

// The file through a stream into the layout that begin starts (as Qtag, or
// literal text); 0, 1 on a Break, 692 or 9813 without a stream.
template <class Begin>
int file_through_layout(int in, bool literal, Begin begin) {
  qstream *s = qstream_new();
  if (!s) return 9813;
  s->more_on = 0;
  PageLayout pl;
  int rc = begin(s, &pl);
  if (rc == 0) rc = qtag_feed(s, in, literal);
  qstream_close(s);
  pglayout_end(&pl);
  return rc;
}

// The window's lines, oldest kept first (or the rows first to last, as
// pane_line counts them, of those kept), into the layout that begin
// starts; 1 on a Break before a line.
template <class Begin>
int window_through_layout(const OutputPane *pane, Begin begin, int32_t first = -1, int32_t last = -1) {
  PageLayout pl;
  int rc = begin(&pl);
  int32_t lo = 0, hi = -1;
  if (pane->help_store && pane->uses_help_store) {
    hi = hlstore_count(pane->help_store) - 1;  // a Viewer's page, line 1 on
  } else if (LineRing *ring = pane->ring) {
    lo = ringbuf_first(ring) - 1;
    hi = ringbuf_next_number(ring) - 2;
  }
  if (first >= 0) lo = std::max(lo, first), hi = std::min(hi, last);
  for (int32_t n = lo; rc == 0 && n <= hi; ++n) {
    if (break_pending) rc = 1;
    else if (const unsigned char *line = pane_line(pane, n)) (void)pglayout_add(&pl, line, QSINK_LINE);
  }
  if (rc == 0) (void)pglayout_add(&pl, nullptr, QSINK_CLOSE);
  pglayout_end(&pl);
  return rc;
}

// Puts the output in place and reports it, or removes it after the error.
int finish(int rc, int out, const char *source, const char *target, const char *format) {
  if (int done = trans_finish(rc, -1, out, source, target)) return done;
  return tr_file_message(target, format);
}

}  // namespace

int tr_file_to_text(int code, int in, int out, TextTrSettings *copy, const char *source, const char *target) {
  file_write_reset();
  copy->fd = out;
  const int rc = file_through_layout(in, false, [&](qstream *s, PageLayout *pl) { return text_begin(s, pl, copy); });
  return finish(rc, out, source, target, code == 2 ? ".log" : ".txt");
}

int tr_window_to_text(const OutputPane *pane, int out, TextTrSettings *copy, const char *target) {
  file_write_reset();
  copy->fd = out;
  const int rc = window_through_layout(pane, [&](PageLayout *pl) { return text_begin(nullptr, pl, copy); });
  return finish(rc, out, nullptr, target, ".txt");
}

int tr_file_to_ps(int code, int in, int out, PsJob *copy, const char *source, const char *target) {
  file_write_reset();
  copy->fd = out;
  ps_prepare(copy, code == 3);
  const int rc = file_through_layout(in, code != 3, [&](qstream *s, PageLayout *pl) { return ps_begin(s, pl, copy); });
  return finish(rc, out, source, target, "PostScript");
}

int tr_window_to_ps(const OutputPane *pane, int out, PsJob *copy, const char *target) {
  file_write_reset();
  copy->fd = out;
  ps_prepare(copy, true);
  const int rc = window_through_layout(pane, [&](PageLayout *pl) { return ps_begin(nullptr, pl, copy); });
  return finish(rc, out, nullptr, target, "PostScript");
}

namespace {

// Lines fed by feed (a file or a window) through the layout onto surface:
// 0, 1 on a Break, or a failure's code.
template <class Feed>
int print_on_surface(PrintSurface *surface, PrintSettings *copy, Feed feed) {
  PrintJob job{copy, surface, 0, 0, 0, 0, 0, false, false, false};
  print_margins(&job);
  const int width = surface->width / surface->char_width - job.left - job.right;
  const int lines = surface->height / surface->line_height - job.top - job.bottom;
  int rc = width < 20 || lines < 1 ? 198 : feed(&job, width, lines);
  if (job.abort && rc == 0) rc = 693;
  return rc;
}

// A print onto a PDF print file at out; without a print file the PDF goes
// to the printer queue through lp when one is set, else nowhere.
template <class Feed>
int print_through_layout(int out, PrintSettings *copy, Feed feed) {
  LpJob lp;
  if (out < 0) {
    const char *queue = lp_queue();
    if (!queue) return 0;
    if (!lp_start(&lp, queue)) return tr_graph_error(4);
    out = lp.fd;
  }
  // The printer font chosen in Printer Preferences for the print's section.
  const std::string face = print_font_face(copy->section);
  PrintSurface *surface = print_pdf_open(out, copy->font_size, face.c_str());
  int rc = surface ? print_on_surface(surface, copy, feed) : 693;
  if (surface && print_pdf_close(surface) && rc == 0) rc = 693;
  if (lp.pid >= 0 && !lp_finish(&lp, rc != 0) && rc == 0) rc = tr_graph_error(5);
  return rc;
}

int prn_begin(qstream *source, PageLayout *pl, PrintJob *job, int width, int lines) {
  PrintSettings *c = job->settings;
  copy_texts(pl, c->headertext, c->user, c->projecttext);
  return pglayout_begin(source, pl, print_sink, job, std::min(width, 255), lines, job->left, job->top, c->logo != 0);
}

}  // namespace

int tr_file_to_prn(int code, int in, int out, PrintSettings *copy, const char *source, const char *target) {
  file_write_reset();
  const int rc = print_through_layout(out, copy, [&](PrintJob *job, int width, int lines) {
    return file_through_layout(in, code != 7, [&](qstream *s, PageLayout *pl) {
      return prn_begin(s, pl, job, width, lines);
    });
  });
  if (out < 0) return rc;
  return finish(rc, out, source, target, ".prn");
}

int tr_window_to_prn(const OutputPane *pane, int out, PrintSettings *copy, const char *target) {
  file_write_reset();
  const int rc = print_through_layout(out, copy, [&](PrintJob *job, int width, int lines) {
    return window_through_layout(pane, [&](PageLayout *pl) { return prn_begin(nullptr, pl, job, width, lines); });
  });
  if (out < 0) return rc;
  if (int done = trans_finish(rc, -1, out, nullptr, target)) return done;
  return 0;
}

int print_pane_lines(const OutputPane *pane, PrintSurface *surface, PrintSettings *settings, int32_t first,
                     int32_t last) {
  return print_on_surface(surface, settings, [&](PrintJob *job, int width, int lines) {
    return window_through_layout(pane, [&](PageLayout *pl) { return prn_begin(nullptr, pl, job, width, lines); },
                                 first, last);
  });
}

const OutputPane *tr_window_pane(int code, const char *name) {
  if (code == 12 || code == 14 || code == 16) return pane_results.ring ? &pane_results : nullptr;
  const Viewer *v = code != 15 && name && name[0] ? viewer_find(name) : nullptr;
  if (!v) v = viewer_first();
  return v && v->pane.help_store ? &v->pane : nullptr;
}
