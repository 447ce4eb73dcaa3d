// Grouped summaries: the options of tabulate's summarize() and of oneway,
// the two passes that gather the weighted sums of the response in sorted
// cells, the cell statistics, and the one- and two-way tables of them.
#include "engine/tables/tabsum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/oneway.h"
#include "engine/tables/tabulate.h"
#include "w/console.h"

namespace {

// The observation being gathered: its response, weight and group values.
struct SumRecord {
  // The weight starts at 1 and tabsum_obs writes it for weighted runs alone, so an unweighted
  // record keeps 1.
  double y = 0, w = 1;
  int32_t obs = 0;
  double k1 = 0, k2 = 0;
  char s1[TYPE_STR_MAX + 2] = "", s2[TYPE_STR_MAX + 2] = "";
};

// Missing values are numbers not below sys_missing, so this plain comparison sorts them after the
// ordinary values.
int cmp_num(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// The record's group values against cell c's: group 1, then group 2.
int cmp_cell(const SumTable &t, double k1, const char *s1, double k2, const char *s2,
             const SumCell &c) {
  // String groups compare by strcmp, that is by bytes; group 2 is looked at only when group 1
  // ties. This is the order the cells are kept in, so tabsum_find and the row scan of
  // tabsum_table2 both depend on it.
  int r = t.str1 ? strcmp(s1, c.skey1.c_str()) : cmp_num(k1, c.key1);
  if (r || !t.v2) return r < 0 ? -1 : r > 0;
  r = t.str2 ? strcmp(s2, c.skey2.c_str()) : cmp_num(k2, c.key2);
  return r < 0 ? -1 : r > 0;
}

// Three-state switches: -1 unset, 0 off ("no" form), 1 on.
int tri(const char *name, int minlen) { return opt_switch(name, minlen, -1); }

// Turns the command's switches into SumOptions. The three statistics are settled first, then the
// table flag from them, then the observation count from the table flag, so the order of these
// steps matters.
[[nodiscard]] int tabsum_options(SumOptions *o, bool oneway, bool two) {
  if (!two) {
    o->anova = opt_switch("anova", 1, oneway ? 1 : 0) != 0;
    o->bonferroni = opt_switch("bonferroni", 1, 0) != 0;
    o->scheffe = opt_switch("scheffe", 2, 0) != 0;
    o->sidak = opt_switch("sidak", 2, 0) != 0;
  }
  const bool tabulate = opt_switch("tabulate", 1, oneway ? 0 : 1) != 0;
  int means = tri("means", 2), sds = tri("standard", 2), freqs = tri("freq", 1);
  const int obs = tri("obs", 1);
  o->wrap = opt_switch("wrap", 1, 0) != 0;
  o->missing = opt_switch("missing", 2, 0) != 0;
  o->label = opt_switch("label", 1, 1) != 0;
  o->any_compare = o->bonferroni || o->scheffe || o->sidak;
  // Asking for a comparison runs the analysis of variance step even under noanova; a two-way table
  // does without it.
  o->run_anova = !two && (o->anova || o->any_compare);
  // With none of the three named, tabulate decides for them together; obs takes no part in this
  // test, so naming obs alone leaves them at the tabulate setting.
  if (means < 0 && sds < 0 && freqs < 0) {
    means = sds = freqs = tabulate;
  } else {
    // Naming one statistic turns the unnamed ones off, while only negating leaves them on: means
    // alone shows means, and nomeans alone shows standard deviations and frequencies.
    const int dflt = means == 1 || sds == 1 || freqs == 1 ? 0 : 1;
    if (means < 0) means = dflt;
    if (sds < 0) sds = dflt;
    if (freqs < 0) freqs = dflt;
  }
  o->means = means == 1;
  o->sds = sds == 1;
  o->freqs = freqs == 1;
  // An explicit obs brings up a table by itself, even when the other three are off.
  o->table = o->means || o->sds || o->freqs || obs == 1;
  // Left unset, the observation count joins a table of weighted data, where the frequency column
  // shows sums of weights instead of counts.
  o->obs = obs == 1 || (obs < 0 && o->table && weight_spec.given);
  if (weight_spec.given) o->aweights = wgt_default_scale(WGT_AW, 2);
  return opt_finish();
}

// Reads group variable v's value at obs into *k or s; whether it is a
// group (not missing or empty, unless missing values count).
bool group_value(int v, bool str, int32_t obs, double *k, char *s, bool missing) {
  // A string group counts as missing when it is empty, a numeric one when it is not below
  // sys_missing.
  if (str) {
    data_getstr(v, obs, s);
    return missing || s[0];
  }
  *k = data_getnum(v, obs);
  return missing || *k < sys_missing;
}

// Whether observation obs enters, with its values read into *r.
bool tabsum_obs(int32_t obs, const SumTable &t, SumRecord *r) {
  // The if condition comes first, so weights and values are not evaluated for observations it
  // rules out. Both passes of tabsum_accumulate call this function, which makes them agree on the
  // observations that enter.
  if (obs_range.if_given && !cmd_touse(obs)) return false;
  if (t.weighted) {
    r->w = eval_expr_double(&weight_spec.exp, obs);
    // Zero, negative and missing weights drop the observation silently; the test is written in the
    // positive so that a NaN fails it too.
    if (!(r->w < sys_missing && r->w > 0)) return false;
  }
  r->y = data_getnum(t.resp, obs);
  if (!(r->y < sys_missing)) return false;
  r->obs = obs;
  return group_value(t.v1, t.str1, obs, &r->k1, r->s1, t.missing) &&
         (!t.v2 || group_value(t.v2, t.str2, obs, &r->k2, r->s2, t.missing));
}

// The cell of the record, inserted empty when new; its index or -134.
int tabsum_insert(SumTable *t, const SumRecord &r) {
  const int at = tabsum_find(*t, r.k1, r.s1, r.k2, r.s2);
  if (at >= 0) return at;
  // The limit is tested only for a new group: with 375 cells present, observations of known groups
  // still enter and the 376th group gives -134, which the caller negates into the error code.
  if ((int)t->cells.size() >= TABSUM_MAX_CELLS) return -134;
  SumCell c;
  c.first = r.obs;
  c.key1 = r.k1;
  c.key2 = r.k2;
  if (t->str1) c.skey1 = r.s1;
  if (t->str2) c.skey2 = r.s2;
  // Inserting at the complement keeps the cells sorted for the next search. Later cells move up
  // and the vector may reallocate, so indices and references to cells taken before this call are
  // no longer valid.
  t->cells.insert(t->cells.begin() + ~at, std::move(c));
  return ~at;
}

// The slot of one group value in the direct table of tabsum_direct.
struct SumSlot {
  // S and Q are the sums of y - shift and of its square. A slot with n 0 has seen no usable
  // response yet, and its other fields mean nothing until then.
  double shift, S, Q;
  int32_t n, first;  // n -1: a missing group value left out
};

// One block of observations lo..hi of tabsum_direct, the storage types
// fixed so that the loop makes no call; -134 at the group past the limit.
template <int GTYPE, int YTYPE>
int direct_block(SumSlot *slots, const unsigned char *gbase, const unsigned char *ybase,
                 int32_t lo, int32_t hi, bool missing, int *distinct) {
  const size_t width = (size_t)dataset.width;
  const int32_t *map = dataset.map;
  for (int32_t i = lo; i <= hi; ++i) {
    // Observation numbers start at 1, while the map that leads to their records starts at 0.
    const size_t rec = (size_t)map[i - 1] * width;
    const unsigned char *gp = gbase + rec;
    // The raw bytes serve as an unsigned index, so a negative group value needs no offset: a byte
    // of -1 lands in slot 255. Distinct values have distinct bytes, hence one slot per value.
    SumSlot &s = slots[GTYPE == TYPE_BYTE ? gp[0] : (uint32_t)gp[0] | (uint32_t)gp[1] << 8];
    if (s.n < 0) continue;
    const double y = cell_value(ybase + rec, YTYPE);
    if (!(y < sys_missing)) continue;
    // The group value is examined once, at its first observation with a usable response. A missing
    // group is then marked -1 and the test above skips its later observations; a group whose
    // responses are all missing stays at 0 and takes no place in the limit.
    if (s.n == 0) {
      if (!missing && !(cell_value(gp, GTYPE) < sys_missing)) {
        s.n = -1;
        continue;
      }
      // The count lives in the caller, since the limit applies across blocks.
      if (++*distinct > TABSUM_MAX_CELLS) return -134;
      s.shift = y;
      s.first = i;
    }
    ++s.n;
    const double d = y - s.shift;
    s.S += d;
    s.Q += d * d;
  }
  return 0;
}

// Turns the run-time response type into a template argument. The default case stands for
// TYPE_BYTE, which holds because tabsum_direct has refused string responses.
template <int GTYPE>
int direct_block_y(int ytype, SumSlot *slots, const unsigned char *gbase,
                   const unsigned char *ybase, int32_t lo, int32_t hi, bool missing,
                   int *distinct) {
  switch (ytype) {
    case TYPE_DOUBLE:
      return direct_block<GTYPE, TYPE_DOUBLE>(slots, gbase, ybase, lo, hi, missing, distinct);
    case TYPE_FLOAT:
      return direct_block<GTYPE, TYPE_FLOAT>(slots, gbase, ybase, lo, hi, missing, distinct);
    case TYPE_LONG:
      return direct_block<GTYPE, TYPE_LONG>(slots, gbase, ybase, lo, hi, missing, distinct);
    case TYPE_INT:
      return direct_block<GTYPE, TYPE_INT>(slots, gbase, ybase, lo, hi, missing, distinct);
    default:
      return direct_block<GTYPE, TYPE_BYTE>(slots, gbase, ybase, lo, hi, missing, distinct);
  }
}

// The gathering without if and weights by one byte or int group variable:
// each observation finds its group by the bytes of its cell in a direct
// table, and the groups are sorted into cells at the end; -1 when the data
// are not of that kind.  The sums come out as the cells' own, observation
// by observation.
int tabsum_direct(SumTable *t) {
  // Needs t->n at 0 and the cell list empty, as the groups found are added to both. The tests here
  // come before anything is written to *t, so after -1 the general passes start from an untouched
  // table.
  if (t->weighted || obs_range.if_given || t->v2 || t->str1) return -1;
  const int gtype = var_table.types[t->v1 - 1], ytype = var_table.types[t->resp - 1];
  if ((gtype != TYPE_BYTE && gtype != TYPE_INT) || type_is_str(ytype)) return -1;
  // One slot for each bit pattern of the group's storage type, 256 or 65536, with n at 0.
  std::vector<SumSlot> slots(gtype == TYPE_BYTE ? 256 : 65536, SumSlot{0, 0, 0, 0, 0});
  const unsigned char *gbase = dataset.base + var_table.offsets[t->v1 - 1];
  const unsigned char *ybase = dataset.base + var_table.offsets[t->resp - 1];
  int distinct = 0;
  // The inner loop does not poll, so the range is cut into blocks and Break is looked at between
  // them.
  constexpr int32_t BLOCK = 4096;
  for (int32_t lo = obs_range.first; lo <= obs_range.last; lo += BLOCK) {
    const int32_t hi = std::min(obs_range.last, lo + BLOCK - 1);
    const int rc = gtype == TYPE_BYTE
                       ? direct_block_y<TYPE_BYTE>(ytype, slots.data(), gbase, ybase, lo, hi,
                                                   t->missing, &distinct)
                       : direct_block_y<TYPE_INT>(ytype, slots.data(), gbase, ybase, lo, hi,
                                                  t->missing, &distinct);
    poll_steps(hi - lo + 1);
    if (break_pending) return 1;
    if (rc) return err_report(-rc);
  }
  // Slots with n 0 or -1 yield no cell. The slots run in the order of the bytes, in which negative
  // values follow the positive ones, so the cells must be sorted before tabsum_find can search
  // them.
  for (const SumSlot &s : slots) {
    if (s.n <= 0) continue;
    SumCell c;
    c.shift = s.shift;
    c.sum = s.S;
    c.sumsq = s.Q;
    c.wsum = s.n;
    c.nobs = s.n;
    c.first = s.first;
    // The slot holds no group value, so it is read back from the group's first observation.
    c.key1 = data_getnum(t->v1, s.first);
    t->cells.push_back(std::move(c));
    t->n += s.n;
  }
  std::sort(t->cells.begin(), t->cells.end(),
            [](const SumCell &a, const SumCell &b) { return a.key1 < b.key1; });
  t->W = t->n;
  return 0;
}

}  // namespace

// Fills t->cells, n and W. The direct path is tried first and -1 sends the data here; otherwise
// its result, errors included, is final. Weighted data take two passes, because the mean weight
// must be known before the sums can use normalised weights.
int tabsum_accumulate(SumTable *t) {
  if (const int rc = tabsum_direct(t); rc != -1) return rc;
  const int32_t first = obs_range.first, last = obs_range.last;
  SumRecord r;
  double mean_w = 1;
  if (t->weighted) {
    const bool whole = weight_spec.type != WGT_AW;
    int32_t count = 0;
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      if (!tabsum_obs(i, *t, &r)) continue;
      // Weights of a type other than WGT_AW must be whole numbers; the first fraction among the
      // entering observations ends the command with 401.
      if (whole && std::floor(r.w) != r.w) return err_report(401);
      t->W += r.w;
      ++count;
    }
    // Dividing by the mean makes the weights add up to the number of observations: 1, 2 and 3 have
    // mean 2 and become 0.5, 1 and 1.5, with sum 3. With no observation entering, the mean stays 1
    // and nothing is divided by 0.
    if (count) mean_w = t->W / count;
  }
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (!tabsum_obs(i, *t, &r)) continue;
    const int ix = tabsum_insert(t, r);
    if (ix < 0) return err_report(-ix);
    SumCell &c = t->cells[(size_t)ix];
    // The first response of a cell becomes its shift, so that observation adds 0 to both sums. The
    // shift must be set before y is taken from it.
    if (c.nobs++ == 0) c.shift = r.y;
    const double y = r.y - c.shift;
    if (t->weighted) {
      const double d = r.w / mean_w;
      c.wsum += d;
      c.sum += d * y;
      c.sumsq += d * y * y;
    } else {
      c.sum += y;
      c.sumsq += y * y;
    }
  }
  // Unweighted cells get their weight sum here, from the count. tabsum_cell_stats divides by t->n
  // and uses t->W, so it may run only after this point.
  t->n = 0;
  for (SumCell &c : t->cells) {
    t->n += c.nobs;
    if (!t->weighted) c.wsum = c.nobs;
  }
  if (!t->weighted) t->W = t->n;
  return 0;
}

