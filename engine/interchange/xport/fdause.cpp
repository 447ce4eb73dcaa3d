// fdause and fdadescribe: reading members of transport files.  fdause
// replaces the dataset only in full; any failure, a read error included,
// leaves an empty dataset.
#include "engine/interchange/xport/fdause.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interchange/xport/ibmfloat.h"
#include "engine/interchange/xport/xptfile.h"
#include "engine/interchange/xport/xptlabels.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/fname.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// Both commands run the same path: parse_line fills a ReadLine, the reader checks the library
// header and finds a member, and the member's headers are read strictly in order before its
// observations. Loading adds the variables first, because plan_columns reads their offsets and
// types back from var_table; store_rows then converts whole batches of rows column by column.
// Describing walks the same observations but only counts them. Both take whole observations
// straight from the reader's buffer where they can and fall back to xpt_read for the rest. The
// file position and buffer live in the xpt_reader, which the command functions open and close.
struct ReadLine {
  std::string file;
  char member[9] = {};
  bool clear = false;
  bool vallabels = true;
};

// The file name first, nothing but options after it.
int parse_line(ReadLine &line, bool use) {
  // The user types no "using", so it is put back in front of the file name and cmd_parse sees its
  // usual "using filename" form.
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (use) {
    // clear and replace mean the same here. These switches are looked up for fdause alone;
    // fdadescribe keeps the defaults of ReadLine.
    line.clear = opt_switch("clear", 5, 0) != 0;
    if (!line.clear) line.clear = opt_switch("replace", 7, 0) != 0;
    line.vallabels = opt_switch("vallabels", 3, 1) != 0;
  }
  // One word of at most 8 characters; anything else stays unaccepted, and
  // opt_finish calls the option incorrectly specified.
  char member[9] = "";
  if (!opt_string("member", 1, member, sizeof member, 1)) return 9701;
  snprintf(line.member, sizeof line.member, "%s", member);
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext("xpt")) return err_report(rc);
  // The name is copied only after the default extension has been dealt with, so line.file is the
  // name that gets opened.
  line.file = cmd_using;
  return 0;
}

// The value of a numeric field of width bytes: the missing patterns, else
// the IBM number padded with zero bytes to 8.
inline double field_value(const unsigned char *p, int width) {
  // Starting from zero supplies the padding: a 3-byte field 41 10 00 becomes the word
  // 4110000000000000 after the swap, which is 1.0. The word has room for 8 bytes, so width must
  // not exceed 8.
  uint64_t w = 0;
  if (width == 8) {
    memcpy(&w, p, 8);
  } else {
    memcpy(&w, p, (size_t)width);  // the rest stays zero
  }
  w = __builtin_bswap64(w);
  if (__builtin_expect((w & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0, 0)) {
    const unsigned char b0 = (unsigned char)(w >> 56);
    if (b0 == '.') return sys_missing;
    // This yields code 21, the same one that the letter U gets below, so the two patterns cannot
    // be told apart once loaded. A and Z give 1 and 26. An all-zero word matches none of the tests
    // and converts to 0.
    if (b0 == '_') return missing_value('u' - 'a' + 1);
    if (b0 >= 'A' && b0 <= 'Z') return missing_value(b0 - 'A' + 1);
  }
  return std::bit_cast<double>(xpt_ibm_to_ieee_word(w));
}

// Where each field goes: its cell's offset, its place and width in the
// observation and the variable's storage type (a double for every numeric
// kind).  Adjacent 8-byte numeric fields whose cells are adjacent too form
// one column of count cells, converted together.
struct Column {
  int32_t offset;
  int32_t pos;
  // Width in the file, which can be larger than the cell: a text field of 300 bytes has width 300
  // but type 244.
  int width;
  // TYPE_DOUBLE, or for text the length of the cell in bytes, which store_rows uses directly as a
  // length.
  int type;
  int count;
};

// Entry v of vars must be variable v of the dataset, which holds because load_member starts from a
// cleared dataset and adds them in order. Three 8-byte numbers with cells at offsets 0, 8 and 16
// become one column with count 3; a 5-byte number after them starts its own.
std::vector<Column> plan_columns(const std::vector<xpt_varinfo> &vars) {
  std::vector<Column> columns;
  int32_t pos = 0;
  for (int v = 1; v <= (int)vars.size(); ++v) {
    const Column c{var_table.offsets[v - 1], pos, vars[(size_t)v - 1].width, var_table.types[v - 1], 1};
    // The position moves by the full width in the file, even for text that is cut when stored;
    // otherwise every later field would be read from the wrong place.
    pos += c.width;
    if (!columns.empty() && c.type == TYPE_DOUBLE && c.width == 8) {
      Column &last = columns.back();
      // Only the cells need testing: fields are visited in file order, so the last column always
      // ends where this field begins.
      if (last.type == TYPE_DOUBLE && last.width == 8 && last.offset + 8 * last.count == c.offset) {
        ++last.count;
        continue;
      }
    }
    columns.push_back(c);
  }
  return columns;
}

// The observations at src, stride bytes apart, into the records.
void store_rows(unsigned char *const *records, size_t rows, const unsigned char *src,
                size_t stride, const std::vector<Column> &columns) {
  for (const Column &c : columns) {
    const unsigned char *p = src + c.pos;
    if (c.type == TYPE_DOUBLE && c.width == 8) {
      if (!xpt_ibm_to_ieee_rows(records, (size_t)c.offset, p, stride, rows, (size_t)c.count))
        continue;
      // The cells with a zero fraction (zero or a missing value) again,
      // for the meanings of the missing patterns.
      for (size_t r = 0; r < rows; ++r, p += stride)
        for (int k = 0; k < c.count; ++k)
          if (memcmp(p + 8 * k + 1, "\0\0\0\0\0\0\0", 7) == 0) {
            // The row conversion left a missing pattern as FF FF and a complemented byte; this
            // overwrites it with the dataset's own missing value.
            const double x = field_value(p + 8 * k, 8);
            memcpy(records[r] + c.offset + 8 * k, &x, 8);
          }
      continue;
    }
    for (size_t r = 0; r < rows; ++r, p += stride) {
      unsigned char *cell = records[r] + c.offset;
      if (c.type == TYPE_DOUBLE) {
        const double x = field_value(p, c.width);
        memcpy(cell, &x, 8);
      } else {
        // The scan starts at the cell's length, not the field's, so bytes beyond a cut are never
        // looked at.
        int len = c.type;
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == 0)) --len;
        memcpy(cell, p, (size_t)len);
        // The rest of the cell is zeroed: "abc" and two blanks in a 5-byte cell is stored as "abc"
        // and two zero bytes. Text that fills its cell has no terminating zero.
        memset(cell + len, 0, (size_t)(c.type - len));
      }
    }
  }
}

