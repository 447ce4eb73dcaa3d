// _describe: the summary of the data in memory, the variable table and the
// sort order.  The estimation-sample marker "(e)" stays out of the counts
// and the table unless `all` asks for it.
#include "engine/datacmd/describe.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/describeusing.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// The two limits differ by one: a label of exactly 32 characters is printed whole, while one of 33
// is split into pieces asked for at width 31.
constexpr int DESC_LABEL_WRAP = 31;    // pieces of a long label
constexpr int DESC_LABEL_LONG = 32;    // a label longer than this wraps
// With unnumbered names of up to 15 characters the variable label starts after 46 columns (15
// name, 8 type, 11 format, 1 blank, 9 label name, 2 note mark), so further pieces stand two
// columns to its right.
constexpr int DESC_WRAP_INDENT = 48;   // blanks before a further piece
constexpr int DESC_FMT_FIELD = 11;

// Leaves out_class at cls, and callers rely on that: an out_text that follows directly is printed
// in the same class. describe_cmd puts the caller's class back at the end.
static void print_in(unsigned char cls, const char *text) {
  out_class = cls;
  out_text(text);
}

// value with thousands separators, right-justified in width, into buf (32).
static const char *with_commas(char *buf, int64_t value, int width) {
  // The result lives in buf, so a second call with the same buffer replaces it; describe_stat_line
  // prints the value before it formats the maximum.
  char digits[32];
  snprintf(digits, sizeof digits, "%" PRId64, value);
  numfmt_commas(digits, width);
  snprintf(buf, 32, "%*s", width, digits);
  return buf;
}

void describe_stat_line(const char *label, int64_t value, bool detail, int64_t max,
                        const char *note) {
  char buf[32];
  print_in(OUT_TEXT, label);
  print_in(OUT_RESULT, with_commas(buf, value, 14));
  if (detail) {
    print_in(OUT_TEXT, " (max=");
    print_in(OUT_RESULT, with_commas(buf, max, 13));
    print_in(OUT_TEXT, ")");
  }
  if (note && note[0]) {
    const bool starred = note[0] == '*';
    out_class = OUT_TEXT;
    // The maximum takes 20 columns (6 for " (max=", 13 for the number, 1 for the bracket). Taking
    // them off the blanks, as in 26 - 20 = 6, puts the note in the same column with and without
    // detail.
    out_spaces((starred ? 24 : 26) - (detail ? 20 : 0));
    print_in(starred ? OUT_TEXT : OUT_RESULT, note);
  }
  out_newline();
}

// Pieces 2, 3, ... of a long label, each on a line of its own.
static void label_rest(const char *text) {
  char piece[256];
  // Starts at 2 because label_first has given piece 1 to the caller's line; the first empty piece
  // marks the end of the label.
  for (int n = 2;; ++n) {
    text_piece(piece, sizeof piece, n, DESC_LABEL_WRAP, text, true);
    if (!piece[0]) break;
    out_class = OUT_TEXT;
    out_spaces(DESC_WRAP_INDENT);
    print_in(OUT_RESULT, piece);
    out_newline();
  }
}

// The first piece of a label: the whole label unless it is long.
static const char *label_first(char *piece, size_t size, const char *text) {
  // The result is either text itself or the caller's piece buffer, so both must outlive its use.
  // Callers test the same length again to decide whether label_rest has anything to print.
  if ((int)strlen(text) <= DESC_LABEL_LONG) return text;
  return text_piece(piece, size, 1, DESC_LABEL_WRAP, text, true);
}

// Pads or shortens a format for the table. The result goes to out, which must hold VAR_FORMAT_SIZE
// + 1 bytes, since the last snprintf is bounded by that size and not by width.
char *describe_fmt_field(char *out, const char *format, int width) {
  const int len = (int)strlen(format);
  char cut[VAR_FORMAT_SIZE];
  const char *shown = format;
  // Below a width of 8 nothing is cut, and as "%-*s" pads but never truncates, a long format then
  // runs past its field.
  if (len > width && width >= 8) {
    if (format[0] == '%' && format[1] == 'd') {
      snprintf(cut, sizeof cut, "%%d..");
    } else if (format[1] == 't') {
      snprintf(cut, sizeof cut, "%.3s..", format);
    } else {
      // For the table's width of 11 this keeps 9 characters and adds the two dots, filling the
      // field exactly.
      snprintf(cut, sizeof cut, "%.*s..", width - 2, format);
    }
    shown = cut;
  }
  snprintf(out, VAR_FORMAT_SIZE + 1, "%-*s", width, shown);
  return out;
}

