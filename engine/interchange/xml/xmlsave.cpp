// The writer of both XML doctypes.  Lines are built one at a time and
// collected in a buffer that goes to the file in large writes; the file is
// written beside its target and put in place only when complete, so a
// failure leaves any old file as it was.
#include "engine/interchange/xml/xmlsave.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/interchange/xml/xmldta.h"
#include "engine/interchange/xml/xmlmessage.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/bridge.h"
#include "w/console.h"

namespace {

// A threshold, not a capacity: line_end tests it after a whole line has been added, so pending can
// exceed 65536 bytes by most of one line, and each write ends at a line boundary.
constexpr size_t XS_FLUSH_AT = 1 << 16;
constexpr size_t XS_VALUE_MAX = 511;  // characters of a value before escaping

// The state one save carries through its writer. vars holds variable numbers counted from 1, so
// each lookup in var_table uses v - 1. failed is sticky: once a write goes wrong it stays set, and
// xmlsave_write turns it into a return code after the writer has come back.
struct XmlOut {
  int fd = -1;
  bool legible = false, dtd = false;
  std::string pending;
  bool failed = false;
  std::vector<int> vars;
};

// Hands pending to the file unless an earlier write failed. Writers don't test the outcome after
// each line; they look at failed once per observation.
void flush(XmlOut *o) {
  if (!o->failed && !o->pending.empty())
    o->failed = file_write_checked(o->fd, o->pending.data(), o->pending.size());
  // Cleared after a failure too, so text built before the writer notices the failure doesn't pile
  // up in memory.
  o->pending.clear();
}

// A line at its level of tabs (legible only): the buffer to append it to,
// ended by line_end.
std::string &line_begin(XmlOut *o, int level) {
  if (o->legible) o->pending.append((size_t)level, '\t');
  // The reference is to pending itself, so a caller can append a long cell piece by piece without
  // a temporary string. No other line may be started before the matching line_end, or the two
  // would run into each other.
  return o->pending;
}

void line_end(XmlOut *o) {
  o->pending += '\n';
  if (o->pending.size() >= XS_FLUSH_AT) flush(o);
}

void line(XmlOut *o, int level, const std::string &text) {
  line_begin(o, level) += text;
  line_end(o);
}

// Removes blanks at both ends, not tabs. For "  ab " a is 2 and b is 3, so two characters are
// taken from position 2. A text of blanks alone gives npos for a and returns empty before the
// subtraction is reached.
std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The string cell's text, cut to the longest value written.
size_t string_cell(int v, int32_t i, char *buf) {
  // The cut exists in the returned length alone: no terminator is placed in buf, so callers must
  // pass this length on and not treat buf as a C string. A 600-character cell gives 511.
  return std::min(strlen(data_getstr(v, i, buf)), XS_VALUE_MAX);
}

// Drops the fraction towards zero, so 2.9 gives "2" and -2.9 gives "-2".
std::string integer_text(double x) { return std::to_string((long long)std::trunc(x)); }

// "." or ".a" to ".z", as the reader's number parser takes them back.
std::string missing_text(double x) {
  const int k = missing_code(x);
  // Code 1 gives ".a" and code 26 gives ".z"; a code of 0 or below gives the plain ".".
  return k > 0 ? std::string(".") + (char)('a' + k - 1) : ".";
}

// Appends the text of a numeric cell that is not missing: a float or double
// with its decimals, other types as integers.  Such texts need no escaping.
void append_number(std::string &out, int type, double x, int decimals) {
  char buf[XML_NUMBER_SIZE];
  // TYPE_DOUBLE - 1 is float, so this branch takes float and double; decimals has no effect on the
  // integer types below. String types must have been sorted out by the caller, as both callers do.
  if (type >= TYPE_DOUBLE - 1)
    out.append(buf, xml_number_text(buf, sizeof buf, x, decimals, type == TYPE_DOUBLE - 1));
  else
    out.append(buf, (size_t)(std::to_chars(buf, buf + sizeof buf, (long long)std::trunc(x)).ptr - buf));
}

// Appends the escaped value of a dataset document's v element.
void append_dta_value(std::string &out, int v, int32_t i) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) {
    char buf[TYPE_STR_MAX + 2];
    // The length goes along because the cut text in buf need not end in a zero byte. The last
    // argument has a value made only of blanks written as references, so that it survives being
    // read back.
    xml_escape_append(out, buf, string_cell(v, i, buf), true);
    return;
  }
  const double x = data_getnum(v, i);
  // Missing values have to be caught here, since append_number would write their internal number
  // as if it were data.
  if (is_missing(x)) out += missing_text(x);
  else append_number(out, type, x, type == TYPE_DOUBLE ? 25 : 15);
}

