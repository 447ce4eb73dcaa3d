// The serset command: create from dataset variables (with the omit modes and
// sort()), make current, drop, dump, discard, dir, use, sort, clear,
// summarize, reset_id, and the derived sersets of sersetband.cpp.
#include "graphics/core/sersetcmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/numlist.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/tables/sumdetail.h"
#include "engine/tables/summarize.h"
#include "graphics/core/serset.h"
#include "graphics/core/sersetband.h"
#include "w/console.h"

namespace {

// Runs the serset command: serset_cmd reads one word and picks the function that handles it, which
// returns 0 or an error code. Creating parses everything first, then begins a build, declares the
// variables, commits, and fills in the observations through CreateWalk. Loading copies the current
// serset over the dataset, while sort and summarize borrow scratch variables placed after the
// dataset's own and restore its shape before they return. The functions share the global ser,
// whose slot table, header and current id must agree, so code that swaps other sersets in has to
// select the noted one again.
enum OmitMode { OMIT_ANY, OMIT_ALL, OMIT_DUP, OMIT_NOTHING };

// Nothing may follow on the line.
bool line_ends() { return !*tok_next(tok_chars_std); }

// ---- create ---------------------------------------------------------------------

int create_options(OmitMode *mode, int32_t *sortvars, int *nsort) {
  // All four switches are read before opt_finish, so that giving two of them gets the message
  // below. With none given the mode is OMIT_DUP.
  const int any = opt_switch("omitanymiss", 8, 0), all = opt_switch("omitallmiss", 8, 0);
  const int dup = opt_switch("omitdupmiss", 8, 0), nothing = opt_switch("omitnothing", 5, 0);
  *nsort = opt_varlist("sort", 4, sortvars, 10);
  if (int rc = opt_finish()) return rc;
  if (any + all + dup + nothing > 1) {
    // The output class is global, so it is saved here and put back after the message.
    const unsigned char cls = out_class;
    out_class = OUT_ERROR;
    out_qtag("{p}");
    out_qtag("may only specify one of options omitanymiss, ");
    out_qtag("omitallmiss, omitdupmiss, and omitnothing");
    out_qtag("{p_end}\n");
    out_class = cls;
    return 198;
  }
  *mode = all ? OMIT_ALL : dup ? OMIT_DUP : nothing ? OMIT_NOTHING : any ? OMIT_ANY : OMIT_DUP;
  return 0;
}

// The serset name of list element i: its operators in front of the base
// variable's name when it has any.
std::string element_name(int i) {
  // Operators are shown in front of the base variable's name, taken through varlist_var; a plain
  // element is named straight from parsed_varlist.vars.
  const tsop *op = ts_opvar(i);
  if (op && !tsop_empty(op))
    return std::string(tsop_text(op, true)) + var_table.names[varlist_var(i) - 1];
  return var_table.names[parsed_varlist.vars[i] - 1];
}

// Decides for one observation at a time whether it enters the serset, and copies it. vars and
// isnum run in parallel, and their position k is also the variable's index in the serset. String
// variables never count in the omit test.
struct CreateWalk {
  std::vector<int> vars;      // dataset variables of the serset's variables
  std::vector<uint8_t> isnum;
  int nnum = 0;               // how many of them are numeric
  OmitMode mode = OMIT_DUP;
  // True while the last observation tested was missing in all numeric variables; it lets OMIT_DUP
  // keep one observation of each such run.
  bool dup_seen = false;
  double vals[SERSET_MAXVARS];  // the numeric cells of the observation at hand
  char text[TYPE_STR_MAX + 1];

