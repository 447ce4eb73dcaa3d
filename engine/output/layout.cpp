// The Qtag layout engine: splits Qtag text into plain runs, tabs and
// directives, places characters at the line width, keeps links open across
// wrapped lines, packs and delivers finished lines, and runs --more--.
#include "engine/output/layout.h"

#include <csignal>
#include <cstring>

#include "engine/output/parafill.h"
#include "engine/output/qtag.h"
#include "w/console.h"
#include "w/pump.h"

// Two-byte fields of the laid-out line are little-endian, written and read
// byte by byte so that no unaligned access is made.
static void put16(unsigned char *b, int off, int v) {
  // The low byte comes first: 300 (0x12c) is stored as 0x2c, 0x01, and get16 rebuilds it as 0x2c |
  // (0x01 << 8).
  b[off] = (unsigned char)(v & 0xff);
  b[off + 1] = (unsigned char)((v >> 8) & 0xff);
}
static int get16(const unsigned char *b, int off) { return b[off] | (b[off + 1] << 8); }

// Source of the paragraph indent in line_begin and of the two blanks that stand for a tab in a
// paragraph.
static constexpr char BLANKS[] =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                ";

// ---- placing characters ------------------------------------------------

void line_append(qstream *s, const char *chars, size_t n) {
  if (n == 0 || s->column >= QLINE_MAX) return;
  // What does not fit in QLINE_MAX is dropped, not wrapped; wrapping at linesize is the work of
  // layout_chars. run_end keeps columns in single bytes, so the limit must stay within 255.
  if ((size_t)s->column + n > (size_t)QLINE_MAX) n = (size_t)(QLINE_MAX - s->column);
  int last = s->nruns - 1;
  int start = last > 0 ? s->run_end[last - 1] : 0;
  if (s->run_attr[last] != s->style) {
    // A run without text is restyled instead of being left behind empty. A new run therefore opens
    // only after a non-empty one, and a line cannot hold more runs than characters, apart from the
    // single empty run of a new line.
    if (s->run_end[last] == start) {
      s->run_attr[last] = s->style;
    } else {
      last = s->nruns++;
      s->run_attr[last] = s->style;
    }
  }
  memcpy(s->text + s->column, chars, n);
  s->column += (int32_t)n;
  s->run_end[last] = (unsigned char)s->column;
  s->line_fresh = 0;
}

// Appends characters that fit; in paragraph mode the blank that does not
// break words is shown as a blank (on a copy, never the caller's text).
static void append_shown(qstream *s, const char *p, size_t n) {
  if (s->mode == QM_PARA && memchr(p, QFIXED_BLANK, n)) {
    char buf[QLINE_MAX + 1];
    if (n > (size_t)QLINE_MAX) n = QLINE_MAX;
    for (size_t i = 0; i < n; ++i) buf[i] = p[i] == QFIXED_BLANK ? ' ' : p[i];
    line_append(s, buf, n);
    return;
  }
  line_append(s, p, n);
}

// Fills the line up to linesize, emits it and goes on in a continuation line. With linesize 80,
// column 70 and 25 characters, 10 go out, the next line starts with "> " and takes the other 15. A
// line that is exactly full stays open, so a newline after it does not yield an extra empty line.
void layout_chars(qstream *s, const char *p, size_t n) {
  while (n > 0) {
    size_t fit = s->column < s->linesize ? (size_t)(s->linesize - s->column) : 0;
    // Without this, a linesize no wider than the prefix of a new line would give fit 0 on each
    // pass and the loop would not end.
    if (fit == 0 && s->line_fresh) fit = 1;  // a width too small still moves on
    if (n <= fit) {
      append_shown(s, p, n);
      return;
    }
    append_shown(s, p, fit);
    line_emit(s);
    line_begin(s, true);
    p += fit;
    n -= fit;
  }
}

// Only a newline in the last place is looked at, and it ends the line. When newline_ends_line is
// 0, that one newline is swallowed instead and the flag is set again for the next.
void layout_run(qstream *s, const char *from, const char *to) {
  if (from >= to) return;
  if (s->mode == QM_PARA) {
    layout_words(s, from, to);
    return;
  }
  if (to[-1] == '\n') {
    layout_chars(s, from, (size_t)(to - 1 - from));
    if (s->newline_ends_line) {
      line_emit(s);
      line_begin(s, false);
    } else {
      s->newline_ends_line = 1;
    }
    return;
  }
  layout_chars(s, from, (size_t)(to - from));
}

