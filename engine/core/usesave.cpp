// The whole-file and subset reader behind use, and the writer behind save,
// both moving the observations in blocks of whole records.
#include "engine/core/usesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/blockread.h"
#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/upgrade.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/labellang.h"
#include "engine/datacmd/vlsection.h"
#include "engine/core/options.h"
#include "engine/core/poolwrite.h"
#include "engine/core/workpool.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/interp/shuffle.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/paths.h"
#include "w/console.h"
#include "w/pump.h"
#include "engine/output/output.h"
#include "w/bridge.h"

// Bytes of records moved at once: large blocks, so that the system calls
// and the copies run at the speed of memory.
constexpr int64_t DTA_BLOCK = 1 << 20;
static int64_t dta_block_bytes = DTA_BLOCK;

// Records of width w that one block holds: 2 when two already pass the block
// size, else as many as fit.
static int64_t block_records(int64_t w) {
  if (w <= 0) return 0;
  return 2 * w >= dta_block_bytes ? 2 : dta_block_bytes / w;
}

void dta_set_block_bytes(int64_t bytes) { dta_block_bytes = bytes > 0 ? bytes : DTA_BLOCK; }

// n bytes of one record: records are short, and a copy inline costs less
// than a call of the library's copy for each.  It moves 16 bytes at a time
// and ends with 16 (or 8, or 4) bytes that overlap the last ones already
// moved, so that no record takes a loop over its odd bytes; nothing outside
// the n bytes is read or written.
static inline void copy_record(unsigned char *to, const unsigned char *from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) memcpy(to + i, from + i, 16);
    memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    memcpy(to, from, 8);
    memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    memcpy(to, from, 4);
    memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Where the blocks of a file go when every variable is loaded without a
// condition into records of another width: observation i in record i - 1.
struct BlockPlacing {
  unsigned char *base;
  size_t data_width, file_width;
  int64_t per_block;
  int64_t first, last;  // the file observations kept
  const std::vector<DtaSwapField> *swaps;  // the file's numbers reversed; null: none
};

// Places those records of block k of the file (per_block records of
// file_width bytes to a block) that lie in the range, reversing their
// numbers first when the file is HILO.  It touches nothing but their own
// records, so that two blocks may be placed at once.
static void place_block(void *ctx, int64_t k, unsigned char *data, size_t bytes) {
  const BlockPlacing &p = *static_cast<const BlockPlacing *>(ctx);
  const int64_t j = k * p.per_block + 1;  // the block's first file observation
  const int64_t n = (int64_t)(bytes / p.file_width);
  const int64_t r0 = std::max<int64_t>(0, p.first - j), r1 = std::min<int64_t>(n, p.last - j + 1);
  if (r1 <= r0) return;
  const unsigned char *from = data + (size_t)r0 * p.file_width;
  if (p.swaps) dta_swap_records(data + (size_t)r0 * p.file_width, r1 - r0, (int64_t)p.file_width, *p.swaps);
  unsigned char *to = p.base + (size_t)(j + r0 - p.first) * p.data_width;
  for (int64_t r = r0; r < r1; ++r, to += p.data_width, from += p.file_width)
    copy_record(to, from, p.file_width);
}

// True when observations i .. i + n - 1 lie one after the other in the data
// area, so that their records form one run of bytes.
static bool records_adjacent(int32_t i, int64_t n) {
  const int32_t *m = dataset.map + i - 1;
  for (int64_t t = 1; t < n; ++t)
    if (m[t] != m[0] + t) return false;
  return true;
}

// True when observations 1 .. n are in records 0 .. n - 1.
[[maybe_unused]] static bool records_in_order(int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (dataset.map[i] != i) return false;
  return true;
}

// After the dataset is in place (a file written, a file loaded): the
// macros' store and the pending name take no memory of the heap's.
static void set_file_macros(const char *filename, const char *stamp) {
  (void)macro_set("S_FN", filename);
  recent_setpending(filename);
  if (stamp && *stamp) (void)macro_set("S_FNDATE", stamp);
  else macro_drop("S_FNDATE");
}

