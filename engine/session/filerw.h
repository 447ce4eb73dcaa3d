// `file read` and `file write`: text lines into local macros and text laid
// out by directives; binary items of fixed formats in the handle's byte
// order, read into macros and scalars and written from expressions.
#pragma once
#include <cstdint>

struct FileHandle;

// One binary item format: "%Ns", "%4z", "%8z", "%1b" ... "%4bu".
struct BinarySpec {
  int32_t width;
  char kind;        // 's' string, 'z' floating point, 'b' integer
  uint8_t is_signed;
  uint8_t missing;  // integers with the dataset's missing-value codes
};
// False when text is a valid format (into *spec).
[[nodiscard]] bool bin_spec_parse(const char *text, BinarySpec *spec);

// The checks of a transfer in one direction: "may not read from write-only
// file handle NAME" / "may not write to read-only file handle NAME" (198),
// a handle that failed (691); a read-write handle is turned the right way.
[[nodiscard]] int filerw_check(FileHandle *h, const char *name, bool write);

// The subcommands, with the tokenizer after the word read or write.
[[nodiscard]] int filerw_read();
[[nodiscard]] int filerw_write();
