// The XML message table and the "using" test of xmluse and xmlsave.
#include "engine/interchange/xml/xmlmessage.h"

#include <cstring>
#include <utility>

#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

// Turns a message number and up to two texts into printed lines and a return code, and holds the
// option record that the importers read. Document faults print their own line and then end in the
// shared 610 report, while a few other faults return a fixed code without it. Notes return 0
// unless a Break is pending, so a caller can pass any nonzero result straight up and otherwise
// carry on.
XmlUseOptions xml_opts;

static int report610() { return file_error(610, nullptr); }

int xml_message(int code, const char *text, const char *text2) {
  // An empty text counts as absent, like a null one; text2 is tested for null only.
  const bool t = text && *text;
  switch (code) {
    case 100:
      out_line_in(OUT_ERROR, {"data type of Excel column not consistent"});
      out_note({"specifying the ", "missing", " option will import ",
                "inconsistent values as missing data"});
      out_note({"while the allstring option will import all ", "as strings"});
      return report610();
    case 101:
      out_line_in(OUT_ERROR, {"malformed XML document"});
      if (t) out_line_in(OUT_ERROR, {text});
      return report610();
    case 102:
      // For example, 102 with "varname" and "sort" prints "could not find varname attribute in tag
      // sort".
      if (t) out_line_in(OUT_ERROR, {"could not find ", text, " attribute",
                                     text2 ? " in tag " : "", text2 ? text2 : ""});
      else out_line_in(OUT_ERROR, {"could not find ", "attribute", text2 ? " in tag " : "",
                                   text2 ? text2 : ""});
      return report610();
    case 103:
      if (t) out_line_in(OUT_ERROR, {"variable ", text, " has no type"});
      else out_line_in(OUT_ERROR, {"variable ", "has no type"});
      return report610();
    case 104:
      out_line_in(OUT_ERROR, {t ? text : "", " is an invalid string type"});
      return report610();
    case 105:
      out_line_in(OUT_ERROR, {t ? text : "", " is an unknown type"});
      return report610();
    case 106:
    case 107:
    case 108: {
      // The three codes differ only in this phrase: 107 with "price" gives "could not set display
      // format for price".
      const char *what = code == 106 ? "could not set value label"
                         : code == 107 ? "could not set display format"
                                       : "could not set variable label";
      out_line_in(OUT_ERROR, {what, t ? " for " : "", t ? text : ""});
      return report610();
    }
    case 109:
      out_line_in(OUT_ERROR, {"could not convert plain text to ", "XML-compatible text"});
      if (t) out_line_in(OUT_ERROR, {text});
      return 109;
    case 110:
      out_line_in(OUT_ERROR, {"display format is too long"});
      return report610();
    case 111:
      out_line_in(OUT_ERROR, {"invalid DTD specification", t ? " " : "", t ? text : ""});
      return 198;
    case 112:
      out_note({"(excel sheet ", t ? text : "", t ? " " : "", "not found; no data loaded)"});
      // A pending Break turns the note's 0 into 1, so a caller that tests for nonzero stops here
      // too.
      return break_pending ? 1 : 0;
    case 113: {
      // The option and the doctype in the result style, the rest as text.
      const unsigned char saved = out_class;
      // With "firstrow" and "dta" the pieces join to "(firstrow option ignored when using dta
      // doctype)".
      const std::pair<unsigned char, const char *> pieces[] = {
          {OUT_TEXT, "("},        {OUT_RESULT, t ? text : ""}, {OUT_TEXT, " option ignored when using "},
          {OUT_RESULT, text2 ? text2 : ""}, {OUT_TEXT, " doctype)"}};
      for (const auto &[cls, piece] : pieces) {
        out_class = cls;
        out_apply_class();
        out_text(piece);
      }
      out_newline();
      // The output class is shared state, so the caller's class must be put back and applied
      // again, or later output would keep the style of the last piece.
      out_class = saved;
      out_apply_class();
      return break_pending ? 1 : 0;
    }
    case 114:
      out_line_in(OUT_ERROR, {"invalid cell range"});
      return 198;
    case 115:
      out_line_in(OUT_ERROR, {t ? text : "unrecognizable", " XML doctype"});
      return 198;
    case 116:
      out_note({"(more ", t ? text : "", " in requested cell range than in data)"});
      return break_pending ? 1 : 0;
    default:
      // An unlisted code comes back unchanged and prints nothing.
      return code;
  }
}

bool xml_has_using() { return cmd_using_form(true); }