// Numeric types return a literal and leave buf alone; a string type is formatted into buf, its
// code being its length, so type 12 gives "str12". buf needs 16 bytes, and the result must be used
// before buf is filled again.
const char *type_name(int type, char *buf) {
  switch (type) {
    case TYPE_BYTE: return "byte";
    case TYPE_BYTE + 1: return "int";
    case TYPE_BYTE + 2: return "long";
    case TYPE_DOUBLE - 1: return "float";
    case TYPE_DOUBLE: return "double";
    default: snprintf(buf, 16, "str%d", type); return buf;
  }
}

// Each pair is a nesting level, as one digit, and the text of the line. write_dta turns the digit
// into a number, so "2" becomes level 2, which shows as two tabs in legible output and has no
// effect otherwise.
const char *const dtd_lines[][2] = {
    {"0", "<!DOCTYPE dta ["},
    {"1", "<!ELEMENT dta (header, descriptors,"},
    {"2", "variable_labels, expansion,"},
    {"2", "data, value_labels)>"},
    {"1", "<!ELEMENT header (ds_format, byteorder,"},
    {"2", "filetype, nvar, nobs, data_label,"},
    {"2", "time_stamp)>"},
    {"1", "<!ELEMENT ds_format (#PCDATA)>"},
    {"1", "<!ELEMENT byteorder (#PCDATA)>"},
    {"1", "<!ELEMENT filetype (#PCDATA)>"},
    {"1", "<!ELEMENT nvar (#PCDATA)>"},
    {"1", "<!ELEMENT nobs (#PCDATA)>"},
    {"1", "<!ELEMENT data_label (#PCDATA)>"},
    {"1", "<!ELEMENT time_stamp (#PCDATA)>"},
    {"1", "<!ELEMENT descriptors (typelist, varlist,"},
    {"2", "srtlist, fmtlist, lbllist)>"},
    {"1", "<!ELEMENT typelist (type)+>"},
    {"1", "<!ELEMENT type (#PCDATA)>"},
    {"1", "<!ATTLIST type varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT varlist (variable)+>"},
    {"1", "<!ELEMENT variable EMPTY>"},
    {"1", "<!ATTLIST variable varname ID #REQUIRED>"},
    {"1", "<!ELEMENT srtlist (sort)*>"},
    {"1", "<!ELEMENT sort EMPTY>"},
    {"1", "<!ATTLIST sort varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT fmtlist (fmt)+>"},
    {"1", "<!ELEMENT fmt (#PCDATA)>"},
    {"1", "<!ATTLIST fmt varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT lbllist (lblname)*>"},
    {"1", "<!ELEMENT lblname (#PCDATA)>"},
    {"1", "<!ATTLIST lblname varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT variable_labels (vlabel)*>"},
    {"1", "<!ELEMENT vlabel (#PCDATA)>"},
    {"1", "<!ATTLIST vlabel varname IDREF #REQUIRED>"},
    {"1", "<!ELEMENT expansion (char)*>"},
    {"1", "<!ELEMENT char (#PCDATA)>"},
    {"1", "<!ATTLIST char name  NMTOKEN #REQUIRED>"},
    {"1", "<!ATTLIST char vname NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT data (o)*>"},
    {"1", "<!ELEMENT o (v)*>"},
    {"1", "<!ATTLIST o num NMTOKEN #IMPLIED>"},
    {"1", "<!ELEMENT v (#PCDATA)*>"},
    {"1", "<!ATTLIST v varname IDREF #IMPLIED>"},
    {"1", "<!ELEMENT value_labels (vallab)*>"},
    // An empty set is written without labels, so none must be allowed.
    {"1", "<!ELEMENT vallab (label)*>"},
    {"1", "<!ATTLIST vallab name  NMTOKEN #REQUIRED>"},
    {"1", "<!ELEMENT label (#PCDATA)>"},
    {"1", "<!ATTLIST label value NMTOKEN #REQUIRED>"},
    {"0", "]>"},
};

