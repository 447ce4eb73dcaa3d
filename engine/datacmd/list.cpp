// list and flist: the options, the sample, the box of constant variables,
// the column widths (from the display formats under `fast`, from the data
// otherwise), the choice between table and display layout, the table
// renderer, the replay of the display program, and the lines of means,
// sums and counts.
#include "engine/datacmd/list.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/listprog.h"
#include "engine/expr/fmtwidth.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

int list_fit_cell(char *text, int len, int width) {
  if (len <= width) return len;
  text[width] = 0;
  for (int k = std::max(0, width - 2); k < width; ++k) text[k] = '.';
  return width;
}

namespace {

// Summary flags of a column, and the lines a listing can print.
enum : uint8_t { SUM_MEAN = 1, SUM_SUM = 2, SUM_N = 4 };
enum LineKind { LINE_OBS, LINE_HEAD, LINE_MEAN, LINE_SUM, LINE_N };
constexpr LineKind summary_kinds[] = {LINE_MEAN, LINE_SUM, LINE_N};
constexpr uint8_t kind_flag(LineKind k) {
  return k == LINE_MEAN ? SUM_MEAN : k == LINE_SUM ? SUM_SUM : k == LINE_N ? SUM_N : 0;
}
constexpr const char *kind_label(LineKind k) {
  return k == LINE_MEAN ? "Mean" : k == LINE_SUM ? "Sum" : k == LINE_N ? "N" : "";
}

constexpr int NO_LIMIT = INT_MAX;
constexpr int OPT_ABSENT = INT_MIN;
constexpr int CELL_MAX = 255;   // widest column
constexpr int TEXT_SIZE = 512;  // a formatted value or a label, cut to this
constexpr int SEPBY_MAX = 10;

struct ListOptions {
  int label, obs, dotz, divider, clean, subvarname, absolute, debug, trim;
  int fast, compress, display, table, doublespace;
  int header, header_every;  // heading on; repeated every # rows (0 never)
  int abbreviate, separator, string, linesize;
  int alloc2;  // OPT_ABSENT: computed (ALLOC2(0) too)
  int labvar;  // variable, 0 none
  int32_t sepby[SEPBY_MAX];
  int nsepby;
};

struct ListColumn {
  int32_t elem;  // element of the parsed list, -1 for a variable of its own
  int32_t var;   // 1-based variable
  const ValueLabelSet *labels;
  int32_t width;
  uint8_t is_str, left, flags, is_labvar;
  double sum, count;
  char heading[TSOP_TEXT_MAX + 40];
  char sumtext[3][CELL_MAX + 1];  // mean, sum, N
};

// One listing: the main one or the box of constant variables.
struct ListRun {
  const ListOptions *o = nullptr;
  ListColumn *cols = nullptr;
  int ncols = 0;
  int leftw = 1;
  bool numbers = false;   // observation numbers in the left column
  bool sum_left = false;  // summary labels in the left column
  uint8_t lines = 0;      // summary lines to print
  int strlimit = NO_LIMIT;
  int32_t first = 1, last = 0, first_obs = 1;  // the range and its first sample observation
  int32_t base = 0;                            // subtracted from observation numbers
  const uint8_t *mark = nullptr;               // per observation of the range; null: all
  bool one_obs = false;                        // only the first observation of the sample
};

// The blocks a run of the handler owns, released on every way out.
struct ListWork {
  uint8_t *mark = nullptr;
  ListColumn *cols = nullptr;
  ListProgram prog;
  ~ListWork() {
    if (mark) mem_free(mark);
    if (cols) mem_free(cols);
    dipgm_free(&prog);
  }
};

int err_line(const char *text, int rc) {
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  return rc;
}

// Calls f(obs) for each observation of the sample in order, with a poll
// step each; stops at f's first nonzero code.
template <typename F>
int for_sample(const ListRun &r, F &&f) {
  for (int32_t i = r.first_obs; i <= r.last; ++i) {
    if (r.mark && !r.mark[i - r.first]) continue;
    if (int rc = poll_step()) return rc;
    if (int rc = f(i)) return rc;
    if (r.one_obs) break;
  }
  return 0;
}

bool format_left(int var) { return var_table.formats[var - 1][1] == '-'; }

// Trims blanks at both ends in place; the new length.
int trim_in_place(char *text) {
  const char *p = txt_trim(text);
  const size_t n = strlen(p);
  memmove(text, p, n + 1);
  return (int)n;
}

// ---- values ---------------------------------------------------------------------

double column_number(const ListColumn &c, int32_t obs) {
  return c.elem >= 0 ? varlist_getnum(c.elem, obs) : data_getnum(c.var, obs);
}

// The text of a cell as shown before fitting: numbers through the format
// and the column's labels, trimmed; strings as stored.  buf holds TEXT_SIZE.
int value_text(const ListOptions &o, const ListColumn &c, int32_t obs, char *buf) {
  if (c.is_str) {
    data_getstr(c.var, obs, buf);
    return (int)strlen(buf);
  }
  const double x = column_number(c, obs);
  if (!o.dotz && missing_code(x) == MISSING_CODES) {
    buf[0] = 0;
    return 0;
  }
  if (!c.labels || !vlab_lookup_ok(c.labels, x, buf, TEXT_SIZE))
    numfmt_number_to(buf, var_table.formats[c.var - 1], x);
  return trim_in_place(buf);
}

// Prints text in a cell, cut to the width, justified.
int put_cell(char *text, int len, int width, bool left, unsigned char cls) {
  len = list_fit_cell(text, len, width);
  out_class = cls;
  if (!left) out_spaces(width - len);
  out_text(text);
  return left ? out_spaces(width - len) : 0;
}

int put_text_cell(const char *text, int width, bool left, unsigned char cls) {
  char buf[TEXT_SIZE];
  txt_lcopy(buf, text, TEXT_SIZE);
  return put_cell(buf, (int)strlen(buf), width, left, cls);
}

int put_blanks(int n) {
  out_class = OUT_TEXT;
  return out_spaces(n);
}

int put_heading(const ListColumn &c) { return put_text_cell(c.heading, c.width, c.left, OUT_TEXT); }

// A piece of a box (corners, tees, bars and the rules after them) in text
// style, whatever the cell before it was drawn in.
int put_box(const char *qtag) {
  out_class = OUT_TEXT;
  out_apply_class();
  return out_qtag(qtag);
}

// The cell of column c on a line of the kind.
int put_value(const ListRun &r, const ListColumn &c, LineKind kind, int32_t obs) {
  if (kind == LINE_HEAD) return put_heading(c);
  if (kind == LINE_OBS) {
    char buf[TEXT_SIZE];
    const int len = value_text(*r.o, c, obs, buf);
    return put_cell(buf, len, c.width, c.left, OUT_RESULT);
  }
  if (c.is_labvar) return put_text_cell(kind_label(kind), c.width, false, OUT_TEXT);
  if (c.flags & kind_flag(kind))
    return put_text_cell(c.sumtext[kind - LINE_MEAN], c.width, c.left, OUT_RESULT);
  return put_blanks(c.width);
}

// The left column and the blank after it.
int put_left(const ListRun &r, LineKind kind, int32_t obs) {
  char buf[32];
  out_class = OUT_TEXT;
  if (kind == LINE_OBS && r.numbers) {
    snprintf(buf, sizeof buf, "%*d.", r.leftw - 1, obs - r.base);
    out_text(buf);
  } else if (kind >= LINE_MEAN && r.sum_left) {
    snprintf(buf, sizeof buf, "%*s", r.leftw, kind_label(kind));
    out_text(buf);
  } else {
    out_spaces(r.leftw);
  }
  return out_space();
}

// ---- widths ---------------------------------------------------------------------

int left_width(int32_t last, bool numbers, bool sum_left) {
  if (!numbers && !sum_left) return 1;
  if (last < 1000 && !sum_left) return 4;
  if (last < 10000) return 5;
  if (last < 100000) return 6;
  if (last < 1000000) return 7;
  if (last <= 9999999) return 8;
  return 9;
}

// The heading: the name with its operators, or the "varname"
// characteristic under subvarname, abbreviated (a characteristic cut) to
// max(abbreviate, w).
void set_heading(const ListOptions &o, ListColumn &c, int w) {
  std::string text = c.elem >= 0 ? tsop_elemname(c.elem) : var_table.names[c.var - 1];
  const int room = std::max(o.abbreviate, w);
  bool from_char = false;
  if (o.subvarname) {
    const char *t = char_text(var_table.names[c.var - 1], "varname");
    if (t && *t) {
      text = t;
      if (room < 33 && (int)text.size() > room) text.resize((size_t)room);
      from_char = true;
    }
  }
  if ((int)text.size() > room)
    text = from_char ? abbrev_name(text.c_str(), room) : tsname_abbrev(text.c_str(), room);
  txt_lcopy(c.heading, text.c_str(), (int)sizeof c.heading);
}

// The column's width from w: narrowed to the string limit when limited
// (and then left-justified), at least the heading.
void finish_width(const ListRun &r, ListColumn &c, int w, bool limited) {
  if (limited && w > r.strlimit) {
    w = r.strlimit;
    c.left = 1;
  }
  w = std::clamp(w, 1, CELL_MAX);
  set_heading(*r.o, c, w);
  c.width = std::clamp(std::max(w, (int)strlen(c.heading)), 1, CELL_MAX);
  if (format_left(c.var)) c.left = 1;
}

// One pass over the sample: the summaries and, with compress, the longest
// text of every column (kept in width).
int data_pass(ListRun &r, bool lengths) {
  const ListOptions &o = *r.o;
  int rc = for_sample(r, [&](int32_t obs) {
    for (int k = 0; k < r.ncols; ++k) {
      ListColumn &c = r.cols[k];
      if (lengths) {
        char buf[TEXT_SIZE];
        c.width = std::max(c.width, std::min(value_text(o, c, obs, buf), CELL_MAX));
      }
      if (c.flags) {
        const double x = column_number(c, obs);
        if (!is_missing(x)) {
          c.sum += x;
          c.count += 1;
        }
      }
    }
    return 0;
  });
  if (rc) return rc;
  for (int k = 0; k < r.ncols; ++k) {
    ListColumn &c = r.cols[k];
    if (!c.flags) continue;
    const char *fmt = var_table.formats[c.var - 1];
    char buf[TEXT_SIZE];
    const double values[3] = {c.count > 0 ? c.sum / c.count : sys_missing, c.sum, c.count};
    for (int j = 0; j < 3; ++j) {
      numfmt_number_to(buf, j == 2 ? "%20.0gc" : fmt, values[j]);
      trim_in_place(buf);
      txt_lcopy(c.sumtext[j], buf, (int)sizeof c.sumtext[j]);
    }
  }
  return 0;
}

// Widths of every column, from the formats or from the data.
int set_widths(ListRun &r, bool from_data) {
  for (int k = 0; k < r.ncols; ++k) r.cols[k].width = 0;
  if (from_data || r.lines)
    if (int rc = data_pass(r, from_data)) return rc;
  for (int k = 0; k < r.ncols; ++k) {
    ListColumn &c = r.cols[k];
    int w;
    if (from_data) {
      w = c.width;
      for (LineKind kind : summary_kinds) {
        if (!(r.lines & kind_flag(kind))) continue;
        if (c.is_labvar) w = std::max(w, (int)strlen(kind_label(kind)));
        else if (c.flags & kind_flag(kind)) w = std::max(w, (int)strlen(c.sumtext[kind - LINE_MEAN]));
      }
    } else {
      w = numfmt_width(var_table.formats[c.var - 1]);
      if (c.is_labvar) w = std::max(w, 4);
    }
    finish_width(r, c, w, c.is_str || (from_data && c.labels));
  }
  return 0;
}

// ---- table mode -----------------------------------------------------------------

enum RuleKind { RULE_TOP, RULE_MIDDLE, RULE_BOTTOM };

int table_rule(const ListRun &r, RuleKind kind) {
  if (r.o->clean) return 0;
  static const char *const plain[3][3] = {{"{c TLC}", "{c -}", "{c TRC}"},
                                          {"{c LT}", "{c -}", "{c RT}"},
                                          {"{c BLC}", "{c -}", "{c BRC}"}};
  static const char *const divided[3][3] = {{"{c TLC}", "{c TT}", "{c TRC}"},
                                            {"{c LT}", "{c +}", "{c RT}"},
                                            {"{c BLC}", "{c BT}", "{c BRC}"}};
  const char *const *piece = r.o->divider ? divided[kind] : plain[kind];
  std::string line(piece[0]);
  char hline[24];
  for (int k = 0; k < r.ncols; ++k) {
    snprintf(hline, sizeof hline, "{hline %d}", r.cols[k].width + 2);
    line += hline;
    line += k + 1 < r.ncols ? piece[1] : piece[2];
  }
  put_blanks(r.leftw + 1);
  put_box(line.c_str());
  return out_newline();
}

int table_line(const ListRun &r, LineKind kind, int32_t obs) {
  const char *bar = r.o->clean ? " " : "{c |}";
  put_left(r, kind, obs);
  put_box(bar);
  for (int k = 0; k < r.ncols; ++k) {
    put_blanks(1);
    put_value(r, r.cols[k], kind, obs);
    put_blanks(1);
    if (k + 1 < r.ncols) put_box(r.o->divider ? "{c |}" : " ");
  }
  put_box(bar);
  return out_newline();
}

int table_heading(const ListRun &r) {
  if (!r.o->header) return table_rule(r, RULE_TOP);
  out_newline();
  table_rule(r, RULE_TOP);
  table_line(r, LINE_HEAD, 0);
  return table_rule(r, RULE_MIDDLE);
}

// True when variable v holds one value in observations i and j: numbers
// by equality, texts byte for byte.
bool same_value(int v, int32_t i, int32_t j) {
  const int t = var_table.types[v - 1];
  return type_is_str(t) ? memcmp(data_cellptr(v, i), data_cellptr(v, j), (size_t)t) == 0
                        : data_getnum(v, i) == data_getnum(v, j);
}

// True when any sepby variable differs between observations i and j.
bool sepby_differs(const ListOptions &o, int32_t i, int32_t j) {
  for (int k = 0; k < o.nsepby; ++k)
    if (!same_value(o.sepby[k], i, j)) return true;
  return false;
}

int draw_table(const ListRun &r) {
  const ListOptions &o = *r.o;
  if (int rc = table_heading(r)) return rc;
  int32_t rows = 0, block = 0;
  int rc = for_sample(r, [&](int32_t obs) {
    if (o.header_every > 0 && rows == o.header_every) {
      table_rule(r, RULE_BOTTOM);
      if (int rc2 = table_heading(r)) return rc2;
      rows = 0;
    }
    if (rows == 0) {
      block = obs;
    } else if (o.nsepby) {
      if (sepby_differs(o, obs, block)) {
        table_rule(r, RULE_MIDDLE);
        block = obs;
      }
    } else if (o.separator > 0 && rows % o.separator == 0) {
      table_rule(r, RULE_MIDDLE);
    }
    ++rows;
    return table_line(r, LINE_OBS, obs);
  });
  if (rc) return rc;
  if (r.lines) {
    table_rule(r, RULE_MIDDLE);
    for (LineKind kind : summary_kinds)
      if (r.lines & kind_flag(kind))
        if ((rc = table_line(r, kind, 0))) return rc;
  }
  return table_rule(r, RULE_BOTTOM);
}

// ---- display mode ---------------------------------------------------------------

const char *piece_of(unsigned char op) {
  switch (op) {
    case '(': return "{c TLC}";
    case ')': return "{c TRC}";
    case '+': return "{c +}";
    case '<': return "{c LT}";
    case '=': return "{c BT}";
    case '>': return "{c RT}";
    case 'T': return "{c TT}";
    case '[': return "{c BLC}";
    case ']': return "{c BRC}";
    case '|': return "{c |}";
    default: return nullptr;
  }
}

// Replays the program for one observation, the heading or a summary line.
int run_program(const ListRun &r, const ListProgram &p, LineKind kind, int32_t obs) {
  int rc = out_newline();
  int vcol = 0, dcol = 0;
  char hline[24];
  for (int32_t pc = 0; pc < p.used && !rc;) {
    const unsigned char op = p.code[pc++];
    if (const char *piece = piece_of(op)) {
      rc = put_box(piece);
      continue;
    }
    switch (op) {
      case '#': rc = put_left(r, kind, obs); break;
      case '%': rc = put_blanks(r.leftw + 1); break;
      case DIPGM_HLINE:
        snprintf(hline, sizeof hline, "{hline %d}", p.code[pc++]);
        rc = put_box(hline);
        break;
      case DIPGM_BLANK: rc = put_blanks(1); break;
      case DIPGM_BLANKS: rc = put_blanks(p.code[pc++]); break;
      case DIPGM_NAME: {
        if (vcol >= r.ncols) return 91003;
        const ListColumn &c = r.cols[vcol++];
        rc = kind >= LINE_MEAN && c.is_labvar ? put_blanks(c.width) : put_heading(c);
        break;
      }
      case DIPGM_VALUE:
        if (dcol >= r.ncols) return 91003;
        rc = put_value(r, r.cols[dcol++], kind, obs);
        break;
      case DIPGM_EOL: rc = out_newline(); break;
      case DIPGM_END: return 0;
      default: return 91003;
    }
  }
  return rc;
}

int draw_display(ListRun &r, ListProgram &p) {
  const ListOptions &o = *r.o;
  // A box holds at most 255 columns: a wider cell is cut.
  std::vector<int32_t> widths((size_t)r.ncols);
  for (int k = 0; k < r.ncols; ++k) {
    r.cols[k].width = std::min(r.cols[k].width, DIPGM_LINE - 6 - r.leftw);
    widths[(size_t)k] = r.cols[k].width;
  }
  const bool names_lines = o.header_every <= 0;
  p.capacity = o.alloc2 != OPT_ABSENT ? o.alloc2 : (int64_t)r.ncols * (names_lines ? 27 : 18) + 510;
  char text[64];
  if (o.debug) {
    snprintf(text, sizeof text, "allocating %lld to dipgm\n", (long long)p.capacity);
    out_class = OUT_TEXT;
    out_text(text);
  }
  int box = 0;
  if (int rc = dipgm_build(&p, widths.data(), r.ncols, r.leftw, o.linesize, names_lines, &box))
    return rc == 909 ? err_report(rc) : rc;
  if (o.debug) {
    snprintf(text, sizeof text, "using %d for dipgm\n", p.used + 1);
    out_class = OUT_TEXT;
    out_text(text);
  }
  int32_t count = 0;
  int rc = for_sample(r, [&](int32_t obs) {
    if (o.header_every > 0 && count % o.header_every == 0)
      if (int rc2 = run_program(r, p, LINE_HEAD, 0)) return rc2;
    ++count;
    return run_program(r, p, LINE_OBS, obs);
  });
  for (LineKind kind : summary_kinds)
    if (!rc && (r.lines & kind_flag(kind))) rc = run_program(r, p, kind, 0);
  return rc;
}

// Widths, layout and drawing of one listing.
int draw_listing(ListRun &r, ListProgram &prog) {
  const ListOptions &o = *r.o;
  r.leftw = left_width(r.last, r.numbers, r.sum_left);
  r.strlimit = o.string > 0 && o.string + 2 < 244 ? o.string + 2 : NO_LIMIT;
  if (!o.clean && o.linesize - r.leftw - 5 < 246) r.strlimit = std::min(r.strlimit, o.linesize - r.leftw - 5);
  if (int rc = set_widths(r, !o.fast)) return rc;
  bool table = o.table || o.clean;
  if (!table && !o.display) {
    int64_t w = r.leftw + 2;
    for (int k = 0; k < r.ncols; ++k) w += r.cols[k].width + 3;
    table = w <= o.linesize;
  }
  return table ? draw_table(r) : draw_display(r, prog);
}

// ---- options and the sample -----------------------------------------------------

int read_options(ListOptions &o, bool flist) {
  o.label = opt_switch("label", 1, 1);
  o.obs = opt_switch("obs", 1, 1);
  o.dotz = opt_switch("dotz", 4, 1);
  o.divider = opt_switch("divider", 3, 0);
  o.clean = opt_switch("clean", 5, 0);
  o.subvarname = opt_switch("subvarname", 6, 0);
  o.absolute = opt_switch("absolute", 3, 0);
  o.debug = opt_switch("DEBUG", 5, 0);
  o.trim = opt_switch("trim", 2, 1);
  o.alloc2 = opt_int("ALLOC2", 6, OPT_ABSENT);
  int32_t lv = 0;
  o.labvar = opt_varlist("labvar", 4, &lv, 1) == 1 ? lv : 0;
  o.header_every = opt_int("header", 1, OPT_ABSENT);
  o.header = o.header_every != OPT_ABSENT ? 1 : opt_switch("header", 1, 1);
  o.fast = opt_switch("fast", 1, flist ? 1 : 0);
  o.compress = opt_switch("compress", 1, -1);
  o.abbreviate = opt_int("abbreviate", 2, OPT_ABSENT);
  o.display = opt_switch("display", 1, 0);
  o.table = opt_switch("table", 1, 0);
  o.separator = opt_int("separator", 3, OPT_ABSENT);
  o.nsepby = opt_varlist("sepby", 5, o.sepby, SEPBY_MAX);
  o.string = opt_int("string", 3, OPT_ABSENT);
  o.linesize = opt_int("linesize", 4, OPT_ABSENT);
  o.doublespace = version < 800 ? opt_switch("doublespace", 2, 0) : 0;

  if (o.fast == 1 && o.compress == 1) return err_line("may not combine -fast- and -compress- options", 198);
  if (o.clean && o.display) return err_line("may not specify both -clean- and -display- options", 198);
  if (o.table && o.display) return err_line("may not specify both -table- and -display- options", 198);
  if (o.separator != OPT_ABSENT && o.nsepby)
    return err_line("options sep() and sepby() may not be combined", 198);
  return 0;
}

// Range checks and defaults, after the final option check.
int settle_options(ListOptions &o) {
  struct Range {
    const char *name;
    int *value;
    int lo, hi;
  };
  const Range ranges[] = {{"abbreviate()", &o.abbreviate, 1, 33}, {"linesize()", &o.linesize, 30, 255},
                          {"separator()", &o.separator, 0, 100000}, {"string()", &o.string, 1, 100000},
                          {"header()", &o.header_every, 0, 100000}};
  for (const Range &g : ranges)
    if (*g.value != OPT_ABSENT)
      if (int rc = chk_intrange(g.name, *g.value, g.lo, g.hi)) return rc;
  if (o.abbreviate == OPT_ABSENT) o.abbreviate = o.compress == 1 ? 1 : 8;
  if (o.separator == OPT_ABSENT) o.separator = o.doublespace ? 1 : 5;
  if (o.string == OPT_ABSENT) o.string = 0;
  if (o.linesize == OPT_ABSENT) o.linesize = std::min(linesize, 255);
  if (o.header_every == OPT_ABSENT) o.header_every = 0;
  if (o.alloc2 == 0) o.alloc2 = OPT_ABSENT;
  if (o.compress == 0) o.fast = 1;
  if (!o.trim) o.clean = o.table = 1;
  if (o.clean) o.divider = o.separator = 0;
  return 0;
}

// The first element of the list that is variable v without operators, or -1.
int plain_element(int v) {
  for (int e = 0; e < parsed_varlist.count; ++e)
    if (parsed_varlist.vars[(size_t)e] == v && !ts_opvar(e)) return e;
  return -1;
}

// sum, mean and N, in that order: with a list only those variables (each
// in the list without operators, numeric), without one every numeric
// element.  flags is per element of the list.
int read_summaries(std::vector<uint8_t> &flags) {
  static const struct {
    const char *name;
    int minlen;
    uint8_t flag;
  } opts[] = {{"sum", 3, SUM_SUM}, {"mean", 4, SUM_MEAN}, {"N", 1, SUM_N}};
  std::vector<int32_t> vars((size_t)var_table.count + 1);
  char msg[160];
  for (const auto &so : opts) {
    const int n = opt_varlist(so.name, so.minlen, vars.data(), (int)vars.size());
    for (int k = 0; k < n; ++k) {
      const int v = vars[(size_t)k];
      if (plain_element(v) < 0) {
        snprintf(msg, sizeof msg, "%s() variable %s not in varlist", so.name, var_table.names[v - 1]);
        return err_line(msg, 111);
      }
      if (type_is_str(var_table.types[v - 1])) {
        snprintf(msg, sizeof msg, "may not specify %s() for string variable %s", so.name,
                 var_table.names[v - 1]);
        return err_line(msg, 109);
      }
      for (int e = 0; e < parsed_varlist.count; ++e)
        if (parsed_varlist.vars[(size_t)e] == v && !ts_opvar(e)) flags[(size_t)e] |= so.flag;
    }
    if (n == 0 && opt_switch(so.name, so.minlen, 0) == 1)
      for (int e = 0; e < parsed_varlist.count; ++e)
        if (!type_is_str(var_table.types[parsed_varlist.vars[(size_t)e] - 1])) flags[(size_t)e] |= so.flag;
  }
  return 0;
}

// Whether variable v takes one value over the sample (numbers by equality,
// texts byte for byte).  Polls; *rc receives a Break code.
bool is_constant(const ListRun &r, int v, int *rc) {
  bool same = true;
  *rc = for_sample(r, [&](int32_t obs) {
    same = same_value(v, obs, r.first_obs);
    return same ? 0 : -1;
  });
  if (*rc == -1) *rc = 0;
  return same;
}

void init_column(const ListOptions &o, ListColumn &c, int elem, int var, uint8_t flags) {
  memset(&c, 0, sizeof c);
  c.elem = elem;
  c.var = var;
  c.is_str = type_is_str(var_table.types[var - 1]);
  c.flags = c.is_str ? 0 : flags;
  const char *set = var_table.label_names[var - 1];
  c.labels = o.label && !c.is_str && set[0] ? vlab_find(set) : nullptr;
}

int list_run(bool flist) {
  cmd_state.tsop_mode = 0;
  cmd_state.by_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass) opt_reset();

