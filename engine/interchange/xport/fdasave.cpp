// fdasave: checks that the data fit the transport format, fits the names,
// and writes every output to a temporary beside its target, moving them
// into place only when all of them were written.
#include "engine/interchange/xport/fdasave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/interchange/xport/ibmfloat.h"
#include "engine/interchange/xport/xptfile.h"
#include "engine/interchange/xport/xptlabels.h"
#include "engine/interchange/xport/xptnames.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "w/console.h"

namespace {

// Non-missing values strictly inside (-tiny, tiny) are written as zero;
// doubles of magnitude big or more cannot be held.
constexpr double kTiny = 0x1p-260;
// 2^249 is about 9.05e74. check_limits refuses doubles of this size before any file is opened, so
// the conversion does not have to deal with them.
constexpr double kBig = 0x1p249;

// Everything fdasave_cmd settles before writing starts. fitted runs parallel to vars, index by
// index, and sets holds each value label once however many variables use it.
struct SaveJob {
  std::vector<int> vars;        // selected variables, 1-based
  std::vector<int32_t> sample;  // observations to write
  std::vector<std::string> fitted;
  std::vector<XptLabelSet> sets;
  std::string file, sasfile, xpffile;
  bool replace = false, rename = false, want_xpf = true, want_sas = false;
};

bool file_exists(const std::string &name) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link whose target is gone still counts as an
  // existing file.
  return lstat(name.c_str(), &st) == 0;
}

// The names of the variables that fail a test, as one paragraph in the
// error style followed by what is wrong with them.
int list_failures(const std::vector<int> &bad, const char *tail_one, const char *tail_many) {
  // The caller collects every variable that fails one test before calling, so the user sees them
  // together.
  out_class = OUT_ERROR;
  out_qtag("{p 0 4}\n");
  for (size_t i = 0; i < bad.size(); ++i) {
    if (i) out_text(", ");
    out_text(var_table.names[bad[i] - 1]);
  }
  out_text(bad.size() > 1 ? tail_many : tail_one);
  out_qtag("{p_end}\n");
  // Returned from here so that each check can end with the call itself.
  return 459;
}

// The tests run from cheap to costly: counts and types first, then a pass over the doubles, then
// one over the strings. The first test that fails ends the command, so problems of a later kind
// are not listed with it.
int check_limits(const SaveJob &job) {
  if (job.vars.size() > (size_t)XPT_MAXVARS) {
    out_line_in(OUT_ERROR, {"too many variables for .xpt format"});
    return 103;
  }
  // The comma makes the result 2000 whatever err_report returns.
  if (job.sample.empty()) return (void)err_report(2000), 2000;
  std::vector<int> bad;
  for (int v : job.vars) {
    const int t = var_table.types[v - 1];
    // For a string variable the type is its width in bytes, so this compares the width with the
    // 200 bytes a transport character variable can hold.
    if (type_is_str(t) && t > 200) bad.push_back(v);
  }
  if (!bad.empty())
    return list_failures(bad, ":  string variable too long for .xpt format\n",
                         ":  string variables too long for .xpt format\n");
  // The offsets are gathered beforehand so that the pass below can go observation by observation
  // and read all doubles of a record through one pointer.
  std::vector<int> doubles;
  std::vector<int32_t> offsets;
  for (int v : job.vars)
    if (var_table.types[v - 1] == TYPE_DOUBLE) {
      doubles.push_back(v);
      offsets.push_back(var_table.offsets[v - 1]);
    }
  std::vector<unsigned char> too_large(doubles.size());
  for (int32_t i : job.sample) {
    if (poll_step()) return 1;
    const unsigned char *record = data_recordptr(i);
    for (size_t j = 0; j < doubles.size(); ++j) {
      const double x = cell_value(record + offsets[j], TYPE_DOUBLE);
      // The flag stays set once one value is too large. Missing values are left out of the test
      // because they are written as patterns, not converted.
      too_large[j] |= !is_missing(x) && std::fabs(x) >= kBig;
    }
  }
  for (size_t j = 0; j < doubles.size(); ++j)
    if (too_large[j]) bad.push_back(doubles[j]);
  if (!bad.empty()) {
    char limit[64];
    numfmt_number_to(limit, "%10.0e", kBig);
    std::string one = std::string(":  variable contains |value| >=") + limit +
                      "; too large for .xpt format\n";
    std::string many = std::string(":  variable contains |values| >=") + limit +
                       "; too large for .xpt format\n";
    return list_failures(bad, one.c_str(), many.c_str());
  }
  // Strings are padded with blanks in the file, so a blank at the end of a value could not be told
  // from the padding when it is read back.
  char cell[TYPE_STR_MAX + 1];
  for (int v : job.vars) {
    if (!type_is_str(var_table.types[v - 1])) continue;
    for (int32_t i : job.sample) {
      if (poll_step()) return 1;
      data_getstr(v, i, cell);
      const size_t len = strlen(cell);
      // An empty string passes, while one made up of blanks alone is refused.
      if (len && cell[len - 1] == ' ') {
        bad.push_back(v);
        // One such value is enough to list the variable, so its other observations are not read.
        break;
      }
    }
  }
  if (!bad.empty())
    return list_failures(bad, ":  string variable contains trailing blanks\n",
                         ":  string variables contain trailing blanks\n");
  return 0;
}

