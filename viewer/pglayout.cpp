// Paginated output: counts the lines of each page, holds the lines of the
// last twelve of a page to choose a better break (before a command, after
// an empty line), writes page heads and command numbers through a private
// stream, and stops for good at the first request the sink refuses.
#include "viewer/pglayout.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/output/layout.h"

namespace {

// One hold buffer for the process: one paginated output runs at a time.
unsigned char hold[PGL_HOLD_LINES][PGL_HOLD_SLOT];
bool hold_busy = false;

bool is_command(const unsigned char *line) {
  int len = 0;
  const unsigned char *t = qline_text(line, &len);
  return len >= 2 && t[0] == '.' && t[1] == ' ';
}

bool is_empty(const unsigned char *line) {
  int len = 0;
  (void)qline_text(line, &len);
  return len == 0;
}

bool has_break(const unsigned char *line) { return markers_have(qline_markers(line), "\f"); }

// The private stream's sink keeps the line it made.
int copy_line(void *data, const unsigned char *line, int code) {
  auto *pl = static_cast<PageLayout *>(data);
  if (code == QSINK_LINE && line && qline_size(line) <= QRECORD_MAX) {
    memcpy(pl->line, line, (size_t)qline_size(line));
    pl->has_line = 1;
  }
  return 0;
}

// Lays out one line of Qtag text (literal when asked) through the private
// stream; null when it made none.
const unsigned char *make_line(PageLayout *pl, const std::string &qtag, const std::string &literal = "") {
  pl->has_line = 0;
  qstream_write(pl->priv, qtag.data(), qtag.size());
  if (!literal.empty()) qstream_write_text(pl->priv, literal.data(), literal.size());
  qstream_write(pl->priv, "\n", 1);
  return pl->has_line ? pl->line : nullptr;
}

bool doc_started(const PageLayout *pl) {
  return pl->state == PGS_STARTED || pl->state == PGS_PAGE_OPEN;
}

// The sink refused: end the document and close, once; nothing after.
void die(PageLayout *pl) {
  if (doc_started(pl) && !pl->doc_end_sent) {
    pl->doc_end_sent = 1;
    (void)pl->sink(pl->data, nullptr, PGL_DOC_END);
  }
  (void)pl->sink(pl->data, nullptr, PGL_CLOSE);
  pl->state = PGS_DEAD;
}

// Sends a request that produces output; false when the output has stopped.
bool send(PageLayout *pl, const unsigned char *line, int request) {
  if (pl->state == PGS_DEAD) return false;
  if (pl->sink(pl->data, line, request) != PGL_REFUSED) return true;
  die(pl);
  return false;
}

void end_page(PageLayout *pl) {
  if (pl->state == PGS_DEAD || pl->lines_on_page == 0) return;
  if (!send(pl, nullptr, PGL_PAGE_END)) return;
  pl->state = PGS_STARTED;
  pl->lines_on_page = 0;
}

const char *const weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};

// The longest header that fits the width, its newline counted.
std::string header_text(const PageLayout *pl) {
  const time_t now = time(nullptr);
  struct tm t{};
  localtime_r(&now, &t);
  const int page = pl->pages + 1;
  char buf[256];
  const char *wd = weekdays[t.tm_wday % 7], *mo = months[t.tm_mon % 12];
  // A text that fills its whole field has no end byte: it is never shown.
  const int n = (int)strnlen(pl->header_text, PGL_TEXT_SIZE);
  if (n < 80) {
    snprintf(buf, sizeof buf, "%.*s  %s %s %i %02i:%02i:%02i %i   Page %i", n, pl->header_text, wd, mo, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900, page);
    if ((int)strlen(buf) + 1 <= pl->width) return buf;
  }
  snprintf(buf, sizeof buf, "%s %s %i %02i:%02i:%02i %i   Page %i", wd, mo, t.tm_mday, t.tm_hour, t.tm_min,
           t.tm_sec, t.tm_year + 1900, page);
  if ((int)strlen(buf) + 1 <= pl->width) return buf;
  snprintf(buf, sizeof buf, "Page %i", page);
  if ((int)strlen(buf) + 1 <= pl->width) return buf;
  return "";
}