  ListOptions o{};
  if (int rc = read_options(o, flist)) return rc;
  std::vector<uint8_t> flags((size_t)parsed_varlist.count, 0);
  if (int rc = read_summaries(flags)) return rc;
  uint8_t lines = 0;
  for (uint8_t f : flags) lines |= f;
  std::vector<int32_t> constants((size_t)var_table.count + 1);
  int nconst = opt_varlist("constant", 3, constants.data(), (int)constants.size());
  const bool constant_auto = nconst == 0 && opt_switch("constant", 3, 0) == 1;
  if (int rc = opt_finish()) return rc;
  if (int rc = settle_options(o)) return rc;
  if (!lines) o.labvar = 0;

  if (parsed_varlist.count == 0 && nconst == 0) return 0;
  ListRun r;
  r.o = &o;
  r.first = std::max(obs_range.first, 1);
  r.last = std::min(obs_range.last, dataset.N);
  if (dataset.N == 0 || r.first > r.last) return 0;
  r.base = cmd_state.by_pass && !o.absolute ? obs_range.group_first - 1 : 0;

  ListWork work;
  if (obs_range.if_given) {
    work.mark = static_cast<uint8_t *>(mem_alloc((uint32_t)(r.last - r.first + 1)));
    if (!work.mark) return err_report(909);
    for (int32_t i = r.first; i <= r.last; ++i) {
      if (int rc = poll_step()) return rc;
      work.mark[i - r.first] = cmd_touse(i) ? 1 : 0;
    }
    r.mark = work.mark;
  }
  r.first_obs = r.first;
  int64_t nsample = 0;
  for (int32_t i = r.first; i <= r.last; ++i)
    if (!r.mark || r.mark[i - r.first]) {
      if (!nsample) r.first_obs = i;
      ++nsample;
    }
  if (nsample == 0) return 0;

