// tabulate and oneway: the handler, the one-way frequency table, and what
// every frequency table shares: the observation filter and weight, the list
// of a variable's distinct values with its ascending order, and the
// printing of counts, string values and the header with its wrapped labels.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/interp/cmdparse.h"

struct ValueLabelSet;

// Row stride of the two-way count table: 20 data columns and the totals.
constexpr int TAB_STRIDE = 21;

// The distinct values of one table variable in order of first appearance,
// numbered from 0.  Numbers are equal when == holds (-0 is 0; every missing
// value is a value of its own), strings when their bytes are.  The lookup
// is a direct table for byte and int variables and a hash otherwise, so a
// value is found in constant time.
struct TabValues {
  int v = 0;
  bool is_str = false;
  int cap = 0;
  int hi = -1;                  // highest index in use
  std::vector<int32_t> obs;     // first observation seen with each value
  std::vector<double> num;      // numeric values by index
  std::vector<std::string> str; // string values by index
  std::vector<int32_t> direct;  // byte/int: raw cell + offset -> index + 1
  std::unordered_map<uint64_t, int32_t> nmap;
  std::unordered_map<std::string, int32_t> smap;
};

void tab_values_init(TabValues *list, int v, int cap);
// The index of observation obs's value, appended when new; -134 when the
// list is full (nothing printed).
[[nodiscard]] int tab_value_index(TabValues *list, int32_t obs);
// The same for a numeric variable without a direct table, x being the
// observation's value already read.
[[nodiscard]] int tab_number_index(TabValues *list, double x, int32_t obs);
// Whether observation obs's value of v is neither missing nor empty.
bool tab_value_usable(int v, int32_t obs);
// The counting pass's own lookup, for a byte or int variable without if
// and weights: the index of the value in the record at p, -1 when the value
// is missing and missing values are not counted (remembered per cell
// value), -2 for a usable value not in the list yet (tab_value_index then
// appends it).  Inline: it runs per observation.
inline int tab_direct_index(TabValues *list, const unsigned char *p, int32_t obs, bool missing);
// Whether a's value sorts before b's (numbers by <, strings bytewise).
bool tab_value_less(const TabValues &list, int a, int b);
// The display order in ascending value order, then the total's index.
void tab_sort_values(const TabValues &list, std::vector<int> *order);

// 0 when observation obs enters with its weight in *w; -1 when skipped;
// 1 on Break, or the printed weight code (401, 402).
[[nodiscard]] int tab_obs_weight(bool missing, int32_t obs, double *w);

// The counting pass with if, weights or missing values to skip: f(obs, w)
// for each observation that enters; f's nonzero code ends the pass.
template <class F>
[[nodiscard]] int tab_count_pass(bool missing, F f) {
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    double w;
    const int rc = tab_obs_weight(missing, i, &w);
    if (rc < 0) continue;
    if (rc > 0) return rc;
    if (int frc = f(i, w)) return frc;
  }
  return 0;
}

// A name option: one word of at most 32 characters that name_check takes,
// into dst (40 bytes); empty when absent.  0, 950 or name_check's 198.
[[nodiscard]] int tab_name_option(const char *name, int minlen, char *dst);

void tab_style(unsigned char cls);
// A frequency in width 11 (by %13.0gc) or 10 (by %12.0gc), shorter forms
// when the separators make it too wide.
void tab_print_count(int width, double x);
void tab_print_strval(int v, int32_t obs, int width);
// The row variable's label wrapped into the stub, with the column title
// centred over the columns when one is given; the last line stays open.
void tab_header(int v, int stub, const char *title, int colwidth);
// The longest value-label text of variable v's set, 0 without one.
int tab_label_width(const ValueLabelSet *set);
// The format values of variable v show in: %9.0g with v's kind and decimals.
void tab_value_format(int v, char *out);

// The slot of the direct table that the cell at p (byte or int) takes.
inline uint32_t tab_direct_raw(const TabValues *list, const unsigned char *p) {
  return list->direct.size() != 256 ? (uint32_t)p[0] | (uint32_t)p[1] << 8 : p[0];
}

inline int tab_direct_index(TabValues *list, const unsigned char *p, int32_t obs, bool missing) {
  const uint32_t raw = tab_direct_raw(list, p);
  const int32_t k = list->direct[raw];
  if (k > 0) return k - 1;
  if (k < 0) return -1;
  if (!missing && !tab_value_usable(list->v, obs)) {
    list->direct[raw] = -1;
    return -1;
  }
  return -2;
}

[[nodiscard]] int tabulate_cmd();
[[nodiscard]] int oneway_cmd();