// Plain text with tabs: two blanks in a paragraph, the tab directive in
// Qtag lines.
static void layout_plain(qstream *s, const char *from, const char *to) {
  static constexpr char TAB[] = "tab";
  while (from < to) {
    const char *tab = static_cast<const char *>(memchr(from, '\t', (size_t)(to - from)));
    if (!tab) {
      layout_run(s, from, to);
      return;
    }
    // The text before the tab must be placed first, since the tab directive works from the column
    // reached so far.
    layout_run(s, from, tab);
    if (s->mode == QM_PARA)
      layout_run(s, BLANKS, BLANKS + 2);
    else
      (void)qtag_dispatch(s, TAB, TAB + 3);
    from = tab + 1;
  }
}

// Finds the brace that closes the one at "at", counting nested pairs: in "{a {b} c}" the depth
// runs 1, 2, 1, 0 and the result is the last character. Null when "at" is not on an opening brace
// or the text ends before the depth is back at 0.
const char *match_brace(const char *at, const char *end) {
  if (at >= end || *at != '{') return nullptr;
  int depth = 0;
  for (const char *p = at; p < end; ++p) {
    if (*p == '{') {
      ++depth;
    } else if (*p == '}') {
      if (--depth == 0) return p;
    }
  }
  return nullptr;
}

// ---- laying out a write ------------------------------------------------

static void layout_asis(qstream *s, const char *text, size_t len) {
  if (s->skip_first_newline) {
    s->skip_first_newline = 0;
    if (text[0] == '\n') {
      ++text;
      // A write of just the newline ends here; the test of text[len - 1] below needs at least one
      // character.
      if (--len == 0) return;
    }
  }
  if (text[len - 1] == '\n') {
    layout_chars(s, text, len - 1);
    line_emit(s);
    line_begin(s, false);
  } else {
    layout_chars(s, text, len);
  }
}

// Old-style help text: complete input lines are laid out one by one; an
// incomplete one waits in the held buffer for the next write, and a line
// longer than the buffer is laid out in pieces.
static void layout_oldhelp(qstream *s, const char *text, size_t len) {
  if (s->skip_first_newline) {
    s->skip_first_newline = 0;
    if (text[0] == '\n') {
      ++text;
      --len;
    }
  }
  while (len > 0) {
    const char *nl = static_cast<const char *>(memchr(text, '\n', len));
    size_t n = nl ? (size_t)(nl - text) : len;
    // One byte of the buffer stays free, so held_len reaches QHELD_MAX - 1 at most and the
    // subtraction does not go below 0.
    size_t room = (size_t)(QHELD_MAX - 1 - s->held_len);
    size_t take = n < room ? n : room;
    memcpy(s->held + s->held_len, text, take);
    s->held_len += (int32_t)take;
    text += take;
    len -= take;
    // True when a newline was found or the buffer filled up before the end of the text. Otherwise
    // the piece just stored is an incomplete line and waits.
    if (take < n || nl) {
      // The newline is consumed only once all the text before it was taken; after a piece of a
      // long line it is still ahead and ends the last piece.
      if (nl && take == n) {
        ++text;
        --len;
      }
      // The line is copied out and held_len cleared before it is laid out, so that a nested write
      // finds the held buffer empty instead of joining this line to itself.
      char line[QHELD_MAX];
      size_t ln = (size_t)s->held_len;
      memcpy(line, s->held, ln);
      s->held_len = 0;
      qtag_help_line(s, line, line + ln);
      line_emit(s);
      line_begin(s, false);
    }
  }
}

// The held start of a directive, joined with as much new text as fits.
static void layout_join_held(qstream *s, const char *text, size_t len) {
  // Each pass clears held_len and lays out the joined text; if the directive is still open,
  // layout_scan holds it again and the loop adds more. A join that fills all QHELD_MAX bytes is
  // too long to be held again, so its brace is then laid out as text and the loop cannot stall.
  while (s->held_len > 0 && len > 0) {
    char buf[QHELD_MAX];
    size_t h = (size_t)s->held_len;
    memcpy(buf, s->held, h);
    size_t take = len < QHELD_MAX - h ? len : QHELD_MAX - h;
    memcpy(buf + h, text, take);
    s->held_len = 0;
    qstream_layout(s, buf, h + take);
    text += take;
    len -= take;
  }
  if (len > 0) qstream_layout(s, text, len);
}

