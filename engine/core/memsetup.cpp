// Start-up of the data area and its tables from the memory settings, with
// the fallback to the defaults when the memory is refused, the note that
// tells the user about it, and mem_set, which replaces the data area while
// the named objects wait in a swap file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/class/clsstore.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/fvlist.h"
#include "engine/interp/frontend.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/exit.h"
#include "engine/session/prefs.h"
#include "engine/session/settings.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"

// Builds the engine's memory in a fixed order: the tables sized by maxvar, then the data area of
// memory bytes, then a trial allocation for matsize. These three globals carry the request in and
// the outcome out, so mem_startup copies them before trying and, after a failure, runs mem_init
// once more with the defaults. mem_init undoes its tables when the data area fails, which is what
// makes the second try possible. mem_set later replaces the data area alone, leaving the tables as
// they are.
uint64_t mem_matsize_bytes = 0;
// Address of the last successful matrix-size probe. The block is freed at once, so this is a value
// to show or compare, not to read through.
const void *mem_matsize_probe = nullptr;

// What start-up was asked for, and whether it had to fall back.
static uint32_t req_memory;
static int32_t req_maxvar, req_matsize;
static bool fell_back = false;
// The stored preferences, for the note.
static uint32_t pref_memory = MEMORY_DEFAULT;
static int32_t pref_matsize = MATSIZE_DEFAULT;

void mem_defaults() {
  matsize = MATSIZE_DEFAULT;
  maxvar = MAXVAR_DEFAULT;
  memory = MEMORY_DEFAULT;
}

void mem_read_prefs() {
  mem_defaults();
  memory = pref_read_uint("mem_core_w", "memory", memory);
  maxvar = pref_read_int("mem_core_w", "maxvar", maxvar);
  matsize = pref_read_int("mem_core_w", "matsize", matsize);
  // Copies are kept because mem_startup may put the globals back to the defaults before the note
  // prints the preferences.
  pref_memory = memory;
  pref_matsize = matsize;
}

// ---- the tables -------------------------------------------------------------------

// One tracked table of the given bytes; false when refused (or too large
// to ask for).
template <typename P>
static bool table_alloc(P &slot, uint64_t bytes, const char *tag) {
  // Checked before the cast, which would otherwise turn a request of 2^32 + 4 bytes into one of 4.
  // The slot is then left as it was.
  if (bytes > UINT32_MAX) return false;
  slot = static_cast<P>(mem_alloc_tracked((uint32_t)bytes, tag));
  return slot != nullptr;
}

// Returns true on failure, the reverse of table_alloc. The slots are overwritten without being
// freed, so earlier tables must have gone through mem_free_tables first. A refusal stops the chain
// and leaves what was already made for the caller to free.
bool mem_alloc_tables() {
  if (maxvar < 1) return true;
  maxlrecl = 12 * maxvar;
  // Set before macexp_buffer and achar_init, which take their sizes from them: the arena gets the
  // largest of 165200 + 2 * 165216 = 495632, 4 * 165200 = 660800 and 271200, so 660800 bytes.
  line_bufsize = 165216;
  line_capacity = 165200;
  const uint64_t m = (uint64_t)maxvar;
  VariableTable &t = var_table;
  if (!table_alloc(t.vl_numbers, 4 * m + 4, "vl_vr") || !table_alloc(t.offsets, 4 * m, "mapi") ||
      !table_alloc(t.sort_list, 2 * m + 2, "srt") ||
      !table_alloc(t.label_names, (uint64_t)VAR_NAME_SIZE * m, "lbl") ||
      !table_alloc(t.formats, (uint64_t)VAR_FORMAT_SIZE * m, "fmt") ||
      !table_alloc(t.names, (uint64_t)VAR_NAME_SIZE * m, "varlist") ||
      !table_alloc(t.types, m, "typ") || !table_alloc(t.by_list, 2 * m + 2, "by") ||
      !table_alloc(t.vl_pairs, 8 * m + 8, "vl_rcp") ||
      !table_alloc(macexp_buffer, (uint64_t)line_capacity, "macexp"))
    return true;
  if (review_init(nullptr)) return true;
  if (achar_init(nullptr)) return true;
  if (keyq_alloc(nullptr)) return true;
  mem_track_total();
  return false;
}

template <typename P>
static void table_free(P &slot) {
  // mem_free does not accept null. Clearing the slot afterwards makes a second call do nothing.
  if (slot) mem_free(slot);
  slot = nullptr;
}