  // Reads the observation's numbers once, for the omit test and the copy.
  bool keep(int32_t i) {
    // The loop has to finish even for OMIT_NOTHING, because append takes its numbers from vals.
    int nmiss = 0;
    for (size_t k = 0; k < vars.size(); ++k)
      if (isnum[k]) nmiss += is_missing(vals[k] = data_getnum(vars[k], i));
    if (mode == OMIT_NOTHING) return true;
    // With no numeric variable both counts are 0, so each observation counts as all missing:
    // OMIT_ANY and OMIT_ALL then keep none, and OMIT_DUP keeps just the first.
    const bool allmiss = nmiss == nnum;
    switch (mode) {
      case OMIT_ANY: return nmiss == 0 && nnum > 0;
      case OMIT_ALL: return !allmiss;
      default:
        // If observations 1, 2 and 4 are all missing and 3 is not, 1 is kept and sets dup_seen, 2
        // is dropped, 3 clears the flag, and 4 is kept again as the start of a new run.
        if (!allmiss) {
          dup_seen = false;
          return true;
        }
        if (dup_seen) return false;
        dup_seen = true;
        return true;
    }
  }
  // Appends the observation keep read last (with refetch, observation i).
  void append(int32_t i, bool refetch) {
    // Without refetch this must directly follow keep(i), since vals holds one observation only.
    // Strings are read from the dataset either way.
    unsigned char *rec = serset_append_obs();
    for (size_t k = 0; k < vars.size(); ++k) {
      if (!isnum[k])
        serset_put_string(rec, (int)k, data_getstr(vars[k], i, text));
      else
        serset_put_value(rec, (int)k, refetch ? data_getnum(vars[k], i) : vals[k]);
    }
  }
};

// Observations that pass the condition and the omit test, in data order or
// in the order of the sort variables.
int create_fill(CreateWalk &w, const int32_t *sortvars, int nsort) {
  // Unsorted observations are appended as they pass. With sort variables a first pass writes the
  // passing observation numbers to a temporary long variable, which is sorted and then walked to
  // append. The omit test runs in data order in both cases, so runs of missing observations are
  // those of the dataset, not of the sorted result.
  int index = 0;
  if (nsort) {
    (void)var_add_delete(0, false);
    index = var_add_delete(TYPE_LONG, false);
    // A negative result is an error code with its sign turned; the same convention is used by
    // serset_var_lookup.
    if (index < 0) return -index;
  }
  int32_t kept = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    // Observations failing the condition never reach keep, so they do not break a run of missing
    // ones.
    if (obs_range.if_given && !cmd_touse(i)) continue;
    if (poll_step()) return 1;
    if (!w.keep(i)) continue;
    if (nsort)
      data_putlong(index, ++kept, i);
    else
      w.append(i, false);
  }
  if (!nsort) return 0;
  std::vector<int> keys(sortvars, sortvars + nsort);
  // The key list ends with a zero.
  keys.push_back(0);
  if (kept > 1)
    if (int rc = sort_index_byvars(keys.data(), index, 1, kept, false)) return cmd_said(rc);
  for (int32_t j = 1; j <= kept; ++j) {
    if (poll_step()) return 1;
    // vals still holds the last observation tested in the first pass, so the numbers must be read
    // again here.
    w.append(data_getlong(index, j), true);
  }
  // Takes the index variable, the last one added, off the dataset again.
  var_table.count = index - 1;
  return 0;
}

// Syntax, variable count and options are checked before serset_begin, so a mistake in the command
// returns without starting a build.
int sub_create() {
  rret_clear();
  cmd_state.varlist_mode = 1;
  cmd_state.tsop_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (parsed_varlist.count > SERSET_MAXVARS) return err_report(103);
  OmitMode mode;
  int32_t sortvars[10];
  int nsort = 0;
  if (int rc = create_options(&mode, sortvars, &nsort)) return rc;
  // Must come before the loop below, which takes each variable's number, type and format from
  // parsed_varlist.vars.
  if (int rc = ts_make_vars()) return rc;
  serset_begin();
  CreateWalk w;
  w.mode = mode;
  for (int i = 0; i < parsed_varlist.count; ++i) {
    const int v = parsed_varlist.vars[i];
    w.vars.push_back(v);
    w.isnum.push_back(type_is_num(var_table.types[v - 1]));
    w.nnum += w.isnum.back();
    (void)serset_add_var(element_name(i).c_str(), var_table.formats[v - 1],
                         var_table.types[v - 1]);
  }
  if (int rc = serset_commit()) return rc;
  // The result of the fill goes through serset_build_end, so an interrupted or failed fill ends
  // the build too.
  return serset_build_end(create_fill(w, sortvars, nsort));
}

// ---- use, sort, summarize --------------------------------------------------------

// The dataset name of a serset variable: "." becomes "_", a number is
// appended while the name is taken; names beginning "__" get a fresh
// temporary name.
std::string use_name(const char *sname) {
  // At most 32 characters are taken. Since sub_use adds each variable before naming the next,
  // clashes within the serset are found too: L.x followed by L_x gives L_x and L_x1.
  std::string base(sname, strnlen(sname, 32));
  if (base.rfind("__", 0) == 0) {
    char buf[16];
    tmp_varname(buf);
    return buf;
  }
  for (char &c : base)
    if (c == '.') c = '_';
  if (!var_index(base.c_str())) return base;
  for (int n = 1;; ++n) {
    const std::string num = std::to_string(n);
    // The base is shortened to make room for the number, so the name stays within 32 characters: a
    // taken 32-character name keeps 30 of them in front of 10.
    std::string name = base.substr(0, 32 - num.size()) + num;
    if (!var_index(name.c_str())) return name;
  }
}

