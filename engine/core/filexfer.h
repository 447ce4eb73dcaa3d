// Transfers of binary readers and writers: small requests pass through in
// one system call, large ones go in 16 KiB pieces; interrupted calls are
// retried, except when a Break is pending (the call then fails with EINTR).
#pragma once
#include <cstddef>
#include <cstdint>

// A request below 32,768 bytes: the system call's result (a negative value
// is -errno).  A larger one: len when all moved, the count so far when a
// piece moved nothing, or the failing piece's -errno.
[[nodiscard]] int64_t file_read(int fd, void *buffer, int64_t len);
// Test seam: when set, file_read calls it in place of the system, so that a
// test can count or fail the reads of a module.
using file_read_fn = int64_t (*)(int fd, void *buffer, int64_t len);
extern file_read_fn file_read_hook;
[[nodiscard]] int64_t file_write(int fd, const void *buffer, int64_t len);
// Test seam of the same kind for file_write: a full disk, say.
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
