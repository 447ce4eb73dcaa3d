// Sersets: numbered copies of data series made for drawing.  The store has
// 2,000 slots; only the current serset is in memory (its variable table and
// a window of its records), every other one lives in a spill file of its own
// in the temporary folder.  Also the serset file format read and written
// through `file sersetread` and `file sersetwrite`.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/cells.h"

constexpr int SERSET_SLOTS = 2000;
constexpr int SERSET_MAXVARS = 100;
constexpr int SERSET_NAME_SIZE = 54;
constexpr int SERSET_FORMAT_SIZE = 49;
constexpr int SERSET_MAXLRECL = 1600;     // widest record in bytes
constexpr int SERSET_WINDOW = 400000;     // bytes of the record window
constexpr int SERSET_HEADER_SIZE = 12016; // the header image, also the spill file's start
constexpr int SERSET_PATH_SIZE = 520;

// A slot of the store: file number 0 when free.
struct SersetSlot {
  int32_t fileno;
  uint8_t spilled;  // the spill file has been created
};

// The variable table of the current serset (or of the one being built).
struct SersetHeader {
  int32_t nvars;
  int32_t nobs;
  uint8_t types[SERSET_MAXVARS];
  char names[SERSET_MAXVARS][SERSET_NAME_SIZE];
  char formats[SERSET_MAXVARS][SERSET_FORMAT_SIZE];
  double min[SERSET_MAXVARS];
  double max[SERSET_MAXVARS];
  uint8_t changed;
};

// The store's state besides the slots.
struct SersetState {
  SersetSlot slots[SERSET_SLOTS];
  int32_t fileno_counter;  // file numbers handed out so far
  SersetHeader hdr;
  uint8_t inuse;
  int32_t id;              // current id, -1 when none
  int32_t wstart;          // observation whose record begins the window
  int32_t lrecl;           // record length
  int32_t wcap;            // records the window holds
  int32_t offsets[SERSET_MAXVARS];
  uint8_t wchanged;
  int32_t fd;              // the open spill file, -1 when none
  char path[SERSET_PATH_SIZE];
  uint8_t io_failed;       // a spill read or write failed since the last commit
  unsigned char *window;   // the record window, SERSET_WINDOW bytes
};
extern SersetState ser;

// At engine start: every slot free, no serset current.
void serset_init();
// The current id, -1 when none; its nobs and nvars, -1 when none.
int32_t serset_current_id();
int32_t serset_current_nobs();
int32_t serset_current_nvars();
// Makes serset id current; true on failure.  A serset whose spill file is
// missing or short is dropped.
bool serset_swap_in(int32_t id);
// -1 releases the current serset; the current id does nothing; another id
// releases and swaps it in.
void serset_select(int32_t id);
// Writes the current serset back and closes its spill file; none is current.
void serset_release();
// The current serset ceases to exist (spill file deleted, slot freed).
void serset_discard();
// True for an id outside 0..1999 or a free slot.
bool serset_drop(int32_t id);
// Discards the current serset and drops every slot (discard, start-up, exit).
void serset_drop_all();

// Building: serset_begin, serset_add_var per variable, serset_commit, then
// per observation serset_append_obs and serset_put_value/serset_put_string.
void serset_begin();
// True when 100 variables are already present.
bool serset_add_var(const char *name, const char *format, int type);
// 0; 102 no variables; 1001 "too many sersets"; 103 "serset:  too many
// string variables" (the serset discarded).
[[nodiscard]] int serset_commit();
unsigned char *serset_append_obs();
void serset_put_value(unsigned char *rec, int var, double x);
// Copies the text up to its zero byte, at most N bytes, zero-filling the rest.
void serset_put_string(unsigned char *rec, int var, const char *text);
void serset_finish_minmax();
// r(N), r(k), r(id) of the current serset; r(id) -1 alone when none.
[[nodiscard]] int serset_set_results();
// The end of building with the builder's rc: on success (and no failed
// spill write) the minimum and maximum and the results; on any failure the
// serset is discarded.  rc, or 691 after "I/O error".
[[nodiscard]] int serset_build_end(int rc);
// Writes back what changed; the header too with with_header.
void serset_flush(bool with_header);
// Marks the window changed after a caller rewrote a record in place.
inline void serset_mark_changed() { ser.wchanged = 1; }

// Reading.  Variables and observations count from 0.
unsigned char *serset_record(int32_t obs);  // null outside 0..nobs-1
int serset_type(int var);                   // 0 out of range
double serset_min(int var);
double serset_max(int var);
// Read in observation order by the drawing code, so the record in the
// window is read here and only the rest goes through the store.
double serset_value_slow(int var, int32_t obs);
inline double serset_value(int var, int32_t obs) {
  if ((unsigned)var < (unsigned)ser.hdr.nvars && obs < ser.hdr.nobs &&
      (uint32_t)(obs - ser.wstart) < (uint32_t)ser.wcap) {
    const int type = ser.hdr.types[var];
    const unsigned char *p =
        ser.window + (int64_t)(obs - ser.wstart) * ser.lrecl + ser.offsets[var];
    if (type == TYPE_DOUBLE) {
      double x;
      memcpy(&x, p, 8);
      return x;
    }
    if (type_is_num(type)) return cell_value(p, type);
  }
  return serset_value_slow(var, obs);
}
// The strN field and a terminator into buf (245 bytes); "" out of range or
// for a numeric variable.
char *serset_string(int var, int32_t obs, char *buf);

// The expression functions serset(j, i) and strserset(j, i): 1-based
// variable j at 1-based observation i of the current serset; "." or ""
// when none is current or an argument is missing.
double serset_value_at(double j, double i);
char *serset_string_at(double j, double i, char *buf);

// 0 when a serset is current, else "no serset in use" and 198.
[[nodiscard]] int serset_require();
// A variable by 1-based number or by name (an operator prefix matched in its
// canonical spelling): its index, or -198 (none current) or -111 (not found),
// with the messages when report.
int serset_var_lookup(const char *text, bool report);

// The `serset` extended macro function: reads its arguments from the
// tokenizer and writes the text into out (a line buffer).
[[nodiscard]] int serset_value_text(char *out);

struct FileHandle;
// Writes the current serset through a `file` handle in the serset file
// format; with no current serset nothing is written.  0 or 691.
[[nodiscard]] int serset_write(FileHandle *h);
// Reads a serset from a `file` handle's position and makes it current.
// 610 for a file that is no serset or too modern, 691 for a read error or a
// short file, the commit's codes; nothing is left behind on failure.
[[nodiscard]] int serset_read(FileHandle *h);

// The dataset's shape noted before scratch copies; restoring it removes the
// scratch variables and observations again.
struct SersetScratch {
  int32_t nobs;
  int32_t nvars;
};
// Copies n serset variables (all of them in order when vars is null) into
// scratch dataset variables of their types, the first at shape->nvars + 1,
// serset observation j into dataset observation j + 1, the dataset grown to
// nobs observations when it has fewer.  0, the growth's code, or 1 on Break;
// on failure the shape is already restored.
[[nodiscard]] int serset_to_scratch(const int *vars, int n, SersetScratch *shape);
void serset_scratch_restore(const SersetScratch &shape);