namespace {

// ---- printing ------------------------------------------------------------

struct SumFormats {
  char stat[VAR_FORMAT_SIZE];
  char g1[VAR_FORMAT_SIZE], g2[VAR_FORMAT_SIZE];
  const ValueLabelSet *set1 = nullptr, *set2 = nullptr;
};

// Fills the group 2 fields only when there is a second group variable. The label sets stay null
// under nolabel and for string groups, which are printed by tab_print_strval instead.
void tabsum_formats(SumFormats *f, const SumTable &t, const SumOptions &o) {
  dfmt_merge("%10.0g", var_table.formats[t.resp - 1], f->stat);
  dfmt_merge_date("%9.0g", var_table.formats[t.v1 - 1], f->g1);
  if (o.label && !t.str1) f->set1 = vlab_find(var_table.label_names[t.v1 - 1]);
  if (t.v2) {
    dfmt_merge_date("%9.0g", var_table.formats[t.v2 - 1], f->g2);
    if (o.label && !t.str2) f->set2 = vlab_find(var_table.label_names[t.v2 - 1]);
  }
}

// The response's variable label, or its name.
std::string label_or_name(int v) {
  char label[DATA_LABEL_SIZE + 1];
  varlab_get(v, label);
  return label[0] ? label : var_table.names[v - 1];
}

// Rules w columns, a cross and body columns; total adds another cross and the 10 columns of the
// Total column.
void sep_line(int w, int body, bool total) {
  tab_style(OUT_TEXT);
  char buf[96];
  snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}", w, body);
  out_qtag(buf);
  if (total) out_qtag("{c +}{hline 10}");
  out_newline();
}