  // Elements that stay in the main listing.
  std::vector<uint8_t> in_box((size_t)parsed_varlist.count, 0);
  if (constant_auto) {
    for (int e = 0; e < parsed_varlist.count; ++e) {
      const int v = parsed_varlist.vars[(size_t)e];
      if (ts_opvar(e) || flags[(size_t)e] || (lines && v == o.labvar)) continue;
      int rc = 0;
      if (plain_element(v) == e && is_constant(r, v, &rc)) constants[(size_t)nconst++] = v;
      if (rc) return rc;
    }
  } else {
    for (int k = 0; k < nconst; ++k) {
      int rc = 0;
      const int v = constants[(size_t)k];
      if (!is_constant(r, v, &rc)) {
        if (rc) return rc;
        out_class = OUT_ERROR;
        out_text(var_table.names[v - 1]);
        return err_line(" not constant", 459);
      }
    }
  }
  for (int e = 0; e < parsed_varlist.count; ++e)
    for (int k = 0; k < nconst && !in_box[(size_t)e]; ++k)
      if (parsed_varlist.vars[(size_t)e] == constants[(size_t)k] && !ts_opvar(e)) in_box[(size_t)e] = 1;

  if (lines && o.labvar && plain_element(o.labvar) < 0)
    return err_line("labvar() not found in varlist", 111);

