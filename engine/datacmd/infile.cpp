// infile in free format: a stream of fields separated by blanks, tabs, line
// ends or commas, given to the variables of the list observation after
// observation, or variable after variable with byvariable().  The first
// comma met switches the reader into comma mode, where commas and line ends
// separate fields and empty fields are missing values.
#include "engine/datacmd/infile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/dictionary.h"
#include "engine/datacmd/labelcmd.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

namespace {

constexpr int FIELD_MAX = 244;  // characters of a field kept (after a quote mark)

struct FreeReader {
  bufrd rd;
  bool comma = false;
  bool cut = false;   // the current field ended where the text did
  std::string field;  // the current field; a quoted one begins with '"'
};

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n'; }

void after_field(FreeReader &r) {
  int c;
  do c = bufrd_getc(&r.rd);
  while (c == ' ' || c == '\t');
  if (c == ',') {
    r.comma = true;
    return;
  }
  if (r.comma && c == '\n') return;
  if (c >= 0) bufrd_ungetc(c, &r.rd);
}

constexpr int FIELD_END = -1;     // the file ended before the field
constexpr int FIELD_FAILED = -2;  // a read failed: the field and what follows are unknown
constexpr int FIELD_BROKEN = -3;  // a Break ended the text before the field or inside it

// One field into r.field: 0 or FIELD_END.
int read_field_text(FreeReader &r) {
  r.field.clear();
  r.cut = false;
  int c = bufrd_getc(&r.rd);
  while (is_white(c) && !(r.comma && c == '\n')) c = bufrd_getc(&r.rd);
  if (c < 0) return FIELD_END;
  if (c == ',') {
    r.comma = true;
    return 0;
  }
  if (c == '\n') return 0;  // comma mode: an empty field at the line end
  bool dropped = false;
  if (c == '"' || c == '\'') {
    const int quote = c;
    r.field.push_back('"');
    for (c = bufrd_getc(&r.rd); c >= 0 && c != quote && c != '\n'; c = bufrd_getc(&r.rd)) {
      if (r.field.size() <= (size_t)FIELD_MAX) r.field.push_back((char)c);
      else dropped = true;
    }
    if (c == '\n') bufrd_ungetc(c, &r.rd);
    r.cut = c < 0;
  } else {
    r.field.push_back((char)c);
    // The common rest of the field at once: inside the block and ended there
    // by a blank, a tab, a line end or a comma, which stays to be read.
    const unsigned char *p = r.rd.data + r.rd.pos, *q = p, *e = p + r.rd.left;
    while (q < e && !(*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r' || *q == ',')) ++q;
    if (q < e && r.field.size() + (size_t)(q - p) < (size_t)FIELD_MAX) {
      r.field.append((const char *)p, (size_t)(q - p));
      r.rd.pos += (int)(q - p);
      r.rd.left -= (int)(q - p);
      after_field(r);
      return 0;
    }
    for (c = bufrd_getc(&r.rd); c >= 0 && !is_white(c) && c != ','; c = bufrd_getc(&r.rd)) {
      if (r.field.size() < (size_t)FIELD_MAX) r.field.push_back((char)c);
      else dropped = true;
    }
    if (c >= 0) bufrd_ungetc(c, &r.rd);
    r.cut = c < 0;
  }
  if (dropped) {
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    (void)out_qtag("{bf:Data over 244 characters truncated}");
    (void)out_newline();
    out_class = saved;
  }
  after_field(r);
  return 0;
}

// One field into r.field: 0, FIELD_END, FIELD_FAILED or FIELD_BROKEN.  A
// read that fails inside a field or after it leaves it cut short, never a
// value; so does a Break that broke off the read the field ran into.
int read_field(FreeReader &r) {
  const int rc = read_field_text(r);
  if (r.rd.failed) return FIELD_FAILED;
  if (r.rd.broken && (rc == FIELD_END || r.cut)) return FIELD_BROKEN;
  return rc;
}

struct InfileJob {
  FreeReader r;
  std::vector<ValueLabelSet *> handles;
  bool automatic = false;
  int nitems = 0;
};

// The variable of item k, 0 for a skip item.
int item_var(int k) {
  const int v = parsed_varlist.vars[(size_t)k];
  return v > 0 ? v : 0;
}

int finish(InfileJob &job, int32_t nobs, int pending) {
  bufrd_close(&job.r.rd);
  cmd_state.nvars_visible = var_table.count;
  if (nobs > 0 && job.automatic) numfmt_widen_for_labels(1, var_table.count);
  // Read to its end with no Break come meanwhile (a read a Break cut short
  // ends as an end of file does): the work is whole.
  if (pending == 0 && !break_pending) cmd_mark_whole();
  infile_finish_note(nobs);
  return pending;
}

// A read that failed: "I/O error", the nobs whole observations before it
// kept.
int finish_failed(InfileJob &job, int32_t nobs) {
  dataset.N = nobs;
  (void)err_report(691);
  return finish(job, nobs, 691);
}

// Observation-wise reading.  The end of the file inside an observation
// keeps it, its fields not read missing; a Break keeps only the
// observations read whole before it.
int read_obs(InfileJob &job) {
  const bool ranged = obs_range.in_given;
  int64_t r = 1;
  int32_t n = 1;
  for (;; ++r) {
    if (ranged && r > obs_range.last) return finish(job, n - 1, 0);
    if (ranged && r < obs_range.first) {
      for (int k = 0; k < job.nitems; k++) {
        const int got = read_field(job.r);
        if (got == FIELD_FAILED) return finish_failed(job, n - 1);
        if (got == FIELD_END) return finish(job, n - 1, 0);
        if (got == FIELD_BROKEN || poll_step_read(job.r.rd.broken)) return finish(job, n - 1, 1);
      }
      continue;
    }
    if (int rc = infile_room_for(n)) {
      finish(job, n - 1, 0);
      return err_report(rc);
    }
    int filled = 0;  // variables filled in n
    for (int k = 0; k < job.nitems; k++) {
      const int brk = poll_step_read(job.r.rd.broken);
      const int got = brk ? FIELD_BROKEN : read_field(job.r);
      if (got == FIELD_FAILED) return finish_failed(job, n - 1);
      if (got == FIELD_BROKEN) {
        dataset.N = n - 1;
        return finish(job, n - 1, 1);
      }
      if (got == FIELD_END) {
        if (filled > 0) {
          out_note({"(eof not at end of obs)"});
          dataset.N = n;
          infile_missing_from(filled + 1, n);
          if (!cmd_touse(n)) --n;
        } else {
          --n;
        }
        return finish(job, n, 0);
      }
      const int v = item_var(k);
      if (!v) continue;
      if (filled == 0) dataset.N = n;
      (void)infile_store_field(v, n, job.r.field.c_str(), job.handles.data(), k, job.automatic, n);
      ++filled;
    }
    if (filled == 0) dataset.N = n;
    if (cmd_touse(n)) ++n;
  }
}

// Variable-wise reading, m values of each variable in turn.  The end of the
// file keeps what was read; a Break keeps only the variables read whole
// before it, and says which was cut.
int read_byvar(InfileJob &job, int32_t m) {
  dataset.N = m;
  for (int32_t i = 1; i <= m; i++) infile_missing_from(1, i);
  const int32_t lo = obs_range.in_given ? obs_range.first : 1;
  const int32_t hi = obs_range.in_given ? obs_range.last : m;
  int32_t most = 0;       // the most values stored for a variable
  int32_t most_whole = 0; // the same over the variables read whole
  int whole = 0;          // variables read whole
  auto done = [&](int32_t nobs, int pending) {
    dataset.N = nobs;
    return finish(job, nobs, pending);
  };
  for (int k = 0; k < job.nitems; k++) {
    const int v = item_var(k);
    int32_t stored = 0;
    for (int32_t l = 1; l <= m; l++) {
      const int brk = poll_step_read(job.r.rd.broken);
      const int got = brk ? FIELD_BROKEN : read_field(job.r);
      if (got == FIELD_FAILED) return finish_failed(job, most);
      if (got == FIELD_BROKEN) {
        // The variable being read and those after it go.
        int cut = v;
        for (int j = k + 1; !cut && j < job.nitems; j++) cut = item_var(j);
        if (!cut) return done(most, 1);
        const std::string note = std::string("(Break while ") + var_table.names[cut - 1] +
                                 " was read: it and the variables after it not kept)";
        out_note({note.c_str()});
        const int32_t nobs = whole > 0 ? most_whole : 0;
        const int rc = done(nobs, 1);
        cmd_state.nvars_visible = whole;
        return rc;
      }
      if (got == FIELD_END) {
        out_note({"(eof not at end of obs)"});
        return done(most, 0);
      }
      if (job.r.field[0] == ';') break;
      if (!v || l < lo || l > hi || stored >= m) continue;
      ++stored;
      (void)infile_store_field(v, stored, job.r.field.c_str(), job.handles.data(), k, job.automatic, stored);
      most = std::max(most, stored);
    }
    if (v) {
      ++whole;
      most_whole = most;
    }
  }
  return done(most, 0);
}

}  // namespace

void infile_handles(ValueLabelSet **out) {
  for (int k = 0; k < parsed_varlist.count; k++) {
    const int v = parsed_varlist.vars[(size_t)k];
    out[k] = v > 0 && var_table.label_names[v - 1][0] ? vlab_find(var_table.label_names[v - 1]) : nullptr;
  }
}

void infile_finish_note(int32_t nobs) {
  if (nobs > 0) {
    data_touch();
  } else {
    data_clear(false);
  }
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  const std::string note = "(" + std::to_string(nobs) + " observation" + (nobs == 1 ? "" : "s") + " read)";
  out_note({note.c_str()});
}

bool infile_store_field(int v, int32_t obs, const char *field, ValueLabelSet **handles, int item,
                        bool automatic, int32_t note_obs) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) {
    const char *text = field[0] == '"' ? field + 1 : field;
    char cell[FIELD_MAX + 2];
    const size_t len = std::min(strlen(text), (size_t)type_width(type));
    memcpy(cell, text, len);
    cell[len] = 0;
    data_putstrz(v, obs, cell);
    return true;
  }
  double x = sys_missing;
  bool ok = true;
  // A plain number is stored at once; anything else (blanks, labels, a
  // quoted field, which is a text even when it holds a number) goes through
  // field_to_value, which says what it could not read.  An empty field, and
  // an empty quoted one, is missing.
  const bool quoted = field[0] == '"';
  if ((quoted && field[1]) || (!quoted && field[0] && parse_real(field, &x, true)))
    ok = field_to_value(field, &x, handles, item, automatic, note_obs) == 0;
  data_putnum(v, obs, x);
  return ok;
}

