// The `memory`, `_repart` and `showpoint` commands: the report of how the
// data area and the rest of the engine's memory are used, repartitioning
// the data area by hand, and the observation map in compressed form.
#include "engine/core/memorycmd.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/console.h"

// Gathers figures on the data area, the tables and the named objects and hands them out in two
// ways: as memory_results, which memory_cmd posts as r() values, and as the printed report.
// memory_store_results has to run before memory_result can find a name; memory_print takes its
// figures afresh and does not read the array. On the _repart path a wanted size is turned into a
// change for data_repartition, while showpoint just reads dataset.map. The report helpers share
// out_class, which memory_print saves and restores.
MemoryResult memory_results[MEMORY_RESULT_COUNT];

double memory_result(const char *name) {
  // Until memory_store_results has run the names are null, as static storage starts zeroed, and
  // the test keeps strcmp away from them.
  for (const MemoryResult &r : memory_results)
    if (r.name && strcmp(r.name, name) == 0) return r.value;
  return -1;
}

static uint64_t map_and_records() { return data_memstats().total; }

// "programs, saved results, etc.": the named objects' capacity and the
// matrix language's memory.
static uint64_t dynamic_bytes() {
  uint64_t objects = 0;
  obj_totals(&objects, nullptr);
  return objects + tovi_memory_used();
}

void memory_store_results() {
  const uint64_t total = map_and_records();
  // The table must keep exactly MEMORY_RESULT_COUNT entries: one too many does not compile, and
  // one too few leaves a null name that memory_cmd would hand to rret_setnum.
  const MemoryResult values[MEMORY_RESULT_COUNT] = {
      {"N_cur", (double)dataset.maxobs},
      {"N_curmax", (double)dataset.tmaxobs},
      {"k_cur", (double)dataset.kmax},
      {"w_cur", (double)dataset.width},
      {"M_total", (double)total},
      {"M_data", (double)total},
      {"M_dyn", 0},
      {"size_ptr", (double)DATA_MAP_ENTRY},
      {"k", (double)var_table.count},
      {"width", (double)data_width_used()},
      {"adosize", (double)adosize},
      {"matsize", (double)matsize},
      {"n_repart", (double)dataset.n_repart},
      {"n_shift", (double)dataset.n_shift},
      {"M_oh", (double)mem_fixed_total},
      {"M_matsize", (double)mem_matsize_bytes},
      {"M_dm", (double)dynamic_bytes()},
  };
  memcpy(memory_results, values, sizeof values);
}

// ---- the report ---------------------------------------------------------------

// The number with thousands separators, right-justified in 16 columns.
static void print_amount(uint64_t value) {
  char text[32];
  snprintf(text, sizeof text, "%" PRIu64, value);
  numfmt_commas(text, 16);
  // The class ends as OUT_TEXT, not as it was on entry, so callers are expected to be printing
  // text.
  out_class = OUT_RESULT;
  out_text(text);
  out_class = OUT_TEXT;
}

// Four blanks, the label, column 40 and the amount.
static void label_and_amount(const char *label, uint64_t value) {
  out_qtag("    ");
  out_qtag(label);
  out_qtag("{col 40}");
  print_amount(value);
}

static void mem_print_line(const char *label, uint64_t value) {
  label_and_amount(label, value);
  out_newline();
}

// The same with the amount's share of total as a percentage.
static void mem_print_line_pct(const char *label, uint64_t value, uint64_t total) {
  label_and_amount(label, value);
  char share[32];
  // A total of 0 would divide by zero, so the share is left blank; otherwise 250 of 1000 shows as
  // 25.00%.
  if (total == 0)
    snprintf(share, sizeof share, "%12s", "");
  else
    snprintf(share, sizeof share, "  %10.2f%%", (double)value / (double)total * 100.0);
  out_text(share);
  out_newline();
}

