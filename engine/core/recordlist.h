// Packed record lists: records laid one after another in a byte buffer that
// the list's owner provides.  Each record is a 32-bit length word (the whole
// record's size), 4 bytes for the owner, a 16-bit key at offset 8 and the
// owner's data; a length word of 0 ends the list.  Words are unaligned.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct RecordList {
  int16_t counts[3];    // the owner's entry counters
  unsigned char *data;  // the owner's buffer
  int32_t capacity;     // its size in bytes
};

constexpr int32_t RECLIST_KEY = 8;  // offset of the key in a record

// Unaligned little-endian 16-bit read and write, inline: fits read them per
// level and per comparison, where a call would cost more than the read.
inline int16_t get_i16(const void *address) {
  int16_t v;
  memcpy(&v, address, sizeof v);
  return v;
}
inline void put_i16(void *address, int16_t value) { memcpy(address, &value, sizeof value); }

// Clears the counters and writes the end word at the start of the buffer.
void reclist_init(RecordList *list);
// Offset of the first record (offset -1) or of the one after the record at
// offset; -1 at the end word.  A length word that is too small or runs past
// the buffer also ends the list.
int32_t reclist_next(const RecordList *list, int32_t offset);
// Bytes used by the list including the end word.
int32_t reclist_size(const RecordList *list);
// Offset of the first record whose key equals key, -1 if none.
int32_t reclist_find(const RecordList *list, int key);
void reclist_copy(void *destination, const void *source, size_t n);
