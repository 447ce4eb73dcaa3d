// The debug command: the engine's limits, the layout of its memory, the
// named-object store's self-check, the consistency of the observation map
// and a few facts of the environment, section by section.
#include "engine/core/debugcmd.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/class/clslist.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objcheck.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/returncmd.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/session/sysinfo.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/console.h"

// Each section is a table entry joining a command word to a function that returns 0 or a code.
// debug_cmd picks one entry by its word or walks the whole table, and run_section prints the
// heading, runs the body and stops on a nonzero code or a pending break. The class section stands
// outside the table because it parses options of its own. Most lines are formatted into the shared
// out_msg_buffer, so each must be sent with out_msgbuf before the next is formatted.
void debug_section(const char *title) {
  out_newline();
  out_class = OUT_RESULT;
  const int n = 78 - (int)strlen(title);
  out_repeat_char('-', n < 0 ? 8 : n);
  out_text(" ");
  out_text(title);
  out_newline();
  out_class = OUT_TEXT;
}

// The name is right-aligned in 20 columns; a longer one is not cut but pushes the equals sign to
// the right. Values are widened to 64 bits so that one format serves them all.
static void debug_line(const char *name, int64_t value) {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%20s = %" PRId64 "\n", name, value);
  out_msgbuf();
}
static void debug_line2(const char *name, int a, int b) {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%20s = %d %d\n", name, a, b);
  out_msgbuf();
}

static int section_basics() {
  debug_line("version", 1000);
  debug_line("lastest", est_kind);
  debug_line("sysclock", cmd_counter);
  debug_line("break", break_pending ? 1 : 0);
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "pollrate=%d  polltime=%d\n", pollrate, polltime);
  out_msgbuf();
  char name[65], release[65], machine[65];
  // The three arrays are uninitialised until the call succeeds, so the line is left out when it
  // returns false.
  if (sys_os_version(name, release, machine)) {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "Running on %s %s (%s)\n", name, release, machine);
    out_msgbuf();
  }
  return 0;
}

// The sizes of the system's own table: what stored files and plug-ins were
// written against, not this build's compiler.
static int section_sizes() {
  debug_line("BYTEORDER", 2);
  out_newline();
  debug_line("sizeof(char)", 1);
  static constexpr struct { const char *name; int size; } pairs[] = {
      {"sizeof(short int)", 2}, {"sizeof(int)", 4}, {"sizeof(long)", 4},
      {"sizeof(float)", 4},     {"sizeof(double)", 8}, {"sizeof(char *)", 4}};
  // The same size goes into both columns, so sizeof(double) prints as "8 8".
  for (const auto &p : pairs) debug_line2(p.name, p.size, p.size);
  out_newline();
  static constexpr struct { const char *name; int size; } singles[] = {
      {"sizeof(boolean)", 1}, {"sizeof(UByte)", 1}, {"sizeof(SByte)", 1}, {"sizeof(Int2)", 2},
      {"sizeof(UInt2)", 2},   {"sizeof(Int4)", 4},  {"sizeof(UInt4)", 4}, {"sizeof(Int)", 4},
      {"sizeof(Pint)", 4},    {"sizeof(UPint)", 4}, {"sizeof(Float)", 4}, {"sizeof(Double)", 8},
      {"sizeof(Filepos)", 4}};
  for (const auto &p : singles) debug_line(p.name, p.size);
  return 0;
}

// An entry of the legacy message table that starts with "%8x", with a
// value as wide as an address.
static void hex_entry(const char *text, uintptr_t value) {
  // The placeholder is skipped because an address may be wider than %x takes. The rest is passed
  // as a %s argument, not as a format: "%8x cur_tm" with the value 4096 prints 1000 right-aligned
  // in 8 columns, then " cur_tm".
  if (strncmp(text, "%8x", 3) == 0) text += 3;
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%8" PRIxPTR "%s", value, text);
  out_msgbuf();
}