// Replaces the dataset with the current serset. The serset and the unsaved changes are checked
// before data_clear, so those errors leave the data in memory. Later failures leave no variables
// behind, not the former dataset.
int sub_use() {
  rret_clear();
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool clear = opt_switch("clear", 5, 0) != 0;
  if (int rc = opt_finish()) return rc;
  if (int rc = serset_require()) return rc;
  if (data_change_count != 0 && !clear) return err_report(4);
  data_clear(true);
  const SersetHeader &h = ser.hdr;
  std::string names;
  for (int k = 0; k < h.nvars; ++k) {
    const std::string name = use_name(h.names[k]);
    if (int rc = var_add(name.c_str(), h.types[k])) {
      var_table.count = 0;
      return rc;
    }
    snprintf(var_table.formats[k], VAR_FORMAT_SIZE, "%s", h.formats[k]);
    (names += k ? " " : "") += name;
  }
  // Observations are allocated after the variables are in place, and only the shortfall against
  // dataset.N is requested.
  if (h.nobs > dataset.N)
    if (int rc = data_growobs((int64_t)h.nobs - dataset.N)) {
      var_table.count = 0;
      return err_report(rc);
    }
  dataset.N = h.nobs;
  for (int32_t j = 0; j < h.nobs; ++j) {
    const unsigned char *rec = serset_record(j);
    if (!rec) {
      data_clear(true);
      return err_report(691);
    }
    // One copy moves a whole record, starting at the cell of variable 1. This relies on the
    // variables having been added in serset order with the serset's types, so that both layouts
    // match. Records count from 0, observations from 1.
    memcpy(data_cellptr(1, j + 1), rec, (size_t)ser.lrecl);
  }
  cmd_state.nvars_visible = var_table.count;
  return rret_setstr("varnames", names.c_str());
}

// Copies the serset into scratch variables, sorts an index over them, and writes the records back
// in that order. With no words given, the index stays 1, 2, 3 and so on, and the order does not
// change.
int sub_sort() {
  if (int rc = serset_require()) return rc;
  // Ten keys and the closing zero.
  int keys[11];
  int n = 0;
  for (std::string word = tok_next(tok_chars_name); !word.empty();
       word = tok_next(tok_chars_name)) {
    if (n == 10) return err_report(103);
    const int k = serset_var_lookup(word.c_str(), true);
    if (k < 0) return -k;
    keys[n++] = k;
  }
  const int32_t nobs = ser.hdr.nobs;
  if (nobs == 0) return 0;
  SersetScratch shape;
  if (int rc = serset_to_scratch(nullptr, 0, &shape)) return rc;
  // The dataset variable holding serset variable 0. With 5 dataset variables first is 6, so a key
  // on serset variable 2 becomes dataset variable 8.
  const int first = shape.nvars + 1;
  const int index = var_add_delete(TYPE_LONG, false);
  int rc = index < 0 ? -index : 0;
  if (!rc) {
    for (int32_t j = 1; j <= nobs; ++j) data_putlong(index, j, j);
    for (int i = 0; i < n; ++i) keys[i] += first;
    keys[n] = 0;
    if (n) rc = cmd_said(sort_index_byvars(keys, index, 1, nobs, false));
  }
  for (int32_t j = 0; j < nobs && !rc; ++j) {
    unsigned char *rec = serset_record(j);
    if (!rec) break;
    // The source is the scratch copy, so overwriting records in place cannot destroy one that is
    // still to be moved.
    memcpy(rec, data_cellptr(first, data_getlong(index, j + 1)), (size_t)ser.lrecl);
    serset_mark_changed();
  }
  // Runs after success and failure alike, since the scratch variables and the index must not stay
  // in the dataset.
  serset_scratch_restore(shape);
  // A failed read or write may have left the records partly reordered, so the serset is discarded
  // rather than kept.
  if (!rc && ser.io_failed) {
    serset_discard();
    rc = err_report(691);
  }
  return rc;
}

