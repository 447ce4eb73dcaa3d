// _merge and append: a dataset file read record by record and joined to the
// data in memory, by observation or by sorted keys, or added after it; the
// file's new variables are created, types widened where the master's cannot
// hold the file's values, and its characteristics and notes staged until
// the command ends.
#include "engine/datacmd/mergeappend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/dtafile.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/text.h"
#include "engine/core/upgrade.h"
#include "engine/core/usesave.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/retype.h"
#include "engine/datacmd/vlsection.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

int32_t append_range_obs = 0;

namespace {

constexpr int MRG_BLOCK = 24000;
// Cells of one variable set in a range of the pool, and the observations
// below which they are set in one pass.
constexpr int64_t MERGE_CELLS_RANGE = 32768, MERGE_CELLS_POOL_MIN = 131072;

struct MergeCtx {
  bool update = false, replace = false, keep = true, uniqmaster = false, uniqusing = false;
  bool msginit = false, label = true, notes = true;
  std::string keep_list, merge_name = "_merge", file;
  int fd = -1;
  DtaHeader h;
  DtaFileVars f;
  bool swap = false;
  int32_t master_nvar = 0, master_nobs = 0;
  std::vector<int> offset, target, width;
  std::vector<uint8_t> load, created;
  std::vector<int> keys_master, keys_using;  // per key: master var, using index
  int64_t record_width = 0;
  // The read block and the records taken from it.
  std::vector<unsigned char> block;
  int64_t per_block = 0, in_block = 0, next_in_block = 0, records_read = 0;
  std::vector<DtaSwapField> swap_plan;
  std::vector<unsigned char> cur, prev;
  // Master cells the walk changed, to put back on failure.
  struct Undo {
    int v;
    int32_t obs;
    double num;
    std::string str;
  };
  std::vector<Undo> undo;
  bool note_printed = false;
  int merge_var = 0;
};

int error_words(std::initializer_list<const char *> words, int rc) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  for (const char *w : words) out_text(w);
  out_newline();
  out_class = saved;
  return rc;
}

// ---- using fields ----------------------------------------------------------------

double using_num(const MergeCtx &m, const unsigned char *rec, int j) {
  const int t = m.f.types[(size_t)j];
  if (t <= 244) return sys_missing;
  return cell_value(rec + m.offset[(size_t)j], t);
}

std::string using_str(const MergeCtx &m, const unsigned char *rec, int j) {
  const int t = m.f.types[(size_t)j];
  if (t > 244) return std::string();
  const char *p = (const char *)rec + m.offset[(size_t)j];
  return std::string(p, strnlen(p, (size_t)t));
}

bool using_is_str(const MergeCtx &m, int j) { return m.f.types[(size_t)j] <= 244; }

int next_record(MergeCtx &m, std::vector<unsigned char> &out) {
  if (m.next_in_block >= m.in_block) {
    const int64_t left = m.h.nobs - m.records_read;
    const int64_t n = std::min(left, m.per_block);
    if (n <= 0) return DTA_CORRUPT;
    if (int rc = dta_read_block(m.fd, m.block.data(), (size_t)(n * m.record_width))) return rc;
    if (m.swap) dta_swap_records(m.block.data(), n, m.record_width, m.swap_plan);
    m.in_block = n;
    m.next_in_block = 0;
  }
  const unsigned char *p = m.block.data() + m.next_in_block * m.record_width;
  out.assign(p, p + m.record_width);
  m.next_in_block++;
  m.records_read++;
  return 0;
}

// ---- master cells ---------------------------------------------------------------

// Writes a text into a string cell, padded with zero bytes to the cell's width,
// so that no cell keeps bytes of an earlier value past its end.
void put_str(int v, int32_t i, const std::string &text) {
  char b[256] = {};
  memcpy(b, text.data(), std::min(text.size(), (size_t)var_table.types[v - 1]));
  data_putstr(v, i, b);
}

int store(MergeCtx &m, int v, int32_t i, const unsigned char *rec, int j) {
  if (type_is_str(var_table.types[v - 1])) {
    std::string s = using_is_str(m, j) ? using_str(m, rec, j) : std::string();
    put_str(v, i, s);
    return 0;
  }
  const double x = using_is_str(m, j) ? sys_missing : using_num(m, rec, j);
  if (m.h.release < 112 && x != sys_missing && type_is_integer(var_table.types[v - 1])) {
    const int t = var_table.types[v - 1];
    const double top = t == TYPE_BYTE ? 100 : t == TYPE_INT ? 32740 : 2147483620;
    if (x > top) {
      const int nt = t == TYPE_BYTE ? TYPE_INT : t == TYPE_INT ? TYPE_LONG : TYPE_DOUBLE;
      note_type_change(var_table.names[v - 1], t, nt);
      if (int rc = var_retype(v, nt, dataset.N)) return rc;
    }
  }
  data_putnum(v, i, x);
  return 0;
}

void remember(std::vector<MergeCtx::Undo> &undo, int v, int32_t i) {
  MergeCtx::Undo u{v, i, 0, {}};
  if (type_is_str(var_table.types[v - 1])) {
    char b[256];
    u.str = data_getstr(v, i, b);
  } else {
    u.num = data_getnum(v, i);
  }
  undo.push_back(u);
}

void undo_all(MergeCtx &m) {
  for (auto it = m.undo.rbegin(); it != m.undo.rend(); ++it) {
    if (it->v > var_table.count || it->obs > dataset.N) continue;
    if (type_is_str(var_table.types[it->v - 1])) put_str(it->v, it->obs, it->str);
    else data_putnum(it->v, it->obs, it->num);
  }
  m.undo.clear();
}

// Updates observation i from the using record; the code 3, 4 or 5.  The
// master cells it changes are remembered in undo.
int update_obs(MergeCtx &m, int32_t i, const unsigned char *rec, int *code, std::vector<MergeCtx::Undo> &undo) {
  *code = 3;
  for (int j = 0; j < m.h.nvar; j++) {
    if (!m.load[(size_t)j]) continue;
    const int t = m.target[(size_t)j];
    if (!t) continue;
    if (t > m.master_nvar) {
      if (int rc = store(m, t, i, rec, j)) return rc;
      continue;
    }
    if (!m.update) continue;
    const bool ms = type_is_str(var_table.types[t - 1]), us = using_is_str(m, j);
    int c = 3;
    if (ms == us) {
      if (ms) {
        char b[256];
        const std::string mv = data_getstr(t, i, b), uv = using_str(m, rec, j);
        c = mv == uv ? 3 : mv.empty() ? 4 : uv.empty() ? 3 : 5;
      } else {
        const double mv = data_getnum(t, i), uv = using_num(m, rec, j);
        c = mv == uv ? 3 : is_missing(mv) && mv == sys_missing ? 4 : is_missing(mv) ? 4
            : is_missing(uv) ? 3 : 5;
      }
    }
    if (c == 4 || (c == 5 && m.replace)) {
      remember(undo, t, i);
      if (int rc = store(m, t, i, rec, j)) return rc;
    }
    *code = std::max(*code, c);
  }
  return 0;
}