// The product's mark, right-aligned: a framed name and a line beside it.
const char *const logo_lines[] = {
    "{right:{c TLC}{hline 7}{c TRC}{space 30}}",
    "{right:{c |} Nuvra {c |}  Statistics and data analysis}",
    "{right:{c BLC}{hline 7}{c BRC}{space 30}}",
    "",
};

void logo_block(PageLayout *pl) {
  for (const char *l : logo_lines) {
    const unsigned char *line = make_line(pl, l);
    if (line && !send(pl, line, PGL_LINE)) return;
  }
  const struct {
    const char *label;
    const char *text;
  } names[] = {{"    User", pl->user_text}, {" Project", pl->project_text}};
  for (const auto &n : names) {
    const int len = (int)strlen(n.text);
    if (len == 0 || len + 10 >= pl->width) continue;
    const int pad = 21 - len > 0 ? 21 - len : 0;
    const std::string qtag =
        std::string("{right:") + n.label + ": " + n.text + "{space " + std::to_string(pad) + "}}";
    const unsigned char *line = make_line(pl, qtag);
    if (line && !send(pl, line, PGL_LINE)) return;
  }
}

void page_head(PageLayout *pl) {
  if (pl->state == PGS_OPENED) {
    pl->state = PGS_STARTED;
    if (!send(pl, nullptr, PGL_DOC_START)) return;
  }
  if (pl->length > 0) {
    const unsigned char *line = make_line(pl, "{txt}", header_text(pl));
    pl->state = PGS_PAGE_OPEN;
    if (!line || !send(pl, line, PGL_PAGE_START)) return;
  }
  if (++pl->pages == 1 && pl->width > 40 && pl->logo) logo_block(pl);
}

void place(PageLayout *pl, const unsigned char *line) {
  if (pl->state == PGS_DEAD) return;
  if (has_break(line)) end_page(pl);
  if (pl->state == PGS_DEAD) return;
  if (pl->lines_on_page == 0) page_head(pl);
  if (pl->state == PGS_DEAD) return;
  if (is_command(line)) {
    const int n = pl->cmd_counter++;
    if (pl->lmargin > 3) {
      const unsigned char *num = make_line(pl, "{txt}" + std::to_string(n));
      if (num && !send(pl, num, PGL_CMDNUMBER)) return;
    }
  }
  if (!send(pl, line, PGL_LINE)) return;
  ++pl->lines_on_page;
}

void place_held(PageLayout *pl, int from, int to) {
  for (int i = from; i < to; ++i) place(pl, hold[i]);
}

// Ends the page at the best break among the held lines.
void resolve(PageLayout *pl) {
  const int n = pl->held;
  pl->held = 0;
  int split = -1;
  for (int i = 0; i < n && split < 0; ++i)
    if (is_command(hold[i])) split = i;
  if (split < 0)
    for (int i = n - 1; i >= 0 && split < 0; --i)
      if (is_empty(hold[i])) split = i + 1;
  if (split < 0) split = n;
  place_held(pl, 0, split);
  end_page(pl);
  place_held(pl, split, n);
}

void finish(PageLayout *pl) {
  if (pl->state == PGS_DEAD || pl->state == PGS_FINISHED) return;
  const int n = pl->held;
  pl->held = 0;
  place_held(pl, 0, n);
  if (pl->state == PGS_DEAD) return;
  if (pl->state == PGS_PAGE_OPEN && !send(pl, nullptr, PGL_PAGE_END)) return;
  if (doc_started(pl)) {
    pl->doc_end_sent = 1;
    (void)pl->sink(pl->data, nullptr, PGL_DOC_END);
  }
  (void)pl->sink(pl->data, nullptr, PGL_CLOSE);
  pl->state = PGS_FINISHED;
}