// ---- reading ----------------------------------------------------------------

namespace {
// What the file describes, read whole before anything goes into memory.
}  // namespace

int dta_read_descriptors(int fd, const DtaHeader &h, DtaFileVars &f, int64_t *width) {
  size_t n = (size_t)h.nvar;
  size_t slots = n ? n : 1;
  f.types.resize(slots);
  f.name_bytes.resize(slots * 33);
  f.label_name_bytes.resize(slots * 33);
  f.format_bytes.resize(slots * 49);
  f.names = reinterpret_cast<char(*)[33]>(f.name_bytes.data());
  f.label_names = reinterpret_cast<char(*)[33]>(f.label_name_bytes.data());
  f.formats = reinterpret_cast<char(*)[49]>(f.format_bytes.data());
  f.sort.resize(n + 1);
  if (int rc = dta_read_types(fd, &h, true, f.types.data(), width)) return rc;
  if (int rc = dta_read_names(fd, &h, f.names)) return rc;
  if (int rc = dta_read_sortlist(fd, &h, f.sort.data())) return rc;
  if (int rc = dta_read_formats(fd, h.release, h.nvar, f.formats)) return rc;
  if (int rc = dta_read_names(fd, &h, f.label_names)) return rc;
  int lw = dta_varlab_width(h.release);
  char lab[82];
  f.varlabels.resize(n);
  for (size_t v = 0; v < n; ++v) {
    if (int rc = dta_read_field(fd, lw, lab)) return rc;
    f.varlabels[v] = lab;
  }
  return 0;
}

