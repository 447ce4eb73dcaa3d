// The data area and its memory settings: one block holding the observation
// map and the fixed-width observation records, repartitioned in place
// between more observations and wider records; the per-variable tables
// allocated for `maxvar` variables; start-up, `mem_set` and the size limits.
#pragma once
#include <cstdint>

constexpr int32_t MAXVAR_DEFAULT = 2048;
constexpr uint32_t MEMORY_DEFAULT = 1048576;
constexpr uint32_t MEMORY_MIN = 102400;
constexpr int32_t MATSIZE_DEFAULT = 200;
constexpr int32_t DATA_WIDTH_START = 200;  // record width of every new layout
constexpr int32_t DATA_MAP_ENTRY = 4;      // bytes of one observation-map entry

// Settings (changed through `set`; matsize lives with the other settings).
extern uint32_t memory;   // bytes of the data area
extern int32_t maxvar;    // variables the tables are allocated for
extern int32_t maxlrecl;  // widest observation record in bytes, 12 * maxvar

// The dataset in memory: the layout of the data area.  Observation i
// (1-based) lives in record map[i-1], at base + map[i-1] * width; the
// variable count is var_table.count.
struct Dataset {
  int32_t N = 0;      // observations in use
  int32_t width = 0;  // bytes per record (200 after a new layout, even after a repartition)
  unsigned char *area = nullptr;  // the block from mem_alloc, null when none
  uint32_t area_size = 0;         // its size in bytes
  int32_t *map = nullptr;         // at the start of the area: a permutation of 0..tmaxobs-1
  int32_t tmaxobs = 0;            // map entries
  unsigned char *base = nullptr;  // record 0: end of the map rounded up to 16
  unsigned char *end = nullptr;   // end of the usable record space (a multiple of 16)
  uint32_t record_bytes = 0;      // end - base
  int32_t maxobs = 0;             // records that fit at this width, at most tmaxobs
  int32_t kmax = 0;               // variables this width allows (width, at most maxvar)
  int32_t n_repart = 0;           // repartitions done
  int32_t n_shift = 0;            // record moves done
  bool internal_add = false;      // the next addition may use the last slot and byte
  bool vars_changed = false;      // variables added, dropped, moved or relabelled
  bool scattered = false;         // the map may hold observations out of record order
};
extern Dataset dataset;

// Per-variable tables; entry v-1 belongs to variable v.
constexpr int VAR_FORMAT_SIZE = 49;
constexpr int VAR_NAME_SIZE = 33;
struct VariableTable {
  int32_t count = 0;                             // variables in use (k)
  unsigned char *types = nullptr;                // storage types; above 244 numeric
  char (*formats)[VAR_FORMAT_SIZE] = nullptr;    // display formats
  char (*label_names)[VAR_NAME_SIZE] = nullptr;  // value-label names, "" when none
  char (*names)[VAR_NAME_SIZE] = nullptr;        // NUL-terminated, at most 32 characters
  int32_t *offsets = nullptr;                    // cell offsets in the record, in order, no gaps
  int16_t *sort_list = nullptr;                  // variables the data are sorted by, ended by 0
  int16_t *by_list = nullptr;                    // variables of the by prefix, ended by 0
  int32_t *vl_numbers = nullptr;                 // variable-list result: variable numbers
  int32_t (*vl_pairs)[2] = nullptr;              // variable-list result: pairs
  int32_t vl_count = 0;                          // entries of the variable-list result
  int32_t capacity = 0;                          // the maxvar the tables were allocated for
};
extern VariableTable var_table;

// Name buffer of macro expansion (line capacity bytes), allocated with the
// tables.
extern char *macexp_buffer;

// ---- start-up and teardown ------------------------------------------------

// matsize 200, maxvar 2048, memory 1,048,576.
void mem_defaults();
// mem_defaults, then "memory", "maxvar" and "matsize" from the settings
// store's subkey "mem_core_w", each keeping its default when absent.
void mem_read_prefs();
// Lays out the tables and the data area for the settings; when refused,
// queues the start-up messages and tries the defaults.  0 or mem_init's code.
[[nodiscard]] int mem_startup();
// Prints the note on the fallback to defaults; nothing without a fallback.
void mem_startup_note();
// 0, the class store's code, 5 tables refused, or mem_layout_data's code.
[[nodiscard]] int mem_init();
// Allocates the tables; true on failure (then nothing is left allocated).
bool mem_tables_init();
// True on failure; the caller frees what exists with mem_free_tables.
bool mem_alloc_tables();
void mem_free_tables();
// 0; 3 below 1024 bytes or fewer than 20 observations; 9 internal size
// check; 5 the block refused; 6 the matsize probe refused.
[[nodiscard]] int mem_layout_data(uint32_t bytes);
void mem_free_data();
// True when 8 * size * (size + 11) bytes cannot be had.
bool mem_probe_matsize(int32_t size);
// Probe size of the last matsize that passed (the memory report's M_matsize).
extern uint64_t mem_matsize_bytes;
// Where the last matsize probe that passed found its block (freed since).
extern const void *mem_matsize_probe;

