// checksum: the POSIX cksum CRC and the byte length of a file, displayed
// with stored results or written as a one-line ".sum" file; and the
// routines that the download check shares (sum_file, sum_read, sum_differs).
#include "engine/datacmd/checksum.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/urlcopy.h"

namespace {

// The table of the CRC-32 polynomial 0x04C11DB7, most significant bit first.
constexpr std::array<uint32_t, 256> crc_table = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; i++) {
    // The index is placed in the top byte and shifted out bit by bit. For i = 1 seven shifts give
    // 0x80000000, and the eighth drops that bit and leaves the polynomial itself, so t[1] is
    // 0x04C11DB7.
    uint32_t c = i << 24;
    for (int k = 0; k < 8; k++) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    t[i] = c;
  }
  return t;
}();

inline uint32_t crc_byte(uint32_t crc, unsigned char b) {
  // The register's top byte, combined with the new byte, picks the table entry; the other three
  // bytes move up by one.
  return (crc << 8) ^ crc_table[((crc >> 24) ^ b) & 0xFF];
}

}  // namespace

uint32_t sum_crc(uint32_t crc, const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; i++) crc = crc_byte(crc, p[i]);
  return crc;
}

uint32_t sum_finish(uint32_t crc, uint32_t length) {
  // Only the bytes up to the highest nonzero one are fed: a length of 300 (0x12C) feeds 0x2C and
  // then 0x01. A length of 0 feeds none, so an empty file ends as the complement of 0, 4294967295.
  for (uint32_t n = length; n; n >>= 8) crc = crc_byte(crc, (unsigned char)(n & 0xFF));
  return ~crc;
}

int sum_stream(int fd, SumRecord *rec) {
  unsigned char buf[16384];
  uint32_t crc = 0, len = 0;
  for (;;) {
    const int64_t got = file_read(fd, buf, sizeof buf);
    // A Break is told apart from a failed read, so that checksum_cmd can end with code 1 and not
    // report a read error.
    if (got == -EINTR) return SUM_BROKEN;
    if (got < 0) return 2;
    if (got == 0) break;
    crc = sum_crc(crc, buf, (size_t)got);
    len += (uint32_t)got;  // a 32-bit count, as the ".sum" format keeps it
  }
  // The record is filled only after the whole stream was read, which is what leaves it untouched
  // on the returns above.
  rec->version = 1;
  rec->checksum = sum_finish(crc, len);
  rec->filelen = len;
  return 0;
}

int sum_file(const char *name, SumRecord *rec) {
  std::string nm = name;
  const int fd = file_open(nm.data(), FO_READ | FO_QUIET | FO_NOURL | FO_NOCHECK);
  if (fd < 0) return 1;
  const int rc = sum_stream(fd, rec);
  file_close(fd);
  return rc;
}

int sum_read(const char *name, SumRecord *rec) {
  std::string nm = name;
  const int fd = file_open(nm.data(), FO_READ | FO_QUIET | FO_NOCHECK);
  if (fd < 0) return 1;
  char buf[101];
  // One read of up to 100 bytes: getting all 100 means the file is too long for a sum line and is
  // refused below. The extra byte of buf holds the terminator.
  const int64_t got = file_read(fd, buf, 100);
  file_close(fd);
  if (got == -EINTR) return SUM_BROKEN;
  if (got < 0 || got >= 100) return 2;
  buf[got] = 0;
  unsigned long v[3];
  const char *p = buf;
  for (unsigned long &x : v) {
    while (*p == ' ') p++;
    // strtoul would accept a sign or other white space, so a digit is required first. What follows
    // the third number, such as the line's newline, is not looked at.
    if (*p < '0' || *p > '9') return 3;
    char *end;
    x = strtoul(p, &end, 10);
    if (x > 0xFFFFFFFFul) return 3;
    p = end;
  }
  // The file's order is version, length, checksum, as write_sum prints it; SumRecord has the last
  // two the other way round.
  rec->version = (uint32_t)v[0];
  rec->filelen = (uint32_t)v[1];
  rec->checksum = (uint32_t)v[2];
  return 0;
}

bool sum_differs(const SumRecord &computed, const SumRecord &reference) {
  return reference.version == 1 &&
         (reference.filelen != computed.filelen || reference.checksum != computed.checksum);
}