// The load proper, from an open file whose header has been read and whose
// dataset has been cleared.  Nothing is printed for the file codes; the
// caller reports them.
static int load_open(int fd, const DtaHeader &h, const DtaLoad &req) {
  if (h.nvar < 0 || h.nobs < 0) return DTA_CORRUPT;
  if (h.nvar > maxvar) return err_report(900);
  DtaFileVars f;
  int64_t file_width = 0;
  if (int rc = dta_read_descriptors(fd, h, f, &file_width)) return rc;

  // The selection, in file order, each variable once.
  std::vector<int> sel;
  if (req.select) {
    if (int rc = req.select(req.ctx, h, f.names, f.types.data(), sel)) return rc;
    std::sort(sel.begin(), sel.end());
    sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
    for (int v : sel)
      if (v < 1 || v > h.nvar) return err_report(198);
  }
  if (sel.empty())
    for (int v = 1; v <= h.nvar; ++v) sel.push_back(v);
  if ((int64_t)sel.size() > maxvar) return err_report(900);

  // The selection as gaps: the bytes of unselected fields before each
  // selected one, and its width; a record is compacted without a lookup.
  struct Take {
    int64_t gap, width;
  };
  std::vector<Take> takes;
  int64_t width = 0;
  {
    int64_t gap = 0;
    size_t next = 0;
    for (int v = 1; v <= h.nvar; ++v) {
      int64_t w = type_width(f.types[(size_t)v - 1]);
      if (next < sel.size() && sel[next] == v) {
        takes.push_back({gap, w});
        gap = 0;
        width += w;
        ++next;
      } else {
        gap += w;
      }
    }
  }
  if (width > dataset.width)
    if (int rc = data_growwidth(width - dataset.width + 2)) return err_report(rc);

  int k = (int)sel.size();
  for (int j = 0; j < k; ++j) {
    size_t s = (size_t)sel[(size_t)j] - 1;
    var_table.types[j] = f.types[s];
    memcpy(var_table.names[j], f.names[s], VAR_NAME_SIZE);
    memcpy(var_table.formats[j], f.formats[s], VAR_FORMAT_SIZE);
    memcpy(var_table.label_names[j], f.label_names[s], VAR_NAME_SIZE);
  }
  var_table.count = k;
  data_setoffsets();
  for (int j = 0; j < k; ++j)
    if (int rc = varlab_set(j + 1, f.varlabels[(size_t)sel[(size_t)j] - 1].c_str())) return rc;
  // The leading sort keys that were loaded, renumbered.
  int ns = 0;
  for (int i = 0; f.sort[(size_t)i]; ++i) {
    auto at = std::find(sel.begin(), sel.end(), (int)f.sort[(size_t)i]);
    if (at == sel.end()) break;
    var_table.sort_list[ns++] = (int16_t)(at - sel.begin() + 1);
  }
  var_table.sort_list[ns] = 0;

  memcpy(data_label, h.label, sizeof data_label);
  data_label[DATA_LABEL_SIZE - 1] = 0;
  if (data_label[0]) {
    out_note({"(", data_label, ")"});
  }

  std::vector<char> expbuf(DTA_EXP_BUFSIZE);
  if (int rc = dta_read_chars(fd, &h, req.subset, false, expbuf.data())) return rc;

  int32_t first = 1, last = h.nobs;
  bool cond = false;
  if (req.range)
    if (int rc = req.range(req.ctx, h.nobs, &first, &last, &cond)) return rc;
  if (last < first) first = 1, last = 0;

  // The data must all be there before any of it is used.
  int64_t left = dta_bytes_left(fd);
  if (left >= 0 && (int64_t)h.nobs * file_width > left) return DTA_CORRUPT;
  if (!cond && (int64_t)last - first + 1 > dataset.maxobs)
    if (int rc = data_growobs((int64_t)last - first + 1 - dataset.maxobs)) return err_report(rc);

  // A file of no variables holds only its count of observations: there is
  // no record to read or place, however large the count.
  if (file_width == 0 && !cond) {
    dataset.N = last - first + 1;
    if (req.label && dta_has_label_section(h)) vlsec_read(fd, dta_hilo(h), req.subset, h.release);
    return 0;
  }
  int64_t per_block = std::max<int64_t>(block_records(file_width), 1);
  bool all = k == h.nvar;
  bool hilo = dta_hilo(h);
  std::vector<DtaSwapField> swaps;
  if (hilo) swaps = dta_swap_plan(var_table.types, k);
  // dta_load cleared the dataset just before: observation i is in record
  // i - 1 (the map is the identity, and growing the area with no
  // observation stored keeps it so), so the records of the observations
  // kept without a condition lie one after another from the first record
  // on, and their places are found without reading the map.
  assert(dataset.N == 0 && records_in_order(cond ? 0 : (int64_t)last - first + 1));
  BlockPlacing placing{dataset.base, (size_t)dataset.width, (size_t)file_width, per_block,
                       first, last, hilo ? &swaps : nullptr};
  const bool placed_by_blocks = all && !cond && file_width > 0;
  if (placed_by_blocks && dataset.width != file_width && left >= 0 && h.nobs > per_block) {
    // Into records of another width, from a regular file: two threads each
    // take the next block, read it and place it, so that the system's copy
    // of one block runs beside the placing of another.  (Records of the
    // file's width are read straight into their places below, which is
    // already the cost of reading the file.)
    if (int rc = blockread_run(fd, (size_t)(per_block * file_width), (int64_t)h.nobs * file_width,
                               place_block, &placing))
      return rc;
    dataset.N = last - first + 1;
    if (req.label && dta_has_label_section(h)) vlsec_read(fd, hilo, req.subset, h.release);
    return 0;
  }
  std::vector<unsigned char> block((size_t)(per_block * file_width + 2));
  std::vector<unsigned char> rec((size_t)width + 2);
  int32_t l = 1;
  for (int64_t j = 1; j <= h.nobs;) {
    int64_t n = std::min<int64_t>(per_block, h.nobs - j + 1);
    // Whole records kept without a condition: a block that lies wholly in
    // the range, at the file's record width, is read straight into its place.
    const bool whole = all && !cond && !hilo && file_width > 0 && j >= first && j + n - 1 <= last;
    if (whole && dataset.width == file_width) {
      if (int rc = dta_read_block(fd, dataset.base + (size_t)(l - 1) * (size_t)file_width,
                                  (size_t)(n * file_width)))
        return rc;
      l += (int32_t)n;
      j += n;
      dataset.N = l - 1;
      continue;
    }
    if (file_width > 0)
      if (int rc = dta_read_block(fd, block.data(), (size_t)(n * file_width))) return rc;
    if (placed_by_blocks) {
      // One copy per record, the range kept.
      place_block(&placing, (j - 1) / per_block, block.data(), (size_t)(n * file_width));
      l = (int32_t)std::max<int64_t>(1, std::min<int64_t>(j + n - 1, last) - first + 2);
      dataset.N = l - 1;
      j += n;
      continue;
    }
    if (hilo && all) dta_swap_records(block.data(), n, file_width, swaps);
    for (int64_t r = 0; r < n; ++r, ++j) {
      if (j < first || j > last) continue;
      unsigned char *src = block.data() + r * file_width;
      if (!all) {
        const unsigned char *from = src;
        unsigned char *to = rec.data();
        for (const Take &t : takes) {
          from += t.gap;
          memcpy(to, from, (size_t)t.width);
          from += t.width;
          to += t.width;
        }
        src = rec.data();
        if (hilo) dta_swap_records(src, 1, width, swaps);
      }
      if (cond && l > dataset.maxobs)
        if (int rc = data_growobs(1)) return err_report(rc);
      data_putrecord(src, l, (int)width);
      if (cond) {
        dataset.N = l;  // the condition reads the observation in place
        if (!req.keep(req.ctx, l)) {
          dataset.N = l - 1;
          continue;
        }
      }
      dataset.N = l++;
    }
  }

  if (req.label && dta_has_label_section(h)) vlsec_read(fd, hilo, req.subset, h.release);
  return 0;
}

