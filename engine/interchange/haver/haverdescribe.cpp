// haver describe: the series of a database listed without loading them,
// one row each under a heading, or with `detail` a block of every attribute.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/options.h"
#include "engine/interchange/haver/haver.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

namespace {

// A text longer than limit - 1 characters becomes its first limit - 3 and
// "..".
std::string cut(const std::string &text, size_t limit) {
  return text.size() > limit - 1 ? text.substr(0, limit - 3) + ".." : text;
}

// Prints text in the class, then blanks up to width characters.
void cell(const std::string &text, unsigned char cls, int width) {
  out_class = cls;
  out_text(text.c_str());
  out_class = OUT_TEXT;
  if ((int)text.size() < width) out_spaces(width - (int)text.size());
}

void row(const std::string cells[6], bool heading) {
  cell(cut(cells[0], 10), heading ? OUT_TEXT : OUT_RESULT, 13);
  cell(cut(cells[1], 16), OUT_TEXT, 18);
  cell(cut(cells[2], 20), OUT_TEXT, 22);
  cell(cut(cells[3], 11), OUT_TEXT, 13);
  cell(cut(cells[4], 6), OUT_TEXT, 7);
  cell(cut(cells[5], 7), OUT_TEXT, 0);
  out_newline();
}

std::string span_text(const HaverSeries &s, const char *between) {
  return haver_date_text(haver_period_date(s.first, s.freq), s.freq) + between +
         haver_date_text(haver_period_date(s.last, s.freq), s.freq);
}

// A label in the text class and its value in the result class; the width
// the two took.
int pair(const char *label, const std::string &value) {
  cell(label, OUT_TEXT, 0);
  cell(value, OUT_RESULT, 0);
  return (int)(strlen(label) + value.size());
}

void pair_line(const char *left, const std::string &lvalue, const char *right, const std::string &rvalue) {
  const int used = pair(left, lvalue);
  if (used < 40) out_spaces(40 - used);
  (void)pair(right, rvalue);
  out_newline();
}

void detail_block(const HaverSeries &s) {
  out_class = OUT_TEXT;
  out_hline79();
  const std::string desc = cut(s.description, 68);
  cell(s.name, OUT_RESULT, 12);
  const int used = (int)std::max<size_t>(s.name.size(), 12);
  if (used + (int)desc.size() < 79) out_spaces(79 - used - (int)desc.size());
  cell(desc, OUT_TEXT, 0);
  out_newline();
  out_hline79();
  pair_line("        Frequency: ", haver_freq_name(s.freq), "Time span: ", span_text(s, " - "));
  pair_line("        Group: ", s.group, "Number of Observations: ", std::to_string(s.nobs));
  pair_line("        Source: ", s.source, "Date Modified: ", haver_modified_text(s.modified));
  pair_line("        Agg Type: ", std::to_string(s.aggtype), "Decimal Precision: ",
            std::to_string(s.decprecision));
  pair_line("        Difference Type: ", std::to_string(s.diftype), "Magnitude: ", std::to_string(s.magnitude));
  (void)pair("        Data Type: ", s.datatype);
  out_newline();
}

void dataset_line(const HaverLine &line) {
  std::string text = std::string("Dataset:      {result:") + line.file + "} ({nuvra `\"haver use ";
  if (!line.names.empty()) {
    for (const std::string &n : line.names) text += n + " ";
    text += "using ";
  }
  text += std::string("\"") + line.file + "\", clear\"':use})";
  out_class = OUT_TEXT;
  out_qtag(text.c_str());
  out_newline();
}

// Walks the series, calling show for each one selected; the Break code
// when one is pending.
template <typename Show>
int walk(const HaverLine &line, Show show) {
  std::string key;
  HaverSeries s;
  while (haver_next_series(key, &s)) {
    if (int brk = poll_step()) return brk;
    if (haver_selected(line, s.name)) show(s);
  }
  return 0;
}

}  // namespace

int haver_describe() {
  HaverLine line;
  if (int rc = haver_parse_line(&line)) return rc;
  const bool detail = opt_switch("detail", 3, 0) == 1;
  if (int rc = opt_finish()) return rc;
  if (haver_lib.open(line.file) != 0) return file_error(601, line.file);
  out_class = OUT_TEXT;
  out_newline();
  int rc;
  if (detail) {
    rc = walk(line, [](const HaverSeries &s) {
      detail_block(s);
      out_newline();
    });
  } else {
    dataset_line(line);
    out_hline79();
    const std::string heading[6] = {"Variable", "Description", "Time span", "Format", "Group", "Source"};
    row(heading, true);
    out_hline79();
    rc = walk(line, [](const HaverSeries &s) {
      const std::string cells[6] = {s.name, s.description, span_text(s, "-").substr(0, 99),
                                    haver_freq_name(s.freq), s.group, s.source};
      row(cells, false);
    });
    if (!rc) {
      out_hline79();
    }
  }
  haver_close();
  return rc;
}
