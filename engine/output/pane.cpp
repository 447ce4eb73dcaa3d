// The text pane: its record and templates, the stream sink that keeps the
// Results pane's scroll-back in a line ring, its size in cells, selection,
// and the terminal rendering of laid-out lines (scheme colours, styles, box
// characters, the code page of `charset`).  Off a terminal finished lines
// are printed plainly; in a batch run the Results pane shows nothing.
#include "engine/output/pane.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/output/ringbuf.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "platform/codepage.h"
#include "viewer/hlstore.h"
#include "viewer/morekey.h"
#include "w/console.h"

// Laid-out lines enter through pane_stream_sink, which picks up a changed terminal size, stores
// the line, moves the top row and then shows it: styled on a terminal, plain and only when
// finished elsewhere, not at all in a hidden pane. last_was_final links successive calls, because
// an unfinished line is replaced by the next one. Panes start as copies of the templates, and
// pane_attach must then settle what the output can display before anything is rendered. Resizes
// travel from a signal flag to pane_on_size, which for a Results pane also updates the shared
// linesize and pagesize.
OutputPane pane_results;
OutputPane pane_template_results;
OutputPane pane_template_viewer;

void (*pane_results_changed)() = nullptr;

static void selection_none(PaneSelection *sel) {
  sel->active = 0;
  sel->anchor_line = sel->anchor_col = sel->end_line = sel->end_col = -1;
  sel->drag_row = sel->drag_col = sel->link_line = sel->link_index = -1;
}

void pane_init(OutputPane *pane) {
  // Overwrites the ring and store pointers without freeing them, so a pane that owns a ring must
  // go through pane_release first.
  memset(pane, 0, sizeof *pane);
  // Neither Results (0) nor Viewer (1), so the tests on kind leave such a pane alone until a
  // template sets it.
  pane->kind = -1;
  pane->rows = 25;
  pane->columns = 80;
  pane->uses_help_store = 1;
  pane->follow_end = 0;
  // Starts as final so that the first line is added; otherwise it would try to replace a line that
  // does not exist.
  pane->last_was_final = 1;
  selection_none(&pane->sel);
  // A pane not copied from a template still shows the default colours.
  pane_scheme_reset(pane);
  pane_default_scheme(pane);
  // Set before pane_cell_default, which adds it to the cell height.
  pane->linegap = 0;
  pane_cell_default(pane);
}

static void template_setup(OutputPane *t, int kind) {
  pane_init(t);
  t->kind = kind;
  snprintf(t->group, sizeof t->group, "%s", kind == 0 ? "Results" : "Viewer");
  t->timer_id = kind == 0 ? 5 : 6;
  if (kind == 0) {
    // Results lines belong in the ring, so the help store is switched off for this kind.
    t->uses_help_store = 0;
    t->follow_end = 1;
  } else {
    t->left_margin = 10;
    t->top_margin = 3;
  }
  pane_scheme_reset(t);
  pane_default_scheme(t);
  pane_default_font(t);
  pane_cell_default(t);
}

// Only the Viewer template gets its preferences here; out_results_open reads those of the Results
// pane into its copy.
void pane_template_init() {
  template_setup(&pane_template_results, 0);
  template_setup(&pane_template_viewer, 1);
  pane_read_prefs(&pane_template_viewer);
  pane_read_font(&pane_template_viewer);
}

void pane_cell_default(OutputPane *pane) {
  pane->font_height = 10;
  pane->cell_width = 10;
  pane->cell_height = 10 + pane->linegap;
}

static bool colorterm_truecolor() {
  const char *v = getenv("COLORTERM");
  return v && (strcmp(v, "truecolor") == 0 || strcmp(v, "24bit") == 0);
}

// UTF-8 and true colour are turned on only for a terminal, so files and pipes receive the text's
// own bytes. A null out leaves all three flags off.
void pane_attach(OutputPane *pane, FILE *out) {
  pane->out = out;
  pane->terminal = out && isatty(fileno(out)) ? 1 : 0;
  pane->utf8 = pane->terminal && locale_is_utf8() ? 1 : 0;
  pane->truecolor = pane->terminal && colorterm_truecolor() ? 1 : 0;
}

// Any old ring is released first, and its lines go with it. When the requested size cannot be
// made, a ring of 10000 is tried; false means that failed as well.
bool pane_ring_make(OutputPane *pane, int32_t size) {
  pane_release(pane);
  pane->ring = ringbuf_new(size, nullptr);
  if (!pane->ring) pane->ring = ringbuf_new(10000, nullptr);
  return pane->ring != nullptr;
}

