// _merge and append: a dataset file read record by record and joined to the
// data in memory, by observation or by sorted keys, or added after it; the
// file's new variables are created, types widened where the master's cannot
// hold the file's values, and its characteristics and notes staged until
// the command ends.
#include "engine/datacmd/mergeappend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/dtafile.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/text.h"
#include "engine/core/upgrade.h"
#include "engine/core/usesave.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/retype.h"
#include "engine/datacmd/vlsection.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

constexpr int MRG_BLOCK = 24000;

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

void remember(MergeCtx &m, int v, int32_t i) {
  MergeCtx::Undo u{v, i, 0, {}};
  if (type_is_str(var_table.types[v - 1])) {
    char b[256];
    u.str = data_getstr(v, i, b);
  } else {
    u.num = data_getnum(v, i);
  }
  m.undo.push_back(u);
}

void undo_all(MergeCtx &m) {
  for (auto it = m.undo.rbegin(); it != m.undo.rend(); ++it) {
    if (it->v > var_table.count || it->obs > dataset.N) continue;
    if (type_is_str(var_table.types[it->v - 1])) put_str(it->v, it->obs, it->str);
    else data_putnum(it->v, it->obs, it->num);
  }
  m.undo.clear();
}

// Updates observation i from the using record; the code 3, 4 or 5.
int update_obs(MergeCtx &m, int32_t i, const unsigned char *rec, int *code) {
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
      remember(m, t, i);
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
    for (int32_t i = 1; i <= dataset.N; i++) {
      if (type_is_str(t)) put_str(nv, i, std::string());
      else data_putnum(nv, i, sys_missing);
    }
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

int append_walk(MergeCtx &m) {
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
    if (int rc = update_obs(m, n, m.cur.data(), &code)) return rc;
    data_putnum(m.merge_var, n, code);
  } else if (m.keep) {
    if (int rc = fill_new(m, n, m.cur.data())) return rc;
    data_putnum(m.merge_var, n, 2);
  } else {
    dataset.N--;
  }
  return 0;
}

int merge_walk(MergeCtx &m) {
  if (int rc = var_add(m.merge_name.c_str(), TYPE_BYTE)) return rc;
  m.merge_var = var_table.count;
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
      if (int rc = update_obs(m, i, m.cur.data(), &code)) return rc;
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
          if (int rc = update_obs(m, f, m.prev.data(), &code2)) return rc;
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
  if (int rc = open_using(m)) return finish(m, rc);
  return finish(m, merge_walk(m));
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
  if (int rc = open_using(m)) return finish(m, rc);
  return finish(m, append_walk(m));
}
