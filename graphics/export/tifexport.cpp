// The TIFF writer: a big-endian file of PackBits strips from offset 8, then
// a word-aligned image directory of 14 entries with the strip offsets and
// byte counts and the colour map after it, the header pointing at it.
#include "graphics/export/tifexport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/session/filelayer.h"
#include "graphics/export/pngexport.h"

// Greedy scan: runs of three or more become repeat packets at once, while shorter runs wait in a
// pending packet that later bytes may extend. Pieces of 127 keep every count byte in range: a
// run's byte goes no lower than 1 - 127 = -126 and a literal's no higher than 126, so the reserved
// -128 never appears.
size_t tif_packbits(const uint8_t *in, size_t n, uint8_t *out) {
  uint8_t *o = out;
  for (size_t at = 0; at < n; at += 127) {
    const size_t end = std::min(n, at + 127);
    // Pending: none, a literal of len bytes, or pairs of len bytes, from start.
    enum { NONE, LITERAL, PAIRS } state = NONE;
    size_t start = 0, len = 0;
    auto flush = [&]() {
      if (state == LITERAL) {
        *o++ = (uint8_t)(len - 1);
        std::memcpy(o, in + start, len);
        o += len;
      } else if (state == PAIRS) {
        // Each pair becomes its own repeat packet, so A A B B packs to FF A FF B, four bytes where
        // a literal would need five.
        for (size_t k = 0; k < len; k += 2) *o++ = 0xFF, *o++ = in[start + k];
      }
      state = NONE;
    };
    for (size_t i = at; i < end;) {
      size_t run = 1;
      while (i + run < end && in[i + run] == in[i]) ++run;
      if (run >= 3) {
        // The pending packet must go out first to keep the byte order. A run of 5 is then written
        // as 1 - 5 = -4, the byte FC, followed by the value.
        flush();
        *o++ = (uint8_t)(1 - (int)run);
        *o++ = in[i];
      } else if (state == NONE) {
        state = run == 1 ? LITERAL : PAIRS;
        start = i, len = run;
      } else if (state == LITERAL) {
        // A pair costs two bytes inside the literal or as a packet of its own, so the literal
        // stays open and later single bytes need no new count byte.
        len += run;
      } else if (run == 1) {
        // The waiting pairs turn into a literal from the same start: A A B becomes 02 A A B.
        state = LITERAL;
        len += 1;
      } else {
        len += 2;
      }
      i += run;
    }
    flush();
  }
  return (size_t)(o - out);
}

namespace {

// The result fits in 24 bits and is never negative, so -1 can mark a free key or "no colour yet".
int32_t pack(const uint8_t *c) { return c[0] | c[1] << 8 | c[2] << 16; }

}  // namespace

void tif_palette_build(TifPalette *pal, const uint8_t *rgb, int32_t width, int32_t height) {
  std::fill(std::begin(pal->key), std::end(pal->key), -1);
  std::fill(std::begin(pal->red), std::end(pal->red), 0);
  std::fill(std::begin(pal->green), std::end(pal->green), 0);
  std::fill(std::begin(pal->blue), std::end(pal->blue), 0);
  int32_t used = 0, last = -1;
  const size_t n = (size_t)width * (size_t)height;
  for (size_t p = 0; p < n && used < 256; ++p) {
    const uint8_t *c = rgb + 3 * p;
    const int32_t key = pack(c);
    // Neighbouring pixels often share a colour, and this skips the search of the table for them.
    if (key == last) continue;
    last = key;
    if (std::find(pal->key, pal->key + used, key) != pal->key + used) continue;
    pal->key[used] = key;
    pal->red[used] = c[0] * 256, pal->green[used] = c[1] * 256, pal->blue[used] = c[2] * 256;
    ++used;
  }
}

