// The PNG writer: signature, header, a palette of zeros, the rows deflated
// at level 0 into data chunks of 32,000 bytes, and the end chunk; and the
// back-buffer capture the image writers share.
#include "graphics/export/pngexport.h"

#include <zlib.h>

#include <cstring>

#include "engine/core/memory.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gphctx.h"
#include "w/msgbox.h"

// The result is cleared before any check, so whenever this returns true cap->rgb is null and
// gexp_capture_free has nothing to release. On false the caller owns cap->rgb and hands it back
// through gexp_capture_free.
bool gexp_capture(const GraphContext *ctx, int32_t width, int32_t height, GexpCapture *cap) {
  cap->rgb = nullptr;
  cap->width = cap->height = 0;
  const auto *raster = static_cast<const GdiRaster *>(ctx->backbuffer);
  if (!raster) return true;
  const int32_t left = ctx->dev_rect[0], top = ctx->dev_rect[1];
  const int32_t sw = ctx->dev_rect[2] - left, sh = ctx->dev_rect[3] - top;
  if (width < 0) width = sw;
  if (height < 0) height = sh;
  // Multiplied in 64 bits so that a large size cannot wrap before it is compared with the 32-bit
  // limit of mem_alloc, which must also leave room for MEM_HEADER.
  const uint64_t bytes = (uint64_t)width * (uint64_t)height * 3;
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || bytes > UINT32_MAX - MEM_HEADER)
    return true;
  auto *rgb = static_cast<uint8_t *>(mem_alloc((uint32_t)bytes));
  if (!rgb) return true;
  const size_t stride = 3 * (size_t)width;
  if (width == sw && height == sh) {
    for (int32_t i = 0; i < height; ++i)
      gdi_raster_read_rgb(raster, left, top + i, width, rgb + i * stride);
  } else {
    // Each destination pixel takes the source pixel it falls on.
    auto *row = static_cast<uint8_t *>(mem_alloc((uint32_t)(3 * (uint64_t)sw)));
    if (!row) {
      mem_free(rgb);
      return true;
    }
    // No source row has index -1, so the first pass always reads one. When the picture is
    // enlarged, neighbouring destination rows share a source row and it is read once. With sh 10
    // and height 4 the rows taken are 0, 2, 5 and 7.
    int32_t have = -1;
    for (int32_t i = 0; i < height; ++i) {
      const int32_t si = (int32_t)((int64_t)i * sh / height);
      if (si != have) gdi_raster_read_rgb(raster, left, top + si, sw, row);
      have = si;
      uint8_t *out = rgb + i * stride;
      for (int32_t j = 0; j < width; ++j)
        std::memcpy(out + 3 * (size_t)j, row + 3 * (size_t)((int64_t)j * sw / width), 3);
    }
    mem_free(row);
  }
  cap->rgb = rgb;
  cap->width = width;
  cap->height = height;
  return false;
}

void gexp_capture_free(GexpCapture *cap) {
  if (cap->rgb) mem_free(cap->rgb);
  cap->rgb = nullptr;
}

bool png_capture(const GraphContext *ctx, GexpCapture *cap) { return gexp_capture(ctx, -1, -1, cap); }

void gexp_message(bool msgbox, const char *text) {
  if (msgbox) (void)stopbox(BOX_STOP, text);
  else out_line_in(OUT_ERROR, {text});
}