// Also serves after mem_alloc_tables stopped partway, since table_free passes over the slots that
// are null. The tracking table is emptied as well, because its entries would name freed blocks.
void mem_free_tables() {
  mem_track_reset();
  keyq_free();
  achar_free();
  review_free();
  VariableTable &t = var_table;
  table_free(macexp_buffer);
  table_free(t.vl_pairs);
  table_free(t.by_list);
  table_free(t.types);
  table_free(t.names);
  table_free(t.formats);
  table_free(t.label_names);
  table_free(t.sort_list);
  table_free(t.offsets);
  table_free(t.vl_numbers);
  // With the tables gone there are no variables to name.
  t.capacity = 0;
  t.count = 0;
  t.vl_count = 0;
}

bool mem_tables_init() {
  mem_track_reset();
  if (mem_alloc_tables()) {
    mem_free_tables();  // which also leaves no variables
    return true;
  }
  var_table.count = 0;
  var_table.vl_count = 0;
  // Tables below the heap threshold come from malloc with arbitrary contents, so the lists have to
  // be made empty by hand.
  var_table.sort_list[0] = 0;
  var_table.by_list[0] = 0;
  var_table.capacity = maxvar;
  return false;
}

// ---- the data area ------------------------------------------------------------------

bool mem_probe_matsize(int32_t size) {
  if (size < 0) return true;
  // A matsize of 400 asks for 8 * 400 * 411 = 1315200 bytes; 23165 would pass UINT32_MAX and is
  // refused. On failure matsize and mem_matsize_bytes keep their values.
  uint64_t bytes = 8 * (uint64_t)size * ((uint64_t)size + 11);
  if (bytes > UINT32_MAX) return true;
  void *p = mem_alloc((uint32_t)bytes);
  if (!p) return true;
  mem_free(p);
  mem_matsize_probe = p;
  matsize = size;
  mem_matsize_bytes = bytes;
  return false;
}

// The map lies inside the area, so one free covers both. memory becomes 0 here, so a caller that
// needs the old size must read it first.
void mem_free_data() {
  if (dataset.area) mem_free(dataset.area);
  dataset.area = nullptr;
  dataset.map = nullptr;
  dataset.base = dataset.end = nullptr;
  dataset.width = dataset.kmax = dataset.tmaxobs = dataset.maxobs = 0;
  dataset.record_bytes = dataset.area_size = 0;
  memory = 0;
}

// Returns 0, or 3 when bytes is too small, 5 when the area is refused and 6 when the matrix probe
// fails; after a failure no new area is held. An existing area is not freed here, so mem_free_data
// must come first.
int mem_layout_data(uint32_t bytes) {
  if (bytes < 1024) return 3;
  const uint64_t w = DATA_WIDTH_START;
  // The map and the records share the block, so each observation costs w bytes plus a map entry;
  // 16 bytes are set aside for alignment. If w were 12 and an entry 4, 1040 bytes would give 1024
  // / 16 = 64.
  uint64_t tmax = ((uint64_t)bytes - 16) / (w + DATA_MAP_ENTRY);
  if (tmax < 20) return 3;
  if (w * tmax + DATA_MAP_ENTRY * tmax + 16 > bytes) return 9;
  auto *area = static_cast<unsigned char *>(mem_alloc(bytes));
  if (!area) return 5;
  dataset.area = area;
  dataset.area_size = bytes;
  memory = bytes;
  // Probed while the new area is held, so both have to fit at the same time.
  if (mem_probe_matsize(matsize)) {
    mem_free_data();
    return 6;
  }
  dataset.map = reinterpret_cast<int32_t *>(area);
  for (uint64_t i = 0; i < tmax; ++i) dataset.map[i] = (int32_t)i;
  dataset.scattered = false;
  uintptr_t a = (uintptr_t)area;
  // Records start at the first 16-byte boundary after the map and end at the last one in the
  // block.
  uintptr_t base = (a + DATA_MAP_ENTRY * tmax + 15) & ~(uintptr_t)15;
  uintptr_t end = (a + bytes) & ~(uintptr_t)15;
  uint64_t record_bytes = end - base;
  uint64_t maxobs = record_bytes / w;
  // There must not be more records than map entries. Rounding down to 16 bytes can cost another
  // record, so both counts are taken again: with w 12 and tmax 65, 780 bytes become 768, which
  // hold 64.
  if (tmax < maxobs) {
    record_bytes = (tmax * w) & ~(uint64_t)15;
    end = base + record_bytes;
    tmax = maxobs = record_bytes / w;
  }
  dataset.base = area + (base - a);
  dataset.end = area + (end - a);
  dataset.record_bytes = (uint32_t)record_bytes;
  dataset.tmaxobs = (int32_t)tmax;
  dataset.maxobs = (int32_t)maxobs;
  dataset.width = DATA_WIDTH_START;
  // At most one variable per byte of the record, and no more than the tables have room for.
  dataset.kmax = std::min<int32_t>(DATA_WIDTH_START, maxvar);
  dataset.N = 0;
  return 0;
}

// ---- start-up -----------------------------------------------------------------------

