// xmluse: reads its options into xml_opts, finds the document type from the
// markers of the file's text, runs the importer and, when that fails,
// leaves an empty dataset without value labels.
#include "engine/interchange/xml/xmluse.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interchange/xml/xmldta.h"
#include "engine/interchange/xml/xmlmessage.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/bridge.h"

namespace {
// Each searched as an exact substring of the text.
const char *const excel_markers[] = {"progid=\"Excel.Sheet\"",
                                     "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""};
const char *const dta_markers[] = {"<byteorder>", "<ds_format>"};
constexpr size_t MARKER_KEEP = 52;  // the longest marker less one

// A word option's value without the quotes of a quoted string.
std::string opt_word(const char *name, int minlen) {
  // The value comes back empty when opt_text does not deliver one, so callers test for an empty
  // string instead of a code.
  char buf[40] = "";
  if (!opt_text(name, minlen, buf, 35)) return "";
  std::string v(buf);
  // The size tests keep a value that is a single quote character from counting as both its own
  // opening and closing quote, which would make the substr length wrap round.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  else if (v.size() >= 4 && v.compare(0, 2, "`\"") == 0 && v.compare(v.size() - 2, 2, "\"'") == 0)
    v = v.substr(2, v.size() - 4);
  // More than 32 characters after unquoting count as no value, so the option then looks absent to
  // the caller.
  if (v.size() > 32) v.clear();
  return v;
}
}  // namespace

// Reads the file piece by piece until a marker turns up. xml_opts.doctype is set just on success
// and keeps its earlier value on every failure; the descriptor is closed on each way out once it
// is open.
int xml_detect_doctype(const char *filename) {
  std::string name(filename);
  name.resize(name.size() + 2, '\0');
  int fd = file_open(name.data(), FO_READ | FO_QUIET | FO_SEARCH);
  if (fd < 0) return file_error(603, filename);
  xml_reader r;
  r.fd = fd;
  for (;;) {
    if (const int status = xml_read_more(&r); status != 1) {
      file_close(fd);
      return status == XML_BROKEN ? 1 : xml_message(115);
    }
    const std::string_view text(r.data, r.len);
    const char *found = nullptr;
    // The workbook markers are tried first, and a hit there switches off the search below, so
    // "excel" wins when one buffer holds markers of both kinds.
    for (const char *m : excel_markers)
      if (!found && text.find(m) != std::string_view::npos) found = "excel";
    for (const char *m : dta_markers)
      if (!found && text.find(m) != std::string_view::npos) found = "dta";
    if (found) {
      xml_opts.doctype = found;
      file_close(fd);
      return 0;
    }
    // A marker may straddle two reads: its first part is kept.
    r.pos = r.len > MARKER_KEEP ? r.len - MARKER_KEEP : 0;
  }
}

// Checks in the order existence, document type, import, so that a missing file is reported as 601
// before an attempt to open it can give 603.
int xmluse_load(const char *filename) {
  struct stat st;
  if (stat(filename, &st) != 0) return file_error(601, filename);
  if (!xml_opts.doctype_given) {
    if (int rc = xml_detect_doctype(filename)) return rc;
    out_note({"(using doctype(", xml_opts.doctype.c_str(), ") for ", filename, ")"});
    out_flush();
  } else {
    // Detection overwrites xml_opts.doctype, so the user's word is copied first. With
    // doctype(excel) and a file that holds <ds_format>, the two differ and the result is 115.
    std::string given = xml_opts.doctype;
    if (int rc = xml_detect_doctype(filename)) return rc;
    if (xml_opts.doctype != given) return xml_message(115, "incompatible");
  }
  if (xml_opts.doctype == "dta") return xml_import_dta(filename);
  return xml_import_workbook(filename);
}

int xmluse_cmd() {
  cmd_clear_option();
  const bool has_using = xml_has_using();
  // Without the word, the bare filename is turned into the using form, so that one cmd_parse call
  // serves both ways of writing the command.
  if (!has_using) tok_pushback("using");
  cmd_state.varlist_mode = has_using ? 1 : 3;
  cmd_state.existing_vars = 1;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  cmd_state.in_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  if (int rc = cmd_parse()) return rc;
  if (dataset.N > 0) return err_report(18);
  // Starts from the defaults, so that no option of an earlier xmluse carries over into this one.
  xml_opts = XmlUseOptions{};
  (void)opt_switch("clear", 5, 0);
  xml_opts.firstrow = opt_switch("firstrow", 5, 0) == 1;
  xml_opts.missing = opt_switch("missing", 4, 0) == 1;
  xml_opts.allstring = opt_switch("allstring", 3, 0) == 1;
  xml_opts.datestring = opt_switch("datestring", 4, 0) == 1;
  xml_opts.nocompress = opt_switch("nocompress", 6, 0) == 1;
  xml_opts.sheet = opt_word("sheet", 5);
  xml_opts.cells = opt_word("cells", 4);
  xml_opts.doctype = opt_word("doctype", 3);
  if (!xml_opts.doctype.empty()) {
    if (xml_opts.doctype != "dta" && xml_opts.doctype != "excel") {
      return xml_message(111, xml_opts.doctype.c_str());
    }
    // Tells xmluse_load to check the file against this word instead of choosing the type itself.
    xml_opts.doctype_given = true;
  }
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext("xml")) return err_report(rc);
  std::string path(cmd_using);
  int rc = xmluse_load(path.c_str());
  // A failure may come after variables and observations were created, so whatever was built is
  // thrown away together with the pending recent filename.
  if (rc) {
    data_clear(true);
    recent_setpending("");
  }
  cmd_state.nvars_visible = var_table.count;
  return rc;
}
