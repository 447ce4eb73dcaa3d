// Value labels in the transport world: SAS format names classified into
// kinds (dates, times, datetimes, plain numbers, value-label sets), the
// value-label file formats.xpf written and read back, and the SAS program
// that loads a saved file and its labels into SAS.
#pragma once
#include <string>
#include <vector>

struct xpt_writer;

// A value-label set named by the saved variables, with its fitted name.
struct XptLabelSet {
  std::string name;
  char fitted[9] = {};
  bool flagged = false;
};

// The kind of a variable whose NAMESTR carries format (lower case): kind 0
// stays 0; no format keeps kind; a SAS format name gives its kind; any
// other keeps kind and, when vlabel is given and format is a valid name,
// copies it there (10 bytes) as the variable's value-label name.
int sas_format_kind(int kind, const char *format, char *vlabel);
// True when name (lower case) is a SAS format name.
bool sas_format_known(const char *name);

// The member FORMATS with one observation per labelled value of each set
// that exists and has a non-empty label.  0, or 1 after a Break.
[[nodiscard]] int xpt_write_formats(xpt_writer *w, const std::vector<XptLabelSet> &sets);
// The program text of the SAS loader for the transport file xptname.
// 0, or 1 after a Break.
[[nodiscard]] int xpt_sascode_text(const std::vector<XptLabelSet> &sets, const char *xptname,
                                   std::string &text);
// After fdause loaded the variables 1..k from xptname: the value-label file
// beside it (formats.xpf, else FORMATS.xpf) read into value-label sets,
// and the formats of the variables that use them widened.  A missing file
// is a warning.  610 for a file that is no value-label file, the store's
// codes (134, 950), the reader's.
[[nodiscard]] int xpt_read_formats(const char *xptname);
// The folder part of name through its last "/", "" when none.
std::string xpt_folder(const std::string &name);