void add_line(PageLayout *pl, const unsigned char *line) {
  if (pl->state == PGS_DEAD || pl->state == PGS_FINISHED) return;
  const bool zone = pl->length > 0 && pl->lines_on_page >= pl->length - PGL_HOLD_LINES;
  if (!zone) {
    place(pl, line);
    return;
  }
  if (has_break(line)) {
    resolve(pl);
    place(pl, line);
    return;
  }
  if (qline_size(line) > PGL_HOLD_SLOT) {
    // Too long to hold: it goes out now, after the lines held before it.
    const int n = pl->held;
    pl->held = 0;
    place_held(pl, 0, n);
    place(pl, line);
    return;
  }
  memcpy(hold[pl->held++], line, (size_t)qline_size(line));
  if (pl->held == PGL_HOLD_LINES) resolve(pl);
}

int ask(pglayout_sink sink, void *data, int given, int request) {
  return given == -1 ? sink(data, nullptr, request) : given;
}

}  // namespace

int pglayout_begin(qstream *source, PageLayout *pl, pglayout_sink sink, void *data, int width, int length,
                   int lmargin, int tmargin, bool logo) {
  assert(!hold_busy && "one paginated output at a time");
  char texts[3][PGL_TEXT_SIZE];
  memcpy(texts[0], pl->header_text, PGL_TEXT_SIZE);
  memcpy(texts[1], pl->user_text, PGL_TEXT_SIZE);
  memcpy(texts[2], pl->project_text, PGL_TEXT_SIZE);
  memset(pl, 0, sizeof *pl);
  memcpy(pl->header_text, texts[0], PGL_TEXT_SIZE);
  memcpy(pl->user_text, texts[1], PGL_TEXT_SIZE);
  memcpy(pl->project_text, texts[2], PGL_TEXT_SIZE);
  pl->user_text[PGL_TEXT_SIZE - 1] = pl->project_text[PGL_TEXT_SIZE - 1] = 0;
  pl->state = PGS_NEW;
  pl->logo = logo ? 1 : 0;
  pl->sink = sink;
  pl->data = data;
  pl->priv = qstream_new();
  if (!pl->priv) {
    pl->state = PGS_DEAD;
    return 9813;
  }
  pl->priv->more_on = 0;
  hold_busy = true;
  if (sink(data, nullptr, PGL_OPEN) == PGL_REFUSED) {
    pl->state = PGS_DEAD;
    return 0;
  }
  pl->state = PGS_OPENED;
  pl->width = ask(sink, data, width, PGL_ASK_WIDTH);
  if (pl->width < 20 || pl->width > 255) pl->width = 79;
  pl->length = ask(sink, data, length, PGL_ASK_LENGTH);
  if (pl->length <= 12) pl->length = 0;
  pl->lmargin = ask(sink, data, lmargin, PGL_ASK_LEFT);
  pl->tmargin = ask(sink, data, tmargin, PGL_ASK_TOP);
  pl->cmd_counter = 1;
  if (source) {
    qstream_set_sink(source, pglayout_add, pl);
    qstream_set_linesize(source, pl->width);
  }
  qstream_set_sink(pl->priv, copy_line, pl);
  qstream_set_linesize(pl->priv, pl->width);
  return 0;
}

int pglayout_add(void *layout, const unsigned char *line, int code) {
  auto *pl = static_cast<PageLayout *>(layout);
  if (code == QSINK_LINE && line) add_line(pl, line);
  else if (code == QSINK_CLOSE || code == PGL_DOC_END) finish(pl);
  return 0;
}

void pglayout_end(PageLayout *pl) {
  finish(pl);
  if (pl->priv) {
    qstream_close(pl->priv);
    pl->priv = nullptr;
    hold_busy = false;
  }
}
