// The matrix stream, written and read field by field.  Nested objects are
// walked with a stack of our own rather than by recursion, so that a long
// chain of pointers cannot exhaust the C++ stack; the table of the objects
// met so far lives in the named-object store.
#include "tovi/compiler/library/stream.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/objstore.h"
#include "engine/interp/shuffle.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"

namespace {

constexpr int STREAM_OBJECTS = 47;  // store type of the object table
constexpr uint8_t MY_ORDER = 2;     // this system writes little-endian
constexpr size_t NAME_BYTES = 33;
constexpr char HEADER[6] = "TOTOP", TRAILER[6] = "POTOT";

bool in_progress = false;

// One stream operation: marked in progress, with the object table empty
// before and after it.
struct Operation {
  Operation() {
    in_progress = true;
    obj_delete_type(STREAM_OBJECTS);
  }
  ~Operation() {
    obj_delete_type(STREAM_OBJECTS);
    in_progress = false;
  }
};

char letter_of(int16_t eltype) {
  switch (eltype) {
    case TV_REAL: return 'R';
    case TV_COMPLEX: return 'C';
    case TV_STRING: return 'S';
    case TV_POINTER: return 'P';
    case TV_STRUCT: return 'T';
    default: return 0;
  }
}

// The element type of a letter; false for an unknown letter.
bool eltype_of(uint8_t letter, int16_t *eltype) {
  switch (letter) {
    case 'R': *eltype = TV_REAL; return true;
    case 'C': *eltype = TV_COMPLEX; return true;
    case 'S': *eltype = TV_STRING; return true;
    case 'P': *eltype = TV_POINTER; return true;
    case 'T': *eltype = TV_STRUCT; return true;
    default: return false;
  }
}

bool holds_references(int16_t eltype) { return eltype == TV_POINTER || eltype == TV_STRUCT; }

// A value whose pointer or structure elements are being written or read.
struct Frame {
  tovi_value *v;
  int64_t next, count;
};

// ---- writing --------------------------------------------------------------------------

struct Writer {
  FILE *fp;
  int32_t objects = 0;
  bool ok = true;

  void bytes(const void *p, size_t n) {
    if (ok && n > 0 && fwrite(p, 1, n, fp) != n) ok = false;
  }
  void tag(const char *t) { bytes(t, strlen(t) + 1); }
  void u8(uint8_t x) { bytes(&x, 1); }
  void i32(int32_t x) { bytes(&x, 4); }

  static std::string key(const tovi_value *v) {
    char b[24];
    snprintf(b, sizeof b, "%" PRIxPTR, reinterpret_cast<uintptr_t>(v));
    return b;
  }

  void reals_of_view(const tovi_value *v) {
    std::vector<double> row((size_t)v->cols);
    for (int32_t i = 0; i < v->rows && ok; ++i) {
      for (int32_t j = 0; j < v->cols; ++j) row[(size_t)j] = tovi_view_get(v, i, j);
      bytes(row.data(), 8 * row.size());
    }
  }

  void strings(const tovi_value *v) {
    char buf[TOVI_SVIEW_BUF];
    for (int32_t i = 0; i < v->rows && ok; ++i)
      for (int32_t j = 0; j < v->cols && ok; ++j) {
        int32_t len;
        const char *text = tovi_str_element(v, i, j, buf, &len);
        i32(len);
        bytes(text, (size_t)len);
      }
  }

  // v's object from "OBJ" to its elements, recorded under the next number;
  // *open is set when its pointer or structure elements are still to
  // write (the caller writes them and the closing tags).
  int begin(const tovi_value *v, bool *open) {
    *open = false;
    const int kind = tovi_kind(v);
    const bool function = kind == TOVI_FUNCTION_KIND;
    tag("OBJ");
    u8(kind == TOVI_VALUE_KIND ? 1 : function ? 2 : 255);
    char name[NAME_BYTES] = {};
    memcpy(name, v->name, strnlen(v->name, NAME_BYTES - 1));
    bytes(name, NAME_BYTES);
    if (objects == INT32_MAX) return TOVI_STREAM_MEMORY;
    if (!obj_create(key(v).c_str(), STREAM_OBJECTS, ++objects, 0)) return TOVI_STREAM_MEMORY;
    i32(objects);
    if (!ok) return TOVI_STREAM_WRITE;
    if (function) return TOVI_STREAM_FUNCTION;
    if (kind != TOVI_VALUE_KIND) return TOVI_STREAM_NOT_CARRIED;
    tag("MAT");
    const char letter = letter_of(v->eltype);
    u8((uint8_t)letter);
    if (!letter || (holds_references(v->eltype) && tovi_is_view(v)))
      return ok ? TOVI_STREAM_NOT_CARRIED : TOVI_STREAM_WRITE;
    i32(v->rows);
    i32(v->cols);
    const int64_t n = tovi_count(v);
    if (n > 0) {
      if (v->eltype == TV_REAL && tovi_is_view(v)) reals_of_view(v);
      else if (v->eltype == TV_REAL) bytes(tovi_reals(v), 8 * (size_t)n);
      else if (v->eltype == TV_COMPLEX) bytes(tovi_reals(v), 16 * (size_t)n);  // real parts, then imaginary
      else if (v->eltype == TV_STRING) strings(v);
      else *open = true;
    }
    if (!*open) {
      tag("TAM");
      tag("JBO");
    }
    return ok ? TOVI_STREAM_OK : TOVI_STREAM_WRITE;
  }

