// tabulate and oneway: the handler and its routing, the one-way frequency
// table with its results, matrices and generated variables, and the value
// lists, filters and printers that the two-way table shares.
#include "engine/tables/tabulate.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/tab2way.h"
#include "engine/tables/tabcount.h"
#include "engine/tables/tabsum.h"
#include "w/console.h"

// ---- value lists ----------------------------------------------------------

void tab_values_init(TabValues *list, int v, int cap) {
  list->v = v;
  list->is_str = type_is_str(var_table.types[v - 1]);
  list->cap = cap;
  // hi is the highest index in use, so -1 means an empty list and hi + 1 is the number of values
  // throughout the table code.
  list->hi = -1;
  list->obs.clear();
  list->num.clear();
  list->str.clear();
  list->nmap.clear();
  list->smap.clear();
  list->direct.clear();
  const int type = var_table.types[v - 1];
  // The size of direct doubles as the storage flag: 256 slots for one-byte cells, 65536 for
  // two-byte cells, and empty for types that go through a hash. Lookups test the size rather than
  // the type, so it must not be changed after this point.
  if (type == TYPE_BYTE) list->direct.assign(256, 0);
  else if (type == TYPE_INT) list->direct.assign(65536, 0);
}

namespace {

// Appends a new value seen first at obs; its index, or -134 when full.
int append_value(TabValues *list, int32_t obs) {
  // With a cap of 3000 the last index handed out is 2999. Only obs grows here; the caller must
  // push the value onto num or str straight after, or the vectors indexed by value fall out of
  // step.
  if (list->hi + 1 >= list->cap) return -134;
  ++list->hi;
  list->obs.push_back(obs);
  return list->hi;
}

}  // namespace

// Three lookups share one numbering: strings go through smap, byte and int cells through direct,
// and other numbers through tab_number_index. A failed append returns before the value or its key
// is stored, so a full list stays consistent.
int tab_value_index(TabValues *list, int32_t obs) {
  const int v = list->v;
  if (list->is_str) {
    char buf[TYPE_STR_MAX + 2];
    data_getstr(v, obs, buf);
    std::string s(buf);
    auto it = list->smap.find(s);
    if (it != list->smap.end()) return it->second;
    const int ix = append_value(list, obs);
    if (ix < 0) return ix;
    // The copy into str has to come before the emplace, which moves s away.
    list->str.push_back(s);
    list->smap.emplace(std::move(s), ix);
    return ix;
  }
  if (!list->direct.empty()) {
    const unsigned char *p = data_cellptr(v, obs);
    uint32_t raw;
    if (list->direct.size() == 256) {
      raw = *p;
    } else {
      // The two bytes are copied out because a cell inside a packed record need not be aligned for
      // a 16-bit read.
      uint16_t r16;
      memcpy(&r16, p, 2);
      raw = r16;
    }
    // Slots hold index + 1, so that 0 can mean unseen. tab_direct_index may also have left -1 for
    // a missing value that is not counted; neither passes the k > 0 test.
    if (const int32_t k = list->direct[raw]; k > 0) return k - 1;
    const int ix = append_value(list, obs);
    if (ix < 0) return ix;
    list->num.push_back(data_getnum(v, obs));
    list->direct[raw] = ix + 1;
    return ix;
  }
  return tab_number_index(list, data_getnum(v, obs), obs);
}

int tab_number_index(TabValues *list, double x, int32_t obs) {
  if (x == 0) x = 0.0;  // -0 is the value 0
  // The hash key is the bit pattern of the number. Once the two zeros are folded into one above,
  // equal numbers have equal bits, and missing values with different bits stay separate values.
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  auto it = list->nmap.find(bits);
  if (it != list->nmap.end()) return it->second;
  const int ix = append_value(list, obs);
  if (ix < 0) return ix;
  list->num.push_back(x);
  list->nmap.emplace(bits, ix);
  return ix;
}