// The statistics row of the one-way table; 1 on Break.
int row1(const SumOptions &o, const SumFormats &f, const SumStats &s) {
  // Statistics take 12 columns apiece, two blanks and a 10-wide number or a 12-wide count, which
  // is what the headings and the rule of tabsum_table1 reckon with.
  tab_style(OUT_RESULT);
  if (o.means) {
    out_spaces(2);
    out_number(f.stat, s.mean);
  }
  if (o.sds) {
    out_spaces(2);
    out_number(f.stat, s.sd);
  }
  if (o.freqs) {
    out_spaces(2);
    out_number("%10.0g", s.freq);
  }
  if (o.obs) {
    char buf[32];
    snprintf(buf, sizeof buf, "%12lld", (long long)s.nobs);
    out_text(buf);
  }
  return out_newline() ? 1 : 0;
}

// The one-way table (printed when a table is shown): the statistics of
// every cell into *cells, the grand total's and the within-group sum of
// squares.
[[nodiscard]] int tabsum_table1(const SumTable &t, const SumOptions &o,
                                std::vector<SumStats> *cells, SumStats *total, double *rss) {
  SumFormats f;
  int w = 12, body = 0;
  if (o.table) {
    tabsum_formats(&f, t, o);
    const int k = o.means + o.sds + o.freqs + o.obs;
    body = 12 * k;
    // A string group widens the left column to the variable's type number, at least 12 and at most
    // what the statistics leave of 70: with four of them body is 48 and the cap 22.
    if (t.str1) w = std::max(12, std::min((int)var_table.types[t.v1 - 1], 70 - body));
    const std::string title = "Summary of " + label_or_name(t.resp);
    if (out_newline()) return 1;
    tab_header(t.v1, w, title.c_str(), body);
    tab_style(OUT_TEXT);
    if (o.means) out_text("        Mean");
    if (o.sds) out_text("   Std. Dev.");
    if (o.freqs) out_text("       Freq.");
    if (o.obs) out_text("        Obs.");
    out_newline();
    sep_line(w, body, false);
  }
  SumAcc all;
  *rss = 0;
  cells->clear();
  for (const SumCell &c : t.cells) {
    SumStats s;
    SumAcc one;
    one.add(c);
    tabsum_cell_stats(&s, t, one);
    cells->push_back(s);
    *rss += s.ss;
    all.add(c);
    // Without a table the loop still collects the statistics and the within-group sum of squares,
    // which oneway_anova needs.
    if (!o.table) continue;
    tab_style(OUT_TEXT);
    if (t.str1) {
      tab_print_strval(t.v1, c.first, w - 1);
    } else {
      // Two blanks, nine for the value and the space below make up the 12 columns that w has for a
      // numeric group.
      out_spaces(2);
      print_value(f.g1, c.key1, f.set1, 9);
    }
    out_space();
    out_qtag("{c |}");
    if (row1(o, f, s)) return 1;
  }
  // The normalised weights add up to n except for rounding; setting the sum exactly keeps that
  // rounding out of the grand total.
  all.V = all.c = t.n;
  tabsum_cell_stats(total, t, all);
  if (!o.table) return 0;
  sep_line(w, body, false);
  out_spaces(w - 6);
  out_text("Total ");
  out_qtag("{c |}");
  return row1(o, f, *total);
}