// What a load that the heap refused part way must undo: the file to close,
// the dataset it had begun to replace.
struct LoadState {
  int fd = -1;
  bool cleared = false;
};

static int load_file(const char *filename, const DtaLoad &req, LoadState &st) {
  std::string path(filename), name(req.shown ? req.shown : filename);
  // A download reports its own failures (network errors have no message
  // of the file layer's); a local file is reported under the name shown.
  const bool url = file_is_url(path.c_str());
  const int fd = file_open(path.data(), FO_READ | (url ? 0 : FO_QUIET));
  if (fd < 0) return url ? -fd : file_error(-fd, name.c_str());
  st.fd = fd;
  DtaHeader h;
  if (int rc = dta_read_header(fd, name.c_str(), &h)) {  // closed and reported
    st.fd = -1;
    return rc;
  }
  data_clear(true);
  st.cleared = true;
  int rc = load_open(fd, h, req);
  st.fd = -1;
  file_close(fd);
  if (rc) {
    data_clear(true);
    if (rc == DTA_CORRUPT || rc == DTA_READ_ERROR) file_error(rc, name.c_str());
    return rc;
  }
  data_change_count = 0;
  dataset.vars_changed = true;
  set_file_macros(name.c_str(), h.timestamp);
  if (h.release < 107) dta_rename_dotted();
  if (h.release < 108) dta_fix_old_double();
  if (dta_old_missing(h.release)) {
    if (int urc = data_upgrade_types()) {
      data_clear(true);
      return urc;
    }
  }
  return 0;
}

int dta_load(const char *filename, const DtaLoad &req) {
  if (data_change_count != 0 && !req.clear) return err_report(4);
  LoadState st;
  try {
    return load_file(filename, req, st);
  } catch (const std::bad_alloc &) {
    // As a load that failed: the file closed, the dataset it had begun to
    // replace cleared (one it had not touched stays).
    if (st.fd >= 0) file_close(st.fd);
    if (st.cleared) data_clear(true);
    return cmd_memory_refused();
  }
}

// ---- writing ----------------------------------------------------------------

