// Data signatures: a short text that summarises the stored bytes of chosen
// variables over chosen observations, so that a program can tell later
// whether the data changed.  A checksum for noticing change, not a digest.
#pragma once
#include <cstddef>
#include <cstdint>

struct DataSignature {
  uint32_t sum1 = 0;    // first folds of the packed rows, mixed
  uint32_t sum2 = 0;    // second folds (fast form: windows of the first), mixed
  uint32_t names = 0;   // names checksum, 0 unless names are included
  int32_t k = 0;        // variables
  int32_t N = 0;        // observations used
  uint8_t with_names = 0;  // set by the caller when the names count
};

// Longest text sig_format writes, with its NUL.
constexpr size_t SIG_TEXT_SIZE = 64;

// Fills sig over the k variables of list (1-based) and observations first to
// last; with a selection variable (sel > 0) only those whose byte in it is
// not 0.  full picks the careful second sum.  0, or 1 when memory for the
// table or the row cannot be had (the caller reports 909).
[[nodiscard]] int sig_compute(DataSignature *sig, const int32_t *list, int32_t k, int32_t first,
                              int32_t last, int32_t sel, bool full);
// "%d:%d(%u):%u:%u" with names, else "%d:%d:%u:%u", into buf.
char *sig_format(char *buf, size_t size, const DataSignature &sig);