// SCAN_DONE means that the whole text was used or held; SCAN_SWITCHED that the rest must be laid
// out under another mode.
enum ScanEnd { SCAN_DONE, SCAN_SWITCHED };

// Lays out plain runs and directives; stops after a directive that changed
// the mode, with *pp at the rest of the text.
static ScanEnd layout_scan(qstream *s, const char **pp, const char *end) {
  const char *p = *pp;
  for (;;) {
    const char *brace = static_cast<const char *>(memchr(p, '{', (size_t)(end - p)));
    if (!brace) break;
    layout_plain(s, p, brace);
    const char *close = match_brace(brace, end);
    if (close) {
      // Taken before the directive runs, so that the comparison afterwards shows a mode switch
      // made inside it.
      uint32_t serial = s->mode_serial;
      if (qtag_dispatch(s, brace + 1, close) == 1) {
        // A result of 1 makes the brace ordinary text. Scanning resumes right after it, not after
        // its closing brace, so directives nested inside are still carried out.
        layout_run(s, brace, brace + 1);
        p = brace + 1;
        continue;
      }
      p = close + 1;
      if (s->mode_serial != serial) {
        *pp = p;
        return SCAN_SWITCHED;
      }
      continue;
    }
    // A directive may be split between writes: "see {hel" lays out "see " and holds "{hel", which
    // the next write can complete. If the text ends in a newline, or the rest is too long for the
    // buffer, the brace is plain text instead.
    if (end[-1] != '\n' && end - brace < QHELD_MAX) {
      s->held_len = (int32_t)(end - brace);
      memcpy(s->held, brace, (size_t)s->held_len);
      return SCAN_DONE;
    }
    layout_run(s, brace, brace + 1);
    p = brace + 1;
  }
  layout_plain(s, p, end);
  return SCAN_DONE;
}

// Lays out one write, or a part of one, under the current mode. It is re-entered for text joined
// to a held directive. Held text must be dealt with before new text is scanned, or the two would
// come out in the wrong order.
void qstream_layout(qstream *s, const char *text, size_t len) {
  const char *p = text;
  const char *end = text + len;
  // Each pass lays out the rest of the write under the mode in force; a
  // directive that switched modes starts a new pass (a loop, not a
  // recursion, however many switches a line holds).
  while (p < end) {
    if (s->mode == QM_ASIS) {
      layout_asis(s, p, (size_t)(end - p));
      return;
    }
    if (s->mode == QM_OLDHELP) {
      layout_oldhelp(s, p, (size_t)(end - p));
      return;
    }
    s->skip_first_newline = 0;
    if (s->held_len > 0) {
      layout_join_held(s, p, (size_t)(end - p));
      return;
    }
    bool top = s->layout_depth == 0;
    ++s->layout_depth;
    if (s->mode == QM_PARA && top) {
      // A blank line ends the paragraph only if the previous outermost write ended in a newline;
      // otherwise it merely finishes the line that write began. The blank write itself is used up
      // by the switch.
      if (s->last_eol == '\n' && para_blank_line(p, (size_t)(end - p))) {
        qstream_set_mode(s, QM_QTAG);
        return;
      }
      s->last_eol = end[-1] == '\n' ? '\n' : 0;
    }
    if (s->mode == QM_QTAG && s->drop_next_newline) {
      s->drop_next_newline = 0;
      // Drops a single newline at the start of the text; if that was all of it, nothing is left to
      // scan.
      if (*p == '\n' && ++p == end) {
        --s->layout_depth;
        return;
      }
    }
    if (layout_scan(s, &p, end) == SCAN_DONE) {
      --s->layout_depth;
      return;
    }
  }
}

