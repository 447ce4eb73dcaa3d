// Checksums of files: the record, the CRC and length of a file by the POSIX
// cksum algorithm, and the one-line ".sum" files that hold them.
#pragma once
#include <cstddef>
#include <cstdint>

struct ChecksumRecord {
  uint32_t version = 0;
  uint32_t checksum = 0;
  uint64_t length = 0;  // bytes
};

// The cksum CRC of n bytes continued from crc (start at 0), without the
// length and the final complement.
uint32_t sum_crc_update(uint32_t crc, const unsigned char *data, size_t n);
// The finished checksum of a byte stream of length bytes whose CRC is crc.
uint32_t sum_crc_finish(uint32_t crc, uint64_t length);

// Reads fd to its end: version 1, the checksum and the length into rec.
// True on a read error (rec not filled).
bool sum_stream(int fd, ChecksumRecord *rec);
// Sums a local file, opened quietly (URLs refused, no download check): 0,
// 1 when it cannot be opened, 2 on a read error.
[[nodiscard]] int sum_file(const char *name, ChecksumRecord *rec);
// Reads a ".sum" file (a URL is downloaded first): 0, 1 when it cannot be
// opened, 2 on a read error or when it holds 100 bytes or more, 3 when it
// does not begin with three unsigned numbers (version, length, checksum).
[[nodiscard]] int sum_read(const char *name, ChecksumRecord *rec);
// True when the reference is of version 1 and its length or checksum
// differs from the computed record's; other versions never differ.
bool sum_differs(const ChecksumRecord &computed, const ChecksumRecord &reference);
// The position of the last "." of name; the start of name when there is
// none, or only at its first character.
const char *path_last_dot(const char *name);