// Replaces the data area by one of bytes, the named objects kept in a swap
// file meanwhile (the data are not kept).  0 (also for the current size);
// 3 below 102,400; 5 not laid out, old size restored; 7 the swap file
// cannot be created; 8 it cannot be written.
[[nodiscard]] int mem_set(uint32_t bytes);

// ---- growth and limits ----------------------------------------------------

// Bytes of the record the variables use: offset + width of the last one.
int32_t data_width_used();
// Appends a slot of the type at the end of the record, widening it when
// needed.  0, 900 no slot left, or the widening's code.
[[nodiscard]] int data_addcolumn(int type);
// Recomputes every offset from the types.
void data_setoffsets();
// Room for at least n more observations: 0, 9996 fewer than asked, or a
// repartition code.
[[nodiscard]] int data_growobs(int64_t n);
// Makes the pages of the records of observations first .. first + n - 1
// at once, before a command writes every one of them (the new observations
// of set obs, append and insheet): one call to the system instead of a
// fault at the first store to each page.  Only a hint; nothing when those
// records do not lie in observation order.
void data_populate_records(int64_t first, int64_t n);
// The record at least n bytes wider: 0, 9997 less than asked, or a
// repartition code.
[[nodiscard]] int data_growwidth(int64_t n);
// Repartitions by a width change or an observation change (one of them
// nonzero).  0; 901 the variables would not fit; 902 the observations would
// not fit; 1010 wider than maxlrecl; 9999 the map cannot be compacted.  A
// failure leaves the layout unchanged.
[[nodiscard]] int data_repartition(int64_t dw, int64_t dn);

struct DataMemStats {
  uint64_t total;     // bytes of map and records: end - map start - 16
  uint64_t data;      // the same again
  uint64_t reserved;  // space kept beyond the record end: 0
  int32_t width_used;
};
DataMemStats data_memstats();
// The most observations the area could hold at the width in use.
int32_t data_maxobs();
// The widest record the area could hold for the current observations.
int32_t data_maxwidth();
// data_maxwidth at most maxvar: the most variables there could be.
int32_t data_maxwidth_lim();

// ---- observation order ---------------------------------------------------

// Moves the records, in place, into observation order (observation i into
// record i - 1) and makes the map the identity; the observations, their
// order and every cell stay as they are.  Break is held back meanwhile.
// False, with nothing moved, when the map is not a permutation of the
// records or the spare records cannot be had.
bool data_gather();
// data_gather when the map may be out of order and the records of the
// observations span at least data_gather_min_bytes (below that, records
// out of order cost a pass next to nothing).  Run after every command.
// This one stops at a Break (or a termination request) within a few
// hundred records moved, every observation then where the map says it is
// and the map still marked out of order, so that the next one goes on:
// the one after the next command (cmd_counter moved on), since the
// commands the stopped one ran within leave it, the Break answered first.
// What it needs is had before the first record moves.
void data_gather_pending();
extern int64_t data_gather_min_bytes;
// Called once inside data_gather, after the first records were held aside
// (tests use it to send a Break in the middle); null normally.
extern void (*data_gather_hook)();

// ---- data-change counting -------------------------------------------------

// Counts one change of the data in data_change_count: after 32,766 comes 1.
void data_touch();
// Counts a change caused by variable v (1-based) in data_change_count,
// unless its name begins with "_" or "(".  After 32,766 comes 1.
void data_touchvar(int v);
// While the counter is 0, counts every variable added since the last
// variable count; the last count becomes k in every case.
void data_touchnewvars(int k);
extern int32_t data_last_varcount;

// The dataset's label: at most 80 characters, "" when none.
constexpr int DATA_LABEL_SIZE = 81;
extern char data_label[DATA_LABEL_SIZE];