static int section_memory() {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "maxmaxvar=%d maxlrecl=%d\n", maxvar, maxlrecl);
  out_msgbuf();
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "conslen=%d macrolen=%d\n", line_bufsize, line_capacity);
  out_msgbuf();
  mem_report(dataset.area);
  out_newline();
  // Legacy texts 11, 12 and 13 are themselves the formats here, so their placeholders must match
  // the two, three and one arguments given.
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, err_legacy_text(11), var_table.count, dataset.N);
  out_msgbuf();
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, err_legacy_text(12), dataset.kmax, dataset.maxobs,
           dataset.tmaxobs);
  out_msgbuf();
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, err_legacy_text(13), dataset.width);
  out_msgbuf();
  hex_entry(err_legacy_text(14), dataset.record_bytes);
  hex_entry(err_legacy_text(16), (uintptr_t)dataset.base);
  hex_entry(err_legacy_text(17), (uintptr_t)dataset.end);
  hex_entry(err_legacy_text(18), (uintptr_t)dataset.end);
  hex_entry("%8x begin_of_memory\n", (uintptr_t)dataset.area);
  hex_entry("%8x cur_tm\n", dataset.area_size);
  // Where the heap now hands out a block, against where the last matsize
  // probe found its own.
  void *probe = mem_alloc(12800);
  // The address is kept as a number before the block is freed, since the pointer itself must not
  // be used afterwards.
  const auto at = (uintptr_t)probe;
  if (probe) mem_free(probe);
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "matsize=%d\n", matsize);
  out_msgbuf();
  const auto last = (uintptr_t)mem_matsize_probe;
  // The subtraction is unsigned: a block below the last probe gives a wrapped, very large
  // difference, not a negative one.
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "unfree %" PRIxPTR " - %" PRIxPTR " = %" PRIxPTR "\n", at,
           last, at - last);
  out_msgbuf();
  return 0;
}

// Stops at the first entry outside its part. With maxobs 3 and tmaxobs 5 the map 2 0 1 4 3 passes,
// while 2 0 3 4 1 fails at index 2 with 9998, because 3 belongs to the spare part. Only ranges are
// tested, so a repeated entry within its own part is not noticed.
int debug_obstest() {
  const int32_t maxobs = dataset.maxobs, tmaxobs = dataset.tmaxobs;
  for (int32_t i = 0; i < maxobs; ++i)
    if (dataset.map[i] < 0 || dataset.map[i] >= maxobs) return err_report(9998);
  for (int32_t i = maxobs; i < tmaxobs; ++i)
    if (dataset.map[i] < maxobs || dataset.map[i] >= tmaxobs) return err_report(9997);
  out_text("(obsptrs checked)\n");
  return 0;
}

static int section_os() {
  int here = 0;
  // The address of a local in this frame serves as the figure, so it is near the stack pointer,
  // not the register's exact value.
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "Stack pointer = %p\n", static_cast<void *>(&here));
  out_msgbuf();
  return 0;
}

static int section_tovi() {
  tovi_dict_dump();
  return 0;
}

struct DebugSection {
  const char *word;
  const char *title;
  int (*run)();
};
// The sections of `debug all`, in order.
static constexpr DebugSection sections[] = {
    {"basics", "Basics", section_basics}, {"sizes", "Sizes", section_sizes},
    {"term", "Term", [] { return 0; }},   {"memory", "Memory", section_memory},
    {"map", "Map", obj_check},            {"obstest", "Obstest", debug_obstest},
    {"os", "OS", section_os},             {"retvals", "Retvals", res_debug_list},
    {"tovi", "Tovi", section_tovi}};

static int run_section(const DebugSection &s) {
  debug_section(s.title);
  // The section's own code takes precedence. A break that is pending after a successful section
  // becomes 1, which also ends `debug all` at that point.
  if (int rc = s.run()) return rc;
  return break_pending ? 1 : 0;
}

// debug class [, top summary type(#)]
static int debug_class() {
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool top = opt_switch("top", 3, 0) != 0;
  const bool summary = opt_switch("summary", 3, 0) != 0;
  const int type = opt_int("type", 4, -1);
  // Called after the last option lookup and before the heading, so a rejected option list leaves
  // no heading behind.
  if (int rc = opt_finish()) return rc;
  debug_section("Class");
  if (int rc = cls_summary(top, summary, type)) return rc;
  return break_pending ? 1 : 0;
}

int debug_cmd() {
  const char *word = tok_next(tok_chars_std);
  out_class = OUT_TEXT;
  if (!word[0]) {
    out_qtag("{p}\nall basics sizes term memory map\ntovi\nobstest os retvals{break}\n"
             "only shown if specified:  class\n{p_end}\n");
    return 0;
  }
  if (strcmp(word, "class") == 0) return debug_class();
  if (strcmp(word, "all") == 0) {
    for (const DebugSection &s : sections)
      if (int rc = run_section(s)) return rc;
    return 0;
  }
  for (const DebugSection &s : sections)
    if (strcmp(word, s.word) == 0) return run_section(s);
  // Words are compared whole, so an unknown or shortened word runs nothing and ends here with 0
  // and no message.
  return 0;
}
