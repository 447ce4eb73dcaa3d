// Where the passes of a text reader that run on the worker pool cut their
// text: pieces of whole lines, one per fixed run of bytes, found in one
// parallel pass that knows, for every cut, whether a double quote is open
// there (a quoted field may hold a line end, which is then no cut).
#pragma once
#include <cstdint>
#include <vector>

// Bytes begin to end of a text: a file read by positioned reads (fd), or a
// text in memory (mem, indexed by the same offsets).
struct TextSpan {
  int fd = -1;
  const char *mem = nullptr;
  int64_t begin = 0, end = 0;
};

// The pieces, each as offsets into the text: piece k runs from cut k to
// cut k + 1, the first from begin and the last to end.  Piece k (k >= 1)
// starts right after the first line end at or after begin + k * grain (CR
// LF is one line end, a lone CR another), or where piece k + 1 starts when
// its run of bytes holds none; so a piece is empty when a line is longer
// than a run.  At begin no quote is open; every double quote opens or
// closes one.
struct TextCuts {
  std::vector<int64_t> fields;  // after line ends outside double quotes
  std::vector<int64_t> lines;   // after any line end
  int64_t failed_at = -1;       // after 691: where the first read that failed began
  int64_t pieces() const { return (int64_t)fields.size() - 1; }
};

// The cuts of span into runs of grain bytes (a constant, or a function of
// the span's size only), on every thread of the pool.  0; 1 after a Break;
// 691 when a read failed (out->failed_at then says where); 909 when the
// heap refused the runs' tables (the cuts are then not to be used).
[[nodiscard]] int textcuts_find(const TextSpan &span, int64_t grain, TextCuts *out);