void pane_release(OutputPane *pane) {
  ringbuf_free(pane->ring);
  // Nulled so that later calls see a pane without a ring rather than a freed one.
  pane->ring = nullptr;
}

int32_t pane_lowest_top(const OutputPane *pane) {
  // Ring lines count from 1 and pane rows from 0: when the oldest line kept is 41, the lowest top
  // is 40.
  if (pane->ring) return ringbuf_first(pane->ring) - 1;
  return 0;
}

// n counts from 0, hence the n + 1 passed on. A help store in use takes precedence over the ring;
// with neither, the result is null.
const unsigned char *pane_line(const OutputPane *pane, int32_t n) {
  int32_t len = 0;
  if (pane->help_store && pane->uses_help_store) return hlstore_get_line(pane->help_store, n + 1, &len);
  return pane->ring ? ringbuf_line(pane->ring, n + 1, &len) : nullptr;
}

void pane_select_all(OutputPane *pane) {
  pane->sel.anchor_line = 0;
  pane->sel.anchor_col = 0;
  pane->sel.end_line = pane->newest;
  pane->sel.end_col = -1;
  pane->sel.active = 1;
}

void pane_clear_selection(OutputPane *pane) { selection_none(&pane->sel); }

void pane_on_size(OutputPane *pane, int height, int width) {
  // Heights under 20 are ignored, so the previous size stays in force.
  if (!pane || height < 20) return;
  // Both cell sizes are divisors below.
  if (pane->cell_height <= 0 || pane->cell_width <= 0) return;
  pane->rows = (height - pane->top_margin) / pane->cell_height;
  pane->columns = (width - pane->left_margin) / pane->cell_width;
  if (pane->kind != 0) return;
  // Two rows fewer than the pane shows, but at least 1: 25 rows give a page of 23.
  pagesize = std::max(pane->rows - 2, 1);
  // The shared setting stays within 40 to 255: 30 columns give 40, 300 give 255.
  linesize = std::clamp(pane->columns, 40, 255);
  if (out_results) {
    qstream_set_linesize(out_results, pane->columns);
    out_results->page_length = pagesize;
  }
}

// ---- terminal size -----------------------------------------------------

static volatile sig_atomic_t size_changed = 0;

// Only sets a flag, because little else is allowed inside a signal handler; the next line through
// the sink does the work.
static void on_winch(int) { size_changed = 1; }

void pane_watch_terminal_size(OutputPane *pane) {
  if (!pane->terminal) return;
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  // Lets interrupted reads and writes resume instead of failing each time the window is resized.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  // Raised by hand so that the call below takes the initial size without waiting for a signal.
  size_changed = 1;
  pane_check_terminal_size(pane);
}

