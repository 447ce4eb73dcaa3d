// The recorded primitive stream of a graph: 16,384 bytes in memory, the rest
// spilled into a temporary file of its own, read back record by record by
// the decoder; the same reader takes an as-is graph file from outside.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/tmpfiles.h"

static_assert(std::endian::native == std::endian::little,
              "the stream stores multi-byte values in this machine's order");

constexpr int32_t GPH_BUF_SIZE = 16384;

// error: what the last operation met.
enum GphStreamError : int32_t {
  GPH_ERR_NONE = 0,
  GPH_ERR_OPEN = 2,      // already open
  GPH_ERR_CREATE = 3,    // opening or creating failed
  GPH_ERR_NOT_READ = 4,  // read while not reading
  GPH_ERR_END = 5,       // end of data
};
// mode: 0 in a fresh stream.
enum GphStreamMode : int32_t {
  GPH_MODE_READ = 1,
  GPH_MODE_WRITE = 2,
  GPH_MODE_DEAD = 3,  // closed or failed: not recorded further, not readable
};
// The byte order this system writes: least significant byte first.
constexpr uint8_t GPH_ORDER_LSB = 2;

struct GphStream {
  int32_t rpos;   // read position in buf
  int32_t count;  // bytes held in buf (while writing, the write position)
  uint8_t buf[GPH_BUF_SIZE];
  uint8_t is_open;  // fd is open: never test fd alone
  int32_t fd;
  char path[TMP_PATH_SIZE];  // the spill file; empty for a caller's file
  uint8_t owns_path;         // path is the spill file, deleted on closing
  int32_t spilled;           // bytes written to the spill file since writing began
  int32_t read_back;         // bytes of the spill file read back since reading began
  int32_t tail;              // bytes left in buf when writing ended, or of the last spill
  uint8_t external;          // reads an outside file to its end
  int32_t error;             // GphStreamError
  int32_t mode;              // GphStreamMode
  uint8_t byte_order;        // of the data read; anything but 2 swaps
};

// ---- writing: the puts do nothing unless the stream is writing ----------

// Writes the buffer to the spill file and empties it; a short write, or a
// file that would pass 2^31 bytes, kills the stream (mode 3).
void gph_stream_spill(GphStream *s);

inline void gph_stream_put_byte(GphStream *s, uint8_t b) {
  if (s->mode != GPH_MODE_WRITE) return;
  s->buf[s->count++] = b;
  if (s->count >= GPH_BUF_SIZE) gph_stream_spill(s);
}
// A multi-byte value never straddles a spill: the buffer is spilled first.
inline void gph_stream_put_raw(GphStream *s, const void *v, int32_t width) {
  if (s->mode != GPH_MODE_WRITE) return;
  if (s->count + width >= GPH_BUF_SIZE) {
    gph_stream_spill(s);
    if (s->mode != GPH_MODE_WRITE) return;
  }
  std::memcpy(s->buf + s->count, v, (size_t)width);
  s->count += width;
}
inline void gph_stream_put_int16(GphStream *s, int16_t v) { gph_stream_put_raw(s, &v, 2); }
inline void gph_stream_put_int32(GphStream *s, int32_t v) { gph_stream_put_raw(s, &v, 4); }
inline void gph_stream_put_double(GphStream *s, double v) { gph_stream_put_raw(s, &v, 8); }

// Creates the spill file of the given serial (kind "G" in the temporary
// folder) after removing whatever has its name; the new file is made with
// O_CREAT|O_EXCL and mode 0600, so a link planted at the name is never
// followed.  An open spill file is kept (error 2); a failure gives error 3
// and leaves the stream out of writing.
void gph_stream_create(GphStream *s, int32_t serial);
// Starts writing from the start of the stream (nothing when no file is
// open); the file is overwritten, not truncated.
void gph_stream_reset_write(GphStream *s);
// Writes what is left in the buffer to the file once something was spilled.
void gph_stream_finish(GphStream *s);

// ---- reading -------------------------------------------------------------

// Ends writing and starts reading from the start; true when the stream
// cannot be read (it is dead).
bool gph_stream_rewind(GphStream *s);
void gph_stream_start_read(GphStream *s);
// Moves the unread bytes to the front and reads more; 1 at the end of data.
int gph_stream_fill(GphStream *s);
// The reads out of line: every check, the byte order, filling.
int gph_stream_getc_slow(GphStream *s);
int32_t gph_stream_get_int16_slow(GphStream *s);

// True when width bytes can be taken from the buffer as they are: no error,
// reading, enough held, this system's byte order.
inline bool gph_stream_ready(const GphStream *s, int32_t width) {
  return s->error == GPH_ERR_NONE && s->mode == GPH_MODE_READ && s->count - s->rpos >= width;
}
// The next byte (0-255), or -1 with error set.
inline int gph_stream_getc(GphStream *s) {
  if (gph_stream_ready(s, 1)) return s->buf[s->rpos++];
  return gph_stream_getc_slow(s);
}
// Values in the byte order of the header; failure values -1 (-1.0).
inline int32_t gph_stream_get_int16(GphStream *s) {
  if (gph_stream_ready(s, 2) && s->byte_order == GPH_ORDER_LSB) {
    int16_t v;
    std::memcpy(&v, s->buf + s->rpos, 2);
    s->rpos += 2;
    return v;
  }
  return gph_stream_get_int16_slow(s);
}
int32_t gph_stream_get_int32(GphStream *s);
double gph_stream_get_double(GphStream *s);
// As gph_stream_get_int32, with 0 on failure.
int32_t gph_stream_get_int32z(GphStream *s);
// Reads len bytes into buf and terminates it at buf[len] (buf holds len+1).
void gph_stream_get_text(GphStream *s, char *buf, int32_t len);

// Writes what is left to read of the stream into fd, and one end record
// (15) after it, as an as-is graph file holds it: 512 bytes at a time.
// True on a short write.
bool gph_stream_write_asis(GphStream *s, int fd);

// Opens a file for reading: with a path, that file read-only; with none,
// the descriptor the caller put in fd (set external to read it to its end).
// True on failure (error 2 already open, 3 not opened).
bool gph_stream_open(GphStream *s, const char *path);
// Closes the descriptor and deletes the spill file (never a file opened for
// reading by its path); the stream is dead afterwards.
void gph_stream_close(GphStream *s);