bool tab_value_less(const TabValues &list, int a, int b) {
  if (list.is_str) return list.str[(size_t)a] < list.str[(size_t)b];
  return list.num[(size_t)a] < list.num[(size_t)b];
}

void tab_sort_values(const TabValues &list, std::vector<int> *order) {
  const int n = list.hi + 1;
  // The extra last entry holds n, the index under which the total is kept, and the sort stops
  // short of it. For values first seen as 5, 2, 9 the result is 1, 0, 2, 3: the rows 2, 5, 9 and
  // then the total.
  order->resize((size_t)n + 1);
  for (int i = 0; i <= n; ++i) (*order)[(size_t)i] = i;
  std::sort(order->begin(), order->begin() + n,
            [&](int a, int b) { return tab_value_less(list, a, b); });
}

// ---- the observation filter ------------------------------------------------

bool tab_value_usable(int v, int32_t obs) {
  // A string cell is empty exactly when its first byte is zero, so the string need not be copied
  // out.
  if (type_is_str(var_table.types[v - 1])) return *data_cellptr(v, obs) != 0;
  return data_getnum(v, obs) < sys_missing;
}

int tab_obs_weight(bool missing, int32_t obs, double *w) {
  // The poll comes before the filters, so an observation that is going to be skipped still counts
  // its step and a long run of skipped ones can be interrupted.
  if (poll_step()) return 1;
  if (obs_range.if_given && !cmd_touse(obs)) return -1;
  if (!missing)
    for (int k = 0; k < parsed_varlist.count; ++k)
      if (!tab_value_usable(parsed_varlist.vars[(size_t)k], obs)) return -1;
  *w = 1;
  if (!weight_spec.given) return 0;
  const int rc = weight_value(w, obs);
  return rc;
}

// ---- printing --------------------------------------------------------------

int tab_name_option(const char *name, int minlen, char *dst) {
  if (!opt_string(name, minlen, dst, 33, 1)) return 950;
  // A rejected name is blanked before the return, so dst never holds a name that failed the check.
  if (dst[0] && name_check(dst, true)) {
    dst[0] = 0;
    return 198;
  }
  return 0;
}

void tab_style(unsigned char cls) {
  out_class = cls;
  out_apply_class();
}

void tab_print_count(int width, double x) {
  // The number is formatted two columns wider than the field to leave room for separators, then
  // stripped and padded again. At width 11, 1234567 gives 1,234,567, which is 9 characters and
  // gets 2 spaces. A text still too long is printed anew in a format of the field's own width.
  const char *s = numfmt_number(width == 11 ? "%13.0gc" : "%12.0gc", x);
  while (*s == ' ') ++s;
  if ((int)strlen(s) > width) {
    out_number(width == 11 ? "%11.0gc" : "%10.0gc", x);
    return;
  }
  out_spaces(width - (int)strlen(s));
  out_text(s);
}

void tab_print_strval(int v, int32_t obs, int width) {
  char buf[TYPE_STR_MAX + 2];
  data_getstr(v, obs, buf);
  // Cutting to width bytes first keeps the padding below from going negative.
  if ((int)strlen(buf) > width) buf[width] = 0;
  out_spaces(width - (int)strlen(buf));
  out_text_asis(buf);
}

int tab_label_width(const ValueLabelSet *set) { return set ? vlab_maxlen(set) : 0; }

void tab_value_format(int v, char *out) { dfmt_merge("%9.0g", var_table.formats[v - 1], out); }

namespace {

// The pieces of text wrapped at width, at least one.
std::vector<std::string> pieces_of(const char *text, int width) {
  std::vector<std::string> out;
  char piece[512];
  for (int n = 1;; ++n) {
    // Pieces are numbered from 1, and an empty piece marks the end of the text.
    text_piece(piece, sizeof piece, n, width, text, true);
    if (!piece[0]) break;
    out.emplace_back(piece);
  }
  // tab_header prints one bar per piece, so an empty text must still give one line or the stub
  // would have no bar.
  if (out.empty()) out.emplace_back("");
  return out;
}

}  // namespace