void tabsum_title2(const SumTable &t, const SumOptions &o) {
  std::vector<const char *> names;
  if (o.means) names.push_back("Means");
  if (o.sds) names.push_back("Standard Deviations");
  if (o.freqs) names.push_back("Frequencies");
  if (o.obs) names.push_back("Number of Observations");
  std::string head;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) head += i + 1 == names.size() ? " and " : ", ";
    head += names[i];
  }
  const std::string of = "of " + label_or_name(t.resp);
  std::vector<std::string> lines;
  // The title stays on one line up to 74 characters. All four names joined take 66, which leaves
  // room for 7 more after the space, that is "of " and a label of 4 characters.
  if (head.size() + 1 + of.size() <= 74) lines.push_back(head + " " + of);
  else lines = {head, of};
  tab_style(OUT_TEXT);
  for (const std::string &l : lines) {
    out_spaces((75 - (int)l.size()) / 2);
    out_text_asis(l.c_str());
    out_newline();
  }
}

// One statistic line per statistic shown; 1 on Break.
int lines2(const SumOptions &o, const SumFormats &f, const std::vector<SumStats> &cols,
           const SumStats &tot, int w) {
  const bool shown[4] = {o.means, o.sds, o.freqs, o.obs};
  bool first = true;
  for (int k = 0; k < 4; ++k) {
    if (!shown[k]) continue;
    // The caller has already printed the row's name and bar before the first line; the lines after
    // it indent by the same w + 1 columns and draw their own bar.
    if (!first) {
      tab_style(OUT_TEXT);
      out_spaces(w + 1);
      out_qtag("{c |}");
    }
    first = false;
    // Captures k by reference, so one call serves the columns and the total with the statistic of
    // the current line.
    auto put = [&](const SumStats &s) {
      switch (k) {
        case 0: out_number(f.stat, s.mean); break;
        case 1: out_number(f.stat, s.sd); break;
        case 2: out_number("%10.0g", s.freq); break;
        default: out_number("%10.0g", s.nobs); break;
      }
    };
    tab_style(OUT_RESULT);
    for (const SumStats &s : cols) {
      put(s);
      out_space();
    }
    tab_style(OUT_TEXT);
    out_qtag("{c |}");
    tab_style(OUT_RESULT);
    put(tot);
    if (out_newline()) return 1;
  }
  return 0;
}