int32_t tif_palette_index(const TifPalette *pal, const uint8_t rgb[3]) {
  const int32_t r = rgb[0] * 256, g = rgb[1] * 256, b = rgb[2] * 256;
  int32_t best = 10000, choice = 255, dist = 10000;
  // Components are multiples of 256, so a distance of 15 or less can only be 0, an exact match,
  // which ends the search. The limit of 10000 admits byte differences summing to at most 39 (39 *
  // 256 = 9984).
  for (int32_t k = 0; k < 255 && dist > 15; ++k) {
    dist = std::abs(r - pal->red[k]) + std::abs(g - pal->green[k]) + std::abs(b - pal->blue[k]);
    if (dist < best) best = dist, choice = k;
  }
  return choice;
}

int32_t tif_rows_per_strip(int32_t width, int32_t height) {
  // Aims at about 16000 pixels a strip: 640 by 480 gives 25 rows, hence 20 strips. At 16000 by
  // 10000 it starts from 1 row and grows by 30 to 61, where 10000 / 61 = 163 passes the limit.
  int32_t r = std::max(16000 / std::max(width, 1), 1);
  while (height / r > 184) r += 30;
  // A small image is still split: 100 by 120 starts at 160 rows and ends at 40. Heights below 3
  // give 0 here, which the last line raises to 1.
  if (r >= height) r = height / 3;
  return std::max(r, 1);
}