// The member name: the file's last path element up to its first ".", cut
// to 8 characters (with a warning) and in capitals.
std::string member_name(const std::string &file) {
  // "/data/survey2024.v1.xpt" becomes "survey2024.v1.xpt", then "survey2024", then "survey20" with
  // the warning, and finally "SURVEY20".
  const size_t slash = file.rfind('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  // A path that ends in a slash leaves nothing to name the member after.
  if (base.empty() || base.size() >= 499) return "";
  base = base.substr(0, base.find('.'));
  if (base.size() > 8) {
    base.resize(8);
    out_class = OUT_TEXT;
    out_qtag("{p 0 10}\n");
    out_text("warning:\n");
    out_text("internally recorded dataset name ");
    out_text("was shortened to ");
    out_class = OUT_RESULT;
    out_text(base.c_str());
    out_class = OUT_TEXT;
    out_text(" in ");
    out_class = OUT_RESULT;
    out_text(file.c_str());
    out_class = OUT_TEXT;
    out_text("\n");
    out_qtag("{p_end}\n");
    out_newline();
  }
  // The cast is needed because toupper is undefined for the negative values a plain char can have.
  for (char &c : base) c = (char)toupper((unsigned char)c);
  return base;
}

// True for %d and %td formats, also with a minus after the percent sign. Others, %tc among them,
// leave the variable an ordinary number in the file.
bool is_date_format(const char *fmt) {
  if (fmt[0] != '%') return false;
  const char *p = fmt + 1;
  if (*p == '-') ++p;
  return p[0] == 'd' || (p[0] == 't' && p[1] == 'd');
}

// The pointer leads into job.sets and holds only while that vector is not changed. Null means that
// the variable has no value label or that its label was not collected.
const XptLabelSet *set_of(const SaveJob &job, int v) {
  const char *name = var_table.label_names[v - 1];
  if (!*name) return nullptr;
  for (const XptLabelSet &s : job.sets)
    if (s.name == name) return &s;
  return nullptr;
}

// The 8 stored bytes of a number: the missing patterns ("." and "A" to
// "Z" followed by zeros), zero for a value too small to hold, else the IBM
// number.
inline void put_number(unsigned char *out, double x) {
  uint64_t word;
  if (__builtin_expect(is_missing(x), 0)) {
    // Code 0 is the plain missing value and gives "."; code 3 gives 'A' + 3 - 1 = 'C'. The
    // character lands in the top byte and the other seven stay zero.
    const int k = missing_code(x);
    word = (uint64_t)(k > 0 ? 'A' + k - 1 : '.') << 56;
  } else {
    // The bounds themselves are not replaced: 2^-260 is still converted, and only values closer to
    // zero become 0.
    const uint64_t bits = x > -kTiny && x < kTiny ? 0 : std::bit_cast<uint64_t>(x);
    word = xpt_ieee_to_ibm_word(bits);
  }
  // The word was built with the first file byte at the top, and the swap puts that byte first in
  // memory on a little-endian machine.
  word = __builtin_bswap64(word);
  memcpy(out, &word, 8);
}

// Writes the member strictly in file order: header, one description per variable, padding, then
// the observations and padding again. Nothing is gone back to, so the count and positions must be
// right when they are written.
int write_member(xpt_writer *w, const SaveJob &job) {
  xpt_write_member_header(w, member_name(job.file).c_str());
  xpt_write_namestr_header(w, (int)job.vars.size());
  // The place of the next variable within an observation, and after the loop the length of a whole
  // one. A 5-byte string followed by a number gives positions 0 and 5 and a length of 13.
  int32_t position = 0;
  bool all_string = true;
  int64_t string_width = 0;
  for (size_t i = 0; i < job.vars.size(); ++i) {
    const int v = job.vars[i];
    const int t = var_table.types[v - 1];
    // Room for 40 characters and the closing NUL.
    char label[41];
    varlab_get_n(v, label, sizeof label);
    if (type_is_str(t)) {
      xpt_write_namestr(w, (int)i + 1, job.fitted[i].c_str(), XPT_CHAR, t, position, label, "", 0);
      position += t;
      string_width += t;
      continue;
    }
    all_string = false;
    const XptLabelSet *s = set_of(job, v);
    // The date test comes first, so a variable with both a date format and a value label is
    // written as a date and its label is not named.
    if (is_date_format(var_table.formats[v - 1]))
      xpt_write_namestr(w, (int)i + 1, job.fitted[i].c_str(), XPT_DATE, 8, position, label,
                        "MMDDYY", 10);
    else if (s)
      xpt_write_namestr(w, (int)i + 1, job.fitted[i].c_str(), XPT_NUM, 8, position, label,
                        s->fitted, 0);
    else
      xpt_write_namestr(w, (int)i + 1, job.fitted[i].c_str(), XPT_NUM, 8, position, label,
                        "BEST", 12);
    // A number takes 8 bytes in the file whatever its type in memory.
    position += 8;
  }
  xpt_pad_record(w);
  xpt_write_obs_header(w);
  // The cells of each observation in the order of the variables; doubles
  // whose cells lie one after the other form one column of count cells.
  struct Column {
    int v;
    int type;
    int32_t offset;
    int count;
  };
  std::vector<Column> columns;
  for (int v : job.vars) {
    const Column c{v, var_table.types[v - 1], var_table.offsets[v - 1], 1};
    if (!columns.empty() && c.type == TYPE_DOUBLE) {
      Column &last = columns.back();
      // Doubles are joined only if they follow each other both in the selection and in memory. At
      // offsets 0, 8 and 20 the first two join, since 0 + 8 * 1 = 8, and the third starts a new
      // column, since 0 + 8 * 2 is not 20.
      if (last.type == TYPE_DOUBLE && last.offset + 8 * last.count == c.offset) {
        ++last.count;
        continue;
      }
    }
    columns.push_back(c);
  }
  char cell[TYPE_STR_MAX + 1];
  // rows observations, their records at from[], to out position bytes apart.
  auto put_rows = [&](unsigned char *out, const int32_t *obs, const unsigned char *const *from,
                      size_t rows) {
    // Works column by column: out is the column's place in the first row, and to steps down the
    // rows by the length of an observation.
    for (const Column &c : columns) {
      unsigned char *to = out;
      if (c.type == TYPE_DOUBLE) {
        // The missing values among the cells again, for their patterns.
        if (xpt_ieee_to_ibm_rows(out, (size_t)position, from, (size_t)c.offset, rows,
                                 (size_t)c.count, kTiny))
          for (size_t r = 0; r < rows; ++r, to += position)
            for (int k = 0; k < c.count; ++k) {
              // Only the cells that hold a missing value are written again; the converted numbers
              // beside them stay.
              const double x = cell_value(from[r] + c.offset + 8 * k, TYPE_DOUBLE);
              if (is_missing(x)) put_number(to + 8 * k, x);
            }
        out += 8 * c.count;
        continue;
      }
      for (size_t r = 0; r < rows; ++r, to += position) {
        if (!type_is_str(c.type)) {
          // The narrower numeric types come as doubles from data_getnum, so one conversion serves
          // them all.
          put_number(to, data_getnum(c.v, obs[r]));
        } else {
          data_getstr(c.v, obs[r], cell);
          const size_t len = strlen(cell);
          memcpy(to, cell, len);
          // Blanks fill the rest of the field, and the NUL of the string does not get into the
          // file.
          memset(to + len, ' ', (size_t)c.type - len);
        }
      }
      out += type_is_str(c.type) ? c.type : 8;
    }
  };
  // Observations go straight into the writer's buffer as many at a time as
  // fit in what is left of it; the one that does not fit is formed here
  // and handed over at once.
  std::vector<unsigned char> record((size_t)position);
  std::vector<const unsigned char *> from;
  const size_t total = job.sample.size();
  for (size_t i = 0; i < total;) {
    if (poll_step()) return 1;
    size_t room = 0;
    unsigned char *space = xpt_put_space(w, &room);
    // The division needs position above 0, which holds because fdasave_cmd refuses an empty
    // variable list. With 1000 bytes left and 13 per observation, 76 fit; the 12 bytes then
    // remaining give 0, and the next one goes through record.
    size_t rows = std::min<size_t>(room / (size_t)position, total - i);
    // The cap bounds the work done between two calls of poll_step and the size of from.
    rows = std::min<size_t>(rows, 1024);
    const bool direct = rows > 0;
    if (!direct) rows = 1;
    from.resize(rows);
    for (size_t r = 0; r < rows; ++r) from[r] = data_recordptr(job.sample[i + r]);
    put_rows(direct ? space : record.data(), &job.sample[i], from.data(), rows);
    if (direct) {
      xpt_put_done(w, rows * (size_t)position);
    } else {
      xpt_put(w, record.data(), record.size());
    }
    i += rows;
  }
  // Whether every string of the last observation is blank.
  bool last_blank = true;
  for (int v : job.vars)
    if (type_is_str(var_table.types[v - 1])) {
      // back() needs a sample that is not empty, which check_limits has made sure of.
      data_getstr(v, job.sample.back(), cell);
      for (const char *q = cell; *q; ++q)
        if (*q != ' ') last_blank = false;
    }
  xpt_pad_record(w);
  // A short record of nothing but blanks looks the same as the blanks that pad the file's last
  // record, so a reader cannot tell whether it is an observation. One numeric variable is enough
  // to rule this out.
  if (all_string && string_width <= XPT_RECORD && last_blank) {
    out_class = OUT_TEXT;
    out_qtag("{p 0 10}\n");
    out_text("warning:\n"
             "because of limitations of the .xpt format, this dataset may read\n"
             "back into Nuvra and other systems with fewer observations\n"
             "because all variables are string and the last observation contains\n"
             "all blanks.  One solution would be to add another variable to the\n");
    out_qtag("dataset by typing \"{cmd:gen x=0}\" and then resaving the dataset.\n");
    out_qtag("{p_end}\n");
  }
  return 0;
}

// Every output written to its temporary: nothing is in place until all
// succeeded, and any failure leaves the old files as they were.
int write_outputs(SaveJob &job) {
  // Without value labels neither label file is written, whatever vallabfile() asked for.
  const bool labels = !job.sets.empty();
  const bool do_xpf = labels && job.want_xpf, do_sas = labels && job.want_sas;
  xpt_writer data, xpf;
  FileReplace sas;
  auto abort_all = [&](int rc) {
    // This also runs when xpf was not opened, so xpt_writer_abort has to accept a writer in that
    // state.
    xpt_writer_abort(&data);
    xpt_writer_abort(&xpf);
    if (sas.fd >= 0) file_replace_abort(&sas);
    return rc;
  };
  // Nothing else is open yet, so this failure returns directly; the later ones go through
  // abort_all.
  if (int rc = xpt_writer_open(&data, job.file.c_str(), job.replace)) return rc;
  if (do_xpf)
    if (int rc = xpt_writer_open(&xpf, job.xpffile.c_str(), job.replace)) return abort_all(rc);
  if (do_sas)
    if (int rc = file_replace_begin(job.sasfile.c_str(), job.replace ? FO_REPLACE : 0,
                                    FILE_USER_MODE, &sas))
      return abort_all(file_error(rc, job.sasfile.c_str()));
  xpt_write_library_header(&data);
  if (int rc = write_member(&data, job)) return abort_all(rc);
  // Each writer is closed before the first move, so that an error in writing out the last data
  // shows while the targets are still untouched.
  if (xpt_writer_close(&data)) return abort_all(file_error(693, job.file.c_str()));
  if (do_xpf) {
    if (int rc = xpt_write_formats(&xpf, job.sets)) return abort_all(rc);
    if (xpt_writer_close(&xpf)) return abort_all(file_error(693, job.xpffile.c_str()));
  }
  if (do_sas) {
    std::string text;
    if (int rc = xpt_sascode_text(job.sets, job.file.c_str(), text)) return abort_all(rc);
    // The result is true on failure. The file layer's write state is reset in both cases, before
    // the error is reported.
    const bool failed = file_write_checked(sas.fd, text.data(), text.size());
    file_write_reset();
    if (failed) return abort_all(file_error(699, job.sasfile.c_str()));
  }
  // The moves.  Without replace a target that appeared meanwhile is 602,
  // and the files this command already moved into place (new ones: none
  // existed when it began) go again.
  std::vector<std::string> placed;
  auto undo = [&](int rc, const std::string &name) {
    // The list is filled only without replace. With replace the old file is already gone after its
    // move, and deleting the new one would leave neither.
    for (const std::string &p : placed) (void)file_unlink(p.c_str());
    return abort_all(file_error(rc, name.c_str()));
  };
  if (int rc = xpt_writer_commit(&data)) return undo(rc, job.file);
  if (!job.replace) placed.push_back(job.file);
  if (do_sas) {
    if (int rc = file_replace_commit(&sas)) return undo(rc, job.sasfile);
    if (!job.replace) placed.push_back(job.sasfile);
  }
  if (do_xpf)
    if (int rc = xpt_writer_commit(&xpf)) return undo(rc, job.xpffile);
  (void)file_error(697, job.file.c_str());
  // These calls come after all moves have succeeded, and their codes are dropped so that the
  // command ends with 0.
  if (do_sas) (void)file_error(697, job.sasfile.c_str());
  if (do_xpf) (void)file_error(697, job.xpffile.c_str());
  return 0;
}

}  // namespace