// Prints one row of the table, with the name laid out by mode. A name or label name too wide for
// its column ends the line early, and blanks on the next line bring the row back to the column
// that follows.
void describe_var_line(int mode, int number, const char *name, int type, const char *format,
                       const char *label_name, const char *var_label, bool has_notes) {
  char buf[VAR_FORMAT_SIZE + 16];
  if (mode == DESC_NAMES_NUMBERED) {
    snprintf(buf, sizeof buf, "%5d. ", number);
    print_in(OUT_TEXT, buf);
    snprintf(buf, sizeof buf, "%-9s", abbrev_name(name, 8));
    print_in(OUT_RESULT, buf);
  } else if (mode == DESC_NAMES_FULL && strlen(name) > 15) {
    // With full names, one of 16 or more characters stands on its own line; the 15 blanks after it
    // replace the name column.
    print_in(OUT_RESULT, name);
    out_newline();
    out_class = OUT_TEXT;
    out_spaces(15);
  } else {
    snprintf(buf, sizeof buf, "%-15s", mode == DESC_NAMES_FULL ? name : abbrev_name(name, 15));
    print_in(OUT_RESULT, buf);
  }
  snprintf(buf, sizeof buf, " %-6s ", type_name(type));
  print_in(OUT_TEXT, buf);
  out_text(describe_fmt_field(buf, format, DESC_FMT_FIELD));
  out_space();
  // The label name column holds 8 characters and a blank. A longer one is followed by a new line
  // and 44 blanks, the width of the name, type, format and label name columns together (15 + 8 +
  // 12 + 9).
  if (strlen(label_name) > 8) {
    out_text(label_name);
    out_newline();
    out_spaces(44);
  } else {
    snprintf(buf, sizeof buf, "%-9s", label_name);
    out_text(buf);
  }
  out_text(has_notes ? "* " : "  ");
  char piece[256];
  print_in(OUT_RESULT, label_first(piece, sizeof piece, var_label));
  out_newline();
  if ((int)strlen(var_label) > DESC_LABEL_LONG) label_rest(var_label);
}

void describe_header(bool numbers) {
  out_class = OUT_TEXT;
  if (numbers) {
    out_text("    variable  storage  display     value");
    out_newline();
    out_text("      name      ");
  } else {
    out_text("              storage  display     value");
    out_newline();
    out_text("variable name   ");
  }
  out_text("type   format      label      variable label");
  out_newline();
  out_hline79();
}

// True when word is among the words before the first comma of the line.
static bool using_before_comma() {
  // This is a look ahead: the tokenizer state is saved and restored, so that describe_using or
  // cmd_parse starts from the same word whatever was found. Stopping at the comma keeps an option
  // called using from counting.
  tok_state st;
  tok_save(&st);
  bool found = false;
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (!w[0] || strcmp(w, ",") == 0) break;
    if (strcmp(w, "using") == 0) {
      found = true;
      break;
    }
  }
  tok_restore(&st);
  return found;
}

namespace {
// The switches of one call, filled by read_options and then only read. `short` is a reserved word
// in C++, hence shrt.
struct DescribeOptions {
  bool shrt, detail, date, all, varlist, numbers, fullnames;
};
}  // namespace

// Takes every switch before opt_finish and returns its code at once. The clash of numbers and
// fullnames is tested last, since both ask for a different layout of the name column.
static int read_options(DescribeOptions *o) {
  o->shrt = opt_switch("short", 1, 0) != 0;
  o->detail = opt_switch("detail", 1, 0) != 0;
  o->date = opt_switch("date", 2, 1) != 0;
  o->all = opt_switch("all", 3, 0) != 0;
  o->varlist = opt_switch("varlist", 4, 0) != 0;
  o->numbers = opt_switch("numbers", 1, 0) != 0;
  o->fullnames = opt_switch("fullnames", 1, 0) != 0;
  if (int rc = opt_finish()) return rc;
  if (o->numbers && o->fullnames) {
    out_class = OUT_ERROR;
    out_text("options numbers and fullnames may not be combined");
    out_newline();
    return 198;
  }
  return 0;
}