// Prints the table in panels of columns. The columns and rows are derived from the sorted cells,
// combinations without a cell are shown as empty, and the totals are built by adding cells, not by
// reading the data again.
[[nodiscard]] int tabsum_table2(const SumTable &t, const SumOptions &o) {
  SumFormats f;
  tabsum_formats(&f, t, o);
  // The column values: the distinct group 2 values, ascending.
  std::vector<int> cols;  // cell index representing each column value
  for (size_t i = 0; i < t.cells.size(); ++i) cols.push_back((int)i);
  auto col_less = [&](int a, int b) {
    const SumCell &x = t.cells[(size_t)a], &y = t.cells[(size_t)b];
    return t.str2 ? x.skey2 < y.skey2 : x.key2 < y.key2;
  };
  auto col_eq = [&](int a, int b) { return !col_less(a, b) && !col_less(b, a); };
  // Every cell starts as a candidate for its group 2 value. The stable sort keeps equal values in
  // cell order, so unique leaves the lowest cell index to stand for the column.
  std::stable_sort(cols.begin(), cols.end(), col_less);
  cols.erase(std::unique(cols.begin(), cols.end(), col_eq), cols.end());
  auto same_row = [&](const SumCell &x, const SumCell &y) {
    return t.str1 ? x.skey1 == y.skey1 : x.key1 == y.key1;
  };
  // Cells are sorted by group 1 first, so a row is an unbroken run of cells and a change of key
  // starts the next one.
  std::vector<int> rows;  // first cell of each row value (cells run by row)
  for (size_t i = 0; i < t.cells.size(); ++i)
    if (i == 0 || !same_row(t.cells[i], t.cells[i - 1])) rows.push_back((int)i);
  int w = 10;
  if (t.str1) w = std::clamp((int)var_table.types[t.v1 - 1], 10, 40);
  // Columns are 11 wide: a numeric group, w 10, gives 56 / 11 = 5 to a panel, and a string group
  // at w 40 gives 26 / 11 = 2. With wrap it is 10 whatever the width.
  const int per = o.wrap ? 10 : std::max(1, (66 - w) / 11);
  const int nshown = o.means + o.sds + o.freqs + o.obs;
  if (out_newline()) return 1;
  tabsum_title2(t, o);
  const std::string coltitle = label_or_name(t.v2);
  auto stats_of = [&](const SumAcc &a) {
    SumStats s;
    tabsum_cell_stats(&s, t, a);
    return s;
  };
  for (size_t b0 = 0; b0 < cols.size(); b0 += (size_t)per) {
    const size_t b1 = std::min(cols.size(), b0 + (size_t)per);
    const int nc = (int)(b1 - b0);
    if (out_newline()) return 1;
    tab_header(t.v1, w + 1, coltitle.c_str(), 10 * nc);
    tab_style(OUT_TEXT);
    for (size_t j = b0; j < b1; ++j) {
      const SumCell &c = t.cells[(size_t)cols[j]];
      out_space();
      if (t.str2) tab_print_strval(t.v2, c.first, 9);
      else print_value(f.g2, c.key2, f.set2, 9);
      out_space();
    }
    out_qtag("{c |}");
    out_spaces(5);
    out_text("Total");
    if (out_newline()) return 1;
    sep_line(w + 1, 11 * nc, true);
    std::vector<SumStats> line((size_t)nc);
    for (size_t r = 0; r < rows.size(); ++r) {
      const SumCell &rc = t.cells[(size_t)rows[r]];
      // The row total covers the row's whole run of cells, not just the columns of this panel, so
      // it comes out the same in each panel.
      SumAcc rowtot;
      for (size_t i = (size_t)rows[r]; i < t.cells.size() && same_row(t.cells[i], rc); ++i)
        rowtot.add(t.cells[i]);
      for (size_t j = b0; j < b1; ++j) {
        const SumCell &cc = t.cells[(size_t)cols[j]];
        // A negative result means that no observation has this pair of values; the accumulators
        // then stay empty and give a missing mean and a frequency of 0.
        const int at = tabsum_find(t, rc.key1, rc.skey1.c_str(), cc.key2, cc.skey2.c_str());
        SumAcc a;
        if (at >= 0) a.add(t.cells[(size_t)at]);
        line[j - b0] = stats_of(a);
      }
      // Rows of one line need no rule between them; with two or more statistics the rule keeps the
      // blocks apart.
      if (nshown >= 2 && r > 0) sep_line(w + 1, 11 * nc, true);
      tab_style(OUT_TEXT);
      if (t.str1) {
        tab_print_strval(t.v1, rc.first, w);
      } else {
        out_spaces(w - 9);
        print_value(f.g1, rc.key1, f.set1, 9);
      }
      out_space();
      out_qtag("{c |}");
      if (lines2(o, f, line, stats_of(rowtot), w)) return 1;
    }
    sep_line(w + 1, 11 * nc, true);
    out_spaces(w - 5);
    out_text("Total ");
    out_qtag("{c |}");
    SumAcc all;
    for (size_t j = b0; j < b1; ++j) {
      const SumCell &cc = t.cells[(size_t)cols[j]];
      SumAcc a;
      // Cells of one group 2 value lie scattered over the rows, so the column total scans the
      // whole list.
      for (const SumCell &x : t.cells)
        if (t.str2 ? x.skey2 == cc.skey2 : x.key2 == cc.key2) a.add(x);
      line[j - b0] = stats_of(a);
    }
    for (const SumCell &x : t.cells) all.add(x);
    all.V = all.c = t.n;
    if (lines2(o, f, line, stats_of(all), w)) return 1;
  }
  return 0;
}

