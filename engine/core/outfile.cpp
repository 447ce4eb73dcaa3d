// outfile and outsheet.  Both walk the observations of the range that meet
// the condition and build one text line each (outfile may break it into
// several), collected in a buffer that goes to the file in large writes; on
// the worker pool each chunk of observations is formatted into a buffer of
// its own and the buffers are written in order.  A Break or a failed write
// deletes the partial file.
#include "engine/core/outfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/poolwrite.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

int32_t outfile_chunk_obs = 0;

namespace {

constexpr size_t OUT_FLUSH_AT = 1 << 16;  // buffered bytes written at once
constexpr int OUT_LINE_BREAK = 79;        // a field that would reach it starts a line
constexpr int OUT_DICT_BREAK = 78;        // dictionary lines of data stay below it
constexpr size_t OUT_LABEL_MAX = 246;
const char *const CRLF = "\r\n";

// The output file: its descriptor, the names and the pending bytes.
struct OutTarget {
  int fd = -1;
  std::string path, shown;
  std::string pending;
  bool failed = false;
  FileWriteback pushes;
};

// Opens the target of the command's completed file name through the file
// layer; 602, 603 and the like after their messages.
int out_open(OutTarget *t, const std::string &typed, bool replace) {
  t->path = cmd_using;
  t->shown = fname_shown(typed, cmd_using);
  file_write_reset();
  const int fd = file_open(t->path.data(), FO_WRITE | FO_QUIET | (replace ? FO_REPLACE : 0));
  if (fd < 0) return file_error(-fd, t->shown.c_str());
  t->fd = fd;
  file_writeback_start(&t->pushes, fd);
  return 0;
}

// n bytes to the file, unless a write failed before.
void out_write(OutTarget *t, const char *bytes, size_t n) {
  if (t->failed || !n) return;
  // In one system call as long as the system takes it whole: a chunk of
  // the pool's is a quarter of a megabyte.
  t->failed = file_write_checked_block(t->fd, bytes, n);
  file_writeback_wrote(&t->pushes, n);
}

void out_write_pending(OutTarget *t) {
  out_write(t, t->pending.data(), t->pending.size());
  t->pending.clear();
}

// Adds a whole line (CR LF appended), writing when the buffer is full.
void out_line(OutTarget *t, const std::string &line) {
  t->pending += line;
  t->pending += CRLF;
  if (t->pending.size() >= OUT_FLUSH_AT) out_write_pending(t);
}

// Ends the file: rc 0 writes what is left and has the file layer put it in
// place; a Break (1) or a failed write gives it up, the latter with
// "insufficient disk space" for a full disk, else with the I/O error and
// the failed call, and any old file stays as it was.
int out_close(OutTarget *t, int rc) {
  if (rc == 0) out_write_pending(t);
  const int write_err = file_write_errno();
  file_write_reset();
  if (rc || t->failed) {
    file_abandon(t->fd);
    return rc ? rc : file_write_error(write_err, "write", t->shown.c_str());
  }
  if (file_close(t->fd) != 0) {
    const int err = errno;
    if (const int code = file_close_code(err, 0)) return file_error(code, t->shown.c_str());
    return file_write_error(err, file_close_failed_call(), t->shown.c_str());
  }
  return 0;
}

// ---- chunks on the pool ---------------------------------------------------------

// The observations in chunks formatted on the pool, each into a buffer of
// its own and written in order (poolwrite.h).
constexpr int64_t OUT_CHUNK_BYTES = 1 << 18;  // about this much text to a chunk

// A chunk's text: the first used bytes of bytes (whose capacity the next
// run reuses).
struct OutChunk {
  std::string bytes;
  size_t used = 0;
};

// Formats observations [i0, i1) into the chunk; use, when not null, holds
// per observation (from i0) whether it meets the condition.  It runs on the
// pool's workers: it reads the data and what the command prepared, nothing
// else.
using OutChunkFn = void (*)(const void *job, int32_t i0, int32_t i1, const unsigned char *use,
                            OutChunk *chunk);

struct OutChunks {
  OutTarget *t;
  OutChunkFn fn;
  const void *job;
  int32_t first, last;  // the observations written, those that meet the condition
  int64_t grain;        // observations to a chunk
  std::vector<OutChunk> slots;     // 2 * POOLWRITE_RUN
  std::vector<unsigned char> use;  // the run's, when there is a condition
  int32_t use_from;                // the observation use[0] is about
};

// Observations per chunk for lines of about line_bytes.
int64_t out_chunk_grain(int64_t line_bytes) {
  if (outfile_chunk_obs > 0) return outfile_chunk_obs;
  return std::clamp<int64_t>(OUT_CHUNK_BYTES / std::max<int64_t>(line_bytes, 1), 16, 1 << 16);
}

// Whether n observations go to the pool: two chunks at least.
bool out_on_pool(int64_t n, int64_t grain) { return pool_threads() > 1 && n >= 2 * grain; }

// The condition, tested on the engine's thread for a run's observations,
// one poll step each.
int out_chunks_before(void *ctx, int64_t first, int64_t count) {
  OutChunks &c = *static_cast<OutChunks *>(ctx);
  if (!obs_range.if_given) return 0;
  c.use_from = c.first + (int32_t)(first * c.grain);
  const int32_t to = (int32_t)std::min<int64_t>(c.last, c.use_from + count * c.grain - 1);
  try {
    c.use.resize((size_t)(to - c.use_from + 1));
  } catch (const std::bad_alloc &) {
    return 909;
  }
  for (int32_t i = c.use_from; i <= to; ++i) {
    if (poll_step()) return 1;
    c.use[(size_t)(i - c.use_from)] = cmd_touse(i);
  }
  return 0;
}

void out_chunks_make(void *ctx, int64_t k, int slot) {
  OutChunks &c = *static_cast<OutChunks *>(ctx);
  const int32_t i0 = c.first + (int32_t)(k * c.grain);
  const int32_t i1 = (int32_t)std::min<int64_t>((int64_t)c.last + 1, (int64_t)i0 + c.grain);
  OutChunk &chunk = c.slots[(size_t)slot];
  chunk.used = 0;
  c.fn(c.job, i0, i1, c.use.empty() ? nullptr : c.use.data() + (i0 - c.use_from), &chunk);
}

bool out_chunks_write(void *ctx, int64_t, int slot) {
  OutChunks &c = *static_cast<OutChunks *>(ctx);
  const OutChunk &chunk = c.slots[(size_t)slot];
  out_write(c.t, chunk.bytes.data(), chunk.used);
  return !c.t->failed;
}

// Writes observations first .. last, those that meet the condition, through
// fn on the pool in chunks of grain observations.  0 (a failed write
// leaves t->failed), 1 for a Break, or 9948 for an internal error; -1 when
// the chunks' buffers could not be had: *resume is then the first
// observation not written, which the caller writes on as one thread does
// (the buffers are given back).
int out_chunked(OutTarget *t, int32_t first, int32_t last, int64_t grain, OutChunkFn fn,
                const void *job, int32_t *resume) {
  int rc;
  int64_t written = 0;
  try {
    OutChunks c{t, fn, job, first, last, grain, std::vector<OutChunk>(2 * POOLWRITE_RUN), {}, 0};
    const PoolWrite w{out_chunks_before, out_chunks_make, out_chunks_write, &c, true};
    rc = poolwrite_run(pool_range_count((int64_t)last - first + 1, grain), w, &written);
  } catch (const std::bad_alloc &) {
    rc = 909;
  }
  if (!pool_rc_no_memory(rc)) return rc;
  *resume = (int32_t)(first + written * grain);
  return -1;
}

// The parse every form shares: variables, if, in, using and options.
int out_parse() {
  cmd_state.varlist_mode = 0;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  return cmd_parse();
}

std::vector<int> out_varlist() {
  return std::vector<int>(parsed_varlist.vars.begin(),
                          parsed_varlist.vars.begin() + parsed_varlist.count);
}

// One value-label set per listed variable (none without labels).
int out_label_sets(bool labels, std::vector<ValueLabelSet *> *out) {
  out->clear();
  if (varlist_to_result()) return err_report(103);
  ValueLabelSet **sets = nullptr;
  if (int rc = vlab_for_varlist(labels, &sets)) return rc;
  for (int j = 0; j < var_table.vl_count; ++j) out->push_back(sets ? sets[j] : nullptr);
  if (sets) mem_free(sets);
  return 0;
}

// The number by the variable's format made canonical, with a period.
std::string out_number(int v, double x) {
  char canon[DFMT_SIZE], text[256];
  dfmt_canonical(canon, var_table.formats[v - 1]);
  numfmt_number_period(text, canon, x);
  return text;
}

// The text of a labelled value, false when it has none.
bool out_label(const ValueLabelSet *set, double x, std::string *text) {
  char buf[OUT_LABEL_MAX + 1];
  if (!set || !vlab_lookup_ok(set, x, buf, sizeof buf)) return false;
  *text = buf;
  return true;
}

std::string out_string(int v, int i) {
  char buf[TYPE_STR_MAX + 1];
  return data_getstr(v, i, buf);
}

void trim_right(std::string *s) {
  while (!s->empty() && s->back() == ' ') s->pop_back();
}

// ---- outfile ----------------------------------------------------------------------

struct OutfileOpts {
  bool label = true, dictionary = false, comma = false, wide = false, quote = true;
  bool fjs = false, rjs = false, missing = false;
};

// A field of the standard layouts; *is_missing tells the comma layout to
// leave it empty.
std::string outfile_field(const OutfileOpts &o, int v, int i, const ValueLabelSet *set,
                          bool *missing_out) {
  *missing_out = false;
  const int type = var_table.types[v - 1];
  const char *format = var_table.formats[v - 1];
  std::string text;
  if (type_is_num(type)) {
    const double x = data_getnum(v, i);
    if (!o.label || !out_label(set, x, &text)) {
      const bool missing = version >= 810 ? is_missing(x) : x == sys_missing;
      *missing_out = missing && !o.missing;
      return out_number(v, x);
    }
  } else {
    text = out_string(v, i);
  }
  const bool left_format = format[0] == '%' && format[1] == '-';
  const bool right = o.fjs ? !left_format : o.rjs;
  const int width = outfile_colwidth(format);
  const int pad = width - (int)text.size();
  if (o.quote) text = "\"" + text + "\"";
  if (pad > 0) text = right ? std::string((size_t)pad, ' ') + text : text + std::string((size_t)pad, ' ');
  return text;
}

// Writes the dictionary; marks, per listed variable, where a data line
// starts anew.
void outfile_dictionary(OutTarget *t, const std::vector<int> &vars, std::vector<char> *breaks) {
  out_line(t, "dictionary {");
  int total = 0;
  breaks->assign(vars.size(), 0);
  for (size_t j = 0; j < vars.size(); ++j) {
    const int v = vars[j];
    const int type = var_table.types[v - 1];
    const int width = outfile_colwidth(var_table.formats[v - 1]) + (type_is_str(type) ? 4 : 2);
    if (total != 0 && total + width > OUT_DICT_BREAK) {
      (*breaks)[j] = 1;
      out_line(t, "_newline");
      total = width;
    } else {
      total += width;
    }
    char buf[64];
    std::string line(8, ' ');
    snprintf(buf, sizeof buf, "%-7s", type_name(type));
    line += buf;
    snprintf(buf, sizeof buf, "%-8s", var_table.names[v - 1]);
    line += buf;
    const char *lname = var_table.label_names[v - 1];
    if (lname[0]) {
      snprintf(buf, sizeof buf, ":%-10s", lname);
      line += buf;
    } else {
      line += std::string(10, ' ');
    }
    char label[82];
    varlab_get_n(v, label, sizeof label);
    if (label[0]) line += std::string("`\"") + label + "\"'";
    trim_right(&line);
    out_line(t, line);
  }
  out_line(t, "}");
}

// What outfile writes of each observation.
struct OutfileJob {
  const OutfileOpts &o;
  const std::vector<int> &vars;
  const std::vector<ValueLabelSet *> &sets;
  std::vector<char> breaks;  // per listed variable: a data line starts anew (dictionary)
  bool together;
};

// Appends the lines of observation i, each with its CR LF, to *text; line
// is the caller's scratch.
void outfile_obs(const OutfileJob &job, int32_t i, std::string *line, std::string *text) {
  const OutfileOpts &o = job.o;
  auto put_line = [text](const std::string &l) {
    *text += l;
    *text += CRLF;
  };
  line->clear();
  if (job.together) {
    for (int v : job.vars) *line += out_string(v, i);
    put_line(*line);
    return;
  }
  for (size_t j = 0; j < job.vars.size(); ++j) {
    bool missing = false;
    std::string f = outfile_field(o, job.vars[j], i, job.sets[j], &missing);
    if (o.comma) {
      if (missing) f.clear();
      const size_t a = f.find_first_not_of(' ');
      f = a == std::string::npos ? std::string() : f.substr(a, f.find_last_not_of(' ') - a + 1);
      if (j > 0) f = "," + f;
    } else {
      f += "  ";
    }
    const bool new_line = o.dictionary ? job.breaks[j] != 0
                                       : !o.wide && !line->empty() &&
                                             line->size() + f.size() >= OUT_LINE_BREAK;
    if (new_line) {
      trim_right(line);
      put_line(*line);
      line->clear();
    }
    *line += f;
  }
  // Every observation ends its line, an empty one included.
  if (!o.wide) trim_right(line);
  put_line(*line);
}

// Whether outfile's fields of these variables may be made on the pool's
// workers (the numbers' formats touch nothing shared).
bool outfile_on_workers(const std::vector<int> &vars) {
  for (int v : vars) {
    if (!type_is_num(var_table.types[v - 1])) continue;
    char canon[DFMT_SIZE];
    dfmt_canonical(canon, var_table.formats[v - 1]);
    if (!numfmt_period_on_workers(canon)) return false;
  }
  return true;
}

// About the bytes of one observation's lines.
int64_t outfile_line_bytes(const std::vector<int> &vars, const std::vector<ValueLabelSet *> &sets) {
  int64_t n = 2;
  for (size_t j = 0; j < vars.size(); ++j) {
    const int v = vars[j];
    int64_t w = std::max(outfile_colwidth(var_table.formats[v - 1]), 9);
    if (type_is_str(var_table.types[v - 1])) w = std::max<int64_t>(w, var_table.types[v - 1]);
    if (sets[j]) w = std::max<int64_t>(w, vlab_maxlen(sets[j]));
    n += w + 4;
  }
  return n;
}

void outfile_chunk(const void *job, int32_t i0, int32_t i1, const unsigned char *use, OutChunk *c) {
  const OutfileJob &j = *static_cast<const OutfileJob *>(job);
  std::string line;
  c->bytes.clear();
  for (int32_t i = i0; i < i1; ++i)
    if (!use || use[i - i0]) outfile_obs(j, i, &line, &c->bytes);
  c->used = c->bytes.size();
}

int outfile_run(OutTarget *t, const OutfileOpts &o, const std::vector<int> &vars,
                const std::vector<ValueLabelSet *> &sets, bool together) {
  OutfileJob job{o, vars, sets, std::vector<char>(vars.size(), 0), together};
  if (o.dictionary) outfile_dictionary(t, vars, &job.breaks);
  const int64_t n = (int64_t)obs_range.last - obs_range.first + 1;
  const int64_t grain = out_chunk_grain(outfile_line_bytes(vars, sets));
  int32_t from = obs_range.first;
  if (out_on_pool(n, grain) && outfile_on_workers(vars)) {
    out_write_pending(t);  // the dictionary before the data
    const int rc = out_chunked(t, obs_range.first, obs_range.last, grain, outfile_chunk, &job, &from);
    if (rc >= 0) return out_close(t, rc);
  }
  std::string line;
  for (int32_t i = from; i <= obs_range.last; ++i) {
    if (poll_step()) return out_close(t, 1);
    if (!cmd_touse(i)) continue;
    outfile_obs(job, i, &line, &t->pending);
    if (t->pending.size() >= OUT_FLUSH_AT) out_write_pending(t);
    if (t->failed) break;
  }
  return out_close(t, 0);
}

// ---- outsheet ---------------------------------------------------------------------

// What outsheet needs of a listed variable, found once per command: where
// its cell lies in a record, its type, its value-label set and its format
// taken apart.
struct SheetColumn {
  size_t offset;
  int type;
  const ValueLabelSet *set;
  NumFormatPeriod format;
};

std::vector<SheetColumn> sheet_columns(const std::vector<int> &vars,
                                       const std::vector<ValueLabelSet *> &sets) {
  std::vector<SheetColumn> cols(vars.size());
  for (size_t j = 0; j < vars.size(); ++j) {
    const int v = vars[j];
    SheetColumn &c = cols[j];
    c.offset = (size_t)var_table.offsets[v - 1];
    c.type = var_table.types[v - 1];
    c.set = sets[j];
    char canon[DFMT_SIZE];
    dfmt_canonical(canon, var_table.formats[v - 1]);
    numfmt_prepare_period(&c.format, canon);
  }
  return cols;
}

// The output of outsheet: bytes gathered in a block that goes to the file
// whenever it is nearly full, or in a chunk's buffer that grows instead;
// fields appended in place.
struct SheetOut {
  static constexpr size_t BLOCK = size_t(1) << 20;
  static constexpr size_t FIELD_MAX = OUT_MSGBUF_SIZE + 4;  // the longest field, quotes and separator
  OutTarget *t;        // where a full block goes; null: a chunk's buffer
  std::string *store;  // the bytes, store->size() of them usable
  char *base;
  size_t cap, used = 0;
  SheetOut(OutTarget *target, std::string *bytes)
      : t(target), store(bytes), base(bytes->data()), cap(bytes->size()) {}
  // Room for one more field.
  char *room() {
    if (used + FIELD_MAX > cap) make_room();
    return base + used;
  }
  void make_room() {
    if (t) {
      flush();
      return;
    }
    store->resize(std::max(2 * cap, used + FIELD_MAX + 4096));
    base = store->data();
    cap = store->size();
  }
  void flush() {
    out_write(t, base, used);
    used = 0;
  }
  // text in quotes, or else without its leading blanks.
  void put(const char *text, size_t n, bool quoted) {
    if (!quoted)
      while (n && *text == ' ') ++text, --n;
    char *o = room();
    if (quoted) *o++ = '"';
    memcpy(o, text, n);
    o += n;
    if (quoted) *o++ = '"';
    used = (size_t)(o - base);
  }
  void put_char(char c) {
    *room() = c;
    ++used;
  }
};

// One field: "." as nothing, a labelled value as its label, a number by its
// format, a string as its text up to its first zero byte; labels and
// strings in quotes when asked; leading blanks dropped (a quoted text
// keeps its own, behind the quote).
void sheet_field(SheetOut *out, const SheetColumn &c, const unsigned char *record, bool quote) {
  const unsigned char *cell = record + c.offset;
  if (type_is_str(c.type)) {
    const void *z = memchr(cell, 0, (size_t)c.type);
    const size_t n = z ? (size_t)((const unsigned char *)z - cell) : (size_t)c.type;
    out->put((const char *)cell, n, quote);
    return;
  }
  const double x = cell_value(cell, c.type);
  if (x == sys_missing) return;
  char text[OUT_MSGBUF_SIZE];
  if (c.set && vlab_lookup_ok(c.set, x, text, OUT_LABEL_MAX + 1)) {
    out->put(text, strlen(text), quote);
    return;
  }
  out->put(text, numfmt_prepared_period_text(text, c.format, x), false);
}

// What outsheet writes of each observation.
struct SheetJob {
  const std::vector<SheetColumn> &cols;
  char sep;
  bool quote;
};

// One observation's line.
inline void sheet_row(SheetOut *out, const SheetJob &job, const unsigned char *record) {
  for (size_t j = 0; j < job.cols.size(); ++j) {
    if (j) out->put_char(job.sep);
    sheet_field(out, job.cols[j], record, job.quote);
  }
  out->put_char('\r');
  out->put_char('\n');
}

void sheet_chunk(const void *job, int32_t i0, int32_t i1, const unsigned char *use, OutChunk *c) {
  const SheetJob &j = *static_cast<const SheetJob *>(job);
  SheetOut out{nullptr, &c->bytes};
  for (int32_t i = i0; i < i1; ++i)
    if (!use || use[i - i0]) sheet_row(&out, j, data_recordptr(i));
  c->used = out.used;
}

// Whether outsheet's fields may be made on the pool's workers, and about the
// bytes of a line.
bool sheet_on_workers(const std::vector<SheetColumn> &cols) {
  for (const SheetColumn &c : cols)
    if (type_is_num(c.type) && !numfmt_period_on_workers(c.format.format)) return false;
  return true;
}

int64_t sheet_line_bytes(const std::vector<SheetColumn> &cols) {
  int64_t n = 2;
  for (const SheetColumn &c : cols) {
    int64_t w = type_is_str(c.type) ? c.type + 2 : c.format.parsed.width + c.format.parsed.extra_width;
    if (c.set) w = std::max<int64_t>(w, vlab_maxlen(c.set) + 2);
    n += w + 1;
  }
  return n;
}

// outsheet's file after its options: the names and the observations.
int outsheet_run(OutTarget *target, const std::vector<int> &vars, const std::vector<ValueLabelSet *> &sets,
                 char sep, bool quote, bool names) {
  OutTarget &t = *target;
  const std::vector<SheetColumn> cols = sheet_columns(vars, sets);
  const SheetJob job{cols, sep, quote};
  std::string block(SheetOut::BLOCK + SheetOut::FIELD_MAX, '\0');
  SheetOut out{&t, &block};
  if (names) {
    for (size_t j = 0; j < vars.size(); ++j) {
      if (j) out.put_char(sep);
      const char *name = var_table.names[vars[j] - 1];
      out.put(name, strlen(name), false);
    }
    out.put_char('\r');
    out.put_char('\n');
  }
  const int64_t n = (int64_t)obs_range.last - obs_range.first + 1;
  const int64_t grain = out_chunk_grain(sheet_line_bytes(cols));
  int32_t from = obs_range.first;
  if (out_on_pool(n, grain) && sheet_on_workers(cols)) {
    out.flush();  // the names before the data
    const int rc = out_chunked(&t, obs_range.first, obs_range.last, grain, sheet_chunk, &job, &from);
    if (rc >= 0) return out_close(&t, rc);
  }
  for (int32_t i = from; i <= obs_range.last; ++i) {
    if (poll_step()) return out_close(&t, 1);
    if (!cmd_touse(i)) continue;
    sheet_row(&out, job, data_recordptr(i));
    if (t.failed) break;
  }
  out.flush();
  return out_close(&t, 0);
}

}  // namespace