void qstream_end_mode(qstream *s) {
  switch (s->mode) {
    case QM_PARA:
      layout_end_paragraph(s);
      return;
    case QM_QTAG:
    case QM_OLDHELP:
      // The added newline keeps an unfinished directive from being held again: layout_scan then
      // lays it out as plain text. In old help it completes the held line.
      if (s->held_len > 0) qstream_layout(s, "\n", 1);
      [[fallthrough]];
    case QM_ASIS:
      // line_fresh is 1 when nothing was placed since line_begin, so no empty line is put out at
      // the end.
      if (!s->line_fresh) line_emit(s);
      return;
    default:
      return;
  }
}

// ---- lines -------------------------------------------------------------

void line_begin(qstream *s, bool continuation) {
  // line_emit has normally moved an open link from state 2 to 3 already. A line begun without it
  // gets the same treatment here, so that link_reopen below carries the link over.
  if (s->link_state == 2) {
    links_reset(s);
    s->link_state = 3;
  }
  s->column = 0;
  s->nruns = 1;
  s->run_attr[0] = s->style;
  s->run_end[0] = 0;
  if (s->mode == QM_PARA) {
    // The indent is used only if it leaves at least 6 columns: with linesize 20, 14 is applied and
    // 15 ignored. It is written in style 2 whatever style is in force.
    if (s->par_indent1 > 0 && s->par_indent1 < s->linesize - 5) {
      unsigned char saved = s->style;
      s->style = 2;
      line_append(s, BLANKS, (size_t)s->par_indent1);
      s->style = saved;
    }
    // par_indent1 serves one line; from the next line on par_indent2 applies.
    s->par_indent1 = s->par_indent2;
  }
  if (continuation) line_append(s, "> ", 2);
  links_reset(s);
  // Reopened only after the indent and the "> " are placed, so the link starts at the first column
  // of real text and does not cover them.
  link_reopen(s);
  markers_reset(s);
  // Must come last, as line_append clears the flag when it writes the indent or the prefix.
  s->line_fresh = 1;
}

// Packs the line into one record: a 10-byte header, then links, markers, style runs and text, and
// returns its size. For "abc" in one style, without links or markers, the links start at 10,
// markers at 13, runs at 14 and text at 18; with the final NUL the size is 22.
int qtag_line_pack(const qstream *s, unsigned char *buf, bool continuation) {
  int off = 10;
  memcpy(buf + off, s->links, (size_t)s->link_end);
  off += s->link_end;
  buf[off++] = 0;
  buf[off++] = 0;
  int markers_at = off;
  memcpy(buf + off, s->markers, (size_t)s->marker_end);
  off += s->marker_end;
  // This empty name ends the marker list; markers_have stops at it.
  buf[off++] = 0;
  int runs_at = off;
  // The first byte is the number of runs less one, the second the start column of the first run;
  // then come pairs of style and end column, the end exclusive. Readers therefore loop up to and
  // including the first byte.
  buf[off++] = (unsigned char)(s->nruns - 1);
  buf[off++] = 0;
  for (int i = 0; i < s->nruns; ++i) {
    buf[off++] = s->run_attr[i];
    buf[off++] = s->run_end[i];
  }
  int text_at = off;
  memcpy(buf + off, s->text, (size_t)s->column);
  off += s->column;
  buf[off++] = 0;
  put16(buf, 0, off);
  put16(buf, 2, markers_at);
  put16(buf, 4, runs_at);
  put16(buf, 6, text_at);
  buf[8] = continuation ? 1 : 0;
  buf[9] = (unsigned char)(s->column + 1);
  return off;
}

// The line's text with a newline, box codes as "+", "-" and "|", to the
// text logs.
static void log_line_text(qstream *s, const unsigned char *text, int len,
                          const unsigned char *runs) {
  // Works on a copy, since the line's own text must keep its box codes; the spare room takes the
  // newline.
  unsigned char buf[QLINE_MAX + 2];
  memcpy(buf, text, (size_t)len);
  if (attrrun_has_lines(runs)) attrrun_lines_to_ascii(runs, buf);
  buf[len] = '\n';
  logset_write(&s->text_logs, s->text_log_buf, reinterpret_cast<const char *>(buf),
               (size_t)len + 1);
}

// Counts a delivered line and prompts once page_length lines have passed; a page_length of 0 turns
// this off. The key is not needed here because qstream_more itself acts on it.
static void count_for_more(qstream *s) {
  if (s->page_length > 0 && s->more_on && ++s->lines_since_more >= s->page_length)
    (void)qstream_more(s);
}

