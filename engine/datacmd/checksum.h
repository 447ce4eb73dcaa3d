// checksum and the ".sum" routines the download check shares with it.
#pragma once
#include <cstddef>
#include <cstdint>

struct SumRecord {
  uint32_t version;   // 1 when computed here
  uint32_t checksum;  // the POSIX cksum CRC
  uint32_t filelen;   // the bytes summed, as a 32-bit count
};

// checksum [using] filename [, saving(file[, replace]) | save [replace]].
[[nodiscard]] int checksum_cmd();
// The CRC register over n more bytes, and the final value after feeding the
// length (least significant byte first) and taking the complement.
uint32_t sum_crc(uint32_t crc, const unsigned char *p, size_t n);
uint32_t sum_finish(uint32_t crc, uint32_t length);
// What the readers below give for a read a Break broke off: no read error.
constexpr int SUM_BROKEN = 4;
// Sums a descriptor to its end: 0, 2 on a read error, SUM_BROKEN (rec
// untouched unless 0).
int sum_stream(int fd, SumRecord *rec);
// Sums a file (URLs refused): 0, 1 not opened, 2 read error, SUM_BROKEN.
int sum_file(const char *name, SumRecord *rec);
// Reads a ".sum" file: 0, 1 not opened, 2 read failed or 100 bytes or more,
// 3 not three unsigned numbers, SUM_BROKEN.
int sum_read(const char *name, SumRecord *rec);
// True only when the reference has version 1 and another length or sum.
bool sum_differs(const SumRecord &computed, const SumRecord &reference);
// The last "." of a name, or the name's start when there is none (or only
// at its first character).
const char *path_last_dot(const char *name);