// US-ASCII holds for escaped text because xml_escape writes bytes above 127 as character
// references.
const char *const declaration = "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>";

// The value-label sets, oldest first.
std::vector<void *> label_sets() {
  std::vector<void *> sets;
  char nm[OBJ_NAME_MAX + 1];
  for (void *p = obj_iterate(nullptr, nm, VLAB_OBJTYPE, nullptr); p;
       p = obj_iterate(p, nm, VLAB_OBJTYPE, nullptr))
    sets.push_back(p);
  // The walk's order is reversed by building the result from the back: sets met as C, B, A are
  // returned as A, B, C.
  return std::vector<void *>(sets.rbegin(), sets.rend());
}

// Returns 1 when poll_step asks to stop, leaving the document half built for the caller to
// abandon. A write failure still returns 0 and is reported through o->failed, so the caller has to
// check both.
int write_dta(XmlOut *o) {
  const std::vector<int> &vars = o->vars;
  line(o, 0, declaration);
  if (o->dtd)
    for (const auto &d : dtd_lines) line(o, d[0][0] - '0', d[1]);
  line(o, 0, "<dta>");
  // The header comes before the data, so the observations are counted in a pass of their own.
  // Range and cmd_touse test must match those of the data loop below, or nobs would disagree with
  // the number of o elements.
  int32_t nobs = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
    if (cmd_touse(i)) ++nobs;
  char stamp[18];
  dta_timestamp(stamp);
  line(o, 1, "<header>");
  line(o, 2, "<ds_format>113</ds_format>");
  line(o, 2, "<byteorder>LOHI</byteorder>");
  line(o, 2, "<filetype>1</filetype>");
  line(o, 2, "<nvar>" + std::to_string(vars.size()) + "</nvar>");
  line(o, 2, "<nobs>" + std::to_string(nobs) + "</nobs>");
  line(o, 2, "<data_label>" + xml_escape(data_label, true) + "</data_label>");
  line(o, 2, "<time_stamp>" + trim(stamp) + "</time_stamp>");
  line(o, 1, "</header>");

  line(o, 1, "<descriptors>");
  char tb[16];
  line(o, 2, "<typelist>");
  for (int v : vars) {
    if (poll_step()) return 1;
    line(o, 3, std::string("<type varname='") + var_table.names[v - 1] + "'>" +
                   type_name(var_table.types[v - 1], tb) + "</type>");
  }
  line(o, 2, "</typelist>");
  line(o, 2, "<varlist>");
  for (int v : vars) line(o, 3, std::string("<variable varname='") + var_table.names[v - 1] + "'/>");
  line(o, 2, "</varlist>");
  line(o, 2, "<srtlist>");
  // The leading keys among the variables written: a key not written ends it.
  for (int k = 0; var_table.sort_list[k] > 0 && k < var_table.count; ++k) {
    int s = var_table.sort_list[k];
    bool written = false;
    for (int v : vars) written = written || v == s;
    // With data sorted by a, b, c and only a and c written, the list holds a alone: without b, the
    // rows are not known to be in order of c within a.
    if (!written) break;
    line(o, 3, std::string("<sort varname='") + var_table.names[s - 1] + "'/>");
  }
  line(o, 2, "</srtlist>");
  line(o, 2, "<fmtlist>");
  for (int v : vars)
    line(o, 3, std::string("<fmt varname='") + var_table.names[v - 1] + "'>" +
                   var_table.formats[v - 1] + "</fmt>");
  line(o, 2, "</fmtlist>");
  line(o, 2, "<lbllist>");
  for (int v : vars)
    line(o, 3, std::string("<lblname varname='") + var_table.names[v - 1] + "'>" +
                   var_table.label_names[v - 1] + "</lblname>");
  line(o, 2, "</lbllist>");
  line(o, 1, "</descriptors>");

  line(o, 1, "<variable_labels>");
  char lab[DATA_LABEL_SIZE + 1];
  for (int v : vars) {
    if (poll_step()) return 1;
    line(o, 2, std::string("<vlabel varname='") + var_table.names[v - 1] + "'>" +
                   xml_escape(varlab_get_n(v, lab, sizeof lab), true) + "</vlabel>");
  }
  line(o, 1, "</variable_labels>");

  line(o, 1, "<expansion>");
  {
    // One buffer serves the whole walk; each char_next call refills it along with owner and name,
    // so a line must be finished before the next step.
    std::vector<char> text((size_t)CHAR_TEXT_MAX + 1);
    char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
    for (void *c = char_next(nullptr, nullptr, owner, name, text.data()); c;
         c = char_next(c, nullptr, owner, name, text.data())) {
      if (poll_step()) return 1;
      line(o, 2, "<char name='" + xml_escape(name) + "' vname='" + xml_escape(owner) + "'>" +
                     xml_escape(text.data(), true) + "</char>");
    }
  }
  line(o, 1, "</expansion>");

  line(o, 1, "<data>");
  int32_t count = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    ++count;
    // num counts the observations written, not their place in the dataset: if 2 and 5 are selected
    // they get 1 and 2.
    line(o, 2, o->legible ? "<o num='" + std::to_string(count) + "'>" : std::string("<o>"));
    for (int v : vars) {
      std::string &row = line_begin(o, 3);
      if (o->legible) {
        row += "<v varname='";
        row += var_table.names[v - 1];
        row += "'>";
      } else {
        row += "<v>";
      }
      append_dta_value(row, v, i);
      row += "</v>";
      line_end(o);
    }
    line(o, 2, "</o>");
    // Ends the loop early once a flush has failed. The closing lines are still built, but flush
    // discards them.
    if (o->failed) break;
  }
  line(o, 1, "</data>");

  line(o, 1, "<value_labels>");
  for (void *p : label_sets()) {
    if (poll_step()) return 1;
    const ValueLabelSet *set = static_cast<const ValueLabelSet *>(p);
    line(o, 2, std::string("<vallab name='") + obj_head(p)->name + "'>");
    // Stays false when every label text in the set is empty, or the set has no entries; the vallab
    // element is then written with nothing inside. One non-empty text is enough for all entries to
    // be written, the empty ones included.
    bool any = false;
    for (int32_t k = 0; k < vlab_n(set); ++k) {
      const char *t;
      vlab_entry(set, k, &t, nullptr);
      any = any || *t;
    }
    for (int32_t k = 0; any && k < vlab_n(set); ++k) {
      double value;
      std::vector<char> text(32002);
      vlab_entry_chk(set, k, &value, text.data(), text.size());
      // Labels can be attached to missing values as well, so a value may come out as ".a" instead
      // of an integer.
      const std::string vt = is_missing(value) ? missing_text(value) : integer_text(value);
      line(o, 3, "<label value='" + vt + "'>" + xml_escape(text.data(), true) + "</label>");
    }
    line(o, 2, "</vallab>");
  }
  line(o, 1, "</value_labels>");
  line(o, 0, "</dta>");
  return 0;
}