// Sets up the table from the command and runs gathering, printing and analysis. It changes
// parsed_varlist, so it must be reached through tabsum_run, which puts the list back.
[[nodiscard]] int tabsum_body(const char *respname, bool *clear_flag) {
  SumTable t;
  if (respname) {
    const int v = var_lookup(respname, VAR_EXISTING, !varabbrev);
    if (v < 0) return -v;
    t.resp = v;
  } else {
    t.resp = parsed_varlist.vars[0];
    // In oneway the response leads the list; the group variable moves to the front and the count
    // drops to 1, so the code below reads both commands alike.
    parsed_varlist.vars[0] = parsed_varlist.vars[1];
    parsed_varlist.count = 1;
  }
  const bool oneway = respname == nullptr;
  const bool two = parsed_varlist.count == 2;
  SumOptions o;
  if (int rc = tabsum_options(&o, oneway, two)) return rc;
  t.v1 = parsed_varlist.vars[0];
  t.str1 = type_is_str(var_table.types[t.v1 - 1]);
  if (two) {
    t.v2 = parsed_varlist.vars[1];
    t.str2 = type_is_str(var_table.types[t.v2 - 1]);
  }
  t.missing = o.missing;
  t.weighted = weight_spec.given;
  t.aweights = t.weighted && o.aweights;
  // Gathering comes before the saved results are cleared, so Break or an error in it leaves them
  // and *clear_flag as they were.
  if (int rc = tabsum_accumulate(&t)) return rc;
  ret_clear_slots();
  *clear_flag = false;
  // This error comes after the clearing, so a run without observations still loses the earlier
  // saved results.
  if (t.cells.empty()) return err_noobs();
  if (two) return o.table ? tabsum_table2(t, o) : 0;
  std::vector<SumStats> cells;
  SumStats total;
  double rss = 0;
  if (int rc = tabsum_table1(t, o, &cells, &total, &rss)) return rc;
  return o.run_anova ? oneway_anova(t, o, cells, total, rss) : 0;
}

}  // namespace