// The header: file, observations, variables, width and size.
static void print_header(const DescribeOptions &o, int64_t n, int k, int64_t width,
                         const int64_t maxima[3]) {
  print_in(OUT_TEXT, "Contains ");
  out_text("data");
  const char *fn = macro_find("S_FN");
  if (fn && fn[0]) {
    out_text(" from ");
    print_in(OUT_RESULT, fn);
  }
  out_newline();
  const char *notes = !o.shrt && char_find("_dta", "note0", nullptr) ? "  (_dta has notes)" : "";
  char piece[256];
  // The data label shares the line of the observation count. Its further pieces must be printed
  // here, before the line of the variable count begins.
  describe_stat_line("  obs:", n, o.detail, maxima[0], label_first(piece, sizeof piece, data_label));
  if ((int)strlen(data_label) > DESC_LABEL_LONG) label_rest(data_label);
  const char *date = o.date ? macro_find("S_FNDATE") : nullptr;
  describe_stat_line(" vars:", k, o.detail, maxima[1], date ? txt_skip_spaces(date) : "");
  // Four is added to the width for each observation: a width of 10 with 100 observations gives
  // 1400. The width passed in already leaves out a hidden marker.
  const int64_t size = (width + 4) * n;
  if (o.detail) {
    describe_stat_line("width:", width, true, maxima[2], notes);
    describe_stat_line(" size:", size, true, (int64_t)dataset.area_size, notes);
  } else {
    char buf[32];
    print_in(OUT_TEXT, " size:");
    print_in(OUT_RESULT, with_commas(buf, size, 14));
    // The free share is what the data area has left over, in percent of memory. It is held at 0 or
    // above, and at 99.9 or below once there are both variables and observations, so data in
    // memory are never shown with 100.0% free.
    double free_pct = (double)((int64_t)dataset.area_size - size) * 100.0 / (double)memory;
    free_pct = std::max(free_pct, 0.0);
    if (k > 0 && n > 0) free_pct = std::min(free_pct, 99.9);
    char pct[32];
    snprintf(pct, sizeof pct, "%5.1f", free_pct);
    const char *p = txt_skip_spaces(pct);
    print_in(OUT_TEXT, " (");
    out_text(p);
    out_text("% of memory free)");
    if (notes[0]) {
      // Skipping the leading blanks of "%5.1f" shortens the text, and the blanks are given back
      // here: "7.5" is followed by 2, "100.0" by none, so the note keeps its column.
      out_spaces(5 - (int)strlen(p));
      print_in(OUT_RESULT, notes);
    }
    out_newline();
  }
  if (!o.shrt && k > 0) {
    out_class = OUT_TEXT;
    out_hline79();
  }
}