int fill_new(MergeCtx &m, int32_t n, const unsigned char *rec) {
  for (int v = 1; v <= m.master_nvar; v++) {
    if (type_is_str(var_table.types[v - 1])) put_str(v, n, std::string());
    else data_putnum(v, n, sys_missing);
  }
  for (int j = 0; j < m.h.nvar; j++)
    if (m.load[(size_t)j] && m.target[(size_t)j])
      if (int rc = store(m, m.target[(size_t)j], n, rec, j)) return rc;
  return 0;
}

void copy_obs(int32_t from, int32_t to) {
  char b[256];
  for (int v = 1; v <= var_table.count; v++) {
    if (type_is_str(var_table.types[v - 1])) data_putstr(v, to, data_getstr(v, from, b));
    else data_putnum(v, to, data_getnum(v, from));
  }
}

int grow(int32_t *n) {
  if (dataset.N >= dataset.maxobs)
    if (int rc = data_growobs(1)) return err_report(rc);
  *n = ++dataset.N;
  return 0;
}

// Observations 1 to n of variable v set to its missing value (the empty
// string or "."), many of them in ranges on the pool.
void missing_cells(int v, int32_t n) {
  const bool text = type_is_str(var_table.types[v - 1]);
  auto fill = [v, text](int64_t, int64_t b, int64_t e) {
    for (auto i = (int32_t)b + 1; i <= (int32_t)e; i++) {
      if (text) put_str(v, i, std::string());
      else data_putnum(v, i, sys_missing);
    }
    return 0;
  };
  if (pool_threads() > 1 && n >= MERGE_CELLS_POOL_MIN) pool_for_whole(n, MERGE_CELLS_RANGE, fill);
  else (void)fill(0, 0, n);
}

// ---- keys ---------------------------------------------------------------------------

// A using record against master observation i: 1 when the master comes
// first, -1 when the using record does, 0 when equal.
int compare(const MergeCtx &m, const unsigned char *rec, int64_t j, int32_t i) {
  if (i <= 0 || i > m.master_nobs) return 1;
  if (m.keys_master.empty()) return j == i ? 0 : j > i ? 1 : -1;
  for (size_t k = 0; k < m.keys_master.size(); k++) {
    const int v = m.keys_master[k], u = m.keys_using[k];
    int c;
    if (type_is_str(var_table.types[v - 1])) {
      char b[256];
      const std::string mv = data_getstr(v, i, b), uv = using_str(m, rec, u);
      const int r = strcmp(mv.c_str(), uv.c_str());
      c = r < 0 ? 1 : r > 0 ? -1 : 0;
    } else {
      const double mv = data_getnum(v, i), uv = using_num(m, rec, u);
      c = mv < uv ? 1 : mv > uv ? -1 : 0;
    }
    if (c) return c;
  }
  return 0;
}

// The same keys in observations a and b of the data in memory.
bool same_keys_obs(const MergeCtx &m, int32_t a, int32_t b) {
  char x[256], y[256];
  for (int v : m.keys_master) {
    if (type_is_str(var_table.types[v - 1])) {
      if (strcmp(data_getstr(v, a, x), data_getstr(v, b, y)) != 0) return false;
    } else if (data_getnum(v, a) != data_getnum(v, b)) {
      return false;
    }
  }
  return true;
}

std::string key_names(const MergeCtx &m) {
  std::string s;
  for (int v : m.keys_master) s += (s.empty() ? "" : " ") + std::string(var_table.names[v - 1]);
  return s;
}

int uniq_paragraph(const MergeCtx &m, bool error, const std::string &where) {
  const bool one = m.keys_master.size() == 1;
  std::string text = "{p 0 4}variable" + std::string(one ? " " : "s ") + key_names(m) +
                     (one ? " does" : " do") + " not uniquely identify observations in" +
                     (error ? " the " + where + " data" : " " + where) + "{p_end}";
  const unsigned char saved = out_class;
  out_class = error ? OUT_ERROR : OUT_TEXT;
  out_qtag(text.c_str());
  out_newline();
  out_class = saved;
  return error ? 459 : 0;
}

// Equal keys among using records: the error under uniqusing, else the note
// once.
int using_duplicate(MergeCtx &m) {
  if (m.uniqusing) return uniq_paragraph(m, true, "using");
  if (!m.keys_master.empty() && !m.note_printed) {
    m.note_printed = true;
    uniq_paragraph(m, false, m.file);
  }
  return 0;
}

// ---- opening ---------------------------------------------------------------------------

int keep_one(MergeCtx &m, const std::string &word) {
  const bool wild = word.find_first_of("*?~") != std::string::npos;
  if (!wild) {
    for (int j = 0; j < m.h.nvar; j++)
      if (word == m.f.names[j]) {
        m.load[(size_t)j] = 1;
        return 0;
      }
    return error_words({"variable ", word.c_str(), " not found in using dataset"}, 111);
  }
  std::string pat = word;
  std::replace(pat.begin(), pat.end(), '~', '*');
  int found = 0;
  for (int j = 0; j < m.h.nvar; j++)
    if (txt_match_wild(m.f.names[j], (int)strlen(m.f.names[j]), pat.c_str(), (int)pat.size())) {
      if (found && word.find('~') != std::string::npos)
        return error_words({word.c_str(), " matches more than one using variable"}, 111);
      m.load[(size_t)j] = 1;
      found++;
    }
  if (!found) return error_words({"no using variables found matching ", word.c_str()}, 111);
  return 0;
}

bool types_fit(int mt, int ut) {
  if (mt == TYPE_DOUBLE || mt == ut) return true;
  if ((mt == TYPE_FLOAT || mt == TYPE_LONG) && (ut == TYPE_BYTE || ut == TYPE_INT)) return true;
  return mt == TYPE_INT && ut == TYPE_BYTE;
}

int current_code(int t) {
  return t >= TYPE_OLD_BYTE && t <= TYPE_OLD_DOUBLE ? t + (TYPE_BYTE - TYPE_OLD_BYTE) : t;
}