  int put(const tovi_value *root) {
    bytes(HEADER, sizeof HEADER);
    u8(0);
    u8(MY_ORDER);
    std::vector<Frame> stack;
    bool open;
    int rc = begin(root, &open);
    if (rc == TOVI_STREAM_OK && open)
      stack.push_back({const_cast<tovi_value *>(root), 0, tovi_count(root)});
    while (rc == TOVI_STREAM_OK && !stack.empty()) {
      Frame &f = stack.back();
      if (f.next == f.count) {
        tag("TAM");
        tag("JBO");
        stack.pop_back();
      } else {
        // A null element and a pointer to a function are written alike.
        tovi_value *t = tovi_slots(f.v)[f.next++];
        int32_t number;
        if (!t || tovi_is_function(t)) {
          tag("NUL");
        } else if (obj_find(key(t).c_str(), STREAM_OBJECTS, &number)) {
          tag("KEY");
          i32(number);
        } else {
          tag("NEW");
          rc = begin(t, &open);
          if (rc == TOVI_STREAM_OK && open) stack.push_back({t, 0, tovi_count(t)});
        }
      }
      if (rc == TOVI_STREAM_OK && !ok) rc = TOVI_STREAM_WRITE;
    }
    if (rc == TOVI_STREAM_OK) bytes(TRAILER, sizeof TRAILER);
    if (rc == TOVI_STREAM_OK && (!ok || fflush(fp) != 0)) rc = TOVI_STREAM_WRITE;
    return rc;
  }
};

// ---- reading --------------------------------------------------------------------------

struct Reader {
  FILE *fp;
  bool swap = false;  // the writer's byte order is not ours
  int64_t file_size = -1;  // of a regular file, else unknown

  bool bytes(void *p, size_t n) { return n == 0 || fread(p, 1, n, fp) == n; }
  bool tag(const char *t) {
    char b[4];
    return bytes(b, 4) && memcmp(b, t, 4) == 0;
  }
  // Numbers and reals in the writer's order, converted where it differs.
  bool i32(int32_t *x) {
    if (!bytes(x, 4)) return false;
    if (swap) byte_swap(x, 4);
    return true;
  }
  void convert(double *x, int64_t n) {
    if (swap)
      for (int64_t k = 0; k < n; ++k) byte_swap(x + k, 8);
  }
  // False when a regular file has fewer than need bytes left: a size read
  // from the file sizes nothing that the file cannot fill.
  bool room(int64_t need) {
    if (file_size < 0) return true;
    const long at = ftell(fp);
    return at < 0 || file_size - at >= need;
  }

  static std::string key(int32_t number) {
    char b[16];
    snprintf(b, sizeof b, "%" PRIx32, (uint32_t)number);
    return b;
  }

  int strings(tovi_value *v) {
    std::string text;
    for (int64_t k = 0; k < tovi_count(v); ++k) {
      int32_t len;
      if (!i32(&len) || len < 0 || !room(len)) return TOVI_STREAM_MALFORMED;
      text.resize((size_t)len);
      if (!bytes(text.data(), (size_t)len)) return TOVI_STREAM_MALFORMED;
      if (tovi_str_set(tovi_strs(v), k, text.data(), len)) return TOVI_STREAM_MEMORY;
    }
    return TOVI_STREAM_OK;
  }

  // An object from "OBJ" to its elements: *out the new value (the caller
  // attaches it, also when a later step fails), recorded under its number;
  // *open is set when its pointer or structure elements are still to read.
  int begin(tovi_value **out, char *name_out, bool *open) {
    *out = nullptr;
    *open = false;
    uint8_t kind;
    char name[NAME_BYTES];
    int32_t number;
    if (!tag("OBJ") || !bytes(&kind, 1) || (kind != 1 && kind != 2) || !bytes(name, NAME_BYTES) ||
        !i32(&number) || number <= 0)
      return TOVI_STREAM_MALFORMED;
    name[NAME_BYTES - 1] = 0;
    if (kind == 2) return TOVI_STREAM_FUNCTION;
    uint8_t letter;
    int16_t eltype;
    int32_t rows, cols;
    if (!tag("MAT") || !bytes(&letter, 1) || !eltype_of(letter, &eltype) || !i32(&rows) ||
        !i32(&cols) || rows < 0 || cols < 0)
      return TOVI_STREAM_MALFORMED;
    // Every element takes at least 4 bytes, a real 8 and a complex 16, and
    // the closing tags 8 more.
    const int64_t n = (int64_t)rows * cols;
    const int64_t least = eltype == TV_REAL ? 8 : eltype == TV_COMPLEX ? 16 : 4;
    if (!room(n * least + 8)) return TOVI_STREAM_MALFORMED;
    if (n * (eltype == TV_COMPLEX ? 16 : 8) > INT32_MAX) return TOVI_STREAM_MEMORY;
    tovi_value *v = tovi_alloc("", eltype, rows, cols);
    if (!v) return TOVI_STREAM_MEMORY;
    *out = v;
    if (name_out) memcpy(name_out, name, NAME_BYTES);
    void *entry = obj_create(key(number).c_str(), STREAM_OBJECTS, 0, sizeof v);
    if (!entry) return TOVI_STREAM_MEMORY;
    memcpy(entry, &v, sizeof v);
    if (n > 0) {
      if (eltype == TV_REAL || eltype == TV_COMPLEX) {
        const int64_t reals = eltype == TV_COMPLEX ? 2 * n : n;
        if (!bytes(tovi_reals(v), 8 * (size_t)reals)) return TOVI_STREAM_MALFORMED;
        convert(tovi_reals(v), reals);
      } else if (eltype == TV_STRING) {
        if (int rc = strings(v)) return rc;
      } else {
        *open = true;
      }
    }
    if (!*open && (!tag("TAM") || !tag("JBO"))) return TOVI_STREAM_MALFORMED;
    return TOVI_STREAM_OK;
  }