void tab_header(int v, int stub, const char *title, int colwidth) {
  tab_style(OUT_TEXT);
  char label[DATA_LABEL_SIZE + 1];
  varlab_get(v, label);
  const char *rowname = label[0] ? label : var_table.names[v - 1];
  // One column of the stub is kept for the space before the vertical bar.
  const int w1 = stub - 1;
  const std::vector<std::string> rows = pieces_of(rowname, w1 > 0 ? w1 : 1);
  const int k = (int)rows.size();
  // Without a title the label lines are printed alone, and the line of the last bar stays open for
  // the caller to add its column headings, as tab1_display does with Freq.
  if (!title || !title[0]) {
    for (int i = 0; i < k; ++i) {
      if (i) out_newline();
      out_spaces(w1 - (int)rows[(size_t)i].size());
      out_text_asis(rows[(size_t)i].c_str());
      out_space();
      out_qtag("{c |}");
    }
    return;
  }
  const int w2 = colwidth - 1;
  const std::vector<std::string> tit = pieces_of(title, w2 > 0 ? w2 : 1);
  const int m = (int)tit.size();
  const int lines = std::max(k, m + 1);
  for (int l = 0; l < lines; ++l) {
    if (l) out_newline();
    const int ri = l - (lines - k);
    if (ri >= 0) {
      out_spaces(w1 - (int)rows[(size_t)ri].size());
      out_text_asis(rows[(size_t)ri].c_str());
      out_space();
    } else {
      out_spaces(stub);
    }
    out_qtag("{c |}");
    const int ti = l - (lines - 1 - m);
    if (ti >= 0 && ti < m) {
      // A title of 9 characters with colwidth 30 gets (29 - 9) / 2 + 1 = 11 spaces after the bar.
      out_spaces((w2 - (int)tit[(size_t)ti].size()) / 2 + 1);
      out_text_asis(tit[(size_t)ti].c_str());
    }
  }
}

// ---- the one-way table -----------------------------------------------------