namespace {

constexpr uint32_t OUT_SIZE = 32000;

struct PngWriter {
  int fd;
  bool msgbox;
  z_stream z;
  uint8_t *out;
};

void be32(uint8_t *p, uint32_t v) {
  p[0] = (uint8_t)(v >> 24), p[1] = (uint8_t)(v >> 16), p[2] = (uint8_t)(v >> 8), p[3] = (uint8_t)v;
}

// One chunk: length, type, data and the CRC of type and data.  True when a
// write fell short.
bool chunk(int fd, const char *type, const uint8_t *data, uint32_t n) {
  uint8_t head[8];
  be32(head, n);
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
  // The end chunk passes a null pointer and no data. crc32 given a null buffer returns its
  // starting value, which would throw away the CRC of the type, so the call is skipped.
  if (n) crc = crc32(crc, data, n);
  uint8_t tail[4];
  be32(tail, (uint32_t)crc);
  (void)file_write_checked(fd, head, 8);
  if (n) (void)file_write_checked(fd, data, n);
  // Only the last write is tested: the file layer's check is sticky, so a failure in the length,
  // type or data shows here too.
  return file_write_checked(fd, tail, 4);
}

// Deflates what the stream holds; a full output buffer becomes a data
// chunk.  0, or the message of the failure.
const char *pump(PngWriter *w, int flush) {
  for (;;) {
    const int rc = deflate(&w->z, flush);
    if (rc == Z_STREAM_ERROR) return "Compression error...";
    // A full buffer is written out before the test for being finished, because deflate may still
    // hold output it had no room for. On return the buffer has free space, and what lies in it
    // waits for the next call or for the last data chunk in write_png.
    if (w->z.avail_out == 0) {
      if (chunk(w->fd, "IDAT", w->out, OUT_SIZE)) return "Error writing to PNG file...";
      w->z.next_out = w->out;
      w->z.avail_out = OUT_SIZE;
      continue;
    }
    if (flush == Z_FINISH ? rc == Z_STREAM_END : w->z.avail_in == 0) return nullptr;
    if (rc != Z_OK && rc != Z_BUF_ERROR) return "Compression error...";
  }
}

const char *write_png(PngWriter *w, const GexpCapture &cap) {
  static const uint8_t SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  uint8_t ihdr[13] = {};
  be32(ihdr, (uint32_t)cap.width);
  be32(ihdr + 4, (uint32_t)cap.height);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 2;  // RGB
  static const uint8_t PALETTE[768] = {};
  (void)file_write_checked(w->fd, SIGNATURE, 8);
  (void)chunk(w->fd, "IHDR", ihdr, 13);
  if (chunk(w->fd, "PLTE", PALETTE, 768)) return "Error writing to PNG file...";
  w->out = static_cast<uint8_t *>(mem_alloc(OUT_SIZE));
  if (!w->out) return "Error Allocating memory...";
  std::memset(&w->z, 0, sizeof w->z);
  if (deflateInit2(&w->z, 0, Z_DEFLATED, 15, 9, Z_FILTERED) != Z_OK) return "Compression error...";
  w->z.next_out = w->out;
  w->z.avail_out = OUT_SIZE;
  // Each PNG row starts with a filter byte, so a row of 640 pixels takes 1 + 1920 = 1921 bytes,
  // while the captured rows lie 1920 apart.
  const size_t row_bytes = 1 + 3 * (size_t)cap.width;
  auto *row = static_cast<uint8_t *>(mem_alloc((uint32_t)row_bytes));
  if (!row) {
    (void)deflateEnd(&w->z);
    return "Error Allocating memory...";
  }
  const char *err = nullptr;
  row[0] = 0;  // no filter
  for (int32_t i = 0; i < cap.height && !err; ++i) {
    std::memcpy(row + 1, cap.rgb + (size_t)i * (row_bytes - 1), row_bytes - 1);
    w->z.next_in = row;
    w->z.avail_in = (uInt)row_bytes;
    err = pump(w, Z_NO_FLUSH);
  }
  mem_free(row);
  if (!err) err = pump(w, Z_FINISH);
  // deflateEnd also reports an error when a stream is dropped half way, so an earlier message is
  // kept. It leaves avail_out alone, which the last data chunk below needs for its length.
  if (deflateEnd(&w->z) != Z_OK && !err) err = "Compression error...";
  if (err) return err;
  (void)chunk(w->fd, "IDAT", w->out, OUT_SIZE - w->z.avail_out);
  if (chunk(w->fd, "IEND", nullptr, 0)) return "Error writing to PNG file...";
  return nullptr;
}

}  // namespace

bool png_export(GraphContext *ctx, const char *, int fd, bool msgbox) {
  GexpCapture cap;
  if (png_capture(ctx, &cap)) return true;
  file_write_reset();
  PngWriter w{fd, msgbox, {}, nullptr};
  const char *err = write_png(&w, cap);
  // write_png leaves its output buffer in w.out on success and failure alike. The pointer is still
  // null when the palette could not be written or the buffer was refused.
  if (w.out) mem_free(w.out);
  gexp_capture_free(&cap);
  if (err) gexp_message(msgbox, err);
  return err != nullptr;
}
