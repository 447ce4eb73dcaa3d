// The pane sink on a terminal or a plain file: finished lines are printed,
// the unfinished line is rewritten in place on a terminal, and the --more--
// prompt waits for a key.
#include "engine/output/pane.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/output/layout.h"
#include "engine/output/qstream.h"
#include "engine/session/settings.h"
#include "viewer/morekey.h"
#include "w/console.h"

OutputPane pane_results = {0, nullptr, 0, 0, 1, 1, 0};

void pane_init(OutputPane *pane) {
  pane->kind = -1;
  pane->out = nullptr;
  pane->terminal = 0;
  pane->utf8 = 0;
  pane->follow_end = 0;
  pane->last_was_final = 1;
  pane->newest = 0;
}

static bool locale_is_utf8() {
  const char *vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char *v : vars) {
    const char *val = getenv(v);
    if (!val || !*val) continue;
    char low[64];
    size_t n = 0;
    for (; val[n] && n + 1 < sizeof low; ++n) low[n] = (char)tolower((unsigned char)val[n]);
    low[n] = 0;
    return strstr(low, "utf-8") || strstr(low, "utf8");
  }
  return false;
}

void pane_attach(OutputPane *pane, FILE *out) {
  pane->out = out;
  pane->terminal = isatty(fileno(out)) ? 1 : 0;
  pane->utf8 = pane->terminal && locale_is_utf8() ? 1 : 0;
}

// Box pieces 1-8 and the three line characters, as UTF-8.
static const char *box_utf8(unsigned char ch) {
  switch (ch) {
    case 1: return "\u252c";
    case 2: return "\u2534";
    case 3: return "\u251c";
    case 4: return "\u2524";
    case 5: return "\u2518";
    case 6: return "\u2514";
    case 7: return "\u2510";
    case 8: return "\u250c";
    case '-': return "\u2500";
    case '|': return "\u2502";
    case '+': return "\u253c";
    default: return nullptr;
  }
}

static char box_ascii(unsigned char ch) {
  if (ch == 1 || ch == 2) return '-';
  if (ch == 3 || ch == 4) return '|';
  if (ch >= 5 && ch <= 8) return '+';
  return (char)ch;
}

// Windows Latin-1 bytes 128-159 as Unicode code points (0: no character).
static constexpr uint16_t CP1252_HIGH[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

static void put_utf8(FILE *out, unsigned cp) {
  if (cp < 0x80) {
    fputc((int)cp, out);
  } else if (cp < 0x800) {
    fputc((int)(0xc0 | (cp >> 6)), out);
    fputc((int)(0x80 | (cp & 0x3f)), out);
  } else {
    fputc((int)(0xe0 | (cp >> 12)), out);
    fputc((int)(0x80 | ((cp >> 6) & 0x3f)), out);
    fputc((int)(0x80 | (cp & 0x3f)), out);
  }
}

// Terminal attributes of a style attribute byte.
static void put_attributes(FILE *out, unsigned char attr) {
  fputs("\x1b[0", out);
  unsigned char font = attr & QS_FONT;
  switch (attr & QS_CLASS) {
    case 1: fputs(";1", out); break;     // result
    case 4: fputs(";31", out); break;    // error
    case 5: fputs(";1", out); break;     // input
    case 6: fputs(";34", out); break;    // link
    case 7: fputs(";1;36", out); break;  // highlight
    default: break;
  }
  if (font == QS_BOLD) fputs(";1", out);
  if (font == QS_ITALIC) fputs(";3", out);
  if (attr & QS_UNDERLINE) fputs(";4", out);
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
    if (end <= col || end > len) end = len;
    if (p->terminal) put_attributes(out, attr);
    for (; col < end; ++col) {
      unsigned char ch = text[col];
      if (attr & QS_LINES) {
        const char *u = p->utf8 ? box_utf8(ch) : nullptr;
        if (u)
          fputs(u, out);
        else
          fputc(box_ascii(ch), out);
      } else if (ch >= 128 && p->utf8 && charset == 0) {
        unsigned cp = ch < 160 ? CP1252_HIGH[ch - 128] : ch;
        put_utf8(out, cp ? cp : '?');
      } else {
        fputc(ch, out);
      }
    }
  }
  if (p->terminal) fputs("\x1b[0m", out);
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
  if (code == QSINK_MORE && p->kind == 1) return ' ';
  if ((code != QSINK_LINE && code != QSINK_PARTIAL && code != QSINK_MORE) || !line || !p->out)
    return 0;
  int key = 0;
  if (p->terminal) {
    if (!p->last_was_final || code != QSINK_LINE) fputs("\r\x1b[K", p->out);
    render_line(p, line);
    if (code == QSINK_LINE) fputc('\n', p->out);
    if (code == QSINK_MORE) {
      fflush(p->out);
      key = more_wait_key();
      fputs("\r\x1b[K", p->out);
    }
    p->last_was_final = code == QSINK_PARTIAL ? 0 : 1;
  } else if (code == QSINK_LINE) {
    render_line(p, line);
    fputc('\n', p->out);
  } else if (code == QSINK_MORE) {
    key = ' ';
  }
  if (code == QSINK_LINE) ++p->newest;
  poll_step();
  return key;
}
