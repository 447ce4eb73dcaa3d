// describe using.  Only the header, the types, the names and the sort list
// are read whole; the format, value-label name and variable label of each
// described variable are read by seeking to them, and the data never.
#include "engine/core/describeusing.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/dtafile.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/datacmd/describe.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

// describe_using collects the variable patterns and options, opens the file and passes a DuFile to
// describe_using_file, which does the rest in file order: types, names, sort list, then the fields
// of each variable at computed offsets. The DuFile carries the descriptor, the header and the
// arrays between the steps. Patterns can be matched only once the names are read, and the listing
// depends on the flags that matching sets. Results are stored along the way, so N, k and width may
// already be set when a later step fails.
constexpr int DU_LABEL_PIECE = 31;
constexpr int DU_LABEL_INDENT = 48;
constexpr int DU_CONTAINS_GAP = 33;

namespace {

struct DuOptions {
  bool shrt = false, detail = false, varlist = false, date = true;
};

// The sort list holds variable numbers counted from 1 and ends at a 0, while names, types and
// selected are indexed from 0. The struct does not close fd; describe_using does.
struct DuFile {
  int fd = -1;
  DtaHeader h;
  std::string shown;
  std::vector<unsigned char> types;
  std::vector<char> names;  // 33 bytes a variable
  std::vector<int16_t> sort;
  std::vector<char> selected;
  const char *name(int j) const { return names.data() + 33 * (size_t)j; }
};

// Opens a paragraph that describe_using_errtail closes, so the two must be called as a pair around
// the message.
void describe_using_errhead() {
  out_class = OUT_ERROR;
  out_apply_class();
  out_qtag("{p 0 4}\n");
}

int describe_using_errtail(const DuFile &f) {
  out_text("in file ");
  out_text(f.shown.c_str());
  out_newline();
  out_qtag("{p_end}\n");
  return 111;
}

// Replaces every "~" by "*"; true when there was one.
bool tilde_to_star(std::string *pattern) {
  bool any = false;
  for (char &c : *pattern)
    if (c == '~') c = '*', any = true;
  return any;
}

// A plain word must equal a whole name. With * or ? one match or more will do, but a ~ demands
// exactly one. For the names price, pop and mpg, "p*" selects two, "m~" selects mpg, and "p~" is
// an error because it fits two.
int describe_using_match(DuFile &f, const std::string &word) {
  const int n = f.h.nvar;
  if (word.find_first_of("*?~") == std::string::npos) {
    for (int j = 0; j < n; ++j)
      if (word == f.name(j)) {
        f.selected[(size_t)j] = 1;
        return 0;
      }
    describe_using_errhead();
    out_text("variable ");
    out_text(word.c_str());
    out_text(" not found");
    out_newline();
    return describe_using_errtail(f);
  }
  // Matching works on a copy so that the error message can show the word with its ~ as typed.
  std::string pattern = word;
  const bool tilde = tilde_to_star(&pattern);
  int matched = 0;
  for (int j = 0; j < n; ++j) {
    if (txt_match_wild(f.name(j), (int)strlen(f.name(j)), pattern.c_str(), (int)pattern.size())) {
      f.selected[(size_t)j] = 1;
      ++matched;
    }
  }
  if (matched == 1 || (matched > 1 && !tilde)) return 0;
  describe_using_errhead();
  if (matched) {
    out_text(word.c_str());
    out_text(" matches more than one variable");
  } else {
    out_text("no variables found matching ");
    out_text(word.c_str());
  }
  out_newline();
  return describe_using_errtail(f);
}

int describe_using_select(DuFile &f, const std::vector<std::string> &words) {
  // Without words every variable starts selected. Otherwise each word adds its matches, so
  // repeated words do no harm and the listing keeps the file's order, not that of the words.
  f.selected.assign((size_t)f.h.nvar, words.empty() ? 1 : 0);
  for (const std::string &w : words)
    if (int rc = describe_using_match(f, w)) return rc;
  return 0;
}

// The file's label in pieces of 31 columns, later ones after 48 blanks.
void print_label(const char *label) {
  out_class = OUT_RESULT;
  if ((int)strlen(label) <= DU_LABEL_PIECE) {
    out_text(label);
    return;
  }
  char piece[256];
  for (int k = 1;; ++k) {
    // Pieces are numbered from 1 and an empty one ends the loop. The first continues the caller's
    // line, so only later ones need a new line and the indent.
    text_piece(piece, sizeof piece, k, DU_LABEL_PIECE, label, true);
    if (!piece[0]) break;
    if (k > 1) {
      out_newline();
      out_class = OUT_TEXT;
      out_spaces(DU_LABEL_INDENT);
      out_class = OUT_RESULT;
    }
    out_text(piece);
  }
}

// One descriptor field of variable j from the list that starts at base.
int read_field_at(int fd, int64_t base, int width, int j, char *out) {
  // The offset is computed in 64 bits: with base 1000 and width 10, variable 3 is read at 1030.
  if (lseek(fd, (off_t)(base + (int64_t)width * j), SEEK_SET) < 0) return DTA_READ_ERROR;
  return dta_read_field(fd, width, out);
}

int describe_using_file(DuFile &f, const DuOptions &o, const std::vector<std::string> &words) {
  const int n = f.h.nvar;
  const bool given = !words.empty();
  const int release = f.h.release;
  // Negative counts are refused here because the array sizes and offsets below are computed from
  // them.
  if (n < 0 || f.h.nobs < 0) return file_error(DTA_CORRUPT, f.shown.c_str());
  f.types.resize((size_t)n + 1);
  f.names.resize((size_t)n * 33 + 33);
  // The extra element leaves room for the closing 0 when the data are sorted by all n variables.
  f.sort.resize((size_t)n + 1);
  int64_t width = 0;
  int rc = dta_read_types(f.fd, &f.h, false, f.types.data(), &width);
  if (!rc) rc = rret_setnum("width", (double)width);
  if (rc) return rc == DTA_CORRUPT || rc == DTA_READ_ERROR ? file_error(rc, f.shown.c_str()) : rc;
  if (!given) {
    if (o.detail) describe_stat_line("width:", width, false, 0, "");
    // Each observation counts 4 bytes more than its width: width 20 over 100 observations shows
    // 2400.
    describe_stat_line(" size:", (width + 4) * f.h.nobs, false, 0, "");
  }
  rc = dta_read_names(f.fd, &f.h, reinterpret_cast<char (*)[33]>(f.names.data()));
  if (!rc) rc = describe_using_select(f, words);
  // A failed match has already printed its message, so its 111 is returned as it is; only the two
  // file codes still need file_error.
  if (rc) return rc == DTA_CORRUPT || rc == DTA_READ_ERROR ? file_error(rc, f.shown.c_str()) : rc;
  rc = dta_read_sortlist(f.fd, &f.h, f.sort.data());
  if (rc) return file_error(rc, f.shown.c_str());
  // The position just after the sort list is where the formats begin. It must be taken before any
  // field is read, since those reads move it.
  const off_t at = lseek(f.fd, 0, SEEK_CUR);
  if (at < 0) return file_error(DTA_READ_ERROR, f.shown.c_str());
  const int fw = dta_format_width(release), nw = dta_name_width(release),
            lw = dta_varlab_width(release);
  // The three lists lie back to back, n fields each. If at were 500, n 10, fw 12 and nw 33, the
  // value-label names would start at 620 and the variable labels at 950.
  const int64_t fmt_at = at, vlab_at = fmt_at + (int64_t)fw * n, label_at = vlab_at + (int64_t)nw * n;

  if (!o.shrt) {
    out_class = OUT_TEXT;
    if (!given) out_hline79();
    else out_newline();
    describe_header(false);
    for (int j = 0; j < n; ++j) {
      if (!f.selected[(size_t)j]) continue;
      char fmt[50], vlab[34], label[82];
      rc = read_field_at(f.fd, fmt_at, fw, j, fmt);
      if (!rc) rc = read_field_at(f.fd, vlab_at, nw, j, vlab);
      if (!rc) rc = read_field_at(f.fd, label_at, lw, j, label);
      if (rc) return file_error(rc, f.shown.c_str());
      // The number shown is the variable's position in the file, even when only some are listed.
      describe_var_line(DESC_NAMES_ABBREV, j + 1, f.name(j), f.types[(size_t)j], fmt, vlab, label,
                        false);
      if (break_pending) return 1;
    }
  }
  if (!given) {
    out_class = OUT_TEXT;
    if (!o.shrt) out_hline79();
    out_text("Sorted by:  ");
    for (int j = 0; j <= n && f.sort[(size_t)j]; ++j) {
      out_class = OUT_RESULT;
      out_text(f.name(f.sort[(size_t)j] - 1));
      out_spaces(2);
    }
    out_newline();
  }
  if (o.varlist) {
    std::vector<char> list((size_t)line_bufsize, 0), keys((size_t)line_bufsize, 0);
    int pos = 0, kpos = 0;
    // Both lists cover the whole file, whatever words were given. The single check after the loops
    // counts on a position staying negative once an append has failed.
    for (int j = 0; j < n; ++j) namelist_append(list.data(), &pos, f.name(j));
    for (int j = 0; j <= n && f.sort[(size_t)j]; ++j)
      namelist_append(keys.data(), &kpos, f.name(f.sort[(size_t)j] - 1));
    if (pos < 0 || kpos < 0) {
      out_line_in(OUT_ERROR, {"too many variables"});
      return 103;
    }
    if ((rc = rret_setstr("varlist", list.data()))) return rc;
    if ((rc = rret_setstr("sortlist", keys.data()))) return rc;
  }
  return 0;
}

}  // namespace

