// The data area: its layout for a record width, the repartition that moves
// the records in place between more observations and wider records, growth
// by halves of the remaining room, variable slots, and the capacity
// estimates.  Start-up and mem_set are in memsetup.cpp.
#include "engine/core/datamem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/tmpfiles.h"
#include "engine/output/output.h"

uint32_t memory = MEMORY_DEFAULT;
int32_t maxvar = MAXVAR_DEFAULT;
int32_t maxlrecl = 12 * MAXVAR_DEFAULT;

Dataset dataset = {};
VariableTable var_table = {};
char *macexp_buffer = nullptr;
int32_t data_last_varcount = 0;

// ---- layout -------------------------------------------------------------------

// The partition of the area between map and records for one record width.
struct Layout {
  int32_t width;
  int32_t tmaxobs;
  unsigned char *base;
  uint32_t record_bytes;
  int32_t maxobs;
  int32_t kmax;
};

static inline unsigned char *round_up16(unsigned char *p) {
  return p + ((16 - (uintptr_t)p % 16) % 16);
}

// Bytes between the map's start and the record end, less 16 for aligning
// the record base.
static int64_t area_space() {
  if (!dataset.area) return 0;
  return (int64_t)(dataset.end - reinterpret_cast<unsigned char *>(dataset.map)) - 16;
}

// The layout for width w within the current record end; false for w <= 3.
static bool layout_for(int64_t w, Layout *out) {
  int64_t space = area_space();
  if (w <= 3 || space <= 0) return false;
  int64_t tmax = space / (w + DATA_MAP_ENTRY);
  unsigned char *map_start = reinterpret_cast<unsigned char *>(dataset.map);
  unsigned char *base = round_up16(map_start + DATA_MAP_ENTRY * tmax);
  int64_t bytes = dataset.end - base;
  out->width = (int32_t)std::min<int64_t>(w, INT32_MAX);
  out->tmaxobs = (int32_t)tmax;
  out->base = base;
  out->record_bytes = (uint32_t)bytes;
  out->maxobs = (int32_t)std::min<int64_t>(bytes / w, tmax);
  out->kmax = (int32_t)std::min<int64_t>(w, maxvar);
  return true;
}

int32_t data_width_used() {
  int k = var_table.count;
  if (k <= 0) return 0;
  return var_table.offsets[k - 1] + type_width(var_table.types[k - 1]);
}

void data_setoffsets() {
  int32_t off = 0;
  for (int v = 0; v < var_table.count; ++v) {
    var_table.offsets[v] = off;
    off += type_width(var_table.types[v]);
  }
}

// ---- repartition ----------------------------------------------------------------

// Makes observations 1 to N use records 0 to N-1: every record below N that
// no observation uses takes the data of an observation whose record is N or
// above.  9999 ("System failure") when the map is not a permutation.
static int compact_map(int32_t used) {
  const int32_t n = dataset.N, w = dataset.width;
  int32_t *map = dataset.map;
  int32_t j = 0;
  for (int32_t i = n; i < dataset.tmaxobs; ++i) {
    int32_t r = map[i];
    if (r >= n) continue;
    while (j < n && map[j] < n) ++j;
    if (j >= n) {
      out_class = OUT_ERROR;
      out_text("System failure\n");
      return 9999;
    }
    memcpy(dataset.base + (size_t)r * w, dataset.base + (size_t)map[j] * w, (size_t)used);
    map[i] = map[j];
    map[j] = r;
  }
  return 0;
}

// Moves records 0 to N-1 from the current layout to the new one.  The
// records that move up go from the top down, the others from the bottom up,
// so none is overwritten before it has moved; a record whose old and new
// places overlap is moved as one overlapping copy.
static int move_records(const Layout &to) {
  ++dataset.n_shift;
  int32_t used = data_width_used();
  int rc = compact_map(used);
  if (rc) return rc;
  const int64_t n = dataset.N, ow = dataset.width, nw = to.width;
  const size_t c = (size_t)std::min<int64_t>({used + 32, ow, nw});
  unsigned char *ob = dataset.base, *nb = to.base;
  auto src = [&](int64_t j) { return ob + j * ow; };
  auto dst = [&](int64_t j) { return nb + j * nw; };
  for (int64_t j = n - 1; j >= 0; --j)
    if (dst(j) > src(j)) memmove(dst(j), src(j), c);
  for (int64_t j = 0; j < n; ++j)
    if (dst(j) < src(j)) memmove(dst(j), src(j), c);
  return 0;
}

