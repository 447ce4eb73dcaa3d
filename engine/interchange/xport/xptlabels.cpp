// SAS format names and value labels: the classification table, the writer
// and reader of formats.xpf, and the SAS program of value labels.
#include "engine/interchange/xport/xptlabels.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/valuelabels.h"
#include "engine/interchange/xport/xptfile.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "w/console.h"

namespace {

// Classifies SAS format names and carries value labels to and from transport files.
// xpt_write_formats and xpt_sascode_text take the same list of sets, pass over those that
// writable_set refuses, and give the rest out as records or as program text. For reading,
// xpt_read_formats finds the label file beside the data file and read_formats_member rebuilds the
// sets from its observations, widening the formats of the variables that use a set once that set
// is complete. The record work is left to the transport reader and writer.
struct SasFormat {
  std::string_view name;
  int kind;
};
// Sorted by name for the bisection search.
constexpr SasFormat kSasFormats[] = {
    {"best", 1},     {"binary", 1},   {"comma", 1},    {"commax", 1},   {"d", 1},
    {"date", 2},     {"dateampm", 4}, {"datetime", 4}, {"day", 2},      {"ddmmyy", 2},
    {"dollar", 1},   {"dollarx", 1},  {"downame", 2},  {"e", 1},        {"eurdfdd", 2},
    {"eurdfde", 2},  {"eurdfdn", 2},  {"eurdfdt", 4},  {"eurdfdwn", 2}, {"eurdfmn", 2},
    {"eurdfmy", 2},  {"eurdfwdx", 2}, {"eurdfwkx", 2}, {"float", 1},    {"fract", 1},
    {"hex", 1},      {"hhmm", 3},     {"hour", 3},     {"ib", 1},       {"ibr", 1},
    {"ieee", 1},     {"julday", 2},   {"julian", 2},   {"minguo", 2},   {"mmddyy", 2},
    {"mmss", 3},     {"mmyy", 2},     {"monname", 2},  {"month", 2},    {"monyy", 2},
    {"negparen", 1}, {"nengo", 2},    {"numx", 1},     {"octal", 1},    {"pd", 1},
    {"pdjulg", 2},   {"pdjuli", 2},   {"percent", 1},  {"pib", 1},      {"pibr", 1},
    {"pk", 1},       {"pvalue", 1},   {"qtr", 2},      {"qtrr", 2},     {"rb", 1},
    {"roman", 1},    {"s370ff", 1},   {"s370fib", 1},  {"s370fibu", 1}, {"s370fpd", 1},
    {"s370fpdu", 1}, {"s370fpib", 1}, {"s370frb", 1},  {"s370fzd", 1},  {"s370fzdl", 1},
    {"s370fzds", 1}, {"s370fzdt", 1}, {"s370fzdu", 1}, {"ssn", 1},      {"time", 3},
    {"timeampm", 3}, {"tod", 3},      {"weekdate", 2}, {"weekdatx", 2}, {"weekday", 2},
    {"worddate", 2}, {"worddatx", 2}, {"wordf", 1},    {"words", 1},    {"year", 2},
    {"yen", 1},      {"yymm", 2},     {"yymmdd", 2},   {"yymon", 2},    {"yyq", 2},
    {"yyqr", 2},     {"z", 1},        {"zd", 1},
};
// Pins the number of entries, so one lost or added by accident stops the build.
static_assert(std::size(kSasFormats) == 88);
constexpr bool formats_sorted() {
  // The comparison is strict, so a duplicate name fails as well as a wrong order; the search below
  // depends on the order.
  for (size_t i = 1; i < std::size(kSasFormats); ++i)
    if (!(kSasFormats[i - 1].name < kSasFormats[i].name)) return false;
  return true;
}
static_assert(formats_sorted());

// Matches the whole name and its case, so callers pass lower-case names without a width.
const SasFormat *find_format(std::string_view name) {
  auto it = std::lower_bound(std::begin(kSasFormats), std::end(kSasFormats), name,
                             [](const SasFormat &f, std::string_view n) { return f.name < n; });
  return it != std::end(kSasFormats) && it->name == name ? it : nullptr;
}

// A set worth writing: it exists, has entries and one non-empty text.
const ValueLabelSet *writable_set(const std::string &name) {
  const ValueLabelSet *set = vlab_find(name.c_str());
  if (!set) return nullptr;
  for (int32_t i = 0; i < vlab_n(set); ++i) {
    const char *text = nullptr;
    vlab_entry(set, i, &text, nullptr);
    // One non-empty text is enough for the whole set to be written.
    if (text && *text) return set;
  }
  return nullptr;
}

// The value of entry code as START text: the integer, or .a to .z (.A to .Z
// for the program) for the codes of the extended missing values.
std::string value_text(int32_t code, bool capital) {
  // The letters start at CELL_LONG_MAX + 2, which gives .a; CELL_LONG_MAX + 27 gives .z.
  if (code > CELL_LONG_MAX) {
    const char letter = (char)((capital ? 'A' : 'a') + (code - CELL_LONG_MAX - 2));
    return std::string(".") + letter;
  }
  return std::to_string(code);
}

std::string sas_literal(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    // A quote inside the literal is doubled, so it's becomes 'it''s' and does not end the literal
    // early.
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace

bool sas_format_known(const char *name) { return find_format(name) != nullptr; }

int sas_format_kind(int kind, const char *format, char *vlabel) {
  // Cleared before any return, so the caller never sees an old name. vlabel may be null when only
  // the kind is wanted.
  if (vlabel) vlabel[0] = 0;
  if (kind == XPT_CHAR) return XPT_CHAR;
  if (!*format) return kind;
  // The table is asked first, so a known format name is never taken for a value label.
  if (const SasFormat *f = find_format(format)) return f->kind;
  // An unknown name that is valid as a name is passed back as the value label; the kind stays. The
  // caller's array must hold 10 bytes.
  if (vlabel && name_check(format, false) == 0) snprintf(vlabel, 10, "%s", format);
  return kind;
}

std::string xpt_folder(const std::string &name) {
  const size_t slash = name.rfind('/');
  // The slash stays on, so a file name can be appended directly: data/x.xpt gives data/, and a
  // plain x.xpt gives the empty string.
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

int xpt_write_formats(xpt_writer *w, const std::vector<XptLabelSet> &sets) {
  xpt_write_library_header(w);
  xpt_write_member_header(w, "FORMATS");
  xpt_write_namestr_header(w, 3);
  // The positions are the sums of the widths before them: 0, 8 and 8 + 12 = 20, for observations
  // of 60 bytes. The three fields written per entry below must keep these widths and this order.
  xpt_write_namestr(w, 1, "FMTNAME", XPT_CHAR, 8, 0, "", "", 0);
  xpt_write_namestr(w, 2, "START", XPT_CHAR, 12, 8, "", "", 0);
  xpt_write_namestr(w, 3, "LABEL", XPT_CHAR, 40, 20, "", "", 0);
  // The descriptors take 420 bytes, which does not fill the last record, and the OBS header has to
  // start on a new one.
  xpt_pad_record(w);
  xpt_write_obs_header(w);
  for (const XptLabelSet &s : sets) {
    if (poll_step()) return 1;
    const ValueLabelSet *set = writable_set(s.name);
    if (!set) continue;
    for (int32_t i = 0; i < vlab_n(set); ++i) {
      if (poll_step()) return 1;
      const char *text = nullptr;
      int32_t code = 0;
      vlab_entry(set, i, &text, &code);
      xpt_put_field(w, s.fitted, 8);
      // 12 bytes hold any 32-bit integer with its sign.
      xpt_put_field(w, value_text(code, false).c_str(), 12);
      xpt_put_field(w, text, 40);
    }
  }
  xpt_pad_record(w);
  // 0 does not mean that the bytes reached the disk: a failed write is kept in the writer and told
  // by xpt_writer_close.
  return 0;
}

// Only builds the program in text, replacing what was there; after a return of 1 the text is
// incomplete.
int xpt_sascode_text(const std::vector<XptLabelSet> &sets, const char *xptname,
                     std::string &text) {
  char cwd[4096];
  cwd_get(cwd, sizeof cwd);
  text = "\n";
  text += "libname datapath " + sas_literal(cwd) + " ;\n";
  text += "libname xptfile xport " + sas_literal(xptname) + " ;\n\n";
  text += "proc copy in = xptfile out = datapath ;\n\n";
  text += "proc format library = work ;\n";
  for (const XptLabelSet &s : sets) {
    if (poll_step()) return 1;
    const ValueLabelSet *set = writable_set(s.name);
    if (!set) continue;
    text += "    value ";
    text += s.fitted;
    for (int32_t i = 0; i < vlab_n(set); ++i) {
      if (poll_step()) return 1;
      const char *label = nullptr;
      int32_t code = 0;
      vlab_entry(set, i, &label, &code);
      char value[16];
      snprintf(value, sizeof value, "%12s", value_text(code, true).c_str());
      text += "\n";
      text += value;
      // Cut to 40 bytes, the width of LABEL in the formats file, before quoting, so a doubled
      // quote is neither counted nor split.
      text += " = " + sas_literal(std::string_view(label).substr(0, 40));
    }
    text += " ;\n\n";
  }
  text += "quit ;\n";
  return 0;
}

// ---- reading formats.xpf --------------------------------------------------------

namespace {

int invalid_file(const std::string &name) {
  out_class = OUT_ERROR;
  out_qtag("{p}\n");
  out_text(name.c_str());
  out_text(" is not a valid value label file\n");
  out_qtag("{p_end}\n");
  return 610;
}

// The message reads first, file name, " for ", format name, second, so the two pieces bring their
// own blanks and line ends.
int format_error(const std::string &file, const std::string &fmt, const char *first,
                 const char *second) {
  out_class = OUT_ERROR;
  out_qtag("{p}\n");
  out_text(first);
  out_text(file.c_str());
  out_text(" for ");
  out_text(fmt.c_str());
  out_text(second);
  out_qtag("{p_end}\n");
  return 610;
}

// Leading blanks stay in the result; start_value steps over them for right-aligned numbers.
std::string field(const unsigned char *obs, int32_t offset, int width, bool lower) {
  int len = width;
  while (len > 0 && (obs[offset + len - 1] == ' ' || obs[offset + len - 1] == 0)) --len;
  std::string s(reinterpret_cast<const char *>(obs + offset), (size_t)len);
  if (lower) std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
  return s;
}

// START as a value that may carry a label; false when it is none.
bool start_value(const std::string &text, double *x) {
  // Only the lower-case form that xpt_write_formats produces is matched: .a becomes missing value
  // 1, .z becomes 26.
  if (text.size() == 2 && text[0] == '.' && text[1] >= 'a' && text[1] <= 'z') {
    *x = missing_value(text[1] - 'a' + 1);
    return true;
  }
  const char *b = text.data(), *e = b + text.size();
  while (b < e && *b == ' ') ++b;
  // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  if (b < e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, *x);
  // The number must use up the whole text, so 12x is refused; an empty text fails in from_chars.
  return ec == std::errc() && p == e && vlab_checkvalue(*x, false) == 0;
}

// The end of a set: the variables that use it get formats wide enough for
// its longest label.
void close_set(const std::string &name) {
  const ValueLabelSet *set = vlab_find(name.c_str());
  if (!set) return;
  // Capped at 244 however long the longest label is.
  const int width = std::min(vlab_maxlen(set), 244);
  for (int v = 1; v <= var_table.count; ++v)
    if (name == var_table.label_names[v - 1]) numfmt_widen(var_table.formats[v - 1], width);
}

// Indexes into the variables of the member, -1 for a column that is absent. end and type may be
// absent, the other three may not.
struct FormatsColumns {
  int fmtname = -1, start = -1, label = -1, end = -1, type = -1;
};

int read_formats_member(xpt_reader *r) {
  if (int rc = xpt_check_library_header(r)) return rc;
  if (int rc = xpt_find_member(r, nullptr)) return rc;
  int count = 0;
  if (int rc = xpt_read_namestr_header(r, &count)) return rc;
  std::vector<xpt_varinfo> vars;
  if (int rc = xpt_read_namestrs(r, count, vars, false)) return rc;
  FormatsColumns col;
  std::vector<int32_t> offsets;
  int32_t length = 0;
  for (int i = 0; i < count; ++i) {
    // Offsets come from the widths, not from the stored position. Widths 8, 12 and 40 give offsets
    // 0, 8 and 20 and a length of 60.
    offsets.push_back(length);
    length += vars[(size_t)i].width;
    const std::string n = vars[(size_t)i].name;
    if (n == "fmtname") col.fmtname = i;
    else if (n == "start") col.start = i;
    else if (n == "label") col.label = i;
    else if (n == "end") col.end = i;
    else if (n == "type") col.type = i;
  }
  // narrower makes the limit exclusive: START of 199 bytes passes and 200 does not, while LABEL
  // may be exactly 40. A missing column, index -1, fails.
  auto is_char = [&](int i, int maxw, bool narrower) {
    if (i < 0) return false;
    const xpt_varinfo &v = vars[(size_t)i];
    return v.kind == XPT_CHAR && (narrower ? v.width < maxw : v.width <= maxw);
  };
  if (!is_char(col.fmtname, 8, false) || !is_char(col.start, 200, true) ||
      !is_char(col.label, 40, false) || (col.end >= 0 && !is_char(col.end, 200, true)) ||
      (col.type >= 0 && !is_char(col.type, 200, true)))
    return invalid_file(r->name);
  if (int rc = xpt_check_obs_header(r)) return rc;
  std::vector<unsigned char> obs;
  if (!xpt_obs_buffer(obs, (size_t)length)) return err_report(909);
  auto text_of = [&](int i, bool lower) {
    return field(obs.data(), offsets[(size_t)i], vars[(size_t)i].width, lower);
  };
  std::string current;
  ValueLabelSet *set = nullptr;
  for (;;) {
    if (poll_step()) return 1;
    int rc = xpt_read(r, true, obs.data(), length);
    if (rc == -1) break;
    if (rc) return rc;
    const std::string fmt = text_of(col.fmtname, true), start = text_of(col.start, false),
                      label = text_of(col.label, false);
    // A range is accepted only when it covers a single value, since a label here belongs to one
    // value.
    if (col.end >= 0 && text_of(col.end, false) != start)
      return format_error(r->name, fmt, "start and end variables are not identical in ",
                          " format;\nvalue label ranges not allowed\n");
    if (col.type >= 0 && text_of(col.type, true) != "n")
      return format_error(r->name, fmt, "\"type\" variable not equal to \"N\" in ",
                          " format; value labels only\nallowed for numeric variables\n");
    // A change of name closes the set in progress and starts another, so the observations of one
    // set must be adjacent.
    if (!set || fmt != current) {
      if (set) close_set(current);
      // A name that already has a set is refused, be it from before this call or from earlier in
      // the same file.
      if (fmt.empty() || fmt.size() > 8 || vlab_find(fmt.c_str()) || name_check(fmt.c_str(), false))
        return invalid_file(r->name);
      set = vlab_create(fmt.c_str(), 0, 0);
      if (!set) return err_report(vlab_status());
      current = fmt;
    }
    double x;
    if (!start_value(start, &x)) return invalid_file(r->name);
    // A negative result carries the insertion place: -1 means place 0, -4 means place 3. A value
    // found again keeps its first label.
    const int32_t at = vlab_lookup(set, x, nullptr, 0);
    if (at < 0) {
      // The returned pointer replaces set and must be the one used from here on.
      set = vlab_insert(set, x, -1 - at, label.c_str());
      if (!set) return err_report(vlab_status());
    }
  }
  // No change of name follows the last set, so it is closed here; a member without observations
  // has none.
  if (set) close_set(current);
  return 0;
}

}  // namespace

int xpt_read_formats(const char *xptname) {
  bool any = false;
  // Without a variable that names a label set, no file is looked for and no warning is given.
  for (int v = 1; v <= var_table.count; ++v) any = any || var_table.label_names[v - 1][0];
  if (!any) return 0;
  const std::string folder = xpt_folder(xptname);
  const std::string lower = folder + "formats.xpf", upper = folder + "FORMATS.xpf";
  xpt_reader r;
  // The upper-case name is tried only when the lower-case one fails. Both opens are quiet, so a
  // missing file gives just the warning below and a result of 0.
  if (xpt_reader_open(&r, lower.c_str(), true) && xpt_reader_open(&r, upper.c_str(), true)) {
    out_class = OUT_TEXT;
    out_qtag("{p 0 10}\n");
    out_text("Warning:  file ");
    out_text(xptname);
    out_text(" contains variables with value\nlabels, but value label file\n");
    out_text(lower.c_str());
    out_text(" or ");
    out_text(upper.c_str());
    out_text(" could not be opened\n");
    out_qtag("{p_end}\n");
    return 0;
  }
  int rc = read_formats_member(&r);
  // The file is closed whether the reading succeeded or failed, and the code is passed on.
  xpt_reader_close(&r);
  return rc;
}