// Parses the command, settles the file names, the sample, the fitted names and the label sets in a
// SaveJob, and hands it to write_outputs. Each check comes before that call, so a refused command
// creates no file.
int fdasave_cmd() {
  // The form with a variable list holds "using" or begins with a clause word.
  const bool with_list = cmd_using_form(false);
  if (!with_list) tok_pushback("using");
  cmd_state.varlist_mode = with_list ? 1 : 0;
  cmd_state.existing_vars = 1;
  cmd_state.using_mode = 1;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  SaveJob job;
  job.vars.assign(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);
  if (job.vars.empty()) {
    err_gentext(41);
    return 111;
  }
  if (dataset.N == 0) return (void)err_report(2000), 2000;
  job.replace = opt_switch("replace", 7, 0) != 0;
  job.rename = opt_switch("rename", 6, 0) != 0;
  char which[64] = "";
  if (!opt_text("vallabfile", 3, which, sizeof which)) return 9701;
  std::string word(which);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  while (!word.empty() && word.front() == ' ') word.erase(0, 1);
  if (word.empty() || word == "xpf") {
    job.want_xpf = true;
  } else if (word.size() >= 3 && std::string("sascode").compare(0, word.size(), word) == 0) {
    // Any beginning of "sascode" with at least three letters is accepted: "sas" and "sasc" are,
    // "sa" is not.
    job.want_xpf = false;
    job.want_sas = true;
  } else if (word == "both") {
    // want_xpf is true by default, so adding the other one gives both.
    job.want_sas = true;
  } else if (word == "none") {
    job.want_xpf = false;
  } else {
    out_line_in(OUT_ERROR, {"option vallabfile() incorrectly specified"});
    return 198;
  }
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext("xpt")) return err_report(rc);
  job.file = cmd_using;
  // "trial.xpt" gives "trial.sas", "trial.v2" gives "trial.v2.sas", and "trial." gives "trial.sas"
  // without a second point.
  const size_t n = job.file.size();
  if (n >= 4 && job.file.compare(n - 4, 4, ".xpt") == 0)
    job.sasfile = job.file.substr(0, n - 3) + "sas";
  else
    job.sasfile = job.file + (job.file.back() == '.' ? "sas" : ".sas");
  // The name is fixed, so datasets saved in the same folder share one formats file.
  job.xpffile = xpt_folder(job.file) + "formats.xpf";
  // Caught here, an existing target is reported before the data are scanned.
  if (!job.replace && file_exists(job.file)) return file_error(602, job.file.c_str());

  // A bound below 1 stands for the first or last observation, and an end beyond the data is cut to
  // dataset.N. If first then lies after last, the sample is empty and check_limits answers with
  // 2000.
  const int32_t first = obs_range.first < 1 ? 1 : obs_range.first;
  const int32_t last = obs_range.last < 1 || obs_range.last > dataset.N ? dataset.N : obs_range.last;
  job.sample.reserve(last >= first ? (size_t)(last - first + 1) : 0);
  for (int32_t i = first; i <= last; ++i)
    if (!obs_range.if_given || cmd_touse(i)) job.sample.push_back(i);
  if (int rc = check_limits(job)) return rc;
  if (int rc = xpt_fit_varnames(job.vars, job.fitted, job.rename)) return rc;
  for (int v : job.vars) {
    const char *name = var_table.label_names[v - 1];
    // Only numeric variables bring in a value label; write_member names no format for strings.
    if (!*name || type_is_str(var_table.types[v - 1])) continue;
    bool seen = false;
    // A label shared by several variables is added once, in the order of first use, so that it
    // gets a single fitted name.
    for (const XptLabelSet &s : job.sets) seen = seen || s.name == name;
    if (!seen) job.sets.push_back(XptLabelSet{name});
  }
  // The names are fitted even with vallabfile(none), because write_member records them as the
  // variables' formats.
  if (int rc = xpt_fit_labelnames(job.sets, job.rename)) return rc;
  // A label that is attached but not defined matters only if its contents are to be written, so
  // with vallabfile(none) it does not stop the command.
  if (job.want_xpf || job.want_sas)
    for (const XptLabelSet &s : job.sets)
      if (!vlab_find(s.name.c_str())) {
        out_class = OUT_ERROR;
        out_text("value label ");
        return err_notfound(s.name.c_str());
      }
  return write_outputs(job);
}
