// Reading and writing through the system calls, split into 16 KiB pieces
// above 32 KiB and retried when a signal interrupts them, unless the signal
// was a Break or a termination request: a read waiting on a pipe then ends,
// so that Break stops it.
#include "engine/core/filexfer.h"

#include <unistd.h>

#include <cerrno>
#include <type_traits>

#include "w/console.h"
#include "w/pump.h"

constexpr int64_t XFER_WHOLE = 32768;
constexpr int64_t XFER_PIECE = 16384;

bool file_retry_interrupted() {
  if (term_requested) {
    const int saved = errno;
    break_term_check();
    errno = saved;
  }
  return !break_pending && !term_requested;
}

int file_close_fd(int fd) { return close(fd) == 0 || errno == EINTR ? 0 : -1; }

static int64_t one_read(int fd, void *p, size_t n) {
  const ssize_t r = file_retry([&] { return read(fd, p, n); });
  return r >= 0 ? (int64_t)r : -(int64_t)errno;
}

static int64_t one_write(int fd, const void *p, size_t n) {
  const ssize_t r = file_retry([&] { return write(fd, p, n); });
  return r >= 0 ? (int64_t)r : -(int64_t)errno;
}

// keep_moved: a piece a Break broke off after others moved gives the count
// so far, so that no byte already read is lost (the Break is the caller's
// to take); a write's partial count would hide its failure, so a writer
// gets the piece's -EINTR.
template <typename Buf, typename Op>
static int64_t transfer(int fd, Buf *buffer, int64_t len, Op op, int64_t most = XFER_PIECE,
                        bool keep_moved = false) {
  if (len < XFER_WHOLE) return op(fd, buffer, (size_t)(len < 0 ? 0 : len));
  auto *p = reinterpret_cast<std::conditional_t<std::is_const_v<Buf>, const char, char> *>(buffer);
  int64_t done = 0;
  while (done < len) {
    int64_t piece = len - done < most ? len - done : most;
    int64_t r = op(fd, p + done, (size_t)piece);
    if (r == -EINTR && keep_moved && done > 0) break;
    if (r < 0) return r;
    if (r == 0) break;
    done += r;
  }
  return done;
}

file_read_fn file_read_hook = nullptr;

int64_t file_read(int fd, void *buffer, int64_t len) {
  if (file_read_hook) return file_read_hook(fd, buffer, len);
  return transfer(fd, buffer, len, one_read, XFER_PIECE, true);
}
file_write_fn file_write_hook = nullptr;

int64_t file_write(int fd, const void *buffer, int64_t len) {
  if (file_write_hook) return file_write_hook(fd, buffer, len);
  return transfer(fd, buffer, len, one_write);
}

int64_t file_read_block(int fd, void *buffer, int64_t len) {
  return transfer(fd, buffer, len, one_read, INT64_MAX, true);
}
// The write seam's result for the unhooked forms: errno set from a
// negative one, as the system would leave it.
static int64_t hooked_write(int fd, const void *buffer, int64_t len) {
  const int64_t r = file_write_hook(fd, buffer, len);
  if (r < 0) errno = (int)-r;
  return r;
}

int64_t file_write_block(int fd, const void *buffer, int64_t len) {
  if (file_write_hook) return hooked_write(fd, buffer, len);
  return transfer(fd, buffer, len, one_write, INT64_MAX);
}

// The unsigned form: pieces until all moved or one moves nothing or fails.
template <typename Buf, typename Op>
static size_t transfer_u(int fd, Buf *buffer, size_t len, Op op) {
  auto *p = reinterpret_cast<std::conditional_t<std::is_const_v<Buf>, const char, char> *>(buffer);
  size_t done = 0;
  while (done < len) {
    size_t piece = len - done < (size_t)XFER_PIECE ? len - done : (size_t)XFER_PIECE;
    int64_t r = op(fd, p + done, piece);
    if (r <= 0) break;
    done += (size_t)r;
  }
  return done;
}

size_t file_read_u(int fd, void *buffer, size_t len) { return transfer_u(fd, buffer, len, one_read); }
size_t file_write_u(int fd, const void *buffer, size_t len) {
  if (file_write_hook) {
    const int64_t r = hooked_write(fd, buffer, (int64_t)len);
    return r < 0 ? 0 : (size_t)r;
  }
  return transfer_u(fd, buffer, len, one_write);
}

file_pread_fn file_pread_hook = nullptr;

static int64_t one_pread(int fd, void *p, size_t n, int64_t at) {
  const ssize_t got = ::pread(fd, p, n, (off_t)at);
  return got >= 0 ? (int64_t)got : -(int64_t)errno;
}

int64_t file_pread_full(int fd, void *buffer, size_t len, int64_t at) {
  auto *p = static_cast<unsigned char *>(buffer);
  size_t done = 0;
  while (done < len) {
    const int64_t where = at + (int64_t)done;
    const int64_t got = file_pread_hook ? file_pread_hook(fd, p + done, len - done, where)
                                        : one_pread(fd, p + done, len - done, where);
    if (got == -EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += (size_t)got;
  }
  return (int64_t)done;
}

file_seek_fn file_seek_hook = nullptr;

int64_t file_seek(int fd, int64_t at) {
  if (file_seek_hook) return file_seek_hook(fd, at);
  const off_t r = lseek(fd, (off_t)at, SEEK_SET);
  return r >= 0 ? (int64_t)r : -(int64_t)errno;
}