void pane_check_terminal_size(OutputPane *pane) {
  if (!size_changed || !pane->terminal || !pane->out) return;
  // Cleared before the query, so a resize arriving during it raises the flag again and is handled
  // next time.
  size_changed = 0;
  winsize ws{};
  if (ioctl(fileno(pane->out), TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  // pane_on_size expects outer dimensions, so cells are scaled up and margins added, which its
  // division undoes. With cell height 10 and top margin 3, 24 rows become 243, and (243 - 3) / 10
  // is 24 again.
  pane_on_size(pane, ws.ws_row * pane->cell_height + pane->top_margin,
               ws.ws_col * pane->cell_width + pane->left_margin);
}

// ---- terminal rendering ------------------------------------------------

// Mac OS Roman bytes 128-255 as Unicode code points.
static constexpr uint16_t MAC_HIGH[128] = {
    0x00c4, 0x00c5, 0x00c7, 0x00c9, 0x00d1, 0x00d6, 0x00dc, 0x00e1, 0x00e0, 0x00e2, 0x00e4,
    0x00e3, 0x00e5, 0x00e7, 0x00e9, 0x00e8, 0x00ea, 0x00eb, 0x00ed, 0x00ec, 0x00ee, 0x00ef,
    0x00f1, 0x00f3, 0x00f2, 0x00f4, 0x00f6, 0x00f5, 0x00fa, 0x00f9, 0x00fb, 0x00fc, 0x2020,
    0x00b0, 0x00a2, 0x00a3, 0x00a7, 0x2022, 0x00b6, 0x00df, 0x00ae, 0x00a9, 0x2122, 0x00b4,
    0x00a8, 0x2260, 0x00c6, 0x00d8, 0x221e, 0x00b1, 0x2264, 0x2265, 0x00a5, 0x00b5, 0x2202,
    0x2211, 0x220f, 0x03c0, 0x222b, 0x00aa, 0x00ba, 0x03a9, 0x00e6, 0x00f8, 0x00bf, 0x00a1,
    0x00ac, 0x221a, 0x0192, 0x2248, 0x2206, 0x00ab, 0x00bb, 0x2026, 0x00a0, 0x00c0, 0x00c3,
    0x00d5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201c, 0x201d, 0x2018, 0x2019, 0x00f7, 0x25ca,
    0x00ff, 0x0178, 0x2044, 0x20ac, 0x2039, 0x203a, 0xfb01, 0xfb02, 0x2021, 0x00b7, 0x201a,
    0x201e, 0x2030, 0x00c2, 0x00ca, 0x00c1, 0x00cb, 0x00c8, 0x00cd, 0x00ce, 0x00cf, 0x00cc,
    0x00d3, 0x00d4, 0xf8ff, 0x00d2, 0x00da, 0x00db, 0x00d9, 0x0131, 0x02c6, 0x02dc, 0x00af,
    0x02d8, 0x02d9, 0x02da, 0x00b8, 0x02dd, 0x02db, 0x02c7};

static void put_utf8(FILE *out, char32_t cp) {
  std::string s;
  utf8_append(s, cp);
  fputs(s.c_str(), out);
}

// The basic colour (SGR 30-37, 90-97) nearest to r, g, b.
static int nearest_basic(int r, int g, int b) {
  static constexpr int PALETTE[16][3] = {
      {0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},   {0, 0, 238},   {205, 0, 205},
      {0, 205, 205},   {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
      {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = r - PALETTE[i][0], dg = g - PALETTE[i][1], db = b - PALETTE[i][2];
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the earlier entry on a tie; a negative best_d means nothing has
    // been compared yet.
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  // Entries 0-7 map to 30-37 and 8-15 to 90-97. For (250, 10, 10) entry 9 is nearest, at squared
  // distance 225, and gives 91.
  return best < 8 ? 30 + best : 90 + best - 8;
}

// Terminal attributes of a run: the colour of its class (class 0, the
// background, takes class 3's), bold, italic and underline as the painter
// chooses fonts; the background is the terminal's own.
static void put_attributes(const OutputPane *p, FILE *out, unsigned char attr) {
  int cls = attr & QS_CLASS;
  if (cls == 0) cls = 3;
  const PaneClassStyle &st = p->styles[cls];
  const int r = std::clamp(st.red, 0, 255), g = std::clamp(st.green, 0, 255),
            b = std::clamp(st.blue, 0, 255);
  // The leading 0 resets the previous run's attributes, so bold or underline does not carry over.
  // The sequence stays open for the additions below until the final "m".
  if (p->truecolor)
    fprintf(out, "\x1b[0;38;2;%d;%d;%d", r, g, b);
  else
    fprintf(out, "\x1b[0;%d", nearest_basic(r, g, b));
  const unsigned char font = attr & QS_FONT;
  // The font bits hold one value, so a run is bold or italic, but a class style that is bold adds
  // weight to an italic run too.
  if (font == QS_BOLD || st.bold) fputs(";1", out);
  if (font == QS_ITALIC) fputs(";3", out);
  if ((attr & QS_UNDERLINE) || st.underline) fputs(";4", out);
  fputc('m', out);
}

static void render_line(const OutputPane *p, const unsigned char *line) {
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  const unsigned char *runs = qline_runs(line);
  FILE *out = p->out;
  int col = 0;
  while (col < len) {
    unsigned char attr = 0;
    int end = attrrun_at(runs, col, &attr);
    // An end at or before col would stall the loop, and one past the text would read beyond it;
    // both are replaced by the end of the line.
    if (end <= col || end > len) end = len;
    if (p->terminal) put_attributes(p, out, attr);
    for (; col < end; ++col) {
      unsigned char ch = text[col];
      // In line-drawing runs the byte is a code for a box character, shown as Unicode or as its
      // ASCII substitute; a code without an entry is printed unchanged.
      if (attr & QS_LINES) {
        const BoxChar *box = box_char(ch);
        if (box && p->utf8)
          put_utf8(out, box->unicode);
        else
          fputc(box ? box->ascii : ch, out);
      } else if (ch >= 128 && p->utf8) {
        // Only bytes from 128 up get here, so the table index is never negative. With charset 1,
        // byte 128 becomes U+00C4; otherwise the byte is read as code page 1252, and one undefined
        // there shows as "?".
        const char32_t cp = charset == 1          ? MAC_HIGH[ch - 128]
                            : cp1252_defined(ch) ? cp1252_char(ch)
                                                 : U'?';
        put_utf8(out, cp);
      } else if (ch == 27 && p->terminal) {
        fputs("^[", out);  // an Esc in the text must not start a sequence
      } else {
        fputc(ch, out);
      }
    }
  }
  if (p->terminal) fputs("\x1b[0m", out);
}

// The pane shows nothing: a batch run's Results pane (the log is the run's
// output), or a pane with nowhere to show.
static bool pane_hidden(const OutputPane *p) {
  return !p->out || (p == &pane_results && eng_batch_mode != 0);
}

static void store_line(OutputPane *p, const unsigned char *line, int code) {
  const int32_t lowest = pane_lowest_top(p);
  if (p->follow_end && p->top < p->newest - p->rows) p->top = std::max(p->newest - p->rows, lowest);
  if (p->help_store && p->uses_help_store) {
    const int32_t size = qline_size(line);
    // A partial "ab", a partial "abc" and a finished "abcd" leave one stored line: the first is
    // added and the other two replace it.
    const int32_t n = p->last_was_final ? hlstore_append(p->help_store, line, size)
                                        : hlstore_replace_last(p->help_store, line, size);
    // A result of 0 or less leaves newest at the last line that was stored.
    if (n > 0) p->newest = n;
  } else if (p->ring) {
    const int32_t size = qline_size(line);
    const int32_t n = p->last_was_final ? ringbuf_add(p->ring, line, size)
                                        : ringbuf_replace_last(p->ring, line, size);
    if (n > 0) p->newest = n;
  } else if (p->last_was_final) {
    // With no store the lines are only counted, and replacements do not count again.
    ++p->newest;
  }
  // A --more-- line counts as unfinished too, so the next line takes its place.
  p->last_was_final = code == QSINK_LINE ? 1 : 0;
  if (p->follow_end) p->top = p->newest - p->rows;
  // Early on the value is negative: 10 lines in 25 rows give -15, which is raised to the oldest
  // line still kept.
  p->top = std::max(p->top, pane_lowest_top(p));
}

int pane_stream_sink(void *data, const unsigned char *line, int code) {
  auto *p = static_cast<OutputPane *>(data);
  if (code == QSINK_FOLLOW) {
    p->follow_end = 1;
    return 0;
  }
  if (code == QSINK_SHOW) {
    if (p->out) fflush(p->out);
    return 0;
  }
  // A Viewer pane answers at once, without storing or showing the prompt line.
  if (code == QSINK_MORE && p->kind == 1) return ' ';
  if ((code != QSINK_LINE && code != QSINK_PARTIAL && code != QSINK_MORE) || !line) return 0;
  // Comes before store_line, which works out the top row from the current number of rows.
  pane_check_terminal_size(p);
  // Read before store_line, which overwrites last_was_final for the new line.
  const bool replacing = !p->last_was_final;
  store_line(p, line, code);
  // Called once the line is stored, so a listener that reads the pane finds it there.
  if (p == &pane_results && pane_results_changed) pane_results_changed();
  int key = 0;
  if (pane_hidden(p)) {
    // Nobody sees a hidden pane, so a blank is returned as the key instead of waiting.
    if (code == QSINK_MORE) key = ' ';
  } else if (p->terminal) {
    // Partial and --more-- lines are rewritten in place.
    if (replacing || code != QSINK_LINE) fputs("\r\x1b[K", p->out);
    render_line(p, line);
    if (code == QSINK_LINE) fputc('\n', p->out);
    if (code == QSINK_MORE) {
      // The prompt line has no line end, so without a flush it could stay buffered while the key
      // is awaited.
      fflush(p->out);
      key = results_more_prompt();
      fputs("\r\x1b[K", p->out);
    }
  } else if (code == QSINK_LINE) {
    render_line(p, line);
    fputc('\n', p->out);
  } else if (code == QSINK_MORE) {
    // A window that shows the pane waits there for the key; plain output
    // has nobody to ask.
    key = p == &pane_results && pane_results_changed ? results_more_prompt() : ' ';
  }
  poll_step();
  return key;
}