int tabsum_find(const SumTable &t, double k1, const char *s1, double k2, const char *s2) {
  const int count = (int)t.cells.size();
  // -1 is the complement of 0, so the first cell is inserted at the front.
  if (count == 0) return -1;
  int lo = 0, hi = count - 1;
  // Halves the range until one candidate is left, which is compared after the loop. With two left
  // mid equals lo, and setting lo to mid would loop for ever, so lo steps to hi. Keys 10, 20, 30
  // searched for 25 end at index 2; as 25 is below 30 the result is ~2, the place to insert. A
  // search for 35 gives ~3.
  while (lo != hi) {
    const int mid = lo + (hi - lo) / 2;
    const int r = cmp_cell(t, k1, s1, k2, s2, t.cells[(size_t)mid]);
    if (r == 0) return mid;
    if (r < 0) hi = mid;
    else if (hi - lo > 1) lo = mid;
    else lo = hi;
  }
  const int r = cmp_cell(t, k1, s1, k2, s2, t.cells[(size_t)lo]);
  return r == 0 ? lo : r < 0 ? ~lo : ~(lo + 1);
}

void SumAcc::add(const SumCell &x) {
  // The first cell added fixes the shift of the total, so for that cell d is 0 and its sums are
  // taken over unchanged.
  if (!any) {
    shift = x.shift;
    any = true;
  }
  // Moves the cell's sums to the new shift without the data. Responses 10 and 12 have shift 10,
  // sum 2, sumsq 4 and wsum 2; for a total with shift 7, d is 3, S grows by 2 + 6 = 8 (3 + 5) and
  // Q by 4 + 12 + 18 = 34 (9 + 25).
  const double d = x.shift - shift;
  S += x.sum + x.wsum * d;
  Q += x.sumsq + 2 * d * x.sum + x.wsum * d * d;
  V += x.wsum;
  c += x.nobs;
}