namespace {

struct Tab1Options {
  bool plot, label, missing, freq, sort;
  char gen[40] = "", cgen[40] = "", matcell[40] = "", matrow[40] = "";
  // Variables are numbered from 1, so 0 can stand for no subpop.
  int32_t subpop = 0;
};

int tab1_options(Tab1Options *o, bool is_str) {
  o->plot = opt_switch("plot", 1, 0) != 0;
  o->label = opt_switch("label", 1, 1) != 0;
  o->missing = opt_switch("missing", 1, 0) != 0;
  o->freq = opt_switch("freq", 1, 1) != 0;
  o->sort = opt_switch("sort", 4, 0) != 0;
  if (int rc = tab_name_option("generate", 1, o->gen)) return rc;
  if (int rc = tab_name_option("cgen", 2, o->cgen)) return rc;
  // Generated variables are refused when by_pass is nonzero, here among the options, before
  // anything has been counted or created.
  if ((o->gen[0] || o->cgen[0]) && cmd_state.by_pass != 0) return err_report(190);
  int32_t sp[1];
  if (opt_varlist("subpop", 3, sp, 1) == 1) o->subpop = sp[0];
  if (int rc = tab_name_option("matcell", 7, o->matcell)) return rc;
  // String values have no entries in list.num, which tab1_matrices would read for matrow, so the
  // option is not taken for a string variable and the name stays empty.
  if (!is_str)
    if (int rc = tab_name_option("matrow", 6, o->matrow)) return rc;
  return opt_finish();
}

// Rows in descending frequency, equal frequencies in ascending value.
void tab1_sort_freq(const TabValues &list, const std::vector<double> &count,
                    std::vector<int> *order) {
  const int n = list.hi + 1;
  order->resize((size_t)n + 1);
  for (int i = 0; i <= n; ++i) (*order)[(size_t)i] = i;
  std::sort(order->begin(), order->begin() + n, [&](int a, int b) {
    // Counts of 5, 9, 5 for the values 1, 2, 3 give the rows 2, 1, 3. Since values are distinct,
    // the fallback to the value settles every tie and the order does not depend on the sort.
    if (count[(size_t)a] != count[(size_t)b]) return count[(size_t)a] > count[(size_t)b];
    return tab_value_less(list, a, b);
  });
}

void tab1_sepline(int width, bool plot) {
  tab_style(OUT_TEXT);
  char buf[80];
  snprintf(buf, sizeof buf, "{hline %d}{c +}", width);
  out_qtag(buf);
  if (plot) {
    // The two lengths make up for each other, so the plot rule is 79 columns wide at any stub
    // width: with 12 it is 12 + 1 + 12 + 1 + 53.
    snprintf(buf, sizeof buf, "{hline 12}{c +}{hline %d}", 65 - width);
    out_qtag(buf);
  } else {
    out_qtag("{hline 35}");
  }
  out_newline();
  tab_style(OUT_TEXT);
}

// The label of a generated indicator: "x==" and the value.
void tab_gen_label(int nv, const TabValues &list, int ix, const ValueLabelSet *set) {
  const int v = list.v;
  const char *name = var_table.names[v - 1];
  char text[400];
  if (list.is_str) {
    snprintf(text, sizeof text, "%s==%s", name, list.str[(size_t)ix].c_str());
  } else {
    const double x = list.num[(size_t)ix];
    char lab[200];
    if (x == sys_missing) snprintf(text, sizeof text, "%s==      .", name);
    else if (vlab_lookup_ok(set, x, lab, sizeof lab)) snprintf(text, sizeof text, "%s==%s", name, lab);
    else snprintf(text, sizeof text, "%s==%s", name, numfmt_number("%11.4f", x));
  }
  // The label is cut to 80 bytes; a shorter text keeps its own earlier terminator.
  text[80] = 0;
  (void)varlab_set(nv, text);
}

// Makes the indicators and the group variable by a second pass over the data, matching each value
// against the finished list. Rows are numbered in display order, so under sort the first indicator
// belongs to the most frequent value.
int tab1_generate(const Tab1Options &o, TabValues &list, const std::vector<int> &order) {
  const int n = list.hi + 1;
  if ((!o.gen[0] && !o.cgen[0]) || n == 0) return 0;
  const int v = list.v;
  const ValueLabelSet *set = o.label ? vlab_find(var_table.label_names[v - 1]) : nullptr;
  std::vector<int> newvars;
  if (o.gen[0]) {
    for (int k = 1; k <= n; ++k) {
      char name[64];
      snprintf(name, sizeof name, "%s%d", o.gen, k);
      if (int rc = var_add(name, TYPE_BYTE)) return rc;
      cmd_state.nvars_visible = var_table.count;  // kept whatever follows
      // A new variable takes the last place, so the table's count is also its number.
      newvars.push_back(var_table.count);
      tab_gen_label(var_table.count, list, order[(size_t)k - 1], set);
    }
  }
  int cv = 0;
  if (o.cgen[0]) {
    // Group numbers can reach the list's cap of 3000, more than a byte holds.
    if (int rc = var_add(o.cgen, TYPE_INT)) return rc;
    cmd_state.nvars_visible = var_table.count;
    cv = var_table.count;
  }
  data_touch();
  // position (1-based) of each value index
  std::vector<int> pos((size_t)n);
  // This inverts order: with order 1, 0, 2 the value with index 0 gets position 2, index 1 gets
  // position 1 and index 2 gets position 3.
  for (int k = 0; k < n; ++k) pos[(size_t)order[(size_t)k]] = k + 1;
  const int32_t nobs = dataset.N;
  // The loop covers the whole dataset and not just the range in use, because observations left out
  // must be given missing in the new variables.
  for (int32_t i = 1; i <= nobs; ++i) {
    bool enters = i >= obs_range.first && i <= obs_range.last;
    if (enters && obs_range.if_given && !cmd_touse(i)) enters = false;
    if (enters && weight_spec.given) {
      double w;
      if (weight_value(&w, i) != 0 || !(w > 0)) enters = false;
    }
    int p = 0;
    if (enters) {
      // the value must be one of the list; a missing value without
      // `missing` leaves the observation out
      double w;
      const bool miss_ok = o.missing;
      bool skip = false;
      if (!miss_ok) {
        if (list.is_str) skip = *data_cellptr(v, i) == 0;
        else skip = !(data_getnum(v, i) < sys_missing);
      }
      (void)w;
      if (!skip) {
        // The lookup can append a value that was never counted. Its index would be at least n,
        // which was fixed on entry, so the bound keeps it out of pos and the observation gets
        // missing.
        const int ix = tab_value_index(&list, i);
        if (ix >= 0 && ix < n) p = pos[(size_t)ix];
      }
      if (!p) enters = false;
    }
    for (size_t k = 0; k < newvars.size(); ++k)
      data_putnum(newvars[k], i, enters ? (p == (int)k + 1 ? 1.0 : 0.0) : sys_missing);
    if (cv) data_putnum(cv, i, enters ? (double)p : sys_missing);
  }
  return 0;
}

// Rows follow the display order and stop at n, so the total stored at count[n] stays out of the
// matrix. Under analytic weights the cells are the rescaled counts.
int tab1_matrices(const Tab1Options &o, const TabValues &list, const std::vector<double> &count,
                  const std::vector<int> &order) {
  const int n = list.hi + 1;
  if (n == 0) return 0;
  MatrixView mv;
  if (o.matcell[0]) {
    if (int rc = mat_create_user(&mv, o.matcell, MAT_DENSE, n, 1)) return rc;
    for (int k = 0; k < n; ++k) mat_set_el(&mv, k, 0, count[(size_t)order[(size_t)k]]);
  }
  if (o.matrow[0]) {
    if (int rc = mat_create_user(&mv, o.matrow, MAT_DENSE, n, 1)) return rc;
    for (int k = 0; k < n; ++k) mat_set_el(&mv, k, 0, list.num[(size_t)order[(size_t)k]]);
  }
  return 0;
}

void tab1_display(const Tab1Options &o, const TabValues &list, const std::vector<double> &count,
                  const std::vector<int> &order, double total, double largest, int nobs,
                  int *brk) {
  const int v = list.v;
  const int n = list.hi + 1;
  const ValueLabelSet *set = o.label ? vlab_find(var_table.label_names[v - 1]) : nullptr;
  int width = list.is_str ? var_table.types[v - 1] + 1 : tab_label_width(set) + 1;
  // The stub includes the space before the bar. A longest label of 60 asks for 61 and is held to
  // 40, which leaves 25 columns for the bars; short ones are widened to 12.
  width = std::clamp(width, 12, 40);
  char fmt[VAR_FORMAT_SIZE];
  tab_value_format(v, fmt);
  tab_header(v, width, "", 0);
  tab_style(OUT_TEXT);
  out_spaces(6);
  out_text("Freq.");
  if (!o.plot) {
    out_spaces(5);
    out_text("Percent");
    out_spaces(8);
    out_text("Cum.");
  }
  out_newline();
  tab1_sepline(width, o.plot);
  const int room = 65 - width;
  double cum = 0;
  for (int k = 0; k < n; ++k) {
    const int ix = order[(size_t)k];
    tab_style(OUT_TEXT);
    if (list.is_str) tab_print_strval(v, list.obs[(size_t)ix], width - 1);
    else print_value(fmt, list.num[(size_t)ix], set, width - 1);
    out_space();
    out_qtag("{c |}");
    tab_style(OUT_RESULT);
    const double c = count[(size_t)ix];
    tab_print_count(11, c);
    out_space();
    if (o.plot) {
      tab_style(OUT_TEXT);
      out_qtag("{c |}");
      tab_style(OUT_RESULT);
      // While the largest count fits the room, one star stands for one observation; beyond that,
      // bars are scaled to the largest. With room 53 and largest 106, a count of 40 gets 53 * 40 /
      // 106 = 20 stars.
      const double stars = room < largest ? math_round(room * c / largest, 1) : c;
      out_repeat_char('*', (int)stars);
    } else {
      cum += c;
      // With no observation counted the total is no usable divisor, so the percentages are shown
      // as missing.
      const bool none = nobs == 0;
      out_number("%11.2f", none ? sys_missing : 100 * c / total);
      out_space();
      out_number("%11.2f", none ? sys_missing : 100 * cum / total);
    }
    // A nonzero return here stops the table, and brk makes tab1_table return 1 before any matrix
    // or variable is created.
    if (out_newline()) {
      *brk = 1;
      return;
    }
  }
  tab1_sepline(width, o.plot);
  out_spaces(width - 6);
  out_text("Total");
  out_space();
  out_qtag("{c |}");
  tab_style(OUT_RESULT);
  tab_print_count(11, total);
  out_space();
  if (!o.plot && nobs != 0) out_number("%11.2f", 100.0);
  if (out_newline()) *brk = 1;
}

// The counting pass of a long, float or double variable without if,
// weights or subpop: each record is found once and its cell read by the
// storage type T (0: read per cell).  Whole values from 0 to 4095 are
// looked up in a table of their own, the others in the list's hash.  As
// in the pass over byte and int variables, the poll steps are counted up
// to an observation before a lookup that may add a value, else at the end
// of a block of observations.
template <int T>
int tab1_count_numbers(TabValues *list, bool missing, std::vector<double> *count, int *nobs) {
  const int v = list->v;
  const size_t off = (size_t)var_table.offsets[v - 1];
  const unsigned char *base = dataset.base + off;
  const int type = T ? T : var_table.types[v - 1];
  const int32_t *map = dataset.map;
  const size_t width = (size_t)dataset.width;
  constexpr int SMALL = 4096;
  std::vector<int32_t> small(SMALL, 0);  // index + 1 of the whole value, 0 unseen
  std::vector<int64_t> tally(count->size(), 0);
  constexpr int32_t BLOCK = 4096;
  for (int32_t lo = obs_range.first; lo <= obs_range.last; lo += BLOCK) {
    const int32_t hi = std::min(obs_range.last, lo + BLOCK - 1);
    int32_t polled = lo - 1;
    // Counts the steps since the last call. If a block starts at 1 and a new value turns up at 10,
    // 10 steps are counted there and the other 4086 at the block's end, so no observation is
    // counted twice.
    auto catch_up = [&polled](int32_t i) {
      poll_steps(i - polled);
      polled = i;
      return break_pending != 0;
    };
    for (int32_t i = lo; i <= hi; ++i) {
      data_prefetch(i + DATA_PREFETCH_AHEAD, off);
      const double x = cell_value(base + (size_t)map[i - 1] * width, T ? T : type);
      if (!missing && !(x < sys_missing)) continue;
      // The range test must come before the cast, which is undefined for numbers that do not fit
      // an int32_t. 7 and -0 qualify; 2.5, -1 and 4096 go to the hash.
      const bool whole = x >= 0 && x < SMALL && x == (double)(int32_t)x;
      if (whole) {
        if (const int32_t k = small[(size_t)(int32_t)x]; k > 0) {
          ++tally[(size_t)k - 1];
          continue;
        }
      }
      if (catch_up(i)) return 1;
      const int ix = tab_number_index(list, x, i);
      if (ix < 0) return err_report(-ix);
      if (whole) small[(size_t)(int32_t)x] = ix + 1;
      ++tally[(size_t)ix];
    }
    if (catch_up(hi)) return 1;
  }
  for (size_t k = 0; k < tally.size(); ++k) {
    (*count)[k] = (double)tally[k];
    *nobs += (int)tally[k];
  }
  return 0;
}

// Counts the values by the quickest pass that applies, posts the results, and then shows the table
// and makes the matrices and variables. The results come first, so they stand even if a later step
// fails.
int tab1_table(bool *clear_flag) {
  const int v = parsed_varlist.vars[0];
  TabValues list;
  tab_values_init(&list, v, 3000);
  Tab1Options o{};
  if (int rc = tab1_options(&o, list.is_str)) return rc;
  // One place more than the list's cap, so the total still fits behind 3000 values.
  std::vector<double> count(3001, 0.0);
  int nobs = 0;
  // A negative code means this pass did not do the counting, and the choice goes on to the passes
  // below; 0 means the counts are complete, and a positive code ends the command.
  if (const int rc = tab1_count_pool(&list, o.missing, o.subpop, &count, &nobs); rc >= 0) {
    if (rc) return rc;
  } else if (!obs_range.if_given && !weight_spec.given && !o.subpop && !list.direct.empty()) {
    // byte and int variables: the cells are counted by their bytes, and a
    // cell value seen for the first time is looked up directly.  The poll
    // steps of a block of observations are counted at its end, or up to an
    // observation with a new cell value before its lookup, which may fail:
    // a Break ends the pass where it did when each observation counted its
    // step first.
    const unsigned char *base = dataset.base + var_table.offsets[v - 1];
    const size_t width = (size_t)dataset.width;
    std::vector<uint32_t> by_cell(list.direct.size(), 0);
    constexpr int32_t BLOCK = 4096;
    for (int32_t lo = obs_range.first; lo <= obs_range.last; lo += BLOCK) {
      const int32_t hi = std::min(obs_range.last, lo + BLOCK - 1);
      int32_t polled = lo - 1;  // the observations whose steps are counted
      auto catch_up = [&polled](int32_t i) {
        poll_steps(i - polled);
        polled = i;
        return break_pending != 0;
      };
      for (int32_t i = lo; i <= hi; ++i) {
        data_prefetch(i + DATA_PREFETCH_AHEAD, var_table.offsets[v - 1]);
        const unsigned char *p = base + (size_t)dataset.map[i - 1] * width;
        const uint32_t raw = tab_direct_raw(&list, p);
        // Only the first cell with a given content goes on to the lookup; repeats cost one
        // increment.
        if (by_cell[raw]++) continue;
        if (tab_direct_index(&list, p, i, o.missing) != -2) continue;
        if (catch_up(i)) return 1;
        if (const int ix = tab_value_index(&list, i); ix < 0) return err_report(-ix);
      }
      if (catch_up(hi)) return 1;
    }
    for (size_t raw = 0; raw < by_cell.size(); ++raw) {
      // Cells of uncounted missing values were tallied too, but their slot holds -1, so they are
      // dropped here and do not enter nobs.
      if (const int32_t k = list.direct[raw]; k > 0) {
        count[(size_t)k - 1] = (double)by_cell[raw];
        nobs += (int)by_cell[raw];
      }
    }
  } else if (!obs_range.if_given && !weight_spec.given && !o.subpop && !list.is_str) {
    int rc;
    switch (var_table.types[v - 1]) {
      case TYPE_LONG: rc = tab1_count_numbers<TYPE_LONG>(&list, o.missing, &count, &nobs); break;
      case TYPE_FLOAT: rc = tab1_count_numbers<TYPE_FLOAT>(&list, o.missing, &count, &nobs); break;
      case TYPE_DOUBLE: rc = tab1_count_numbers<TYPE_DOUBLE>(&list, o.missing, &count, &nobs); break;
      default: rc = tab1_count_numbers<0>(&list, o.missing, &count, &nobs); break;
    }
    if (rc) return rc;
  } else {
    const int rc = tab_count_pass(o.missing, [&](int32_t i, double w) {
      const int ix = tab_value_index(&list, i);
      if (ix < 0) return err_report(-ix);
      // This test follows the lookup, so a value found only outside the subpop still gets a row,
      // with a count of 0.
      if (o.subpop && data_getnum(o.subpop, i) == 0) return 0;
      count[(size_t)ix] += w;
      ++nobs;
      return 0;
    });
    if (rc) return rc;
  }
  ret_clear_slots();
  *clear_flag = false;
  // Zeros are posted before the test for an empty table, so N and r exist even when the command
  // ends with no observations.
  const SlotResult zeros[] = {{"N", 1, 0.0}, {"r", 2, 0.0}};
  if (int rc = ret_post_slots(zeros, 2)) return rc;
  const int n = list.hi + 1;
  if (n == 0) return err_noobs();
  const bool show = o.freq && out_threshold < 3;
  if (o.freq && out_newline()) return 1;
  std::vector<int> order;
  if (o.sort) tab1_sort_freq(list, count, &order);
  else tab_sort_values(list, &order);
  double total = 0, largest = 0;
  for (int k = 0; k < n; ++k) {
    total += count[(size_t)k];
    largest = std::max(largest, count[(size_t)k]);
  }
  // Analytic weights are rescaled so that the counts add up to the number of observations. Weight
  // sums of 6 and 2 over 4 observations have f = 0.5 and become 3 and 1. The common factor leaves
  // the row order made above valid.
  if (weight_spec.given && weight_spec.type == WGT_AW && nobs != 0) {
    const double f = nobs / total;
    for (int k = 0; k < n; ++k) count[(size_t)k] *= f;
    largest *= f;
    total = nobs;
  }
  // Matches the last entry of order, which is n.
  count[(size_t)n] = total;
  rret_replacenum_slot("N", total);
  rret_replacenum_slot("r", n);
  ret_result_slots[1] = total;
  ret_result_slots[2] = n;
  int brk = 0;
  if (show) tab1_display(o, list, count, order, total, largest, nobs, &brk);
  if (brk) return 1;
  if (int rc = tab1_matrices(o, list, count, order)) return rc;
  return tab1_generate(o, list, order);
}

int tab_command(int which, bool *clear_flag) {
  // The modes tell cmd_parse what the command accepts, so they must be set before it runs.
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.by_mode = 0;
  cmd_state.tsop_mode = 3;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
  if (cmd_state.by_pass != 0) opt_reset();
  if (int rc = cmd_parse()) return rc;
  const int nv = parsed_varlist.count;
  // oneway needs exactly two variables, while tabulate takes one or two.
  if (nv == 0 || (which == 1 && nv < 2)) return err_report(102);
  if (nv > 2) return err_report(103);
  if (which == 1) return tabsum_run(nullptr, clear_flag);
  char sumvar[40];
  // This is read before the choice of table, because a summarize variable sends the command to
  // tabsum_run whether one or two variables were named.
  if (!opt_string("summarize", 1, sumvar, 33, 1)) return 950;
  if (sumvar[0]) return tabsum_run(sumvar, clear_flag);
  (void)weight_assume(WGT_FW);
  return nv == 1 ? tab1_table(clear_flag) : tab2_table(clear_flag);
}

int tab_handler(int which) {
  bool clear_flag = true;
  const int rc = tab_command(which, &clear_flag);
  // The flag stays true on any path that ends before a table has cleared the old results itself,
  // so a command that fails early does not leave the results of the one before it.
  if (clear_flag) ret_clear_slots();
  return rc;
}

}  // namespace

int tabulate_cmd() { return tab_handler(0); }
int oneway_cmd() { return tab_handler(1); }
