// The help line store: lines appended to a temporary file as frames linked
// through their lengths, fetched by walking from the nearest of the start,
// the end and the line fetched last.  No operation prints a message.
#include "viewer/hlstore.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "engine/core/filexfer.h"
#include "engine/core/memory.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"

static_assert(std::endian::native == std::endian::little);

namespace {

constexpr off_t OFF_TOP = std::numeric_limits<off_t>::max();
constexpr int32_t FRAME_HEAD = 8;

int32_t store_counter = 0;        // file number of the last store made
std::set<int32_t> live_stores;    // file numbers of the stores not deleted

// Reads n bytes at pos; a short read or failure puts the descriptor back at
// 0 and fails, so that the next access seeks again.
bool read_at(hlstore *s, off_t pos, void *into, int32_t n) {
  if (s->file_pos != pos && lseek(s->fd, pos, SEEK_SET) != pos) {
    s->file_pos = lseek(s->fd, 0, SEEK_SET) == 0 ? 0 : -1;
    return false;
  }
  s->file_pos = pos;
  if (file_read(s->fd, into, n) != n) {
    s->file_pos = lseek(s->fd, 0, SEEK_SET) == 0 ? 0 : -1;
    return false;
  }
  s->file_pos = pos + n;
  return true;
}

bool read_i32(hlstore *s, off_t pos, int32_t *v) {
  unsigned char b[4];
  if (!read_at(s, pos, b, 4)) return false;
  memcpy(v, b, 4);
  return true;
}

// Writes the two lengths of a frame at pos and then len bytes of data.
bool write_frame(hlstore *s, off_t pos, int32_t prev, const void *data, int32_t len) {
  if (s->file_pos != pos && lseek(s->fd, pos, SEEK_SET) != pos) {
    s->file_pos = -1;
    return false;
  }
  unsigned char head[FRAME_HEAD];
  memcpy(head, &prev, 4);
  memcpy(head + 4, &len, 4);
  if (file_write(s->fd, head, FRAME_HEAD) != FRAME_HEAD ||
      (len > 0 && file_write(s->fd, data, len) != len)) {
    s->file_pos = -1;  // where it stands is not known: seek next time
    return false;
  }
  s->file_pos = pos + FRAME_HEAD + len;
  return true;
}

// The frame after the one at pos, 0 on a failed read.  The frame fetched
// last knows its length, so a sequential walk reads nothing here.
off_t frame_next(hlstore *s, off_t pos) {
  if (pos == s->cache_pos && s->cache_no > 0) return pos + FRAME_HEAD + s->cache_len;
  int32_t len = 0;
  if (!read_i32(s, pos + 4, &len) || len < 0 || len > s->max_len) return 0;
  return pos + FRAME_HEAD + len;
}

// The frame before the one at pos (the last record's when pos is the end), 0
// for the sentinel or a failed read.
off_t frame_prev(hlstore *s, off_t pos) {
  if (pos == s->end) return s->end - FRAME_HEAD - s->last_len;
  int32_t prev = 0;
  if (!read_i32(s, pos, &prev) || prev < 0 || prev > s->max_len) return 0;
  return pos - FRAME_HEAD - prev;
}

// Reads the record of the frame at pos into the buffer; its length or -1.
int32_t frame_read(hlstore *s, off_t pos) {
  unsigned char head[FRAME_HEAD];
  if (!read_at(s, pos, head, FRAME_HEAD)) return -1;
  int32_t len = 0;
  memcpy(&len, head + 4, 4);
  if (len < 0 || len > s->max_len) return -1;
  if (len > 0 && !read_at(s, pos + FRAME_HEAD, s->buf, len)) return -1;
  return len;
}

// Creates the store's file anew (any old file of that name is replaced) and
// writes the sentinel; false when that fails.
bool create_file(hlstore *s) {
  char name[TMP_PATH_SIZE];
  hlstore_pathname(s, name);
  unlink(name);
  s->fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (s->fd < 0) return false;
  s->file_pos = 0;
  static constexpr unsigned char SENTINEL[FRAME_HEAD] = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
  if (file_write(s->fd, SENTINEL, FRAME_HEAD) != FRAME_HEAD) {
    close(s->fd);
    s->fd = -1;
    unlink(name);
    return false;
  }
  s->file_pos = FRAME_HEAD;
  hlstore_init(s);
  return true;
}

void close_fd(hlstore *s) {
  if (s->fd >= 0) close(s->fd);
  s->fd = -1;
}

}  // namespace

void hlstore_pathname(const hlstore *s, char *buf) { tmp_pathname(buf, 'i', s->file_no); }