int fit_type(MergeCtx &m, int v, int j) {
  const int mt = var_table.types[v - 1], ut = current_code(m.f.types[(size_t)j]);
  const bool ms = type_is_str(mt), us = ut <= 244;
  if (ms != us) {
    const std::string note = std::string("(note: ") + var_table.names[v - 1] + " is " + type_name(ut) +
                             " in using data but will be " + type_name(mt) + " now)";
    out_note({note.c_str()});
    return 0;
  }
  if (ms) {
    if (mt >= ut) return 0;
    note_type_change(var_table.names[v - 1], mt, ut);
    return var_retype(v, ut, dataset.N);
  }
  if (version < 500 || types_fit(mt, ut)) return 0;
  const int nt = mt == TYPE_FLOAT || mt == TYPE_LONG ? TYPE_DOUBLE : ut;
  if (int rc = var_retype(v, nt, dataset.N)) return rc;
  note_type_change(var_table.names[v - 1], mt, nt);
  return 0;
}

int open_using(MergeCtx &m) {
  std::string nm = m.file;
  m.fd = file_open(nm.data(), FO_READ);
  if (m.fd < 0) return -m.fd;
  if (int rc = dta_read_header(m.fd, m.file.c_str(), &m.h)) {
    m.fd = -1;
    return rc;
  }
  if (m.h.nvar < 0 || m.h.nobs < 0) return DTA_CORRUPT;
  m.swap = dta_hilo(m.h);
  if (m.keep && (int64_t)dataset.N + m.h.nobs > dataset.maxobs)
    if (int rc = data_growobs(m.h.nobs)) return err_report(rc);
  if (int rc = dta_read_descriptors(m.fd, m.h, m.f, &m.record_width)) return rc;
  const size_t n = (size_t)m.h.nvar;
  m.offset.assign(n, 0);
  m.target.assign(n, 0);
  m.load.assign(n, m.keep_list.empty() ? 1 : 0);
  int64_t off = 0;
  for (size_t j = 0; j < n; j++) {
    m.offset[j] = (int)off;
    off += type_width(m.f.types[j]);
  }
  m.record_width = off;
  if (!m.keep_list.empty()) {
    std::istringstream words(m.keep_list);
    std::string w;
    while (words >> w)
      if (int rc = keep_one(m, w)) return rc;
  }
  for (size_t k = 0; k < m.keys_master.size(); k++) {
    const char *name = var_table.names[m.keys_master[k] - 1];
    int u = -1;
    for (size_t j = 0; j < n && u < 0; j++)
      if (strcmp(m.f.names[j], name) == 0) u = (int)j;
    if (u < 0) return error_words({"variable ", name, " not found in using data"}, 111);
    if (m.f.sort[k] != u + 1) return error_words({"using data not sorted"}, 5);
    const bool ms = type_is_str(var_table.types[m.keys_master[k] - 1]);
    if (ms != (m.f.types[(size_t)u] <= 244))
      return error_words({name, " is ", type_name(current_code(m.f.types[(size_t)u])), " in using data"},
                         106);
    m.keys_using.push_back(u);
    m.load[(size_t)u] = 1;
  }
  for (size_t j = 0; j < n; j++) {
    if (!m.load[j]) continue;
    const int v = var_index(m.f.names[j]);
    if (v > 0) {
      m.target[j] = v;
      if (int rc = fit_type(m, v, (int)j)) return rc;
      continue;
    }
    const int t = current_code(m.f.types[j]);
    if (int rc = var_add(m.f.names[j], t)) return rc;
    const int nv = var_table.count;
    m.target[j] = nv;
    missing_cells(nv, dataset.N);
    txt_lcopy(var_table.formats[nv - 1], m.f.formats[j], VAR_FORMAT_SIZE);
    txt_lcopy(var_table.label_names[nv - 1], m.f.label_names[j], VAR_NAME_SIZE);
    if (!m.f.varlabels[j].empty()) (void)varlab_set(nv, m.f.varlabels[j].c_str());
  }
  if (m.update)
    for (size_t j = 0; j < n; j++) {
      const int v = m.target[j];
      if (!m.load[j] || !v || v > m.master_nvar) continue;
      if (!var_table.label_names[v - 1][0])
        txt_lcopy(var_table.label_names[v - 1], m.f.label_names[j], VAR_NAME_SIZE);
      char lab[128];
      if (!varlab_get_n(v, lab, sizeof lab)[0] && !m.f.varlabels[j].empty())
        (void)varlab_set(v, m.f.varlabels[j].c_str());
    }
  if (m.record_width >= maxlrecl) return err_report(902);
  std::vector<char> expbuf(DTA_EXP_BUFSIZE);
  if (int rc = dta_read_chars(m.fd, &m.h, false, true, expbuf.data())) return rc;
  const int64_t w = m.record_width > 0 ? m.record_width : 1;
  m.per_block = 2 * w >= MRG_BLOCK ? 2 : MRG_BLOCK / w;
  m.block.resize((size_t)(m.per_block * w));
  m.swap_plan = dta_swap_plan(m.f.types.data(), m.h.nvar);
  return 0;
}

// ---- the walks ----------------------------------------------------------------------------

// ---- append by blocks of records ---------------------------------------------------

// How each cell of an added observation is made from a using record,
// worked out once: the same stores as fill_new makes, in the same order.
struct AppendCell {
  enum Kind : uint8_t { MISSING, DOUBLE, NUMBER, STRING, NO_STRING, NO_NUMBER } kind;
  uint32_t from, to;    // offsets in the using record and in the observation's record
  int from_type, type;  // storage types in the file and in memory
};

struct AppendPlan {
  std::vector<AppendCell> cells;
  std::vector<unsigned char> missing;  // per MISSING cell in turn, the bytes of its missing value
  int64_t width = 0;                   // of a using record
  int32_t first_obs = 0;               // the observation record 0 becomes
};