int infile_open_text(bufrd *rd, const char *ext) {
  const std::string typed(cmd_using);
  if (int rc = fname_default_ext(ext)) return err_report(rc);
  const int fd = file_open(cmd_using, FO_READ | FO_TEXT | FO_QUIET);
  if (fd < 0) return file_error(-fd, fname_shown(typed, cmd_using).c_str());
  rd->fd = fd;
  rd->left = 0;
  rd->pos = 2;
  rd->failed = rd->broken = false;
  return 0;
}

int infile_room_for(int32_t n) {
  if (n < dataset.maxobs) return 0;
  return data_growobs((int64_t)n + 1 - dataset.maxobs);
}

void infile_missing_from(int first, int32_t obs) {
  for (int v = first; v <= var_table.count; v++) {
    if (type_is_str(var_table.types[v - 1])) data_putstrz(v, obs, "");
    else data_putnum(v, obs, sys_missing);
  }
}

int infile_cmd() {
  // Under by the data would be dropped group by group: refused first.
  if (cmd_state.by_pass) return err_report(190);
  cmd_clear_option();
  if (var_table.count || dataset.N) return err_report(18);
  tok_fullstate st;
  tok_save_all(&st);
  const bool dict = tok_is(tok_next(tok_chars_std), "using");
  tok_restore_all(&st);
  if (dict) return infile_dictionary_run();

  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = 0;
  cmd_state.skip_allowed = 1;
  cmd_state.in_mode = 2;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  cmd_state.by_mode = 3;
  if (int rc = cmd_parse()) return rc;
  InfileJob job;
  job.automatic = opt_switch("automatic", 1, 0) == 1;
  const int m = opt_int("byvariable", 1, INT32_MIN);
  (void)opt_switch("clear", 5, 0);
  if (int rc = opt_finish()) return rc;
  if (m != INT32_MIN) {
    if (int rc = chk_intrange("byvariable", m, 1, data_maxobs() - 1)) return rc;
    if (int rc = infile_room_for(m)) return err_report(rc);
    if (obs_range.if_given) return err_notallowed("if");
  }
  job.nitems = parsed_varlist.count;
  if (job.nitems == 0) return err_report(102);
  job.handles.assign((size_t)job.nitems, nullptr);
  infile_handles(job.handles.data());
  if (int rc = infile_open_text(&job.r.rd, "raw")) {
    var_table.count = 0;
    cmd_state.nvars_visible = 0;
    return rc;
  }
  return m != INT32_MIN ? read_byvar(job, m) : read_obs(job);
}