// The first w bytes of the records of observations i .. i + held - 1, one
// after the other: straight from the data area when they already lie so,
// else gathered into block.
static const unsigned char *gather_records(int32_t i, int64_t held, int64_t w, unsigned char *block) {
  const unsigned char *const base = dataset.base;
  const int32_t *const map = dataset.map;
  const size_t dw = (size_t)dataset.width;
  const bool adjacent = records_adjacent(i, held);
  // The file's layout is the memory's: straight from the data area.
  if ((int64_t)dw == w && adjacent) return data_recordptr(i);
  unsigned char *to = block;
  if (adjacent) {
    const unsigned char *rec = base + (size_t)map[i - 1] * dw;
    for (int64_t t = 0; t < held; ++t, to += w, rec += dw) copy_record(to, rec, (size_t)w);
    return block;
  }
  // Records scattered by the map: each one is asked for some records ahead,
  // so that it is on the way from memory when its turn comes.
  constexpr int64_t AHEAD = 8;
  const int32_t *m = map + i - 1;
  for (int64_t t = 0; t < held; ++t, to += w) {
    if (t + AHEAD < held) {
      const unsigned char *ahead = base + (size_t)m[t + AHEAD] * dw;
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + w - 1);
    }
    copy_record(to, base + (size_t)m[t] * dw, (size_t)w);
  }
  return block;
}

// The records of a save gathered on the pool, block by block, and written
// in order (poolwrite.h).
struct SaveBlocks {
  int fd;
  int64_t w, per_block;
  FileWriteback *pushes;
  std::vector<std::vector<unsigned char>> buffers;  // per slot
  std::vector<const unsigned char *> from;          // per slot: the block's bytes
  bool failed = false;
};

static int64_t save_block_held(const SaveBlocks &b, int64_t k) {
  return std::min<int64_t>(b.per_block, (int64_t)dataset.N - k * b.per_block);
}

static void save_block_make(void *ctx, int64_t k, int slot) {
  SaveBlocks &b = *static_cast<SaveBlocks *>(ctx);
  std::vector<unsigned char> &buf = b.buffers[(size_t)slot];
  buf.resize((size_t)(b.per_block * b.w));
  b.from[(size_t)slot] = gather_records((int32_t)(1 + k * b.per_block), save_block_held(b, k), b.w, buf.data());
}

static bool save_block_write(void *ctx, int64_t k, int slot) {
  SaveBlocks &b = *static_cast<SaveBlocks *>(ctx);
  const size_t n = (size_t)(save_block_held(b, k) * b.w);
  b.failed = file_write_checked_block(b.fd, b.from[(size_t)slot], n);
  file_writeback_wrote(b.pushes, n, (k + 1) * b.per_block >= dataset.N);
  return !b.failed;
}

// The data section: the first w bytes of every record, in blocks of whole
// records.  The disk starts on the records already written while the rest
// are copied, so that the flush at the end has less left to wait for.  On
// the pool the blocks are gathered at once, unless the records already lie
// in the file's layout and there is nothing to gather.
int32_t dta_save_block_records = 0;

static int write_records(int fd, int64_t w) {
  const int64_t per_block = dta_save_block_records > 0 ? dta_save_block_records : block_records(w);
  FileWriteback pushes;
  file_writeback_start(&pushes, fd);
  // On the pool, blocks of a quarter of the size, so that the two runs'
  // buffers hold at most 32 MiB.
  const int64_t pool_block = dta_save_block_records > 0 ? per_block : std::max<int64_t>(1, per_block / 4);
  const int64_t blocks = pool_range_count(dataset.N, pool_block);
  int32_t from = 1;
  if (pool_threads() > 1 && blocks > 1 && !(dataset.width == w && records_adjacent(1, dataset.N))) {
    int64_t written = 0;
    try {
      SaveBlocks b{fd, w, pool_block, &pushes, std::vector<std::vector<unsigned char>>(2 * POOLWRITE_RUN),
                   std::vector<const unsigned char *>(2 * POOLWRITE_RUN)};
      const PoolWrite pw{nullptr, save_block_make, save_block_write, &b, false};
      // A Break does not stop a save, as it does not on one thread.
      const int rc = poolwrite_run(blocks, pw, &written);
      if (rc == 0 || b.failed) return b.failed ? 699 : 0;
      if (!pool_rc_no_memory(rc)) return rc;
    } catch (const std::bad_alloc &) {
    }
    // Without room for the pool's buffers, the records not yet written
    // go out as one thread writes them.
    from = (int32_t)(1 + written * pool_block);
  }
  std::vector<unsigned char> block((size_t)(per_block * w + 2));
  for (int32_t i = from; i <= dataset.N;) {
    // A save has no Break, but a termination request gives the file up at
    // once, so that the program ends the orderly way (the old file whole).
    if (term_requested) return 1;
    const int64_t held = std::min<int64_t>(per_block, (int64_t)dataset.N - i + 1);
    const unsigned char *from = gather_records(i, held, w, block.data());
    if (file_write_checked_block(fd, from, (size_t)(held * w))) return 699;
    i += (int32_t)held;
    file_writeback_wrote(&pushes, (size_t)(held * w), i > dataset.N);
  }
  return 0;
}

