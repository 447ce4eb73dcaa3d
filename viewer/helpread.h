// The line reader of help, alias and keyword index files: lines end at LF or
// CR, and the other of the pair right after a line end is skipped, so CR,
// LF, CR LF and LF CR each end one line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum : int { HLREAD_END = 0, HLREAD_LINE = 1, HLREAD_PIECE = 2 };

struct HelpReader {
  int fd;
  std::vector<char> buf;
  int pos = 0;
  int left = 0;
  char skip = 0;      // the line end skipped after the one seen last
  bool ended = false;

  explicit HelpReader(int f);
  // The next line (without its end) into line: HLREAD_LINE; HLREAD_PIECE
  // when max characters came without a line end (the rest comes next);
  // HLREAD_END at the end of the file.  A last line without its line end
  // is still returned.
  int read(std::string &line, size_t max);

 private:
  int next_byte();
};