namespace {

void be16(std::vector<uint8_t> &b, uint32_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
void be32(std::vector<uint8_t> &b, uint32_t v) {
  be16(b, v >> 16);
  be16(b, v & 0xFFFF);
}

// One directory entry: a SHORT of count 1 sits in the value's first half.
void entry(std::vector<uint8_t> &b, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  be16(b, tag);
  be16(b, type);
  be32(b, count);
  if (type == 3 && count == 1) {
    be16(b, value);
    be16(b, 0);
  } else {
    be32(b, value);
  }
}

constexpr const char *WRITE_ERROR = "Error writing to tif file...";
constexpr const char *SEEK_ERROR = "Error seeking to tif file...";
constexpr const char *MEMORY_ERROR = "Error Allocating memory...";

// Frees whatever was allocated on every return from write_tif, including the early error returns.
struct TifBuffers {
  uint8_t *packed = nullptr, *index = nullptr;
  ~TifBuffers() {
    if (packed) mem_free(packed);
    if (index) mem_free(index);
  }
};

// Returns null on success, else the message text. The strip offsets and the seek to byte 4 are
// absolute, so fd must stand at position 0 on entry. The header goes out with a zero directory
// offset, patched once the packed size of the strips is known.
const char *write_tif(int fd, const GexpCapture &cap) {
  const int32_t w = cap.width, h = cap.height;
  TifPalette pal;
  tif_palette_build(&pal, cap.rgb, w, h);
  const int32_t rows = tif_rows_per_strip(w, h);
  const int32_t strips = (h + rows - 1) / rows;
  const uint8_t header[8] = {'M', 'M', 0, 42, 0, 0, 0, 0};
  if (file_write_checked(fd, header, 8)) return WRITE_ERROR;
  // The compression buffer holds a strip; 36 bytes a pixel as the format
  // has always allowed, sized in 64 bits.
  const uint64_t packed_size = (uint64_t)w * (uint64_t)rows * 36;
  TifBuffers buf;
  // A size beyond what mem_alloc's 32-bit argument can carry leaves packed null and ends in the
  // memory error below.
  if (packed_size <= UINT32_MAX - MEM_HEADER)
    buf.packed = static_cast<uint8_t *>(mem_alloc((uint32_t)packed_size));
  buf.index = static_cast<uint8_t *>(mem_alloc((uint32_t)w));
  if (!buf.packed || !buf.index) return MEMORY_ERROR;
  std::vector<uint32_t> counts;
  for (int32_t s = 0; s < strips; ++s) {
    size_t used = 0;
    for (int32_t i = s * rows; i < std::min(h, (s + 1) * rows); ++i) {
      const uint8_t *px = cap.rgb + (size_t)i * 3 * (size_t)w;
      int32_t last = -1, last_index = 0;
      for (int32_t j = 0; j < w; ++j) {
        const int32_t key = pack(px + 3 * (size_t)j);
        // The palette search runs only when the colour changes along the row.
        if (key != last) last = key, last_index = tif_palette_index(&pal, px + 3 * (size_t)j);
        buf.index[j] = (uint8_t)last_index;
      }
      // Rows are packed one by one, so no packet spans two rows.
      used += tif_packbits(buf.index, (size_t)w, buf.packed + used);
    }
    if (file_write_checked(fd, buf.packed, used)) return WRITE_ERROR;
    counts.push_back((uint32_t)used);
  }
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return SEEK_ERROR;
  // The directory starts on a word boundary.
  std::vector<uint8_t> d;
  // After an odd end, d starts with one pad byte and at moves on to the even address; the later
  // seek goes back by d.size() so that the pad is written too.
  if (at & 1) d.push_back(0), ++at;
  const uint32_t D = (uint32_t)at, n = (uint32_t)strips;
  uint8_t where[4] = {(uint8_t)(D >> 24), (uint8_t)(D >> 16), (uint8_t)(D >> 8), (uint8_t)D};
  if (lseek(fd, 4, SEEK_SET) != 4) return SEEK_ERROR;
  if (file_write_checked(fd, where, 4)) return WRITE_ERROR;
  if (lseek(fd, at - (off_t)d.size(), SEEK_SET) < 0) return SEEK_ERROR;
  // This count must match the entries below, which stay in ascending tag order as TIFF requires.
  be16(d, 14);
  entry(d, 256, 3, 1, (uint32_t)w);
  entry(d, 257, 3, 1, (uint32_t)h);
  entry(d, 258, 3, 1, 8);
  entry(d, 259, 3, 1, 32773);
  entry(d, 262, 3, 1, 3);
  // The 192 is 2 bytes of count, 14 * 12 of entries, 4 of next-directory link and 18 for the nine
  // words after it. Strip offsets, byte counts and colour map follow in that order, so adding an
  // entry shifts all three addresses.
  entry(d, 273, 4, n, D + 192);
  entry(d, 274, 3, 1, 1);
  entry(d, 277, 3, 1, 1);
  entry(d, 278, 3, 1, (uint32_t)rows);
  entry(d, 279, 4, n, D + 192 + 4 * n);
  entry(d, 280, 3, 1, 0);
  entry(d, 281, 3, 1, 255);
  entry(d, 284, 3, 1, 1);
  entry(d, 320, 3, 768, D + 192 + 8 * n);
  be32(d, 0);
  for (uint32_t v : {8, 8, 8, 0, 0, 0, 255, 255, 255}) be16(d, v);
  uint32_t offset = 8;
  for (uint32_t c : counts) be32(d, offset), offset += c;
  for (uint32_t c : counts) be32(d, c);
  // TIFF wants the map by component: all 256 reds, then the greens, then the blues, 768 words in
  // total.
  for (const int32_t *part : {pal.red, pal.green, pal.blue})
    for (int k = 0; k < 256; ++k) be16(d, (uint32_t)part[k]);
  if (file_write_checked(fd, d.data(), d.size())) return WRITE_ERROR;
  return nullptr;
}

}  // namespace

bool tif_export(GraphContext *ctx, const char *, int fd, bool msgbox, int, int32_t width,
                int32_t height) {
  // Width and height are 16-bit fields of the directory.
  if (width > 65535 || height > 65535) return true;
  GexpCapture cap;
  if (gexp_capture(ctx, width, height, &cap)) return true;
  file_write_reset();
  const char *err = write_tif(fd, cap);
  // The capture is freed on success and failure alike; err points to a constant string and stays
  // valid afterwards.
  gexp_capture_free(&cap);
  if (err) gexp_message(msgbox, err);
  return err != nullptr;
}