// Master variables the using data do not fill get their missing value; every
// loaded using field is stored into its target (strings cut or padded with
// zero bytes to the target's width; a string into a number is ".", a
// number into a string ""), each cell written whole, as fill_new does.
AppendPlan append_plan(const MergeCtx &m) {
  AppendPlan p;
  p.width = m.record_width;
  p.first_obs = m.master_nobs + 1;
  std::vector<uint8_t> filled((size_t)var_table.count + 1, 0);
  for (int j = 0; j < m.h.nvar; j++)
    if (m.load[(size_t)j] && m.target[(size_t)j]) filled[(size_t)m.target[(size_t)j]] = 1;
  for (int v = 1; v <= m.master_nvar; v++) {
    if (filled[(size_t)v]) continue;  // its store below writes the whole cell
    const int t = var_table.types[v - 1];
    p.cells.push_back({AppendCell::MISSING, 0, (uint32_t)var_table.offsets[v - 1], t, t});
    unsigned char bytes[8] = {};
    const int w = type_width(t);
    if (type_is_num(t)) cell_put(bytes, t, sys_missing);
    if (type_is_num(t)) p.missing.insert(p.missing.end(), bytes, bytes + w);
    else p.missing.insert(p.missing.end(), (size_t)w, 0);
  }
  for (int j = 0; j < m.h.nvar; j++) {
    const int v = m.target[(size_t)j];
    if (!m.load[(size_t)j] || !v) continue;
    const int ut = m.f.types[(size_t)j], t = var_table.types[v - 1];
    AppendCell c{AppendCell::NUMBER, (uint32_t)m.offset[(size_t)j], (uint32_t)var_table.offsets[v - 1], ut, t};
    if (type_is_str(t)) c.kind = using_is_str(m, j) ? AppendCell::STRING : AppendCell::NO_STRING;
    else if (using_is_str(m, j)) c.kind = AppendCell::NO_NUMBER;
    else if (ut == TYPE_DOUBLE && t == TYPE_DOUBLE) c.kind = AppendCell::DOUBLE;
    p.cells.push_back(c);
  }
  return p;
}

// Makes observations first_obs + r0 .. of the n using records at recs (their
// numbers in the machine's order), records r0 on.
void append_records(const AppendPlan &p, const unsigned char *recs, int64_t r0, int64_t n) {
  for (int64_t r = 0; r < n; r++) {
    const unsigned char *rec = recs + r * p.width;
    unsigned char *obs = data_recordptr(p.first_obs + (int32_t)(r0 + r));
    const unsigned char *missing = p.missing.data();
    for (const AppendCell &c : p.cells) {
      unsigned char *to = obs + c.to;
      const unsigned char *from = rec + c.from;
      switch (c.kind) {
        case AppendCell::MISSING: {
          const size_t w = (size_t)type_width(c.type);
          memcpy(to, missing, w);
          missing += w;
          break;
        }
        case AppendCell::DOUBLE: memcpy(to, from, 8); break;
        case AppendCell::NUMBER: cell_put(to, c.type, cell_value(from, c.from_type)); break;
        case AppendCell::STRING: {
          const size_t len = std::min(strnlen((const char *)from, (size_t)c.from_type), (size_t)c.type);
          memcpy(to, from, len);
          memset(to + len, 0, (size_t)c.type - len);
          break;
        }
        case AppendCell::NO_STRING: memset(to, 0, (size_t)c.type); break;
        case AppendCell::NO_NUMBER: cell_put(to, c.type, sys_missing); break;
      }
    }
  }
}

// Records of a range of the pool: about a megabyte of them.
int64_t append_range_records(int64_t width) {
  if (append_range_obs > 0) return append_range_obs;
  return std::max<int64_t>(1, (1 << 20) / std::max<int64_t>(width, 1));
}

struct AppendRun {
  const MergeCtx &m;
  const AppendPlan &p;
  off_t start;  // of the data in the file
  PoolScratch<std::vector<unsigned char>> buffers;
};

// Using records [first, first + n) of width bytes, the data starting at
// start, read at their own offset into buf in the machine's byte order,
// leaving the file's position as it was: 0, DTA_READ_ERROR for a failed
// read or DTA_CORRUPT when the file ends before them.
int using_pread(const MergeCtx &m, off_t start, int64_t width, int64_t first, int64_t n,
                std::vector<unsigned char> &buf) {
  const size_t bytes = (size_t)(n * width);
  if (buf.size() < bytes) buf.resize(bytes);
  const int64_t got = file_pread_full(m.fd, buf.data(), bytes, start + first * width);
  if (got < 0) return DTA_READ_ERROR;
  if ((size_t)got < bytes) return DTA_CORRUPT;
  if (m.swap) dta_swap_records(buf.data(), n, width, m.swap_plan);
  return 0;
}

// Records [b, e) read at their own offset and made observations.
int append_range(void *ctx, int64_t, int64_t b, int64_t e) {
  AppendRun &r = *static_cast<AppendRun *>(ctx);
  std::vector<unsigned char> &buf = r.buffers.mine();
  if (int rc = using_pread(r.m, r.start, r.p.width, b, e - b, buf)) return rc;
  append_records(r.p, buf.data(), b, e - b);
  return 0;
}

// The using records as observations after the master's, by the plan: on the
// pool, each range reading its own records, when the file is a regular one;
// else block after block.  A Break gives 1 and a short or failed read its
// code, the observations then dropped by finish.
int append_by_plan(MergeCtx &m) {
  const AppendPlan p = append_plan(m);
  const int64_t nobs = m.h.nobs;
  const int64_t grain = append_range_records(p.width);
  const off_t start = lseek(m.fd, 0, SEEK_CUR);
  data_populate_records(p.first_obs, nobs);
  int64_t from = 0;
  if (pool_threads() > 1 && nobs >= 2 * grain && start >= 0 && dta_bytes_left(m.fd) >= 0) {
    int rc = 0;
    int64_t ranges = 0;
    try {
      AppendRun r{m, p, start, {}};
      r.buffers.make();
      rc = pool_for(nobs, grain, append_range, &r, &ranges);
    } catch (const std::bad_alloc &) {
      rc = 909;
    }
    if (!pool_rc_no_memory(rc)) {
      if (rc) return rc;
      if (lseek(m.fd, start + (off_t)(nobs * p.width), SEEK_SET) < 0) return DTA_READ_ERROR;
      dataset.N = m.master_nobs + (int32_t)nobs;
      return 0;
    }
    // No room for every thread's read buffer: the records after the ranges
    // read are read block after block, as one thread reads them all.
    from = ranges * grain;
    if (lseek(m.fd, start + (off_t)(from * p.width), SEEK_SET) < 0) return DTA_READ_ERROR;
    dataset.N = m.master_nobs + (int32_t)from;
  }
  for (int64_t j = from; j < nobs;) {
    const int64_t n = std::min(nobs - j, m.per_block);
    if (int rc = dta_read_block(m.fd, m.block.data(), (size_t)(n * p.width))) return rc;
    if (m.swap) dta_swap_records(m.block.data(), n, p.width, m.swap_plan);
    for (int64_t r = 0; r < n; r++, j++) {
      if (poll_step()) return 1;
      append_records(p, m.block.data() + r * p.width, j, 1);
      dataset.N = m.master_nobs + (int32_t)j + 1;
    }
  }
  return 0;
}