// Delivers the line to the logs and the sink but does not clear it; line_begin must follow.
void line_emit(qstream *s) {
  // Done even when there is no output, so that the link gets its end column and line_begin can
  // reopen it on the next line.
  link_close(s, 1);
  if (s->text_logs.count == 0 && !s->sink) return;
  unsigned char rec[QRECORD_MAX];
  if (s->mode == QM_PARA && s->sink) ++s->par_lines;
  qtag_line_pack(s, rec, s->mode == QM_PARA && s->par_lines > 1);
  if (s->text_logs.count > 0) log_line_text(s, s->text, s->column, qline_runs(rec));
  if (!s->sink) return;
  s->sink(s->sink_data, rec, QSINK_LINE);
  count_for_more(s);
}

void line_flush_partial(qstream *s) {
  if (!s->sink) return;
  if (!s->line_fresh) {
    unsigned char rec[QRECORD_MAX];
    link_close(s, 1);
    // Tests > 0 where line_emit tests > 1, because this line is not yet counted: on the second
    // line of a paragraph par_lines is 1 here and becomes 2 in line_emit.
    qtag_line_pack(s, rec, s->mode == QM_PARA && s->par_lines > 0);
    s->sink(s->sink_data, rec, QSINK_PARTIAL);
    // The line goes on after this, so the link just closed for the record is opened again.
    link_reopen(s);
  }
  s->sink(s->sink_data, nullptr, QSINK_SHOW);
}

// Delivers a line that is already packed. The result is the key pressed at --more--, 'q' meaning a
// break, or 0 if there was no prompt.
int qstream_put_line(qstream *s, const unsigned char *line, bool to_logs) {
  if (to_logs && s->text_logs.count > 0) {
    int len = 0;
    const unsigned char *text = qline_text(line, &len);
    log_line_text(s, text, len, qline_runs(line));
  }
  if (!s->sink) return 0;
  s->sink(s->sink_data, line, QSINK_LINE);
  if (s->page_length > 0 && s->more_on && ++s->lines_since_more >= s->page_length)
    return qstream_more(s);
  return 0;
}

// ---- --more-- ----------------------------------------------------------

static unsigned char more_line[80];
static bool more_ready = false;

static int capture_more(void *, const unsigned char *line, int code) {
  // A record that does not fit in more_line is ignored, so more_ready stays false and qstream_more
  // does not prompt.
  if (code == QSINK_LINE && line && qline_size(line) < (int)sizeof more_line) {
    memcpy(more_line, line, (size_t)qline_size(line));
    more_ready = true;
  }
  return 0;
}

// Lays out the prompt through a temporary stream whose sink, capture_more, keeps the packed line.
// It has to run before the first prompt.
void qstream_make_more_line() {
  static constexpr char MORE[] = "{clearmore:{hline 2}more{hline 2}}\n";
  qstream *t = qstream_new();
  if (!t) return;
  qstream_set_sink(t, capture_more, nullptr);
  qstream_write(t, MORE, sizeof MORE - 1);
  qstream_close(t);
}

const unsigned char *qstream_more_line() { return more_ready ? more_line : nullptr; }

int qstream_more(qstream *s) {
  const unsigned char *ml = qstream_more_line();
  if (!s->sink || !s->more_on || !ml) return 0;
  int key = s->sink(s->sink_data, ml, QSINK_MORE);
  // 3 is the code of Ctrl-C. The break handler is called directly, as if the signal had arrived.
  if (key == 3 || key == 'q') {
    break_signal_handler(SIGINT);
    s->lines_since_more = 0;
    return 'q';
  }
  if (key == 10 || key == 13 || key == 'l') {
    // Leaves the counter at the limit, so the next line prompts again: with page_length 24 it
    // becomes 25. Enter or 'l' thus shows one line, other keys a whole page.
    s->lines_since_more = s->page_length;
    return key;
  }
  s->lines_since_more = 0;
  return key;
}

// ---- links and markers -------------------------------------------------

void links_reset(qstream *s) {
  // Byte 0 is the number of links; entries follow from byte 1.
  s->links[0] = 0;
  s->link_end = 1;
  s->link_open = -1;
}