// Loads the found member's variables and observations.
int load_member(xpt_reader *r, const ReadLine &line) {
  int count = 0;
  if (int rc = xpt_read_namestr_header(r, &count)) return rc;
  std::vector<xpt_varinfo> vars;
  if (int rc = xpt_read_namestrs(r, count, vars, line.vallabels)) return rc;
  for (int i = 0; i < count; ++i) {
    if (poll_step()) return 1;
    const xpt_varinfo &v = vars[(size_t)i];
    const bool text = v.kind == XPT_CHAR;
    // Text keeps its own width up to the limit; numbers become doubles however few bytes they have
    // in the file.
    const int type = text ? (v.width > TYPE_STR_MAX ? TYPE_STR_MAX : v.width) : TYPE_DOUBLE;
    if (int rc = var_add(v.name, type)) return rc;
    if (text && v.width > TYPE_STR_MAX) {
      char note[64];
      snprintf(note, sizeof note, " was str%d, now truncated to str244", v.width);
      out_note({"note: ", v.name, note});
    }
    // The variable just added is the last one, so its 1-based number is the count, and the
    // var_table arrays take k - 1.
    const int k = var_table.count;
    if (v.label[0])
      if (int rc = varlab_set(k, v.label)) return err_report(rc);
    // Only the name of the value label is attached here; fdause_cmd reads the definitions after
    // the member is loaded.
    snprintf(var_table.label_names[k - 1], VAR_NAME_SIZE, "%s", v.vlabel);
    // Only dates get a format here; times and datetimes keep the one var_add gave them.
    if (v.kind == XPT_DATE) snprintf(var_table.formats[k - 1], VAR_FORMAT_SIZE, "%%d");
  }
  const int32_t length = xpt_obs_length(vars);
  // A negative length must be refused before the casts to size_t below, which would turn it into a
  // huge size.
  if (length < 0) return err_report(1000);
  if (int rc = xpt_check_obs_header(r)) return rc;
  std::vector<unsigned char> obs;
  if (!xpt_obs_buffer(obs, (size_t)length)) return err_report(909);
  // Planned only once every variable exists, since the offsets and types come from var_table.
  const std::vector<Column> columns = plan_columns(vars);
  std::vector<unsigned char *> records;
  for (;;) {
    if (poll_step()) return 1;
    // The observations lying whole in the reader's buffer go straight from
    // there into their records; the others, near the end of a block or of
    // the member, through xpt_read and its end tests.
    const unsigned char *p = nullptr;
    // The limit of 4096 keeps each pass short, so poll_step is reached regularly during a large
    // load.
    size_t n = std::min<size_t>(xpt_data_span(r, length, &p), 4096);
    if (n > 0 && dataset.N >= dataset.maxobs)
      if (int grc = data_growobs(1)) return err_report(grc);
    // The batch is cut to the room there is. With 5000 observations in the buffer, N at 1000 and
    // maxobs at 3000, 2000 are stored now; the others stay unconsumed and the next pass grows the
    // dataset first.
    n = std::min<size_t>(n, (size_t)(dataset.maxobs - dataset.N));
    if (n > 0) {
      records.resize(n);
      // Observations are numbered from 1, so the first new record is N + 1. The pointers are
      // fetched again in each pass, after any growth.
      for (size_t j = 0; j < n; ++j) records[j] = data_recordptr(dataset.N + 1 + (int32_t)j);
      store_rows(records.data(), n, p, (size_t)length, columns);
      dataset.N += (int32_t)n;
      // Consumed only after store_rows, because p points into the reader's own buffer.
      xpt_data_consume(r, n * (size_t)length);
      continue;
    }
    int rc = xpt_read(r, true, obs.data(), length);
    // -1 is the normal end of the member; any other nonzero code is an error and fails the load.
    if (rc == -1) break;
    if (rc) return rc;
    if (dataset.N >= dataset.maxobs)
      if (int grc = data_growobs(1)) return err_report(grc);
    unsigned char *record = data_recordptr(++dataset.N);
    store_rows(&record, 1, obs.data(), (size_t)length, columns);
  }
  return 0;
}