static int write_dataset(int fd, const DtaSave &req, int n, DtaHeader *h) {
  h->release = (uint8_t)dta_save_release(req.oldformat);
  h->nvar = (int16_t)n;
  h->nobs = dataset.N;
  if (dta_write_header(fd, h, true)) return 699;
  int64_t w = n ? var_table.offsets[n - 1] + type_width(var_table.types[n - 1]) : 0;

  std::vector<unsigned char> desc;
  auto put = [&desc](const void *p, size_t len) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    desc.insert(desc.end(), b, b + len);
  };
  auto put_field = [&desc](const char *text, size_t width) {
    size_t len = std::min(strnlen(text, width), width - 1);
    desc.insert(desc.end(), text, text + len);
    desc.insert(desc.end(), width - len, 0);
  };
  put(var_table.types, (size_t)n);
  for (int v = 0; v < n; ++v) put_field(var_table.names[v], 33);
  bool ended = false;
  for (int i = 0; i <= n; ++i) {
    int16_t s = ended ? 0 : var_table.sort_list[i];
    if (s < 0 || s > n || i == n) s = 0;
    if (s == 0) ended = true;
    unsigned char b[2];
    dta_put_u16(b, (uint16_t)s);
    put(b, 2);
  }
  for (int v = 0; v < n; ++v) {
    if (req.oldformat) {
      // Release 113 keeps 12-byte fields: a longer format is cut to 11.
      char old[DFMT_SIZE];
      dfmt_to_old(old, var_table.formats[v]);
      put_field(old, 12);
    } else {
      put_field(var_table.formats[v], 49);
    }
  }
  for (int v = 0; v < n; ++v) put_field(var_table.label_names[v], 33);
  char lab[82];
  for (int v = 1; v <= n; ++v) put_field(varlab_get_n(v, lab, sizeof lab), 81);
  if (file_write_checked(fd, desc.data(), desc.size())) return 699;

  std::vector<char> expbuf(DTA_EXP_BUFSIZE);
  dta_write_chars(fd, expbuf.data());

  if (w > 0 && dataset.N > 0)
    if (int rc = write_records(fd, w)) return rc;

  if (req.label) {
    // Oldest first, as the characteristics.
    std::vector<void *> sets;
    char nm[OBJ_NAME_MAX + 1];
    for (void *p = obj_iterate(nullptr, nm, VLAB_OBJTYPE, nullptr); p;
         p = obj_iterate(p, nm, VLAB_OBJTYPE, nullptr))
      sets.push_back(p);
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
      const char *name = obj_head(*it)->name;
      if (!req.orphans && !vlab_in_use(name)) continue;
      uint32_t size = obj_head(*it)->size;
      unsigned char head[4 + 33 + 3] = {};
      dta_put_u32(head, size);
      memcpy(head + 4, name, strnlen(name, 32));
      if (file_write_checked(fd, head, sizeof head) || file_write_checked(fd, *it, size))
        return 699;
    }
  }
  return file_write_failed() ? 699 : 0;
}