// Works in a fixed order: the using form is handed on, the r() results are set, the command is
// parsed, then the header, the table and the sort order are printed. A Break noticed between these
// steps returns 1 with the output so far left standing.
static int describe_run() {
  if (using_before_comma()) return describe_using();
  // The results are cleared and set before cmd_parse, so r(N) and the others are there even when
  // the options turn out to be wrong.
  rret_clear();
  const int64_t n = dataset.N;
  const int k = var_table.count;
  const int64_t width = data_width_used();
  int64_t maxima[3];
  if (version >= 500) {
    // Taking the larger of the two keeps the reported maximum from falling below the number of
    // observations present.
    maxima[0] = std::max<int64_t>(data_maxobs() - 1, n);
    maxima[1] = data_maxwidth_lim();
    maxima[2] = data_maxwidth();
  } else {
    maxima[0] = dataset.maxobs - 1;
    maxima[1] = dataset.kmax - 1;
    maxima[2] = dataset.width;
  }
  // Each step runs only while rc is still 0, so the first failure is the code returned.
  int rc = rret_setnum("N", (double)n);
  if (!rc) rc = rret_setnum("k", k);
  if (!rc) rc = rret_setnum("width", (double)width);
  if (!rc) rc = rret_setnum("N_max", (double)maxima[0]);
  if (!rc) rc = rret_setnum("k_max", (double)maxima[1]);
  if (!rc) rc = rret_setnum("widthmax", (double)maxima[2]);
  if (rc) return rc;
  if ((rc = rret_setnum("changed", data_change_count))) return rc;

  cmd_state.varlist_mode = 0;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  if ((rc = cmd_parse())) return rc;
  DescribeOptions o;
  if ((rc = read_options(&o))) return rc;

  const int esample = var_index_last("(e)");
  // var_index_last gives 0 when there is no marker, as variables count from 1. A hidden marker
  // takes one off the variable count and one off the width.
  const bool hidden = esample && !o.all;
  const int shown_k = k - (hidden ? 1 : 0);
  const int64_t shown_width = width - (hidden ? 1 : 0);
  // r(k) and r(width) were set before it was known whether `all` was given, so they are replaced
  // now.
  if (hidden) {
    (void)rret_replacenum_slot("k", shown_k);
    (void)rret_replacenum_slot("width", (double)shown_width);
  }
  const bool given = parsed_varlist.given != 0;
  std::vector<int> list;
  if (given) {
    list.assign(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);
  } else {
    for (int v = 1; v <= k; ++v)
      if (!(hidden && v == esample)) list.push_back(v);
  }

  if (!given) print_header(o, n, shown_k, shown_width, maxima);
  if (break_pending) return 1;

  std::vector<char> names((size_t)line_bufsize, 0);
  int names_at = 0;
  const int mode = o.numbers ? DESC_NAMES_NUMBERED : o.fullnames ? DESC_NAMES_FULL : DESC_NAMES_ABBREV;
  bool any_notes = false;
  // With short the table is not printed, but the loop still runs when varlist was asked for,
  // because it also collects the names for r(varlist).
  if (!list.empty() && (!o.shrt || o.varlist)) {
    if (!o.shrt) describe_header(o.numbers);
    std::vector<char> label((size_t)CHAR_TEXT_MAX + 1);
    for (int v : list) {
      const char *name = var_table.names[v - 1];
      namelist_append(names.data(), &names_at, name);
      if (o.shrt) continue;
      const bool notes = char_find(name, "note0", nullptr) != nullptr;
      any_notes = any_notes || notes;
      varlab_get_n(v, label.data(), label.size());
      // Variables behind a hidden marker move up by one: with the marker at 5, variable 6 is shown
      // as number 5 and the numbering has no gap.
      describe_var_line(mode, v - (hidden && v > esample ? 1 : 0), name, var_table.types[v - 1],
                        var_table.formats[v - 1], var_table.label_names[v - 1], label.data(),
                        notes);
      if (break_pending) return 1;
    }
    if (any_notes && !given) {
      out_class = OUT_TEXT;
      out_spaces(44);
      out_text("* indicated variables have notes");
      out_newline();
    }
  }

  std::vector<char> keys((size_t)line_bufsize, 0);
  int keys_at = 0;
  // A description of chosen variables leaves out the sort order and the note on changes. The keys
  // are gathered in this block too, so r(sortlist) is then set to an empty string.
  if (!given) {
    out_class = OUT_TEXT;
    if (!o.shrt && shown_k > 0) out_hline79();
    out_text("Sorted by:  ");
    out_class = OUT_RESULT;
    // sort_list may be null; otherwise it holds variable numbers from 1 and ends at the first 0.
    for (int j = 0; var_table.sort_list && var_table.sort_list[j]; ++j) {
      const char *name = var_table.names[var_table.sort_list[j] - 1];
      if (j > 0) out_spaces(2);
      out_text(name);
      namelist_append(keys.data(), &keys_at, name);
    }
    out_newline();
    if (data_change_count != 0) {
      out_text("     Note:  dataset has changed since last saved");
      out_newline();
    }
  }
  if (o.varlist) {
    if ((rc = rret_setstr("varlist", names.data()))) return rc;
    if ((rc = rret_setstr("sortlist", keys.data()))) return rc;
  }
  return 0;
}

// Wraps describe_run so that the output class is put back on each of its many return paths.
int describe_cmd() {
  const unsigned char cls = out_class;
  const int rc = describe_run();
  out_class = cls;
  return rc;
}