// Loads the one variable into the dataset as scratch, then points the parsed variable list and
// observation range at it, so that the ordinary summarize code does the work over all observations
// of the serset.
int sub_summarize() {
  if (int rc = serset_require()) return rc;
  const std::string word = tok_next(tok_chars_name);
  const int k = serset_var_lookup(word.c_str(), true);
  if (k < 0) return -k;
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool detail = opt_switch("detail", 1, 0) != 0;
  if (int rc = opt_finish()) return rc;
  SersetScratch shape;
  if (int rc = serset_to_scratch(&k, 1, &shape)) return rc;
  parsed_varlist.count = 0;
  parsed_varlist.ntsops = 0;
  int rc = varlist_append_var(shape.nvars + 1);
  if (!rc) {
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = ser.hdr.nobs;
    // No condition applies: the range is exactly the serset's observations.
    obs_range.if_given = 0;
    const unsigned char threshold = out_threshold;
    out_threshold = 3;
    rc = detail ? summarize_detail(false) : summarize_vars(false, false, 5);
    out_threshold = threshold;
  }
  serset_scratch_restore(shape);
  return rc;
}

// ---- drop, reset_id, dir, dump ----------------------------------------------------

int sub_drop() {
  // The rest of the line is taken before the first word is consumed, because the number list below
  // must still contain that word.
  const std::string rest = tok_rest();
  const std::string first = tok_next(tok_chars_std);
  if (first.empty()) {
    if (int rc = serset_require()) return rc;
    serset_discard();
    return 0;
  }
  if (first == "_all") {
    if (!line_ends()) return err_report(198);
    serset_drop_all();
    return 0;
  }
  // The whole list is parsed, with ids limited to 0 through SERSET_SLOTS - 1, before the first
  // serset is dropped. The result of each drop is ignored, so an id that cannot be dropped does
  // not stop the others.
  std::vector<int32_t> ids(SERSET_SLOTS);
  const int n = numlist_parse_int(rest.c_str(), ids.data(), 1, SERSET_SLOTS,
                                  NUMLIST_MIN | NUMLIST_MAX, 0, SERSET_SLOTS - 1, "");
  if (n < 0) return err_report(198);
  for (int i = 0; i < n; ++i) (void)serset_drop(ids[i]);
  return 0;
}

// Moves the current serset to another free slot. Asking for the id it already has succeeds without
// a change.
int sub_reset_id() {
  if (int rc = serset_require()) return rc;
  int32_t id;
  if (parse_long(tok_next(tok_chars_std), &id) != 0) return err_report(198);
  if (id == ser.id) return 0;
  char line[64];
  // The range test comes first because id indexes the slot table in the next test. A nonzero
  // fileno marks a slot as taken.
  if (id >= 0 && id < SERSET_SLOTS) {
    if (ser.slots[id].fileno != 0) {
      snprintf(line, sizeof line, "series %d in use", (int)id);
      out_line_in(OUT_ERROR, {line});
      return 111;
    }
    // The entry is copied before the old slot is emptied, and ser.id changes last because both
    // steps still need the old id.
    ser.slots[id] = ser.slots[ser.id];
    ser.slots[ser.id] = {};
    ser.id = id;
    return 0;
  }
  snprintf(line, sizeof line, "series %d out of range", (int)id);
  out_line_in(OUT_ERROR, {line});
  return 111;
}