// The description of the found member; its figures into *nobs, *k, *size.
int describe_member(xpt_reader *r, double *nobs, double *k, double *size) {
  int count = 0;
  if (int rc = xpt_read_namestr_header(r, &count)) return rc;
  std::vector<xpt_varinfo> vars;
  if (int rc = xpt_read_namestrs(r, count, vars, false)) return rc;
  const int32_t length = xpt_obs_length(vars);
  if (length < 0) return err_report(1000);
  if (int rc = xpt_check_obs_header(r)) return rc;
  std::vector<unsigned char> obs;
  if (!xpt_obs_buffer(obs, (size_t)length)) return err_report(909);
  double n = 0;
  for (;;) {
    if (poll_step()) return 1;
    // Whole observations in the reader's buffer are counted at once.
    const unsigned char *p = nullptr;
    if (const size_t k = xpt_data_span(r, length, &p)) {
      n += (double)k;
      xpt_data_consume(r, k * (size_t)length);
      continue;
    }
    int rc = xpt_read(r, true, obs.data(), length);
    if (rc == -1) break;
    if (rc) return rc;
    ++n;
  }
  // The size is that of the data once loaded, not of the file: a str10 and a 3-byte number make 4
  // + 10 + 8 = 22 bytes per observation, so 100 observations give 2200.
  double width = 4;
  for (const xpt_varinfo &v : vars) width += v.kind == XPT_CHAR ? (v.width > 244 ? 244 : v.width) : 8;
  *nobs = n;
  *k = count;
  *size = width * n;
  char num[64];
  out_class = OUT_TEXT;
  out_newline();
  out_qtag("{p}\n");
  out_text("data from\n");
  out_class = OUT_RESULT;
  out_text(r->name.c_str());
  out_class = OUT_TEXT;
  out_text(",\nmember(");
  out_class = OUT_RESULT;
  out_text(r->member);
  out_class = OUT_TEXT;
  out_text(")\n");
  out_qtag("{p_end}\n");
  // Prints the heading as text and the number as a result, then returns to text output, so callers
  // must set OUT_RESULT again for a result that follows.
  auto figure = [&](const char *head, double x) {
    out_class = OUT_TEXT;
    out_text(head);
    out_class = OUT_RESULT;
    out_text(numfmt_number_to(num, "%16.0fc", x));
    out_class = OUT_TEXT;
  };
  figure("  obs: ", n);
  out_spaces(13);
  out_class = OUT_RESULT;
  out_text(r->date);
  out_newline();
  figure(" vars: ", count);
  if (r->date[0]) {
    out_spaces(13);
    out_text("(date shown exactly as recorded in file)");
  }
  out_newline();
  figure(" size: ", *size);
  out_newline();
  out_qtag("{hline 76}\n");
  out_text("variable    variable     value\n");
  out_text("  name        type       label      variable label\n");
  out_qtag("{hline 76}\n");
  for (const xpt_varinfo &v : vars) {
    out_class = OUT_RESULT;
    out_text(v.name);
    out_class = OUT_TEXT;
    out_qtag("{col 13}");
    char type[16];
    switch (v.kind) {
      // The same cut to 244 as in load_member, so the type listed is the one fdause would create.
      case XPT_CHAR: snprintf(type, sizeof type, "str%d", v.width > 244 ? 244 : v.width); break;
      case XPT_NUM: snprintf(type, sizeof type, "numeric"); break;
      case XPT_DATE: snprintf(type, sizeof type, "date"); break;
      case XPT_TIME: snprintf(type, sizeof type, "time"); break;
      case XPT_DATETIME: snprintf(type, sizeof type, "datetime"); break;
      default: snprintf(type, sizeof type, "unknown"); break;
    }
    out_text(type);
    if (v.vlabel[0]) {
      out_qtag("{col 25}");
      out_text(v.vlabel);
    }
    if (v.label[0]) {
      out_qtag("{col 37}");
      out_class = OUT_RESULT;
      out_text(v.label);
      out_class = OUT_TEXT;
    }
    if (int rc = out_newline()) return rc;
  }
  out_qtag("{hline 76}\n");
  return 0;
}