  const int ncols = std::max(parsed_varlist.count, nconst);
  work.cols = static_cast<ListColumn *>(mem_alloc((uint32_t)std::max(ncols, 1) * sizeof(ListColumn)));
  if (!work.cols) return err_report(9710);

  if (nconst) {
    ListRun box = r;
    box.one_obs = true;
    box.cols = work.cols;
    box.ncols = nconst;
    for (int k = 0; k < nconst; ++k) init_column(o, work.cols[k], -1, constants[(size_t)k], 0);
    if (int rc = draw_listing(box, work.prog)) return rc;
    dipgm_free(&work.prog);
    bool any = false;
    for (uint8_t b : in_box) any = any || !b;
    if (!any) {
      char text[96];
      snprintf(text, sizeof text, "(no variables vary in %lld observation%s)", (long long)nsample,
               nsample == 1 ? "" : "s");
      put_blanks(box.leftw + 1);
      out_text(text);
      return out_newline();
    }
  }

  r.cols = work.cols;
  for (int e = 0; e < parsed_varlist.count; ++e) {
    if (in_box[(size_t)e]) continue;
    ListColumn &c = work.cols[r.ncols++];
    init_column(o, c, e, varlist_var(e), flags[(size_t)e]);
    c.is_labvar = lines && o.labvar == c.var && !ts_opvar(e);
  }
  r.lines = lines;
  r.numbers = o.obs;
  r.sum_left = lines && !o.labvar;
  return draw_listing(r, work.prog);
}

}  // namespace

int list_cmd() { return list_run(false); }
int flist_cmd() { return list_run(true); }
