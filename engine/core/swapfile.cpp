// The named-object swap file: every object written to a private file while
// the data area is reallocated, and read back afterwards.  Record heads are
// written field by field, little-endian; no addresses reach the disk.
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/session/filelayer.h"

static_assert(std::endian::native == std::endian::little);

static void put_u32(unsigned char *p, uint32_t v) { memcpy(p, &v, 4); }
static uint32_t get_u32(const unsigned char *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
static int32_t get_i32(const unsigned char *p) { return (int32_t)get_u32(p); }

// Head layout: 0 links (zero), 16 capacity, 20 size, 24 bucket, 28 attribute
// 1, 32 attribute 2, 36 type, 40 name (33 bytes), 73 hit counter, 74 padding.
static void encode_head(unsigned char *h, const NamedObject *o) {
  memset(h, 0, OBJ_SWAP_HEAD);
  put_u32(h + 16, o->capacity);
  put_u32(h + 20, o->size);
  put_u32(h + 24, (uint32_t)o->bucket);
  put_u32(h + 28, (uint32_t)o->attr1);
  put_u32(h + 32, (uint32_t)o->attr2);
  put_u32(h + 36, (uint32_t)o->type);
  memcpy(h + 40, o->name, OBJ_NAME_MAX + 1);
  h[73] = o->hits;
}

// Collects small pieces so that heads do not cost one write each.
struct SwapWriter {
  int fd;
  std::vector<unsigned char> buf;
  void put(const void *data, size_t n) {
    if (buf.size() + n > buf.capacity()) flush();
    if (n >= buf.capacity()) {
      (void)file_write_checked(fd, data, n);
      return;
    }
    const unsigned char *p = static_cast<const unsigned char *>(data);
    buf.insert(buf.end(), p, p + n);
  }
  void flush() {
    if (!buf.empty()) (void)file_write_checked(fd, buf.data(), buf.size());
    buf.clear();
  }
};

bool obj_swap_out(int fd) {
  file_write_reset();
  SwapWriter w{fd, {}};
  w.buf.reserve(65536);
  unsigned char h[OBJ_SWAP_HEAD];
  for (void *p = obj_iterate(nullptr, nullptr, -1, nullptr); p && !file_write_failed();
       p = obj_iterate(p, nullptr, -1, nullptr)) {
    NamedObject *o = obj_head(p);
    encode_head(h, o);
    w.put(h, sizeof h);
    if (o->size) w.put(p, o->size);
  }
  memset(h, 0, sizeof h);
  put_u32(h + 36, OBJ_SWAP_END);
  w.put(h, sizeof h);
  w.flush();
  return file_write_failed();
}

int obj_swap_in(int fd) {
  // Bytes left in the file, when it is a regular one: a record that claims
  // more payload than remains is damage, not a reason to allocate.
  uint64_t left = UINT64_MAX;
  struct stat st;
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= 0)
    left = st.st_size > pos ? (uint64_t)(st.st_size - pos) : 0;

  int result = 0;
  unsigned char h[OBJ_SWAP_HEAD];
  for (;;) {
    if (file_read_u(fd, h, sizeof h) != sizeof h) return 1;
    if (left != UINT64_MAX) left -= sizeof h;
    int32_t type = get_i32(h + 36);
    if (type == OBJ_SWAP_END) return result;
    uint32_t size = get_u32(h + 20);
    if (type < 0 || type >= OBJ_NTYPES || !memchr(h + 40, 0, OBJ_NAME_MAX + 1) || size > left)
      return 1;
    if (left != UINT64_MAX) left -= size;
    char name[OBJ_NAME_MAX + 1];
    memcpy(name, h + 40, sizeof name);
    void *p = obj_create_attr(name, type, get_i32(h + 28), get_i32(h + 32), size);
    if (p) {
      if (file_read_u(fd, p, size) != size) {
        obj_delete(p);  // nothing half-loaded
        return 1;
      }
      continue;
    }
    result = 2;
    unsigned char drop[12000];
    for (uint32_t rest = size; rest > 0;) {
      size_t n = rest < sizeof drop ? rest : sizeof drop;
      if (file_read_u(fd, drop, n) != n) return 1;
      rest -= (uint32_t)n;
    }
  }
}