void memory_print() {
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  const uint64_t n = (uint64_t)dataset.N, used = (uint64_t)data_width_used();
  const uint64_t total = map_and_records();
  const uint64_t in_use = (used + DATA_MAP_ENTRY) * n;
  const uint64_t other[3] = {mem_fixed_total, mem_matsize_bytes, dynamic_bytes()};
  const uint64_t other_total = other[0] + other[1] + other[2];

  out_qtag("{col 51}bytes\n");
  out_qtag("{hline 68}\n");
  out_qtag("Details of {cmd:set memory} usage\n");
  mem_print_line_pct("overhead (pointers)", DATA_MAP_ENTRY * n, total);
  mem_print_line_pct("data", used * n, total);
  out_qtag("{col 41}{hline 28}\n");
  mem_print_line_pct("data + overhead", in_use, total);
  // The min keeps the unsigned subtraction from wrapping: with in_use above total the free amount
  // is 0, not a number near 2^64.
  mem_print_line_pct("free", total - std::min(in_use, total), total);
  out_qtag("{col 41}{hline 28}\n");
  mem_print_line_pct("Total allocated", total, total);
  out_qtag("{hline 68}\n");
  out_qtag("Other memory usage\n");
  mem_print_line("system overhead", other[0]);
  mem_print_line("{cmd:set matsize} usage", other[1]);
  mem_print_line("programs, saved results, etc.", other[2]);
  out_qtag("{col 41}{hline 15}\n");
  mem_print_line("Total", other_total);
  out_qtag("{hline 55}\n");
  out_qtag("Grand total{col 40}");
  print_amount(other_total + total);
  out_newline();
  out_class = saved;
}

int memory_cmd() {
  int rc = tok_expect(0);
  if (rc) return rc;
  // The figures are taken before rret_clear and rret_setnum run, so they describe the state the
  // command found.
  memory_store_results();
  rret_clear();
  for (const MemoryResult &r : memory_results)
    if ((rc = rret_setnum(r.name, r.value))) return rc;
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  // Asked with the class the report starts in. When the answer is no, the r() values have been
  // posted all the same and just the printing is skipped.
  bool shown = out_shown();
  out_class = saved;
  if (shown) memory_print();
  return break_pending;
}

// ---- _repart ----------------------------------------------------------------------

int repart_args(const char *what, const char *sign, const char *number) {
  bool width = strcmp(what, "width") == 0;
  if (!width && strcmp(what, "obs") != 0) return err_report(198);
  int32_t n;
  if (!number || !*number || parse_int(number, &n) != 0) return err_report(198);
  int64_t change;
  // With a sign the number is the change itself; without one it is the size wanted, and the change
  // is its difference from the current size. At width 40, "width 50" and "width + 10" both give
  // 10, and "width - 10" gives -10. The 64-bit arithmetic keeps the negation and the difference
  // from overflowing.
  if (sign && *sign)
    change = *sign == '-' ? -(int64_t)n : (int64_t)n;
  else
    change = (int64_t)n - (width ? dataset.width : dataset.maxobs);
  int rc = width ? data_repartition(change, 0) : data_repartition(0, change);
  return rc ? err_report(rc) : 0;
}

int repart_cmd() {
  char what[16], sign[2] = "", number[TOK_BUF_SIZE];
  const char *tok = tok_next(tok_chars_std);
  if (strlen(tok) >= sizeof what) return err_report(198);
  strcpy(what, tok);
  tok = tok_next(tok_chars_std);
  // A sign counts when it is a token of its own, and a number must then follow. Otherwise this
  // token is taken as the number; a missing one reaches repart_args as an empty string and is
  // refused there with 198.
  if ((tok[0] == '+' || tok[0] == '-') && tok[1] == 0) {
    sign[0] = tok[0];
    tok = tok_next(tok_chars_std);
    if (!*tok) return err_report(198);
  }
  strcpy(number, tok);
  // Anything left over is refused before the data area is touched.
  if (*tok_next(tok_chars_std)) return err_report(198);
  return repart_args(what, sign, number);
}

// ---- showpoint --------------------------------------------------------------------

static void showpoint_line(int32_t i) {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%6d -> %6d\n", i, dataset.map[i]);
  out_msgbuf();
}

void showpoint_print() {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "SHOWPOINTERS maxobs=%d tmaxobs=%d\n", dataset.maxobs,
           dataset.tmaxobs);
  out_msgbuf();
  const int32_t t = dataset.tmaxobs;
  if (t <= 0) return;
  showpoint_line(0);
  // With t = 6 and a map of 0 1 2 7 8 3 the lines are 0 -> 0, 3 -> 7 and 5 -> 3. The loop stops
  // short of the last position, which is printed once below whether or not it breaks a run.
  for (int32_t i = 1; i < t - 1; ++i)
    if (dataset.map[i] != dataset.map[i - 1] + 1) showpoint_line(i);
  if (t > 1) showpoint_line(t - 1);
}

int showpoint_cmd() {
  showpoint_print();
  return 0;
}
