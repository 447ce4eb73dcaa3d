// The messages the XML commands share, the options of the current xmluse,
// and the test whether a command line names its file after "using".
#pragma once
#include <string>

// Prints the message of code (100 to 116) with its texts (either may be
// null) and returns its return code: 610 after the "not Nuvra format"
// report for the document faults, 198 for the option faults, 0 for notes.
int xml_message(int code, const char *text = nullptr, const char *text2 = nullptr);

// True when the rest of the command line begins with a clause word or holds
// the word "using" later; the tokenizer position is restored.
bool xml_has_using();

// The options of the current xmluse, read by the importers.
struct XmlUseOptions {
  bool firstrow = false, missing = false, allstring = false, datestring = false,
       nocompress = false;
  std::string sheet, cells, doctype;
  bool doctype_given = false;
};
extern XmlUseOptions xml_opts;
