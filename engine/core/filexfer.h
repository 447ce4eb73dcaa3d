// Transfers of binary readers and writers: small requests pass through in
// one system call, large ones go in 16 KiB pieces; interrupted calls are
// retried, except when a Break or a termination request is pending (the
// call then fails with EINTR).
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>

// The one rule for a system call of the file layer that a signal broke off
// (it failed with EINTR): it is made again, unless a Break or a termination
// request is pending; then the call's failure stands and the caller answers
// the Break (the code 1, never an I/O error).  A termination request ends
// the program here, the orderly way, wherever the pool lets it (a region
// that holds Break included): so no retry loop waits past one.
[[nodiscard]] bool file_retry_interrupted();
// Makes call() again while it fails (a negative result) with EINTR and
// file_retry_interrupted allows it; the last result, errno as it left it.
template <typename Call>
auto file_retry(Call call) {
  for (;;) {
    const auto r = call();
    if (r >= 0 || errno != EINTR || !file_retry_interrupted()) return r;
  }
}

// Closes fd: 0, or -1 with errno.  An EINTR is no failure and is not
// retried: the descriptor is released whatever close returned, and a
// second close could close one another part of the program opened since.
int file_close_fd(int fd);

// A request below 32,768 bytes: the system call's result (a negative value
// is -errno).  A larger one: len when all moved, the count so far when a
// piece moved nothing or when a Break broke off a piece after others had
// moved (the caller then takes the Break before it reads again), or the
// failing piece's -errno.
[[nodiscard]] int64_t file_read(int fd, void *buffer, int64_t len);
// Test seam: when set, file_read calls it in place of the system, so that a
// test can count or fail the reads of a module.
using file_read_fn = int64_t (*)(int fd, void *buffer, int64_t len);
extern file_read_fn file_read_hook;
[[nodiscard]] int64_t file_write(int fd, const void *buffer, int64_t len);
// Test seam of the same kind for file_write, file_write_block and
// file_write_u: a full disk, say (a negative result is -errno, and errno
// is set from it).
using file_write_fn = int64_t (*)(int fd, const void *buffer, int64_t len);
extern file_write_fn file_write_hook;
// The same for the large blocks of records of the dataset files, in one
// piece as long as the system moves it whole: a block of a megabyte costs
// one system call instead of 64.  The results are those of file_read and
// file_write.
[[nodiscard]] int64_t file_read_block(int fd, void *buffer, int64_t len);
[[nodiscard]] int64_t file_write_block(int fd, const void *buffer, int64_t len);
// The same for unsigned lengths: a piece that moves nothing or fails ends
// the transfer; the result is the number of bytes moved.
[[nodiscard]] size_t file_read_u(int fd, void *buffer, size_t len);
[[nodiscard]] size_t file_write_u(int fd, const void *buffer, size_t len);
// A positioned read of len bytes at offset at, leaving the file's position
// as it was, for the readers on the worker pool: pieces are read until all
// len bytes are there or the file ends, which gives a shorter count;
// interrupted reads are retried (no Break reaches a worker, and a regular
// file's read is not broken off by one).  The count, or -1 for a failed
// read.
[[nodiscard]] int64_t file_pread_full(int fd, void *buffer, size_t len, int64_t at);
// Test seam: when set, file_pread_full calls it for each positioned read in
// place of the system (the count, or -errno), from whichever thread reads.
using file_pread_fn = int64_t (*)(int fd, void *buffer, size_t len, int64_t at);
extern file_pread_fn file_pread_hook;

// Positions fd at offset at from the file's start: at, or -errno (a rewind
// of a reader that reads a file in several passes).
[[nodiscard]] int64_t file_seek(int fd, int64_t at);
// Test seam: when set, file_seek calls it in place of the system.
using file_seek_fn = int64_t (*)(int fd, int64_t at);
extern file_seek_fn file_seek_hook;
