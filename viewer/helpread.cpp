// The line reader of help, alias and keyword index files, through the file
// layer's reads in blocks of 8192 bytes.
#include "viewer/helpread.h"

#include "engine/core/filexfer.h"

constexpr int HELPREAD_BLOCK = 8192;

HelpReader::HelpReader(int f) : fd(f), buf(HELPREAD_BLOCK) {}

int HelpReader::next_byte() {
  if (left == 0) {
    if (ended) return -1;
    const int64_t got = file_read(fd, buf.data(), HELPREAD_BLOCK);
    if (got <= 0) {
      ended = true;
      return -1;
    }
    pos = 0;
    left = (int)got;
  }
  --left;
  return (unsigned char)buf[pos++];
}

int HelpReader::read(std::string &line, size_t max) {
  line.clear();
  for (;;) {
    const int c = next_byte();
    if (c < 0) break;
    if (skip && c == skip) continue;
    skip = 0;
    if (c == '\n' || c == '\r') {
      skip = c == '\n' ? '\r' : '\n';
      return HLREAD_LINE;
    }
    if (line.size() == max) {
      ++left;
      --pos;
      return HLREAD_PIECE;
    }
    line.push_back((char)c);
  }
  return line.empty() ? HLREAD_END : HLREAD_LINE;
}
