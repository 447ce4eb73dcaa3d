// The serset store: slots, the current serset's header and record window,
// the spill files that hold every serset while it is not current, and the
// serset file format of `file sersetwrite` and `file sersetread`.
#include "graphics/core/serset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/results.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/tsops.h"
#include "engine/output/output.h"
#include "engine/session/filecmd.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

// The one record buffer, shared by building and reading. It holds consecutive records from
// ser.wstart on, so a record pointer is good only until the window moves or another serset becomes
// current.
static unsigned char ser_window[SERSET_WINDOW];
SersetState ser = [] {
  SersetState s{};
  s.id = -1;
  s.fd = -1;
  s.window = ser_window;
  return s;
}();

// The header image, written field by field: these offsets are the layout of
// every spill file.
constexpr int HDR_NVARS = 0;
constexpr int HDR_NOBS = 4;
constexpr int HDR_TYPES = 8;
constexpr int HDR_NAMES = HDR_TYPES + SERSET_MAXVARS;
constexpr int HDR_FORMATS = HDR_NAMES + SERSET_MAXVARS * SERSET_NAME_SIZE;
constexpr int HDR_MIN = HDR_FORMATS + SERSET_MAXVARS * SERSET_FORMAT_SIZE;
constexpr int HDR_MAX = HDR_MIN + SERSET_MAXVARS * 8;
constexpr int HDR_CHANGED = HDR_MAX + SERSET_MAXVARS * 8;
// With 100 variables, the type bytes end at 108, names of 54 bytes at 5508, formats of 49 bytes at
// 10408, and the minima and maxima at 11208 and 12008. Records start right after the header, at
// 12016.
static_assert(HDR_NAMES == 108 && HDR_FORMATS == 5508 && HDR_MIN == 10408);
static_assert(HDR_MAX == 11208 && HDR_CHANGED == 12008 && HDR_CHANGED + 8 == SERSET_HEADER_SIZE);

static void hdr_to_image(const SersetHeader &h, unsigned char *img) {
  // Clearing first gives the bytes after the changed flag a fixed value.
  memset(img, 0, SERSET_HEADER_SIZE);
  memcpy(img + HDR_NVARS, &h.nvars, 4);
  memcpy(img + HDR_NOBS, &h.nobs, 4);
  memcpy(img + HDR_TYPES, h.types, sizeof h.types);
  memcpy(img + HDR_NAMES, h.names, sizeof h.names);
  memcpy(img + HDR_FORMATS, h.formats, sizeof h.formats);
  memcpy(img + HDR_MIN, h.min, sizeof h.min);
  memcpy(img + HDR_MAX, h.max, sizeof h.max);
  img[HDR_CHANGED] = h.changed;
}

// False when the image does not hold a variable table this store can take.
static bool hdr_from_image(SersetHeader &h, const unsigned char *img) {
  memcpy(&h.nvars, img + HDR_NVARS, 4);
  memcpy(&h.nobs, img + HDR_NOBS, 4);
  // The counts are checked before use because nvars later indexes the fixed arrays and nobs sets
  // the file offsets.
  if (h.nvars < 0 || h.nvars > SERSET_MAXVARS || h.nobs < 0) return false;
  memcpy(h.types, img + HDR_TYPES, sizeof h.types);
  memcpy(h.names, img + HDR_NAMES, sizeof h.names);
  memcpy(h.formats, img + HDR_FORMATS, sizeof h.formats);
  memcpy(h.min, img + HDR_MIN, sizeof h.min);
  memcpy(h.max, img + HDR_MAX, sizeof h.max);
  for (int k = 0; k < SERSET_MAXVARS; ++k) {
    // The text comes from a file, so its last byte is forced to zero before anything treats it as
    // a string.
    h.names[k][SERSET_NAME_SIZE - 1] = 0;
    h.formats[k][SERSET_FORMAT_SIZE - 1] = 0;
  }
  h.changed = 0;
  return true;
}

// ---- slots and the current serset ---------------------------------------------------