int outfile_colwidth(const char *format) {
  char canon[DFMT_SIZE];
  dfmt_canonical(canon, format);
  const char *p = canon[0] == '%' ? canon + 1 : canon;
  int w = 0;
  while (isdigit((unsigned char)*p)) w = w * 10 + (*p++ - '0');
  return w;
}

int outfile_cmd() {
  if (int rc = out_parse()) return rc;
  const bool together = opt_switch("runtogether", 11, 0) == 1;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  OutfileOpts o;
  if (!together) {
    o.label = opt_switch("label", 1, 1) != 0;
    o.dictionary = opt_switch("dictionary", 1, 0) == 1;
    o.comma = opt_switch("comma", 1, 0) == 1;
    o.wide = opt_switch("wide", 1, 0) == 1;
    o.quote = opt_switch("quote", 1, 1) != 0;
    o.fjs = opt_switch("fjs", 3, 0) == 1;
    const int rjs = opt_switch("rjs", 3, -1);
    if (o.comma) o.missing = opt_switch("missing", 1, 0) == 1;
    if (rjs == 1 && o.fjs) {
      if (int rc = opt_finish()) return rc;
      out_line_in(OUT_ERROR, {"options -rjs- and -fjs- may not be combined"});
      return 198;
    }
    o.rjs = rjs == 1 || (rjs == -1 && !o.fjs && version < 800);
    if (o.dictionary) {
      o.comma = o.wide = false;
      o.quote = true;
    }
  }
  if (int rc = opt_finish()) return rc;
  const std::vector<int> vars = out_varlist();
  if (together)
    for (int v : vars)
      if (!type_is_str(var_table.types[v - 1])) return err_report(109);
  std::vector<ValueLabelSet *> sets;
  if (int rc = out_label_sets(o.label && !together, &sets)) return rc;
  const std::string typed(cmd_using);
  if (int rc = fname_default_ext(o.dictionary ? "dct" : "raw")) return err_report(rc);
  OutTarget t;
  if (int rc = out_open(&t, typed, replace)) return rc;
  try {
    return cmd_whole(outfile_run(&t, o, vars, sets, together));
  } catch (const std::bad_alloc &) {
    return out_close(&t, err_report(909));
  }
}