int append_walk(MergeCtx &m) {
  // Files of the current releases by the plan, into the room open_using
  // made; the older ones promote integer variables as values come, record
  // by record.
  if (m.h.release >= 112 && m.keep && (int64_t)dataset.N + m.h.nobs <= dataset.maxobs && append_range_obs >= 0)
    return append_by_plan(m);
  for (int64_t j = 0; j < m.h.nobs; j++) {
    if (poll_step()) return 1;
    if (int rc = next_record(m, m.cur)) return rc;
    int32_t n = 0;
    if (int rc = grow(&n)) return rc;
    if (int rc = fill_new(m, n, m.cur.data())) return rc;
  }
  return 0;
}

// Adds using record j (the current one) as a new last observation: a copy
// of master observation like, updated from the record, when their keys are
// equal (the using data repeat a key of the master); else the record alone,
// or nothing under nokeep.
int add_using_obs(MergeCtx &m, int64_t j, int32_t like) {
  int32_t n = 0;
  if (int rc = grow(&n)) return rc;
  if (like > 0 && !m.keys_master.empty() && compare(m, m.cur.data(), j, like) == 0) {
    if (int rc = using_duplicate(m)) return rc;
    copy_obs(like, n);
    int code;
    if (int rc = update_obs(m, n, m.cur.data(), &code, m.undo)) return rc;
    data_putnum(m.merge_var, n, code);
  } else if (m.keep) {
    if (int rc = fill_new(m, n, m.cur.data())) return rc;
    data_putnum(m.merge_var, n, 2);
  } else {
    dataset.N--;
  }
  return 0;
}

// ---- the walk on the pool ---------------------------------------------------------------
//
// Where the using file is a regular one of a current release and its keys
// strictly increase (no key repeated, every key comparable), the walk's
// outcome is fixed by the keys alone: each master observation is updated
// from the using record of its keys, or gets 1; each record no master
// observation has the keys of is added after the master's, in file order,
// with 2.  No note or error can come.  That outcome is then made on the
// pool: ranges of master observations update themselves, ranges of using
// records add theirs, each range reading its records with pread (which
// leaves the file's position where the sequential walk expects it).  Any
// other file, or keys that repeat or are out of order, take the walk.

constexpr int MERGE_IN_ORDER = -1;  // not for the pool: the walk runs
// Masters and records of the ranges, and the walk's size below which the
// pool cannot pay.
constexpr int64_t MERGE_MASTER_RANGE = 16384, MERGE_RANGE_BYTES = 256 << 10, MERGE_POOL_MIN = 65536;

// One key: where it lies in a master observation and in a using record.
struct PoolKey {
  size_t master_off, using_off;
  int master_type, using_type;
  bool text;
};

