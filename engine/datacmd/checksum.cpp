// File checksums by the POSIX cksum algorithm (CRC-32, polynomial
// 0x04C11DB7, most significant bit first, over the bytes and then the
// length), and the ".sum" files that carry them beside downloads.
#include "engine/datacmd/checksum.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "engine/session/filelayer.h"

namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> crc_table = make_table();

// Bytes read into buf until n are read or the end: the count, -1 on error.
long read_full(int fd, unsigned char *buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, buf + got, n - got);
    if (r == 0) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += (size_t)r;
  }
  return (long)got;
}

// An unsigned decimal number at p (after blanks); false when none or too big.
template <class T>
bool take_number(const char *&p, const char *end, T *out) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p == end || *p < '0' || *p > '9') return false;
  auto [next, ec] = std::from_chars(p, end, *out);
  if (ec != std::errc()) return false;
  p = next;
  return true;
}

}  // namespace

uint32_t sum_crc_update(uint32_t crc, const unsigned char *data, size_t n) {
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ crc_table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

uint32_t sum_crc_finish(uint32_t crc, uint64_t length) {
  for (; length; length >>= 8) {
    const unsigned char b = (unsigned char)(length & 0xFF);
    crc = sum_crc_update(crc, &b, 1);
  }
  return ~crc;
}

bool sum_stream(int fd, ChecksumRecord *rec) {
  std::vector<unsigned char> buf(16384);
  uint32_t crc = 0;
  uint64_t length = 0;
  for (;;) {
    const long n = read_full(fd, buf.data(), buf.size());
    if (n < 0) return true;
    crc = sum_crc_update(crc, buf.data(), (size_t)n);
    length += (uint64_t)n;
    if ((size_t)n < buf.size()) break;
  }
  rec->version = 1;
  rec->checksum = sum_crc_finish(crc, length);
  rec->length = length;
  return false;
}

int sum_file(const char *name, ChecksumRecord *rec) {
  std::string nm(name);
  const int fd = file_open(nm.data(), FO_READ | FO_NOURL | FO_NOCHECK | FO_QUIET);
  if (fd < 0) return 1;
  const bool failed = sum_stream(fd, rec);
  (void)file_close(fd);
  return failed ? 2 : 0;
}

int sum_read(const char *name, ChecksumRecord *rec) {
  std::string nm(name);
  const int fd = file_open(nm.data(), FO_READ | FO_NOCHECK | FO_QUIET);
  if (fd < 0) return 1;
  unsigned char buf[100];
  const long n = read_full(fd, buf, sizeof buf);
  (void)file_close(fd);
  if (n < 0 || n >= (long)sizeof buf) return 2;
  const char *p = reinterpret_cast<const char *>(buf), *end = p + n;
  ChecksumRecord r;
  if (!take_number(p, end, &r.version) || !take_number(p, end, &r.length) ||
      !take_number(p, end, &r.checksum))
    return 3;
  *rec = r;
  return 0;
}

bool sum_differs(const ChecksumRecord &computed, const ChecksumRecord &reference) {
  return reference.version == 1 &&
         (reference.length != computed.length || reference.checksum != computed.checksum);
}

const char *path_last_dot(const char *name) {
  const char *dot = strrchr(name, '.');
  return dot && dot != name ? dot : name;
}