void tabsum_cell_stats(SumStats *st, const SumTable &t, const SumAcc &a) {
  const double S = a.S, Q = a.Q, V = a.V, c = a.c;
  // An empty set of accumulators ends here, before the divisions by V.
  if (!(V > 0)) {
    *st = SumStats{sys_missing, sys_missing, 0, 0, 0};
    return;
  }
  const double m = S / V;
  // The variance about the mean with divisor V; the shift drops out of it and is added back for
  // the mean alone. T, chosen below, is the count that turns it into the sample variance.
  double var = Q / V - m * m;
  st->mean = a.shift + m;
  st->ss = Q - m * S;
  double T = V;
  st->nobs = c;
  st->freq = c;
  if (t.weighted) {
    // Undoes the normalisation: weights 1, 2 and 3 in a single cell have V 3, n 3 and W 6, so the
    // frequency is 6.
    st->freq = V / t.n * t.W;
    if (!t.aweights) {
      // Without aweights the weights count as repeated observations, so the number of
      // observations, the divisor and the sum of squares go by the sum of weights. With aweights
      // the divisor goes by the observations themselves, and the sum of squares keeps its
      // normalised scale.
      st->nobs = std::trunc(math_round(st->freq, 1));
      T = st->freq;
      st->ss *= T / V;
    } else {
      T = c;
    }
  }
  // Below 2 the factor is left out, which avoids a division by 0 at T = 1; a single observation
  // thus has standard deviation 0.
  if (T >= 2) var *= T / (T - 1);
  st->sd = var < 0 ? sys_missing : std::sqrt(var);
}

// Saves the list's count and first two variables and restores them on success and error alike,
// since tabsum_body rearranges them for oneway. The second is touched only if the list had one.
int tabsum_run(const char *resp, bool *clear_flag) {
  const int32_t count = parsed_varlist.count;
  const int32_t v0 = parsed_varlist.vars[0];
  const int32_t v1 = count > 1 ? parsed_varlist.vars[1] : 0;
  const int rc = tabsum_body(resp, clear_flag);
  parsed_varlist.count = count;
  parsed_varlist.vars[0] = v0;
  if (count > 1) parsed_varlist.vars[1] = v1;
  return rc;
}