// NUL-ended texts of at most their widths, compared as strcmp compares them.
int text_cmp(const unsigned char *a, size_t na, const unsigned char *b, size_t nb) {
  for (size_t k = 0;; ++k) {
    const unsigned x = k < na ? a[k] : 0, y = k < nb ? b[k] : 0;
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

struct PoolWalk {
  MergeCtx &m;
  std::vector<PoolKey> keys;
  off_t start = 0;             // of the data in the file
  int64_t width = 0, nrec = 0;  // of a record; records
  int32_t nmaster = 0;
  int64_t per_range = 0;       // records of a range of records
  // Per range of records: a failed read or the keys out of order (bad), the
  // records no master has the keys of, the groups of masters matched and
  // their observations, and the master the range ends before.
  struct RecordRange {
    bool bad = false;
    int64_t added = 0, groups = 0, matched = 0;
    int32_t end_master = 1;
  };
  std::vector<RecordRange> rec_ranges;
  std::vector<int64_t> added_before;  // per range of records, of the ranges before it
  struct MasterRange {
    bool ran = false, bad = false;  // bad: a failed read, or masters out of order
    std::vector<MergeCtx::Undo> undo;
  };
  std::vector<MasterRange> master_ranges;
  PoolScratch<std::vector<unsigned char>> buffers;

  explicit PoolWalk(MergeCtx &mc) : m(mc) {}

  // Master observation i against a record: 1 when the master comes first,
  // -1 when the record does, 0 for equal keys (compare's order).
  int cmp(int32_t i, const unsigned char *rec) const {
    const unsigned char *obs = data_recordptr(i);
    for (const PoolKey &k : keys) {
      int c;
      if (k.text) {
        c = -text_cmp(obs + k.master_off, (size_t)k.master_type, rec + k.using_off, (size_t)k.using_type);
      } else {
        const double mv = cell_value(obs + k.master_off, k.master_type), uv = cell_value(rec + k.using_off, k.using_type);
        c = mv < uv ? 1 : mv > uv ? -1 : 0;
      }
      if (c) return c;
    }
    return 0;
  }
  // Every key of a record comparable (master: an observation's record; else
  // a using record): no NaN, for which compare's order is none.
  bool comparable(const unsigned char *a, bool master) const {
    for (const PoolKey &k : keys)
      if (!k.text && std::isnan(cell_value(a + (master ? k.master_off : k.using_off), master ? k.master_type : k.using_type)))
        return false;
    return true;
  }
  // The keys of a against those of b, both comparable records of one kind:
  // -1, 0 or 1 in their order.
  int order(const unsigned char *a, const unsigned char *b, bool master) const {
    for (const PoolKey &k : keys) {
      const size_t off = master ? k.master_off : k.using_off;
      const int type = master ? k.master_type : k.using_type;
      if (k.text) {
        if (const int c = text_cmp(a + off, (size_t)type, b + off, (size_t)type)) return c;
      } else {
        const double x = cell_value(a + off, type), y = cell_value(b + off, type);
        if (x != y) return x < y ? -1 : 1;
      }
    }
    return 0;
  }
  // Record b comparable and strictly after record a (itself checked before).
  bool after(const unsigned char *a, const unsigned char *b) const {
    return comparable(b, false) && order(a, b, false) == -1;
  }
  // Master observation i comparable and after i - 1 or with its keys.
  bool master_in_order(int32_t i) const {
    const unsigned char *b = data_recordptr(i);
    return comparable(b, true) && (i < 2 || order(data_recordptr(i - 1), b, true) <= 0);
  }

  // Records [first, first + n) into buf, in the machine's byte order; false
  // on a failed or short read.
  bool read(int64_t first, int64_t n, std::vector<unsigned char> &buf) const {
    return using_pread(m, start, width, first, n, buf) == 0;
  }
  // The first master from `from` on whose cmp with the record is not
  // `below` (1: the first not below the record's keys; 0: the first past
  // them): the steps doubled from `from` and the last one halved, so that
  // a near master costs a few comparisons and a far one its logarithm.
  int32_t master_bound(int32_t from, const unsigned char *rec, int below) const {
    auto passes = [&](int32_t i) {
      const int c = cmp(i, rec);
      return below ? c == 1 : c >= 0;
    };
    int64_t lo = from, step = 1;
    while (lo <= nmaster && passes((int32_t)lo)) {
      const int64_t next = lo + step;
      if (next > nmaster || !passes((int32_t)next)) {
        // lo passes, next does not (or lies past the masters).
        int64_t hi = std::min<int64_t>(next, nmaster + 1);
        ++lo;
        while (lo < hi) {
          const int64_t mid = lo + (hi - lo) / 2;
          if (passes((int32_t)mid)) lo = mid + 1;
          else hi = mid;
        }
        return (int32_t)lo;
      }
      lo = next + 1;
      step *= 2;
    }
    return (int32_t)lo;
  }

  // Range k of records [b, e): with verify, checks their order (and against
  // the record before) and counts; else adds the records no master has the
  // keys of (with keep).
  void record_range(int64_t k, int64_t b, int64_t e, bool verify) {
    RecordRange &r = rec_ranges[(size_t)k];
    std::vector<unsigned char> &buf = buffers.mine();
    if (keys.empty()) {
      // By position: the records past the master's are added.
      if (verify || !m.keep || e <= nmaster) return;
      b = std::max<int64_t>(b, nmaster);
      if (!read(b, e - b, buf)) {
        r.bad = true;
        return;
      }
      for (int64_t j = b; j < e; ++j) {
        (void)fill_new(m, (int32_t)(j + 1), buf.data() + (j - b) * width);
        data_putnum(m.merge_var, (int32_t)(j + 1), 2);
      }
      return;
    }
    const int64_t from = b > 0 ? b - 1 : 0;
    if (!read(from, e - from, buf)) {
      r.bad = true;
      return;
    }
    const unsigned char *recs = buf.data() + (b - from) * width;
    if (verify) {
      if (b > 0 ? !after(buf.data(), recs) : !comparable(recs, false)) {
        r.bad = true;
        return;
      }
      for (int64_t j = b + 1; j < e; ++j)
        if (!after(recs + (j - b - 1) * width, recs + (j - b) * width)) {
          r.bad = true;
          return;
        }
    }
    int32_t i = 1;
    int64_t added = added_before.empty() ? 0 : added_before[(size_t)k];
    for (int64_t j = b; j < e; ++j) {
      const unsigned char *rec = recs + (j - b) * width;
      // The masters of the record's keys, found from the last ones: a step
      // or two where keys are unique, by bounds where a record passes many
      // masters (a key of many observations).
      int c = i <= nmaster ? cmp(i, rec) : -1;
      if (c == 1) {
        i = i + 1 <= nmaster && cmp(i + 1, rec) == 1 ? master_bound(i + 2, rec, 1) : i + 1;
        c = i <= nmaster ? cmp(i, rec) : -1;
      }
      if (c == 0) {
        const int32_t g = i;
        i = i + 1 <= nmaster && cmp(i + 1, rec) == 0 ? master_bound(i + 2, rec, 0) : i + 1;
        ++r.groups;
        r.matched += i - g;
      } else {
        if (!verify && m.keep) {
          const auto n = (int32_t)(m.master_nobs + 1 + added);
          (void)fill_new(m, n, rec);
          data_putnum(m.merge_var, n, 2);
        }
        ++added;
        if (verify) ++r.added;
      }
    }
    r.end_master = i;
  }

  // Range k of masters [b, e) (from 0): each updated from the record of its
  // keys, or given 1; with keys, bad when they are out of order (against the
  // master before the range too).
  void master_range(int64_t k, int64_t b, int64_t e) {
    MasterRange &r = master_ranges[(size_t)k];
    r.ran = true;
    std::vector<unsigned char> &buf = buffers.mine();
    const int mv = m.merge_var;
    if (keys.empty()) {
      const int64_t upto = std::min(e, nrec);
      if (b < upto && !read(b, upto - b, buf)) {
        r.bad = true;
        return;
      }
      for (int64_t i = b; i < e; ++i) {
        const auto obs = (int32_t)(i + 1);
        int code = 1;
        if (i < upto) (void)update_obs(m, obs, buf.data() + (i - b) * width, &code, r.undo);
        data_putnum(mv, obs, code);
      }
      return;
    }
    // The first record whose keys are not below master b's, found by
    // reading single records; then records a run at a time.
    if (!master_in_order((int32_t)(b + 1))) {
      r.bad = true;
      return;
    }
    std::vector<unsigned char> one;
    int64_t lo = 0, hi = nrec;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (!read(mid, 1, one)) {
        r.bad = true;
        return;
      }
      if (cmp((int32_t)(b + 1), one.data()) == -1) lo = mid + 1;
      else hi = mid;
    }
    int64_t j = lo, have_from = 0, have_to = 0;  // records [have_from, have_to) in buf
    const unsigned char *rec = nullptr;
    auto record = [&](int64_t at) -> const unsigned char * {
      if (at < have_from || at >= have_to) {
        const int64_t n = std::min(per_range, nrec - at);
        if (!read(at, n, buf)) return nullptr;
        have_from = at;
        have_to = at + n;
      }
      return buf.data() + (at - have_from) * width;
    };
    for (int64_t i = b; i < e; ++i) {
      const auto obs = (int32_t)(i + 1);
      if (!master_in_order(obs)) {
        r.bad = true;
        return;
      }
      int code = 1;
      while (j < nrec) {
        if (!(rec = record(j))) {
          r.bad = true;
          return;
        }
        const int c = cmp(obs, rec);
        if (c == -1) {
          ++j;
          continue;
        }
        if (c == 0) (void)update_obs(m, obs, rec, &code, r.undo);
        break;
      }
      data_putnum(mv, obs, code);
    }
  }
};

int merge_on_pool(MergeCtx &m) {
  if (pool_threads() <= 1 || m.h.release < 112 || m.record_width <= 0 ||
      (int64_t)m.master_nobs + m.h.nobs < MERGE_POOL_MIN)
    return MERGE_IN_ORDER;
  PoolWalk w(m);
  w.width = m.record_width;
  w.nrec = m.h.nobs;
  w.nmaster = m.master_nobs;
  w.start = lseek(m.fd, 0, SEEK_CUR);
  struct stat st;
  if (w.start < 0 || fstat(m.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (int64_t)st.st_size < (int64_t)w.start + w.nrec * w.width)
    return MERGE_IN_ORDER;
  w.per_range = std::max<int64_t>(64, MERGE_RANGE_BYTES / w.width);
  const int saved_counter = poll_counter;
  const int64_t nranges = pool_range_count(w.nrec, w.per_range);
  const int64_t nmr = pool_range_count(w.nmaster, MERGE_MASTER_RANGE);
  try {
    for (size_t k = 0; k < m.keys_master.size(); k++) {
      const int v = m.keys_master[k], u = m.keys_using[k];
      w.keys.push_back({(size_t)var_table.offsets[v - 1], (size_t)m.offset[(size_t)u], var_table.types[v - 1],
                        m.f.types[(size_t)u], type_is_str(var_table.types[v - 1])});
    }
    w.buffers.make();
    w.rec_ranges.assign((size_t)nranges, {});
    w.master_ranges.resize((size_t)nmr);
  } catch (const std::bad_alloc &) {
    // No room for the ranges' tables: the walk, which needs none of them.
    return MERGE_IN_ORDER;
  }
  // One run: ranges of masters update themselves, checking that their keys
  // are in order, and ranges of records check that theirs strictly
  // increase, counting what the walk would do.  Where either finds them
  // otherwise, what the masters did is undone and the walk runs instead.
  const int64_t nrr = w.keys.empty() ? 0 : nranges;
  const int rc = pool_for_each(nmr + nrr, 1, [&](int64_t k, int64_t, int64_t) {
    if (k < nmr) w.master_range(k, k * MERGE_MASTER_RANGE, std::min<int64_t>((k + 1) * MERGE_MASTER_RANGE, w.nmaster));
    else w.record_range(k - nmr, (k - nmr) * w.per_range, std::min((k - nmr + 1) * w.per_range, w.nrec), true);
    return 0;
  });
  // What the masters did undone: the walk runs instead, as on one thread.
  auto walk_instead = [&] {
    dataset.N = (int32_t)m.master_nobs;
    undo_all(m);
    for (int v = m.master_nvar + 1; v < m.merge_var; v++) missing_cells(v, m.master_nobs);
    poll_counter = saved_counter;
    return MERGE_IN_ORDER;
  };
  // The ranges' undo lists join the merge's, room for all of them made
  // first: without it each range's cells are put back from its own list.
  size_t undo_size = m.undo.size();
  for (const PoolWalk::MasterRange &r : w.master_ranges) undo_size += r.ran ? r.undo.size() : 0;
  try {
    m.undo.reserve(undo_size);
  } catch (const std::bad_alloc &) {
    for (PoolWalk::MasterRange &r : w.master_ranges) {
      if (!r.ran) continue;
      m.undo.swap(r.undo);
      undo_all(m);
      m.undo.swap(r.undo);
    }
    return walk_instead();
  }
  bool bad = false;
  for (PoolWalk::MasterRange &r : w.master_ranges) {
    if (!r.ran) continue;
    bad = bad || r.bad;
    // Moved, into the room made: nothing is allocated.
    m.undo.insert(m.undo.end(), std::make_move_iterator(r.undo.begin()), std::make_move_iterator(r.undo.end()));
  }
  // A range without room for its buffer leaves the merge to the walk,
  // which needs no buffer per thread.
  if (pool_rc_no_memory(rc)) return walk_instead();
  if (rc) return rc;
  for (const PoolWalk::RecordRange &r : w.rec_ranges) bad = bad || r.bad;
  if (bad) return walk_instead();
  // The walk's outcome from here: records added, each master's code.
  int64_t added = 0, groups = 0, matched = 0;
  w.added_before.assign((size_t)nranges, 0);
  for (int64_t k = 0; k < nranges; ++k) {
    const PoolWalk::RecordRange &r = w.rec_ranges[(size_t)k];
    w.added_before[(size_t)k] = added;
    added += r.added;
    groups += r.groups;
    matched += r.matched;
  }
  if (w.keys.empty()) added = std::max<int64_t>(0, w.nrec - w.nmaster);
  // Without keep the walk still made room for each record it added and
  // removed again; only the first can have needed it.
  if (!m.keep && added > 0) {
    int32_t n = 0;
    if (int rc2 = grow(&n)) return rc2;
    dataset.N--;
  }
  if (m.keep && added > 0) {
    dataset.N = (int32_t)(m.master_nobs + added);
    if (int rc2 = pool_for_each(w.nrec, w.per_range, [&](int64_t k, int64_t b, int64_t e) {
          w.record_range(k, b, e, false);
          return 0;
        }))
      return rc2 > 1 ? walk_instead() : rc2;
    for (const PoolWalk::RecordRange &r : w.rec_ranges)
      if (r.bad) return DTA_READ_ERROR;
  }
  if (lseek(m.fd, w.start + (off_t)(w.nrec * w.width), SEEK_SET) < 0) return DTA_READ_ERROR;
  // The walk's poll steps: one per record, and with keys one per group
  // matched instead of its record and one per master passed before the last
  // record.
  int64_t steps = w.nrec;
  if (!w.keys.empty() && w.nrec > 0)
    steps = groups + added + (w.rec_ranges.back().end_master - 1) - matched;
  poll_counter = saved_counter;
  poll_steps((int)std::min<int64_t>(steps, INT32_MAX));
  return 0;
}

int merge_walk(MergeCtx &m) {
  if (int rc = var_add(m.merge_name.c_str(), TYPE_BYTE)) return rc;
  m.merge_var = var_table.count;
  if (const int rc = merge_on_pool(m); rc != MERGE_IN_ORDER) return rc;
  const int mv = m.merge_var;
  for (int32_t i = 1; i <= dataset.N; i++) data_putnum(mv, i, sys_missing);
  bool need_next = true, fresh = false, have_prev = false;
  int64_t j = 0, prev_j = 0;
  int32_t i = 1;
  auto set_code = [&](int32_t obs, int code) { data_putnum(mv, obs, code); };
  while (j < m.h.nobs || !need_next) {
    if (poll_step()) return 1;
    if (fresh) {
      m.prev = m.cur;
      have_prev = true;
      prev_j = j;
      fresh = false;
    }
    if (need_next) {
      if (int rc = next_record(m, m.cur)) return rc;
      j++;
      fresh = true;
    }
    if (i > m.master_nobs) {
      if (int rc = add_using_obs(m, j, m.master_nobs)) return rc;
      need_next = true;
      continue;
    }
    const int c = compare(m, m.cur.data(), j, i);
    if (c == 0) {
      if (j >= 2 && have_prev && prev_j == j - 1 && compare(m, m.prev.data(), j - 1, i) == 0 &&
          !m.keys_master.empty())
        if (int rc = using_duplicate(m)) return rc;
      int code;
      if (int rc = update_obs(m, i, m.cur.data(), &code, m.undo)) return rc;
      set_code(i, code);
      i++;
      m.prev = m.cur;
      have_prev = true;
      prev_j = j;
      fresh = false;
      bool unequal;
      bool read_ahead = false;
      if (j < m.h.nobs) {
        if (int rc = next_record(m, m.cur)) return rc;
        fresh = true;
        need_next = false;
        read_ahead = true;
        unequal = compare(m, m.cur.data(), j + 1, i) != 0;
      } else {
        need_next = true;
        unequal = true;
      }
      if (unequal && !m.keys_master.empty())
        for (int32_t f = i; f <= m.master_nobs && compare(m, m.prev.data(), prev_j, f) == 0; f++) {
          int code2;
          if (int rc = update_obs(m, f, m.prev.data(), &code2, m.undo)) return rc;
          set_code(f, code2);
          i = f + 1;
        }
      if (read_ahead) j++;
    } else if (c == 1) {
      if (is_missing(data_getnum(mv, i))) set_code(i, 1);
      i++;
      need_next = false;
      fresh = false;
    } else {
      if (int rc = add_using_obs(m, j, i - 1)) return rc;
      need_next = true;
    }
  }
  if (!m.keys_master.empty())
    for (int32_t n = m.master_nobs + 1; n <= dataset.N; n++)
      if (n > 1 && same_keys_obs(m, n - 1, n))
        if (int rc = using_duplicate(m)) return rc;
  for (int32_t f = i; f <= m.master_nobs; f++)
    if (is_missing(data_getnum(mv, f))) set_code(f, 1);
  return 0;
}

// The common end: on failure the observations and variables go back and the
// changed master cells are put back; on success the new variables stay.
int finish(MergeCtx &m, int rc) {
  if (rc == 0) {
    if (m.h.release < 112) rc = data_upgrade_types();
  }
  if (rc) {
    undo_all(m);
    dataset.N = m.master_nobs;
    var_table.count = m.master_nvar;
  } else {
    const int e = var_index_last("(e)");
    if (e > 0)
      for (int32_t n = m.master_nobs + 1; n <= dataset.N; n++) data_putnum(e, n, 0);
    cmd_state.nvars_visible = var_table.count;
    data_touch();
    sortlist_cut(0);
    if (m.label && dta_has_label_section(m.h)) vlsec_read(m.fd, m.swap, false, m.h.release);
  }
  if (m.fd >= 0) file_close(m.fd);
  char_merge_staged(rc != 0, m.notes);
  return rc;
}

// A step of the merge or the append, a refused allocation in it taken as
// its failure (reported; finish then puts the master back).
template <class F>
int refused_as_909(F &&step) {
  try {
    return step();
  } catch (const std::bad_alloc &) {
    return cmd_memory_refused();
  }
}

int read_file_name(MergeCtx &m) {
  if (int rc = fname_default_ext("dta")) return rc;
  m.file = cmd_using;
  return 0;
}

void common_options(MergeCtx &m) {
  m.label = opt_switch("label", 1, 1) != 0;
  m.notes = opt_switch("notes", 4, 1) != 0;
  char buf[4096] = "";
  if (opt_text("keep", 4, buf, sizeof buf)) m.keep_list = buf;
}

}  // namespace

int merge_cmd() {
  cmd_state.varlist_mode = 0;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  MergeCtx m;
  common_options(m);
  m.update = opt_switch("update", 6, 0) != 0;
  if (m.update) m.replace = opt_switch("replace", 7, 0) != 0;
  m.keep = opt_switch("keep", 1, 1) != 0;
  const bool unique = opt_switch("unique", 4, 0) != 0;
  m.uniqmaster = unique || opt_switch("uniqmaster", 5, 0) != 0;
  m.uniqusing = unique || opt_switch("uniqusing", 6, 0) != 0;
  m.msginit = opt_switch("msginit", 7, 0) != 0;
  char name[VAR_NAME_SIZE + 8] = "";
  if (opt_text("_merge", 2, name, sizeof name) && name[0]) m.merge_name = name;
  if (int rc = opt_finish()) return rc;
  if (var_table.count == 0) return err_report(3);
  if (var_index(m.merge_name.c_str()) > 0)
    return error_words({m.merge_name.c_str(), " already defined"}, 110);
  for (int e = 0; e < parsed_varlist.count && parsed_varlist.given; e++)
    m.keys_master.push_back(parsed_varlist.vars[(size_t)e]);
  m.master_nvar = var_table.count;
  m.master_nobs = dataset.N;
  if (!m.keys_master.empty()) {
    for (size_t k = 0; k < m.keys_master.size(); k++)
      if (!var_table.sort_list || var_table.sort_list[k] != m.keys_master[k])
        return error_words({"master data not sorted"}, 5);
    // Repeated master keys matter only to uniqmaster and msginit.
    for (int32_t i = 2; i <= dataset.N && (m.uniqmaster || m.msginit); i++)
      if (same_keys_obs(m, i - 1, i)) {
        if (m.uniqmaster) return uniq_paragraph(m, true, "master");
        if (m.msginit) {
          uniq_paragraph(m, false, "the master data");
          break;
        }
      }
  }
  if (int rc = read_file_name(m)) return rc;
  if (int rc = refused_as_909([&] { return open_using(m); })) return finish(m, rc);
  return cmd_whole(finish(m, refused_as_909([&] { return merge_walk(m); })));
}

int append_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  MergeCtx m;
  common_options(m);
  if (int rc = opt_finish()) return rc;
  if (var_table.count == 0) return err_report(3);
  m.master_nvar = var_table.count;
  m.master_nobs = dataset.N;
  if (int rc = read_file_name(m)) return rc;
  if (int rc = refused_as_909([&] { return open_using(m); })) return finish(m, rc);
  return cmd_whole(finish(m, refused_as_909([&] { return append_walk(m); })));
}