int data_repartition(int64_t dw, int64_t dn) {
  if (!dataset.area) return 901;
  Layout to;
  int64_t w;
  int32_t used = data_width_used();
  if (dw != 0) {
    w = (int64_t)dataset.width + dw;
    if (w % 2) ++w;
    if (!layout_for(w, &to)) return 901;
  } else if (dn != 0) {
    int64_t target = (int64_t)dataset.maxobs + dn;
    // No observations at all has no width to divide the room by.
    if (target < 1) return 901;
    w = area_space() / target - 4;
    if (w % 2) --w;
    if (!layout_for(w, &to)) return 901;
    while (to.maxobs < target) {
      w -= 2;
      if (w < used || w <= 0) return 901;
      if (!layout_for(w, &to)) return 901;
    }
  } else {
    return 0;
  }
  if (w > maxlrecl) return 1010;
  if (to.maxobs < 1) return 902;
  if (w == dataset.width) return 0;
  if (used > w) return 901;
  if (dataset.N > to.maxobs) return 902;

  ++dataset.n_repart;
  int32_t *map = dataset.map;
  if (var_table.count > 0) {
    if (dataset.N > 0) {
      int rc = move_records(to);
      if (rc) return rc;
    }
    int32_t from = to.tmaxobs > dataset.tmaxobs ? dataset.tmaxobs : dataset.N;
    for (int32_t i = from; i < to.tmaxobs; ++i) map[i] = i;
  } else {
    for (int32_t i = 0; i < to.tmaxobs; ++i) map[i] = i;
  }
  dataset.base = to.base;
  dataset.width = to.width;
  dataset.tmaxobs = to.tmaxobs;
  dataset.record_bytes = to.record_bytes;
  dataset.maxobs = to.maxobs;
  dataset.kmax = to.kmax;
  return 0;
}

// ---- growth ----------------------------------------------------------------------

// Grows by half the room left (room: the most the layout could reach less
// what it has), at least by n; when that fails for want of room and the
// half was more than n, by n alone.  A remaining failure is returned, else
// short when less than asked was gained.
static int grow(bool width, int64_t n, int64_t room, int short_code) {
  int32_t *measure = width ? &dataset.width : &dataset.maxobs;
  const int64_t h = room / 2;
  int64_t c = std::max(h, n);
  const int32_t before = *measure;
  auto repart = [width](int64_t by) {
    return width ? data_repartition(by, 0) : data_repartition(0, by);
  };
  int rc = repart(c);
  if (rc && rc < 9000 && h >= n) {
    c = n;
    rc = repart(c);
  }
  if (rc) return rc;
  return (int64_t)*measure - before < c ? short_code : 0;
}

int data_growobs(int64_t n) {
  if (n <= 0) return 0;
  return grow(false, n, (int64_t)data_maxobs() - dataset.maxobs, 9996);
}

void data_populate_records(int64_t first, int64_t n) {
  if (n <= 0) return;
  const int64_t last = first + n - 1;
  const uintptr_t a = (uintptr_t)data_recordptr((int32_t)first), b = (uintptr_t)data_recordptr((int32_t)last);
  // In observation order, as the map of a fresh or gathered dataset holds
  // them; a map out of order leaves the pages to the stores.
  if (b < a || b - a != (uintptr_t)(last - first) * (uintptr_t)dataset.width) return;
  mem_populate((void *)a, b - a + (uintptr_t)dataset.width);
}

int data_growwidth(int64_t n) {
  if (n <= 0) return 0;
  if (n == 1) n = 2;
  return grow(true, n, (int64_t)data_maxwidth() - dataset.width, 9997);
}

int data_addcolumn(int type) {
  int32_t used = data_width_used();
  int32_t wt = type_width(type);
  bool internal = dataset.internal_add;
  if (internal ? used + wt > dataset.width : used + wt >= dataset.width) {
    int rc = data_growwidth(wt);
    if (rc) return rc;
  }
  int32_t limit = internal ? dataset.kmax : dataset.kmax - 1;
  int k = var_table.count;
  if (k >= limit) return 900;
  var_table.types[k] = (unsigned char)type;
  var_table.offsets[k] = used;
  var_table.count = k + 1;
  return 0;
}

// ---- capacity ----------------------------------------------------------------------

DataMemStats data_memstats() {
  uint64_t total = (uint64_t)std::max<int64_t>(area_space(), 0);
  return {total, total, 0, data_width_used()};
}

int32_t data_maxobs() {
  int64_t u = std::max(data_width_used(), 1);
  if (u % 2) ++u;
  int64_t b = std::max<int64_t>(area_space(), 0);
  int64_t m = std::min<int64_t>(b / (u + 8), INT32_MAX);
  return (int32_t)std::max<int64_t>(m, dataset.maxobs);
}

int32_t data_maxwidth() {
  // With no space reserved beyond the records the root of the quadratic is
  // (B - 4(n + 1)) / n: one map entry per observation and one for the
  // scratch observation, the rest shared by n records.
  int64_t n = std::clamp<int64_t>(dataset.N, 1, INT32_MAX - 1);
  int64_t b = area_space();
  int64_t rest = b - 4 * (n + 1);
  if (rest <= 0) return dataset.width;
  int64_t w = std::min<int64_t>(rest / n, maxlrecl);
  w -= w % 2;
  return (int32_t)std::max<int64_t>(w, dataset.width);
}

int32_t data_maxwidth_lim() { return std::min(data_maxwidth(), maxvar); }

// ---- data-change counting ---------------------------------------------------------

void data_touch() { data_change_count = data_change_count >= 32766 ? 1 : data_change_count + 1; }

void data_touchvar(int v) {
  char first = var_table.names[v - 1][0];
  if (first == '_' || first == '(') return;
  data_touch();
}

void data_touchnewvars(int k) {
  if (data_change_count == 0)
    for (int v = std::max(data_last_varcount + 1, 1); v <= k; ++v) data_touchvar(v);
  data_last_varcount = k;
}

char data_label[DATA_LABEL_SIZE] = "";