static void ser_forget() {
  // Only the state is reset here: the descriptor is not closed and the slot is kept, so callers
  // must flush, close or delete beforehand.
  ser.fd = -1;
  ser.id = -1;
  ser.lrecl = 0;
  ser.wcap = 0;
  ser.wstart = 0;
  ser.wchanged = 0;
  ser.path[0] = 0;
  ser.hdr.nvars = 0;
  ser.hdr.nobs = 0;
  ser.hdr.changed = 0;
  ser.inuse = 0;
}

void serset_init() {
  memset(ser.slots, 0, sizeof ser.slots);
  // The counter is raised before use, so the first serset gets file number 1 and 0 can mark a free
  // slot.
  ser.fileno_counter = 0;
  ser.io_failed = 0;
  ser_forget();
}

static void ser_slot_path(char *buf, int32_t id) {
  // The name follows the file number, not the slot, so a reused slot gets a different spill file.
  tmp_pathname(buf, 'J', ser.slots[id].fileno);
}

// Offsets and record length from the types.
static void ser_layout() {
  // Fields are packed without alignment, which is why values are moved with memcpy. A double, an
  // int and a byte get offsets 0, 8 and 10 and a record length of 11.
  int32_t off = 0;
  for (int k = 0; k < ser.hdr.nvars; ++k) {
    ser.offsets[k] = off;
    off += type_width(ser.hdr.types[k]);
  }
  ser.lrecl = off;
  ser.wcap = off ? SERSET_WINDOW / off : 0;
}

// Expects the header to be filled already, since the record layout is worked out from its types.
// Setting inuse is left to the caller.
static void ser_make_current(int32_t id, int fd, const char *path) {
  ser.hdr.changed = 0;
  ser.id = id;
  // A window that starts at nobs is empty: the next read loads it, and the next append begins at
  // its first byte.
  ser.wstart = ser.hdr.nobs;
  ser.fd = fd;
  if (path)
    snprintf(ser.path, sizeof ser.path, "%s", path);
  else
    ser_slot_path(ser.path, id);
  ser_layout();
  ser.wchanged = 0;
}

int32_t serset_current_id() { return ser.inuse ? ser.id : -1; }
int32_t serset_current_nobs() { return ser.inuse ? ser.hdr.nobs : -1; }
int32_t serset_current_nvars() { return ser.inuse ? ser.hdr.nvars : -1; }

static bool ser_valid_slot(int32_t id) {
  return id >= 0 && id < SERSET_SLOTS && ser.slots[id].fileno != 0;
}

// Returns true on failure. The current serset is released first because there is only one header
// and one window, and its changes would otherwise be overwritten.
bool serset_swap_in(int32_t id) {
  if (!ser_valid_slot(id)) return true;
  if (ser.inuse && ser.id == id) return false;
  serset_release();
  char path[SERSET_PATH_SIZE];
  ser_slot_path(path, id);
  const int fd = file_open_raw(path, 1);
  if (fd >= 0) {
    static unsigned char img[SERSET_HEADER_SIZE];
    if (lseek(fd, 0, SEEK_SET) == 0 &&
        file_read(fd, img, SERSET_HEADER_SIZE) == SERSET_HEADER_SIZE &&
        hdr_from_image(ser.hdr, img)) {
      ser_make_current(id, fd, path);
      ser.inuse = 1;
      return false;
    }
    close(fd);
  }
  (void)file_unlink(path);
  // A serset whose file cannot be opened or read is given up: its file is removed and its slot
  // freed, and no serset is current afterwards.
  ser.slots[id] = {};
  ser_forget();
  return true;
}

// An id of -1 leaves no serset current. A failed swap is not reported, so callers can learn of it
// from serset_current_id.
void serset_select(int32_t id) {
  if (id == -1) {
    serset_release();
    return;
  }
  if (ser.inuse && ser.id == id) return;
  serset_release();
  (void)serset_swap_in(id);
}