const char *path_last_dot(const char *name) {
  // "a.tar.gz" gives ".gz", while ".profile" gives the whole name. The result points into name and
  // lasts only as long as it does.
  const char *dot = strrchr(name, '.');
  return dot && dot != name ? dot : name;
}

// Writes the checksum line to name: through the replace routine (a
// temporary beside it, put in place only after the write and the close
// succeeded), so that a failure leaves an old file as it was.
static int write_sum(const char *name, bool replace, const SumRecord &r) {
  std::string nm = name;
  const int fd = file_open(nm.data(), FO_WRITE | (replace ? FO_REPLACE : 0));
  // file_open gives a failure as a negated code, so the sign is turned back for the caller.
  if (fd < 0) return -fd;
  char line[64];
  const int n = snprintf(line, sizeof line, "%u %u %u\n", r.version, r.filelen, r.checksum);
  file_write_reset();
  if (file_write_checked(fd, line, (size_t)n)) {
    // Abandoned and not closed, because a successful close is what puts the new file in place.
    file_abandon(fd);
    file_write_reset();
    return file_error(693, name);
  }
  if (file_close(fd) != 0) return file_error(693, name);
  return 0;
}

int checksum_cmd() {
  tok_state st;
  tok_save(&st);
  // Looks one word ahead and rewinds. When the word is not "using", that word is pushed in front,
  // so the parser sees the same command for both spellings and can require using.
  const bool has_using = tok_is(tok_next(tok_chars_std), "using");
  tok_restore(&st);
  if (!has_using) tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  char saving[TOK_FILENAME_MAX + 1] = "";
  const int sv = opt_saving(2, saving, true);
  bool save = false, replace = sv == 2;
  // The save and replace switches are read only without saving(), whose own replace shows as sv ==
  // 2.
  if (sv == 0) {
    save = opt_switch("save", 4, 0) != 0;
    if (save) replace = opt_switch("replace", 7, 0) != 0;
  }
  if (int rc = opt_finish()) return rc;
  const std::string using_name = cmd_using;
  SumRecord r{};
  // A URL is first copied to a temporary file, which is removed whether the fetch and the sum
  // succeed or not. Errors name the URL and not the temporary.
  if (file_is_url(using_name.c_str())) {
    char tmp[1024];
    tmp_newname(tmp);
    if (int rc = url_fetch(using_name.c_str(), tmp, 0)) {
      (void)file_unlink(tmp);
      return rc;
    }
    const int s = sum_file(tmp, &r);
    (void)file_unlink(tmp);
    if (s == SUM_BROKEN) return 1;
    if (s) return file_error(692, using_name.c_str());
  } else {
    const int s = sum_file(using_name.c_str(), &r);
    if (s == 1) return file_error(601, using_name.c_str());
    if (s == SUM_BROKEN) return 1;
    if (s == 2) return file_error(692, using_name.c_str());
  }
  if (save || sv) {
    std::string target = saving;
    if (save) {
      // Directory and last extension are dropped: "/data/auto.dta" becomes "auto.sum", relative to
      // the working directory. A dot at the start does not count as an extension, so ".profile"
      // becomes ".profile.sum".
      const char *slash = strrchr(using_name.c_str(), '/');
      std::string base = slash ? slash + 1 : using_name;
      const size_t dot = base.rfind('.');
      if (dot != std::string::npos && dot > 0) base.resize(dot);
      target = base + ".sum";
    }
    // Writing the file ends the command: nothing is displayed and the stored results are not
    // touched.
    return write_sum(target.c_str(), replace, r);
  }
  char line[600];
  snprintf(line, sizeof line, "Checksum for %s = %u, size = %u", using_name.c_str(), r.checksum,
           r.filelen);
  const unsigned char saved = out_class;
  out_class = OUT_RESULT;
  out_text(line);
  out_newline();
  out_class = saved;
  // Cleared only now, so a command that failed above leaves the earlier results in place.
  rret_clear();
  ret_clear_slots();
  if (int rc = rret_setnum("version", r.version)) return rc;
  if (int rc = rret_setnum("filelen", r.filelen)) return rc;
  if (int rc = rret_setnum("checksum", r.checksum)) return rc;
  ret_result_slots[1] = r.version;
  ret_result_slots[2] = r.filelen;
  ret_result_slots[3] = r.checksum;
  return 0;
}
