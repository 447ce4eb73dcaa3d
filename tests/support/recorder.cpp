// Output recorder for tests.
#include "support/recorder.h"

#include "engine/output/output.h"

// The output layer's tap feeds an OutputRecorder: its constructor hands out_set_tap the record
// callback and its own address, each tapped write is appended to writes, and the destructor sets
// the tap to null.
static void record(void *user, const char *text, int mode, unsigned char cls) {
  static_cast<OutputRecorder *>(user)->writes.push_back({text, mode, cls});
}

OutputRecorder::OutputRecorder() {
  out_class = OUT_TEXT;
  out_threshold = 0;
  out_set_tap(record, this);
}
OutputRecorder::~OutputRecorder() { out_set_tap(nullptr, nullptr); }

std::string OutputRecorder::all() const {
  std::string s;
  for (auto &w : writes) s += w.text;
  return s;
}
std::string OutputRecorder::literal() const {
  std::string s;
  for (auto &w : writes)
    if (w.mode != 1) s += w.text;
  return s;
}