int describe_using() {
  tok_state start;
  tok_save(&start);
  std::vector<std::string> words;
  for (;;) {
    const std::string w = tok_next(tok_chars_min);
    if (w.empty() || w == "using") break;
    words.push_back(w);
  }
  // The token that ended the list goes back, so that the option parser meets "using" itself.
  tok_unget();
  if (int rc = cmd_parse_using_options()) return rc;
  DuOptions o;
  o.shrt = opt_switch("short", 1, 0) == 1;
  o.detail = opt_switch("detail", 1, 0) == 1;
  o.varlist = opt_switch("varlist", 4, 0) == 1;
  o.date = opt_switch("date", 2, 1) != 0;
  if (int rc = opt_finish()) return rc;

  DuFile f;
  // Copied first because the default extension is added to cmd_using itself, and fname_shown takes
  // both forms.
  const std::string typed(cmd_using);
  if (int rc = fname_default_ext("dta")) return err_report(rc);
  std::string path(cmd_using);
  f.shown = fname_shown(typed, cmd_using);
  f.fd = file_open(path.data(), FO_READ | FO_QUIET);
  if (f.fd < 0) return file_error(-f.fd, f.shown.c_str());
  if (int rc = dta_read_header(f.fd, f.shown.c_str(), &f.h)) return rc;  // closed and reported
  if (!o.date) f.h.timestamp[0] = 0;
  // Old results are cleared only now, after the header has been read, so the earlier error returns
  // do not reach this call.
  rret_clear();
  int rc = rret_setnum("N", f.h.nobs);
  if (!rc) rc = rret_setnum("k", f.h.nvar);
  if (!rc && words.empty()) {
    out_class = OUT_TEXT;
    out_newline();
    out_text("Contains ");
    out_text("data");
    out_spaces(DU_CONTAINS_GAP);
    print_label(f.h.label);
    out_newline();
    describe_stat_line("  obs:", f.h.nobs, false, 0, txt_skip_spaces(f.h.timestamp));
    describe_stat_line(" vars:", f.h.nvar, false, 0, "");
  }
  if (!rc) rc = describe_using_file(f, o, words);
  // Every path after the header read comes through here, so describe_using_file may return at any
  // point without closing the file.
  file_close(f.fd);
  return rc;
}
