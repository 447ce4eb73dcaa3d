// clist: plain columns without boxes, or, when the columns do not fit the
// line, one block of name-value pairs per observation; and the heading line
// of variable names that input prints as well.
#include "engine/datacmd/clist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/dropkeep.h"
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

namespace {

// The width of the observation column for a range ending at last.
int obs_width(int32_t last) { return last < 1000 ? 4 : last < 10000 ? 5 : 6; }

// An element e is a position in the parsed list, counted from 0, while varlist_var gives a
// variable number counted from 1; hence the - 1 wherever var_table is indexed.
const char *format_of(int e) { return var_table.formats[varlist_var(e) - 1]; }

std::string op_text(int e) {
  const tsop *op = ts_opvar(e);
  return op ? tsop_text(op, true) : std::string();
}

int put(const char *text) { return out_text(text); }

// One name or operator text in a field as wide as the element's format.
void put_field(int e, const char *text) {
  char sf[16], buf[300];
  numfmt_strfmt(format_of(e), sf, 0);
  // The name is shortened to the format's width first, because a printf width only pads and would
  // let a longer name push the later columns to the right.
  snprintf(buf, sizeof buf, sf, abbrev_name(text, numfmt_width(format_of(e))));
  put(buf);
}

}  // namespace

// Measures before printing: operators share the line with the names only if every combined text
// fits its column. An operator text of 2 characters before a name of 8 needs 10, so with a width
// of 9 the whole heading splits into a line of operators and a line of names.
int clist_header(bool obs_numbers, int32_t last) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_newline();
  const int indent = obs_numbers ? obs_width(last) : 0;
  const int n = parsed_varlist.count;
  bool any_op = false, fits = true;
  for (int e = 0; e < n; e++) {
    if (!ts_opvar(e)) continue;
    any_op = true;
    const std::string full = op_text(e) + var_table.names[varlist_var(e) - 1];
    if ((int)full.size() > numfmt_width(format_of(e))) fits = false;
  }
  auto line = [&](auto text_of) {
    out_spaces(indent);
    for (int e = 0; e < n; e++) {
      // One blank after the observation column, two between variables. This matches row(): "%3d. "
      // takes 5 characters, the 4 of obs_width and this one.
      if (e > 0 || obs_numbers) out_spaces(e > 0 ? 2 : 1);
      put_field(e, text_of(e).c_str());
    }
  };
  if (any_op && !fits) {
    line([](int e) { return op_text(e); });
    out_newline();
  }
  // On a split heading this second line holds the bare names, as it does when no element has an
  // operator.
  line([&](int e) {
    std::string name = var_table.names[varlist_var(e) - 1];
    return any_op && fits ? op_text(e) + name : name;
  });
  const int rc = out_newline();
  out_class = saved;
  return rc;
}