int outsheet_cmd() {
  if (int rc = out_parse()) return rc;
  const bool label = opt_switch("label", 1, 1) != 0;
  const bool comma = opt_switch("comma", 1, 0) == 1;
  char delim[64] = "";
  if (!opt_text("delimiter", 5, delim, sizeof delim)) return 9701;
  const bool has_delim = delim[0] != 0;
  const bool names = opt_switch("names", 1, 1) != 0;
  const bool quote = opt_switch("quote", 1, 1) != 0;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  if (int rc = opt_finish()) return rc;
  if (comma && has_delim) {
    out_line_in(OUT_ERROR, {"both comma and delimiter() not allowed"});
    return 198;
  }
  if (has_delim && strlen(delim) != 1) return err_report(198);
  const char sep = has_delim ? delim[0] : comma ? ',' : '\t';
  const std::vector<int> vars = out_varlist();
  std::vector<ValueLabelSet *> sets;
  if (int rc = out_label_sets(label, &sets)) return rc;
  const std::string typed(cmd_using);
  if (int rc = fname_default_ext("out")) return err_report(rc);
  OutTarget t;
  if (int rc = out_open(&t, typed, replace)) return rc;
  try {
    return cmd_whole(outsheet_run(&t, vars, sets, sep, quote, names));
  } catch (const std::bad_alloc &) {
    return out_close(&t, err_report(909));
  }
}

