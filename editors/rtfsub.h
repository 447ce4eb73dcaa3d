// The small Rich Text subset that "Rich Text" do-files use: text with runs
// of a font face, a size and bold and italic, paragraphs as line breaks.
// The writer emits only that subset; the reader takes it from any Rich
// Text file and skips what it does not know.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RtfRun {
  int64_t start = 0, length = 0;
  std::string face;
  int points = 10;
  bool bold = false, italic = false;
};

struct RtfDoc {
  std::string text;  // lines end in "\n"
  std::vector<RtfRun> runs;
};

// Appends text in a run's format, merging with the last run when equal.
void rtf_append(RtfDoc &doc, std::string_view text, const RtfRun &format);
std::string rtf_write(const RtfDoc &doc);
// False when the data do not start a Rich Text group.
bool rtf_read(std::string_view data, RtfDoc *out);
