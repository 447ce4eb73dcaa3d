// The machinery the dynamic-panel commands share: their common options,
// the instrument lists read from the caller's local macros, the search for
// a panel's first observation, the instrument matrix Zi of one panel, the
// matrices a call creates, and the messages.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/xtabond/xtabond.h"
#include "w/console.h"

namespace {

// name(mac) into buf as "_mac": 0, 198 when too long or not a name, or 1
// when absent or empty (the caller decides).
int xtab_macro_opt(const char *name, int minlen, char *buf) {
  char text[80] = "";
  buf[0] = 0;
  if (!opt_string(name, minlen, text, sizeof text, 1)) return 950;
  if (!text[0]) return 1;
  if (strlen(text) > NAME_MAX_LEN) return err_report(198);
  buf[0] = '_';
  // The extra byte copies the terminator, so the option text abc leaves _abc in buf.
  memcpy(buf + 1, text, strlen(text) + 1);
  if (name_check(buf, true)) return 198;
  return 0;
}

// name(var) of one variable into *v; 198 when missing.
int xtab_var_opt(const char *name, int minlen, int32_t *v) {
  return opt_varlist(name, minlen, v, 1) == 1 ? 0 : err_report(198);
}

// The next blank-separated word of *p into word (empty at the end).
std::string_view xtab_word(const char **p) {
  // *p moves past the word, so repeated calls walk the text; a run of blanks counts as one
  // separator. The word returned is a view into that text, valid only while the text stays in
  // place, and has no terminator of its own.
  const char *s = *p;
  while (*s == ' ') ++s;
  const char *b = s;
  while (*s && *s != ' ') ++s;
  *p = s;
  return {b, (size_t)(s - b)};
}

// A variable named by a macro word (abbreviated as varabbrev allows).
int xtab_word_var(std::string_view w, int32_t *v) {
  char name[XTAB_NAME_SIZE + 8];
  // The word is copied to gain a terminator. The buffer holds 41 bytes, so a word of 41 characters
  // or more is refused before the copy.
  if (w.size() >= sizeof name) return name_error(std::string(w).c_str());
  memcpy(name, w.data(), w.size());
  name[w.size()] = 0;
  if (int rc = name_check(name, true)) return rc;
  const int k = var_lookup(name, VAR_EXISTING, !varabbrev);
  // A negative result carries the error code with its sign turned, so -k is the code to return.
  if (k < 0) return -k;
  *v = k;
  return 0;
}

// A time or lag word as an integer.
bool xtab_word_int(std::string_view w, int32_t *out) {
  char buf[40];
  if (w.size() >= sizeof buf) return false;
  memcpy(buf, w.data(), w.size());
  buf[w.size()] = 0;
  return txt_isinteger(buf) == 0 && parse_int(buf, out) == 0;
}

// The words of a macro as variables into list, which holds exactly count
// entries: a different number of words is an internal error naming what.
int xtab_var_words(const char *macname, std::vector<int32_t> &list, int32_t count,
                   const char *mismatch) {
  const char *p = macro_find(macname);
  // A macro that is not found reads as one without words: that passes when count is 0 and is a
  // mismatch otherwise.
  if (!p) p = "";
  int32_t n = 0;
  for (std::string_view w = xtab_word(&p); !w.empty(); w = xtab_word(&p)) {
    // Tested before the write, so n stays inside list. With count 2, a third word fails here,
    // while a single word fails at the final comparison.
    if (n >= count) return xtab_internal_error(mismatch);
    if (int rc = xtab_word_var(w, &list[(size_t)n])) return rc;
    ++n;
  }
  return n == count ? 0 : xtab_internal_error(mismatch);
}

bool xtab_resize(std::vector<int32_t> &v, int32_t n) {
  try {
    // A negative count gives an empty list. Running out of memory becomes false, which the callers
    // turn into 909.
    v.assign((size_t)(n > 0 ? n : 0), 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

}  // namespace

int xtab_internal_error(const char *detail) {
  out_class = OUT_ERROR;
  out_text("internal xtabond error");
  if (detail) {
    out_text(": ");
    out_text(detail);
  }
  out_qtag("\n");
  return 298;
}

int xtab_outdated() {
  out_class = OUT_ERROR;
  out_text("you are using an outdated version of xtabond");
  out_qtag("\n");
  out_text("    to update your ado-files, type -update ado- at the Nuvra prompt.");
  out_qtag("\n");
  return 499;
}

int xtab_retired_cmd() { return xtab_outdated(); }

int xtab_name_opt(const char *name, int minlen, char *buf, bool check) {
  buf[0] = 0;
  if (!opt_string(name, minlen, buf, XTAB_NAME_SIZE, 1) || !buf[0]) return err_report(198);
  if (check && name_check(buf, true)) return 198;
  return 0;
}

int xtab_parse_common(xtab_state *st) {
  if (int rc = xtab_name_opt("zimat", 5, st->zimat, false)) return rc;
  struct {
    const char *name;
    int minlen;
    char *buf;
    bool required;
  } macs[] = {{"zivars", 6, st->zivars, true},  {"timac", 5, st->timac, true},
              {"lvmac", 5, st->lvmac, true},    {"indmac", 6, st->indmac, false},
              {"instmac", 7, st->instmac, false}};
  for (const auto &m : macs) {
    const int rc = xtab_macro_opt(m.name, m.minlen, m.buf);
    // Here 1 means absent and is not a return code, so it must be dealt with before the general
    // test; passed on, it would look like the 1 that Break returns.
    if (rc == 1 && !m.required) continue;
    if (rc == 1) return err_report(198);
    if (rc) return rc;
  }
  if (int rc = xtab_var_opt("touse", 5, &st->touse)) return rc;
  if (int rc = xtab_var_opt("ivar", 4, &st->ivar)) return rc;
  if (int rc = xtab_var_opt("tvar", 4, &st->tvar)) return rc;
  struct {
    const char *name;
    int minlen;
    int32_t *out;
    int32_t lo;  // INT_MIN: any value but 0
  } nums[] = {{"imax", 4, &st->imax, INT_MIN}, {"tmin", 4, &st->tmin, INT_MIN},
              {"tmax", 4, &st->tmax, INT_MIN}, {"lags", 4, &st->lags, INT_MIN},
              {"zwords", 6, &st->zwords, 1}};
  for (const auto &n : nums) {
    // The default 0 marks an absent option, so an explicit 0 is refused as well, for lags too.
    // Negative values pass here except for zwords, whose lower bound is 1.
    const int v = opt_int(n.name, n.minlen, 0);
    if (v == 0 || v < n.lo) return err_report(198);
    *n.out = v;
  }
  // These two counts may be left out: 0 means that Zi gets no columns of that kind.
  st->indwords = opt_int("indwords", 8, 0);
  st->instwords = opt_int("instwords", 9, 0);
  if (st->indwords < 0 || st->instwords < 0) return err_report(198);
  // Variable numbers start at 1 and the type table at 0, hence the - 1.
  const int ttype = var_table.types[st->tvar - 1];
  if (var_table.types[st->touse - 1] != TYPE_BYTE || var_table.types[st->ivar - 1] != TYPE_LONG ||
      (ttype != TYPE_LONG && ttype != TYPE_DOUBLE))
    return err_report(109);
  // Time t belongs to row t - lags - 2 of Zi. With tmax 7 and lags 2, T is 4 and times 4 to 7 fill
  // rows 0 to 3. The subtraction is done in 64 bits so that extreme options cannot overflow it.
  st->T = (int64_t)st->tmax - st->lags - 1;
  // Zi needs a row: equations run from time lags + 2 to tmax.
  if (st->T < 1) return xtab_internal_error("tmax() leaves no equations");
  return 0;
}

int xtab_parse_wv(xtab_state *st) {
  const int rc = xtab_macro_opt("wvmac", 5, st->wvmac);
  if (rc == 1) return err_report(198);
  if (rc) return rc;
  st->wwords = opt_int("wwords", 6, 0);
  if (st->wwords < 1) return err_report(198);
  return 0;
}

int xtab_read_lists(xtab_state *st) {
  // The lists get their full declared length before any word is read, because the readers below
  // store by index.
  if (!xtab_resize(st->gmm_var, st->zwords) || !xtab_resize(st->gmm_time, st->zwords) ||
      !xtab_resize(st->gmm_lag, st->zwords) || !xtab_resize(st->ind, st->indwords) ||
      !xtab_resize(st->inst, st->instwords))
    return err_report(909);
  // The three macros run in parallel: word j of each gives the variable, the time and the lag of
  // instrument column j.
  const char *zv = macro_find(st->zivars), *tm = macro_find(st->timac), *lv = macro_find(st->lvmac);
  if (!zv) zv = "";
  if (!tm) tm = "";
  if (!lv) lv = "";
  int32_t j = 0;
  for (std::string_view w = xtab_word(&zv); !w.empty(); w = xtab_word(&zv)) {
    if (j >= st->zwords) return xtab_internal_error("zivars() holds more words than zwords()");
    if (int rc = xtab_word_var(w, &st->gmm_var[(size_t)j])) return rc;
    const std::string_view t = xtab_word(&tm);
    if (t.empty()) return xtab_internal_error("zimacros do match");
    if (!xtab_word_int(t, &st->gmm_time[(size_t)j])) return xtab_internal_error("lags is not a number");
    const std::string_view g = xtab_word(&lv);
    if (g.empty()) return xtab_internal_error("lvmac of wrong size");
    if (!xtab_word_int(g, &st->gmm_lag[(size_t)j])) return xtab_internal_error("lags is not a number");
    ++j;
  }
  if (j != st->zwords) return xtab_internal_error("zivars() holds fewer words than zwords()");
  if (int rc = xtab_var_words(st->indmac, st->ind, st->indwords,
                              "indmac() does not hold indwords() words"))
    return rc;
  if (int rc = xtab_var_words(st->instmac, st->inst, st->instwords,
                              "instmac() does not hold instwords() words"))
    return rc;
  // Summed in 64 bits, since three large counts could overflow int32_t. The narrowing to st->L
  // happens only after the matsize test.
  const int64_t L = (int64_t)st->zwords + st->indwords + st->instwords;
  if (L > matsize) {
    char buf[80];
    const int rc = err_report(908);
    out_class = OUT_ERROR;
    snprintf(buf, sizeof buf, "matsize must be at least %lld", (long long)L);
    out_text(buf);
    out_qtag("\n");
    out_flush();
    snprintf(buf, sizeof buf, "(you have %lld instruments)", (long long)L);
    out_text(buf);
    out_qtag("\n");
    out_flush();
    return rc;
  }
  st->L = (int32_t)L;
  return 0;
}

int xtab_read_wv(xtab_state *st) {
  if (!xtab_resize(st->wv, st->wwords)) return err_report(909);
  if (int rc = xtab_var_words(st->wvmac, st->wv, st->wwords, "wvmac() does not hold wwords() words"))
    return rc;
  // K is set only after every word has resolved to a variable, so it equals the length of st->wv.
  st->K = st->wwords;
  return 0;
}

int32_t xtab_id_at(int32_t var, int64_t obs) {
  if (obs < 1 || obs > dataset.N) return XTAB_NO_PANEL;
  const double x = data_getnum(var, (int32_t)obs);
  // The negated comparison also catches NaN, and the upper bound comes before the cast, which is
  // undefined for a value that does not fit. The largest number returned is 2147483646, so a real
  // panel cannot be mistaken for XTAB_NO_PANEL.
  if (!(x >= 0) || x >= 2147483647.0) return XTAB_NO_PANEL;
  return (int32_t)x;
}

double xtab_value(int32_t var, int64_t obs) {
  // Callers compute observation numbers from times and lags, which can fall before 1 or past the
  // last observation; those read as missing instead of reaching the data.
  if (obs < 1 || obs > dataset.N) return sys_missing;
  return data_getnum(var, (int32_t)obs);
}

// Only exactly 1 counts, so a missing marker, and with it any observation outside the data, is out
// of the sample.
bool xtab_in_sample(const xtab_state *st, int64_t obs) { return xtab_value(st->touse, obs) == 1; }

// The search only moves forward from the previous panel's start, so the data must be in ascending
// order of ivar and the calls in ascending order of k. Over a whole command it reads the data
// about once.
int xtab_panel_start(xtab_state *st, int32_t k) {
  int64_t o = st->start;
  if (o == 0) {
    const int32_t id = xtab_id_at(st->ivar, 1);
    if (id == k) {
      st->start = 1;
      return 0;
    }
    // The first usable number already exceeds k, and a forward search could not come back to it.
    if (id != XTAB_NO_PANEL && id > k)
      return xtab_internal_error("initial observation is greater than starting id values");
    o = 1;
  } else {
    const int32_t id = xtab_id_at(st->ivar, o);
    if (id != XTAB_NO_PANEL && id > k)
      return xtab_internal_error("initial observation is greater than starting id values");
  }
  // Stops at the first number not below k: with numbers 1, 1, 2 and k = 2 the start moves from 1
  // to 3. XTAB_NO_PANEL needs its own test because it is not below k and would end the search at
  // an observation without a panel.
  for (int32_t id = xtab_id_at(st->ivar, o); id < k || id == XTAB_NO_PANEL;
       id = xtab_id_at(st->ivar, o)) {
    if (poll_step()) return 1;
    if (++o > dataset.N) return xtab_internal_error("idmax() is wrong");
  }
  st->start = o;
  return 0;
}

int xtab_build_zi(xtab_state *st) {
  const int64_t T = st->T, L = st->L, s = st->start;
  double *z = st->zel;
  // The matrix is reused for every panel, and a column from the first list sets just one cell, so
  // values of the previous panel would otherwise remain.
  std::fill(z, z + T * L, 0.0);
  for (int32_t j = 0; j < st->zwords; ++j) {
    const int64_t t = st->gmm_time[(size_t)j], g = st->gmm_lag[(size_t)j];
    // A panel's observations must be consecutive in time from time 1, since time t is taken to be
    // observation s + t - 1. With s = 11, t = 5, lag 2 and lags = 1, o is 15, m is 13 (time 3) and
    // the row is 2.
    const int64_t r = t - st->lags - 2, o = s + t - 1, m = o - g;
    const bool in = xtab_in_sample(st, o);
    // A lag reaching back before the panel's first observation would pick up another panel's
    // value. Only in-sample observations are tested, as the others contribute 0 whatever m is.
    if (in && xtab_id_at(st->ivar, m) != st->panel) return xtab_internal_error("id not in range");
    double x = in ? xtab_value(st->gmm_var[(size_t)j], m) : 0.0;
    if (is_missing(x)) x = 0;
    if (r < 0 || r >= T || j >= L) return xtab_internal_error("Zi out of bounds");
    z[r * L + j] = x;
  }
  // The columns continue after the zwords ones, first ind and then inst, without restarting
  // between the lists: with zwords 5 and two ind variables, ind takes columns 5 and 6 and inst
  // begins at 7.
  int64_t col = st->zwords;
  const std::vector<int32_t> *lists[] = {&st->ind, &st->inst};
  const char *errs[] = {"Zi_indep out of bounds", "Zi_inst out of bounds"};
  for (int l = 0; l < 2; ++l)
    for (const int32_t var : *lists[l]) {
      for (int64_t t = st->tmin; t <= st->tmax; ++t) {
        const int64_t o = s + t - 1, r = t - st->lags - 2;
        // Out-of-sample times store 0, as in the loop above. xta2_run depends on this when it
        // reads its variable without a sample test.
        double x = xtab_in_sample(st, o) ? xtab_value(var, o) : 0.0;
        if (is_missing(x)) x = 0;
        if (r < 0 || r >= T || col >= L) return xtab_internal_error(errs[l]);
        z[r * L + col] = x;
      }
      ++col;
    }
  return 0;
}

int xtab_create(xtab_state *st, const char *name, int64_t rows, int64_t cols, bool work, bool keep) {
  XtabMat m;
  snprintf(m.name, sizeof m.name, "%s", name);
  m.work = work;
  m.keep = keep;
  mat_cur_type = MAT_USER_TYPE;
  if (int rc = mat_create_user(&m.view, name, MAT_DENSE, mat_dim64(rows), mat_dim64(cols)))
    return rc;
  m.created = true;
  std::fill(m.view.el, m.view.el + rows * cols, 0.0);
  // Zi is recognised by its name, so zimat must have been read before any create. Its index is
  // kept instead of a pointer because push_back may move the elements of mats.
  if (strcmp(name, st->zimat) == 0) st->zi = (int)st->mats.size();
  // The commands find their matrices by position in mats, so the order of their creates matters:
  // xtzw_run expects Z'W at 0, A at 1 and Z'y at 3.
  st->mats.push_back(m);
  return 0;
}

void xtab_reopen(xtab_state *st) {
  mat_cur_type = MAT_USER_TYPE;
  for (XtabMat &m : st->mats) mat_open(m.name, &m.view);
  // xtab_build_zi and the commands work through zel, so this has to run after the last create and
  // before the first panel.
  st->zel = st->zi >= 0 ? st->mats[(size_t)st->zi].view.el : nullptr;
}

int xtab_finish(xtab_state *st, int rc) {
  for (const XtabMat &m : st->mats)
    if (m.created && (m.work || (rc && !m.keep))) mat_drop_user(m.name);
  // With the list emptied, a second call would drop nothing. rc passes through unchanged and
  // becomes the command's result.
  st->mats.clear();
  st->zel = nullptr;
  return rc;
}
