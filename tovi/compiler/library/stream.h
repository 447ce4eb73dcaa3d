// The matrix stream: one Tovi value written to an open file and read back,
// with everything reachable through its pointers and structures written
// once and shared targets written as references to earlier objects, so
// that the graph of values comes back with its sharing.
#pragma once
#include <cstdio>

struct tovi_value;

// Result codes of both operations.
enum ToviStreamCode {
  TOVI_STREAM_OK = 0,
  TOVI_STREAM_BUSY = 1,        // a stream operation is already in progress
  TOVI_STREAM_NOT_CARRIED = 2, // a kind or element type the format does not carry
  TOVI_STREAM_WRITE = 3,       // a write failed
  TOVI_STREAM_MEMORY = 4,      // memory or the object table is exhausted
  TOVI_STREAM_MALFORMED = 5,   // wrong tag, unknown letter or kind, negative size, short read
  TOVI_STREAM_NO_OBJECT = 6,   // a reference names no object read so far
  TOVI_STREAM_FUNCTION = 7,    // the object is a function
  TOVI_STREAM_END = 8,         // the stream ended before its first byte
};

// Writes the stream of v at the file's position.
[[nodiscard]] int tovi_stream_put(FILE *fp, const tovi_value *v);
// Reads one stream: on success *out is a new anonymous value and name (33
// bytes) the name stored in the stream; on failure nothing made is left
// and *out is null.
[[nodiscard]] int tovi_stream_get(FILE *fp, tovi_value **out, char *name);