  // The value recorded under number, or null.
  static tovi_value *recorded(int32_t number) {
    void *entry = obj_find(key(number).c_str(), STREAM_OBJECTS, nullptr);
    tovi_value *v = nullptr;
    if (entry) memcpy(&v, entry, sizeof v);
    return v;
  }

  int get(tovi_value **root, char *name) {
    char head[sizeof HEADER];
    const size_t got = fread(head, 1, sizeof head, fp);
    if (got == 0) return TOVI_STREAM_END;
    uint8_t kept, order;
    if (got < sizeof head || memcmp(head, HEADER, sizeof head) != 0 || !bytes(&kept, 1) ||
        !bytes(&order, 1) || (order != 1 && order != 2))
      return TOVI_STREAM_MALFORMED;
    swap = order != MY_ORDER;
    std::vector<Frame> stack;
    bool open;
    int rc = begin(root, name, &open);
    if (rc == TOVI_STREAM_OK && open) stack.push_back({*root, 0, tovi_count(*root)});
    while (rc == TOVI_STREAM_OK && !stack.empty()) {
      Frame &f = stack.back();
      if (f.next == f.count) {
        if (!tag("TAM") || !tag("JBO")) rc = TOVI_STREAM_MALFORMED;
        stack.pop_back();
        continue;
      }
      tovi_value **slots = tovi_slots(f.v);
      const int64_t k = f.next++;
      char t[4];
      int32_t number;
      if (!bytes(t, 4)) {
        rc = TOVI_STREAM_MALFORMED;
      } else if (memcmp(t, "NUL", 4) == 0) {
        // the element stays null
      } else if (memcmp(t, "KEY", 4) == 0) {
        // Object numbers are converted like every other number: unconverted,
        // object 128 of a big-endian stream would read negative.
        if (!i32(&number) || number < 0) rc = TOVI_STREAM_MALFORMED;
        else if (tovi_value *target = recorded(number)) tovi_ptr_set(slots, k, target);
        else rc = TOVI_STREAM_NO_OBJECT;
      } else if (memcmp(t, "NEW", 4) == 0) {
        tovi_value *child;
        rc = begin(&child, nullptr, &open);
        if (child) tovi_ptr_set(slots, k, child);
        if (rc == TOVI_STREAM_OK && open) stack.push_back({child, 0, tovi_count(child)});
      } else {
        rc = TOVI_STREAM_MALFORMED;
      }
    }
    char tail[sizeof TRAILER];
    if (rc == TOVI_STREAM_OK && (!bytes(tail, sizeof tail) || memcmp(tail, TRAILER, sizeof tail) != 0))
      rc = TOVI_STREAM_MALFORMED;
    return rc;
  }
};

}  // namespace

int tovi_stream_put(FILE *fp, const tovi_value *v) {
  if (in_progress) return TOVI_STREAM_BUSY;
  Operation op;
  try {
    Writer w{fp};
    return w.put(v);
  } catch (const std::bad_alloc &) {
    return TOVI_STREAM_MEMORY;
  }
}

int tovi_stream_get(FILE *fp, tovi_value **out, char *name) {
  *out = nullptr;
  if (in_progress) return TOVI_STREAM_BUSY;
  Operation op;
  tovi_value *root = nullptr;
  char stored[NAME_BYTES] = {};
  int rc;
  try {
    Reader r{fp};
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode)) r.file_size = st.st_size;
    rc = r.get(&root, stored);
  } catch (const std::bad_alloc &) {
    rc = TOVI_STREAM_MEMORY;
  }
  if (rc != TOVI_STREAM_OK) {
    if (root) tovi_free_value(root);
    return rc;
  }
  *out = root;
  if (name) memcpy(name, stored, NAME_BYTES);
  return TOVI_STREAM_OK;
}