int mem_init() {
  int rc = cls_reset();
  if (rc) return rc;
  obj_reset();
  if (mem_tables_init()) {
    rc = 5;
  } else {
    if (memory < MEMORY_MIN) memory = MEMORY_DEFAULT;
    rc = mem_layout_data(memory);
    if (rc == 0) {
      cls_clear_all();
      return 0;
    }
    // Without this the retry in mem_startup would overwrite the table pointers and lose their
    // blocks.
    mem_free_tables();
  }
  cls_clear_all();
  return rc;
}

int mem_startup() {
  // Copied before mem_init, since a failed matrix probe sets memory to 0 and mem_defaults
  // overwrites all three.
  req_memory = memory;
  req_maxvar = maxvar;
  req_matsize = matsize;
  fell_back = false;
  int rc = mem_init();
  if (rc == 0) return 0;
  fell_back = true;
  mem_defaults();
  // When the request already was the defaults, a second try would repeat the first, so its code is
  // returned without a message.
  if (memory == req_memory && maxvar == req_maxvar && matsize == req_matsize) return rc;
  startup_msg("Could not initialize using set memory");
  startup_msg("and set matsize preferences and/or start-up options.");
  startup_msg("Operating System refused to provide the memory.");
  startup_msg("Trying again using defaults.");
  startup_msg(nullptr);
  return mem_init();
}

void mem_startup_note() {
  if (!fell_back) return;
  char now[16], asked[16], line[160];
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_qtag("\n\nNote: Nuvra has been initialized with{col 45}instead of\n");
  out_qtag("{col 13}{hline 25}{col 45}{hline 24}\n");
  snprintf(line, sizeof line, "{cmd}{col 13}. set memory  %s{col 45}. set memory  %s\n",
           numfmt_mem_size(now, memory), numfmt_mem_size(asked, req_memory));
  out_qtag(line);
  snprintf(line, sizeof line, "{col 13}. set matsize %d{col 45}. set matsize %d\n\n", matsize,
           req_matsize);
  out_qtag(line);
  static constexpr const char *kParagraph[] = {"{txt}{p 7 7}\n",
                                               "because the operating system refused to provide\n",
                                               "sufficient memory for the requested amounts.\n",
                                               "Amounts are determined by your preferences and,\n",
                                               "except on Mac OS 9, invocation options.\n",
                                               "You may use the {cmd:set} command to reset\n",
                                               "current amounts and, optionally, preferences.\n",
                                               "Specify {cmd:set}'s {cmd:permanent} option\n",
                                               "if you wish to change your preferences.\n",
                                               "Your preferences are currently\n",
                                               "\n"};
  for (const char *text : kParagraph) out_qtag(text);
  snprintf(line, sizeof line, "{cmd}{col 13}. set memory  %s, permanent\n",
           numfmt_mem_size(now, pref_memory));
  out_qtag(line);
  snprintf(line, sizeof line, "{col 13}. set matsize %d, permanent\n", pref_matsize);
  out_qtag(line);
  out_qtag("{txt}\n");
  out_class = saved;
}

// ---- mem_set ------------------------------------------------------------------------

int mem_set(uint32_t bytes) {
  if (bytes == memory) return 0;
  if (bytes < MEMORY_MIN) return 3;
  char name[TMP_PATH_SIZE];
  tmp_newname(name);
  // O_EXCL makes the call fail if the name already exists, so no existing file is overwritten.
  int fd = open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return 7;
  // Every object comes back at a new address.  The factor-variable term
  // table keeps its records' addresses between commands, so it is dropped
  // here, as the next factor-variable parse would drop it.
  fv_clear();
  if (obj_swap_out(fd)) {
    close(fd);
    unlink(name);
    return 8;
  }
  // Deleted only after the swap file was written in full; until then a failure leaves the objects
  // and the data area in place.
  obj_delete_all();
  uint32_t old = memory;
  // The old area goes before the new one is asked for, so the two need not fit together. old was
  // read first because this call clears memory.
  mem_free_data();
  int rc = 0;
  if (mem_layout_data(bytes) != 0) {
    if (mem_layout_data(old) != 0) {
      startup_msg("Memory reallocation failed");
      startup_msg(nullptr);
      close(fd);
      unlink(name);
      // Neither size could be had, so there is no data area to go on with; the swap file is
      // removed before leaving.
      eng_exit(900);
    }
    rc = 5;
  }
  unsigned char saved = out_class;
  // Writing left the file position at the end, and obj_swap_in has to read from the start.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    out_class = OUT_ERROR;
    out_text("tmp file vanished; macros etc. lost\n");
  } else if (obj_swap_in(fd) != 0) {
    out_class = OUT_ERROR;
    out_text("error reading temp file\n");
  }
  out_class = saved;
  close(fd);
  unlink(name);
  return rc;
}