// link_state is 1 with no link, 2 while one is open on the line, and 3 when it was closed but is
// to be resumed by link_reopen.
void links_init(qstream *s) {
  s->link_state = 1;
  links_reset(s);
}

// Appends an entry: start column, end column (0 while open), kind, data length with its NUL, data.
// "abc" takes 4 + 3 + 1 = 8 bytes. Returns true, adding nothing, when the length does not fit a
// byte or the block is full. The caller sets link_state.
bool link_add_run(qstream *s, int kind, const char *data) {
  size_t len = strlen(data);
  if (len + 1 > 255 || (size_t)s->link_end + len + 8 > (size_t)QLINK_BLOCK) return true;
  int off = s->link_end;
  s->links[off] = (unsigned char)s->column;
  s->links[off + 1] = 0;
  s->links[off + 2] = (unsigned char)kind;
  s->links[off + 3] = (unsigned char)(len + 1);
  memcpy(s->links + off + 4, data, len + 1);
  s->link_end += 4 + (int32_t)len + 1;
  s->links[0]++;
  s->link_open = off;
  return false;
}

// Ends the open link at the current column, or with how 2 drops all links of the line. link_open
// is kept for a link with text, so link_reopen can continue the same entry on this line.
void link_close(qstream *s, int how) {
  if (s->link_state != 2) return;
  if (how == 2) {
    links_reset(s);
  } else if (s->link_open >= 0) {
    if (s->links[s->link_open] < s->column) {
      s->links[s->link_open + 1] = (unsigned char)s->column;
    } else {
      // A link that covers no text is removed. It is the last entry, so moving link_end back is
      // enough.
      s->link_end = s->link_open;
      s->links[0]--;
      s->link_open = -1;
    }
  }
  s->link_state = 3;
}

void link_reopen(qstream *s) {
  if (s->link_state != 3) return;
  if (s->link_open >= 0) {
    // Same line: clearing the end column continues the old entry. After links_reset link_open is
    // -1 and a new entry is made from the pending kind and data.
    s->links[s->link_open + 1] = 0;
  } else if (link_add_run(s, s->link_kind_pending, s->link_data_pending)) {
    s->link_state = 1;
    s->link_kind_pending = 0;
    return;
  }
  s->link_state = 2;
}

// Ends the link for good: what is already on the line remains a link, but following lines do not
// reopen it.
void link_cancel(qstream *s) {
  if (s->link_state == 2) link_close(s, 1);
  if (s->link_state == 3) {
    s->link_state = 1;
    s->link_open = -1;
    s->link_kind_pending = 0;
  }
}

void markers_reset(qstream *s) { s->marker_end = 0; }

bool qtag_marker_add(qstream *s, const char *name) {
  size_t len = strlen(name);
  if (len > 32) len = 32;
  // Counts the name's NUL and one byte more, for the empty name that ends the list. True means
  // that the marker was refused.
  if (len == 0 || (size_t)s->marker_end + len + 2 > (size_t)QMARKER_MAX) return true;
  memcpy(s->markers + s->marker_end, name, len);
  s->markers[s->marker_end + len] = 0;
  s->marker_end += (int32_t)len + 1;
  return false;
}

bool markers_have(const unsigned char *list, const char *name) {
  // An empty name is the end mark of the list, so it cannot be looked up.
  if (!*name) return false;
  for (const char *p = reinterpret_cast<const char *>(list); *p; p += strlen(p) + 1)
    if (strcmp(p, name) == 0) return true;
  return false;
}

// ---- readers of a laid-out line ----------------------------------------

int qline_size(const unsigned char *line) { return get16(line, 0); }
const unsigned char *qline_links(const unsigned char *line) { return line + 10; }
const unsigned char *qline_markers(const unsigned char *line) { return line + get16(line, 2); }
const unsigned char *qline_runs(const unsigned char *line) { return line + get16(line, 4); }
const unsigned char *qline_text(const unsigned char *line, int *len) {
  // The text is the record's last field, ended by a NUL: its length comes
  // from the 16-bit offsets, as the byte that holds length + 1 wraps to 0
  // for a line of 255 characters.
  const int at = get16(line, 6);
  // For the "abc" record this is 22 - 18 - 1 = 3, the 1 being the final NUL.
  const int n = get16(line, 0) - at - 1;
  *len = n > 0 ? n : 0;
  return line + at;
}