void (*dta_save_move_hook)(const char *target) = nullptr;

int dta_save(const char *filename, const DtaSave &req) {
  std::string target(filename), shown(req.shown ? req.shown : filename);
  FileReplace out;
  if (int rc = file_replace_begin(target.c_str(), req.replace ? FO_REPLACE : 0, FILE_USER_MODE, &out))
    return file_error(rc, shown.c_str());
  if (req.replace && !out.existed) file_error(698, shown.c_str());
  int n = req.all ? var_table.count : var_hide_esample();
  file_write_reset();
  DtaHeader h;
  int rc;
  try {
    rc = write_dataset(out.fd, req, n, &h);
  } catch (const std::bad_alloc &) {
    rc = 909;
  }
  const int write_err = file_write_errno();
  file_write_reset();
  bool committed = false;
  if (rc == 0) {
    if (dta_save_move_hook) dta_save_move_hook(target.c_str());
    rc = file_replace_commit(&out);
    committed = true;
  } else {
    file_replace_abort(&out);
  }
  // A termination request that gave the file up ends the program here,
  // the log at the command's line.
  if (rc) break_term_check();
  // A write cut short by a Break (a fifo whose reader stalled) is a Break.
  if (rc && (break_pending || term_requested)) return 1;
  if (rc && committed) {
    // The file was written whole: what failed putting it in place is said.
    (void)file_error(rc, shown.c_str());
    file_replace_say_call(&out);
    return rc;
  }
  if (rc == 699 || rc == 693) return file_write_error(write_err, "write", shown.c_str());
  if (rc) return file_error(rc, shown.c_str());
  // The file is in place: what follows asks the heap for nothing, so the
  // save is answered as done.
  data_change_count = 0;
  set_file_macros(shown.c_str(), h.timestamp);
  if (!req.quiet) file_error(697, shown.c_str());
  return 0;
}

// ---- the commands ---------------------------------------------------------------

namespace {
// The tail of a use line, parsed again once the file's variables are known.
struct UseLine {
  tok_state start;       // where the tail (or the variable list) begins
  bool push_using = false;
  bool ifin = false;     // if or in was given
};
}  // namespace

// Back to the start of the tail, "using" in front again when it was put there.
static void use_rewind(const UseLine &u) {
  tok_restore(&u.start);
  if (u.push_using) tok_pushback("using");
}

// The parse modes of a use tail: no variable list unless subset, using
// required, options; first (before the file is read) in open-ended and if
// checked only.
static void use_modes(bool subset, bool first) {
  cmd_state.varlist_mode = subset ? 0 : 3;
  cmd_state.existing_vars = 1;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.in_mode = first ? 2 : 0;
  cmd_state.if_mode = first ? 4 : 0;
}

static int use_range(void *ctx, int32_t nobs, int32_t *first, int32_t *last, bool *cond) {
  auto *u = static_cast<UseLine *>(ctx);
  if (!u->ifin) return 0;
  use_rewind(*u);
  use_modes(true, false);
  cmd_state.nvars_visible = var_table.count;  // the condition names the file's variables
  int32_t saved = dataset.N;
  dataset.N = nobs;
  int rc = cmd_parse();
  dataset.N = saved;
  opt_reset();
  if (rc) return rc;
  *first = obs_range.first;
  *last = obs_range.last;
  *cond = obs_range.if_given != 0;
  return 0;
}

static bool use_keep(void *, int32_t obs) { return cmd_touse(obs); }

// The variable list matched against the file's own names.
static int use_select(void *ctx, const DtaHeader &h, char (*names)[33], unsigned char *types,
                      std::vector<int> &out) {
  auto *u = static_cast<UseLine *>(ctx);
  char (*saved_names)[VAR_NAME_SIZE] = var_table.names;
  unsigned char *saved_types = var_table.types;
  int32_t saved_count = var_table.count, saved_n = dataset.N;
  var_table.names = names;
  var_table.types = types;
  var_table.count = h.nvar;
  dataset.N = h.nobs;
  use_rewind(*u);
  use_modes(true, true);
  int rc = cmd_parse();
  var_table.names = saved_names;
  var_table.types = saved_types;
  var_table.count = saved_count;
  dataset.N = saved_n;
  opt_reset();
  if (rc) return rc;
  for (int32_t j = 0; j < parsed_varlist.count; ++j) out.push_back(parsed_varlist.vars[(size_t)j]);
  return 0;
}

