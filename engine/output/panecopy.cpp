// Copy builders of the text panes: the selected part of each stored line
// (box codes as "+", "-" and "|"), lines joined with CR LF, tables cut into
// cells by the column analysis, and the HTML clipboard document.
#include "engine/output/panecopy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "viewer/tabcopy.h"
#include "w/fontprefs.h"

static bool copy_running = false;

// The text of stored line n with box codes made plain.
static std::string line_text(const OutputPane *pane, int32_t n) {
  const unsigned char *line = pane_line(pane, n);
  if (!line) return {};
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  unsigned char buf[QLINE_MAX + 1];
  len = std::min(len, QLINE_MAX);
  memcpy(buf, text, (size_t)len);
  const unsigned char *runs = qline_runs(line);
  if (attrrun_has_lines(runs)) attrrun_lines_to_ascii(runs, buf);
  return std::string(reinterpret_cast<const char *>(buf), (size_t)len);
}

// The selected part of one line's text.
static std::string selected_part(const std::string &t, int32_t line, int32_t first, int32_t last,
                                 int32_t from, int32_t to) {
  const int32_t n = (int32_t)t.size();
  auto whole = [](int32_t c) { return c < 0 || c > 255; };
  int32_t a = line == first ? (whole(from) ? 0 : from) : 0;
  int32_t b = line == last ? (whole(to) ? n - 1 : std::min(to, n - 1)) : n - 1;
  if (a >= n || b < a) return {};
  return t.substr((size_t)a, (size_t)(b - a + 1));
}

bool pane_copy_build(OutputPane *pane, int kind, std::string *out) {
  out->clear();
  if (!pane->sel.active || copy_running) return false;
  copy_running = true;
  const PaneSelection &s = pane->sel;
  const bool anchor_first =
      s.anchor_line < s.end_line || (s.anchor_line == s.end_line && s.anchor_col <= s.end_col);
  const int32_t first = anchor_first ? s.anchor_line : s.end_line;
  // Select-all ends at the newest line's number, one past its index.
  const int32_t last = std::min(anchor_first ? s.end_line : s.anchor_line, pane->newest - 1);
  const int32_t from = anchor_first ? s.anchor_col : s.end_col;
  const int32_t to = anchor_first ? s.end_col : s.anchor_col;
  std::vector<std::string> parts;
  for (int32_t n = std::max(first, 0); n <= last; ++n)
    parts.push_back(selected_part(line_text(pane, n), n, first, last, from, to));
  if (kind == COPY_TABLE || kind == COPY_HTML) {
    const int bars = gui_table_bar_option();
    char mask[TABLE_MASK_SIZE];
    unsigned char map[TABLE_MASK_SIZE];
    table_mask_clear(mask);
    for (const std::string &p : parts)
      table_mask_add(mask, reinterpret_cast<const unsigned char *>(p.data()), (int)p.size(), bars);
    table_column_map(mask, map);
    for (std::string &p : parts) {
      unsigned char buf[TABLE_MASK_SIZE];
      int len = (int)std::min(p.size(), (size_t)TABLE_MASK_SIZE);
      memcpy(buf, p.data(), (size_t)len);
      len = table_cells(map, buf, len, bars);
      p.assign(reinterpret_cast<const char *>(buf), (size_t)len);
    }
  }
  std::string text;
  for (const std::string &p : parts) {
    text += p;
    if (last > first) text += "\r\n";
  }
  if (kind == COPY_HTML)
    html_clip_build(text, out);
  else
    *out = std::move(text);
  copy_running = false;
  return true;
}

void html_clip_set_offset(const char *placeholder, std::string *doc, size_t value) {
  size_t at = doc->find(placeholder);
  if (at == std::string::npos) return;
  char digits[16];
  snprintf(digits, sizeof digits, "%.10zu", value);
  doc->replace(at, 10, digits, 10);
}

// One character of a cell; the markup characters are escaped so that a
// cell such as "P>|t|" stays text.
static void put_escaped(std::string *out, char c) {
  switch (c) {
    case '&': *out += "&amp;"; break;
    case '<': *out += "&lt;"; break;
    case '>': *out += "&gt;"; break;
    default: *out += c;
  }
}

void html_clip_build(const std::string &text, std::string *out) {
  std::string &d = *out;
  d = "Version:0.9\r\nStartHTML:aaaaaaaaaa\r\nEndHTML:xxxxxxxxxx\r\n"
      "StartFragment:zzzzzzzzzz\r\nEndFragment:cccccccccc\r\n";
  const size_t header = d.size();
  d += "<HTML><BODY><!--StartFragment-->";
  const size_t fragment = d.size();
  d += "<TABLE BORDER><tr><td>";
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // The first character, and the one after a handled tab or line end,
    // is always copied.
    put_escaped(&d, text[i++]);
    if (i < n && text[i] == '\t') {
      ++i;
      if (i < n && text[i] == ' ') ++i;
      if (!(i < n && text[i] == '\r')) d += "</td><td>";
    }
    if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n') {
      i += 2;
      if (i < n) d += "</td></tr><tr><td>";
    }
  }
  d += "</td></tr></TABLE>";
  const size_t fragment_end = d.size();
  d += "<!--EndFragment--></BODY></HTML>";
  html_clip_set_offset("aaaaaaaaaa", &d, header);
  html_clip_set_offset("xxxxxxxxxx", &d, d.size());
  html_clip_set_offset("zzzzzzzzzz", &d, fragment);
  html_clip_set_offset("cccccccccc", &d, fragment_end);
}

std::string html_clip_fragment(const std::string &doc) {
  auto offset = [&doc](const char *key) -> size_t {
    const size_t at = doc.find(key);
    if (at == std::string::npos) return std::string::npos;
    return (size_t)strtoull(doc.c_str() + at + strlen(key), nullptr, 10);
  };
  const size_t a = offset("StartFragment:"), b = offset("EndFragment:");
  if (a == std::string::npos || b == std::string::npos || a > b || b > doc.size()) return "";
  return doc.substr(a, b - a);
}