hlstore *hlstore_new(int32_t max_len) {
  if (max_len < 2) max_len = 2;
  if (max_len > (1 << 30)) return nullptr;
  auto *s = static_cast<hlstore *>(mem_alloc((uint32_t)(sizeof(hlstore) + (uint32_t)max_len)));
  if (!s) return nullptr;
  memset(s, 0, sizeof *s);
  s->buf = reinterpret_cast<unsigned char *>(s + 1);
  s->max_len = max_len;
  s->file_no = ++store_counter;
  if (!create_file(s)) {
    mem_free(s);
    return nullptr;
  }
  live_stores.insert(s->file_no);
  return s;
}

void hlstore_init(hlstore *s) {
  s->end = FRAME_HEAD;
  s->last_len = 0;
  s->next_no = 1;
  s->cache_pos = 0;
  s->cache_no = 0;
  s->cache_len = 0;
}

void hlstore_delete(hlstore *s) {
  if (!s) return;
  close_fd(s);
  char name[TMP_PATH_SIZE];
  hlstore_pathname(s, name);
  unlink(name);
  live_stores.erase(s->file_no);
  mem_free(s);
}

void hlstore_suspend(hlstore *s) {
  if (s) close_fd(s);
}

bool hlstore_resume(hlstore *s) {
  if (!s) return true;
  if (s->fd >= 0) return false;
  char name[TMP_PATH_SIZE];
  hlstore_pathname(s, name);
  const int fd = file_open_raw(name, 1);
  if (fd < 0) return true;
  s->fd = fd;
  s->file_pos = 0;
  return false;
}

bool hlstore_reset(hlstore *s) {
  if (!s) return true;
  close_fd(s);
  return !create_file(s);
}

int32_t hlstore_append(hlstore *s, const void *bytes, int32_t len) {
  if (!s || len < 0 || len > s->max_len || hlstore_resume(s)) return 0;
  if (s->end > OFF_TOP - FRAME_HEAD - len) return 0;  // past the largest offset
  if (s->next_no == std::numeric_limits<int32_t>::max()) return 0;
  if (!write_frame(s, s->end, s->last_len, bytes, len)) return 0;
  s->end += FRAME_HEAD + len;
  s->last_len = len;
  return s->next_no++;
}

int32_t hlstore_replace_last(hlstore *s, const void *bytes, int32_t len) {
  if (!s || len < 0 || len > s->max_len || hlstore_resume(s)) return 0;
  if (hlstore_count(s) == 0) return hlstore_append(s, bytes, len);
  const off_t frame = s->end - FRAME_HEAD - s->last_len;
  int32_t prev = 0;
  if (!read_i32(s, frame, &prev) || prev < 0 || prev > s->max_len) return 0;
  const hlstore saved = *s;
  s->end = frame;
  s->last_len = prev;
  --s->next_no;
  const int32_t n = hlstore_append(s, bytes, len);
  if (n == 0) {
    *s = saved;
    return 0;
  }
  if (s->cache_no == n) s->cache_len = len;
  return n;
}

const unsigned char *hlstore_get_line(hlstore *s, int32_t n, int32_t *len) {
  int32_t discard = 0;
  if (!len) len = &discard;
  *len = 0;
  const int32_t count = hlstore_count(s);
  if (!s || n < 1 || n > count || hlstore_resume(s)) return nullptr;
  off_t pos = 0;
  int32_t at = 0;
  if (s->cache_no > 0 && n == s->cache_no) {
    pos = s->cache_pos;
    at = n;
  } else {
    // From the end when it is strictly nearer, else from the sentinel; from
    // the line fetched last when that is nearer still.
    const int32_t back = count - n;
    int32_t dist = n;
    if (back < n) {
      pos = s->end - FRAME_HEAD - s->last_len;
      at = count;
      dist = back;
    }
    if (s->cache_no > 0 && std::abs(n - s->cache_no) < dist) {
      pos = s->cache_pos;
      at = s->cache_no;
    }
    for (; at < n; ++at)
      if ((pos = frame_next(s, pos)) == 0) return nullptr;
    for (; at > n; --at)
      if ((pos = frame_prev(s, pos)) == 0) return nullptr;
  }
  const int32_t got = frame_read(s, pos);
  if (got < 0) return nullptr;
  s->cache_pos = pos;
  s->cache_no = n;
  s->cache_len = got;
  *len = got;
  return s->buf;
}

void hlstore_erase_all_now() {
  // The set of live stores may be half changed where the signal came: the
  // names follow from the counter instead.
  char name[TMP_PATH_SIZE];
  for (int32_t no = 1; no > 0 && no <= store_counter; ++no) {
    tmp_pathname(name, 'i', no);
    unlink(name);
  }
}

void hlstore_erase_all() {
  char name[TMP_PATH_SIZE];
  for (int32_t no : live_stores) {
    tmp_pathname(name, 'i', no);
    unlink(name);
  }
  live_stores.clear();
}