// Opens the spill file of the current serset: the existing one once it has
// been created, else a new one (a file of the same name removed first).
static bool ser_open_spill() {
  // The file is made only when something must first be written, so a small serset can be built and
  // discarded without touching the disk.
  if (ser.fd >= 0) return true;
  SersetSlot &slot = ser.slots[ser.id];
  if (slot.spilled) {
    ser.fd = file_open_raw(ser.path, 1);
  } else {
    (void)unlink(ser.path);
    // O_EXCL refuses a file that appears between the removal and this call.
    ser.fd = open(ser.path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Marked only after the file exists, because serset_drop uses this flag to decide whether
    // there is a file to delete.
    if (ser.fd >= 0) slot.spilled = 1;
  }
  if (ser.fd < 0) ser.io_failed = 1;
  return ser.fd >= 0;
}

// Failures are not returned but kept in ser.io_failed, which stays set until the next commit or
// serset_init. Builders test it once at the end.
static void ser_write_at(int64_t offset, const void *data, int64_t n) {
  if (!ser_open_spill()) return;
  if (lseek(ser.fd, (off_t)offset, SEEK_SET) != (off_t)offset || file_write(ser.fd, data, n) != n)
    ser.io_failed = 1;
}

static int64_t ser_window_bytes(int32_t from) {
  // The product is taken in 64 bits, as records times length can pass the int32 range. The result
  // may end partway through a record; serset_record does not hand out such a piece.
  return std::min<int64_t>((int64_t)(ser.hdr.nobs - from) * ser.lrecl, SERSET_WINDOW);
}

void serset_flush(bool with_header) {
  if (!ser.inuse) return;
  // Without with_header the changed flag stays set, so the header is still written when the serset
  // is released. That write matters, since swapping in reads the header back.
  if (with_header && ser.hdr.changed) {
    ser.hdr.changed = 0;
    static unsigned char img[SERSET_HEADER_SIZE];
    hdr_to_image(ser.hdr, img);
    ser_write_at(0, img, SERSET_HEADER_SIZE);
  }
  if (ser.wchanged) {
    // The flag is cleared before writing, so a failed write is not tried again and only io_failed
    // tells of it.
    ser.wchanged = 0;
    if (ser.wstart < ser.hdr.nobs)
      ser_write_at(SERSET_HEADER_SIZE + (int64_t)ser.wstart * ser.lrecl, ser_window,
                   ser_window_bytes(ser.wstart));
  }
}

// Flushing comes before closing, and closing before the reset loses the descriptor. The slot is
// kept, so the serset can be swapped in again.
void serset_release() {
  if (ser.inuse) {
    serset_flush(true);
    if (ser.fd >= 0) close(ser.fd);
  }
  ser_forget();
}

// Nothing is flushed, as the contents are to be deleted along with the file and the slot.
void serset_discard() {
  if (ser.inuse) {
    if (ser.fd >= 0) {
      close(ser.fd);
      (void)file_unlink(ser.path);
    }
    ser.slots[ser.id] = {};
  }
  ser_forget();
}

bool serset_drop(int32_t id) {
  if (!ser_valid_slot(id)) return true;
  // The current serset has to go through serset_discard, which also closes its descriptor and
  // empties the header.
  if (ser.inuse && ser.id == id) {
    serset_discard();
    return false;
  }
  char path[SERSET_PATH_SIZE];
  // The path is built before the slot is cleared, because it depends on the slot's file number.
  ser_slot_path(path, id);
  if (ser.slots[id].spilled) (void)file_unlink(path);
  ser.slots[id] = {};
  return false;
}

void serset_drop_all() {
  serset_discard();
  for (int32_t id = 0; id < SERSET_SLOTS; ++id) (void)serset_drop(id);
}

// ---- building ---------------------------------------------------------------------

void serset_begin() {
  // Releasing makes the shared header free for the new variables. No slot is taken until
  // serset_commit, and releasing or selecting in between would lose the variables added so far.
  serset_release();
  ser.hdr.nvars = 0;
  ser.hdr.nobs = 0;
  ser.hdr.changed = 0;
}

// Returns true when the table is full. Names and formats that are too long are cut to their field
// size.
bool serset_add_var(const char *name, const char *format, int type) {
  SersetHeader &h = ser.hdr;
  if (h.nvars >= SERSET_MAXVARS) return true;
  const int k = h.nvars++;
  // Zero-filled, so that the fields are written alike every time.
  memset(h.names[k], 0, SERSET_NAME_SIZE);
  memset(h.formats[k], 0, SERSET_FORMAT_SIZE);
  snprintf(h.names[k], SERSET_NAME_SIZE, "%s", name);
  snprintf(h.formats[k], SERSET_FORMAT_SIZE, "%s", format);
  h.types[k] = (uint8_t)type;
  h.min[k] = sys_missing;
  // The extremes start reversed, so the first ordinary value replaces both. String variables keep
  // missing for both.
  h.max[k] = type_is_num(type) ? -sys_missing : sys_missing;
  return false;
}

// Call after the variables are added and before the first observation. It takes the lowest free
// slot and gives it a new file number.
int serset_commit() {
  if (ser.hdr.nvars == 0) return err_report(102);
  int32_t id = 0;
  while (id < SERSET_SLOTS && ser.slots[id].fileno != 0) ++id;
  if (id == SERSET_SLOTS) {
    out_line_in(OUT_ERROR, {"too many sersets"});
    return 1001;
  }
  ser.slots[id].fileno = ++ser.fileno_counter;
  ser.slots[id].spilled = 0;
  ser.io_failed = 0;
  ser_make_current(id, -1, nullptr);
  ser.inuse = 1;
  // The record length is known only after ser_make_current has laid out the fields, so the limit
  // is tested here and the slot given back on failure.
  if (ser.lrecl > SERSET_MAXLRECL) {
    out_line_in(OUT_ERROR, {"serset:  too many string variables"});
    serset_discard();
    return 103;
  }
  // Set after ser_make_current, which clears it. A serset without observations therefore still
  // gets its header written on release.
  ser.hdr.changed = 1;
  return 0;
}

// Returns the next record for the caller to fill. Its bytes are not cleared, so a field that is
// not put keeps whatever the window held.
unsigned char *serset_append_obs() {
  const int64_t offset = (int64_t)(ser.hdr.nobs - ser.wstart) * ser.lrecl;
  unsigned char *rec = ser_window + offset;
  // A record is never split: when it does not fit whole, the window is written out and restarted
  // at this observation.
  if (offset + ser.lrecl > SERSET_WINDOW) {
    serset_flush(false);
    ser.wstart = ser.hdr.nobs;
    rec = ser_window;
  }
  ++ser.hdr.nobs;
  ser.hdr.changed = 1;
  ser.wchanged = 1;
  return rec;
}

static void ser_minmax(int var, double x) {
  if (x < ser.hdr.min[var]) ser.hdr.min[var] = x;
  if (x > ser.hdr.max[var]) ser.hdr.max[var] = x;
}

void serset_put_value(unsigned char *rec, int var, double x) {
  if (!rec || var < 0 || var >= ser.hdr.nvars) return;
  ser.wchanged = 1;
  unsigned char *p = rec + ser.offsets[var];
  switch (ser.hdr.types[var]) {
    case TYPE_DOUBLE:
      memcpy(p, &x, 8);
      // Values from sys_missing upward are missing values: they are stored but kept out of the
      // minimum and maximum.
      if (x < sys_missing) ser_minmax(var, x);
      break;
    case TYPE_FLOAT: {
      float f;
      const bool miss = cvt_dbl_to_float(x, &f);
      memcpy(p, &f, 4);
      // The extremes take the value as stored, after conversion to the variable's type, so they
      // match what is read back later.
      if (!miss) ser_minmax(var, (double)f);
      break;
    }
    case TYPE_LONG: {
      const int32_t a = cvt_dbl_to_long(x);
      memcpy(p, &a, 4);
      // Stored values above the type's maximum are its missing codes; the int and byte cases
      // follow the same rule.
      if (a <= CELL_LONG_MAX) ser_minmax(var, (double)a);
      break;
    }
    case TYPE_INT: {
      const int16_t a = cvt_dbl_to_int(x);
      memcpy(p, &a, 2);
      if (a <= CELL_INT_MAX) ser_minmax(var, (double)a);
      break;
    }
    case TYPE_BYTE: {
      const int8_t a = cvt_dbl_to_byte(x);
      *p = (unsigned char)a;
      if (a <= CELL_BYTE_MAX) ser_minmax(var, (double)a);
      break;
    }
    default: break;
  }
}

void serset_put_string(unsigned char *rec, int var, const char *text) {
  if (!rec || var < 0 || var >= ser.hdr.nvars || !type_is_str(ser.hdr.types[var])) return;
  // A string type is its own width. Shorter text is padded with zeros, and text that fills the
  // width has no terminator; serset_string adds one when reading.
  strncpy((char *)rec + ser.offsets[var], text, ser.hdr.types[var]);
  ser.wchanged = 1;
}

// A numeric variable that never got an ordinary value still has its starting maximum, which
// becomes missing here to match its minimum.
void serset_finish_minmax() {
  for (int k = 0; k < ser.hdr.nvars; ++k)
    if (ser.hdr.max[k] == -sys_missing) ser.hdr.max[k] = sys_missing;
}

int serset_set_results() {
  int rc = 0;
  if (ser.inuse) {
    if (!rc) rc = rret_setnum("N", ser.hdr.nobs);
    if (!rc) rc = rret_setnum("k", ser.hdr.nvars);
  }
  // Stored even when no serset is in use, with the value -1.
  if (!rc) rc = rret_setnum("id", serset_current_id());
  return rc;
}

// Ends a build, given its return code so far. A write failure noted along the way becomes 691, and
// any failure removes the serset.
int serset_build_end(int rc) {
  if (!rc && ser.io_failed) rc = err_report(691);
  if (!rc) {
    serset_finish_minmax();
    rc = serset_set_results();
  }
  if (rc) serset_discard();
  return rc;
}

// ---- reading ----------------------------------------------------------------------

unsigned char *serset_record(int32_t obs) {
  if (!ser.inuse || obs < 0 || obs >= ser.hdr.nobs) return nullptr;
  // The record must lie wholly inside the window, because the window may end with only part of
  // one.
  if (obs >= ser.wstart && (int64_t)(obs - ser.wstart) * ser.lrecl + ser.lrecl <= SERSET_WINDOW)
    return ser_window + (int64_t)(obs - ser.wstart) * ser.lrecl;
  // Changed records are written out before the load below overwrites them.
  serset_flush(false);
  // The load starts at the requested record, so reading forward loads once per window, while
  // stepping back before the window's start reloads it each time.
  const int64_t n = ser_window_bytes(obs);
  const int64_t offset = SERSET_HEADER_SIZE + (int64_t)obs * ser.lrecl;
  if (!ser_open_spill() || lseek(ser.fd, (off_t)offset, SEEK_SET) != (off_t)offset ||
      file_read(ser.fd, ser_window, n) != n) {
    // The window holds nothing valid now: the next access tries again.
    ser.io_failed = 1;
    ser.wstart = ser.hdr.nobs;
    return nullptr;
  }
  ser.wstart = obs;
  ser.wchanged = 0;
  return ser_window;
}

int serset_type(int var) {
  return ser.inuse && var >= 0 && var < ser.hdr.nvars ? ser.hdr.types[var] : 0;
}
double serset_min(int var) {
  return ser.inuse && var >= 0 && var < ser.hdr.nvars ? ser.hdr.min[var] : sys_missing;
}
double serset_max(int var) {
  return ser.inuse && var >= 0 && var < ser.hdr.nvars ? ser.hdr.max[var] : sys_missing;
}

// Returns missing for a string variable, an index out of range or a record that cannot be read.
double serset_value_slow(int var, int32_t obs) {
  if (var < 0 || var >= ser.hdr.nvars) return sys_missing;
  const int type = ser.hdr.types[var];
  if (!type_is_num(type)) return sys_missing;
  const unsigned char *rec = serset_record(obs);
  return rec ? cell_value(rec + ser.offsets[var], type) : sys_missing;
}

char *serset_string(int var, int32_t obs, char *buf) {
  buf[0] = 0;
  if (var < 0 || var >= ser.hdr.nvars) return buf;
  const int type = ser.hdr.types[var];
  if (!type_is_str(type)) return buf;
  if (const unsigned char *rec = serset_record(obs)) {
    // The buffer must hold the width plus one byte for the terminator.
    memcpy(buf, rec + ser.offsets[var], (size_t)type);
    buf[type] = 0;
  }
  return buf;
}

double serset_value_at(double j, double i) {
  if (!ser.inuse || is_missing(j) || is_missing(i)) return sys_missing;
  // Positions count from 1 and are rounded, so a j of 2.4 means the second variable, index 1.
  return serset_value(cvt_dbl_to_int32_round(j) - 1, cvt_dbl_to_int32_round(i) - 1);
}

char *serset_string_at(double j, double i, char *buf) {
  buf[0] = 0;
  if (!ser.inuse || is_missing(j) || is_missing(i)) return buf;
  return serset_string(cvt_dbl_to_int32_round(j) - 1, cvt_dbl_to_int32_round(i) - 1, buf);
}

int serset_require() {
  if (ser.inuse) return 0;
  out_line_in(OUT_ERROR, {"no serset in use"});
  return 198;
}

// Returns the index from 0, -198 without a serset or -111 when nothing matches. Messages are shown
// only when report is set.
int serset_var_lookup(const char *text, bool report) {
  if (!ser.inuse) {
    if (report) (void)serset_require();
    return -198;
  }
  int32_t k;
  if (parse_long(text, &k) == 0) {
    // Text that parses as a number is taken as a position from 1 and is not looked up as a name.
    if (k >= 1 && k <= ser.hdr.nvars) return k - 1;
    if (report) {
      char line[64];
      snprintf(line, sizeof line, "serset variable %d not found", (int)k);
      out_line_in(OUT_ERROR, {line});
    }
    return -111;
  }
  char want[SERSET_NAME_SIZE + TSOP_CANON_MAX + 8];
  bool searchable = true;
  if (const char *dot = strchr(text, '.')) {
    // Operators in their canonical spelling, then the variable's name.
    char ops[TSOP_TEXT_MAX];
    const size_t n = (size_t)(dot - text);
    const char *name = dot + 1;
    // Both lengths are checked first, so the copies into ops and want cannot overrun.
    searchable = n < sizeof ops && strlen(name) <= 32;
    if (searchable) {
      memcpy(ops, text, n);
      ops[n] = 0;
      tsop op;
      const bool quiet = tsop_quiet;
      // Parsing is kept quiet because a bad operator ends as the not-found message below; the
      // previous setting is then put back.
      tsop_quiet = true;
      searchable = tsop_parse(&op, ops) == 0;
      tsop_quiet = quiet;
      if (searchable) snprintf(want, sizeof want, "%s%s", tsop_text(&op, true), name);
    }
  } else {
    snprintf(want, sizeof want, "%s", text);
  }
  if (searchable)
    for (int v = 0; v < ser.hdr.nvars; ++v)
      if (strcmp(ser.hdr.names[v], want) == 0) return v;
  if (report) out_line_in(OUT_ERROR, {"serset variable ", text, " not found"});
  return -111;
}

// ---- scratch copies in the dataset ------------------------------------------------

void serset_scratch_restore(const SersetScratch &shape) {
  // Only the two counts go back to their former values; no cell is changed.
  dataset.N = shape.nobs;
  var_table.count = shape.nvars;
}

// A null vars copies every variable. The shape is saved before anything is added, and after
// success the caller passes it to serset_scratch_restore when done with the copy.
int serset_to_scratch(const int *vars, int n, SersetScratch *shape) {
  *shape = {dataset.N, var_table.count};
  if (!vars) n = ser.hdr.nvars;
  (void)var_add_delete(0, false);
  int rc = 0;
  for (int k = 0; k < n && !rc; ++k) {
    const int v = var_add_delete(ser.hdr.types[vars ? vars[k] : k], false);
    if (v < 0) rc = -v;
  }
  const int32_t nobs = ser.hdr.nobs;
  // The dataset is lengthened only when it has fewer observations than the serset.
  if (!rc && dataset.N < nobs) {
    rc = data_growobs((int64_t)nobs - dataset.N);
    if (!rc) dataset.N = nobs;
  }
  const int first = shape->nvars + 1;
  for (int32_t j = 0; j < nobs && !rc; ++j) {
    if ((rc = poll_step())) break;
    const unsigned char *rec = serset_record(j);
    if (!rec) {
      rc = err_report(691);
      break;
    }
    if (!vars) {
      // The whole record goes in one copy, which relies on the new variables lying side by side in
      // the serset's order.
      memcpy(data_cellptr(first, j + 1), rec, (size_t)ser.lrecl);
      continue;
    }
    for (int k = 0; k < n; ++k)
      memcpy(data_cellptr(first + k, j + 1), rec + ser.offsets[vars[k]],
             (size_t)type_width(ser.hdr.types[vars[k]]));
  }
  if (rc) serset_scratch_restore(*shape);
  return rc;
}

// ---- the serset file format -------------------------------------------------------

static const char SERSET_MAGIC[16] = "sersetreadwrite";

// Writes only the variables in use, unlike the fixed spill header: 26 bytes, then 120 per
// variable, so two variables take 266 bytes before the records. Without a serset it writes nothing
// and returns 0.
int serset_write(FileHandle *h) {
  if (!ser.inuse) return 0;
  const SersetHeader &hd = ser.hdr;
  const int n = hd.nvars;
  const unsigned char version = 2, order = 2;
  bool bad = fh_write(h, SERSET_MAGIC, 16);
  bad |= fh_write(h, &version, 1);
  bad |= fh_write(h, &order, 1);
  bad |= fh_write(h, &hd.nvars, 4);
  bad |= fh_write(h, &hd.nobs, 4);
  bad |= fh_write(h, hd.types, n);
  for (int k = 0; k < n; ++k) bad |= fh_write(h, hd.names[k], SERSET_NAME_SIZE);
  for (int k = 0; k < n; ++k) bad |= fh_write(h, hd.formats[k], SERSET_FORMAT_SIZE);
  bad |= fh_write(h, hd.min, 8 * (int64_t)n);
  bad |= fh_write(h, hd.max, 8 * (int64_t)n);
  for (int32_t i = 0; i < hd.nobs && !bad; ++i) {
    const unsigned char *rec = serset_record(i);
    bad = !rec || fh_write(h, rec, ser.lrecl);
  }
  return bad ? err_report(691) : 0;
}

// Reads exactly n bytes: 0, or the message and 691.
static int ser_read_exact(FileHandle *h, void *out, int64_t n) {
  // A negative count is a read error and a short one a truncated file; both give 691, with
  // different messages.
  const int64_t got = fh_read(h, out, n, false);
  if (got == n) return 0;
  if (got < 0) return err_report(691);
  out_line_in(OUT_ERROR, {"file invalid or corrupted, ", "too few bytes returned on file read"});
  return 691;
}

static int ser_file_invalid() {
  out_line_in(OUT_ERROR, {"file invalid"});
  return 610;
}

static bool ser_type_ok(int t) {
  return (t >= 1 && t <= TYPE_STR_MAX) || (t >= TYPE_BYTE && t <= TYPE_DOUBLE);
}

static void ser_swap_fields(unsigned char *rec) {
  for (int k = 0; k < ser.hdr.nvars; ++k) {
    const int t = ser.hdr.types[k];
    // Strings and bytes have no byte order, so only int and wider types are reversed.
    if (t >= TYPE_INT) byte_swap(rec + ser.offsets[k], type_width(t));
  }
}

// The header part of a serset in a file, up to the commit.
static int ser_read_header(FileHandle *h, int version) {
  unsigned char order;
  int rc = ser_read_exact(h, &order, 1);
  SersetHeader &hd = ser.hdr;
  int32_t nvars = 0, nobs = 0;
  if (!rc) rc = ser_read_exact(h, &nvars, 4);
  if (!rc && order != 2) byte_swap(&nvars, 4);
  // Tested before nvars is used as a read length into the fixed arrays.
  if (!rc && (nvars < 0 || nvars > SERSET_MAXVARS)) rc = ser_file_invalid();
  if (!rc) rc = ser_read_exact(h, &nobs, 4);
  if (!rc && order != 2) byte_swap(&nobs, 4);
  if (!rc && nobs < 0) rc = ser_file_invalid();
  if (rc) return rc;
  hd.nvars = nvars;
  if ((rc = ser_read_exact(h, hd.types, nvars))) return rc;
  for (int k = 0; k < nvars; ++k)
    if (!ser_type_ok(hd.types[k])) return ser_file_invalid();
  for (int k = 0; k < nvars && !rc; ++k) {
    rc = ser_read_exact(h, hd.names[k], SERSET_NAME_SIZE);
    hd.names[k][SERSET_NAME_SIZE - 1] = 0;
  }
  // Version 1 files hold 12-byte formats; clearing the field first leaves the rest zero.
  const int fmtsize = version == 1 ? 12 : SERSET_FORMAT_SIZE;
  for (int k = 0; k < nvars && !rc; ++k) {
    memset(hd.formats[k], 0, SERSET_FORMAT_SIZE);
    rc = ser_read_exact(h, hd.formats[k], fmtsize);
    hd.formats[k][SERSET_FORMAT_SIZE - 1] = 0;
  }
  if (!rc) rc = ser_read_exact(h, hd.min, 8 * (int64_t)nvars);
  if (!rc) rc = ser_read_exact(h, hd.max, 8 * (int64_t)nvars);
  if (rc) return rc;
  if (order != 2)
    for (int k = 0; k < nvars; ++k) {
      byte_swap(&hd.min[k], 8);
      byte_swap(&hd.max[k], 8);
    }
  // The count starts at zero because commit places the window by it and each append raises it. The
  // file's own count only drives the loop.
  hd.nobs = 0;
  if ((rc = serset_commit())) return rc;
  for (int32_t i = 0; i < nobs && !rc; ++i) {
    unsigned char *rec = serset_append_obs();
    // Records are read straight into the window, and the stored extremes are kept rather than
    // worked out again.
    rc = ser_read_exact(h, rec, ser.lrecl);
    if (!rc && order != 2) ser_swap_fields(rec);
  }
  return rc;
}

int serset_read(FileHandle *h) {
  const int64_t start = fh_seek(h, 0, 1);
  if (start < 0) {
    out_line_in(OUT_ERROR, {"cannot seek in file (serset_read)"});
    return 9850;
  }
  char magic[16];
  int version = 1;
  // The 16 bytes include the terminating zero. A file without this mark is read as version 1 from
  // the starting position, so the handle must be able to seek.
  if (fh_read(h, magic, 16, false) == 16 && memcmp(magic, SERSET_MAGIC, 16) == 0) {
    unsigned char v;
    if (int rc = ser_read_exact(h, &v, 1)) return rc;
    if (v > 2) {
      out_line_in(OUT_ERROR, {"file format more modern than your Nuvra"});
      return 610;
    }
    if (v == 0) return ser_file_invalid();
    version = v;
  } else if (fh_seek(h, start, 0) != start) {
    out_line_in(OUT_ERROR, {"cannot seek in file (serset_read)"});
    return 9851;
  }
  // Only now is the current serset released, so a failure in the checks above leaves it in use.
  serset_begin();
  int rc = ser_read_header(h, version);
  if (!rc && ser.io_failed) rc = err_report(691);
  if (!rc) rc = serset_set_results();
  // Nothing half-read stays: a failure after the commit drops the new serset.
  if (rc) {
    if (ser.inuse) serset_discard();
    // Before the commit no slot has been taken, so emptying the variable table is enough.
    ser.hdr.nvars = 0;
  }
  return rc;
}