// Keeps the same contract as write_dta: 1 for a stop, otherwise 0 with any write failure left in
// o->failed.
int write_workbook(XmlOut *o) {
  const std::vector<int> &vars = o->vars;
  line(o, 0, "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?>");
  line(o, 0, "<?mso-application progid=\"Excel.Sheet\"?>");
  line(o, 0, "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(o, 0, " xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
  line(o, 0, " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
  line(o, 0, " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(o, 1, " xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
  line(o, 1, "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
  for (const char *p : {"Author", "LastAuthor", "Created", "LastSaved", "Company", "Version"})
    line(o, 2, std::string("<") + p + "></" + p + ">");
  line(o, 1, "</DocumentProperties>");
  line(o, 1, "<ExcelWorkbook  xmlns=\"urn:schemas-microsoft-com:office:excel\">");
  line(o, 2, "<ProtectStructure>False</ProtectStructure>");
  line(o, 2, "<ProtectWindows>False</ProtectWindows>");
  line(o, 1, "</ExcelWorkbook>");
  line(o, 1, "<Styles>");
  // The heading cells below refer to this style by its ID, so the two must change together.
  line(o, 2, "<Style ss:ID=\"s1\">");
  line(o, 3, "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>");
  line(o, 3, "<Font ss:Bold=\"1\"/>");
  line(o, 3, "<NumberFormat/>");
  line(o, 2, "</Style>");
  line(o, 1, "</Styles>");
  line(o, 1, "<Names>");
  line(o, 1, "</Names>");
  line(o, 1, "<Worksheet ss:Name=\"Sheet1\">");
  // One row for the headings plus last - first + 1 observations: a range of 3 to 10 gives 9.
  // Observations that cmd_touse skips are included, which makes this an upper bound. The cast
  // comes first so that the sum is done in 64 bits.
  const int64_t rows = (int64_t)obs_range.last - obs_range.first + 2;
  line(o, 2, "<Table ss:ExpandedColumnCount=\"" + std::to_string(vars.size()) +
                 "\" ss:ExpandedRowCount=\"" + std::to_string(rows) + "\"");
  line(o, 2, " x:FullColumns=\"1\" x:FullRows=\"1\">");
  line(o, 3, "<Row>");
  for (int v : vars)
    line(o, 4, std::string("<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">") +
                   var_table.names[v - 1] + "</Data></Cell>");
  line(o, 3, "</Row>");
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    line(o, 3, "<Row>");
    for (int v : vars) {
      if (poll_step()) return 1;
      const int type = var_table.types[v - 1];
      std::string &cell = line_begin(o, 4);
      cell += "<Cell>";
      if (type_is_str(type)) {
        char buf[TYPE_STR_MAX + 2];
        // The cut to 511 characters comes before the trimming, so leading blanks count towards it.
        const size_t len = string_cell(v, i, buf);
        // Blanks at either end are not written.
        size_t a = 0, b = len;
        while (a < b && buf[a] == ' ') ++a;
        while (b > a && buf[b - 1] == ' ') --b;
        cell += "<Data ss:Type=\"String\">";
        // For "  ab " a ends at 2 and b at 4, giving two characters. A cell of blanks alone leaves
        // a equal to b, and an empty String value is written.
        xml_escape_append(cell, buf + a, b - a, true);
        cell += "</Data>";
      } else {
        const double x = data_getnum(v, i);
        // A missing number leaves an empty Cell element. The element itself must stay, because
        // cells carry no column index and the later ones would shift left.
        if (!is_missing(x)) {
          cell += "<Data ss:Type=\"Number\">";
          append_number(cell, type, x, 6);
          cell += "</Data>";
        }
      }
      cell += "</Cell>";
      line_end(o);
    }
    line(o, 3, "</Row>");
    if (o->failed) break;
  }
  line(o, 2, "</Table>");
  line(o, 2, "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">");
  line(o, 3, "<ProtectedObjects>False</ProtectedObjects>");
  line(o, 3, "<ProtectedScenarios>False</ProtectedScenarios>");
  line(o, 2, "</WorksheetOptions>");
  line(o, 1, "</Worksheet>");
  line(o, 0, "</Workbook>");
  return 0;
}

// Opens the target, runs one of the two writers, then either puts the file in place or abandons
// it. The S_FN macros and the recent-file entry are set after a successful close, so a failed save
// leaves them alone.
int xmlsave_write(XmlOut *o, const std::string &path, bool replace, bool excel) {
  std::string name(path);
  name.resize(name.size() + 2, '\0');
  file_write_reset();
  const int fd = file_open(name.data(), FO_WRITE | FO_QUIET | (replace ? FO_REPLACE : 0));
  // A negative result is an error code with its sign turned, hence the minus.
  if (fd < 0) return file_error(-fd, path.c_str());
  o->fd = fd;
  int rc = excel ? write_workbook(o) : write_dta(o);
  // Writes what is left below the threshold; a document smaller than 65536 bytes reaches the file
  // here for the first time. It has to come before the test of o->failed, since this write can
  // fail too.
  if (rc == 0) flush(o);
  file_write_reset();
  // A stop takes precedence over a write failure: its code is returned without the I/O message.
  if (rc || o->failed) {
    file_abandon(fd);
    if (rc) return rc;
    out_line_in(OUT_ERROR, {"I/O error on write"});
    return 693;
  }
  if (file_close(fd) != 0) {
    // An existing target can still turn up at this point, after a successful open, and is reported
    // as 602 instead of an I/O error. errno has to be read before another call can change it.
    if (errno == EEXIST) return file_error(602, path.c_str());
    out_line_in(OUT_ERROR, {"I/O error on write"});
    return 693;
  }
  file_error(697, path.c_str());
  (void)macro_set("S_FN", path.c_str());
  recent_setpending(path.c_str());
  char stamp[18];
  dta_timestamp(stamp);
  (void)macro_set("S_FNDATE", stamp);
  return 0;
}

}  // namespace

// Parses the command line, checks it, and passes the result to xmlsave_write. All checks come
// before the file is opened, so a mistake in the options leaves the target untouched.
int xmlsave_cmd() {
  const bool has_using = xml_has_using();
  // Without the keyword, the token is supplied here so that cmd_parse meets a file name after
  // "using" in both forms. This has to happen before cmd_parse runs.
  if (!has_using) tok_pushback("using");
  cmd_state.varlist_mode = has_using ? 1 : 0;
  cmd_state.existing_vars = 1;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  if (int rc = cmd_parse()) return rc;
  XmlOut o;
  // Takes the first count entries, in their parsed order, which becomes the order of the columns.
  o.vars.assign(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);
  if (o.vars.empty()) return err_report(111);
  // Tests the dataset as a whole, not the selection. If a condition excludes every observation the
  // file is still written, in the dta form with nobs 0.
  if (dataset.N == 0) {
    (void)err_report(2000);
    return 2000;
  }
  const bool replace = opt_switch("replace", 7, 0) == 1;
  o.legible = opt_switch("legible", 3, 0) == 1;
  // Read by write_dta alone; it has no effect on a workbook.
  o.dtd = opt_switch("dtd", 3, 0) == 1;
  char doctype[40] = "";
  if (!opt_text("doctype", 3, doctype, 33)) return 9701;
  std::string dt(doctype);
  // An empty doctype is accepted and means dta, since the call below selects the workbook for
  // "excel" alone.
  if (!dt.empty() && dt != "dta" && dt != "excel") return xml_message(111, dt.c_str());
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext("xml")) return err_report(rc);
  return xmlsave_write(&o, cmd_using, replace, dt == "excel");
}
