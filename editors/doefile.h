// The Do-file Editor's files: the save dialog's filters and the extension
// a typed name takes, the Rich Text rule by the name, titles, and reading
// and writing documents as plain text (CR LF lines) or Rich Text within the
// editor's limits.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editors/rtfsub.h"

struct DoeFilter {
  const char *desc, *pattern, *ext;  // ext "" for All Files
};
constexpr int DOE_FILTERS = 8;
extern const DoeFilter doe_filters[DOE_FILTERS];
// The Rich Text filter's index.
constexpr int DOE_FILTER_RTF = 6;

// True when the path, trailing white space removed, ends in ".rtf".
bool doe_is_rtf_name(std::string_view path);
// The text after the last "/" (the whole path without one).
std::string doe_title_of(std::string_view path);
// A name without an extension takes the chosen filter's.
std::string doe_with_filter_ext(std::string name, int filter);
// A chosen name longer than the file layer takes: the stop box, false.
bool doe_name_ok(const std::string &path);

// How a file is read: replacing the text or inserted; whether the limit
// holds for opening; whether a file that cannot be opened is passed over
// without a message (the framed Insert File).
struct DoeReadRequest {
  bool insert = false;
  bool limited = true;
  bool quiet_open = false;
  bool rich = false;
  int64_t current = 0;  // Insert File: the text's length less the selection
  uint32_t owner = 0;   // the window its boxes belong to (0: the main window)
};
// Reads path into out; false after the stop box of the refusal (or none
// for a quiet failure to open).  Sizes are taken in 64 bits, so every size
// from 131072 up gets the limit's message.
[[nodiscard]] bool doe_read_file(const std::string &path, const DoeReadRequest &req, RtfDoc *out);
// Writes the document, Rich Text or plain text with CR LF lines; false
// after the stop box "Could not open" path "for writing.".
[[nodiscard]] bool doe_write_file(const std::string &path, const RtfDoc &doc, bool rich);