// Gives the style at a column and returns the end of its run, so a caller can step from run to
// run. With runs ending at 5 and 9, column 5 belongs to the second and 9 is returned. Past the
// last run both style and result are 0.
int attrrun_at(const unsigned char *runs, int column, unsigned char *attr) {
  int n = runs[0];
  int start = runs[1];
  for (int i = 0; i <= n; ++i) {
    int end = runs[2 + 2 * i + 1];
    if (start <= column && column < end) {
      *attr = runs[2 + 2 * i];
      return end;
    }
    start = end;
  }
  *attr = 0;
  return 0;
}

// The codes 1 to 8 index PIECES directly, slot 0 being a filler. The characters "-", "|" and "+"
// count as box pieces too, so callers must first check that the run has QS_LINES.
const BoxChar *box_char(unsigned char ch) {
  static constexpr BoxChar PIECES[9] = {
      {0, 0, 0},
      {0x252c, '-', BOX_LEFT | BOX_RIGHT | BOX_DOWN},  // top tee
      {0x2534, '-', BOX_LEFT | BOX_RIGHT | BOX_UP},    // bottom tee
      {0x251c, '|', BOX_UP | BOX_DOWN | BOX_RIGHT},    // left tee
      {0x2524, '|', BOX_UP | BOX_DOWN | BOX_LEFT},     // right tee
      {0x2518, '+', BOX_LEFT | BOX_UP},                // bottom-right corner
      {0x2514, '+', BOX_RIGHT | BOX_UP},               // bottom-left corner
      {0x2510, '+', BOX_LEFT | BOX_DOWN},              // top-right corner
      {0x250c, '+', BOX_RIGHT | BOX_DOWN},             // top-left corner
  };
  static constexpr BoxChar DASH{0x2500, '-', BOX_LEFT | BOX_RIGHT};
  static constexpr BoxChar BAR{0x2502, '|', BOX_UP | BOX_DOWN};
  static constexpr BoxChar PLUS{0x253c, '+', BOX_LEFT | BOX_RIGHT | BOX_UP | BOX_DOWN};
  if (ch >= 1 && ch <= 8) return &PIECES[ch];
  if (ch == '-') return &DASH;
  if (ch == '|') return &BAR;
  if (ch == '+') return &PLUS;
  return nullptr;
}

unsigned char box_char_ascii(unsigned char ch) {
  const BoxChar *b = box_char(ch);
  return b ? b->ascii : ch;
}

bool attrrun_has_lines(const unsigned char *runs) {
  for (int i = 0; i <= runs[0]; ++i)
    if (runs[2 + 2 * i] & QS_LINES) return true;
  return false;
}

void attrrun_lines_to_ascii(const unsigned char *runs, unsigned char *text) {
  int start = runs[1];
  for (int i = 0; i <= runs[0]; ++i) {
    int end = runs[2 + 2 * i + 1];
    if (runs[2 + 2 * i] & QS_LINES) {
      // One byte replaces one byte, so run and link columns stay valid.
      for (int c = start; c < end; ++c) text[c] = box_char_ascii(text[c]);
    }
    start = end;
  }
}

int outrun_count(const unsigned char *links) { return links[0]; }

const unsigned char *outrun_get(const unsigned char *links, int index) {
  if (index < 0 || index >= links[0]) return nullptr;
  const unsigned char *p = links + 1;
  // Entries differ in length: 4 fixed bytes plus the data, whose length in p[3] includes the NUL.
  for (int i = 0; i < index; ++i) p += 4 + p[3];
  return p;
}

const unsigned char *outrun_find(const unsigned char *links, int column, int *index) {
  const unsigned char *p = links + 1;
  for (int i = 0; i < links[0]; ++i) {
    // The end is exclusive. An entry still open has end 0 and matches no column, which is why
    // links are closed before a line is packed.
    if (p[0] <= column && column < p[1]) {
      *index = i;
      return p;
    }
    p += 4 + p[3];
  }
  *index = -1;
  return nullptr;
}

const char *outrun_data(const unsigned char *run, int *kind) {
  if (!run) {
    *kind = 0;
    return nullptr;
  }
  *kind = run[2];
  // Points into the record itself, so it is valid only as long as the record.
  return reinterpret_cast<const char *>(run + 4);
}
