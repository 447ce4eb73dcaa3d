// Byte buffers of Tovi: bufput() and bufget() encode and decode numbers in
// the engine's storage encodings and texts at byte offsets of a string, in
// either byte order; bufbfmtlen() and bufbfmtisnum() describe a format.
#pragma once
#include <cstdint>
#include <string_view>

#include "tovi/compiler/vm/builtins.h"

// A binary format taken apart: code 1 %8z, 2 %4z, 3 %4b, 4 %4bs, 5 %4bu,
// 6 %2b, 7 %2bs, 8 %2bu, 9 %1b, 10 %1bs, 11 %1bu, 12 %Ns, 13 %NS.
struct tovi_bfmt {
  int code = 0;
  int32_t width = 0;  // bytes per element
  bool numeric() const { return code < 12; }
};
// True when text is not a binary format.
[[nodiscard]] bool tovi_bfmt_parse(std::string_view text, tovi_bfmt *out);

// Whether a buffer of len bytes holds count elements of width bytes from
// offset, computed without overflow.
bool tovi_buf_fits(int64_t len, int64_t offset, int64_t count, int64_t width);

// x in format f into the width bytes at out, most significant first when
// swap (the machine being least significant first), and back.
void tovi_buf_encode(const tovi_bfmt &f, double x, unsigned char *out, bool swap);
double tovi_buf_decode(const tovi_bfmt &f, const unsigned char *in, bool swap);

void tovi_bi_bufput(int argc);
void tovi_bi_bufget(int argc);
void tovi_bi_bufbfmtlen(int argc);
void tovi_bi_bufbfmtisnum(int argc);

inline constexpr tovi_builtin_reg tovi_bufio_builtins[] = {
    {310, tovi_bi_bufput},
    {311, tovi_bi_bufget},
    {312, tovi_bi_bufbfmtlen},
    {313, tovi_bi_bufbfmtisnum},
};
