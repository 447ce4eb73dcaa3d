// Packed record lists: walking, sizing and finding records by key.
#include "engine/core/recordlist.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little);

// The smallest record: length word, owner's word and key.
constexpr int32_t MIN_RECORD = RECLIST_KEY + 2;

static int32_t get_word(const unsigned char *p) {
  int32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Length of the record at offset, or 0 when there is none there: the end
// word, or a length that cannot be a record inside the buffer.
static int32_t record_length(const RecordList *list, int32_t offset) {
  if (offset < 0 || offset > list->capacity - 4) return 0;
  int32_t len = get_word(list->data + offset);
  if (len < MIN_RECORD || len > list->capacity - offset) return 0;
  return len;
}

void reclist_init(RecordList *list) {
  list->counts[0] = list->counts[1] = list->counts[2] = 0;
  if (list->capacity >= 4) memset(list->data, 0, 4);
}

int32_t reclist_next(const RecordList *list, int32_t offset) {
  int32_t at = 0;
  if (offset != -1) {
    int32_t len = record_length(list, offset);
    if (len == 0) return -1;
    at = offset + len;
  }
  return record_length(list, at) ? at : -1;
}

int32_t reclist_size(const RecordList *list) {
  int32_t at = 0;
  while (int32_t len = record_length(list, at)) at += len;
  return at + 4;
}

int32_t reclist_find(const RecordList *list, int key) {
  for (int32_t at = reclist_next(list, -1); at >= 0; at = reclist_next(list, at))
    if (get_i16(list->data + at + RECLIST_KEY) == key) return at;
  return -1;
}

void reclist_copy(void *destination, const void *source, size_t n) { memmove(destination, source, n); }