// The name as typed with the extension the completion added.
static std::string shown_name(const std::string &typed) { return fname_shown(typed, cmd_using); }

int use_cmd() {
  UseLine u;
  tok_save(&u.start);
  std::string first = tok_next(tok_chars_std);
  bool subset = false;
  if (first != "using" && first != "if" && first != "in") {
    for (;;) {
      std::string w = tok_next(tok_chars_std);
      if (w.empty()) break;
      if (w == "using") subset = true;
    }
    tok_restore(&u.start);
    if (!subset) {
      tok_pushback("using");
      u.push_using = true;
    }
  } else {
    tok_restore(&u.start);
  }
  if (subset) {
    // The options and the file name, skipping the variable list.
    for (;;) {
      const char *w = tok_next(tok_chars_std);
      if (!*w || !strcmp(w, "using") || !strcmp(w, "if") || !strcmp(w, "in") || w[0] == ',') {
        tok_unget();
        break;
      }
    }
  }
  use_modes(false, true);
  int rc = cmd_parse();
  if (rc) return rc;
  DtaLoad req;
  req.clear = opt_switch("clear", 5, 0) != 0;
  if (!req.clear) req.clear = opt_switch("replace", 7, 0) != 0;
  req.label = opt_switch("label", 1, 1) != 0;
  if ((rc = opt_finish())) return rc;
  u.ifin = obs_range.in_given || obs_range.if_given;
  std::string typed(cmd_using);
  if ((rc = fname_default_ext("dta"))) return err_report(rc);
  std::string path(cmd_using), shown = shown_name(typed);
  req.shown = shown.c_str();
  req.subset = subset;
  req.ctx = &u;
  req.select = subset ? use_select : nullptr;
  req.range = use_range;
  req.keep = use_keep;
  if (subset) u.ifin = true;  // the tail is parsed again against the loaded names
  rc = dta_load(path.c_str(), req);
  cmd_state.nvars_visible = var_table.count;
  return cmd_whole(rc);
}

int save_cmd() {
  tok_state start;
  tok_save(&start);
  std::string first = tok_next(tok_chars_file);
  bool from_macro = false;
  std::string name;
  const char *fn = macro_find("S_FN");
  if (first == "," && fn && strlen(fn) < 499) {
    from_macro = true;
    name = fn;
    tok_unget();
  } else if (first.empty() || first == ",") {
    return err_invalid("file specification");
  } else {
    tok_restore(&start);
    tok_pushback("using");
  }
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.using_mode = from_macro ? 3 : 1;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  if (rc) return rc;
  DtaSave req;
  req.replace = opt_switch("replace", 7, 0) != 0;
  req.label = opt_switch("label", 1, 1) != 0;
  if (req.label) req.orphans = opt_switch("orphans", 1, 0) != 0;
  req.oldformat = opt_switch("oldformat", 9, 0) != 0;
  req.all = opt_switch("all", 3, 0) != 0;
  bool emptyok = opt_switch("emptyok", 5, 0) != 0;
  if ((rc = opt_finish())) return rc;
  if (var_table.count == 0 && !emptyok) {
    err_gentext(41);
    return 111;
  }
  if (dataset.N == 0) {
    out_note({"(note: dataset contains 0 observations)"});
  }
  std::string typed = from_macro ? name : std::string(cmd_using);
  snprintf(cmd_using, CMD_USING_SIZE, "%s", typed.c_str());
  if ((rc = fname_default_ext("dta"))) return err_report(rc);
  std::string shown = shown_name(typed);
  req.shown = shown.c_str();
  return cmd_whole(dta_save(cmd_using, req));
}
