// Records what the output layer shows: each write with its text, its mode
// (0 literal in the class style, 1 markup, 2 literal as is) and its class.
#pragma once
#include <string>
#include <vector>

struct RecordedWrite {
  std::string text;
  int mode;
  unsigned char cls;
};

class OutputRecorder {
 public:
  OutputRecorder();   // starts recording, output class text, threshold 0
  ~OutputRecorder();  // stops recording
  std::vector<RecordedWrite> writes;
  std::string all() const;     // every recorded text joined
  std::string literal() const; // the literal (mode 0 and 2) texts joined
  void clear() { writes.clear(); }
};