namespace {

// The settings of one run, shared by both layouts. sets has one entry per list element or stays
// null; clist_cmd frees it after the loop.
struct ClistRun {
  bool label, obs, header, doublespace, display;
  int32_t last;
  ValueLabelSet **sets = nullptr;
};

double value_num(int e, int32_t i) {
  const int v = varlist_var(e);
  // An element with a time-series operator has no stored column of its own, so its value is worked
  // out for each observation.
  if (const tsop *op = ts_opvar(e)) return ts_getnum(op, v, i);
  return data_getnum(v, i);
}

bool is_string(int e) { return type_is_str(var_table.types[varlist_var(e) - 1]); }

void value_text(int e, int32_t i, char *out) { data_getstr(varlist_var(e), i, out); }

// A number through the format or the value label, in the current class.
void put_number(const char *fmt, double x, const ValueLabelSet *set) {
  numfmt_number_labeled(fmt, x, set);
  out_msgbuf();
}

int row(const ClistRun &r, int32_t i) {
  char buf[520];
  if (r.obs) {
    out_class = OUT_TEXT;
    // The width follows the last observation of the range and not i, so that the columns line up
    // from the first row on.
    snprintf(buf, sizeof buf, r.last < 1000 ? "%3d. " : r.last < 10000 ? "%4d. " : "%5d. ", (int)i);
    put(buf);
  }
  out_class = OUT_RESULT;
  for (int e = 0; e < parsed_varlist.count; e++) {
    if (e > 0) out_spaces(2);
    if (is_string(e)) {
      char text[256], sf[16];
      value_text(e, i, text);
      numfmt_strfmt(format_of(e), sf, 0);
      snprintf(buf, sizeof buf, sf, text);
      out_text_asis(buf);
    } else {
      put_number(format_of(e), value_num(e, i), r.sets ? r.sets[e] : nullptr);
    }
  }
  poll_messages();
  return out_newline();
}

// The format of one display-form value: the variable's kind and decimals in
// a field of 12 (9 for floats, after 3 blanks); date formats cut to 12.
std::string pair_format(int e, bool *is_float) {
  const int v = varlist_var(e);
  *is_float = var_table.types[v - 1] == TYPE_FLOAT;
  const int w = *is_float ? 9 : 12;
  FormatSpec f;
  const char *fmt = format_of(e);
  // A nonzero dfmt_parse means the format could not be read, and a general one is used: "%12.0g",
  // or "%9.0g" for a float. A readable format of kind 't' is returned as it stands.
  if (dfmt_parse(fmt, 13, &f) || f.kind == 't') {
    char out[16];
    if (!dfmt_parse(fmt, 13, &f) && f.kind == 't') return fmt;
    snprintf(out, sizeof out, "%%%d.0g", w);
    return out;
  }
  char out[24];
  // The decimals and the comma survive and only the width changes: "%8.2f" on a float gives
  // "%9.2f", and "%10.2fc" on a double gives "%12.2fc". Kinds other than f and e become g.
  snprintf(out, sizeof out, "%%%d.%d%c%s", w, f.decimals, f.kind == 'f' || f.kind == 'e' ? f.kind : 'g',
           f.comma == 'c' ? "c" : "");
  return out;
}

int block(const ClistRun &r, int32_t i) {
  char buf[520];
  out_newline();
  if (r.header) {
    out_class = OUT_TEXT;
    snprintf(buf, sizeof buf, "Observation %d", (int)i);
    put(buf);
    out_newline();
    out_newline();
  }
  // A pair takes 25 characters: 4 blanks, a name of 8, a blank and a value of 12. A line of 80
  // thus holds 3 pairs. The lower bound of 1 keeps the loop below advancing on very narrow lines.
  const int per_line = std::max(1, (int)linesize / 25);
  const int n = parsed_varlist.count;
  bool cut_before = false;
  for (int start = 0; start < n; start += per_line) {
    const int end = std::min(n, start + per_line);
    bool any_op = false;
    for (int e = start; e < end; e++) any_op = any_op || ts_opvar(e);
    if (any_op) {
      out_class = OUT_TEXT;
      out_spaces(4);
      for (int e = start; e < end; e++) {
        const std::string t = op_text(e);
        if (t.empty()) out_spaces(21);
        else {
          snprintf(buf, sizeof buf, t.size() < 9 ? "%8s             " : "%-21s", t.c_str());
          put(buf);
        }
      }
      out_newline();
    }
    for (int e = start; e < end; e++) {
      out_class = OUT_TEXT;
      // The ".." after a cut text has used two of the four blanks that separate pairs.
      out_spaces(cut_before ? 2 : 4);
      cut_before = false;
      snprintf(buf, sizeof buf, "%8s ", abbrev_name(var_table.names[varlist_var(e) - 1], 8));
      put(buf);
      out_class = OUT_RESULT;
      if (is_string(e)) {
        char text[256];
        value_text(e, i, text);
        const bool cut = strlen(text) > 12;
        if (cut) text[12] = 0;
        snprintf(buf, sizeof buf, "%12s", text);
        out_text_asis(buf);
        if (cut) {
          out_class = OUT_TEXT;
          put("..");
          cut_before = true;
        }
      } else {
        bool is_float;
        const std::string fmt = pair_format(e, &is_float);
        if (is_float) out_spaces(3);
        put_number(fmt.c_str(), value_num(e, i), r.sets ? r.sets[e] : nullptr);
      }
    }
    out_newline();
  }
  poll_messages();
  return out_newline();
}

}  // namespace

int clist_cmd() {
  cmd_state.tsop_mode = 0;
  cmd_state.by_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (cmd_state.by_pass) opt_reset();
  ClistRun r{};
  r.label = opt_switch("label", 1, 1) != 0;
  r.obs = opt_switch("obs", 1, 1) != 0;
  r.header = opt_switch("header", 1, 1) != 0;
  r.doublespace = opt_switch("doublespace", 2, 0) != 0;
  // -1 stands for an option that was not given, which leaves the choice of layout to the width
  // test below.
  const int display = opt_switch("display", 1, -1);
  if (int rc = opt_finish()) return rc;
  r.last = std::min(obs_range.last, dataset.N);
  const int32_t first = std::max(obs_range.first, 1);
  int total = r.obs ? obs_width(r.last) : 0;
  for (int e = 0; e < parsed_varlist.count; e++) total += numfmt_width(format_of(e)) + 2;
  // The total counts two blanks for each variable, one more than needed with observation numbers.
  // Three variables of width 9 give 4 + 3 * 11 = 37, while the row takes 36, so name-value blocks
  // start at line sizes under 36.
  r.display = display == -1 ? linesize < total - 1 : display != 0;
  if (parsed_varlist.count == 0) return 0;
  if (int rc = varlist_to_result() ? err_report(103) : 0) return rc;
  if (int rc = vlab_for_varlist(r.label, &r.sets)) return rc;
  int rc = 0;
  // The heading is printed once here for columns; in blocks the same option controls the
  // "Observation" line of each block. An interrupted heading gives code 1 and keeps the loop from
  // starting.
  if (!r.display && r.header) rc = clist_header(r.obs, r.last) ? 1 : 0;
  const unsigned char saved = out_class;
  // An interruption ends the loop through rc and not by a return, so that the output class is
  // restored and the label sets are freed.
  for (int32_t i = first; i <= r.last && rc == 0; i++) {
    if (!cmd_touse(i)) continue;
    if (r.display) {
      if (block(r, i)) rc = 1;
    } else {
      if (r.doublespace) out_newline();
      if (row(r, i)) rc = 1;
    }
  }
  out_class = saved;
  mem_free(r.sets);
  return rc;
}