// With member() one member is described and its figures posted. Without it every member is
// described in turn, and N, k and size are overwritten each time, so the posted ones belong to the
// last member.
int describe_file(xpt_reader *r, const ReadLine &line) {
  if (int rc = xpt_check_library_header(r)) return rc;
  ret_clear_slots();
  double n = 0, k = 0, size = 0;
  auto post = [&]() -> int {
    if (int rc = rret_setnum("N", n)) return rc;
    if (int rc = rret_setnum("k", k)) return rc;
    return rret_setnum("size", size);
  };
  if (line.member[0]) {
    if (int rc = xpt_find_member(r, line.member)) return rc;
    if (int rc = describe_member(r, &n, &k, &size)) return rc;
    return post();
  }
  std::string members;
  int found = 0;
  for (;;) {
    int rc = xpt_next_member(r);
    if (rc == -1) break;
    if (rc) return rc;
    rret_clear();
    if ((rc = describe_member(r, &n, &k, &size))) return rc;
    ++found;
    // A name that would pass the length limit is left out of the list, but the member is still
    // described and counted in n_members.
    if (members.size() + strlen(r->member) + 1 < 165200 - 14) {
      if (!members.empty()) members += ' ';
      members += r->member;
    }
  }
  if (!found) {
    out_line_in(OUT_ERROR, {".xpt library contains no members"});
    return 612;
  }
  rret_clear();
  if (int rc = post()) return rc;
  if (int rc = rret_setnum("n_members", found)) return rc;
  return rret_setstr("members", members.c_str());
}

}  // namespace

int fdause_cmd() {
  ReadLine line;
  if (int rc = parse_line(line, true)) return rc;
  if (data_change_count != 0 && !line.clear) return err_report(4);
  xpt_reader r;
  if (int rc = xpt_reader_open(&r, line.file.c_str(), false)) return rc;
  // Errors up to this point, a file that cannot be opened included, leave the dataset in memory as
  // it was. From here on the old data are gone, and any failure ends in the second data_clear
  // below.
  data_clear(true);
  int rc = xpt_check_library_header(&r);
  if (!rc) rc = xpt_find_member(&r, line.member);
  if (!rc) rc = load_member(&r, line);
  // Closed on success and failure alike, and before the value labels are read through a separate
  // call that takes the file name.
  xpt_reader_close(&r);
  if (!rc && line.vallabels) rc = xpt_read_formats(line.file.c_str());
  if (rc) {
    data_clear(true);
    return rc;
  }
  // Reached only after a complete load, so the new variables are made visible and the change
  // flagged only for a whole dataset.
  cmd_state.nvars_visible = var_table.count;
  dataset.vars_changed = true;
  data_touch();
  return 0;
}

int fdadescribe_cmd() {
  ReadLine line;
  if (int rc = parse_line(line, false)) return rc;
  xpt_reader r;
  if (int rc = xpt_reader_open(&r, line.file.c_str(), false)) return rc;
  int rc = describe_file(&r, line);
  xpt_reader_close(&r);
  // A failure can come after some results were posted, so they are cleared rather than left half
  // filled.
  if (rc) rret_clear();
  return rc;
}