std::string plural(int32_t n, const char *what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Each serset is swapped in to read its counts and names, which replaces the current one; the id
// noted at the start is selected again at the end, also after an interrupt.
int sub_dir() {
  if (!line_ends()) return err_report(198);
  const int32_t noted = serset_current_id();
  const unsigned char cls = out_class;
  int rc = 0;
  for (int32_t id = 0; id < SERSET_SLOTS && !rc; ++id) {
    if ((rc = poll_step())) break;
    if (ser.slots[id].fileno == 0 || serset_swap_in(id)) continue;
    out_class = OUT_TEXT;
    out_newline();
    // One-digit ids are indented one column more, so that the periods line up with those of
    // two-digit ids.
    out_qtag(id < 10 ? "{p 2 6}" : "{p 1 6}");
    out_class = OUT_RESULT;
    out_text((std::to_string(id) + ".  ").c_str());
    out_class = OUT_TEXT;
    out_text((plural(ser.hdr.nobs, "observation") + " on " + plural(ser.hdr.nvars, "variable"))
                 .c_str());
    if (ser.hdr.nvars > 0) {
      out_qtag("{break}");
      for (int k = 0; k < ser.hdr.nvars; ++k) {
        out_text(ser.hdr.names[k]);
        out_newline();
      }
    }
    out_qtag("{p_end}\n");
  }
  out_class = cls;
  serset_select(noted);
  return rc;
}

int dump_line(const char *text) {
  out_text(text);
  return out_newline();
}

// Prints the internal state: the slots in use and then, if a serset is current, its header, window
// and data. Variables and observations are numbered from 0 here, unlike in the dataset.
int sub_dump() {
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  char line[600];
  int rc = 0;
  out_newline();
  dump_line("toc:");
  for (int32_t id = 0; id < SERSET_SLOTS; ++id)
    if (ser.slots[id].fileno) {
      snprintf(line, sizeof line, "%d.  %d %d", (int)id, (int)ser.slots[id].fileno,
               (int)ser.slots[id].spilled);
      dump_line(line);
    }
  out_newline();
  snprintf(line, sizeof line, "ser_inuse = %d", (int)ser.inuse);
  dump_line(line);
  if (ser.inuse) {
    const SersetHeader &h = ser.hdr;
    out_newline();
    dump_line("Header:");
    snprintf(line, sizeof line, "nv=%d  no=%d  dirty=%d", (int)h.nvars, (int)h.nobs,
             (int)h.changed);
    dump_line(line);
    // Two buffers are needed because the minimum and maximum are formatted for the same snprintf
    // call.
    char a[512], b[512];
    for (int k = 0; k < h.nvars && !rc; ++k) {
      rc = poll_step();
      snprintf(line, sizeof line, "%02d.  |%s| type=%s min=%s max=%s", k, h.names[k],
               type_name(h.types[k]), numfmt_number_to(a, "%9.0g", h.min[k]),
               numfmt_number_to(b, "%9.0g", h.max[k]));
      dump_line(line);
    }
    out_newline();
    dump_line("Stat:");
    snprintf(line, sizeof line, "tocidx=%d fobs=%d lrecl=%d dirty=%d", (int)ser.id,
             (int)ser.wstart, (int)ser.lrecl, (int)ser.wchanged);
    dump_line(line);
    snprintf(line, sizeof line, "fd=%d fn=|%s|", (int)ser.fd, ser.path);
    dump_line(line);
    std::string offs = "offsets =";
    for (int k = 0; k < h.nvars; ++k) offs += " " + std::to_string(ser.offsets[k]);
    dump_line(offs.c_str());
    dump_line("Data:");
    char text[TYPE_STR_MAX + 1];
    for (int32_t j = 0; j < h.nobs && !rc; ++j) {
      rc = poll_step();
      snprintf(line, sizeof line, "%3d.", (int)j);
      // Collected in a string, since a row of many variables can be longer than line.
      std::string row = line;
      for (int k = 0; k < h.nvars; ++k) {
        row += "  ";
        row += type_is_str(h.types[k]) ? serset_string(k, j, text)
                                       : numfmt_number_to(a, "%9.0g", serset_value(k, j));
      }
      dump_line(row.c_str());
    }
  }
  out_class = cls;
  return rc;
}

// `serset #` and `serset set #`.
int sub_select(int32_t id) {
  // Checked before the swap, so trailing text leaves the current serset selected.
  if (!line_ends()) return err_report(198);
  if (serset_swap_in(id)) {
    char line[64];
    snprintf(line, sizeof line, "series %d not found", (int)id);
    out_line_in(OUT_ERROR, {line});
    return 111;
  }
  return serset_set_results();
}

}  // namespace

int serset_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  const char *w = sub.c_str();
  if (match_abbrev(w, "create", 2)) return sub_create();
  if (sub == "drop") return sub_drop();
  if (sub == "dump") return sub_dump();
  // This word calls serset_release, whereas serset_discard is what drop without arguments calls.
  if (sub == "discard") {
    serset_release();
    return 0;
  }
  if (sub == "dir") return sub_dir();
  if (sub == "use") return sub_use();
  if (sub == "sort") return sub_sort();
  if (sub == "clear") {
    if (!line_ends()) return err_report(198);
    serset_drop_all();
    return 0;
  }
  if (match_abbrev(w, "summarize", 2)) return sub_summarize();
  if (match_abbrev(w, "reset_id", 5)) return sub_reset_id();
  if (sub == "create_xmedians") return serset_xmedians_cmd();
  if (sub == "create_cspline") return serset_cspline_cmd();
  int32_t id;
  if (sub.empty()) {
    rret_clear();
    return serset_set_results();
  }
  if (sub == "set") {
    rret_clear();
    if (parse_long(tok_next(tok_chars_std), &id) != 0) return err_report(198);
    return sub_select(id);
  }
  // A bare number is tried last, after the named subcommands, and acts like set with that number.
  if (parse_long(w, &id) == 0) {
    rret_clear();
    return sub_select(id);
  }
  out_line_in(OUT_ERROR, {"serset subcommand ", w, " not recognized"});
  return 199;
}
